// What the two halves of a run form's making share: the instructions' and references' tests both ask,
// and the real expressions' marking (VM_RealForm.cpp) the sequences' marking calls.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Bytecode.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_RunForm.h"

inline bool VM_IsArithOp(uint8_t op) {
  return op == VM_MUL || op == VM_DIV || op == VM_REM || op == VM_MOD || op == VM_ADD || op == VM_SUB;
}
inline bool VM_IsCompareOp(uint8_t op) { return op >= VM_SLT && op <= VM_SGT; }

// A reference's flags: none of them on an element named by the stack; the first two alone on an
// unindexed variable named by the designator in the immediate (VM_PlainReference).
inline constexpr uint32_t kVMReferenceFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
inline bool VM_PlainReference(uint32_t ref) {
  return (ref & kVMReferenceFlags) == (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX);
}
// Whether a designator names self's, other's or the globals' variables (and so the argument variables).
inline bool VM_OwnDesignator(int32_t designator) {
  return designator == DESIGNATOR_SELF || designator == DESIGNATOR_SELF_OR_GLOBAL || designator == DESIGNATOR_GLOBAL ||
         designator == DESIGNATOR_OTHER;
}

// Whether push.v's reference is one the variable-and-constant sequences take: unindexed, the
// designator in the immediate, a local, a variable of self's or other's or a global (*stored: the
// sequence may store back into it) or an argument variable.
inline bool VM_FusableSource(uint32_t word, uint32_t ref, bool* stored) {
  if (!VM_PlainReference(ref)) return false;
  const int32_t designator = CodeBytecode_WordImmediate(word);
  const auto id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  const bool own = VM_OwnDesignator(designator);
  *stored = designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF ||
            (own && id >= VM_BUILTIN_VARIABLE_LIMIT);
  return *stored || (own && id < VM_BUILTIN_VARIABLE_LIMIT);
}

// Whether push.v's reference is an unindexed local named by the designator in the immediate.
inline bool VM_LocalSource(uint32_t word, uint32_t ref) {
  if (!VM_PlainReference(ref)) return false;
  const int32_t designator = CodeBytecode_WordImmediate(word);
  return designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF;
}

// Whether push.v's reference is an unindexed user variable of self's, other's or the globals' named by
// the designator in the immediate.
inline bool VM_OwnSource(uint32_t word, uint32_t ref) {
  return VM_PlainReference(ref) && VM_OwnDesignator(CodeBytecode_WordImmediate(word)) &&
         static_cast<int32_t>(ref & VM_VARREF_ID_MASK) >= VM_BUILTIN_VARIABLE_LIMIT;
}

// Whether records [a, a + n) and [b, b + n) are the same instructions with the same operands.
inline bool VM_SameRecords(const VMInsn* r, int32_t a, int32_t b, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    if (r[a + k].word != r[b + k].word || r[a + k].ref != r[b + k].ref ||
        r[a + k].constant.bits != r[b + k].constant.bits) {
      return false;
    }
  }
  return true;
}

// Makes each real expression (see VMRealExpr) that saves dispatches one VMK_REAL_EXPR record.
void VM_MarkRealExpressions(VMRunForm* form);
// Names the steps of a program that read a local an earlier step found holding a real (see VM_RealForm.cpp).
void VM_KnownLocals(VMRealStep* steps, int32_t count);
