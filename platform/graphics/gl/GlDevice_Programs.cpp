// Vertex declarations and programmable shaders of the GL device.
#include "platform/graphics/gl/GlDevice_Internal.h"

namespace platform::gfx {

HResult GlDevice::CreateVertexDeclaration(const VertexElement*, uint32_t, VertexDeclHandle*) {
  return kErrInvalidCall;
}
HResult GlDevice::SetVertexDeclaration(VertexDeclHandle declaration) {
  if (declaration.id != 0 && m_declarations.count(declaration.id) == 0) return kErrInvalidCall;
  m_state.declaration = declaration;
  return kOk;
}
void GlDevice::Release(VertexDeclHandle declaration) {
  if (m_state.declaration == declaration) m_state.declaration = VertexDeclHandle{};
  m_declarations.erase(declaration.id);
}
HResult GlDevice::CreateVertexShader(const char*, size_t, ShaderHandle*) { return kErrInvalidCall; }
HResult GlDevice::CreatePixelShader(const char*, size_t, ShaderHandle*) { return kErrInvalidCall; }
HResult GlDevice::SetVertexShader(ShaderHandle shader) { return shader.id == 0 ? kOk : kErrInvalidCall; }
HResult GlDevice::SetPixelShader(ShaderHandle shader) { return shader.id == 0 ? kOk : kErrInvalidCall; }
void GlDevice::Release(ShaderHandle) {}
HResult GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  return DeviceState::StoreConstants(m_state.constantsF[0], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult GlDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  return DeviceState::StoreConstants(m_state.constantsI[0], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult GlDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return DeviceState::StoreConstants(m_state.constantsB[0], 1, start, data, count) ? kOk : kErrInvalidCall;
}
HResult GlDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  return DeviceState::StoreConstants(m_state.constantsF[1], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult GlDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  return DeviceState::StoreConstants(m_state.constantsI[1], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult GlDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return DeviceState::StoreConstants(m_state.constantsB[1], 1, start, data, count) ? kOk : kErrInvalidCall;
}

bool GlDevice::UseShaderProgram() { return false; }
bool GlDevice::BindDeclaration(GLuint, size_t, uint32_t) { return false; }

}  // namespace platform::gfx
