// The GL device's class, shared by the files that implement it: the core (GlDevice.cpp), fixed-function
// lighting and fog (GlDevice_Lighting.cpp) and programmable shaders with vertex declarations
// (GlDevice_Programs.cpp).
#pragma once

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/Device.h"
#include "platform/graphics/DeviceState.h"
#include "platform/graphics/gl/GlProgramCache.h"
#include "platform/graphics/gl/GlShaders.h"
#include "platform/graphics/shader/ShaderCompiler.h"

namespace platform::gfx {

struct FormatInfo {
  GLenum internal, format, type;
  uint32_t bytes;
};


struct Program {
  GLuint id = 0;
  GLint worldViewProjection = -1, viewportSize = -1, alphaFunc = -1, alphaRef = -1;
  // Lighting and fog (GlDevice_Lighting.cpp); -1 where the program has no such uniform.
  bool lighting = false;
  uint32_t fog = 0;
  GLint worldView = -1, normalMatrix = -1, ambient = -1, materialDiffuse = -1, materialAmbient = -1,
        materialEmissive = -1, colourSource = -1, lightCount = -1, lightPosition = -1, lightDiffuse = -1,
        lightAmbient = -1, lightAttenuation = -1, fogColour = -1, fogMode = -1, fogParams = -1, fogRange = -1,
        fogUseW = -1;
};


class GlDevice final : public IDevice {
 public:
  GlDevice(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context) {}
  ~GlDevice() override;
  bool Init(const PresentParams& params, std::string* error);

  HResult TestCooperativeLevel() override { return kOk; }
  HResult Reset(const PresentParams& params) override;
  HResult BeginScene() override { return kOk; }
  HResult EndScene() override { return kOk; }
  HResult Present() override;
  HResult Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
  HResult SetViewport(const Viewport& viewport) override;
  Viewport GetViewport() const override { return m_state.viewport; }
  HResult SetTransform(uint32_t kind, const float* matrix) override;
  HResult SetRenderState(uint32_t state, uint32_t value) override;
  uint32_t GetRenderState(uint32_t state) const override {
    return state < kRenderStateCount ? m_state.renderStates[state] : 0;
  }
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
  SurfaceHandle GetRenderTarget(uint32_t slot) const override {
    return slot < 4 ? m_state.targets[slot] : SurfaceHandle{};
  }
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
  HResult SetFVF(uint32_t fvf) override {
    m_state.fvf = fvf;
    return kOk;
  }
  HResult SetStreamSource(uint32_t stream, VertexBufferHandle buffer, uint32_t offset, uint32_t stride) override;
  HResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
  HResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
  // Lighting (GlDevice_Lighting.cpp).
  HResult SetLight(uint32_t index, const Light& light) override;
  HResult LightEnable(uint32_t index, bool enable) override;
  HResult SetMaterial(const Material& material) override;
  // Declarations and programmable shaders (GlDevice_Programs.cpp).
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
  Caps GetCaps() const override { return m_caps; }
  const GlProgramCache& ProgramCache() const { return m_programCache; }
  DisplayMode GetDisplayMode() const override;
  const char* AdapterDescription() const override { return "OpenGL"; }

 private:
  struct Texture {
    uint32_t width, height, usage;
    Format format;
    FormatInfo info;
    GLuint gl = 0;
    // A lockable texture's pixels as LockRect hands them out, read back at the first lock that may read
    // them; uploaded on unlock. A texture only ever written whole keeps none.
    std::vector<uint8_t> pixels;
    SurfaceHandle surface;
    bool lockable = false, locked = false, readOnly = false;
    Rect lockedRect;
    uint8_t* lockedPixels = nullptr;  // the whole texture's pixels the lock handed out part of
  };
  struct Surface {
    uint32_t width, height;
    Format format;
    bool depth;
    GLuint renderbuffer = 0;  // 0 for a texture's level
    uint32_t texture = 0;
    uint32_t samples = 0;  // a multisampled renderbuffer's sample count
    // A GL texture holding the pixels instead of a renderbuffer: the back buffer (or its resolved twin),
    // which Present samples.
    GLuint image = 0;
  };
  // A vertex buffer's copy, reading as zero until written: pages mapped from the system arrive cleared
  // and are only touched where written. A filled vector (or calloc, which reuses and clears freed heap)
  // would write every byte at creation, and a batch makes several buffers of each vertex format in its
  // first frames.
  class ZeroedBytes {
   public:
    ZeroedBytes() = default;
    ZeroedBytes(ZeroedBytes&& other) noexcept
        : m_bytes(std::exchange(other.m_bytes, nullptr)), m_size(std::exchange(other.m_size, 0)) {}
    ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
      std::swap(m_bytes, other.m_bytes);
      std::swap(m_size, other.m_size);
      return *this;
    }
    ~ZeroedBytes() { Release(); }
    bool Allocate(size_t size);
    uint8_t* data() const { return m_bytes; }
    size_t size() const { return m_size; }

