#include "runner/GameData/GameData.h"

#include <cstring>

#include "runner/Base/Base_Constinit.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace detail {
BASE_CONSTINIT_WITH_STRINGS SGameDataState gameDataState;
}  // namespace detail

void GameData_TakeContainer(uint8_t* block, size_t size) {
  SGameDataState& s = GameData_State();
  MEM_FREE(s.container);
  s.container = block;
  s.size = block != nullptr ? size : 0;
}

void GameData_Adopt(const uint8_t* data, size_t size) {
  uint8_t* block = nullptr;
  if (data != nullptr && size > 0) {
    block = static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
    std::memcpy(block, data, size);
  }
  GameData_TakeContainer(block, size);
}

uint8_t* GameData_Container() { return GameData_State().container; }
size_t GameData_Size() { return GameData_State().size; }
gamedata::View GameData_View() { return gamedata::View(GameData_State().container, GameData_State().size); }
const SGameHeader& GameData_Header() { return GameData_State().header; }
int32_t GameData_HeaderGeneration() { return GameData_State().generation; }
const std::string& GameData_LastError() { return GameData_State().lastError; }

int32_t GameData_StringCount() { return GameData_State().stringCount; }
const char* GameData_String(int32_t index) {
  const SGameDataState& s = GameData_State();
  return index >= 0 && index < s.stringCount ? s.strings[index] : nullptr;
}
bool GameData_HasBytecode() { return GameData_State().hasBytecode; }
int32_t GameData_CodeEntryCount() { return GameData_State().codeCount; }
int32_t GameData_VariableRefCount() { return GameData_State().variableRefCount; }

const SIniOptions& GameData_IniOptions() { return GameData_State().iniOptions; }
const IniFile* GameData_Ini() { return GameData_State().ini.get(); }
const SDebugInfo& GameData_DebugInfo() { return GameData_State().debugInfo; }

void GameData_Free() {
  SGameDataState& s = GameData_State();
  MEM_FREE(s.container);
  MEM_FREE(s.roomOrder);
  MEM_FREE(s.strings);
  MEM_FREE(s.debugData);
  s = SGameDataState{};
}
