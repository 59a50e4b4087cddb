#include "runner/VM/VM_Engine.h"

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_Compile.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_TreeExec.h"

namespace {

class CVmEngine final : public ICodeEngine {
 public:
  bool Compile(CCode* code) override { return Compiler_CompileCode(code); }
  // On the interpreter the options chose; false only for an error the caller reports.
  bool Run(CInstance* self, CInstance* other, CCode* code, SValue* result) override {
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
  void FreeTree(STreeNode* tree) override { STreeNode_Free(tree, true); }
};

}  // namespace

ICodeEngine& VM_Engine() {
  static CVmEngine engine;
  return engine;
}
