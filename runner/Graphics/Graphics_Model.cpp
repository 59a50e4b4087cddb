#include "runner/Graphics/Graphics_Model.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int32_t kFixedKey = 1;  // the key of a batch with no vertex that takes the draw colour
// A model file is text of about 120 bytes a command: far below this even for huge models.
constexpr size_t kModelFileLimit = size_t{256} << 20;
// Commands one loaded model may hold (180 MiB of them): a file of short lines would otherwise make
// 22 bytes of command from each 2-byte line.
constexpr int32_t kModelCommandLimit = 1 << 22;

void ListAppend(RecordedList* list, const SVertexPosNormalColourUV* v, uint32_t n) {
  if (n == 0) return;
  const uint64_t need = static_cast<uint64_t>(list->count) + n;
  if (need > list->capacity) {
    uint64_t capacity = list->capacity != 0 ? list->capacity : n;
    while (capacity < need) capacity *= 2;
    list->vertices = static_cast<SVertexPosNormalColourUV*>(
        MEM_REALLOC(list->vertices, static_cast<size_t>(capacity) * sizeof(SVertexPosNormalColourUV)));
    list->capacity = static_cast<uint32_t>(capacity);
  }
  std::memcpy(list->vertices + list->count, v, static_cast<size_t>(n) * sizeof(SVertexPosNormalColourUV));
  list->count += n;
}

void ListReleaseBuffer(RecordedList* list) {
  if (list->hasBuffer) GR_VertexBuffer_Release(&list->buffer);
  list->hasBuffer = false;
}

void ListFree(RecordedList* list) {
  ListReleaseBuffer(list);
  MEM_FREE(list->vertices);
  list->vertices = nullptr;
  list->count = list->capacity = 0;
}

void ListReplay(RecordedList* list, int32_t kind, DeviceTexture* texture) {
  if (list->count == 0) return;
  if (!list->hasBuffer) {
    if (list->capacity != list->count) {
      list->vertices = static_cast<SVertexPosNormalColourUV*>(
          MEM_REALLOC(list->vertices, static_cast<size_t>(list->count) * sizeof(SVertexPosNormalColourUV)));
      list->capacity = list->count;
    }
    list->buffer = VertexBatchBuffer{};
    if (!GR_VertexBuffer_Create(&list->buffer, gfx::kFvfPosNormalColourUV, list->count, 0)) return;
    list->hasBuffer = true;
    GR_VertexBuffer_Update(&list->buffer, list->vertices, list->count * sizeof(SVertexPosNormalColourUV));
  }
  GR_VertexBuffer_Draw(kind, list->count, texture, &list->buffer);
}

Model3D* ModelById(int32_t id) {
  const ModelTable& table = Graphics_State().models.table;
  return id >= 0 && id < table.count ? table.slots[id] : nullptr;
}

void ClearBatches(Model3D* m) {
  for (RecordedBatch* b = m->first; b != nullptr;) {
    RecordedBatch* next = b->next;
    b->Free();
    MEM_FREE(b);
    b = next;
  }
  m->first = m->last = nullptr;
  m->batchCount = 0;
}

float ModelF(const ModelCommand& c, int i) { return c.values[i].f; }

