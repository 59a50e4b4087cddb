// A device that draws nothing: it keeps the state it is given, logs every call and keeps a copy of
// the vertices of every draw, so tests can check what the runner asks of the device.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Device.h"
#include "platform/graphics/DeviceState.h"

namespace platform::gfx {

enum class RecOp {
  Reset,
  BeginScene,
  EndScene,
  Present,
  Clear,
  SetViewport,
  SetTransform,
  SetRenderState,
  SetSamplerState,
  SetTextureStageState,
  SetTexture,
  CreateTexture,
  LockRect,
  UnlockRect,
  UpdateTexture,
  ReleaseTexture,
  CreateRenderTarget,
  CreateDepthStencil,
  SetRenderTarget,
  SetDepthStencil,
  StretchRect,
  ReadPixels,
  ReleaseSurface,
  CreateVertexBuffer,
  Lock,
  Unlock,
  ReleaseVertexBuffer,
  SetFVF,
  SetStreamSource,
  DrawPrimitive,
  DrawPrimitiveUP,
  SetLight,
  LightEnable,
  SetMaterial,
  CreateVertexDeclaration,
  SetVertexDeclaration,
  ReleaseVertexDeclaration,
  CreateShader,
  SetShader,
  ReleaseShader,
  SetShaderConstant,
};

struct RecCall {
  RecOp op;
  uint32_t a = 0, b = 0, c = 0, d = 0;
};

struct RecDraw {
  uint32_t type = 0, primitiveCount = 0, fvf = 0, stride = 0;
  TextureHandle texture;  // stage 0
  VertexDeclHandle declaration;
  ShaderHandle vertexShader, pixelShader;
  std::vector<uint8_t> vertices;
};

class RecordingDevice final : public IDevice {
 public:
  explicit RecordingDevice(uint32_t width = 640, uint32_t height = 480);

  // What the tests read.
  std::vector<RecCall> calls;
  std::vector<RecDraw> draws;
  Caps caps;
  const char* adapter = "Recording";
  // Creation calls of this kind fail while the count is above 0 (each failure lowers it).
  int failVertexBufferCreations = 0;
  int failTextureCreations = 0;
  const DeviceState& State() const { return m_state; }
  size_t Count(RecOp op) const;
  void ClearLog() {
    calls.clear();
    draws.clear();
  }
  size_t LiveVertexBuffers() const { return m_buffers.size(); }
  uint32_t VertexBufferBytes(VertexBufferHandle buffer) const;
  // The program text a shader was created from, or null.
  const std::string* ShaderCode(ShaderHandle shader) const;
  const std::vector<VertexElement>* Declaration(VertexDeclHandle declaration) const;

  HResult TestCooperativeLevel() override { return kOk; }
  HResult Reset(const PresentParams& params) override;
  HResult BeginScene() override;
  HResult EndScene() override;
  HResult Present() override;
  HResult Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
  HResult SetViewport(const Viewport& viewport) override;
  Viewport GetViewport() const override { return m_state.viewport; }
  HResult SetTransform(uint32_t kind, const float* matrix) override;
  HResult SetRenderState(uint32_t state, uint32_t value) override;
  uint32_t GetRenderState(uint32_t state) const override;
  HResult SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) override;
  HResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
  HResult SetTexture(uint32_t stage, TextureHandle texture) override;
  HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, uint32_t pool,
                        TextureHandle* out) override;
  SurfaceHandle GetSurfaceLevel(TextureHandle texture, uint32_t level) override;
  HResult LockRect(TextureHandle texture, uint32_t level, const Rect* rect, uint32_t flags, LockedRect* out) override;
  HResult UnlockRect(TextureHandle texture, uint32_t level) override;
  HResult UpdateTexture(TextureHandle source, TextureHandle destination) override;
  void Release(TextureHandle texture) override;
  HResult CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample, bool lockable,
                             SurfaceHandle* out) override;
  HResult CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                    SurfaceHandle* out) override;
  HResult SetRenderTarget(uint32_t slot, SurfaceHandle surface) override;
  SurfaceHandle GetRenderTarget(uint32_t slot) const override;
  HResult SetDepthStencilSurface(SurfaceHandle surface) override;
  SurfaceHandle GetDepthStencilSurface() const override { return m_state.depthStencil; }
  SurfaceHandle GetBackBuffer() const override { return m_backBuffer; }
  HResult GetSurfaceSize(SurfaceHandle surface, uint32_t* width, uint32_t* height) const override;
  HResult StretchRect(SurfaceHandle source, const Rect* sourceRect, SurfaceHandle destination,
                      const Rect* destinationRect, bool linear) override;
  HResult ReadPixels(SurfaceHandle surface, const Rect& rect, uint8_t* bgra) override;
  void Release(SurfaceHandle surface) override;
  HResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                             VertexBufferHandle* out) override;
  HResult Lock(VertexBufferHandle buffer, uint32_t offset, uint32_t size, uint32_t flags, void** out) override;
  HResult Unlock(VertexBufferHandle buffer) override;
  void Release(VertexBufferHandle buffer) override;
  HResult SetFVF(uint32_t fvf) override;
  HResult SetStreamSource(uint32_t stream, VertexBufferHandle buffer, uint32_t offset, uint32_t stride) override;
  HResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
  HResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
  HResult SetLight(uint32_t index, const Light& light) override;
  HResult LightEnable(uint32_t index, bool enable) override;
  HResult SetMaterial(const Material& material) override;
  HResult CreateVertexDeclaration(const VertexElement* elements, uint32_t count, VertexDeclHandle* out) override;
  HResult SetVertexDeclaration(VertexDeclHandle declaration) override;
  void Release(VertexDeclHandle declaration) override;
  HResult CreateVertexShader(const char* code, size_t size, ShaderHandle* out) override;
  HResult CreatePixelShader(const char* code, size_t size, ShaderHandle* out) override;
  HResult SetVertexShader(ShaderHandle shader) override;
  HResult SetPixelShader(ShaderHandle shader) override;
  void Release(ShaderHandle shader) override;
  HResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
  HResult SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) override;
  HResult SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  HResult SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
  HResult SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) override;
  HResult SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  Caps GetCaps() const override { return caps; }
  DisplayMode GetDisplayMode() const override;
  const char* AdapterDescription() const override { return adapter; }

 private:
  struct Texture {
    uint32_t width, height, usage;
    Format format;
    std::vector<uint8_t> pixels;
    SurfaceHandle surface;
    bool locked = false;
  };
  struct Surface {
    uint32_t width, height;
    Format format;
    uint32_t texture = 0;  // a texture's level 0, else 0
  };
  struct Buffer {
    std::vector<uint8_t> bytes;
    bool locked = false;
  };
  void Log(RecOp op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
  SurfaceHandle NewSurface(uint32_t width, uint32_t height, Format format, uint32_t texture);
  HResult CreateShader(uint32_t stage, const char* code, size_t size, ShaderHandle* out);
  HResult SetShader(uint32_t stage, ShaderHandle shader);

  DeviceState m_state;
  uint32_t m_width, m_height;
  uint32_t m_nextId = 1;
  SurfaceHandle m_backBuffer, m_backDepth;
  std::map<uint32_t, Texture> m_textures;
  std::map<uint32_t, Surface> m_surfaces;
  std::map<uint32_t, Buffer> m_buffers;
  std::map<uint32_t, std::vector<VertexElement>> m_declarations;
  std::map<uint32_t, std::pair<uint32_t, std::string>> m_shaders;  // stage, program text
};

}  // namespace platform::gfx
