#include "platform/graphics/recording/RecordingDevice.h"

#include <cstring>

namespace platform::gfx {

namespace {

uint32_t BytesPerPixel(Format format) {
  switch (format) {
    case FMT_A4R4G4B4:
    case FMT_D16:
    case FMT_R16F: return 2;
    default: return 4;
  }
}

}  // namespace

RecordingDevice::RecordingDevice(uint32_t width, uint32_t height) : m_width(width), m_height(height) {
  caps.tableFog = true;
  caps.numSimultaneousRTs = 4;
  m_backBuffer = NewSurface(width, height, FMT_A8R8G8B8, 0);
  m_backDepth = NewSurface(width, height, FMT_D24S8, 0);
  m_state.Reset(m_backBuffer, m_backDepth, width, height);
}

void RecordingDevice::Log(RecOp op, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  calls.push_back(RecCall{op, a, b, c, d});
}

size_t RecordingDevice::Count(RecOp op) const {
  size_t n = 0;
  for (const RecCall& call : calls) n += call.op == op ? 1 : 0;
  return n;
}

uint32_t RecordingDevice::VertexBufferBytes(VertexBufferHandle buffer) const {
  auto it = m_buffers.find(buffer.id);
  return it == m_buffers.end() ? 0 : static_cast<uint32_t>(it->second.bytes.size());
}

SurfaceHandle RecordingDevice::NewSurface(uint32_t width, uint32_t height, Format format, uint32_t texture) {
  const uint32_t id = m_nextId++;
  m_surfaces[id] = Surface{width, height, format, texture};
  return SurfaceHandle{id};
}

HResult RecordingDevice::Reset(const PresentParams& params) {
  Log(RecOp::Reset, params.width, params.height, params.multiSample);
  if (params.width != 0) m_width = params.width;
  if (params.height != 0) m_height = params.height;
  m_surfaces[m_backBuffer.id] = Surface{m_width, m_height, FMT_A8R8G8B8, 0};
  m_surfaces[m_backDepth.id] = Surface{m_width, m_height, FMT_D24S8, 0};
  m_state.Reset(m_backBuffer, m_backDepth, m_width, m_height);
  return kOk;
}

HResult RecordingDevice::BeginScene() {
  Log(RecOp::BeginScene);
  return kOk;
}
HResult RecordingDevice::EndScene() {
  Log(RecOp::EndScene);
  return kOk;
}
HResult RecordingDevice::Present() {
  Log(RecOp::Present);
  return kOk;
}

HResult RecordingDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  uint32_t zBits;
  std::memcpy(&zBits, &z, 4);
  Log(RecOp::Clear, flags, argb, zBits, stencil);
  return kOk;
}

HResult RecordingDevice::SetViewport(const Viewport& viewport) {
  Log(RecOp::SetViewport, viewport.x, viewport.y, viewport.width, viewport.height);
  m_state.viewport = viewport;
  return kOk;
}

HResult RecordingDevice::SetTransform(uint32_t kind, const float* matrix) {
  Log(RecOp::SetTransform, kind);
  float* target = kind == TS_VIEW ? m_state.view : kind == TS_PROJECTION ? m_state.projection : m_state.world;
  if (kind != TS_VIEW && kind != TS_PROJECTION && kind != TS_WORLD) return kErrInvalidCall;
  std::memcpy(target, matrix, 16 * sizeof(float));
  return kOk;
}

HResult RecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
  Log(RecOp::SetRenderState, state, value);
  if (state >= kRenderStateCount) return kErrInvalidCall;
  m_state.renderStates[state] = value;
  return kOk;
}

uint32_t RecordingDevice::GetRenderState(uint32_t state) const {
  return state < kRenderStateCount ? m_state.renderStates[state] : 0;
}

HResult RecordingDevice::SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
  Log(RecOp::SetSamplerState, stage, type, value);
  if (stage >= kMaxSamplerStages || type >= 8) return kErrInvalidCall;
  m_state.samplerStates[stage][type] = value;
  return kOk;
}

