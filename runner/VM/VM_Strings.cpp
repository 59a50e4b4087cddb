// The string table of `push.s`: the game's strings (STRG) first, then the texts compiled code added,
// and the debugger's table of `push` type 7.
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Text.h"
#include "runner/GameData/GameData.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_State.h"

int32_t CodeBytecode_AddString(const char* text) {
  SVMStringsState& s = VM_State().strings;
  if (text == nullptr) text = "";
  const auto found = s.addedIndex.find(text);
  if (found != s.addedIndex.end()) return GameData_StringCount() + found->second;
  const auto position = static_cast<int32_t>(s.added.size());
  // Counted once here: a text built from constants then knows its count without a walk.
  char* added = Code_TextDup(text);
  Code_TextCharacters(added);
  s.added.push_back(added);
  s.addedIndex.emplace(text, position);
  return GameData_StringCount() + position;
}

const char* CodeBytecode_GetString(int32_t n) {
  const char* text;
  return VM_TableText(n, &text) ? text : nullptr;
}

int32_t CodeBytecode_StringCount() {
  return GameData_State().stringCount + static_cast<int32_t>(VM_State().strings.added.size());
}

void CodeBytecode_FreeStrings() {
  SVMStringsState& s = VM_State().strings;
  for (char* text : s.added) Code_TextRelease(text);
  s.added.clear();
  s.addedIndex.clear();
}

void CodeBytecode_SetDebugStrings(const char* const* strings, int32_t count) {
  SVMStringsState& s = VM_State().strings;
  s.debugStrings = count > 0 ? strings : nullptr;
  s.debugCount = s.debugStrings != nullptr ? count : 0;
}

const char* VM_GetDebugString(int32_t n) {
  const SVMStringsState& s = VM_State().strings;
  return n >= 0 && n < s.debugCount ? s.debugStrings[n] : nullptr;
}

int32_t VM_DebugStringCount() { return VM_State().strings.debugCount; }
