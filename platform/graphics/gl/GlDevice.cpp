#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/gl/GlDevice_Internal.h"

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>

#include "platform/MemoryRoom.h"
#include "platform/graphics/DeviceState.h"
#include "platform/graphics/gl/GlShaders.h"

namespace platform::gfx {

namespace {

GLenum Cmp_Gl(uint32_t cmp) {
  static const GLenum kMap[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return cmp >= 1 && cmp <= 8 ? kMap[cmp - 1] : GL_ALWAYS;
}

GLenum StencilOp_Gl(uint32_t op) {
  static const GLenum kMap[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op >= 1 && op <= 8 ? kMap[op - 1] : GL_KEEP;
}

GLenum Blend_Gl(uint32_t blend) {
  switch (blend) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case BLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case BLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;  // second-source factors have no fixed-function meaning
  }
}

GLenum Primitive_Gl(uint32_t type) {
  switch (type) {
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLELIST: return GL_TRIANGLES;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_POINTS;
  }
}

}  // namespace

bool Format_Info(Format format, FormatInfo* out) {
  switch (format) {
    case FMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}; return true;
    case FMT_X8R8G8B8: *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}; return true;
    // A in bits 12-15, then R, G, B: the reversed 4-4-4-4 packing read as B, G, R, A.
    case FMT_A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2}; return true;
    case FMT_R16F: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT, 2}; return true;
    case FMT_R32F: *out = {GL_R32F, GL_RED, GL_FLOAT, 4}; return true;
    default: return false;
  }
}

GLuint Shader_Compile(GLenum kind, const std::string& source, std::string* log) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048];
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    *log = buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

void Multiply(float* out, const float* a, const float* b) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    }
  }
  std::memcpy(out, r, sizeof r);
}

GlDevice::~GlDevice() {
  SDL_GL_MakeCurrent(m_window, m_context);
  for (auto& [id, t] : m_textures) glDeleteTextures(1, &t.gl);
  for (auto& [id, s] : m_surfaces) {
    if (s.renderbuffer != 0) glDeleteRenderbuffers(1, &s.renderbuffer);
    if (s.image != 0) glDeleteTextures(1, &s.image);
  }
  for (auto& [id, b] : m_buffers) glDeleteBuffers(1, &b.gl);
  for (auto& [key, p] : m_programs) glDeleteProgram(p.id);
  GLuint fbos[] = {m_drawFbo, m_readFbo, m_blitFbo};
  glDeleteFramebuffers(3, fbos);
  glDeleteVertexArrays(1, &m_vao);
  for (auto& [key, layout] : m_layouts) glDeleteVertexArrays(1, &layout.vao);
  glDeleteVertexArrays(1, &m_presentVao);
  glDeleteProgram(m_presentProgram);
  glDeleteSamplers(1, &m_presentSampler);
  glDeleteBuffers(1, &m_scratch);
  glDeleteTextures(1, &m_white);
  glDeleteSamplers(kMaxSamplerStages, m_samplers);
  SDL_GL_DeleteContext(m_context);
  std::free(m_uploadBlock);
}

bool GlDevice::Init(const PresentParams& params, std::string* error) {
  m_programCache.Open(params.programCache);
  glGenFramebuffers(1, &m_drawFbo);
  glGenFramebuffers(1, &m_readFbo);
  glGenFramebuffers(1, &m_blitFbo);
  glGenVertexArrays(1, &m_vao);
  glBindVertexArray(m_vao);
  glGenBuffers(1, &m_scratch);
  glGenSamplers(kMaxSamplerStages, m_samplers);
  for (uint32_t i = 0; i < kMaxSamplerStages; ++i) glBindSampler(i, m_samplers[i]);
  // An empty stage samples as opaque white.
  glGenTextures(1, &m_white);
  glBindTexture(GL_TEXTURE_2D, m_white);
  const uint32_t white = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glFrontFace(GL_CCW);

  GLint value = 0;
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
  m_caps.numSimultaneousRTs = static_cast<uint32_t>(std::clamp(value, 1, 4));
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  m_caps.maxTextureSize = static_cast<uint32_t>(value);
  m_caps.maxSamples = ProbeSamples();
  m_caps.tableFog = true;
  m_caps.depthFormat = FMT_D24S8;
  // Programs come from the shader compiler, which takes shader model 3 text.
  m_caps.vertexShaderVersion = m_caps.pixelShaderVersion = 0x300;

  uint32_t width = params.width, height = params.height;
  BackBufferSize(&width, &height);
  CreateBackBuffer(width, height, params.multiSample <= m_caps.maxSamples ? params.multiSample : 0);
  SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
  BindTargets();
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    *error = "the back buffer framebuffer is incomplete";
    return false;
  }
  // What earlier runs drew with is linked now, from the saved binaries, rather than at a first draw.
  for (const uint32_t bits : m_programCache.Remembered()) {
    GlShaderKey key;
    if (GlShaderKey::FromBits(bits, &key) && m_programs.count(bits) == 0) LinkFixed(key);
  }
  if (UseProgram() == nullptr) {
    *error = "the fixed-function shaders do not compile";
    return false;
  }
  if (glGetError() != GL_NO_ERROR) {
    *error = "GL error during set-up";
    return false;
  }
  return true;
}

void GlDevice::BackBufferSize(uint32_t* width, uint32_t* height) const {
  if (*width != 0 && *height != 0) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  *width = static_cast<uint32_t>(std::max(w, 1));
  *height = static_cast<uint32_t>(std::max(h, 1));
}