   private:
    void Release();
    uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
  };
  struct Buffer {
    GLuint gl = 0;
    ZeroedBytes shadow;
    bool locked = false;
    uint32_t lockOffset = 0, lockSize = 0, lockFlags = 0;
    // The GL storage grows to what draws read: the driver clears all it allocates, and a batch's
    // buffer is made for thousands of vertices where a quiet frame draws a few.
    size_t glSize = 0;
    GLenum glUsage = 0;
    // Bytes written since their last upload. A lock reaches to the buffer's end but callers write a
    // little of it: uploading at the draw that reads them sends only what is drawn.
    uint32_t dirtyBegin = 0, dirtyEnd = 0;
  };
  // Grows the GL storage to hold [0, end), false when the driver is out of memory.
  bool GrowStorage(Buffer& b, size_t end);
  // Sends the written bytes of [begin, end) to the GL buffer before a draw reads them.
  void UploadDirty(Buffer& b, size_t begin, size_t end);

  SurfaceHandle NewRenderbuffer(uint32_t width, uint32_t height, Format format, bool depth, uint32_t samples = 0);
  // A colour surface in a texture of its own, for Present to draw from.
  SurfaceHandle NewImage(uint32_t width, uint32_t height);
  // The program that draws the back buffer into the window; false when it cannot be made.
  bool MakePresentProgram();
  // The surface to read from: a multisampled back buffer is first resolved into its single-sampled twin.
  SurfaceHandle Readable(SurfaceHandle surface);
  // The largest of 2, 4, 8, 16 samples (each smaller one too) giving a complete back buffer; 0 for none.
  uint32_t ProbeSamples();
  void Attach(GLenum target, GLenum attachment, SurfaceHandle surface);
  void BindTargets();
  void ApplyStates();
  void ApplySampler(uint32_t stage);
  Program* UseProgram();
  // Links the fixed-function program of `key`; m_programs.end() when it cannot be made.
  std::map<uint32_t, Program>::iterator LinkFixed(const GlShaderKey& key);
  // Lighting and fog uniforms of a fixed-function program (GlDevice_Lighting.cpp).
  void ApplyLighting(const Program& program);
  // The linked program of the set shaders, with their constants uploaded (GlDevice_Programs.cpp);
  // false when it cannot be made.
  bool UseShaderProgram();
  // Binds the attributes of the set declaration for vertices at `offset` in `buffer`; false when the
  // declaration does not fit the stride (GlDevice_Programs.cpp).
  // Binds the array object reading the declaration's layout from `buffer` at `offset`; `first` is the
  // vertex the draw starts at.
  bool BindDeclaration(GLuint buffer, size_t offset, uint32_t stride, GLint* first);
  // Deletes the array objects of a declaration or a buffer going away (0 for neither).
  void ForgetLayouts(uint32_t declaration, GLuint buffer);
  HResult Draw(uint32_t type, uint32_t primitiveCount, GLuint buffer, size_t offset, uint32_t stride);
  // False (and a back buffer without samples) when the multisampled one is incomplete.
  bool CreateBackBuffer(uint32_t width, uint32_t height, uint32_t samples = 0);
  // The device's block for pixels on their way to a texture (zeros for a new one, a whole-texture
  // discarding lock), at least `bytes` long; null when there is no memory.
  uint8_t* UploadBlock(size_t bytes);
  void TrimUploadBlock();
  // Makes the texture's copy of its pixels from the texture.
  bool ReadBack(Texture& t);
  // A size of 0 takes the window's drawable size.
  void BackBufferSize(uint32_t* width, uint32_t* height) const;

