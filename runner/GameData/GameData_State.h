// The loaded game data as the loader fills it. The loader writes it; everyone else reads it through
// GameData.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "runner/File/File_IniFile.h"
#include "runner/GameData/GameData.h"

struct SGameDataState {
  uint8_t* container = nullptr;  // memory-manager block: the writable copy
  size_t size = 0;
  SGameHeader header;
  int32_t* roomOrder = nullptr;  // memory-manager block behind header.roomOrder
  int32_t generation = kHeaderGeneration8;
  std::string lastError;

  // STRG: the text of every entry (null for an empty slot), memory-manager block.
  const char** strings = nullptr;
  int32_t stringCount = 0;
  // CODE and VARI as the pre-scan found them.
  bool hasBytecode = false;
  uint32_t codeListOffset = 0;
  int32_t codeCount = 0;
  uint32_t variableChunkOffset = 0;
  int32_t variableRefCount = 0;
  uint32_t texturePageOffset = 0;
  uint32_t texturePageLength = 0;

  SIniOptions iniOptions;
  std::unique_ptr<IniFile> ini;
  std::string iniPath;
  uint8_t* debugData = nullptr;  // memory-manager block
  SDebugInfo debugInfo;
};

namespace detail {
extern SGameDataState gameDataState;
}  // namespace detail
inline SGameDataState& GameData_State() { return detail::gameDataState; }