uint32_t GlDevice::ProbeSamples() {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  uint32_t complete = 0;
  for (uint32_t level = 2; level <= 16 && static_cast<GLint>(level) <= most; level *= 2) {
    GLuint buffers[2];
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(level), GL_RGBA8, 4, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(level), GL_DEPTH24_STENCIL8, 4, 4);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_blitFbo);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    const bool ok = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(2, buffers);
    if (!ok) break;
    complete = level;
  }
  glGetError();  // a refused level leaves its error behind
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
  return complete;
}

bool GlDevice::CreateBackBuffer(uint32_t width, uint32_t height, uint32_t samples) {
  for (SurfaceHandle* old : {&m_backBuffer, &m_backDepth, &m_resolve}) {
    if (old->id == 0) continue;
    glDeleteRenderbuffers(1, &m_surfaces[old->id].renderbuffer);
    glDeleteTextures(1, &m_surfaces[old->id].image);
    m_surfaces.erase(old->id);
    *old = SurfaceHandle{};
  }
  m_backBuffer = samples > 0 ? NewRenderbuffer(width, height, FMT_A8R8G8B8, false, samples) : NewImage(width, height);
  m_backDepth = NewRenderbuffer(width, height, FMT_D24S8, true, samples);
  if (samples > 0) m_resolve = NewImage(width, height);
  m_state.Reset(m_backBuffer, m_backDepth, width, height);
  m_targetsDirty = m_statesDirty = m_matrixDirty = true;
  m_samplerDirty = 0xFFFF;
  if (samples == 0) return true;
  BindTargets();
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  CreateBackBuffer(width, height, 0);
  return false;
}

SurfaceHandle GlDevice::Readable(SurfaceHandle surface) {
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end() || it->second.samples == 0 || surface != m_backBuffer || m_resolve.id == 0) {
    return surface;
  }
  const GLint w = static_cast<GLint>(it->second.width), h = static_cast<GLint>(it->second.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
  Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_backBuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_blitFbo);
  Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_resolve);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &buffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Multisampled sources are resolved only at their own size and place.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
  m_statesDirty = true;
  return m_resolve;
}

SurfaceHandle GlDevice::NewRenderbuffer(uint32_t width, uint32_t height, Format format, bool depth, uint32_t samples) {
  Surface surface{width, height, format, depth, 0, 0, samples};
  glGenRenderbuffers(1, &surface.renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, surface.renderbuffer);
  // Every depth buffer carries stencil, whatever depth format was asked for.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples),
                                   depth ? GL_DEPTH24_STENCIL8 : GL_RGBA8, static_cast<GLsizei>(width),
                                   static_cast<GLsizei>(height));
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteRenderbuffers(1, &surface.renderbuffer);
    return SurfaceHandle{};
  }
  const uint32_t id = m_nextId++;
  m_surfaces[id] = surface;
  return SurfaceHandle{id};
}

SurfaceHandle GlDevice::NewImage(uint32_t width, uint32_t height) {
  Surface surface{width, height, FMT_A8R8G8B8, false};
  glGenTextures(1, &surface.image);
  glBindTexture(GL_TEXTURE_2D, surface.image);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  const uint32_t id = m_nextId++;
  m_surfaces[id] = surface;
  return SurfaceHandle{id};
}

HResult GlDevice::Reset(const PresentParams& params) {
  // Another window's context may have been made current since (a second device in the process).
  SDL_GL_MakeCurrent(m_window, m_context);
  for (uint32_t slot = 1; slot < 4; ++slot) m_state.targets[slot] = SurfaceHandle{};
  uint32_t width = params.width, height = params.height;
  BackBufferSize(&width, &height);
  if (params.multiSample > m_caps.maxSamples) return kErrInvalidCall;
  const bool complete = CreateBackBuffer(width, height, params.multiSample);
  SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
  return complete ? kOk : kErrInvalidCall;
}

bool GlDevice::MakePresentProgram() {
  // One triangle over the whole window; each pixel reads the back buffer where its centre falls, rows
  // turned over since ours run top first and the window's bottom first. Unscaled, it fetches the texel
  // itself, the exact copy; scaled, it filters as a linear blit does. One sampler state serves both,
  // so the driver builds the program once rather than again when the window's size changes.
  static const char* const kVertex =
      "#version 330 core\n"
      "void main() {\n"
      "  gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);\n"
      "}\n";
  static const char* const kFragment =
      "#version 330 core\n"
      "uniform sampler2D uBack;\n"
      "uniform vec2 uWindowSize;\n"
      "uniform bool uScaled;\n"
      "out vec4 oColour;\n"
      "void main() {\n"
      "  if (uScaled) {\n"
      "    oColour = texture(uBack, vec2(gl_FragCoord.x / uWindowSize.x, 1.0 - gl_FragCoord.y / uWindowSize.y));\n"
      "  } else {\n"
      "    oColour = texelFetch(uBack, ivec2(gl_FragCoord.x, uWindowSize.y - gl_FragCoord.y), 0);\n"
      "  }\n"
      "}\n";
  std::string log;
  m_presentProgram = m_programCache.Link(kVertex, kFragment, &log);
  if (m_presentProgram == 0) {
    SDL_Log("GL shader: %s", log.c_str());
    return false;
  }
  m_presentWindowSize = glGetUniformLocation(m_presentProgram, "uWindowSize");
  m_presentScaled = glGetUniformLocation(m_presentProgram, "uScaled");
  glUseProgram(m_presentProgram);
  glUniform1i(glGetUniformLocation(m_presentProgram, "uBack"), 0);
  glGenVertexArrays(1, &m_presentVao);
  glGenSamplers(1, &m_presentSampler);
  glSamplerParameteri(m_presentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m_presentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m_presentSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(m_presentSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return true;
}

HResult GlDevice::Present() {
  // A draw of our own program rather than a flipped blit: the driver draws such a blit with a program
  // it builds at first use and never keeps between runs, where it keeps ours.
  if (m_presentProgram == 0 && !MakePresentProgram()) return kErrInvalidCall;
  const Surface& back = m_surfaces[Readable(m_backBuffer).id];
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(m_presentProgram);
  glUniform2f(m_presentWindowSize, static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
  const bool scaled = static_cast<uint32_t>(w) != back.width || static_cast<uint32_t>(h) != back.height;
  glUniform1i(m_presentScaled, scaled ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, back.image);
  glBindSampler(0, m_presentSampler);
  glBindVertexArray(m_presentVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(m_vao);
  glBindSampler(0, m_samplers[0]);
  SDL_GL_SwapWindow(m_window);
  m_targetsDirty = m_statesDirty = true;
  return kOk;
}

void GlDevice::Attach(GLenum target, GLenum attachment, SurfaceHandle surface) {
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end()) {
    glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
    return;
  }
  if (it->second.renderbuffer != 0) {
    glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, it->second.renderbuffer);
  } else if (it->second.image != 0) {
    glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, it->second.image, 0);
  } else {
    glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, m_textures[it->second.texture].gl, 0);
  }
}

