#include "runner/Script/Script_Main.h"

#include <cstring>
#include <string>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Arguments.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Script/Script_State.h"

namespace {

void MainFreeTable() {
  ++Code_State().scriptGeneration;
  SScriptState& s = Script_State();
  for (int32_t i = 0; i < s.count; ++i) {
    delete s.scripts[i];
    MEM_FREE(s.names[i]);
  }
  MEM_FREE(s.scripts);
  MEM_FREE(s.names);
  s.scripts = nullptr;
  s.names = nullptr;
  s.count = 0;
  s.pendingError = false;
  s.pendingErrorText.clear();
}

// One more slot at the end of the table.
void GrowTable() {
  ++Code_State().scriptGeneration;
  SScriptState& s = Script_State();
  const auto size = static_cast<size_t>(s.count) + 1;
  s.scripts = static_cast<CScript**>(MEM_REALLOC(s.scripts, sizeof(CScript*) * size));
  s.names = static_cast<char**>(MEM_REALLOC(s.names, sizeof(char*) * size));
}


}  // namespace

CScript::CScript(const char* name) : m_name(name) {}

CScript::CScript(const char* name, const char* text) : m_name(name), m_text(Code_StringDup(text ? text : "")) {}

CScript::~CScript() {
  ++Code_State().scriptGeneration;
  delete m_code;
  MEM_FREE(m_text);
}

bool CScript::CompileText() {
  if (m_text == nullptr || m_code != nullptr) return false;
  auto* code = new CCode(m_text, false);
  if (!code->Compile(m_name)) {
    delete code;
    return false;
  }
  m_code = code;
  ++Code_State().scriptGeneration;
  return true;
}

bool CScript::Load(const gamedata::View& file, uint32_t recordOffset) {
  uint32_t nameOffset = 0;
  uint32_t index = 0;
  const char* name = nullptr;
  if (!file.U32(recordOffset, &nameOffset) || !file.U32(uint64_t{recordOffset} + 4, &index) ||
      !file.Name(nameOffset, &name)) {
    return false;
  }
  m_name = name;
  delete m_code;
  m_code = nullptr;
  ++Code_State().scriptGeneration;
  m_compiled = nullptr;
  m_index = static_cast<int32_t>(index);
  return true;
}

bool CScript::Prepare() {
  m_compiled = Code_GetCompiledEntry(m_index);
  return true;
}

char* CScript::GetText() const { return Code_StringDup(m_text != nullptr ? m_text : ""); }

bool Script_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  SScriptState& s = Script_State();
  MainFreeTable();
  uint32_t count = 0;
  if (dataLength < 4 || !file.ListCount(dataOffset, &count) || (dataLength - 4) / 4 < count) {
    DebugConsole.Output("SCPT: the script list does not fit in the chunk\n");
    return false;
  }
  if (count == 0) return true;
  s.scripts = static_cast<CScript**>(MEM_ALLOC(sizeof(CScript*) * count));
  s.names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * count));
  s.count = static_cast<int32_t>(count);
  ++Code_State().scriptGeneration;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = file.ListEntry(dataOffset, i);
    if (record == 0) continue;
    auto* script = new CScript(nullptr);
    s.scripts[i] = script;
    if (!script->Load(file, record)) {
      DebugConsole.Output("SCPT: script %u lies outside the file\n", i);
      MainFreeTable();
      return false;
    }
    s.names[i] = Code_StringDup(script->GetName());
  }
  return true;
}

bool Script_Prepare() {
  SScriptState& s = Script_State();
  for (int32_t i = 0; i < s.count; ++i) {
    if (s.scripts[i] == nullptr || s.scripts[i]->GetCode() != nullptr) continue;  // text runs as is
    s.scripts[i]->Prepare();
    if (s.scripts[i]->GetCompiledEntry() == nullptr) {
      DebugConsole.Output("Script %s: code index %d has no compiled function\n", Script_GetName(i),
                          s.scripts[i]->GetCodeIndex());
    }
  }
  return true;
}

bool Script_Exists(int32_t index) { return Script_Get(index) != nullptr; }

CScript* Script_Get(int32_t index) {
  const SScriptState& s = Script_State();
  return index >= 0 && index < s.count ? s.scripts[index] : nullptr;
}

const char* Script_GetName(int32_t index) {
  SScriptState& s = Script_State();
  if (!Script_Exists(index) || s.names[index] == nullptr) return "<undefined>";
  return s.names[index];
}

int32_t Script_FindByName(const char* name) {
  SScriptState& s = Script_State();
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < s.count; ++i) {
    if (s.scripts[i] != nullptr && s.names[i] != nullptr && std::strcmp(s.names[i], name) == 0) return i;
  }
  return -1;
}

int32_t Script_Count() { return Script_State().count; }

int32_t Script_AddText(const char* name, const char* text) {
  SScriptState& s = Script_State();
  if (name == nullptr) name = "";
  GrowTable();
  const int32_t index = s.count;
  s.names[index] = Code_StringDup(name);
  s.scripts[index] = new CScript(s.names[index], text);
  ++s.count;
  // A new compile: an error recorded before must not hide this one's.
  Code_State().codeErrorFlag = false;
  if (s.scripts[index]->CompileText()) return index;
  ++Code_State().scriptGeneration;
  --s.count;
  delete s.scripts[index];
  MEM_FREE(s.names[index]);
  return -1;
}

bool Script_Perform(int32_t index, CInstance* self, CInstance* other, int32_t argc, SValue* result,
                    const SValue* args) {
  CScript* script = Script_Get(index);
  if (script == nullptr) return false;
  if (argc < 0 || argc > kArgumentSlots || (argc > 0 && args == nullptr)) {
    const std::string message = Base_FormatString("Script %s called with %d arguments: at most %d can be passed",
                                                  Script_GetName(index), argc, kArgumentSlots);
    Code_ReportError("%s", message.c_str());
    return false;
  }

  SavedArguments saved;
  Code_PutArguments(argc, args);
  SValue* slots[kArgumentSlots];
  for (int32_t i = 0; i < kArgumentSlots; ++i) slots[i] = &Code_State().arguments[i];
  if (CCode* code = script->GetCode()) {
    // A script that leaves without a value answers real 0, as a bytecode call of it does.
    CodeValue_SetReal(result, 0.0);
    if (Code_Execute(self, other, code, result)) return true;
    SScriptState& s = Script_State();
    const char* error = Code_State().codeErrorText;
    s.pendingErrorText = Base_FormatString("In script %s:\n%s", Script_GetName(index), error != nullptr ? error : "");
    s.pendingError = true;
    return false;
  }
  const CompiledCodeEntry* entry = script->GetCompiledEntry();
  if (entry != nullptr && entry->function != nullptr) {
    // The table keeps every function in the event form; a script's entry was stored from this form
    // (going through the generic function type says so to the compiler).
    auto function = reinterpret_cast<CompiledScriptFn>(reinterpret_cast<void (*)()>(entry->function));
    function(self, other, result, argc, slots);
  }
  return true;
}

bool Script_TakePendingError(std::string* message) {
  SScriptState& s = Script_State();
  if (!s.pendingError) return false;
  s.pendingError = false;
  *message = std::move(s.pendingErrorText);
  s.pendingErrorText.clear();
  return true;
}

void Script_Clear() { MainFreeTable(); }

void Script_FreeAll() { MainFreeTable(); }
