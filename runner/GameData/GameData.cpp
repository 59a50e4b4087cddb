#include "runner/GameData/GameData.h"

#include <cstring>

#include "runner/GameData/GameData_State.h"
#include "runner/Memory/MemoryManager.h"

namespace gamedata {

SState& State() {
  static SState state;
  return state;
}

}  // namespace gamedata

using gamedata::State;

void GameData_TakeContainer(uint8_t* block, size_t size) {
  gamedata::SState& s = State();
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

uint8_t* GameData_Container() { return State().container; }
size_t GameData_Size() { return State().size; }
gamedata::View GameData_View() { return gamedata::View(State().container, State().size); }
const SGameHeader& GameData_Header() { return State().header; }
int32_t GameData_HeaderGeneration() { return State().generation; }
const std::string& GameData_LastError() { return State().lastError; }

int32_t GameData_StringCount() { return State().stringCount; }
const char* GameData_String(int32_t index) {
  const gamedata::SState& s = State();
  return index >= 0 && index < s.stringCount ? s.strings[index] : nullptr;
}
bool GameData_HasBytecode() { return State().hasBytecode; }
int32_t GameData_CodeEntryCount() { return State().codeCount; }
int32_t GameData_VariableRefCount() { return State().variableRefCount; }
uint32_t GameData_TexturePageOffset() { return State().texturePageOffset; }
uint32_t GameData_TexturePageLength() { return State().texturePageLength; }

const SIniOptions& GameData_IniOptions() { return State().iniOptions; }
const IniFile* GameData_Ini() { return State().ini.get(); }
const SDebugInfo& GameData_DebugInfo() { return State().debugInfo; }

void GameData_Free() {
  gamedata::SState& s = State();
  MEM_FREE(s.container);
  MEM_FREE(s.roomOrder);
  MEM_FREE(s.strings);
  MEM_FREE(s.debugData);
  s = gamedata::SState{};
}