void GlDevice::BindTargets() {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
  if (!m_targetsDirty) return;
  m_targetsDirty = false;
  GLenum buffers[4];
  for (uint32_t slot = 0; slot < 4; ++slot) {
    Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + slot, m_state.targets[slot]);
    buffers[slot] = m_state.targets[slot].id != 0 ? GL_COLOR_ATTACHMENT0 + slot : GL_NONE;
  }
  glDrawBuffers(4, buffers);
  Attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, m_state.depthStencil);
}

void GlDevice::ApplyStates() {
  if (!m_statesDirty) return;
  m_statesDirty = false;
  const auto& rs = m_state.renderStates;
  const Viewport& vp = m_state.viewport;
  glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
             static_cast<GLsizei>(vp.height));
  glDepthRange(vp.minZ, vp.maxZ);
  const bool hasDepth = m_state.depthStencil.id != 0;
  if (rs[RS_ZENABLE] != 0 && hasDepth) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthFunc(Cmp_Gl(rs[RS_ZFUNC]));
  glDepthMask(rs[RS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  const uint32_t mask = rs[RS_COLORWRITEENABLE];
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  if (rs[RS_ALPHABLENDENABLE] != 0) {
    glEnable(GL_BLEND);
    uint32_t src = rs[RS_SRCBLEND], dst = rs[RS_DESTBLEND];
    if (src == BLEND_BOTHSRCALPHA) src = BLEND_SRCALPHA, dst = BLEND_INVSRCALPHA;
    if (src == BLEND_BOTHINVSRCALPHA) src = BLEND_INVSRCALPHA, dst = BLEND_SRCALPHA;
    glBlendFunc(Blend_Gl(src), Blend_Gl(dst));
    glBlendColor(1.0f, 1.0f, 1.0f, 1.0f);
  } else {
    glDisable(GL_BLEND);
  }
  switch (rs[RS_CULLMODE]) {
    // The y flip in the vertex shader turns clockwise on screen into counter-clockwise in GL.
    case CULL_CW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case CULL_CCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default: glDisable(GL_CULL_FACE); break;
  }
  glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_POINT       ? GL_POINT
                                   : rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE
                                                                       : GL_FILL);
  if (rs[RS_STENCILENABLE] != 0) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(Cmp_Gl(rs[RS_STENCILFUNC]), static_cast<GLint>(rs[RS_STENCILREF]), rs[RS_STENCILMASK]);
    glStencilOp(StencilOp_Gl(rs[RS_STENCILFAIL]), StencilOp_Gl(rs[RS_STENCILZFAIL]), StencilOp_Gl(rs[RS_STENCILPASS]));
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  glStencilMask(rs[RS_STENCILWRITEMASK]);
  glDisable(GL_SCISSOR_TEST);
}