// Runs the commands through the ordinary primitive and shape code; true when any took the draw colour.
bool RunCommands(const Model3D* m, int64_t texture) {
  bool drawColour = false;
  for (int32_t k = 0; k < m->commandCount; ++k) {
    const ModelCommand& c = m->commands[k];
    const ModelValue* v = c.values;
    switch (c.kind) {
      case MODEL_BEGIN: GR_Primitive3DBegin(Base_RoundToInt32(v[0].f), texture); break;
      case MODEL_END: GR_Primitive3DEmit(); break;
      case MODEL_VERTEX: Graphics_Vertex3D(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2)); break;
      case MODEL_VERTEX_COLOUR:
        Graphics_Vertex3DColour(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), static_cast<uint32_t>(v[3].i), ModelF(c, 4));
        break;
      case MODEL_VERTEX_TEXTURE:
        Graphics_Vertex3DTexture(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4));
        break;
      case MODEL_VERTEX_TEXTURE_COLOUR:
        Graphics_Vertex3DTextureColour(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4),
                                       static_cast<uint32_t>(v[5].i), ModelF(c, 6));
        break;
      case MODEL_VERTEX_NORMAL:
        Graphics_Vertex3DNormal(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4), ModelF(c, 5));
        break;
      case MODEL_VERTEX_NORMAL_COLOUR:
        Graphics_Vertex3DNormalColour(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4),
                                      ModelF(c, 5), static_cast<uint32_t>(v[6].i), ModelF(c, 7));
        break;
      case MODEL_VERTEX_NORMAL_TEXTURE:
        Graphics_Vertex3DNormalTexture(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4),
                                       ModelF(c, 5), ModelF(c, 6), ModelF(c, 7));
        break;
      case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
        Graphics_Vertex3DNormalTextureColour(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4),
                                             ModelF(c, 5), ModelF(c, 6), ModelF(c, 7), static_cast<uint32_t>(v[8].i),
                                             ModelF(c, 9));
        break;
      case MODEL_BLOCK:
        GR_DrawBlock(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4), ModelF(c, 5), texture,
                     ModelF(c, 6), ModelF(c, 7));
        break;
      case MODEL_CYLINDER:
      case MODEL_CONE: {
        auto draw = c.kind == MODEL_CYLINDER ? GR_DrawCylinder : GR_DrawCone;
        draw(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4), ModelF(c, 5), texture, ModelF(c, 6),
             ModelF(c, 7), v[8].i != 0, v[9].i);
        break;
      }
      case MODEL_ELLIPSOID:
        GR_DrawEllipsoid(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4), ModelF(c, 5), texture,
                         ModelF(c, 6), ModelF(c, 7), v[8].i);
        break;
      case MODEL_WALL:
        GR_DrawWall(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4), ModelF(c, 5), texture,
                    ModelF(c, 6), ModelF(c, 7));
        break;
      case MODEL_FLOOR:
        GR_DrawFloor(ModelF(c, 0), ModelF(c, 1), ModelF(c, 2), ModelF(c, 3), ModelF(c, 4), ModelF(c, 5), texture,
                     ModelF(c, 6), ModelF(c, 7));
        break;
      default: continue;  // a kind from a newer file: nothing to run
    }
    if (c.kind == MODEL_VERTEX || c.kind == MODEL_VERTEX_TEXTURE || c.kind == MODEL_VERTEX_NORMAL ||
        c.kind == MODEL_VERTEX_NORMAL_TEXTURE || c.kind >= MODEL_BLOCK) {
      drawColour = true;
    }
  }
  return drawColour;
}

// The next line of model text: NUL, CR and LF end lines, and runs of them are skipped.
bool NextLine(std::string_view data, size_t* at, std::string* line) {
  size_t i = *at;
  while (i < data.size() && (data[i] == '\0' || data[i] == '\r' || data[i] == '\n')) ++i;
  if (i >= data.size()) {
    *at = i;
    return false;
  }
  const size_t start = i;
  while (i < data.size() && data[i] != '\0' && data[i] != '\r' && data[i] != '\n') ++i;
  line->assign(data.data() + start, i - start);
  *at = i;
  return true;
}

