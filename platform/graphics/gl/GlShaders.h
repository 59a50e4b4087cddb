// Source of the shaders that stand in for the fixed-function pipeline. One program per key; the
// texture-stage operations, the alpha test, the lights and the fog parameters are uniforms, so a key
// changes only with what alters the shape of the shader.
#pragma once

#include <cstdint>
#include <string>

namespace platform::gfx {

// Where fog is computed: not at all, per pixel from the depth (table fog), or per vertex.
enum GlFogStage : uint32_t { GLFOG_NONE = 0, GLFOG_PIXEL = 1, GLFOG_VERTEX = 2 };

struct GlShaderKey {
  bool flat = false;      // flat shading: the colour of a primitive's first vertex
  bool lighting = false;  // vertex colours come from the lights and the material
  uint32_t fog = GLFOG_NONE;
  // Stage 0's colour and alpha operations, built into the fragment shader (a software rasteriser runs
  // every branch of a uniform-driven choice for every pixel): 1 disable, 2 argument 1, 3 argument 2,
  // 4 modulate; and for each argument whether it is the texture (else the vertex colour).
  uint32_t colourOp = 4, alphaOp = 4;
  bool colourArg1Texture = true, colourArg2Texture = false, alphaArg1Texture = true, alphaArg2Texture = false;
  bool alphaTest = false;  // the comparison itself stays a uniform
  uint32_t Bits() const {
    return (flat ? 1u : 0u) | (lighting ? 2u : 0u) | (fog << 2) | ((colourOp - 1) << 4) |
           (colourArg1Texture ? 1u << 6 : 0u) | (colourArg2Texture ? 1u << 7 : 0u) | ((alphaOp - 1) << 8) |
           (alphaArg1Texture ? 1u << 10 : 0u) | (alphaArg2Texture ? 1u << 11 : 0u) | (alphaTest ? 1u << 12 : 0u);
  }
  // The key of `Bits()`; false for bits no key gives.
  static bool FromBits(uint32_t bits, GlShaderKey* out) {
    GlShaderKey k;
    k.flat = bits & 1u;
    k.lighting = bits & 2u;
    k.fog = (bits >> 2) & 3u;
    k.colourOp = ((bits >> 4) & 3u) + 1;
    k.colourArg1Texture = bits & (1u << 6);
    k.colourArg2Texture = bits & (1u << 7);
    k.alphaOp = ((bits >> 8) & 3u) + 1;
    k.alphaArg1Texture = bits & (1u << 10);
    k.alphaArg2Texture = bits & (1u << 11);
    k.alphaTest = bits & (1u << 12);
    if (k.fog > GLFOG_VERTEX || k.Bits() != bits) return false;
    *out = k;
    return true;
  }
  // The operation class of a stage's operation code: anything else modulates.
  static uint32_t OpClass(uint32_t op) { return op >= 1 && op <= 3 ? op : 4; }
};

// Fixed attribute slots, shared with the vertex layout code.
enum GlAttribute : uint32_t { ATTR_POSITION = 0, ATTR_NORMAL = 1, ATTR_COLOUR = 2, ATTR_TEXCOORD0 = 4 };

// Lights a program can take at once.
constexpr uint32_t kGlShaderLights = 8;

std::string GlShaders_Vertex(const GlShaderKey& key);
std::string GlShaders_Fragment(const GlShaderKey& key);

}  // namespace platform::gfx