void GlDevice::ApplySampler(uint32_t stage) {
  const auto& s = m_state.samplerStates[stage];
  auto wrap = [](uint32_t v) -> GLint {
    return v == TADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : v == TADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT;
  };
  glSamplerParameteri(m_samplers[stage], GL_TEXTURE_WRAP_S, wrap(s[SAMP_ADDRESSU]));
  glSamplerParameteri(m_samplers[stage], GL_TEXTURE_WRAP_T, wrap(s[SAMP_ADDRESSV]));
  glSamplerParameteri(m_samplers[stage], GL_TEXTURE_MAG_FILTER,
                      s[SAMP_MAGFILTER] == TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(m_samplers[stage], GL_TEXTURE_MIN_FILTER,
                      s[SAMP_MINFILTER] == TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
}

std::map<uint32_t, Program>::iterator GlDevice::LinkFixed(const GlShaderKey& key) {
  std::string log;
  Program p;
  p.id = m_programCache.Link(GlShaders_Vertex(key), GlShaders_Fragment(key), &log);
  if (p.id == 0) {
    SDL_Log("GL shader: %s", log.c_str());
    return m_programs.end();
  }
  p.worldViewProjection = glGetUniformLocation(p.id, "uWorldViewProjection");
  p.viewportSize = glGetUniformLocation(p.id, "uViewportSize");
  p.alphaFunc = glGetUniformLocation(p.id, "uAlphaFunc");
  p.alphaRef = glGetUniformLocation(p.id, "uAlphaRef");
  p.lighting = key.lighting;
  p.fog = key.fog;
  FindLightingUniforms(&p);
  glUseProgram(p.id);
  glUniform1i(glGetUniformLocation(p.id, "uTexture0"), 0);
  return m_programs.emplace(key.Bits(), p).first;
}

Program* GlDevice::UseProgram() {
  GlShaderKey key;
  key.flat = m_state.renderStates[RS_SHADEMODE] == SHADE_FLAT;
  LightingKey(&key);
  {
    const auto& stage = m_state.stageStates[0];
    key.colourOp = GlShaderKey::OpClass(stage[TSS_COLOROP]);
    key.colourArg1Texture = stage[TSS_COLORARG1] == TA_TEXTURE;
    key.colourArg2Texture = stage[TSS_COLORARG2] == TA_TEXTURE;
    key.alphaOp = GlShaderKey::OpClass(stage[TSS_ALPHAOP]);
    key.alphaArg1Texture = stage[TSS_ALPHAARG1] == TA_TEXTURE;
    key.alphaArg2Texture = stage[TSS_ALPHAARG2] == TA_TEXTURE;
    key.alphaTest = m_state.renderStates[RS_ALPHATESTENABLE] != 0;
  }
  auto it = m_programs.find(key.Bits());
  if (it == m_programs.end()) {
    it = LinkFixed(key);
    if (it == m_programs.end()) return nullptr;
    m_programCache.Remember(key.Bits());
  }
  Program* p = &it->second;
  glUseProgram(p->id);
  if (m_matrixDirty) {
    float wv[16];
    Multiply(wv, m_state.world, m_state.view);
    Multiply(m_worldViewProjection, wv, m_state.projection);
    m_matrixDirty = false;
  }
  // Uniforms are per program; the set is small enough to send on every draw.
  glUniformMatrix4fv(p->worldViewProjection, 1, GL_FALSE, m_worldViewProjection);
  glUniform2f(p->viewportSize, static_cast<float>(std::max(m_state.viewport.width, 1u)),
              static_cast<float>(std::max(m_state.viewport.height, 1u)));
  const auto& rs = m_state.renderStates;
  glUniform1i(p->alphaFunc, rs[RS_ALPHATESTENABLE] != 0 ? static_cast<GLint>(std::clamp(rs[RS_ALPHAFUNC], 1u, 8u)) : 0);
  glUniform1i(p->alphaRef, static_cast<GLint>(rs[RS_ALPHAREF] & 0xFF));
  ApplyLighting(*p);
  return p;
}

HResult GlDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  if ((flags & 7) == 0) return kOk;
  BindTargets();
  m_statesDirty = true;
  const Viewport& vp = m_state.viewport;
  // Only the viewport is cleared, and the write masks do not apply.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
            static_cast<GLsizei>(vp.height));
  GLbitfield bits = 0;
  if (flags & CLEAR_TARGET) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (m_state.depthStencil.id != 0) {
    if (flags & CLEAR_ZBUFFER) {
      glDepthMask(GL_TRUE);
      glClearDepth(std::clamp(z, 0.0f, 1.0f));
      bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
      glStencilMask(0xFF);
      glClearStencil(static_cast<GLint>(stencil & 0xFF));
      bits |= GL_STENCIL_BUFFER_BIT;
    }
  } else if ((flags & CLEAR_TARGET) == 0) {
    return kErrInvalidCall;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
  return kOk;
}

HResult GlDevice::SetViewport(const Viewport& viewport) {
  m_state.viewport = viewport;
  m_statesDirty = true;
  return kOk;
}

HResult GlDevice::SetTransform(uint32_t kind, const float* matrix) {
  float* target = kind == TS_VIEW         ? m_state.view
                  : kind == TS_PROJECTION ? m_state.projection
                  : kind == TS_WORLD      ? m_state.world
                                          : nullptr;
  if (target == nullptr) return kErrInvalidCall;
  std::memcpy(target, matrix, 16 * sizeof(float));
  m_matrixDirty = true;
  return kOk;
}

HResult GlDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= kRenderStateCount) return kErrInvalidCall;
  m_state.renderStates[state] = value;
  m_statesDirty = true;
  return kOk;
}

HResult GlDevice::SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kMaxSamplerStages || type >= 8) return kErrInvalidCall;
  m_state.samplerStates[stage][type] = value;
  m_samplerDirty |= 1u << stage;
  return kOk;
}

HResult GlDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= 8 || type >= 7) return kErrInvalidCall;
  m_state.stageStates[stage][type] = value;
  return kOk;
}

HResult GlDevice::SetTexture(uint32_t stage, TextureHandle texture) {
  if (stage >= kMaxSamplerStages) return kErrInvalidCall;
  if (texture.id != 0 && m_textures.count(texture.id) == 0) return kErrInvalidCall;
  m_state.textures[stage] = texture;
  return kOk;
}

HResult GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                uint32_t pool, TextureHandle* out) {
  *out = TextureHandle{};
  FormatInfo info;
  if (!Format_Info(format, &info) || width == 0 || height == 0 || width > m_caps.maxTextureSize ||
      height > m_caps.maxTextureSize) {
    return kErrInvalidCall;
  }
  const bool lockable = (usage & USAGE_RENDERTARGET) == 0;
  Texture t{width, height, usage, format, info, 0, {}, {}, lockable, false, false, {}, nullptr};
  glGenTextures(1, &t.gl);
  glBindTexture(GL_TEXTURE_2D, t.gl);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (info.format == GL_RED) {
    // A one-channel format reads as (r, 1, 1, 1).
    const GLint swizzle[] = {GL_RED, GL_ONE, GL_ONE, GL_ONE};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  const size_t bytes = static_cast<size_t>(width) * height * info.bytes;
  uint8_t* zeros = UploadBlock(bytes);
  if (zeros == nullptr) {
    glDeleteTextures(1, &t.gl);
    return kErrOutOfVideoMemory;
  }
  std::memset(zeros, 0, bytes);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internal), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, info.format, info.type, zeros);
  TrimUploadBlock();
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteTextures(1, &t.gl);
    return kErrOutOfVideoMemory;
  }
  const uint32_t id = m_nextId++;
  const uint32_t surfaceId = m_nextId++;
  m_surfaces[surfaceId] = Surface{width, height, format, false, 0, id};
  t.surface = SurfaceHandle{surfaceId};
  m_textures[id] = std::move(t);
  *out = TextureHandle{id};
  return kOk;
}

