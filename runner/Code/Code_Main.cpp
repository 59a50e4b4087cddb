#include "runner/Code/Code_Main.h"

#include <cstring>
#include <string>

#include "runner/Base/Base_Hook.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

bool Unlink(CCode* code) {
  SCodeObjectState& objects = Code_State().code;
  for (CCode** link = &objects.listHead; *link != nullptr; link = &(*link)->next) {
    if (*link == code) {
      *link = code->next;
      code->next = nullptr;
      return true;
    }
  }
  return false;
}

inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void Code_SetHooks(const Code_Hooks& hooks) {
  Code_State().hooks = hooks;
  ++Code_State().scriptGeneration;  // which engine runs a script is among what the generation's callers keep
}

VMBuffer::~VMBuffer() {
  if (runForm != nullptr && freeRunForm != nullptr) freeRunForm(runForm);
  MEM_FREE(bytes);
}

CCode::CCode(const char* source, bool expression)
    : kind(expression ? CODE_KIND_EXPRESSION : CODE_KIND_PROGRAM),
      text(source != nullptr ? source : ""),
      fromText(true) {}

CCode* CCode::CCodeFromChunk(int32_t n, bool expression) {
  SCodeObjectState& objects = Code_State().code;
  CCode* code = new CCode();
  code->kind = expression ? CODE_KIND_EXPRESSION : CODE_KIND_PROGRAM;
  code->compiled = true;
  code->index = n;
  if (const CompiledCodeEntry* entry = Code_GetCompiledEntry(n)) {
    code->compiledFunction = entry;
    code->name = Code_StringDup(entry->name);
  }
  if (n >= 0) {
    code->next = objects.listHead;
    objects.listHead = code;
    ++objects.listCount;
  }
  return code;
}

CCode::~CCode() {
  ++Code_State().scriptGeneration;
  SCodeObjectState& objects = Code_State().code;
  if (!fromText && index >= 0 && Unlink(this)) --objects.listCount;
  const Code_Hooks& hooks = Code_State().hooks;
  if (tree != nullptr && CORVALEN_HOOK(Code, hooks, engine)) hooks.engine->FreeTree(tree);
  Value_Free(&constant);
  delete vmCode;
  delete lineTable;
  MEM_FREE(textCopy);
  MEM_FREE(name);
}

bool CCode::Compile(const char* newName) {
  ++Code_State().scriptGeneration;
  if (newName != name) {
    const char* source = newName != nullptr ? newName : "";
    const size_t length = std::strlen(source);
    name = static_cast<char*>(MEM_REALLOC(name, length + 1));  // kept in place when large enough
    std::memmove(name, source, length + 1);
  }
  for (char* p = name; p != nullptr && *p != '\0'; ++p) {
    if (IsBlank(*p)) *p = '_';
  }

  if (compiled) {
    Code_Error_Compile(this, 0, "Internal Error: Recompiling compiled code.");
    return false;
  }
  ICodeEngine* engine = Code_State().hooks.engine;
  if (engine == nullptr) {
    Code_Error_Compile(this, 0, "Internal Error: No compiler for script text.");
    return false;
  }
  return engine->Compile(this);
}

void Code_SetCompiledTable(const CompiledCodeEntry* table, int32_t count) {
  SCodeObjectState& objects = Code_State().code;
  objects.compiledTable = table;
  objects.compiledCount = table != nullptr && count > 0 ? count : 0;
}

const CompiledCodeEntry* Code_GetCompiledEntry(int32_t index) {
  SCodeObjectState& objects = Code_State().code;
  return index >= 0 && index < objects.compiledCount ? &objects.compiledTable[index] : nullptr;
}

int32_t Code_Add(int32_t n, bool expression) {
  SCodeObjectState& objects = Code_State().code;
  if (objects.tableCount >= objects.tableCapacity) {
    int32_t capacity = objects.tableCapacity == 0 ? objects.compiledCount : (objects.tableCapacity * 3 + 1) / 2;
    if (capacity <= objects.tableCount) capacity = objects.tableCount + 1;  // a game without code still grows
    objects.table = static_cast<CCode**>(MEM_REALLOC(objects.table, sizeof(CCode*) * static_cast<size_t>(capacity)));
    objects.tableCapacity = capacity;
  }
  objects.table[objects.tableCount] = n >= 0 ? CCode::CCodeFromChunk(n, expression) : nullptr;
  return objects.tableCount++;
}

CCode* Code_GetByIndex(int32_t position) {
  SCodeObjectState& objects = Code_State().code;
  return position >= 0 && position < objects.tableCount ? objects.table[position] : nullptr;
}

int32_t Code_Count() { return Code_State().code.tableCount; }

int32_t Code_ListCount() { return Code_State().code.listCount; }

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  SCodeState& s = Code_State();
  s.codeErrorFlag = false;
  if (code == nullptr) return true;
  // The game's own code is native whichever interpreter runs text: one call, nothing set up.
  if (code->compiledFunction != nullptr) {
    if (code->compiledFunction->function != nullptr) code->compiledFunction->function(self, other);
    return true;
  }
  if (!code->compiled) {
    Code_Error_Compile(code, 0, "Internal Error: Executing non-compiled code->");
    return false;
  }
  if (code->kind == CODE_KIND_CONSTANT) {
    Value_Free(result);
    Value_CopyShared(result, &code->constant);
    return true;
  }
  if (s.hooks.engine == nullptr) {
    Code_Error_Compile(code, 0, "Internal Error: No interpreter for script text.");
    return false;
  }
  return s.hooks.engine->Run(self, other, code, result);
}

bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  if (Code_Execute(self, other, code, result)) return true;
  // The report may record errors of its own; it gets a copy of the text.
  SCodeState& s = Code_State();
  const std::string message = s.codeErrorText != nullptr ? s.codeErrorText : "";
  Code_Error_Report(message.c_str(), false);
  s.codeErrorFlag = false;
  return false;
}

bool Code_ExecuteWithResult(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  if (Code_Execute(self, other, code, result)) return true;
  CodeValue_SetString(result, "ERROR");
  return false;
}

void Code_Finalize() {
  SCodeObjectState& objects = Code_State().code;
  // Forget the list first: the objects are going anyway, so none needs unlinking on its own.
  objects.listHead = nullptr;
  for (int32_t i = 0; i < objects.tableCount; ++i) delete objects.table[i];
  MEM_FREE(objects.table);
  objects.table = nullptr;
  objects.tableCount = 0;
  objects.tableCapacity = 0;
  objects.listCount = 0;
  objects.compiledTable = nullptr;
  objects.compiledCount = 0;
}

void Code_FreeArguments() {
  for (SValue& argument : Code_State().arguments) Value_Free(&argument);
}