HResult RecordingDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  Log(RecOp::SetTextureStageState, stage, type, value);
  if (stage >= 8 || type >= 7) return kErrInvalidCall;
  m_state.stageStates[stage][type] = value;
  return kOk;
}

HResult RecordingDevice::SetTexture(uint32_t stage, TextureHandle texture) {
  Log(RecOp::SetTexture, stage, texture.id);
  if (stage >= kMaxSamplerStages) return kErrInvalidCall;
  m_state.textures[stage] = texture;
  return kOk;
}

HResult RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                       uint32_t pool, TextureHandle* out) {
  Log(RecOp::CreateTexture, width, height, usage, static_cast<uint32_t>(format));
  *out = TextureHandle{};
  if (failTextureCreations > 0) {
    --failTextureCreations;
    return kErrOutOfVideoMemory;
  }
  if (width == 0 || height == 0 || width > caps.maxTextureSize || height > caps.maxTextureSize) {
    return kErrInvalidCall;
  }
  const uint32_t id = m_nextId++;
  Texture texture{width, height, usage, format, {}, {}, false};
  texture.pixels.assign(static_cast<size_t>(width) * height * BytesPerPixel(format), 0);
  texture.surface = NewSurface(width, height, format, id);
  m_textures[id] = std::move(texture);
  *out = TextureHandle{id};
  return kOk;
}

SurfaceHandle RecordingDevice::GetSurfaceLevel(TextureHandle texture, uint32_t level) {
  auto it = m_textures.find(texture.id);
  return it == m_textures.end() || level != 0 ? SurfaceHandle{} : it->second.surface;
}

HResult RecordingDevice::LockRect(TextureHandle texture, uint32_t level, const Rect* rect, uint32_t flags,
                                  LockedRect* out) {
  Log(RecOp::LockRect, texture.id, level, flags);
  auto it = m_textures.find(texture.id);
  if (it == m_textures.end() || level != 0 || it->second.locked || (it->second.usage & USAGE_RENDERTARGET) != 0) {
    return kErrInvalidCall;
  }
  Texture& t = it->second;
  const uint32_t bpp = BytesPerPixel(t.format);
  const Rect whole{0, 0, static_cast<int32_t>(t.width), static_cast<int32_t>(t.height)};
  const Rect r = rect != nullptr ? *rect : whole;
  if (!Rect_Within(r, t.width, t.height, true)) return kErrInvalidCall;
  t.locked = true;
  out->pitch = static_cast<int32_t>(t.width * bpp);
  out->bits = t.pixels.data() + static_cast<size_t>(r.top) * out->pitch + static_cast<size_t>(r.left) * bpp;
  return kOk;
}

HResult RecordingDevice::UnlockRect(TextureHandle texture, uint32_t level) {
  Log(RecOp::UnlockRect, texture.id, level);
  auto it = m_textures.find(texture.id);
  if (it == m_textures.end() || !it->second.locked) return kErrInvalidCall;
  it->second.locked = false;
  return kOk;
}

HResult RecordingDevice::UpdateTexture(TextureHandle source, TextureHandle destination) {
  Log(RecOp::UpdateTexture, source.id, destination.id);
  auto s = m_textures.find(source.id);
  auto d = m_textures.find(destination.id);
  if (s == m_textures.end() || d == m_textures.end() || s->second.pixels.size() != d->second.pixels.size()) {
    return kErrInvalidCall;
  }
  d->second.pixels = s->second.pixels;
  return kOk;
}

void RecordingDevice::Release(TextureHandle texture) {
  Log(RecOp::ReleaseTexture, texture.id);
  auto it = m_textures.find(texture.id);
  if (it == m_textures.end()) return;
  m_surfaces.erase(it->second.surface.id);
  m_textures.erase(it);
  for (TextureHandle& bound : m_state.textures) {
    if (bound == texture) bound = TextureHandle{};
  }
}

HResult RecordingDevice::CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                            bool lockable, SurfaceHandle* out) {
  Log(RecOp::CreateRenderTarget, width, height, static_cast<uint32_t>(format), multiSample);
  *out = NewSurface(width, height, format, 0);
  return kOk;
}

