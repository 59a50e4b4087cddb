// Source of the shaders that stand in for the fixed-function pipeline. One program per key; the
// texture-stage operations and the alpha test are uniforms, so a key changes only with what alters
// the shape of the shader.
#pragma once

#include <cstdint>
#include <string>

namespace platform::gfx {

struct GlShaderKey {
  bool flat = false;  // flat shading: the colour of a primitive's first vertex
  uint32_t Bits() const { return flat ? 1u : 0u; }
};

// Fixed attribute slots, shared with the vertex layout code.
enum GlAttribute : uint32_t { ATTR_POSITION = 0, ATTR_NORMAL = 1, ATTR_COLOUR = 2, ATTR_TEXCOORD0 = 4 };

std::string GlShaders_Vertex(const GlShaderKey& key);
std::string GlShaders_Fragment(const GlShaderKey& key);

}  // namespace platform::gfx
