#include "runner/Shader/Shader_Main.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/shader/ShaderCompiler.h"
#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Shader/Shader_State.h"

namespace {

constexpr const char* kNoResult = "D3DXCompile failed - result\n";

bool Empty(const char* text) { return text == nullptr || *text == 0; }

// The fatal report of a shader that cannot be used; the report names the shader and the stage.
void FatalCompileError(ShaderRecord* record) {
  const int32_t eventType = Core_State().currentEvent.type;
  Shader_SetCompileState(record->name, record->failedStage ? ShaderStage::Fragment : ShaderStage::Vertex);
  Core_State().currentEvent.type = -1;
  Code_Error_Report(record->errorText.c_str(), true);
  // The report is made; later reports (the game is ending) name their own event again.
  Core_State().currentEvent.type = eventType;
  Shader_SetCompileState(nullptr, ShaderStage::Vertex);
}

void AddUniforms(NativeShader* native, const std::vector<gfx::ShaderConstant>& constants, bool vertex) {
  int32_t handle = 0;
  for (const gfx::ShaderConstant& c : constants) {
    ShaderUniform u;
    u.name = c.name;
    u.handle = handle++;
    u.vertexStage = vertex;
    u.registerIndex = static_cast<int32_t>(c.registerIndex);
    u.registerCount = static_cast<int32_t>(c.registerCount);
    u.parameterClass = static_cast<int32_t>(c.parameterClass);
    u.parameterType = static_cast<int32_t>(c.parameterType);
    u.bytes = static_cast<int32_t>(c.bytes);
    u.columns = static_cast<int32_t>(c.columns);
    u.rows = static_cast<int32_t>(c.rows);
    u.valuesPerElement = u.columns * u.rows;
    u.elements = static_cast<int32_t>(c.elements);
    native->uniforms.push_back(std::move(u));
  }
}

// The entry an upload goes to, or null when there is nothing to upload to.
const ShaderUniform* MainTarget(int32_t position) {
  SShaderState& state = Shader_State();
  if (state.active == nullptr || state.active->native == nullptr || position < 0 ||
      position >= static_cast<int32_t>(state.active->native->uniforms.size())) {
    return nullptr;
  }
  return &state.active->native->uniforms[static_cast<size_t>(position)];
}

void SendF(const ShaderUniform& u, const float* data, uint32_t registers) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || registers == 0) return;
  const uint32_t start = static_cast<uint32_t>(u.registerIndex);
  if (u.vertexStage) {
    device->SetVertexShaderConstantF(start, data, registers);
  } else {
    device->SetPixelShaderConstantF(start, data, registers);
  }
}

void SendI(const ShaderUniform& u, const int32_t* data, uint32_t registers) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || registers == 0) return;
  const uint32_t start = static_cast<uint32_t>(u.registerIndex);
  if (u.vertexStage) {
    device->SetVertexShaderConstantI(start, data, registers);
  } else {
    device->SetPixelShaderConstantI(start, data, registers);
  }
}

// Packs values into whole registers as the entry's shape asks (see Shader_SetUniformFArray); never
// more registers than the entry has.
template <typename T, typename Convert>
std::vector<T> PackArray(const ShaderUniform& u, int32_t n, const double* values, Convert convert,
                         uint32_t* registers) {
  const uint32_t limit = static_cast<uint32_t>(std::max(u.registerCount, 0));
  const int32_t columns = std::clamp(u.columns, 1, 4), rows = std::max(u.rows, 1);
  std::vector<T> out;
  if (u.columns == 4 && u.rows == 1 && n % 4 == 0) {
    *registers = std::min(static_cast<uint32_t>(n / 4), limit);
    out.resize(static_cast<size_t>(*registers) * 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = convert(values[i]);
    return out;
  }
  const int64_t per = static_cast<int64_t>(columns) * rows;
  int64_t elements = (n + per - 1) / per;
  // Whole elements only as far as the entry reaches.
  elements = std::min<int64_t>(elements, (limit + rows - 1) / rows);
  const int64_t total = elements * rows;
  out.assign(static_cast<size_t>(total) * 4, T{});
  for (int64_t r = 0; r < total; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const int64_t index = r * columns + c;
      if (index < n) out[static_cast<size_t>(r * 4 + c)] = convert(values[index]);
    }
  }
  if (rows >= 2 && rows == columns && Shader_State().active->type == 1) {
    for (int64_t e = 0; e < elements; ++e) {
      T* block = out.data() + e * rows * 4;
      for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = i + 1; j < rows; ++j) std::swap(block[i * 4 + j], block[j * 4 + i]);
      }
    }
  }
  *registers = std::min(static_cast<uint32_t>(total), limit);
  return out;
}

}  // namespace