bool ModelIsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// "%d %f %f ..." over `line`: fills what it can from the left and stops at the first field that is not
// a number; the fields after it keep their values.
void ParseCommandLine(const std::string& line, int32_t* kind, double values[10]) {
  const char* p = line.c_str();
  while (ModelIsBlank(*p)) ++p;
  char* end = nullptr;
  const long k = std::strtol(p, &end, 10);
  if (end == p) return;
  *kind = static_cast<int32_t>(k);
  p = end;
  for (int i = 0; i < 10; ++i) {
    while (ModelIsBlank(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
    if ((*p == 'e' || *p == 'E') && (p[1] == '+' || p[1] == '-' || (p[1] >= '0' && p[1] <= '9'))) {
      p += 2;
      while (*p >= '0' && *p <= '9') ++p;
    }
    double d = 0.0;
    if (!Base_ParseReal(std::string(start, p).c_str(), &d)) return;
    values[i] = d;
  }
}

}  // namespace

bool GraphicsModel3D_IsIntegerField(int32_t kind, int32_t index) {
  switch (kind) {
    case MODEL_VERTEX_COLOUR: return index == 3;
    case MODEL_VERTEX_TEXTURE_COLOUR: return index == 5;
    case MODEL_VERTEX_NORMAL_COLOUR: return index == 6;
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR: return index == 8;
    case MODEL_CYLINDER:
    case MODEL_CONE: return index == 8 || index == 9;
    case MODEL_ELLIPSOID: return index == 8;
    default: return false;
  }
}

void RecordedBatch::Record(int32_t kind, uint32_t n, const SVertexPosNormalColourUV* v) {
  switch (kind) {
    case pr_linelist: ListAppend(&lines, v, n); break;
    case pr_linestrip:
      for (uint32_t i = 0; i + 1 < n; ++i) ListAppend(&lines, v + i, 2);
      break;
    case pr_trianglelist: ListAppend(&triangles, v, n); break;
    case pr_trianglestrip:
      for (uint32_t i = 0; i + 2 < n; ++i) {
        if (i % 2 == 0) {
          ListAppend(&triangles, v + i, 3);
        } else {
          const SVertexPosNormalColourUV t[3] = {v[i + 2], v[i + 1], v[i]};
          ListAppend(&triangles, t, 3);
        }
      }
      break;
    case pr_trianglefan:
      for (uint32_t i = 0; i + 2 < n; ++i) {
        const SVertexPosNormalColourUV t[3] = {v[0], v[i + 1], v[i + 2]};
        ListAppend(&triangles, t, 3);
      }
      break;
    default: ListAppend(&points, v, n); break;
  }
}

void RecordedBatch::Recolour(uint32_t colour) {
  if (colourKey == kFixedKey) return;
  const uint32_t key = static_cast<uint32_t>(colourKey), replacement = colour & ~1u;
  for (RecordedList* list : {&triangles, &lines, &points}) {
    for (uint32_t i = 0; i < list->count; ++i) {
      if (list->vertices[i].colour == key) list->vertices[i].colour = replacement;
    }
  }
  ReleaseBuffers();
  colourKey = static_cast<int32_t>(replacement);
}

void RecordedBatch::Replay(float x, float y, float z) {
  GR_Batch_Flush();
  Matrix world, translation, moved;
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  GraphicsMatrix_BuildTranslation(&translation, x, y, z);
  Matrix_Multiply(&moved, translation, world);
  GR_D3D_SetMatrix(MATRIX_WORLD, moved);
  const bool repeat = GR_GetTextureRepeat();
  GR_SetTextureRepeat(true);
  ListReplay(&triangles, pr_trianglelist, deviceTexture);
  ListReplay(&lines, pr_linelist, deviceTexture);
  ListReplay(&points, pr_pointlist, deviceTexture);
  // The drawing above went around the batch: the next batch sets its layout and kind again.
  GR_Batch_Flush();
  GR_SetTextureRepeat(repeat);
  GR_D3D_SetMatrix(MATRIX_WORLD, world);
}

void RecordedBatch::ReleaseBuffers() {
  for (RecordedList* list : {&triangles, &lines, &points}) ListReleaseBuffer(list);
}

void RecordedBatch::Free() {
  for (RecordedList* list : {&triangles, &lines, &points}) ListFree(list);
}

RecordedBatch* GraphicsModel3D_RecordingTarget() { return Graphics_State().models.recording; }

int32_t Model3D_Create() {
  SModelState& models = Graphics_State().models;
  int32_t id = 0;
  while (id < models.table.count && models.table.slots[id] != nullptr) ++id;
  if (id == models.table.count) {
    if (models.table.count == models.table.capacity) {
      models.table.capacity += 16;
      models.table.slots = static_cast<Model3D**>(
          MEM_REALLOC(models.table.slots, static_cast<size_t>(models.table.capacity) * sizeof(Model3D*)));
    }
    ++models.table.count;
  }
  models.table.slots[id] = static_cast<Model3D*>(MEM_ALLOC(sizeof(Model3D)));
  return id;
}

Model3D* GraphicsModel3D_Get(int32_t id) { return ModelById(id); }

void Model3D_Clear(int32_t id) {
  Model3D* m = ModelById(id);
  if (m == nullptr) return;
  MEM_FREE(m->commands);
  m->commands = nullptr;
  m->commandCount = m->capacity = 0;
  ClearBatches(m);
}

void Model3D_Destroy(int32_t id) {
  Model3D* m = ModelById(id);
  if (m == nullptr) return;
  Model3D_Clear(id);
  MEM_FREE(m);
  Graphics_State().models.table.slots[id] = nullptr;
}

void GraphicsModel3D_FreeAll() {
  SModelState& models = Graphics_State().models;
  for (int32_t id = 0; id < models.table.count; ++id) Model3D_Destroy(id);
  MEM_FREE(models.table.slots);
  models.table = ModelTable{};
}

void GraphicsModel3D_AddCommandRaw(int32_t id, const ModelCommand& command) {
  Model3D* m = ModelById(id);
  if (m == nullptr) return;
  if (m->commandCount == m->capacity) {
    m->capacity = m->capacity == 0 ? 32 : m->capacity * 2;
    m->commands =
        static_cast<ModelCommand*>(MEM_REALLOC(m->commands, static_cast<size_t>(m->capacity) * sizeof(ModelCommand)));
  }
  m->commands[m->commandCount++] = command;
}

void GraphicsModel3D_AddScriptCommand(int32_t id, int32_t kind, const double values[10]) {
  ModelCommand c{};
  c.kind = kind;
  for (int32_t i = 0; i < 10; ++i) {
    if ((kind == MODEL_CYLINDER || kind == MODEL_CONE) && i == 8) {
      c.values[i].i = values[i] >= 0.5 ? 1 : 0;
    } else if (GraphicsModel3D_IsIntegerField(kind, i)) {
      c.values[i].i = Base_RoundToInt32(values[i]);
    } else {
      c.values[i].f = static_cast<float>(values[i]);
    }
  }
  GraphicsModel3D_AddCommandRaw(id, c);
}

void Model3D_AddCommand(int32_t id, int32_t kind, const float values[10]) {
  ModelCommand c{};
  c.kind = kind;
  for (int32_t i = 0; i < 10; ++i) {
    if (GraphicsModel3D_IsIntegerField(kind, i)) {
      c.values[i].i = Base_TruncToInt32(values[i]);
    } else {
      c.values[i].f = values[i];
    }
  }
  GraphicsModel3D_AddCommandRaw(id, c);
}

bool Model3D_Save(int32_t id, const char* path) {
  const Model3D* m = ModelById(id);
  if (m == nullptr || path == nullptr) return false;
  // Lines end with CR LF, as a text-mode write on the original platform leaves them.
  std::string text = "100\r\n" + Base_FormatString("%d\r\n", m->commandCount);
  for (int32_t k = 0; k < m->commandCount; ++k) {
    const ModelCommand& c = m->commands[k];
    text += Base_FormatString("%d", c.kind);
    for (int32_t i = 0; i < 10; ++i) {
      const double value = GraphicsModel3D_IsIntegerField(c.kind, i) ? static_cast<double>(c.values[i].i)
                                                                     : static_cast<double>(c.values[i].f);
      text += Base_FormatString(" %10.4f", value);
    }
    text += "\r\n";
  }
  return File_WriteWholeAt(path, text.data(), text.size());
}

bool Model3D_Load(int32_t id, const char* path) {
  if (ModelById(id) == nullptr || path == nullptr) return false;
  Model3D_Clear(id);
  size_t size = 0;
  uint8_t* bytes = File_ReadWholeAt(path, kModelFileLimit, &size);
  if (bytes == nullptr) return false;
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  MEM_FREE(bytes);
  if (text.empty()) return false;
  const std::string_view data = text;
  size_t at = 0;
  std::string line;
  if (!NextLine(data, &at, &line) || line != "100") return false;
  const int32_t count = NextLine(data, &at, &line) ? std::atoi(line.c_str()) : 0;
  // A count of more commands than a model may hold is no model (a missing line still makes one).
  if (count > kModelCommandLimit) return false;
  int32_t kind = 0;
  double values[10] = {};
  for (int32_t k = 0; k < count; ++k) {
    // A missing line counts as empty: the command repeats the values last read.
    if (!NextLine(data, &at, &line)) line.clear();
    ParseCommandLine(line, &kind, values);
    ModelCommand c{};
    c.kind = kind;
    for (int32_t i = 0; i < 10; ++i) {
      if (GraphicsModel3D_IsIntegerField(kind, i)) {
        c.values[i].i = Base_TruncToInt32(values[i]);
      } else {
        c.values[i].f = static_cast<float>(values[i]);
      }
    }
    GraphicsModel3D_AddCommandRaw(id, c);
  }
  return true;
}

bool GraphicsModel3D_SaveFile(int32_t id, const char* name) {
  if (name == nullptr || *name == '\0' || !File_NameStaysInside(name)) return false;
  std::string path;
  return File_ResolveSave(name, &path) && Model3D_Save(id, path.c_str());
}

bool GraphicsModel3D_FindFile(const char* name, std::string* path) {
  path->clear();
  if (name == nullptr || *name == '\0' || !File_NameStaysInside(name)) return false;
  const auto isFile = [](const std::string& p) {
    return platform::FileSystem().Kind(p.c_str()) == platform::FileKind::File;
  };
  // The save area first: a model the game saved wins over the one it shipped with. Without a save area
  // the resolver would refuse aloud, and a read has nothing to report there.
  if (!File_SaveArea().empty() && File_ResolveSave(name, path) && isFile(*path)) return true;
  if (File_ResolveBundle(name, path) && isFile(*path)) return true;
  path->clear();
  return false;
}

void Model3D_Draw(int32_t id, float x, float y, float z, int64_t texture) {
  SModelState& models = Graphics_State().models;
  Model3D* m = ModelById(id);
  if (m == nullptr) return;
  const uint32_t drawKey = GraphicsDraw_GetDeviceColour() & ~1u;
  RecordedBatch* batch = m->first;
  while (batch != nullptr && batch->texture != texture) batch = batch->next;
  if (batch != nullptr) {
    if (batch->colourKey != kFixedKey && static_cast<uint32_t>(batch->colourKey) != drawKey) {
      batch->Recolour(GraphicsDraw_GetDeviceColour());
    }
  } else {
    batch = static_cast<RecordedBatch*>(MEM_ALLOC(sizeof(RecordedBatch)));
    batch->colourKey = static_cast<int32_t>(drawKey);
    batch->texture = texture;
    batch->deviceTexture = Texture_GetDeviceTexture(GraphicsTexture_ResolveHandle(texture));
    batch->previous = m->last;
    if (m->last != nullptr) {
      m->last->next = batch;
    } else {
      m->first = batch;
    }
    m->last = batch;
    ++m->batchCount;
    models.recording = batch;
    ++models.recordings;
    const bool drawColour = RunCommands(m, texture);
    models.recording = nullptr;
    if (!drawColour) batch->colourKey = kFixedKey;
  }
  batch->Replay(x, y, z);
}

uint64_t GraphicsModel3D_Recordings() { return Graphics_State().models.recordings; }