HResult RecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                                   SurfaceHandle* out) {
  Log(RecOp::CreateDepthStencil, width, height, static_cast<uint32_t>(format), multiSample);
  *out = NewSurface(width, height, format, 0);
  return kOk;
}

HResult RecordingDevice::SetRenderTarget(uint32_t slot, SurfaceHandle surface) {
  Log(RecOp::SetRenderTarget, slot, surface.id);
  if (slot >= caps.numSimultaneousRTs || slot >= 4) return kErrInvalidCall;
  if (slot == 0 && surface.id == 0) return kErrInvalidCall;
  if (surface.id != 0 && m_surfaces.count(surface.id) == 0) return kErrInvalidCall;
  m_state.targets[slot] = surface;
  if (slot == 0) {
    const Surface& s = m_surfaces[surface.id];
    m_state.viewport = Viewport{0, 0, s.width, s.height, 0.0f, 1.0f};
  }
  return kOk;
}

SurfaceHandle RecordingDevice::GetRenderTarget(uint32_t slot) const {
  return slot < 4 ? m_state.targets[slot] : SurfaceHandle{};
}

HResult RecordingDevice::SetDepthStencilSurface(SurfaceHandle surface) {
  Log(RecOp::SetDepthStencil, surface.id);
  if (surface.id != 0 && m_surfaces.count(surface.id) == 0) return kErrInvalidCall;
  m_state.depthStencil = surface;
  return kOk;
}

HResult RecordingDevice::GetSurfaceSize(SurfaceHandle surface, uint32_t* width, uint32_t* height) const {
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end()) return kErrInvalidCall;
  *width = it->second.width;
  *height = it->second.height;
  return kOk;
}

HResult RecordingDevice::StretchRect(SurfaceHandle source, const Rect* sourceRect, SurfaceHandle destination,
                                     const Rect* destinationRect, bool linear) {
  Log(RecOp::StretchRect, source.id, destination.id, linear ? 1 : 0);
  if (m_surfaces.count(source.id) == 0 || m_surfaces.count(destination.id) == 0) return kErrInvalidCall;
  return kOk;
}

HResult RecordingDevice::ReadPixels(SurfaceHandle surface, const Rect& rect, uint8_t* bgra) {
  Log(RecOp::ReadPixels, surface.id);
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end() || !Rect_Within(rect, it->second.width, it->second.height, false)) {
    return kErrInvalidCall;
  }
  const size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * 4;
  auto tex = m_textures.find(it->second.texture);
  for (int32_t y = rect.top; y < rect.bottom; ++y, bgra += rowBytes) {
    if (tex != m_textures.end() && BytesPerPixel(tex->second.format) == 4) {
      std::memcpy(bgra, tex->second.pixels.data() + (static_cast<size_t>(y) * tex->second.width + rect.left) * 4,
                  rowBytes);
    } else {
      std::memset(bgra, 0, rowBytes);
    }
  }
  return kOk;
}

void RecordingDevice::Release(SurfaceHandle surface) {
  Log(RecOp::ReleaseSurface, surface.id);
  if (surface == m_backBuffer || surface == m_backDepth) return;
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end() || it->second.texture != 0) return;  // texture levels go with their texture
  m_surfaces.erase(it);
}

HResult RecordingDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                            VertexBufferHandle* out) {
  Log(RecOp::CreateVertexBuffer, bytes, usage, fvf, pool);
  *out = VertexBufferHandle{};
  if (failVertexBufferCreations > 0) {
    --failVertexBufferCreations;
    return kErrOutOfVideoMemory;
  }
  if (bytes == 0) return kErrInvalidCall;
  const uint32_t id = m_nextId++;
  m_buffers[id].bytes.assign(bytes, 0);
  *out = VertexBufferHandle{id};
  return kOk;
}

HResult RecordingDevice::Lock(VertexBufferHandle buffer, uint32_t offset, uint32_t size, uint32_t flags, void** out) {
  Log(RecOp::Lock, buffer.id, offset, size, flags);
  auto it = m_buffers.find(buffer.id);
  if (it == m_buffers.end() || offset > it->second.bytes.size()) return kErrInvalidCall;
  it->second.locked = true;
  *out = it->second.bytes.data() + offset;
  return kOk;
}

