#include "platform/graphics/gl/GlShaders.h"

namespace platform::gfx {

namespace {

std::string Header(const GlShaderKey& key) {
  std::string s = "#version 330 core\n";
  s += key.flat ? "#define COLOUR_QUALIFIER flat\n" : "#define COLOUR_QUALIFIER smooth\n";
  return s;
}

}  // namespace

std::string GlShaders_Vertex(const GlShaderKey& key) {
  return Header(key) + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColour;
layout(location = 4) in vec2 aTexCoord0;
// World x view x projection, row-vector order, uploaded untransposed: M * v here is v x M there.
uniform mat4 uWorldViewProjection;
uniform vec2 uViewportSize;
COLOUR_QUALIFIER out vec4 vColour;
out vec2 vTexCoord0;
void main() {
  vec4 p = uWorldViewProjection * vec4(aPosition, 1.0);
  // Pixel centres sit on whole coordinates in the device being emulated and on halves in GL.
  p.x += p.w / uViewportSize.x;
  p.y -= p.w / uViewportSize.y;
  // Row 0 of every framebuffer is the top row.
  p.y = -p.y;
  // Depth runs 0..1 there and -1..1 here.
  p.z = 2.0 * p.z - p.w;
  gl_Position = p;
  vColour = aColour;
  vTexCoord0 = aTexCoord0;
}
)";
}

std::string GlShaders_Fragment(const GlShaderKey& key) {
  return Header(key) + R"(
COLOUR_QUALIFIER in vec4 vColour;
in vec2 vTexCoord0;
uniform sampler2D uTexture0;
// Stage 0: operation (1 disable, 2 select arg 1, 3 select arg 2, 4 modulate) and arguments
// (0 diffuse, 1 current, 2 texture) for colour (x, y, z) and alpha (same in the second vector).
uniform ivec3 uColourOp;
uniform ivec3 uAlphaOp;
uniform int uAlphaFunc;  // 0 when the alpha test is off, else the comparison 1..8
uniform int uAlphaRef;
out vec4 fragColour;

vec4 Arg(int arg, vec4 texel) { return arg == 2 ? texel : vColour; }

vec4 Combine(ivec3 op, vec4 texel) {
  if (op.x == 1) return vColour;
  vec4 a = Arg(op.y, texel);
  vec4 b = Arg(op.z, texel);
  if (op.x == 2) return a;
  if (op.x == 3) return b;
  return a * b;
}

bool Compare(int func, int a, int b) {
  if (func == 1) return false;
  if (func == 2) return a < b;
  if (func == 3) return a == b;
  if (func == 4) return a <= b;
  if (func == 5) return a > b;
  if (func == 6) return a != b;
  if (func == 7) return a >= b;
  return true;
}

void main() {
  vec4 texel = texture(uTexture0, vTexCoord0);
  vec4 colour = vec4(Combine(uColourOp, texel).rgb, Combine(uAlphaOp, texel).a);
  // The reference is a byte: compare bytes, or equal cases fall on either side.
  if (uAlphaFunc != 0 && !Compare(uAlphaFunc, int(floor(clamp(colour.a, 0.0, 1.0) * 255.0 + 0.5)),
                                   uAlphaRef)) {
    discard;
  }
  fragColour = colour;
}
)";
}

}  // namespace platform::gfx
