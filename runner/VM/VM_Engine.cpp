#include "runner/VM/VM_Engine.h"

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_TreeExec.h"

bool VM_CompileCode(CCode* code) {
  const bool expression = code->kind != CODE_KIND_PROGRAM;
  // Each pass's input goes as soon as the next pass has what it needs: the peak is then one or two
  // forms of the program, not all of them at once.
  const bool parsed = Code_Phase1(code) && Code_Phase2(code) && (Compiler_FreeTokens(), true) &&
                      Code_Phase3(code, expression) && (Compiler_FreeSymbols(), true) && Code_Phase4(code);
  if (!parsed) {
    Compiler_FreeScratch();
    return false;
  }
  if (expression) {
    if (const SValue* folded = Compiler_ConstantValue(code->tree)) {
      code->kind = CODE_KIND_CONSTANT;
      Value_Free(&code->constant);
      Value_CopyShared(&code->constant, folded);
    }
  }
  code->compiled = true;

  if (!Core_State().launch.oldExec) {
    MEM_FREE(code->textCopy);
    code->textCopy = Code_StringDup(code->text);
    VMBuffer* generated = nullptr;
    VMBuffer* lines = nullptr;
    Compiler_GenerateBytecode(code, expression, &generated, &lines);
    if (generated != nullptr && generated->size == 0) {
      delete generated;
      generated = nullptr;
    }
    delete code->vmCode;
    delete code->lineTable;
    code->vmCode = generated;
    code->lineTable = lines;
    ++Code_State().scriptGeneration;
    // Bytecode runs never read the tree again.
    STreeNode_Free(code->tree, true);
    code->tree = nullptr;
  }
  Compiler_FreeScratch();
  return true;
}

bool VM_RunCode(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  if (!Core_State().launch.oldExec) {
    if (code->vmCode != nullptr && code->vmCode->size > 0) {
      // Marks a run left open (an error that ended it) close with its own.
      const bool marked = g_ProfilerOn;
      const int32_t depth = marked ? CoreProfiler_Depth() : 0;
      if (marked) Profiler_Push(PROFILE_CODE, code->index);
      VM_Exec(code->name, self, other, code->vmCode, result, code->lineTable, code->textCopy);
      if (marked) CoreProfiler_PopTo(depth);
    }
    return true;
  }
  if (self == nullptr || other == nullptr) {
    Code_Error_Compile(code, 0, "Internal Error: Executing code for nil instance.");
    return false;
  }
  Value_Free(result);
  return VM_RunTree(self, other, code, result);
}

void VM_FreeTree(STreeNode* tree) { STreeNode_Free(tree, true); }
