// Vertex declarations and programmable shaders of the GL device. Shaders arrive as the shader
// compiler's program text; the device keeps Direct3D-9-style constant registers and copies them into
// each program's uniforms as the program's header maps them, just before drawing.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/gl/GlDevice_Internal.h"
#include "platform/graphics/gl/GlShaders.h"

namespace platform::gfx {

namespace {

// What the vertex program's own main leaves in its position output is in the emulated device's clip
// space; the appended main moves it to GL's the same way the fixed-function vertex shader does.
std::string VertexMain(const std::string& position) {
  return "\nuniform vec2 cv_ViewportSize;\n"
         "void main() {\n"
         "  cv_main();\n"
         "  vec4 p = " +
         position +
         ";\n"
         "  p.x += p.w / cv_ViewportSize.x;\n"
         "  p.y -= p.w / cv_ViewportSize.y;\n"
         "  p.y = -p.y;\n"
         "  p.z = 2.0 * p.z - p.w;\n"
         "  gl_Position = p;\n"
         "}\n";
}

struct AttributeFormat {
  GLint size;
  GLenum type;
  GLboolean normalised;
  uint32_t bytes;
};

bool Attribute_Format(uint8_t type, AttributeFormat* out) {
  switch (type) {
    case DECLTYPE_FLOAT1:
    case DECLTYPE_FLOAT2:
    case DECLTYPE_FLOAT3:
    case DECLTYPE_FLOAT4: *out = {type + 1, GL_FLOAT, GL_FALSE, 4u * (type + 1u)}; return true;
    case DECLTYPE_D3DCOLOR:
      // A, R, G, B from the top byte down: B, G, R, A in memory.
      *out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
      return true;
    case DECLTYPE_UBYTE4: *out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    default: return false;
  }
}

}  // namespace

HResult GlDevice::CreateVertexDeclaration(const VertexElement* elements, uint32_t count, VertexDeclHandle* out) {
  if (elements == nullptr || count == 0 || out == nullptr) return kErrInvalidCall;
  std::vector<VertexElement> list;
  for (uint32_t i = 0; i < count; ++i) {
    const VertexElement& e = elements[i];
    if (e.stream == 0xFF || e.type == DECLTYPE_UNUSED) break;  // the end marker
    AttributeFormat format;
    if (e.stream != 0 || !Attribute_Format(e.type, &format)) return kErrInvalidCall;
    list.push_back(e);
  }
  if (list.empty()) return kErrInvalidCall;
  const uint32_t id = m_nextId++;
  m_declarations[id] = std::move(list);
  *out = VertexDeclHandle{id};
  return kOk;
}

HResult GlDevice::SetVertexDeclaration(VertexDeclHandle declaration) {
  if (declaration.id != 0 && m_declarations.count(declaration.id) == 0) return kErrInvalidCall;
  m_state.declaration = declaration;
  return kOk;
}

void GlDevice::Release(VertexDeclHandle declaration) {
  if (m_state.declaration == declaration) m_state.declaration = VertexDeclHandle{};
  m_declarations.erase(declaration.id);
  ForgetLayouts(declaration.id, 0);
}

HResult GlDevice::CreateShader(bool pixel, const char* code, size_t size, ShaderHandle* out) {
  if (out == nullptr) return kErrInvalidCall;
  ShaderObject shader;
  if (!ProgramText_Parse(code, size, &shader.text) || shader.text.pixel != pixel) return kErrInvalidCall;
  shader.source = shader.text.glsl;
  if (!pixel) shader.source += VertexMain(shader.text.position);
  std::string log;
  shader.gl = Shader_Compile(pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, shader.source, &log);
  if (shader.gl == 0) {
    SDL_Log("GL %s program: %s", pixel ? "pixel" : "vertex", log.c_str());
    return kErrInvalidCall;
  }
  const uint32_t id = m_nextId++;
  m_shaders.emplace(id, std::move(shader));
  *out = ShaderHandle{id};
  return kOk;
}

HResult GlDevice::CreateVertexShader(const char* code, size_t size, ShaderHandle* out) {
  return CreateShader(false, code, size, out);
}
HResult GlDevice::CreatePixelShader(const char* code, size_t size, ShaderHandle* out) {
  return CreateShader(true, code, size, out);
}

HResult GlDevice::SetVertexShader(ShaderHandle shader) {
  auto it = m_shaders.find(shader.id);
  if (shader.id != 0 && (it == m_shaders.end() || it->second.text.pixel)) return kErrInvalidCall;
  m_state.vertexShader = shader;
  return kOk;
}

HResult GlDevice::SetPixelShader(ShaderHandle shader) {
  auto it = m_shaders.find(shader.id);
  if (shader.id != 0 && (it == m_shaders.end() || !it->second.text.pixel)) return kErrInvalidCall;
  m_state.pixelShader = shader;
  return kOk;
}

void GlDevice::Release(ShaderHandle shader) {
  auto it = m_shaders.find(shader.id);
  if (it == m_shaders.end()) return;
  if (m_state.vertexShader == shader) m_state.vertexShader = ShaderHandle{};
  if (m_state.pixelShader == shader) m_state.pixelShader = ShaderHandle{};
  for (auto p = m_linked.begin(); p != m_linked.end();) {
    if (p->first.first == shader.id || p->first.second == shader.id) {
      glDeleteProgram(p->second.id);
      p = m_linked.erase(p);
    } else {
      ++p;
    }
  }
  glDeleteShader(it->second.gl);
  m_shaders.erase(it);
}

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

GlDevice::LinkedProgram* GlDevice::LinkShaders(uint32_t vertex, uint32_t pixel) {
  const auto key = std::make_pair(vertex, pixel);
  auto found = m_linked.find(key);
  if (found != m_linked.end()) return found->second.id != 0 ? &found->second : nullptr;
  LinkedProgram& program = m_linked[key];  // a failed link is remembered as id 0
  auto vs = m_shaders.find(vertex), ps = m_shaders.find(pixel);
  if (vs == m_shaders.end() || ps == m_shaders.end()) return nullptr;
  std::string log;
  const GLuint id = m_programCache.Link(vs->second.source, ps->second.source, &log, vs->second.gl, ps->second.gl);
  if (id == 0) {
    SDL_Log("GL program link: %s", log.c_str());
    return nullptr;
  }
  program.id = id;
  glUseProgram(id);
  program.viewportSize = glGetUniformLocation(id, "cv_ViewportSize");
  const ShaderObject* stages[2] = {&vs->second, &ps->second};
  for (uint32_t stage = 0; stage < 2; ++stage) {
    for (const ProgramUniform& u : stages[stage]->text.uniforms) {
      const GLint location = glGetUniformLocation(id, u.glslName.c_str());
      if (location >= 0) program.uniforms.push_back(LinkedUniform{location, stage, &u});
    }
    for (const ProgramSampler& s : stages[stage]->text.samplers) {
      const GLint location = glGetUniformLocation(id, s.glslName.c_str());
      if (location < 0) continue;
      glUniform1i(location, static_cast<GLint>(s.registerIndex));
      program.samplerMask |= 1u << s.registerIndex;
    }
  }
  return &program;
}

void GlDevice::UploadUniform(const LinkedUniform& linked) {
  const ProgramUniform& u = *linked.uniform;
  const uint32_t bankRegisters = u.bank == 'f'   ? kShaderFloatRegisters
                                 : u.bank == 'i' ? kShaderIntRegisters
                                                 : kShaderBoolRegisters;
  // Elements whose registers would lie past the bank are left as they are.
  if (u.registerIndex >= bankRegisters) return;
  const uint32_t elements =
      std::min(u.elements, (bankRegisters - u.registerIndex) / std::max(u.registersPerElement, 1u));
  if (elements == 0) return;
  const GLsizei n = static_cast<GLsizei>(elements);
  const uint32_t vs = u.vectorSize;
  if (u.bank == 'f') {
    const float* bank = m_state.constantsF[linked.stage].data() + 4 * u.registerIndex;
    const uint32_t inner = u.columns > 1 ? (u.rowMajor ? u.columns : vs) : vs;  // values kept per register
    m_uniformScratch.resize(static_cast<size_t>(elements) * u.registersPerElement * inner);
    float* out = m_uniformScratch.data();
    for (uint32_t r = 0; r < elements * u.registersPerElement; ++r) {
      std::memcpy(out + static_cast<size_t>(r) * inner, bank + 4 * r, inner * sizeof(float));
    }
    if (u.columns == 1) {
      switch (vs) {
        case 1: glUniform1fv(linked.location, n, out); break;
        case 2: glUniform2fv(linked.location, n, out); break;
        case 3: glUniform3fv(linked.location, n, out); break;
        default: glUniform4fv(linked.location, n, out); break;
      }
      return;
    }
    // Registers hold rows of a row-major matrix (GL transposes them in) or columns otherwise.
    const GLboolean transpose = u.rowMajor ? GL_TRUE : GL_FALSE;
    using MatrixFn = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
    static const MatrixFn fns[3][3] = {{glUniformMatrix2fv, glUniformMatrix2x3fv, glUniformMatrix2x4fv},
                                       {glUniformMatrix3x2fv, glUniformMatrix3fv, glUniformMatrix3x4fv},
                                       {glUniformMatrix4x2fv, glUniformMatrix4x3fv, glUniformMatrix4fv}};
    if (u.columns >= 2 && vs >= 2) fns[u.columns - 2][vs - 2](linked.location, n, transpose, out);
    return;
  }
  std::vector<int32_t> values(static_cast<size_t>(elements) * vs);
  if (u.bank == 'i') {
    const int32_t* bank = m_state.constantsI[linked.stage].data() + 4 * u.registerIndex;
    for (uint32_t e = 0; e < elements; ++e) {
      std::memcpy(values.data() + e * vs, bank + 4 * e * u.registersPerElement, vs * sizeof(int32_t));
    }
  } else {
    const int32_t* bank = m_state.constantsB[linked.stage].data() + u.registerIndex;
    for (size_t i = 0; i < values.size(); ++i) values[i] = bank[i] != 0 ? 1 : 0;
  }
  if (u.kind == 'u') {
    const auto* data = reinterpret_cast<const GLuint*>(values.data());
    switch (vs) {
      case 1: glUniform1uiv(linked.location, n, data); break;
      case 2: glUniform2uiv(linked.location, n, data); break;
      case 3: glUniform3uiv(linked.location, n, data); break;
      default: glUniform4uiv(linked.location, n, data); break;
    }
    return;
  }
  switch (vs) {
    case 1: glUniform1iv(linked.location, n, values.data()); break;
    case 2: glUniform2iv(linked.location, n, values.data()); break;
    case 3: glUniform3iv(linked.location, n, values.data()); break;
    default: glUniform4iv(linked.location, n, values.data()); break;
  }
}

bool GlDevice::UseShaderProgram() {
  // Both stages are needed: the fixed-function emulation does not pair with half a program.
  LinkedProgram* program = LinkShaders(m_state.vertexShader.id, m_state.pixelShader.id);
  if (program == nullptr) return false;
  glUseProgram(program->id);
  glUniform2f(program->viewportSize, static_cast<float>(std::max(m_state.viewport.width, 1u)),
              static_cast<float>(std::max(m_state.viewport.height, 1u)));
  for (const LinkedUniform& u : program->uniforms) UploadUniform(u);
  // Stage 0 is bound by the draw; the other stages the program samples are bound here.
  for (uint32_t stage = 1; stage < kMaxSamplerStages; ++stage) {
    if ((program->samplerMask & (1u << stage)) == 0) continue;
    if (m_samplerDirty & (1u << stage)) ApplySampler(stage);
    m_samplerDirty &= ~(1u << stage);
    glActiveTexture(GL_TEXTURE0 + stage);
    auto it = m_textures.find(m_state.textures[stage].id);
    glBindTexture(GL_TEXTURE_2D, it != m_textures.end() ? it->second.gl : m_white);
  }
  glActiveTexture(GL_TEXTURE0);
  return true;
}

bool GlDevice::BindDeclaration(GLuint buffer, size_t offset, uint32_t stride, GLint* first) {
  auto it = m_declarations.find(m_state.declaration.id);
  if (it == m_declarations.end() || stride == 0) return false;
  // Each layout reads through an array object of its own, set up once, the draw naming its first
  // vertex: a driver may build a program's vertex code anew for arrays that are set again and again.
  const LayoutKey key{m_state.declaration.id, buffer, stride, static_cast<uint32_t>(offset % stride)};
  *first = static_cast<GLint>(offset / stride);
  auto layout = m_layouts.find(key);
  if (layout != m_layouts.end()) {
    glBindVertexArray(layout->second.vao);
  } else {
    LayoutArrays arrays;
    glGenVertexArrays(1, &arrays.vao);
    glBindVertexArray(arrays.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    bool fits = true;
    for (const VertexElement& e : it->second) {
      const int32_t slot = ShaderCompiler_AttributeSlot(e.usage, e.usageIndex);
      AttributeFormat format;
      if (slot < 0 || (arrays.used & (1u << slot)) || !Attribute_Format(e.type, &format)) continue;
      fits = fits && e.offset + format.bytes <= stride;
      arrays.used |= 1u << slot;
      glEnableVertexAttribArray(static_cast<GLuint>(slot));
      glVertexAttribPointer(static_cast<GLuint>(slot), format.size, format.type, format.normalised,
                            static_cast<GLsizei>(stride), reinterpret_cast<const void*>(key.base + e.offset));
    }
    // An element past the vertex, or nothing to place the vertices with.
    if (!fits || (arrays.used & 1u) == 0) {
      glBindVertexArray(m_vao);
      glDeleteVertexArrays(1, &arrays.vao);
      return false;
    }
    layout = m_layouts.emplace(key, arrays).first;
  }
  // Missing inputs read as the fixed-function defaults: white colour, zero elsewhere.
  for (uint32_t slot = 1; slot < kShaderAttributeSlots; ++slot) {
    if (layout->second.used & (1u << slot)) continue;
    const float c = slot == ATTR_COLOUR ? 1.0f : 0.0f;
    glVertexAttrib4f(slot, c, c, c, 1.0f);
  }
  return true;
}

void GlDevice::ForgetLayouts(uint32_t declaration, GLuint buffer) {
  for (auto it = m_layouts.begin(); it != m_layouts.end();) {
    if (it->first.declaration == declaration || it->first.buffer == buffer) {
      glDeleteVertexArrays(1, &it->second.vao);
      it = m_layouts.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::gfx