ShaderRecord* Shader_Add(const ShaderRecordData& data) {
  SShaderState& state = Shader_State();
  auto* record = new ShaderRecord;
  record->attributes = data.attributes;
  record->index = static_cast<int32_t>(state.shaders.size());
  record->name = data.name;
  record->type = data.type;
  std::copy(std::begin(data.source), std::end(data.source), record->source);
  std::copy(std::begin(data.blob), std::end(data.blob), record->blob);
  std::copy(std::begin(data.blobSize), std::end(data.blobSize), record->blobSize);
  state.shaders.push_back(record);
  return record;
}

bool Shader_Compile(ShaderRecord* record) {
  if (Empty(record->source[4]) || Empty(record->source[5])) return false;
  auto* native = new NativeShader;
  gfx::IDevice* device = Graphics_GetDevice();
  const char* name = record->name ? record->name : "";
  // Any word of the compiler on the text, a warning too, fails the stage; a translation step of our own
  // that failed without one counts as a compile that failed with no message.
  const gfx::ShaderCompileResult vs = gfx::ShaderCompiler_Compile(record->source[4], false);
  const bool vertexMessages = vs.aboutSource && !vs.messages.empty();
  if (!vs.ok || vertexMessages) {
    record->hasError = true;
    record->errorText = vertexMessages ? vs.messages : kNoResult;
    if (vertexMessages) DebugConsole.Output("Error in vertex shader \"%s\":\n\n %s\n", name, vs.messages.c_str());
    delete native;
    record->failedStage = false;
    return false;
  }
  if (device != nullptr &&
      device->CreateVertexShader(vs.program.data(), vs.program.size(), &native->vertexShader) != gfx::kOk) {
    record->hasError = true;
    record->errorText = kNoResult;
    record->failedStage = false;
    delete native;
    return false;
  }
  const gfx::ShaderCompileResult ps = gfx::ShaderCompiler_Compile(record->source[5], true);
  const bool pixelMessages = ps.aboutSource && !ps.messages.empty();
  if (!ps.ok || pixelMessages) {
    record->hasError = true;
    record->failedStage = true;
    record->errorText = pixelMessages ? ps.messages : kNoResult;
    if (pixelMessages) DebugConsole.Output("Error in fragment shader \"%s\"\n\n %s\n", name, ps.messages.c_str());
    Shader_ReleaseNative(native);
    if (pixelMessages) FatalCompileError(record);
    return false;
  }
  if (device != nullptr &&
      device->CreatePixelShader(ps.program.data(), ps.program.size(), &native->pixelShader) != gfx::kOk) {
    record->hasError = true;
    record->errorText = kNoResult;
    record->failedStage = true;
    Shader_ReleaseNative(native);
    return false;
  }
  AddUniforms(native, vs.constants, true);
  AddUniforms(native, ps.constants, false);
  record->native = native;
  Shader_CollectUniforms(record);
  return true;
}

void Shader_CollectUniforms(ShaderRecord* record) {
  record->baseTextureSampler = Shader_FindSampler(record, "cv_BaseTexture");
  record->matrices = Shader_FindUniform(record, "cv_Matrices");
  record->lightsDirection = Shader_FindUniform(record, "cv_Lights_Direction");
  record->lightsPosRange = Shader_FindUniform(record, "cv_Lights_PosRange");
  record->lightsColour = Shader_FindUniform(record, "cv_Lights_Colour");
  record->ambientColour = Shader_FindUniform(record, "cv_AmbientColour");
  record->lightingEnabled = Shader_FindUniform(record, "cv_LightingEnabled");
}

ShaderRecord* Shader_Load(const ShaderRecordData& data) {
  ShaderRecord* record = Shader_Add(data);
  if (!Shader_Compile(record) && !record->hasError) {
    DebugConsole.Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                        record->name ? record->name : "");
    record->hasError = true;
    record->errorText = "Invalid shader";
  }
  return record;
}

int32_t Shader_Count() { return static_cast<int32_t>(Shader_State().shaders.size()); }

ShaderRecord* Shader_Get(int32_t index) {
  return index >= 0 && index < Shader_Count() ? Shader_State().shaders[static_cast<size_t>(index)] : nullptr;
}

