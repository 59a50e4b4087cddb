#include "runner/Code/Code_Main.h"

#include <cstring>
#include <string>

#include "runner/Code/Code_Error.h"
#include "runner/Code/VM_Arguments.h"
#include "runner/Memory/MemoryManager.h"

namespace {

const CompiledCodeEntry* g_compiledTable = nullptr;
int32_t g_compiledCount = 0;

// Code objects of the game data, newest first.
CCode* g_listHead = nullptr;
int32_t g_listCount = 0;

// Every code object of the game data by its position; the table owns them.
CCode** g_table = nullptr;
int32_t g_tableCount = 0;
int32_t g_tableCapacity = 0;

bool Unlink(CCode* code) {
  for (CCode** link = &g_listHead; *link != nullptr; link = &(*link)->next) {
    if (*link == code) {
      *link = code->next;
      code->next = nullptr;
      return true;
    }
  }
  return false;
}

inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

SCodeEngine g_engine;

}  // namespace

SCodeEngine Code_SetEngine(const SCodeEngine& engine) {
  const SCodeEngine previous = g_engine;
  g_engine = engine;
  return previous;
}

VMBuffer::~VMBuffer() { MEM_FREE(bytes); }

CCode::CCode(const char* source, bool expression)
    : kind(expression ? CODE_KIND_EXPRESSION : CODE_KIND_PROGRAM),
      text(source != nullptr ? source : ""),
      fromText(true) {}

CCode* CCode::CCodeFromChunk(int32_t n, bool expression) {
  CCode* code = new CCode();
  code->kind = expression ? CODE_KIND_EXPRESSION : CODE_KIND_PROGRAM;
  code->compiled = true;
  code->index = n;
  if (const CompiledCodeEntry* entry = Code_GetCompiledEntry(n)) {
    code->compiledFunction = entry;
    code->name = String_Dup(entry->name);
  }
  if (n >= 0) {
    code->next = g_listHead;
    g_listHead = code;
    ++g_listCount;
  }
  return code;
}

CCode::~CCode() {
  if (!fromText && index >= 0 && Unlink(this)) --g_listCount;
  if (tree != nullptr && g_engine.freeTree != nullptr) g_engine.freeTree(tree);
  Value_Free(&constant);
  delete vmCode;
  delete lineTable;
  MEM_FREE(textCopy);
  MEM_FREE(name);
}

bool CCode::Compile(const char* newName) {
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
  if (g_engine.compile == nullptr) {
    Code_Error_Compile(this, 0, "Internal Error: No compiler for script text.");
    return false;
  }
  return g_engine.compile(this);
}

void Code_SetCompiledTable(const CompiledCodeEntry* table, int32_t count) {
  g_compiledTable = table;
  g_compiledCount = table != nullptr && count > 0 ? count : 0;
}

const CompiledCodeEntry* Code_GetCompiledEntry(int32_t index) {
  return index >= 0 && index < g_compiledCount ? &g_compiledTable[index] : nullptr;
}

int32_t Code_Add(int32_t n, bool expression) {
  if (g_tableCount >= g_tableCapacity) {
    int32_t capacity = g_tableCapacity == 0 ? g_compiledCount : (g_tableCapacity * 3 + 1) / 2;
    if (capacity <= g_tableCount) capacity = g_tableCount + 1;  // a game without code still grows
    g_table = static_cast<CCode**>(MEM_REALLOC(g_table, sizeof(CCode*) * static_cast<size_t>(capacity)));
    g_tableCapacity = capacity;
  }
  g_table[g_tableCount] = n >= 0 ? CCode::CCodeFromChunk(n, expression) : nullptr;
  return g_tableCount++;
}

CCode* Code_GetByIndex(int32_t position) {
  return position >= 0 && position < g_tableCount ? g_table[position] : nullptr;
}

int32_t Code_Count() { return g_tableCount; }

int32_t Code_ListCount() { return g_listCount; }

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  g_CodeErrorFlag = false;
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
  if (g_engine.run == nullptr) {
    Code_Error_Compile(code, 0, "Internal Error: No interpreter for script text.");
    return false;
  }
  return g_engine.run(self, other, code, result);
}

bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  if (Code_Execute(self, other, code, result)) return true;
  // The report may record errors of its own; it gets a copy of the text.
  const std::string message = g_CodeErrorText != nullptr ? g_CodeErrorText : "";
  Code_Error_Report(message.c_str(), false);
  g_CodeErrorFlag = false;
  return false;
}

bool Code_ExecuteWithResult(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  if (Code_Execute(self, other, code, result)) return true;
  Value_SetString(result, "ERROR");
  return false;
}

void Code_Finalize() {
  // Forget the list first: the objects are going anyway, so none needs unlinking on its own.
  g_listHead = nullptr;
  for (int32_t i = 0; i < g_tableCount; ++i) delete g_table[i];
  MEM_FREE(g_table);
  g_table = nullptr;
  g_tableCount = 0;
  g_tableCapacity = 0;
  g_listCount = 0;
  g_compiledTable = nullptr;
  g_compiledCount = 0;
}

void Code_FreeArguments() {
  for (SValue& argument : g_Arguments) Value_Free(&argument);
}