HResult RecordingDevice::Unlock(VertexBufferHandle buffer) {
  Log(RecOp::Unlock, buffer.id);
  auto it = m_buffers.find(buffer.id);
  if (it == m_buffers.end()) return kErrInvalidCall;
  it->second.locked = false;
  return kOk;
}

void RecordingDevice::Release(VertexBufferHandle buffer) {
  Log(RecOp::ReleaseVertexBuffer, buffer.id);
  m_buffers.erase(buffer.id);
  if (m_state.stream == buffer) m_state.stream = VertexBufferHandle{};
}

HResult RecordingDevice::SetFVF(uint32_t fvf) {
  Log(RecOp::SetFVF, fvf);
  m_state.fvf = fvf;
  return kOk;
}

HResult RecordingDevice::SetStreamSource(uint32_t stream, VertexBufferHandle buffer, uint32_t offset, uint32_t stride) {
  Log(RecOp::SetStreamSource, stream, buffer.id, offset, stride);
  if (stream != 0) return kErrInvalidCall;
  m_state.stream = buffer;
  m_state.streamOffset = offset;
  m_state.streamStride = stride;
  return kOk;
}

HResult RecordingDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  Log(RecOp::DrawPrimitive, type, startVertex, primitiveCount);
  auto it = m_buffers.find(m_state.stream.id);
  if (it == m_buffers.end() || it->second.locked) return kErrInvalidCall;
  const size_t stride = m_state.streamStride;
  const size_t begin = m_state.streamOffset + startVertex * stride;
  const size_t bytes = Primitive_VertexCount(type, primitiveCount) * stride;
  if (begin + bytes > it->second.bytes.size()) return kErrInvalidCall;
  RecDraw draw{type,
               primitiveCount,
               m_state.fvf,
               m_state.streamStride,
               m_state.textures[0],
               m_state.declaration,
               m_state.vertexShader,
               m_state.pixelShader,
               {}};
  draw.vertices.assign(it->second.bytes.begin() + begin, it->second.bytes.begin() + begin + bytes);
  draws.push_back(std::move(draw));
  return kOk;
}

HResult RecordingDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices,
                                         uint32_t stride) {
  Log(RecOp::DrawPrimitiveUP, type, primitiveCount, stride);
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  RecDraw draw{type,
               primitiveCount,
               m_state.fvf,
               stride,
               m_state.textures[0],
               m_state.declaration,
               m_state.vertexShader,
               m_state.pixelShader,
               {}};
  draw.vertices.assign(bytes, bytes + Primitive_VertexCount(type, primitiveCount) * stride);
  draws.push_back(std::move(draw));
  return kOk;
}

HResult RecordingDevice::SetLight(uint32_t index, const Light& light) {
  Log(RecOp::SetLight, index, light.type);
  if (index >= kMaxLights) return kErrInvalidCall;
  m_state.lights[index] = light;
  return kOk;
}

HResult RecordingDevice::LightEnable(uint32_t index, bool enable) {
  Log(RecOp::LightEnable, index, enable ? 1 : 0);
  if (index >= kMaxLights) return kErrInvalidCall;
  m_state.lightsEnabled = enable ? m_state.lightsEnabled | (1u << index) : m_state.lightsEnabled & ~(1u << index);
  return kOk;
}

HResult RecordingDevice::SetMaterial(const Material& material) {
  Log(RecOp::SetMaterial);
  m_state.material = material;
  return kOk;
}

HResult RecordingDevice::CreateVertexDeclaration(const VertexElement* elements, uint32_t count, VertexDeclHandle* out) {
  Log(RecOp::CreateVertexDeclaration, count);
  if (elements == nullptr || count == 0 || out == nullptr) return kErrInvalidCall;
  const uint32_t id = m_nextId++;
  m_declarations[id].assign(elements, elements + count);
  *out = VertexDeclHandle{id};
  return kOk;
}