uint8_t* GlDevice::UploadBlock(size_t bytes) {
  if (bytes > m_uploadBytes) {
    std::free(m_uploadBlock);
    m_uploadBlock = static_cast<uint8_t*>(std::malloc(bytes));
    m_uploadBytes = m_uploadBlock != nullptr ? bytes : 0;
  }
  return m_uploadBlock;
}

void GlDevice::TrimUploadBlock() {
  // Kept for the next texture up to a 2048 x 2048 one's size: a fresh block's first touch faults in
  // every page of it, which a virtual machine makes dear.
  constexpr size_t kKept = size_t{16} << 20;
  if (m_uploadBytes <= kKept) return;
  std::free(m_uploadBlock);
  m_uploadBlock = nullptr;
  m_uploadBytes = 0;
}

bool GlDevice::ReadBack(Texture& t) {
  // Errors another call left behind are not this read's.
  for (int flags = 0; flags < 8 && glGetError() != GL_NO_ERROR; ++flags) {
  }
  t.pixels.resize(static_cast<size_t>(t.width) * t.height * t.info.bytes);
  glBindTexture(GL_TEXTURE_2D, t.gl);
  glGetTexImage(GL_TEXTURE_2D, 0, t.info.format, t.info.type, t.pixels.data());
  if (glGetError() == GL_NO_ERROR) return true;
  t.pixels.clear();  // read again at the next lock
  return false;
}

SurfaceHandle GlDevice::GetSurfaceLevel(TextureHandle texture, uint32_t level) {
  auto it = m_textures.find(texture.id);
  return it == m_textures.end() || level != 0 ? SurfaceHandle{} : it->second.surface;
}

HResult GlDevice::LockRect(TextureHandle texture, uint32_t level, const Rect* rect, uint32_t flags, LockedRect* out) {
  auto it = m_textures.find(texture.id);
  if (it == m_textures.end() || level != 0 || it->second.locked || !it->second.lockable) return kErrInvalidCall;
  Texture& t = it->second;
  const Rect whole{0, 0, static_cast<int32_t>(t.width), static_cast<int32_t>(t.height)};
  const Rect r = rect != nullptr ? *rect : whole;
  if (!Rect_Within(r, t.width, t.height, true)) return kErrInvalidCall;
  // A lock that discards the whole texture reads none of it: unless the texture keeps its pixels
  // already, they are written in the upload block, and the texture never needs a copy of its own.
  const bool discardsAll =
      (flags & LOCK_DISCARD) != 0 && r.left == 0 && r.top == 0 && r.right == whole.right && r.bottom == whole.bottom;
  uint8_t* pixels = nullptr;
  if (discardsAll && t.pixels.empty()) {
    pixels = UploadBlock(static_cast<size_t>(t.width) * t.height * t.info.bytes);
    if (pixels == nullptr) return kErrOutOfVideoMemory;
  } else {
    if (t.pixels.empty() && !ReadBack(t)) return kErrInvalidCall;
    pixels = t.pixels.data();
  }
  t.locked = true;
  t.readOnly = (flags & LOCK_READONLY) != 0;
  t.lockedRect = r;
  t.lockedPixels = pixels;
  out->pitch = static_cast<int32_t>(t.width * t.info.bytes);
  out->bits = pixels + static_cast<size_t>(r.top) * out->pitch + static_cast<size_t>(r.left) * t.info.bytes;
  return kOk;
}

HResult GlDevice::UnlockRect(TextureHandle texture, uint32_t level) {
  auto it = m_textures.find(texture.id);
  if (it == m_textures.end() || level != 0 || !it->second.locked) return kErrInvalidCall;
  Texture& t = it->second;
  t.locked = false;
  const Rect& r = t.lockedRect;
  if (!t.readOnly && r.right != r.left && r.bottom != r.top) {
    glBindTexture(GL_TEXTURE_2D, t.gl);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(t.width));
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, t.info.format, t.info.type,
                    t.lockedPixels + (static_cast<size_t>(r.top) * t.width + r.left) * t.info.bytes);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  if (t.lockedPixels == m_uploadBlock) TrimUploadBlock();
  t.lockedPixels = nullptr;
  return kOk;
}

HResult GlDevice::UpdateTexture(TextureHandle source, TextureHandle destination) {
  auto s = m_textures.find(source.id);
  auto d = m_textures.find(destination.id);
  if (s == m_textures.end() || d == m_textures.end() || s->second.width != d->second.width ||
      s->second.height != d->second.height || s->second.format != d->second.format || !s->second.lockable) {
    return kErrInvalidCall;
  }
  if (s->second.pixels.empty() && !ReadBack(s->second)) return kErrInvalidCall;
  Texture& t = d->second;
  if (!t.pixels.empty()) t.pixels = s->second.pixels;
  glBindTexture(GL_TEXTURE_2D, t.gl);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(t.width), static_cast<GLsizei>(t.height), t.info.format,
                  t.info.type, s->second.pixels.data());
  return kOk;
}

