#include "platform/graphics/gl/GlShaders.h"

namespace platform::gfx {

namespace {

std::string Header(const GlShaderKey& key) {
  std::string s = "#version 330 core\n";
  s += key.flat ? "#define COLOUR_QUALIFIER flat\n" : "#define COLOUR_QUALIFIER smooth\n";
  s += key.lighting ? "#define LIGHTING 1\n" : "#define LIGHTING 0\n";
  s += "#define FOG " + std::to_string(key.fog) + "\n";
  s += "#define COLOUR_OP " + std::to_string(key.colourOp) + "\n";
  s += "#define COLOUR_ARGS bool(" + std::to_string(key.colourArg1Texture) + "), bool(" +
       std::to_string(key.colourArg2Texture) + ")\n";
  s += "#define ALPHA_OP " + std::to_string(key.alphaOp) + "\n";
  s += "#define ALPHA_ARGS bool(" + std::to_string(key.alphaArg1Texture) + "), bool(" +
       std::to_string(key.alphaArg2Texture) + ")\n";
  s += key.alphaTest ? "#define ALPHA_TEST 1\n" : "#define ALPHA_TEST 0\n";
  return s;
}

// Fog factor (1 = no fog) of a distance: mode 1 exp, 2 exp2, 3 linear; params (start, end, density).
const char* kFogFactor = R"(
float FogFactor(int mode, vec3 params, float d) {
  float f = 1.0;
  if (mode == 3) {
    f = params.y == params.x ? (d < params.y ? 1.0 : 0.0) : (params.y - d) / (params.y - params.x);
  } else if (mode == 1) {
    f = exp(-params.z * d);
  } else if (mode == 2) {
    f = exp(-(params.z * d) * (params.z * d));
  }
  return clamp(f, 0.0, 1.0);
}
)";

}  // namespace

std::string GlShaders_Vertex(const GlShaderKey& key) {
  return Header(key) + kFogFactor + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 4) in vec2 aTexCoord0;
// Matrices are row-vector order uploaded untransposed: M * v here is v x M there.
uniform mat4 uWorldViewProjection;
uniform mat4 uWorldView;
uniform vec2 uViewportSize;
COLOUR_QUALIFIER out vec4 vColour;
out vec2 vTexCoord0;
out float vFog;

#if LIGHTING
// The inverse of world x view's 3x3 part, so normals follow the surface; they are not renormalised.
uniform mat3 uNormalMatrix;
uniform vec4 uAmbient;  // the global ambient colour
uniform vec4 uMaterialDiffuse, uMaterialAmbient, uMaterialEmissive;
// Whether the diffuse, ambient and emissive colours come from the vertex colour.
uniform ivec3 uColourSource;
uniform int uLightCount;
// Camera space: position (w 1) of a point light, direction (w 0) of a directional one.
uniform vec4 uLightPosition[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAttenuation[8];  // a0, a1, a2, range

vec4 Lit(vec3 position, vec3 normal) {
  vec4 diffuseMaterial = uColourSource.x != 0 ? aColour : uMaterialDiffuse;
  vec4 ambientMaterial = uColourSource.y != 0 ? aColour : uMaterialAmbient;
  vec4 emissiveMaterial = uColourSource.z != 0 ? aColour : uMaterialEmissive;
  vec3 colour = emissiveMaterial.rgb + uAmbient.rgb * ambientMaterial.rgb;
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight;
    float attenuation = 1.0;
    if (uLightPosition[i].w == 0.0) {
      float len = length(uLightPosition[i].xyz);
      if (len == 0.0) continue;
      toLight = -uLightPosition[i].xyz / len;
    } else {
      vec3 v = uLightPosition[i].xyz - position;
      float d = length(v);
      vec4 a = uLightAttenuation[i];
      if (d > a.w) continue;
      toLight = d > 0.0 ? v / d : vec3(0.0);
      float divisor = a.x + a.y * d + a.z * d * d;
      attenuation = divisor > 0.0 ? 1.0 / divisor : 0.0;
    }
    colour += attenuation * (uLightAmbient[i].rgb * ambientMaterial.rgb +
                             max(dot(normal, toLight), 0.0) * uLightDiffuse[i].rgb * diffuseMaterial.rgb);
  }
  return vec4(clamp(colour, 0.0, 1.0), clamp(diffuseMaterial.a, 0.0, 1.0));
}
#endif

#if FOG == 2
uniform int uFogMode;
uniform vec3 uFogParams;
uniform int uFogRange;  // distance from the eye instead of depth
#endif
#if FOG == 1
uniform int uFogUseW;   // eye depth under a perspective projection, else device depth
#endif

void main() {
  vec4 p = uWorldViewProjection * vec4(aPosition, 1.0);
  vec3 eye = (uWorldView * vec4(aPosition, 1.0)).xyz;
#if LIGHTING
  vColour = Lit(eye, uNormalMatrix * aNormal);
#else
  vColour = aColour;
#endif
#if FOG == 2
  vFog = FogFactor(uFogMode, uFogParams, uFogRange != 0 ? length(eye) : eye.z);
#elif FOG == 1
  vFog = uFogUseW != 0 ? p.w : p.z / p.w;
#else
  vFog = 1.0;
#endif
  // Pixel centres sit on whole coordinates in the device being emulated and on halves in GL.
  p.x += p.w / uViewportSize.x;
  p.y -= p.w / uViewportSize.y;
  // Row 0 of every framebuffer is the top row.
  p.y = -p.y;
  // Depth runs 0..1 there and -1..1 here.
  p.z = 2.0 * p.z - p.w;
  gl_Position = p;
  vTexCoord0 = aTexCoord0;
}
)";
}

std::string GlShaders_Fragment(const GlShaderKey& key) {
  return Header(key) + kFogFactor + R"(
COLOUR_QUALIFIER in vec4 vColour;
in vec2 vTexCoord0;
in float vFog;
uniform sampler2D uTexture0;
uniform int uAlphaFunc;  // 0 when the alpha test is off, else the comparison 1..8
uniform int uAlphaRef;
#if FOG != 0
uniform vec3 uFogColour;
#endif
#if FOG == 1
uniform int uFogMode;
uniform vec3 uFogParams;
#endif
out vec4 fragColour;

vec4 Arg(bool texture, vec4 texel) { return texture ? texel : vColour; }

// Stage 0: operation (1 disable, 2 select argument 1, 3 select argument 2, 4 modulate) and whether each
// argument is the texture, all constants of the program.
vec4 Combine(int op, bool arg1Texture, bool arg2Texture, vec4 texel) {
  if (op == 1) return vColour;
  vec4 a = Arg(arg1Texture, texel);
  vec4 b = Arg(arg2Texture, texel);
  if (op == 2) return a;
  if (op == 3) return b;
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
  vec4 colour = vec4(Combine(COLOUR_OP, COLOUR_ARGS, texel).rgb, Combine(ALPHA_OP, ALPHA_ARGS, texel).a);
#if ALPHA_TEST
  // The reference is a byte: compare bytes, or equal cases fall on either side.
  if (uAlphaFunc != 0 && !Compare(uAlphaFunc, int(floor(clamp(colour.a, 0.0, 1.0) * 255.0 + 0.5)),
                                   uAlphaRef)) {
    discard;
  }
#endif
#if FOG == 1
  colour.rgb = mix(uFogColour, colour.rgb, FogFactor(uFogMode, uFogParams, vFog));
#elif FOG == 2
  colour.rgb = mix(uFogColour, colour.rgb, vFog);
#endif
  fragColour = colour;
}
)";
}

}  // namespace platform::gfx