  SDL_Window* m_window;
  SDL_GLContext m_context;
  DeviceState m_state;
  Caps m_caps;
  uint32_t m_nextId = 1;
  std::unordered_map<uint32_t, Texture> m_textures;
  std::unordered_map<uint32_t, Surface> m_surfaces;
  std::unordered_map<uint32_t, Buffer> m_buffers;
  std::map<uint32_t, Program> m_programs;
  GlProgramCache m_programCache;
  SurfaceHandle m_backBuffer, m_backDepth;
  SurfaceHandle m_resolve;  // the multisampled back buffer's resolved copy (none without samples)
  GLuint m_drawFbo = 0, m_readFbo = 0, m_blitFbo = 0, m_vao = 0, m_scratch = 0, m_white = 0;
  uint8_t* m_uploadBlock = nullptr;
  size_t m_uploadBytes = 0;
  GLuint m_presentProgram = 0, m_presentVao = 0, m_presentSampler = 0;
  GLint m_presentWindowSize = -1, m_presentScaled = -1;
  GLuint m_samplers[kMaxSamplerStages] = {};
  size_t m_scratchSize = 0;
  bool m_targetsDirty = true, m_statesDirty = true, m_matrixDirty = true;
  uint32_t m_samplerDirty = 0xFFFF;
  float m_worldViewProjection[16];

  // Lighting section (owned by GlDevice_Lighting.cpp).
  // The lighting and fog part of the fixed-function program key for the current states.
  void LightingKey(GlShaderKey* key) const;
  // Looks up the lighting and fog uniforms of a newly linked program.
  void FindLightingUniforms(Program* program) const;

  // Programs section (owned by GlDevice_Programs.cpp).
  struct ShaderObject {
    ProgramText text;
    std::string source;  // what `gl` was compiled from: names the program's saved binary
    GLuint gl = 0;
  };
  struct LinkedUniform {
    GLint location;
    uint32_t stage;  // 0 vertex, 1 pixel: the register banks it reads
    const ProgramUniform* uniform;
  };
  struct LinkedProgram {
    GLuint id = 0;
    GLint viewportSize = -1;
    uint32_t samplerMask = 0;  // stages whose textures the program samples
    std::vector<LinkedUniform> uniforms;
  };
  HResult CreateShader(bool pixel, const char* code, size_t size, ShaderHandle* out);
  LinkedProgram* LinkShaders(uint32_t vertex, uint32_t pixel);
  void UploadUniform(const LinkedUniform& linked);
  std::unordered_map<uint32_t, std::vector<VertexElement>> m_declarations;
  struct LayoutKey {
    uint32_t declaration;
    GLuint buffer;
    uint32_t stride, base;  // base: the offset of the draws' vertex 0 within a vertex
    bool operator<(const LayoutKey& o) const {
      return std::tie(declaration, buffer, stride, base) < std::tie(o.declaration, o.buffer, o.stride, o.base);
    }
  };
  struct LayoutArrays {
    GLuint vao = 0;
    uint32_t used = 0;  // attribute slots read from the buffer
  };
  std::map<LayoutKey, LayoutArrays> m_layouts;
  std::unordered_map<uint32_t, ShaderObject> m_shaders;
  std::map<std::pair<uint32_t, uint32_t>, LinkedProgram> m_linked;  // by (vertex, pixel) shader
  std::vector<float> m_uniformScratch;
};

bool Format_Info(Format format, FormatInfo* out);
// Null (0) with the compiler's log in `log` when the source does not compile.
GLuint Shader_Compile(GLenum kind, const std::string& source, std::string* log);
// out = a x b for row-major 4x4 matrices; `out` may be either operand.
void Multiply(float* out, const float* a, const float* b);

}  // namespace platform::gfx