void Shader_FreeAll() {
  SShaderState& state = Shader_State();
  if (state.active != nullptr) {
    gfx::IDevice* device = Graphics_GetDevice();
    if (device != nullptr) {
      device->SetVertexShader({});
      device->SetPixelShader({});
    }
  }
  state.pending = state.active = nullptr;
  state.changed = false;
  for (ShaderRecord* record : state.shaders) {
    if (record->native != nullptr) Shader_ReleaseNative(record->native);
    delete record;
  }
  state.shaders.clear();
}

void Shader_ReleaseNative(NativeShader* native) {
  if (native == nullptr) return;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr) {
    if (native->vertexShader.id != 0) device->Release(native->vertexShader);
    if (native->pixelShader.id != 0) device->Release(native->pixelShader);
  }
  delete native;
}

namespace {

const ShaderUniform* Lookup(const ShaderRecord* record, const char* name, int32_t* position) {
  if (record == nullptr || record->native == nullptr || name == nullptr) return nullptr;
  const auto& list = record->native->uniforms;
  // A uniform named "_" and the name wins over one of the plain name.
  const std::string key = std::string("_") + name;
  for (const std::string& wanted : {key, std::string(name)}) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].name == wanted) {
        *position = static_cast<int32_t>(i);
        return &list[i];
      }
    }
  }
  return nullptr;
}

}  // namespace

int32_t Shader_FindUniform(const ShaderRecord* record, const char* name) {
  int32_t position = -1;
  Lookup(record, name, &position);
  return position;
}

int32_t Shader_FindSampler(const ShaderRecord* record, const char* name) {
  int32_t position = -1;
  const ShaderUniform* u = Lookup(record, name, &position);
  return u != nullptr ? u->registerIndex : -1;
}

void Shader_SetPending(ShaderRecord* record) {
  SShaderState& state = Shader_State();
  if (record == state.pending) return;
  state.pending = record;
  state.changed = record != state.active;
}

bool Shader_Changed() { return Shader_State().changed; }

void* Shader_PutAside() {
  ShaderRecord* selected = Shader_State().pending;
  Shader_SetPending(nullptr);
  if (Shader_Changed()) Shader_Apply();
  return selected;
}

void Shader_PutBack(void* selected) {
  Shader_SetPending(static_cast<ShaderRecord*>(selected));
  if (Shader_Changed()) Shader_Apply();
}
ShaderRecord* Shader_GetActive() { return Shader_State().active; }

void Shader_Bind(ShaderRecord* record) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (record == nullptr) {
    if (device != nullptr) {
      device->SetVertexShader({});
      device->SetPixelShader({});
    }
    return;
  }
  if (record->hasError) {
    FatalCompileError(record);
    return;
  }
  if (device != nullptr && record->native != nullptr) {
    device->SetVertexShader(record->native->vertexShader);
    device->SetPixelShader(record->native->pixelShader);
  }
}

void Shader_UploadMatrices() {
  SShaderState& state = Shader_State();
  if (state.active == nullptr || state.active->matrices < 0) return;
  float matrices[5 * 16];
  for (int32_t i = 0; i < 5; ++i) {
    Matrix m;
    GR_D3D_GetMatrix(i, &m);
    std::memcpy(matrices + 16 * i, m.m, sizeof m.m);
  }
  Shader_SetUniformMatrices(state.active->matrices, 5, matrices);
}

void Shader_Apply() {
  SShaderState& state = Shader_State();
  GR_Batch_Flush();
  state.changed = false;
  state.active = state.pending;
  Shader_Bind(state.active);
  GraphicsBatch_SetProgramActive(state.active != nullptr);
  if (state.active == nullptr) {
    GraphicsBatch_SetTextureStage(0);
    return;
  }
  Shader_UploadMatrices();
  GraphicsBatch_SetTextureStage(state.active->baseTextureSampler);
  const ShaderLightState& lights = Graphics_LightsGetShaderState();
  double colours[32], directions[32], positions[32];
  for (int32_t i = 0; i < 8; ++i) {
    for (int32_t c = 0; c < 4; ++c) {
      colours[4 * i + c] = static_cast<float>(static_cast<double>(lights.colour[i][c]) * lights.enabled[i]);
      directions[4 * i + c] = lights.direction[i][c];
      positions[4 * i + c] = lights.positionRange[i][c];
    }
  }
  const double ambient[4] = {(lights.ambient & 0xFF) / 255.0, ((lights.ambient >> 8) & 0xFF) / 255.0,
                             ((lights.ambient >> 16) & 0xFF) / 255.0, ((lights.ambient >> 24) & 0xFF) / 255.0};
  if (state.active->ambientColour >= 0) Shader_SetUniformFArray(state.active->ambientColour, 4, ambient);
  if (state.active->lightsDirection >= 0) Shader_SetUniformFArray(state.active->lightsDirection, 32, directions);
  if (state.active->lightsColour >= 0) Shader_SetUniformFArray(state.active->lightsColour, 32, colours);
  if (state.active->lightsPosRange >= 0) Shader_SetUniformFArray(state.active->lightsPosRange, 32, positions);
  if (state.active->lightingEnabled >= 0) {
    const double on[4] = {lights.lighting ? 1.0 : 0.0, 0, 0, 0};
    Shader_SetUniformB(state.active->lightingEnabled, 1, on);
  }
}