void GlDevice::Release(TextureHandle texture) {
  auto it = m_textures.find(texture.id);
  if (it == m_textures.end()) return;
  const SurfaceHandle surface = it->second.surface;
  for (auto& target : m_state.targets) {
    if (target == surface) target = SurfaceHandle{}, m_targetsDirty = true;
  }
  if (m_state.targets[0].id == 0) m_state.targets[0] = m_backBuffer;
  for (TextureHandle& bound : m_state.textures) {
    if (bound == texture) bound = TextureHandle{};
  }
  glDeleteTextures(1, &it->second.gl);
  m_surfaces.erase(surface.id);
  m_textures.erase(it);
}

HResult GlDevice::CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                     bool lockable, SurfaceHandle* out) {
  *out = SurfaceHandle{};
  if (width == 0 || height == 0 || width > m_caps.maxTextureSize || height > m_caps.maxTextureSize ||
      (format != FMT_A8R8G8B8 && format != FMT_X8R8G8B8)) {
    return kErrInvalidCall;
  }
  *out = NewRenderbuffer(width, height, format, false);
  return out->id != 0 ? kOk : kErrOutOfVideoMemory;
}

HResult GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                            SurfaceHandle* out) {
  *out = SurfaceHandle{};
  if (width == 0 || height == 0 || width > m_caps.maxTextureSize || height > m_caps.maxTextureSize) {
    return kErrInvalidCall;
  }
  *out = NewRenderbuffer(width, height, format, true);
  return out->id != 0 ? kOk : kErrOutOfVideoMemory;
}

HResult GlDevice::SetRenderTarget(uint32_t slot, SurfaceHandle surface) {
  if (slot >= m_caps.numSimultaneousRTs) return kErrInvalidCall;
  if (slot == 0 && surface.id == 0) return kErrInvalidCall;
  if (surface.id != 0) {
    auto it = m_surfaces.find(surface.id);
    if (it == m_surfaces.end() || it->second.depth) return kErrInvalidCall;
    if (it->second.texture != 0 && (m_textures[it->second.texture].usage & USAGE_RENDERTARGET) == 0) {
      return kErrInvalidCall;
    }
  }
  m_state.targets[slot] = surface;
  m_targetsDirty = true;
  if (slot == 0) {
    const Surface& s = m_surfaces[surface.id];
    m_state.viewport = Viewport{0, 0, s.width, s.height, 0.0f, 1.0f};
    m_statesDirty = true;
  }
  return kOk;
}

HResult GlDevice::SetDepthStencilSurface(SurfaceHandle surface) {
  if (surface.id != 0) {
    auto it = m_surfaces.find(surface.id);
    if (it == m_surfaces.end() || !it->second.depth) return kErrInvalidCall;
  }
  m_state.depthStencil = surface;
  m_targetsDirty = m_statesDirty = true;
  return kOk;
}

HResult GlDevice::GetSurfaceSize(SurfaceHandle surface, uint32_t* width, uint32_t* height) const {
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end()) return kErrInvalidCall;
  *width = it->second.width;
  *height = it->second.height;
  return kOk;
}

HResult GlDevice::StretchRect(SurfaceHandle source, const Rect* sourceRect, SurfaceHandle destination,
                              const Rect* destinationRect, bool linear) {
  auto s = m_surfaces.find(source.id);
  auto d = m_surfaces.find(destination.id);
  if (s == m_surfaces.end() || d == m_surfaces.end() || s->second.depth || d->second.depth) {
    return kErrInvalidCall;
  }
  const Rect sr = sourceRect
                      ? *sourceRect
                      : Rect{0, 0, static_cast<int32_t>(s->second.width), static_cast<int32_t>(s->second.height)};
  const Rect dr = destinationRect
                      ? *destinationRect
                      : Rect{0, 0, static_cast<int32_t>(d->second.width), static_cast<int32_t>(d->second.height)};
  source = Readable(source);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
  Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_blitFbo);
  Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, destination);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &buffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Unscaled, a linear filter samples every texel at its centre: the same copy as nearest, which a driver
  // may do as a plain copy rather than drawing through a shader it must first build.
  const bool scaled = sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top;
  glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
                    linear && scaled ? GL_LINEAR : GL_NEAREST);
  // A copy into a lockable texture is seen by its next lock.
  if (d->second.texture != 0) {
    Texture& t = m_textures[d->second.texture];
    if (!t.pixels.empty()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m_blitFbo);
      glReadPixels(0, 0, static_cast<GLsizei>(t.width), static_cast<GLsizei>(t.height), t.info.format, t.info.type,
                   t.pixels.data());
    }
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
  m_statesDirty = true;
  return kOk;
}

HResult GlDevice::ReadPixels(SurfaceHandle surface, const Rect& rect, uint8_t* bgra) {
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end() || it->second.depth || !Rect_Within(rect, it->second.width, it->second.height, false)) {
    return kErrInvalidCall;
  }
  surface = Readable(surface);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
  Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
}

void GlDevice::Release(SurfaceHandle surface) {
  auto it = m_surfaces.find(surface.id);
  if (it == m_surfaces.end() || surface == m_backBuffer || surface == m_backDepth || it->second.texture != 0) {
    return;  // the back buffer lives with the device, a texture's level with its texture
  }
  for (uint32_t slot = 1; slot < 4; ++slot) {
    if (m_state.targets[slot] == surface) m_state.targets[slot] = SurfaceHandle{};
  }
  if (m_state.targets[0] == surface) m_state.targets[0] = m_backBuffer;
  if (m_state.depthStencil == surface) m_state.depthStencil = SurfaceHandle{};
  m_targetsDirty = m_statesDirty = true;
  glDeleteRenderbuffers(1, &it->second.renderbuffer);
  m_surfaces.erase(it);
}

