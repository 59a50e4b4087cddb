// Fixed-function lighting and fog of the GL device: the lights and the material are kept as set and
// reach the generated shaders as uniforms at each draw, in camera space, as the emulated device
// lights vertices.
#include <cmath>
#include <cstring>

#include "platform/graphics/gl/GlDevice_Internal.h"

namespace platform::gfx {

namespace {

float FloatOf(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A point (w 1) or a direction (w 0) times a row-major matrix, as a row vector.
void Transform(const float* m, const Vector3f& v, float w, float out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = v.x * m[j] + v.y * m[4 + j] + v.z * m[8 + j] + w * m[12 + j];
}

// The inverse of the upper 3x3 of a row-major 4x4, row-major; zeros when it has none.
void Inverse3(const float* m, float out[9]) {
  const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  const float co[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                       c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
  const float det = a * co[0] + b * co[3] + c * co[6];
  for (int k = 0; k < 9; ++k) out[k] = det != 0.0f ? co[k] / det : 0.0f;
}

void Colour4(GLint location, const ColourValue& c) {
  if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

HResult GlDevice::SetLight(uint32_t index, const Light& light) {
  if (index >= kMaxLights) return kErrInvalidCall;
  m_state.lights[index] = light;
  return kOk;
}

HResult GlDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return kErrInvalidCall;
  m_state.lightsEnabled = enable ? m_state.lightsEnabled | (1u << index) : m_state.lightsEnabled & ~(1u << index);
  return kOk;
}

HResult GlDevice::SetMaterial(const Material& material) {
  m_state.material = material;
  return kOk;
}

void GlDevice::LightingKey(GlShaderKey* key) const {
  const auto& rs = m_state.renderStates;
  key->lighting = rs[RS_LIGHTING] != 0;
  key->fog = GLFOG_NONE;
  if (rs[RS_FOGENABLE] != 0) {
    // Table (pixel) fog wins over vertex fog when both are set.
    if (rs[RS_FOGTABLEMODE] != FOG_NONE) {
      key->fog = GLFOG_PIXEL;
    } else if (rs[RS_FOGVERTEXMODE] != FOG_NONE) {
      key->fog = GLFOG_VERTEX;
    }
  }
}

void GlDevice::FindLightingUniforms(Program* p) const {
  auto at = [p](const char* name) { return glGetUniformLocation(p->id, name); };
  p->worldView = at("uWorldView");
  p->normalMatrix = at("uNormalMatrix");
  p->ambient = at("uAmbient");
  p->materialDiffuse = at("uMaterialDiffuse");
  p->materialAmbient = at("uMaterialAmbient");
  p->materialEmissive = at("uMaterialEmissive");
  p->colourSource = at("uColourSource");
  p->lightCount = at("uLightCount");
  p->lightPosition = at("uLightPosition");
  p->lightDiffuse = at("uLightDiffuse");
  p->lightAmbient = at("uLightAmbient");
  p->lightAttenuation = at("uLightAttenuation");
  p->fogColour = at("uFogColour");
  p->fogMode = at("uFogMode");
  p->fogParams = at("uFogParams");
  p->fogRange = at("uFogRange");
  p->fogUseW = at("uFogUseW");
}

void GlDevice::ApplyLighting(const Program& p) {
  const auto& rs = m_state.renderStates;
  if (!p.lighting && p.fog == GLFOG_NONE) return;
  float worldView[16];
  Multiply(worldView, m_state.world, m_state.view);
  if (p.worldView >= 0) glUniformMatrix4fv(p.worldView, 1, GL_FALSE, worldView);
  if (p.lighting) {
    float inverse[9];
    Inverse3(worldView, inverse);
    // Normals go through the inverse transpose: as a row vector, n x (WV^-1)^T is WV^-1 times n.
    glUniformMatrix3fv(p.normalMatrix, 1, GL_TRUE, inverse);
    const uint32_t a = rs[RS_AMBIENT];
    glUniform4f(p.ambient, ((a >> 16) & 0xFF) / 255.0f, ((a >> 8) & 0xFF) / 255.0f, (a & 0xFF) / 255.0f,
                (a >> 24) / 255.0f);
    const Material& m = m_state.material;
    Colour4(p.materialDiffuse, m.diffuse);
    Colour4(p.materialAmbient, m.ambient);
    Colour4(p.materialEmissive, m.emissive);
    // Vertex colour 1 is the diffuse colour; there is no colour 2, so that source falls back to the
    // material, as does every source when the vertices carry no colour.
    const bool vertexColour = rs[RS_COLORVERTEX] != 0 && m_state.declaration.id == 0 && (m_state.fvf & FVF_DIFFUSE);
    auto source = [&](uint32_t state) { return vertexColour && rs[state] == MCS_COLOR1 ? 1 : 0; };
    glUniform3i(p.colourSource, source(RS_DIFFUSEMATERIALSOURCE), source(RS_AMBIENTMATERIALSOURCE),
                source(RS_EMISSIVEMATERIALSOURCE));
    float position[kGlShaderLights][4], diffuse[kGlShaderLights][4], ambient[kGlShaderLights][4],
        attenuation[kGlShaderLights][4];
    int count = 0;
    for (uint32_t i = 0; i < kMaxLights; ++i) {
      if ((m_state.lightsEnabled & (1u << i)) == 0) continue;
      const Light& l = m_state.lights[i];
      const bool directional = l.type == LIGHT_DIRECTIONAL;
      Transform(m_state.view, directional ? l.direction : l.position, directional ? 0.0f : 1.0f, position[count]);
      position[count][3] = directional ? 0.0f : 1.0f;
      const float d[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a};
      const float am[4] = {l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a};
      const float at[4] = {l.attenuation0, l.attenuation1, l.attenuation2, l.range};
      std::memcpy(diffuse[count], d, sizeof d);
      std::memcpy(ambient[count], am, sizeof am);
      std::memcpy(attenuation[count], at, sizeof at);
      ++count;
    }
    glUniform1i(p.lightCount, count);
    if (count > 0) {
      glUniform4fv(p.lightPosition, count, &position[0][0]);
      glUniform4fv(p.lightDiffuse, count, &diffuse[0][0]);
      glUniform4fv(p.lightAmbient, count, &ambient[0][0]);
      glUniform4fv(p.lightAttenuation, count, &attenuation[0][0]);
    }
  }
  if (p.fog != GLFOG_NONE) {
    const uint32_t c = rs[RS_FOGCOLOR];
    glUniform3f(p.fogColour, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f);
    glUniform1i(p.fogMode, static_cast<GLint>(p.fog == GLFOG_PIXEL ? rs[RS_FOGTABLEMODE] : rs[RS_FOGVERTEXMODE]));
    glUniform3f(p.fogParams, FloatOf(rs[RS_FOGSTART]), FloatOf(rs[RS_FOGEND]), FloatOf(rs[RS_FOGDENSITY]));
    if (p.fogRange >= 0) glUniform1i(p.fogRange, rs[RS_RANGEFOGENABLE] != 0 ? 1 : 0);
    // Depth fog is eye-relative under a projection that puts depth in w, else the device depth.
    if (p.fogUseW >= 0) glUniform1i(p.fogUseW, m_state.projection[11] != 0.0f ? 1 : 0);
  }
}

}  // namespace platform::gfx