bool Shader_SetUniformF(int32_t position, int32_t n, const double values[4]) {
  const ShaderUniform* u = MainTarget(position);
  if (u == nullptr) return false;
  float reg[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < std::clamp(n, 0, 4); ++i) reg[i] = static_cast<float>(values[i]);
  SendF(*u, reg, 1);
  return true;
}

bool Shader_SetUniformI(int32_t position, int32_t n, const double values[4]) {
  const ShaderUniform* u = MainTarget(position);
  if (u == nullptr) return false;
  int32_t reg[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < std::clamp(n, 0, 4); ++i) reg[i] = static_cast<int32_t>(values[i]);
  SendI(*u, reg, 1);
  return true;
}

bool Shader_SetUniformB(int32_t position, int32_t n, const double values[4]) {
  const ShaderUniform* u = MainTarget(position);
  if (u == nullptr) return false;
  int32_t reg[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < std::clamp(n, 0, 4); ++i) reg[i] = static_cast<int32_t>(values[i]);
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return true;
  const uint32_t start = static_cast<uint32_t>(u->registerIndex);
  if (u->vertexStage) {
    device->SetVertexShaderConstantB(start, reg, 1);
  } else {
    device->SetPixelShaderConstantB(start, reg, 1);
  }
  return true;
}

bool Shader_SetUniformFArray(int32_t position, int32_t n, const double* values) {
  const ShaderUniform* u = MainTarget(position);
  if (u == nullptr) return false;
  if (n <= 0 || values == nullptr) return true;
  uint32_t registers = 0;
  const auto data = PackArray<float>(
      *u, n, values, [](double v) { return static_cast<float>(v); }, &registers);
  SendF(*u, data.data(), registers);
  return true;
}

bool Shader_SetUniformIArray(int32_t position, int32_t n, const double* values) {
  const ShaderUniform* u = MainTarget(position);
  if (u == nullptr) return false;
  if (n <= 0 || values == nullptr) return true;
  uint32_t registers = 0;
  const auto data = PackArray<int32_t>(
      *u, n, values, [](double v) { return static_cast<int32_t>(v); }, &registers);
  SendI(*u, data.data(), registers);
  return true;
}

bool Shader_SetUniformMatrices(int32_t position, int32_t n, const float* values) {
  const ShaderUniform* u = MainTarget(position);
  if (u == nullptr) return false;
  if (n <= 0 || values == nullptr) return true;
  // Four registers a matrix, as many as given: past the entry's own they reach the constants after it
  // (the device refuses a range beyond its register file).
  const uint32_t matrices = static_cast<uint32_t>(n);
  const uint32_t registers = matrices * 4;
  std::vector<float> data(values, values + static_cast<size_t>(matrices) * 16);
  if (u->rows == 4 && u->columns == 4 && Shader_State().active->type == 1) {
    for (uint32_t m = 0; m < matrices; ++m) {
      float* block = data.data() + 16 * m;
      for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) std::swap(block[i * 4 + j], block[j * 4 + i]);
      }
    }
  }
  SendF(*u, data.data(), registers);
  return true;
}

bool Shader_SetUniformMatrixArray(int32_t position, int32_t count, const double* values) {
  const int32_t matrices = count / 16;
  std::vector<float> floats(static_cast<size_t>(matrices) * 16);
  for (size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(values[i]);
  return Shader_SetUniformMatrices(position, matrices, floats.data());
}

bool Shader_AreSupported() {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return false;
  const gfx::Caps caps = device->GetCaps();
  return caps.vertexShaderVersion >= 0x200 && caps.pixelShaderVersion >= 0x200;
}
