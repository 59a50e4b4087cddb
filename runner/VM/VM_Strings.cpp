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

// The game's table read in place: a text compared with a constant, or pushed, asks for both counts,
// and a call for each was as long as the comparison.
const char* CodeBytecode_GetString(int32_t n) {
  const SVMStringsState& s = VM_State().strings;
  const SGameDataState& game = GameData_State();
  if (n < 0) return nullptr;
  if (n < game.stringCount) return game.strings[n];
  const int64_t added = int64_t{n} - game.stringCount;
  return added < static_cast<int64_t>(s.added.size()) ? s.added[static_cast<size_t>(added)] : nullptr;
}

char* VM_PushedString(int32_t n) {
  const SVMStringsState& s = VM_State().strings;
  const int64_t added = int64_t{n} - GameData_State().stringCount;
  if (added >= 0 && added < static_cast<int64_t>(s.added.size()))
    return Code_TextShare(s.added[static_cast<size_t>(added)]);
  return Code_TextDup(CodeBytecode_GetString(n));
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