bool GlDevice::ZeroedBytes::Allocate(size_t size) {
  Release();
  void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) return false;
  m_bytes = static_cast<uint8_t*>(bytes);
  m_size = size;
  return true;
}

void GlDevice::ZeroedBytes::Release() {
  if (m_bytes != nullptr) munmap(m_bytes, m_size);
  m_bytes = nullptr;
  m_size = 0;
}

HResult GlDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     VertexBufferHandle* out) {
  *out = VertexBufferHandle{};
  if (bytes == 0) return kErrInvalidCall;
  Buffer b;
  if (!b.shadow.Allocate(bytes)) return kErrOutOfVideoMemory;
  b.glUsage = (usage & USAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  glGenBuffers(1, &b.gl);
  const uint32_t id = m_nextId++;
  m_buffers[id] = std::move(b);
  *out = VertexBufferHandle{id};
  return kOk;
}

HResult GlDevice::Lock(VertexBufferHandle buffer, uint32_t offset, uint32_t size, uint32_t flags, void** out) {
  auto it = m_buffers.find(buffer.id);
  if (it == m_buffers.end() || offset > it->second.shadow.size()) return kErrInvalidCall;
  Buffer& b = it->second;
  const uint32_t total = static_cast<uint32_t>(b.shadow.size());
  if (size == 0 || offset + size > total) size = total - offset;
  b.locked = true;
  b.lockOffset = offset;
  b.lockSize = size;
  b.lockFlags = flags;
  *out = b.shadow.data() + offset;
  return kOk;
}

HResult GlDevice::Unlock(VertexBufferHandle buffer) {
  auto it = m_buffers.find(buffer.id);
  if (it == m_buffers.end() || !it->second.locked) return kErrInvalidCall;
  Buffer& b = it->second;
  b.locked = false;
  if (b.lockFlags & LOCK_READONLY) return kOk;
  const uint32_t end = b.lockOffset + b.lockSize;
  if (b.lockFlags & LOCK_DISCARD) {
    // Let the driver hand out fresh storage instead of waiting for draws still using the old; what the
    // old storage held is undefined now, as the discard says.
    if (b.glSize > 0) {
      glBindBuffer(GL_ARRAY_BUFFER, b.gl);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.glSize), nullptr, GL_STREAM_DRAW);
    }
    b.dirtyBegin = b.lockOffset;
    b.dirtyEnd = end;
  } else if (b.lockSize > 0) {
    b.dirtyBegin = b.dirtyBegin < b.dirtyEnd ? std::min(b.dirtyBegin, b.lockOffset) : b.lockOffset;
    b.dirtyEnd = std::max(b.dirtyEnd, end);
  }
  return kOk;
}

bool GlDevice::GrowStorage(Buffer& b, size_t end) {
  if (end <= b.glSize) return true;
  constexpr size_t kStep = 64 * 1024;
  const size_t size = std::min(b.shadow.size(), std::max((end + kStep - 1) / kStep * kStep, b.glSize * 2));
  glBindBuffer(GL_ARRAY_BUFFER, b.gl);
  // The new storage starts as the whole copy up to its size, dirty or not.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), b.shadow.data(), b.glUsage);
  if (glGetError() == GL_OUT_OF_MEMORY) return false;
  b.glSize = size;
  if (b.dirtyEnd <= size) {
    b.dirtyBegin = b.dirtyEnd = 0;
  } else {
    b.dirtyBegin = std::max(b.dirtyBegin, static_cast<uint32_t>(size));
  }
  return true;
}

void GlDevice::UploadDirty(Buffer& b, size_t begin, size_t end) {
  const size_t from = std::max<size_t>(begin, b.dirtyBegin), to = std::min<size_t>(end, b.dirtyEnd);
  if (from >= to) return;
  glBindBuffer(GL_ARRAY_BUFFER, b.gl);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(from), static_cast<GLsizeiptr>(to - from),
                  b.shadow.data() + from);
  // Draws walk a batch forwards: the sent front leaves the rest dirty; a piece from the middle leaves the
  // whole span marked (sent again later, never lost).
  if (from == b.dirtyBegin) {
    b.dirtyBegin = static_cast<uint32_t>(to);
  } else if (to == b.dirtyEnd) {
    b.dirtyEnd = static_cast<uint32_t>(from);
  }
}

void GlDevice::Release(VertexBufferHandle buffer) {
  auto it = m_buffers.find(buffer.id);
  if (it == m_buffers.end()) return;
  ForgetLayouts(0, it->second.gl);
  glDeleteBuffers(1, &it->second.gl);
  m_buffers.erase(it);
  if (m_state.stream == buffer) m_state.stream = VertexBufferHandle{};
}

HResult GlDevice::SetStreamSource(uint32_t stream, VertexBufferHandle buffer, uint32_t offset, uint32_t stride) {
  if (stream != 0 || (buffer.id != 0 && m_buffers.count(buffer.id) == 0)) return kErrInvalidCall;
  m_state.stream = buffer;
  m_state.streamOffset = offset;
  m_state.streamStride = stride;
  return kOk;
}