HResult RecordingDevice::SetVertexDeclaration(VertexDeclHandle declaration) {
  Log(RecOp::SetVertexDeclaration, declaration.id);
  if (declaration.id != 0 && m_declarations.count(declaration.id) == 0) return kErrInvalidCall;
  m_state.declaration = declaration;
  return kOk;
}

void RecordingDevice::Release(VertexDeclHandle declaration) {
  Log(RecOp::ReleaseVertexDeclaration, declaration.id);
  if (m_state.declaration == declaration) m_state.declaration = VertexDeclHandle{};
  m_declarations.erase(declaration.id);
}

const std::vector<VertexElement>* RecordingDevice::Declaration(VertexDeclHandle declaration) const {
  auto it = m_declarations.find(declaration.id);
  return it != m_declarations.end() ? &it->second : nullptr;
}

HResult RecordingDevice::CreateShader(uint32_t stage, const char* code, size_t size, ShaderHandle* out) {
  Log(RecOp::CreateShader, stage, static_cast<uint32_t>(size));
  if (code == nullptr || size == 0 || out == nullptr) return kErrInvalidCall;
  const uint32_t id = m_nextId++;
  m_shaders[id] = {stage, std::string(code, size)};
  *out = ShaderHandle{id};
  return kOk;
}

HResult RecordingDevice::SetShader(uint32_t stage, ShaderHandle shader) {
  Log(RecOp::SetShader, stage, shader.id);
  auto it = m_shaders.find(shader.id);
  if (shader.id != 0 && (it == m_shaders.end() || it->second.first != stage)) return kErrInvalidCall;
  (stage == 0 ? m_state.vertexShader : m_state.pixelShader) = shader;
  return kOk;
}

HResult RecordingDevice::CreateVertexShader(const char* code, size_t size, ShaderHandle* out) {
  return CreateShader(0, code, size, out);
}
HResult RecordingDevice::CreatePixelShader(const char* code, size_t size, ShaderHandle* out) {
  return CreateShader(1, code, size, out);
}
HResult RecordingDevice::SetVertexShader(ShaderHandle shader) { return SetShader(0, shader); }
HResult RecordingDevice::SetPixelShader(ShaderHandle shader) { return SetShader(1, shader); }

void RecordingDevice::Release(ShaderHandle shader) {
  Log(RecOp::ReleaseShader, shader.id);
  if (m_state.vertexShader == shader) m_state.vertexShader = ShaderHandle{};
  if (m_state.pixelShader == shader) m_state.pixelShader = ShaderHandle{};
  m_shaders.erase(shader.id);
}

const std::string* RecordingDevice::ShaderCode(ShaderHandle shader) const {
  auto it = m_shaders.find(shader.id);
  return it != m_shaders.end() ? &it->second.second : nullptr;
}

// The constant log entry: stage, kind (0 float, 1 int, 2 bool), first register, count.
HResult RecordingDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  Log(RecOp::SetShaderConstant, 0, 0, start, count);
  return DeviceState::StoreConstants(m_state.constantsF[0], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult RecordingDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  Log(RecOp::SetShaderConstant, 0, 1, start, count);
  return DeviceState::StoreConstants(m_state.constantsI[0], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult RecordingDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  Log(RecOp::SetShaderConstant, 0, 2, start, count);
  return DeviceState::StoreConstants(m_state.constantsB[0], 1, start, data, count) ? kOk : kErrInvalidCall;
}
HResult RecordingDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  Log(RecOp::SetShaderConstant, 1, 0, start, count);
  return DeviceState::StoreConstants(m_state.constantsF[1], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult RecordingDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  Log(RecOp::SetShaderConstant, 1, 1, start, count);
  return DeviceState::StoreConstants(m_state.constantsI[1], 4, start, data, count) ? kOk : kErrInvalidCall;
}
HResult RecordingDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  Log(RecOp::SetShaderConstant, 1, 2, start, count);
  return DeviceState::StoreConstants(m_state.constantsB[1], 1, start, data, count) ? kOk : kErrInvalidCall;
}

DisplayMode RecordingDevice::GetDisplayMode() const { return DisplayMode{m_width, m_height, 60, FMT_X8R8G8B8}; }

}  // namespace platform::gfx
