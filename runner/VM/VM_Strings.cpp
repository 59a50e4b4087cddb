// The string table of `push.s`: the game's strings (STRG) first, then the texts compiled code added,
// and the debugger's table of `push` type 7.
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Code/VM_Bytecode.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/GameData/GameData.h"
#include "runner/Memory/MemoryManager.h"

namespace {

// Added texts, in index order after the game's strings, and their positions by text.
std::vector<char*> g_added;
std::unordered_map<std::string, int32_t> g_addedIndex;

const char* const* g_debugStrings = nullptr;
int32_t g_debugCount = 0;

}  // namespace

int32_t VM_AddString(const char* text) {
  if (text == nullptr) text = "";
  const auto found = g_addedIndex.find(text);
  if (found != g_addedIndex.end()) return GameData_StringCount() + found->second;
  const auto position = static_cast<int32_t>(g_added.size());
  g_added.push_back(String_Dup(text));
  g_addedIndex.emplace(text, position);
  return GameData_StringCount() + position;
}

const char* VM_GetString(int32_t n) {
  const int32_t game = GameData_StringCount();
  if (n < 0) return nullptr;
  if (n < game) return GameData_String(n);
  const int64_t added = int64_t{n} - game;
  return added < static_cast<int64_t>(g_added.size()) ? g_added[static_cast<size_t>(added)] : nullptr;
}

int32_t VM_StringCount() { return GameData_StringCount() + static_cast<int32_t>(g_added.size()); }

void VM_FreeStrings() {
  for (char* text : g_added) MEM_FREE(text);
  g_added.clear();
  g_addedIndex.clear();
}

void VM_SetDebugStrings(const char* const* strings, int32_t count) {
  g_debugStrings = count > 0 ? strings : nullptr;
  g_debugCount = g_debugStrings != nullptr ? count : 0;
}

const char* VM_GetDebugString(int32_t n) { return n >= 0 && n < g_debugCount ? g_debugStrings[n] : nullptr; }

int32_t VM_DebugStringCount() { return g_debugCount; }
