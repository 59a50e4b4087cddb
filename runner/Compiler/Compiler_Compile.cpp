#include "runner/Compiler/Compiler_Compile.h"

#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"

bool Compiler_CompileCode(CCode* code) {
  const bool expression = code->kind != CODE_KIND_PROGRAM;
  // Each pass's input goes as soon as the next pass has what it needs: the peak is then one or two
  // forms of the program, not all of them at once.
  const bool parsed = Compiler_Lex(code) && Compiler_MakeSymbols(code) && (Compiler_FreeTokens(), true) &&
                      Compiler_Parse(code, expression) && (Compiler_FreeSymbols(), true) && Compiler_Resolve(code);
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
