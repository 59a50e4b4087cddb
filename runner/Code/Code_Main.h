// Code objects: every runnable piece of code (script, object event, creation code, text compiled at
// run time), and the one call that runs any of them.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

class CInstance;
struct STreeNode;

// Script text the compiler takes, in bytes (text this long or longer is refused): at its peak a compile
// holds up to about 110 bytes of symbols and tree per byte of dense text, so 4 MiB costs at most
// about 450 MB; game scripts are far smaller.
inline constexpr uint64_t kCodeMaxTextBytes = uint64_t{4} << 20;

// A native function of the game's compiled-function table: events take (self, other).
using CompiledEventFn = void (*)(CInstance* self, CInstance* other);
// Compiled scripts: (self, other, result, argument count, arguments) -> result.
using CompiledScriptFn = SValue* (*)(CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue** args);

struct CompiledCodeEntry {
  const char* name;
  CompiledEventFn function;
};

// A block of bytes the code generator wrote (bytecode, line tables); `bytes` is a memory-manager block
// the buffer owns.
class VMBuffer {
 public:
  VMBuffer() = default;
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;
  int32_t size = 0;
  uint8_t* bytes = nullptr;
  // The interpreter's own form of these bytes, made on their first run and freed with the buffer by
  // the function it left beside it.
  void* runForm = nullptr;
  void (*freeRunForm)(void*) = nullptr;
};

enum : int32_t {
  CODE_KIND_PROGRAM = 1,
  CODE_KIND_EXPRESSION = 2,
  CODE_KIND_CONSTANT = 3,
};

class CCode {
 public:
  // Code for text (not owned, not linked in the game data's list).
  CCode(const char* text, bool expression);
  // Code for entry `index` of the compiled-function table.
  static CCode* CCodeFromChunk(int32_t index, bool expression);
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  bool Compile(const char* name);

  CCode* next = nullptr;
  int32_t kind = CODE_KIND_PROGRAM;
  bool compiled = false;
  const char* text = "";
  STreeNode* tree = nullptr;
  SValue constant = CodeValue_Undefined();
  VMBuffer* vmCode = nullptr;
  VMBuffer* lineTable = nullptr;
  char* textCopy = nullptr;
  char* name = nullptr;
  int32_t index = -1;
  const CompiledCodeEntry* compiledFunction = nullptr;
  bool fromText = false;

 private:
  CCode() = default;
};

// The game's compiled-function table, handed over by the game layer at start-up.
void Code_SetCompiledTable(const CompiledCodeEntry* table, int32_t count);
// Entry `index` of that table, or null outside it.
const CompiledCodeEntry* Code_GetCompiledEntry(int32_t index);

int32_t Code_Add(int32_t index, bool expression);
CCode* Code_GetByIndex(int32_t position);
int32_t Code_Count();
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, SValue* result);
bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, SValue* result);
void Code_Finalize();
void Code_FreeArguments();