HResult GlDevice::Draw(uint32_t type, uint32_t primitiveCount, GLuint buffer, size_t offset, uint32_t stride) {
  const uint32_t fvf = m_state.fvf;
  const uint32_t count = Primitive_VertexCount(type, primitiveCount);
  const bool declared = m_state.declaration.id != 0;
  if (count == 0 || (!declared && ((fvf & FVF_XYZ) == 0 || Fvf_VertexSize(fvf) == 0))) {
    return kErrInvalidCall;
  }
  BindTargets();
  ApplyStates();
  for (uint32_t stage = 0; stage < 1; ++stage) {
    if (m_samplerDirty & (1u << stage)) ApplySampler(stage);
    glActiveTexture(GL_TEXTURE0 + stage);
    auto it = m_textures.find(m_state.textures[stage].id);
    glBindTexture(GL_TEXTURE_2D, it != m_textures.end() ? it->second.gl : m_white);
  }
  m_samplerDirty &= ~1u;
  const bool programmable = m_state.vertexShader.id != 0 || m_state.pixelShader.id != 0;
  if (programmable ? !UseShaderProgram() : UseProgram() == nullptr) return kErrInvalidCall;
  if (declared) {
    GLint first = 0;
    if (!BindDeclaration(buffer, offset, stride, &first)) return kErrInvalidCall;
    glDrawArrays(Primitive_Gl(type), first, static_cast<GLsizei>(count));
    glBindVertexArray(m_vao);
    return kOk;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  size_t at = offset;
  glEnableVertexAttribArray(ATTR_POSITION);
  glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(at));
  at += 12;
  if (fvf & FVF_NORMAL) {
    glEnableVertexAttribArray(ATTR_NORMAL);
    glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(at));
    at += 12;
  } else {
    glDisableVertexAttribArray(ATTR_NORMAL);
    glVertexAttrib3f(ATTR_NORMAL, 0.0f, 0.0f, 0.0f);
  }
  if (fvf & FVF_DIFFUSE) {
    // Colours are stored A, R, G, B from the top byte down: B, G, R, A in memory.
    glEnableVertexAttribArray(ATTR_COLOUR);
    glVertexAttribPointer(ATTR_COLOUR, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(at));
    at += 4;
  } else {
    glDisableVertexAttribArray(ATTR_COLOUR);
    glVertexAttrib4f(ATTR_COLOUR, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (fvf & FVF_TEX1) {
    glEnableVertexAttribArray(ATTR_TEXCOORD0);
    glVertexAttribPointer(ATTR_TEXCOORD0, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(at));
  } else {
    glDisableVertexAttribArray(ATTR_TEXCOORD0);
    glVertexAttrib2f(ATTR_TEXCOORD0, 0.0f, 0.0f);
  }
  glDrawArrays(Primitive_Gl(type), 0, static_cast<GLsizei>(count));
  return kOk;
}

HResult GlDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  auto it = m_buffers.find(m_state.stream.id);
  if (it == m_buffers.end() || it->second.locked || m_state.streamStride == 0) return kErrInvalidCall;
  const size_t begin = m_state.streamOffset + static_cast<size_t>(startVertex) * m_state.streamStride;
  const size_t end = begin + static_cast<size_t>(Primitive_VertexCount(type, primitiveCount)) * m_state.streamStride;
  if (end > it->second.shadow.size()) return kErrInvalidCall;
  if (!GrowStorage(it->second, end)) return kErrOutOfVideoMemory;
  UploadDirty(it->second, begin, end);
  return Draw(type, primitiveCount, it->second.gl, begin, m_state.streamStride);
}

HResult GlDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
  const size_t bytes = static_cast<size_t>(Primitive_VertexCount(type, primitiveCount)) * stride;
  if (bytes == 0) return kErrInvalidCall;
  glBindBuffer(GL_ARRAY_BUFFER, m_scratch);
  if (bytes > m_scratchSize) m_scratchSize = std::max(bytes, m_scratchSize * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratchSize), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
  const HResult result = Draw(type, primitiveCount, m_scratch, 0, stride);
  // As with the device this follows, the stream is unset afterwards.
  m_state.stream = VertexBufferHandle{};
  m_state.streamOffset = m_state.streamStride = 0;
  return result;
}

DisplayMode GlDevice::GetDisplayMode() const {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(m_window);
  if (index >= 0 && SDL_GetDesktopDisplayMode(index, &mode) == 0) {
    return DisplayMode{static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
                       static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 60), FMT_X8R8G8B8};
  }
  const auto it = m_surfaces.find(m_backBuffer.id);
  return DisplayMode{it->second.width, it->second.height, 60, FMT_X8R8G8B8};
}

namespace {

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

void GlDevice_SetWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window only receives finished frames; depth and stencil live in our own buffers.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

GlProgramCounts GlDevice_ProgramCounts(const IDevice& device) {
  const GlProgramCache& cache = static_cast<const GlDevice&>(device).ProgramCache();
  return GlProgramCounts{cache.compiled, cache.loaded, cache.refused};
}

std::unique_ptr<IDevice> GlDevice_Create(SDL_Window* window, const PresentParams& params, std::string* error) {
  // Mesa's llvmpipe builds each frame's binned scene in fresh heap blocks freed when it is drawn.
  MemoryRoom_KeepFreed();
  GlDevice_SetWindowAttributes();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    *error = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  auto device = std::make_unique<GlDevice>(window, context);
  if (!device->Init(params, error)) return nullptr;
  return device;
}

GlHiddenWindow::~GlHiddenWindow() { Close(); }

bool GlHiddenWindow::Open(int width, int height, std::string* error) {
  Close();
  if (!HaveDisplay() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  m_startedVideo = true;
  GlDevice_SetWindowAttributes();
  m_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (m_window == nullptr) {
    *error = std::string("SDL window: ") + SDL_GetError();
    Close();
    return false;
  }
  return true;
}

void GlHiddenWindow::Close() {
  if (m_window != nullptr) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  if (m_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_startedVideo = false;
}

}  // namespace platform::gfx
