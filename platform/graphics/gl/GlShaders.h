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
  uint32_t Bits() const { return (flat ? 1u : 0u) | (lighting ? 2u : 0u) | (fog << 2); }
};

// Fixed attribute slots, shared with the vertex layout code.
enum GlAttribute : uint32_t { ATTR_POSITION = 0, ATTR_NORMAL = 1, ATTR_COLOUR = 2, ATTR_TEXCOORD0 = 4 };

// Lights a program can take at once.
constexpr uint32_t kGlShaderLights = 8;

std::string GlShaders_Vertex(const GlShaderKey& key);
std::string GlShaders_Fragment(const GlShaderKey& key);

}  // namespace platform::gfx
