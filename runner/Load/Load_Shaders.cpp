// SHDR: the shader records, each compiled as it is read. Texts stay in the game data.
#include <algorithm>

#include "runner/GameData/GameData_Format.h"
#include "runner/Load/Load_ChunkReaders.h"
#include "runner/Shader/Shader_Main.h"

namespace {

constexpr uint32_t kExtendedRecord = 0x80000000u;

// False when a field lies outside the file; such a record adds no shader.
bool ReadRecord(const gamedata::View& file, uint32_t at, ShaderRecordData* out) {
  uint32_t count = 0;
  uint32_t nameOffset = 0;
  if (!file.U32(at, &nameOffset) || !file.Name(nameOffset, &out->name)) return false;
  uint32_t type = 0;
  if (!file.U32(uint64_t{at} + 4, &type)) return false;
  out->type = static_cast<int32_t>(type & ~kExtendedRecord);
  for (int i = 0; i < 8; ++i) {
    uint32_t offset = 0;
    if (!file.U32(uint64_t{at} + 8 + 4 * i, &offset) || !file.String(offset, &out->source[i])) return false;
  }
  if (!file.U32(uint64_t{at} + 40, &count) || !file.Contains(uint64_t{at} + 44, uint64_t{count} * 4)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    const char* text = nullptr;
    if (!file.U32(uint64_t{at} + 44 + 4 * uint64_t{i}, &offset) || !file.String(offset, &text)) return false;
    out->attributes.push_back(text);
  }
  if ((type & kExtendedRecord) == 0) return true;
  const uint64_t p = uint64_t{at} + 44 + 4 * uint64_t{count};
  uint32_t version = 0;
  if (!file.U32(p, &version)) return false;
  auto blob = [&](uint64_t field, int index) {
    uint32_t offset = 0;
    if (file.U32(field, &offset) && offset != 0 && offset < file.size()) out->blob[index] = file.base() + offset;
  };
  if (version >= 1) {
    for (int i = 0; i < 4; ++i) {
      blob(p + 4 + 8 * i, i);
      uint32_t size = 0;
      if (file.U32(p + 8 + 8 * i, &size)) out->blobSize[i] = size;
    }
  }
  if (version >= 2) {
    blob(p + 36, 4);
    blob(p + 44, 5);
  }
  return true;
}

}  // namespace

bool Shader_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  Shader_FreeAll();
  uint32_t count = 0;
  if (dataLength < 4 || !file.U32(dataOffset, &count)) return true;
  count = std::min(count, (dataLength - 4) / 4);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    if (!file.U32(uint64_t{dataOffset} + 4 + 4 * uint64_t{i}, &at) || at == 0) continue;
    ShaderRecordData data;
    if (ReadRecord(file, at, &data)) Shader_Load(data);
  }
  return true;
}
