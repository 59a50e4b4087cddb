#include "runner/VM/VM_RunForm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_RunFormParts.h"
#include "runner/VM/VM_Verify.h"

int8_t VM_ArgumentSlotOf(int32_t builtinId) {
  const char* name = Variable_GetBuiltInName(builtinId);
  if (name == nullptr || std::strncmp(name, "argument", 8) != 0) return -1;
  name += 8;
  if (std::strcmp(name, "_count") == 0) return kArgumentCountSlot;
  if (name[0] < '0' || name[0] > '9') return -1;
  if (name[1] == '\0') return static_cast<int8_t>(name[0] - '0');
  if (name[0] != '1' || name[1] < '0' || name[1] > '5' || name[2] != '\0') return -1;
  return static_cast<int8_t>(10 + name[1] - '0');
}

bool VM_RunsScriptInPlace(int32_t builtinId) {
  if (builtinId < 0 || builtinId >= CodeFunction_Count()) return false;
  const char* name = CodeFunction_GetEntry(builtinId).name;
  return name != nullptr && std::strcmp(name, "script_execute") == 0;
}

namespace {

void FreeForm(void* p) {
  auto* form = static_cast<VMRunForm*>(p);
  if (form == nullptr) return;
  if (form->insns != nullptr) {
    for (int32_t i = 0; i < form->count; ++i) delete VM_RealExprSlot(form->insns, i);
    MEM_FREE(form->realExprs);  // the block the records follow
  }
  MEM_FREE(form->indexOfWord);
  MEM_FREE(form->sites);
  MEM_FREE(form->caches);
  MEM_FREE(form->ownCaches);
  delete form;
}

uint8_t KindOf(uint32_t word) {
  const uint8_t op = CodeBytecode_WordOp(word);
  const uint32_t t1 = CodeBytecode_WordType1(word);
  if (VM_IsArithOp(op)) return VMK_ARITH;
  if (VM_IsCompareOp(op)) return VMK_COMPARE;
  if ((op == VM_AND || op == VM_OR || op == VM_XOR) && t1 == VMT_BOOL && CodeBytecode_WordType2(word) == VMT_BOOL) {
    return VMK_LOGIC;
  }
  switch (op) {
    case VM_PUSH:
      switch (t1) {
        case VMT_IMMEDIATE: return VMK_PUSH_IMM;
        case VMT_DOUBLE:
        case VMT_LONG: return VMK_PUSH_8;
        case VMT_FLOAT:
        case VMT_INT:
        case VMT_BOOL: return VMK_PUSH_4;
        case VMT_VARIABLE: return VMK_PUSH_VAR;
        case VMT_STRING: return VMK_PUSH_TEXT;
        default: return VMK_GENERIC;
      }
    case VM_POP: return VMK_POP;
    case VM_CONV: return VMK_CONV;
    case VM_B: return VMK_B;
    case VM_BT: return VMK_BT;
    case VM_BF: return VMK_BF;
    case VM_RET: return VMK_RET;
    case VM_CALL: return VMK_CALL;
    case VM_NOT: return t1 == VMT_BOOL ? VMK_NOT_BOOL : VMK_GENERIC;
    case VM_POPZ: return t1 == VMT_VARIABLE ? VMK_POPZ_VAR : VMK_GENERIC;
    case VM_BREAK: return (word & 0xffff) == VM_BREAK_INDEX_CHECK ? VMK_INDEX_CHECK : VMK_GENERIC;
    default: return VMK_GENERIC;
  }
}

// Whether push.v's reference names a built-in variable the way the argument variables are read.
bool ArgumentSource(uint32_t word, uint32_t ref) {
  return VM_PlainReference(ref) && static_cast<int32_t>(ref & VM_VARREF_ID_MASK) < VM_BUILTIN_VARIABLE_LIMIT &&
         VM_OwnDesignator(CodeBytecode_WordImmediate(word));
}

// Whether record r pushes a constant index: push.e K or push.i K.
bool ConstantIndex(const VMInsn& r) {
  return r.kind == VMK_PUSH_IMM || (r.kind == VMK_PUSH_4 && CodeBytecode_WordType1(r.word) == VMT_INT);
}

// Whether a push.v or pop record's variable may be a local: named so by the designator in the
// immediate, or by a designator the stack gives (an element access).
bool MayBeLocal(const VMInsn& r) {
  if (r.kind != VMK_PUSH_VAR && r.kind != VMK_POP) return false;
  if ((r.ref & VM_VARREF_INSTANCE_ID) != 0) return false;
  if ((r.ref & VM_VARREF_IMMEDIATE) == 0) return true;
  const int32_t designator = CodeBytecode_WordImmediate(r.word);
  return designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF;
}

// The stack entries instruction `r` takes and gives, for the few a designator's path to its element
// access passes through; false for any other (the walk then gives up).
bool StackEffect(const VMInsn& r, int32_t* takes, int32_t* gives) {
  *takes = 0;
  *gives = 1;
  // The value ops, conv to sgt: conv, neg and not take one entry, the others two.
  if (r.op >= VM_CONV && r.op <= VM_SGT) {
    *takes = r.op == VM_CONV || r.op == VM_NEG || r.op == VM_NOT ? 1 : 2;
    return true;
  }
  switch (r.op) {
    case VM_BREAK: *gives = 0; return r.kind == VMK_INDEX_CHECK;
    case VM_PUSH:
      if (CodeBytecode_WordType1(r.word) != VMT_VARIABLE || (r.ref & VM_VARREF_IMMEDIATE) != 0) {
        return (r.ref & VM_VARREF_INSTANCE_ID) == 0 || CodeBytecode_WordType1(r.word) != VMT_VARIABLE;
      }
      *takes = 2;
      return (r.ref & (VM_VARREF_INSTANCE_ID | VM_VARREF_NO_INDEX)) == 0;
    default: return false;
  }
}

// Whether the element access at record `at`, its designator taken from the stack, surely names no
// local: the designator is a constant other than the local ones, pushed in a straight run of records
// (none a branch's target) that leads to the access. False whenever that is not plain.
bool ElementSurelyNotLocal(const VMRunForm* form, const bool* joined, int32_t at) {
  const VMInsn& access = form->insns[at];
  if ((access.ref & VM_VARREF_INSTANCE_ID) != 0) return false;
  // The designator lies below the index, when there is one.
  int32_t want = (access.ref & VM_VARREF_NO_INDEX) != 0 ? 1 : 2;
  if (access.kind == VMK_POP) {
    const uint32_t how = CodeBytecode_WordType1(access.word);
    // Taken first, the value lies above the index.
    if (how == VM_POP_FORM_VALUE_FIRST) {
      ++want;
    } else if (how != VM_POP_FORM_VALUE_LAST) {
      return false;
    }
  }
  constexpr int32_t kMostWalk = 64;
  for (int32_t k = at - 1; k >= 0 && k >= at - kMostWalk; --k) {
    if (joined[k + 1]) return false;
    const VMInsn& r = form->insns[k];
    int32_t takes;
    int32_t gives;
    if (!StackEffect(r, &takes, &gives)) return false;
    if (gives >= want) {
      if (!ConstantIndex(r)) return false;
      const int32_t designator = r.constant.i32[0];
      return designator != DESIGNATOR_LOCAL && designator != DESIGNATOR_LOCAL_OR_SELF;
    }
    want += takes - gives;
  }
  return false;
}

// Gives each distinct id the records may reach as a local a slot (see kVMLocalSlots), kept in the
// record's `target`; before the super-instructions are marked, which keep their records' targets.
// The ids named as locals outright come first: an element's designator travels on the stack, so an
// array the code indexes may be a local too, and numbered in turn among the locals such ids, never
// filled, spread a level's slots in use past the few a call keeps and clears in fixed stores (see
// kVMKeptSlots). Elements whose designator is plainly another's (global.a[i]) take none: a callee
// reaching no more than the kept slots leaves its caller's others in place (see EnterScriptInline).
void AssignLocalSlots(VMRunForm* form) {
  int32_t ids[kVMLocalSlots];
  int32_t used = 0;
  // Records a branch lands on: a designator pushed before one may come another way.
  auto joined = std::make_unique<bool[]>(static_cast<size_t>(form->count) + 1);
  for (int32_t i = 0; i < form->count; ++i) {
    const VMInsn& r = form->insns[i];
    if ((r.kind == VMK_B || r.kind == VMK_BT || r.kind == VMK_BF) && r.target >= 0 && r.target <= form->count) {
      joined[static_cast<size_t>(r.target)] = true;
    }
  }
  for (const bool outright : {true, false}) {
    for (int32_t i = 0; i < form->count; ++i) {
      VMInsn& r = form->insns[i];
      if (!MayBeLocal(r) || ((r.ref & VM_VARREF_IMMEDIATE) != 0) != outright) continue;
      // A global's or an instance's element, which no slot serves: the level's slots stay few.
      if (!outright && ElementSurelyNotLocal(form, joined.get(), i)) {
        r.target = -1;
        continue;
      }
      const auto id = static_cast<int32_t>(r.ref & VM_VARREF_ID_MASK);
      int32_t slot = 0;
      while (slot < used && ids[slot] != id) ++slot;
      if (slot == used) {
        if (used == kVMLocalSlots) {
          r.target = -1;
          r.pad &= static_cast<uint8_t>(~VMF_LOCAL_SOURCE);  // the mark alone tells the slot's paths
          continue;
        }
        ids[used++] = id;
      }
      r.target = slot;
    }
  }
  form->slotCount = used;
}

// The constant a push record pushes as a number, and the entry type it pushes; false for others.
bool PushedConstant(const VMInsn& push, double* value, uint32_t* type) {
  if (ConstantIndex(push)) {
    *value = push.constant.i32[0];
    *type = VMT_INT;
    return true;
  }
  if (push.kind == VMK_PUSH_8 && CodeBytecode_WordType1(push.word) == VMT_DOUBLE) {
    *value = push.constant.real;
    *type = VMT_DOUBLE;
    return true;
  }
  return false;
}

// Marks `push.v X; push.v Y; op.v.v` at record i, with a following bt/bf after a comparison or a
// `pop.v.v Z` of an unindexed local or variable of self's after arithmetic.
void MarkTwoVariables(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const VMInsn& op = r[i + 2];
  if ((op.word & 0x00ff0000u) != CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE)) return;
  const bool compare = VM_IsCompareOp(op.op);
  if (!compare && !VM_IsArithOp(op.op)) return;
  r[i].kind = VMK_VAR_VAR_OP;
  r[i].span = 3;
  if (i + 4 > form->count) return;
  const VMInsn& after = r[i + 3];
  bool stored = false;
  if (compare) {
    if ((after.op == VM_BT || after.op == VM_BF) && after.target >= 0) {
      r[i].kind = VMK_VAR_VAR_BRANCH;
      r[i].span = 4;
    }
  } else if ((after.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) &&
             VM_FusableSource(after.word, after.ref, &stored) && stored) {
    r[i].kind = VMK_VAR_VAR_STORE;
    r[i].span = 4;
  }
}

// Marks the sequences that start at record i (a push.v) as one super-instruction, as far as the
// bytes alone decide; the loop checks the values when it runs them and otherwise runs record i alone.
void MarkSequenceKind(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  bool stored = false;
  if (i + 3 > form->count || !VM_FusableSource(r[i].word, r[i].ref, &stored)) return;
  const VMInsn& push = r[i + 1];
  const VMInsn& op = r[i + 2];
  bool secondStored = false;
  if (push.kind == VMK_PUSH_VAR && VM_FusableSource(push.word, push.ref, &secondStored)) {
    MarkTwoVariables(form, i);
    return;
  }
  double constant;
  uint32_t type;
  if (!PushedConstant(push, &constant, &type)) return;
  if ((op.word & 0x00ff0000u) != CodeBytecode_Word2(0, type, VMT_VARIABLE)) return;
  const uint8_t opcode = op.op;
  if (!VM_IsArithOp(opcode) && !VM_IsCompareOp(opcode)) return;
  r[i].constant.real = constant;
  if (type == VMT_DOUBLE) r[i].pad |= VMF_REAL_CONSTANT;
  r[i].kind = VMK_LOCAL_IMM_OP;
  r[i].span = 3;
  if (opcode == VM_MOD && type == VMT_INT && constant != 0) r[i].pad |= VMF_WHOLE_DIVISOR;
  if (i + 4 > form->count) return;
  const VMInsn& after = r[i + 3];
  if (VM_IsCompareOp(opcode)) {
    if ((after.op == VM_BT || after.op == VM_BF) && after.target >= 0) {
      r[i].kind = VMK_LOCAL_IMM_BRANCH;
      r[i].span = 4;
    }
    return;
  }
  if ((after.word & 0xffff0000u) == CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT)) {
    r[i].kind = VMK_LOCAL_IMM_CONV;
    r[i].span = 4;
  } else if (stored && (after.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) &&
             (after.word & 0xffffu) == (r[i].word & 0xffffu) && after.ref == r[i].ref) {
    r[i].kind = VMK_LOCAL_IMM_STORE;
    r[i].span = 4;
  }
}

void MarkSequence(VMRunForm* form, int32_t i) {
  MarkSequenceKind(form, i);
  VMInsn& r = form->insns[i];
  if ((r.pad & VMF_ARGUMENT_SOURCE) == 0) return;
  if (r.kind == VMK_LOCAL_IMM_OP) r.kind = VMK_ARG_IMM_OP;
  if (r.kind == VMK_LOCAL_IMM_BRANCH) r.kind = VMK_ARG_IMM_BRANCH;
  constexpr uint8_t kSources = VMF_ARGUMENT_SOURCE | VMF_LOCAL_SOURCE;
  if (r.kind == VMK_VAR_VAR_BRANCH && (r.pad & kSources) == VMF_ARGUMENT_SOURCE &&
      (form->insns[i + 1].pad & kSources) == VMF_ARGUMENT_SOURCE) {
    r.kind = VMK_ARG_ARG_BRANCH;
  }
}

// Whether a pop stores, value last, a value entry or a number the loop converts (see PoppedValue).
bool PoppedNumberOrValue(uint32_t word) {
  const uint32_t type = CodeBytecode_WordType2(word);
  return (word & 0xff0f0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, 0) &&
         (type == VMT_VARIABLE || type == VMT_INT || type == VMT_DOUBLE || type == VMT_BOOL);
}

// Whether record r is a one-index element push through the slots (see VMF_SLOT_INDEXED), whose
// element, converted, may index another element.
bool ElementIndexSource(const VMInsn& r) {
  return (r.kind == VMK_ELEMENT_PUSH || r.kind == VMK_SLOTTED_ELEMENT_PUSH) && (r.pad & VMF_SLOT_INDEXED) != 0;
}

// The most records an element record spans: well inside a record's span, with a constant's push before
// it and an op after it.
constexpr int32_t kMostElementSpan = 128;

// The records of a chain of arithmetic on one running value starting at record `at` and ending with its
// `conv.v.i` (see VMF_INDEX_CHAIN), or 0: `push.v X`, then pairs of an operand and an op, the operand
// `push.v Y`, `push K` or an element push record already marked (`c - w[i]`). Read by the words: the
// second marking of elements meets records the sequences have marked since.
int32_t IndexChainSpan(const VMRunForm* form, int32_t at, bool* elements) {
  constexpr int32_t kMostPairs = 6;
  const VMInsn* r = form->insns;
  bool stored = false;
  const auto variable = [&](const VMInsn& x) {
    return x.op == VM_PUSH && CodeBytecode_WordType1(x.word) == VMT_VARIABLE &&
           VM_FusableSource(x.word, x.ref, &stored);
  };
  if (!variable(r[at])) return 0;
  int32_t k = at + 1;
  for (int32_t pairs = 0; pairs < kMostPairs; ++pairs) {
    const VMInsn& x = r[k];
    const uint32_t t1 = CodeBytecode_WordType1(x.word);
    uint32_t type = VMT_VARIABLE;
    int32_t width = 1;
    if (x.kind == VMK_ELEMENT_PUSH || x.kind == VMK_SLOTTED_ELEMENT_PUSH || x.kind == VMK_ELEMENT2_PUSH) {
      width = x.span;
      *elements = true;
    } else if (x.op == VM_PUSH && (t1 == VMT_IMMEDIATE || t1 == VMT_INT)) {
      type = VMT_INT;
    } else if (x.op == VM_PUSH && t1 == VMT_DOUBLE) {
      type = VMT_DOUBLE;
    } else if (!variable(x)) {
      return 0;
    }
    if (k + width + 2 > form->count) return 0;
    const VMInsn& op = r[k + width];
    if (!VM_IsArithOp(op.op) || (op.word & 0x00ff0000u) != CodeBytecode_Word2(0, type, VMT_VARIABLE)) return 0;
    k += width + 1;
    if ((r[k].word & 0xffff0000u) == CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT)) return k + 1 - at;
  }
  return 0;
}

// The records of an index that starts at record `at` (I in VMK_ELEMENT_PUSH): 1 for a constant (see
// ConstantIndex), 2 for `push.v X; conv.v.i`, 4 for a VMK_LOCAL_IMM_CONV, the element push's and one
// more for an element through the slots converted (`a[b[i]]`, see ElementIndexSource), a chain's
// (IndexChainSpan, *chain set, and *elements when it reads an element), 0 for anything else.
int32_t IndexSpan(const VMRunForm* form, int32_t at, bool* chain, bool* elements) {
  *chain = false;
  if (at + 2 > form->count) return 0;
  const VMInsn* r = form->insns;
  bool stored = false;
  if (ConstantIndex(r[at])) return 1;
  if (ElementIndexSource(r[at]) && at + r[at].span < form->count &&
      (r[at + r[at].span].word & 0xffff0000u) == CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT)) {
    return r[at].span + 1;
  }
  if (r[at].kind == VMK_LOCAL_IMM_CONV) return 4;
  if (r[at].kind == VMK_PUSH_VAR && VM_FusableSource(r[at].word, r[at].ref, &stored) &&
      (r[at + 1].word & 0xffff0000u) == CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT)) {
    return 2;
  }
  const int32_t span = IndexChainSpan(form, at, elements);
  *chain = span > 0;
  return span;
}

// The argument slot of an element push whose designator `push` pushes and whose access is `access`, when
// its array is an argument's (`argument0[i]`), which no variable's list holds; else -1.
int8_t ArgumentArraySlot(const VMInsn& push, const VMInsn& access) {
  const auto id = static_cast<int32_t>(access.ref & VM_VARREF_ID_MASK);
  if (access.kind != VMK_PUSH_VAR || (access.ref & kVMReferenceFlags) != 0 || access.target != -1 ||
      !VM_OwnDesignator(push.constant.i32[0]) || id >= VM_BUILTIN_VARIABLE_LIMIT) {
    return -1;
  }
  const int8_t slot = VM_ArgumentSlotOf(id);
  return slot < kArgumentSlots ? slot : -1;
}

// Marks `push.e D; I; break; push.v/pop.v A[]` at record i, or its two-index form (VMK_ELEMENT2_PUSH) (see VMK_ELEMENT_PUSH), after the
// variable-and-constant sequences are marked.
void MarkElement(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  bool firstChain = false;
  bool secondChain = false;
  bool elements = false;
  const int32_t firstSpan = IndexSpan(form, i + 1, &firstChain, &elements);
  if (firstSpan == 0) return;
  const int32_t check = i + 1 + firstSpan;
  if (check + 1 > form->count) return;
  // A built-in array bounds its lone index itself, unchecked (`argument0[i]`): the element paths take only
  // indices a check would pass.
  const bool unchecked = r[check].kind != VMK_INDEX_CHECK;
  if (unchecked ? ArgumentArraySlot(r[i], r[check]) < 0 : check + 2 > form->count) return;
  int32_t accessAt = unchecked ? check : check + 1;
  // A second index: `push.i 32000; mul.i.i; J; break; add.i.i` (the row times the stride, plus J).
  const VMInsn& stride = r[accessAt];
  bool two = false;
  if (!unchecked && check + 4 < form->count && stride.kind == VMK_PUSH_4 &&
      CodeBytecode_WordType1(stride.word) == VMT_INT && stride.constant.i32[0] == ARRAY_ROW_STRIDE &&
      (r[check + 2].word & 0xffff0000u) == CodeBytecode_Word2(VM_MUL, VMT_INT, VMT_INT)) {
    const int32_t secondSpan = IndexSpan(form, check + 3, &secondChain, &elements);
    const int32_t secondCheck = check + 3 + secondSpan;
    if (secondSpan == 0 || secondCheck + 3 > form->count || r[secondCheck].kind != VMK_INDEX_CHECK ||
        (r[secondCheck + 1].word & 0xffff0000u) != CodeBytecode_Word2(VM_ADD, VMT_INT, VMT_INT)) {
      return;
    }
    accessAt = secondCheck + 2;
    two = true;
  }
  VMInsn& access = r[accessAt];
  if ((access.ref & kVMReferenceFlags) != 0 || accessAt - i + 1 > kMostElementSpan) return;
  if (access.kind == VMK_PUSH_VAR) {
    r[i].kind = two ? VMK_ELEMENT2_PUSH : VMK_ELEMENT_PUSH;
    // Read through its slot.
    if (const int8_t slot = ArgumentArraySlot(r[i], access); slot >= 0) {
      r[i].pad |= VMF_ARGUMENT_SOURCE;
      access.target = slot;
      if (const int32_t k = r[i + 1].constant.i32[0];
          unchecked && ConstantIndex(r[i + 1]) && k >= 0 && k < ARRAY_ROW_STRIDE)
        r[i].pad |= VMF_CONSTANT_INDEX;
    }
  } else if (access.kind == VMK_POP && PoppedNumberOrValue(access.word)) {
    r[i].kind = two ? VMK_ELEMENT2_POP : VMK_ELEMENT_POP;
  } else {
    return;
  }
  r[i].span = static_cast<uint8_t>(accessAt - i + 1);
  // The last index's first record (see ElementIndex): an element record's own target is otherwise unused.
  r[i].target = two ? 1 + firstSpan + 3 : 1;
  if (firstChain) r[i].pad |= VMF_INDEX_CHAIN;
  if (secondChain) r[i].pad |= VMF_INDEX2_CHAIN;
  if (elements) r[i].pad |= VMF_CHAIN_ELEMENTS;
}

// Marks `push.v X; op.v.v` (op.v.i, op.v.d) or `push K; op.k.v` at record i, an arithmetic op or a comparison of the
// value below with X or K (see VMK_STACK_VAR_OP), after every other super-instruction is marked: the
// record keeps what its push needs, and a push that is not a sequence's first is marked too (it runs
// on its own when the sequence does not).
void MarkStackOp(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  if (i + 2 > form->count) return;
  const VMInsn& op = r[i + 1];
  if (!VM_IsArithOp(op.op) && !VM_IsCompareOp(op.op)) return;
  bool stored = false;
  double constant;
  uint32_t type;
  if (r[i].kind == VMK_PUSH_VAR) {
    const uint32_t below = CodeBytecode_WordType2(op.word);
    if (!VM_FusableSource(r[i].word, r[i].ref, &stored) || CodeBytecode_WordType1(op.word) != VMT_VARIABLE ||
        (below != VMT_VARIABLE && below != VMT_INT && below != VMT_DOUBLE)) {
      return;
    }
    r[i].kind = VMK_STACK_VAR_OP;
  } else if (PushedConstant(r[i], &constant, &type)) {
    if ((op.word & 0x00ff0000u) != CodeBytecode_Word2(0, type, VMT_VARIABLE)) return;
    r[i].kind = VMK_STACK_IMM_OP;
    if (type == VMT_DOUBLE) r[i].pad |= VMF_REAL_CONSTANT;
    if (op.op == VM_MOD && type == VMT_INT && constant != 0) r[i].pad |= VMF_WHOLE_DIVISOR;
  } else {
    return;
  }
  r[i].span = 2;
}

// Marks a slotted local's store at record i followed by `b` to a variable's comparison and branch as a
// loop step (see VMK_IMM_STEP), last: the records it joins keep their kinds. Another variable's store
// runs as its own record, then the jump.
void MarkStep(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const uint8_t kind = r[i].kind;
  if ((kind != VMK_LOCAL_IMM_STORE && kind != VMK_VAR_VAR_STORE) || (r[i].pad & VMF_SLOTTED) == 0 ||
      i + 5 > form->count) {
    return;
  }
  const VMInsn& jump = r[i + 4];
  if (jump.kind != VMK_B || jump.target < 0 || jump.target >= form->count) return;
  const uint8_t test = r[jump.target].kind;
  if (test != VMK_LOCAL_IMM_BRANCH && test != VMK_VAR_VAR_BRANCH) return;
  r[i].kind = kind == VMK_LOCAL_IMM_STORE ? VMK_IMM_STEP : VMK_VAR_STEP;
  const VMInsn& tested = r[jump.target];
  const int32_t stored = kind == VMK_LOCAL_IMM_STORE ? i : i + 3;
  if ((tested.pad & VMF_SLOTTED) != 0 && tested.target == r[stored].target &&
      (tested.ref & VM_VARREF_ID_MASK) == (r[stored].ref & VM_VARREF_ID_MASK)) {
    r[i].pad |= VMF_SELF_TEST;
  }
}

// Marks `dup.v; push K; compare.k.v; bt/bf` at record i (see VMK_CASE_BRANCH), after the stack ops are
// marked, and `push K; compare.k.v; bt/bf` (VMK_STACK_IMM_BRANCH), also inside the first.
void MarkStackBranch(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const auto compareAndBranch = [&](int32_t at) {
    return at + 3 <= form->count && r[at].kind == VMK_STACK_IMM_OP && VM_IsCompareOp(r[at + 1].op) &&
           (r[at + 2].kind == VMK_BT || r[at + 2].kind == VMK_BF);
  };
  if (r[i].kind == VMK_GENERIC && r[i].op == VM_DUP && CodeBytecode_WordImmediate(r[i].word) == 0 &&
      CodeBytecode_WordType1(r[i].word) == VMT_VARIABLE && compareAndBranch(i + 1)) {
    r[i].kind = VMK_CASE_BRANCH;
    r[i].span = 4;
    // Cases K, K + 1, .. each `== K` going to its body: each case counts those from it on and keeps its K, so
    // the run loop finds the one a number takes by a subtraction (RunCaseBranches).
    const auto whole = [&](int32_t at) {
      const VMInsn& push = r[at + 1];
      const double k = (push.pad & VMF_REAL_CONSTANT) != 0 ? push.constant.real : push.constant.i32[0];
      return r[at + 2].op == VM_SEQ && r[at + 3].kind == VMK_BT && k == std::trunc(k) && std::fabs(k) < 0x1p30
                 ? static_cast<int32_t>(k)
                 : INT32_MIN;
    };
    const int32_t k = whole(i);
    r[i].constant.i32[0] = k != INT32_MIN ? 1 : 0;
    r[i].constant.i32[1] = k;
    for (int32_t at = i - 4, n = 1;
         k != INT32_MIN && at >= 0 && r[at].kind == VMK_CASE_BRANCH && r[at].constant.i32[0] == n && whole(at) == k - n;
         at -= 4, ++n) {
      ++r[at].constant.i32[0];
    }
  } else if (compareAndBranch(i)) {
    r[i].kind = VMK_STACK_IMM_BRANCH;
    r[i].span = 3;
  }
}

// Marks `push K` at record i followed by an element pop of K's type (`A[I] = K`) as one store (see
// VMK_CONSTANT_ELEMENT_POP), after the element accesses are marked.
void MarkConstantElement(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  double constant;
  uint32_t type;
  if (i + 2 > form->count || !PushedConstant(r[i], &constant, &type)) return;
  const VMInsn& element = r[i + 1];
  if ((element.kind != VMK_ELEMENT_POP && element.kind != VMK_ELEMENT2_POP) ||
      CodeBytecode_WordType2(r[i + element.span].word) != type) {
    return;
  }
  r[i].kind = VMK_CONSTANT_ELEMENT_POP;
  r[i].span = static_cast<uint8_t>(1 + element.span);
}

// Marks `t = a[i]; a[i] = a[j]; a[j] = t` at record i as one swap (see VMK_ELEMENT_SWAP, VMK_ELEMENT2_SWAP), after the
// element accesses are marked VMF_SLOT_INDEXED: one array local, its indices a local each (`push.v X`
// or VMK_LOCAL_IMM_CONV), T another local that no index reads; or the same by two indices of one array.
void MarkElementSwap(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const auto slotIndexed = [&](int32_t at, bool push) {
    if (at >= form->count) return false;
    const VMInsn& e = r[at];
    const bool kind =
        push ? e.kind == VMK_ELEMENT_PUSH || e.kind == VMK_SLOTTED_ELEMENT_PUSH : e.kind == VMK_ELEMENT_POP;
    if (!kind || (e.pad & VMF_SLOT_INDEXED) == 0 || e.target != 1 || at + e.span > form->count) return false;
    const VMInsn& source = r[at + 1];
    return (source.kind == VMK_PUSH_VAR || source.kind == VMK_LOCAL_IMM_CONV) && (source.pad & VMF_LOCAL_SOURCE) != 0 &&
           source.target >= 0 && (push || CodeBytecode_WordType2(r[at + e.span - 1].word) == VMT_VARIABLE);
  };
  // The same element: designator, index and array (a pop's access word differs from a push's).
  const auto same = [&](int32_t a, int32_t b) {
    const int32_t span = r[a].span;
    return r[b].span == span && VM_SameRecords(r, a, b, span - 1) && r[a + span - 1].ref == r[b + span - 1].ref;
  };
  // Two indices (`t = a[d, i]; ...`): any array the records reach, no index reading an element.
  const auto twoIndex = [&](int32_t at, bool push) {
    if (at >= form->count) return false;
    const VMInsn& e = r[at];
    return e.kind == (push ? VMK_ELEMENT2_PUSH : VMK_ELEMENT2_POP) &&
           (e.pad & (VMF_CHAIN_ELEMENTS | VMF_ARGUMENT_SOURCE)) == 0 && at + e.span <= form->count &&
           (push || CodeBytecode_WordType2(r[at + e.span - 1].word) == VMT_VARIABLE);
  };
  const bool two = r[i].kind == VMK_ELEMENT2_PUSH;
  const auto element = [&](int32_t at, bool push) { return two ? twoIndex(at, push) : slotIndexed(at, push); };
  if (!element(i, true)) return;
  const int32_t first = r[i].span;
  const int32_t held = i + first;
  const int32_t second = held + 1;
  if (held >= form->count || !element(second, true)) return;
  const int32_t secondSpan = r[second].span;
  const int32_t storeFirst = second + secondSpan;
  const int32_t push = storeFirst + first;
  const int32_t storeSecond = push + 1;
  if (!element(storeFirst, false) || push >= form->count || !element(storeSecond, false) ||
      storeSecond + secondSpan - i > 255) {
    return;
  }
  const VMInsn& t = r[held];
  const VMInsn& t2 = r[push];
  const VMInsn& array = r[i + first - 1];
  const auto tid = t.ref & VM_VARREF_ID_MASK;
  // Whether an index of the element at `at` reads a variable of T's name.
  const auto readsT = [&](int32_t at) {
    for (int32_t k = at + 1; k < at + r[at].span - 1; ++k) {
      if (r[k].op == VM_PUSH && CodeBytecode_WordType1(r[k].word) == VMT_VARIABLE &&
          (r[k].ref & VM_VARREF_ID_MASK) == tid)
        return true;
    }
    return false;
  };
  if (t.kind != VMK_POP || (t.word & 0xffff0000u) != CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) ||
      (t.pad & VMF_LOCAL_SOURCE) == 0 || t.target < 0 || t2.kind != VMK_PUSH_VAR || (t2.pad & VMF_LOCAL_SOURCE) == 0 ||
      t2.target != t.target || (t2.ref & VM_VARREF_ID_MASK) != tid || !same(i, storeFirst) ||
      !same(second, storeSecond) || r[second + secondSpan - 1].ref != array.ref ||
      r[second + secondSpan - 1].target != array.target) {
    return;
  }
  if (two ? readsT(i) || readsT(second) || (array.ref & VM_VARREF_ID_MASK) == tid ||
                r[second].constant.i32[0] != r[i].constant.i32[0]
          : r[i + 1].target == t.target || r[second + 1].target == t.target || array.target == t.target) {
    return;
  }
  // Both elements in one row (`a[d, i]`, `a[d, j]`): the swap reads the row's index once.
  const bool oneRow = two && r[i].target == r[second].target && VM_SameRecords(r, i + 1, second + 1, r[i].target - 4);
  r[i].target = first | secondSpan << 8 | r[i].kind << 16 | (oneRow ? kVMSwapOneRow : 0);
  r[i].kind = two ? VMK_ELEMENT2_SWAP : VMK_ELEMENT_SWAP;
  r[i].span = static_cast<uint8_t>(storeSecond + secondSpan - i);
}

// Whether record `at` is an element pop (one index or two) of a value entry that ends inside the form.
bool ValueElementPop(const VMRunForm* form, int32_t at) {
  const VMInsn& e = form->insns[at];
  return (e.kind == VMK_ELEMENT_POP || e.kind == VMK_ELEMENT2_POP) && at + e.span <= form->count &&
         CodeBytecode_WordType2(form->insns[at + e.span - 1].word) == VMT_VARIABLE;
}

// Marks `push.v X; <element pop>` at record i, X a local with a slot, as one store (see
// VMK_LOCAL_ELEMENT_POP), after the real expressions are marked: one that takes the push keeps it.
void MarkLocalElementPop(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const VMInsn& x = r[i];
  if (x.kind != VMK_PUSH_VAR || (x.pad & VMF_LOCAL_SOURCE) == 0 || x.target < 0 || i + 2 > form->count) return;
  if (!ValueElementPop(form, i + 1) || 1 + r[i + 1].span > 255) return;
  // The push keeps its span: a real expression that takes it as a leaf reads the record as it was.
  r[i].kind = VMK_LOCAL_ELEMENT_POP;
}

// Whether the element push at record i reads self's or a global array by one index whose plan its cache holds, so a
// cached move or push reads it testing neither: a local's, an argument's or a constant index alike.
bool CachedElementPush(const VMRunForm* form, int32_t i) {
  const VMInsn& push = form->insns[i];
  if (push.kind != VMK_ELEMENT_PUSH || (push.pad & (VMF_SLOT_INDEXED | VMF_ARGUMENT_SOURCE)) != 0) return false;
  const VMNodeCache* cache = form->insns[i + push.span - 1].constant.cache;
  return cache != nullptr && cache->plans[0].form != kVMPlanNone;
}

// Marks an element push at record i followed by an element pop of a value entry or a local's value pop
// as one move (see VMK_ELEMENT_MOVE, VMK_ELEMENT2_MOVE), after the real expressions are marked and the
// element records given their caches: the push keeps its own.
void MarkElementMove(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const VMInsn& push = r[i];
  const bool two = push.kind == VMK_ELEMENT2_PUSH;
  if ((!two && ((push.kind != VMK_ELEMENT_PUSH && push.kind != VMK_SLOTTED_ELEMENT_PUSH) || push.target != 1)) ||
      i + push.span >= form->count) {
    return;
  }
  const VMInsn& pop = r[i + push.span];
  const bool local =
      pop.kind == VMK_POP && (pop.pad & VMF_LOCAL_SOURCE) != 0 && pop.target >= 0 && pop.word == kLocalValuePop;
  if (!(local || ValueElementPop(form, i + push.span)) || push.span + pop.span > 255) return;
  const bool cachedMove = local && CachedElementPush(form, i);
  // The push keeps its span and target: a real expression that takes it as a leaf reads it as it was.
  r[i].kind = cachedMove ? VMK_CACHED_MOVE : two ? VMK_ELEMENT2_MOVE : VMK_ELEMENT_MOVE;
}

// Marks an arithmetic op of two value entries, or an add of a text on top of a value entry, at record
// i followed by the pop of its result into a variable as VAR_VAR_STORE stores it (see VMK_ARITH_STORE).
void MarkArithStore(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  bool stored = false;
  const uint32_t types = r[i].word & 0x00ff0000u;
  if (r[i].kind != VMK_ARITH || i + 2 > form->count ||
      (types != CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE) &&
       !(r[i].op == VM_ADD && types == CodeBytecode_Word2(0, VMT_STRING, VMT_VARIABLE)))) {
    return;
  }
  const VMInsn& pop = r[i + 1];
  if ((pop.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) &&
      VM_FusableSource(pop.word, pop.ref, &stored) && stored) {
    r[i].kind = VMK_ARITH_STORE;
    r[i].span = 2;
  }
}

// Whether a record reads (or, a pop, writes) an unindexed local that has a slot.
bool Slotted(const VMInsn& r) {
  if (r.target < 0) return false;
  if ((r.pad & VMF_LOCAL_SOURCE) != 0) return true;
  return r.op == VM_POP && VM_LocalSource(r.word, r.ref);
}

// Marks the store and test sequences whose variables are all locals with slots (VMF_SLOTTED), after
// the sequences are marked.
void MarkSlotted(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  switch (r[i].kind) {
    case VMK_LOCAL_IMM_STORE:
    case VMK_LOCAL_IMM_BRANCH:
      if (Slotted(r[i])) r[i].pad |= VMF_SLOTTED;
      break;
    case VMK_LOCAL_IMM_OP:
      if (Slotted(r[i]) && VM_IsArithOp(r[i + 2].op)) r[i].pad |= VMF_SLOTTED;
      break;
    case VMK_VAR_VAR_OP:
      if (Slotted(r[i]) && Slotted(r[i + 1]) && VM_IsArithOp(r[i + 2].op)) r[i].pad |= VMF_SLOTTED;
      break;
    case VMK_VAR_VAR_BRANCH:
      if (Slotted(r[i]) && Slotted(r[i + 1])) r[i].pad |= VMF_SLOTTED;
      break;
    case VMK_VAR_VAR_STORE:
      if (Slotted(r[i]) && Slotted(r[i + 1]) && Slotted(r[i + 3])) r[i].pad |= VMF_SLOTTED;
      break;
    case VMK_ELEMENT_PUSH:
    case VMK_ELEMENT_POP:
      // One index, `push.v X; conv.v.i` (its access is the fifth record), of a local array.
      if (r[i].constant.i32[0] == DESIGNATOR_LOCAL && r[i].span == 5 && r[i + 1].kind == VMK_PUSH_VAR &&
          (r[i + 1].pad & VMF_LOCAL_SOURCE) != 0 && r[i + 1].target >= 0 && r[i + 4].target >= 0) {
        r[i].pad |= VMF_SLOTTED;
        if (r[i].kind == VMK_ELEMENT_PUSH) r[i].kind = VMK_SLOTTED_ELEMENT_PUSH;
      }
      break;
    default: break;
  }
}

// Whether the index computation at record `at` reads a local with a slot or an element through the
// slots (see IndexSpan).
bool SlottedIndexSource(const VMInsn& r) {
  return ElementIndexSource(r) ||
         ((r.kind == VMK_PUSH_VAR || r.kind == VMK_LOCAL_IMM_CONV) && (r.pad & VMF_LOCAL_SOURCE) != 0 && r.target >= 0);
}

// Marks the element records whose array and index variables are all locals with slots
// (VMF_SLOT_INDEXED), after MarkSlotted: an element record's `target` is otherwise unused.
void MarkSlotIndexed(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const uint8_t kind = r[i].kind;
  const bool two = kind == VMK_ELEMENT2_PUSH || kind == VMK_ELEMENT2_POP;
  if (!two && kind != VMK_ELEMENT_PUSH && kind != VMK_ELEMENT_POP && kind != VMK_SLOTTED_ELEMENT_PUSH) return;
  const int32_t designator = r[i].constant.i32[0];
  // A constant index too (`rec[2]`): its push's target becomes a slot in range, which its ref, 0, names
  // no local of, for the index's read to find the constant once the slot's read failed. Only a short
  // push: a long one's ref holds its operand, which can name a local, and its constant is out of range.
  const auto source = [&](VMInsn& x) { return SlottedIndexSource(x) || x.kind == VMK_PUSH_IMM; };
  if ((designator != DESIGNATOR_LOCAL && designator != DESIGNATOR_LOCAL_OR_SELF) || r[i + r[i].span - 1].target < 0 ||
      !source(r[i + 1]) || (two && !source(r[i + r[i].target])) ||
      (r[i].pad & (VMF_INDEX_CHAIN | VMF_INDEX2_CHAIN)) != 0) {
    return;
  }
  for (VMInsn* x : {&r[i + 1], &r[i + r[i].target]}) {
    if (x->kind == VMK_PUSH_IMM) x->target = 0;
  }
  r[i].pad |= VMF_SLOT_INDEXED;
  if (const int32_t k = r[i + 1].constant.i32[0];
      !two && r[i + 1].kind == VMK_PUSH_IMM && k >= 0 && k < ARRAY_ROW_STRIDE)
    r[i].pad |= VMF_CONSTANT_INDEX;
}

// Marks `push.e K` or `push.i K` followed by `conv.i.v` at record i (see VMK_INT_VALUE), after every
// other super-instruction is marked: those find their constants by the push's kind.
void MarkIntValue(VMRunForm* form, int32_t i) {
  const VMInsn* r = form->insns;
  if (i + 2 > form->count || !ConstantIndex(r[i])) return;
  if ((r[i + 1].word & 0xffff0000u) != CodeBytecode_Word2(VM_CONV, VMT_INT, VMT_VARIABLE)) return;
  form->insns[i].kind = VMK_INT_VALUE;
  form->insns[i].span = 2;
}

// Marks `push.v X; push.s K; cmp.s.v` for == or != at record i (see VMK_TEXT_COMPARE), X a local, one
// of self's or a global variable.
void MarkTextCompare(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  bool stored = false;
  if (r[i].kind != VMK_PUSH_VAR || i + 3 > form->count || !VM_FusableSource(r[i].word, r[i].ref, &stored) || !stored ||
      r[i + 1].kind != VMK_PUSH_TEXT) {
    return;
  }
  const VMInsn& compare = r[i + 2];
  if ((compare.op != VM_SEQ && compare.op != VM_SNE) ||
      (compare.word & 0x00ff0000u) != CodeBytecode_Word2(0, VMT_STRING, VMT_VARIABLE)) {
    return;
  }
  r[i].kind = VMK_TEXT_COMPARE;
  r[i].span = 3;
}

// Marks `conv.v.i; break; push.v A[]` or `...; pop.v A[]` at record i (see VMK_INDEX_PUSH), or its
// two-index form (VMK_INDEX2_PUSH), the designator and the index taken from the stack, after every
// other mark.
void MarkIndexElement(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  if (i + 3 > form->count || r[i].kind != VMK_CONV ||
      (r[i].word & 0xffff0000u) != CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT) ||
      r[i + 1].kind != VMK_INDEX_CHECK) {
    return;
  }
  // The second index of two: the row times the stride below it, added.
  const bool two =
      i + 4 <= form->count && (r[i + 2].word & 0xffff0000u) == CodeBytecode_Word2(VM_ADD, VMT_INT, VMT_INT);
  const VMInsn& access = r[two ? i + 3 : i + 2];
  if ((access.ref & kVMReferenceFlags) != 0) return;
  if (access.kind == VMK_PUSH_VAR) {
    r[i].kind = two ? VMK_INDEX2_PUSH : VMK_INDEX_PUSH;
  } else if (access.kind == VMK_POP && PoppedNumberOrValue(access.word)) {
    r[i].kind = two ? VMK_INDEX2_POP : VMK_INDEX_POP;
  } else {
    return;
  }
  r[i].span = two ? 4 : 3;
}

// The access record of the element record at i, or null for another record.
VMInsn* ElementAccess(VMRunForm* form, int32_t i) {
  VMInsn& r = form->insns[i];
  // A swap keeps its first push's cache, as the push would have it.
  if (r.kind == VMK_ELEMENT_SWAP) return &r + (r.target & 0xff) - 1;
  const uint8_t kind = r.kind == VMK_REAL_EXPR ? VM_RealExprSlot(form->insns, i)->kind : r.kind;
  switch (kind) {
    case VMK_ELEMENT_PUSH:
    case VMK_ELEMENT_POP:
    case VMK_ELEMENT2_PUSH:
    case VMK_ELEMENT2_POP:
    case VMK_SLOTTED_ELEMENT_PUSH: return &r + r.span - 1;
    default: return nullptr;
  }
}

// A local with a slot read as RecordReal reads it (VMF_LOCAL_SOURCE), as a plan's term.
bool PlanLocal(const VMInsn& r, VMIndexTerm* term) {
  if (r.op != VM_PUSH || CodeBytecode_WordType1(r.word) != VMT_VARIABLE || (r.pad & VMF_LOCAL_SOURCE) == 0 ||
      r.target < 0 || r.target >= kVMLocalSlots) {
    return false;
  }
  *term = {0.0, VALUE_REAL, static_cast<int32_t>(r.ref & VM_VARREF_ID_MASK), r.target, 0};
  return true;
}

// A constant `k` taken in by `op` (add, subtract, multiply or mod) as a plan's term: one to subtract adds
// -K, as x - K is x + -K for every x, so that a constant's term never subtracts.
VMIndexTerm ConstantTerm(double k, uint8_t op) {
  if (op == VM_SUB) return {-k, VALUE_REAL, 0, kVMTermConstant, VM_ADD};
  return {k, VALUE_REAL, 0, kVMTermConstant, op};
}

// A variable of self's, other's, a global one or an argument, as a plan's term: every push.v RecordReal
// reads without a local's slot.
bool PlanRecord(const VMInsn& r, VMIndexTerm* term) {
  if (r.op != VM_PUSH || CodeBytecode_WordType1(r.word) != VMT_VARIABLE ||
      (r.pad & (VMF_OWN_SOURCE | VMF_ARGUMENT_SOURCE)) == 0 || (r.pad & VMF_LOCAL_SOURCE) != 0) {
    return false;
  }
  term->record = &r;
  term->slot = kVMTermRecord;
  term->id = 0;
  term->op = 0;
  return true;
}

// The form of a plan of `count` terms (see kVMPlanTerms).
uint8_t PlanForm(const VMIndexTerm* t, int32_t count) {
  const auto local = [&](int32_t k) { return t[k].slot >= 0; };
  const auto constant = [&](int32_t k) { return t[k].slot == kVMTermConstant; };
  if (!local(0)) {
    const bool argument = count == 1 && t[0].slot == kVMTermRecord && (t[0].record->pad & VMF_ARGUMENT_SOURCE) != 0 &&
                          t[0].record->target >= 0 && t[0].record->target < kArgumentSlots;
    return argument ? kVMPlanArgument : kVMPlanTerms;
  }
  for (int32_t k = 1; k < count; ++k) {
    if (!local(k) && !constant(k)) return kVMPlanTerms;
  }
  if (count == 1) return kVMPlanLocal;
  if (count == 2 && !local(1) && t[1].op == VM_ADD) return kVMPlanLocalAddK;
  if (count == 2 && !local(1) && t[1].op == VM_MUL) return kVMPlanLocalMulK;
  if (count == 2 && t[1].op == VM_ADD) return kVMPlanLocalAddLocal;
  if (count == 3 && !local(1) && t[1].op == VM_MUL && local(2) && t[2].op == VM_ADD) return kVMPlanLocalMulKAddLocal;
  if (count == 2 && t[1].op == VM_MOD) return local(1) ? kVMPlanLocalModLocal : kVMPlanLocalModK;
  return kVMPlanTerms;
}

// The ops a plan's terms take in: a mod only in the forms of one (see kVMPlanLocalModLocal).
bool PlannedOp(uint8_t op) { return op == VM_ADD || op == VM_SUB || op == VM_MUL || op == VM_MOD; }

// A plan of `count` terms made, with its form; false, the plan left empty, for a mod outside its forms.
bool FinishPlan(VMIndexPlan* plan, int32_t count) {
  const uint8_t form = PlanForm(plan->terms, count);
  if (form == kVMPlanTerms) {
    for (int32_t k = 1; k < count; ++k) {
      if (plan->terms[k].op == VM_MOD) return false;
    }
  }
  plan->count = count;
  plan->form = form;
  // The argument's slot kept in the term's unused id: read without its record.
  if (form == kVMPlanArgument) plan->terms[0].id = plan->terms[0].record->target;
  const VMIndexTerm& last = plan->terms[count - 1];
  plan->looped = static_cast<uint8_t>(count - (count > 1 && last.slot == kVMTermConstant && last.op == VM_ADD));
  return true;
}

// The plan of an index whose computation starts at record `source` (`chain`: a chain, see
// VMF_INDEX_CHAIN), the records decoded as the loop's index paths decode them (SourceIndex,
// ChainIndex); false, the plan left empty, when an operand or an op is not one a plan takes.
bool PlanIndex(const VMInsn* source, bool chain, VMIndexPlan* plan) {
  VMIndexTerm* t = plan->terms;
  plan->count = 0;
  plan->form = kVMPlanNone;
  if (!chain) {
    if (!PlanLocal(*source, &t[0]) && !PlanRecord(*source, &t[0])) {
      // A constant index: pushed as an int in range, it is never read as a variable's reference.
      if (source->kind != VMK_PUSH_IMM && source->kind != VMK_PUSH_4) return false;
      const int32_t index = source->constant.i32[0];
      if (index < 0 || index >= ARRAY_ROW_STRIDE) return false;
      t[0] = {static_cast<double>(index), VALUE_REAL, 0, kVMTermConstant, 0};
      plan->count = 1;
      plan->form = kVMPlanConstant;
      return true;
    }
    int32_t count = 1;
    if (source->kind == VMK_LOCAL_IMM_CONV) {
      // A whole divisor's remainder in 32 bits (VMF_WHOLE_DIVISOR) is the mod's own.
      const uint8_t op = source[2].op;
      if (!PlannedOp(op) ||
          (op == VM_MOD && VM_RefusedDivisor(source->constant.real, (source->pad & VMF_REAL_CONSTANT) != 0))) {
        return false;
      }
      t[1] = ConstantTerm(source->constant.real, op);
      count = 2;
    }
    return FinishPlan(plan, count);
  }
  if (!PlanLocal(*source, &t[0]) && !PlanRecord(*source, &t[0])) return false;
  const VMInsn* r = source + 1;
  int32_t count = 1;
  do {
    if (count == kVMIndexTerms) return false;
    VMIndexTerm& term = t[count];
    const uint32_t type = CodeBytecode_WordType1(r->word);
    if (r->kind == VMK_ELEMENT_PUSH || r->kind == VMK_SLOTTED_ELEMENT_PUSH || r->kind == VMK_ELEMENT2_PUSH) {
      return false;
    }
    const uint8_t op = r[1].op;
    if (!PlannedOp(op)) return false;
    if (type == VMT_VARIABLE) {
      if (!PlanLocal(*r, &term) && !PlanRecord(*r, &term)) return false;
      term.op = op;
    } else {
      const double k = type == VMT_DOUBLE ? r->constant.real : static_cast<double>(r->constant.i32[0]);
      // A divisor the mod refuses is reported by the records.
      if (op == VM_MOD && VM_RefusedDivisor(k, type == VMT_DOUBLE)) return false;
      term = ConstantTerm(k, op);
    }
    ++count;
    r += 2;
  } while (r->op != VM_CONV);
  return FinishPlan(plan, count);
}

// Gives each element record of self's, a self-or-global or a global array a VMNodeCache, and each
// element push or pop whose indices all have plans one holding them; last: the marks compare the
// access records' operands, which their constants copy.
void GiveNodeCaches(VMRunForm* form) {
  const auto cached = [&](int32_t i) {
    const int32_t designator = form->insns[i].constant.i32[0];
    if ((form->insns[i].pad & VMF_ARGUMENT_SOURCE) != 0) return false;  // read through its slot
    return designator == DESIGNATOR_SELF || designator == DESIGNATOR_SELF_OR_GLOBAL || designator == DESIGNATOR_GLOBAL;
  };
  // Whether the element record at i is a push or a pop whose indices all have plans, made into `plans`.
  const auto planned = [&](int32_t i, VMIndexPlan* plans) {
    const VMInsn& r = form->insns[i];
    // A real expression that starts with the push keeps the push's flags and span (see ElementAccess).
    const uint8_t kind = r.kind == VMK_REAL_EXPR      ? VM_RealExprSlot(form->insns, i)->kind
                         : r.kind == VMK_ELEMENT_SWAP ? static_cast<uint8_t>(r.target >> 16 & 0xff)
                                                      : r.kind;
    const bool two = kind == VMK_ELEMENT2_PUSH || kind == VMK_ELEMENT2_POP;
    if (!two && kind != VMK_ELEMENT_PUSH && kind != VMK_SLOTTED_ELEMENT_PUSH && kind != VMK_ELEMENT_POP) return false;
    // A pop through the slots has its own path; past it (a write that grows the array, or the array's
    // first) the cache would only send the store the longer way.
    const bool pop = kind == VMK_ELEMENT_POP || kind == VMK_ELEMENT2_POP;
    if (pop && (r.pad & VMF_SLOT_INDEXED) != 0 && !cached(i)) return false;
    if (!PlanIndex(&r + 1, (r.pad & VMF_INDEX_CHAIN) != 0, &plans[0])) return false;
    if (!two) return true;
    if (PlanIndex(&r + r.target, (r.pad & VMF_INDEX2_CHAIN) != 0, &plans[1])) return true;
    plans[0] = {};
    return false;
  };
  // The accesses given a cache and their plans, the caches then made in one block.
  struct Given {
    VMInsn* access;
    VMIndexPlan plans[2];
  };
  std::vector<Given> given;
  for (int32_t i = 0; i < form->count; ++i) {
    VMInsn* access = ElementAccess(form, i);
    if (access == nullptr) continue;
    access->constant.cache = nullptr;
    Given g = {access, {}};
    if (planned(i, g.plans) || cached(i)) given.push_back(g);
  }
  if (given.empty()) return;
  form->caches = static_cast<VMNodeCache*>(MEM_ALLOC(sizeof(VMNodeCache) * given.size()));
  std::memset(static_cast<void*>(form->caches), 0, sizeof(VMNodeCache) * given.size());
  for (size_t k = 0; k < given.size(); ++k) {
    VMNodeCache* cache = &form->caches[k];
    std::memcpy(static_cast<void*>(cache->plans), given[k].plans, sizeof given[k].plans);
    cache->self = cache;
    given[k].access->constant.cache = cache;
  }
}

// Runs `each` on the steps of every real expression's program and of its loop's copy.
template <typename Each>
void EachRealProgram(VMRunForm* form, Each each) {
  for (int32_t i = 0; i < form->count && form->realExprs != nullptr; ++i) {
    if (form->insns[i].kind != VMK_REAL_EXPR) continue;
    VMRealExpr* e = VM_RealExprSlot(form->insns, i);
    each(e->code, e->codeSteps);
    if (e->loop != e->code) each(e->loop, e->loopSteps);
  }
}

// Gives the real expressions' element steps (a read, or a store of a register) whose indices have plain
// plans their node cache (VMRS_ELEMENT1_PLANNED .., VMRS_STORE_ELEMENT_PLANNED); a read through the slots
// by two indices not so planned, VMRS_ELEMENT2_SLOTS. After the caches are given.
void NameElementLeaves(VMRunForm* form) {
  // The forms a step works out inline: a tile's neighbour (`map[x + 1, y + dy]`) and the like.
  const auto plain = [](const VMIndexPlan& plan) {
    return plan.form == kVMPlanLocal || plan.form == kVMPlanLocalAddK || plan.form == kVMPlanLocalAddLocal;
  };
  const auto name = [&](VMRealStep* steps, int32_t count) {
    for (int32_t j = 0; j < count; ++j) {
      VMRealStep& s = steps[j];
      const bool store = (s.code == VMRS_STORE_ELEMENT1 || s.code == VMRS_STORE_ELEMENT2) &&
                         (s.mode & VMRM_A_CONSTANT) == 0 && (s.record->pad & VMF_SLOT_INDEXED) == 0;
      if (s.code != VMRS_ELEMENT1 && s.code != VMRS_ELEMENT2 && !store) continue;
      const VMInsn& access = s.record[s.record->span - 1];
      const VMNodeCache* cache = access.constant.cache;
      const bool two = s.code == VMRS_ELEMENT2 || s.code == VMRS_STORE_ELEMENT2;
      if (s.code == VMRS_ELEMENT2 && (s.record->pad & VMF_SLOT_INDEXED) != 0) {
        s.code = VMRS_ELEMENT2_SLOTS;  // its own path reads a product's `a[i, k]` faster
      } else if (cache != nullptr && (plain(cache->plans[0]) || (!store && cache->plans[0].count == 1)) &&
                 (!two || plain(cache->plans[1]) || cache->plans[1].form == kVMPlanConstant) &&
                 (s.record->pad & VMF_ARGUMENT_SOURCE) == 0) {
        const int32_t designator = s.record->constant.i32[0];
        const bool local = designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF;
        // One variable other than a local, or a constant, keeps its step, which reads it by the plan too.
        if (plain(cache->plans[0]))
          s.code = store ? VMRS_STORE_ELEMENT_PLANNED : two ? VMRS_ELEMENT2_PLANNED : VMRS_ELEMENT1_PLANNED;
        s.cache = cache;
        s.slot = static_cast<int16_t>(local ? std::max(access.target, -1) : -1);
        s.id = static_cast<int32_t>(access.ref & VM_VARREF_ID_MASK);
      }
    }
  };
  EachRealProgram(form, [&](VMRealStep* steps, int32_t count) {
    name(steps, count);
    VM_KnownLocals(steps, count);
  });
}

// Gives the real expressions' VMRS_OWN steps of a record with a cache that cache (VMRS_OWN_CACHED);
// after the caches are given.
void CacheOwnLeaves(VMRunForm* form) {
  const auto cache = [](VMRealStep* steps, int32_t count) {
    for (int32_t j = 0; j < count; ++j) {
      VMRealStep& s = steps[j];
      if (s.code != VMRS_OWN) continue;
      if (VMOwnCache* own = VM_OwnCacheOf(s.record)) {
        s.code = VMRS_OWN_CACHED;
        s.own = own;
      }
    }
  };
  EachRealProgram(form, cache);
}

// Gives the push.v records marked VMF_OWN_SOURCE, and the pops of a value into such a variable (which
// it marks so), the VMOwnCache of their designator and id, one for all the form's records of it (see
// VM_OwnCacheOf); last, as the marks read their targets and constants.
void GiveOwnCaches(VMRunForm* form) {
  // Pops of a value entry, value last, are marked here, with their caches.
  const auto owned = [](const VMInsn& r) {
    if ((r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE)) {
      return r.pad == 0 && VM_OwnSource(r.word, r.ref);
    }
    return CodeBytecode_WordOp(r.word) == VM_PUSH && CodeBytecode_WordType1(r.word) == VMT_VARIABLE &&
           (r.pad & VMF_OWN_SOURCE) != 0 && VM_OwnSource(r.word, r.ref);
  };
  const auto key = [](const VMInsn& r) { return uint64_t{r.word & 0xffffu} << 32 | (r.ref & VM_VARREF_ID_MASK); };
  // The record whose constant holds record i's cache, counted from i: its own, which holds no more
  // than the operand's copy, or else the op's after its constant's push, which holds nothing; -1 for
  // none.
  const auto holder = [&](int32_t i) -> int32_t {
    const VMInsn& r = form->insns[i];
    const bool constant = r.kind == VMK_LOCAL_IMM_OP || r.kind == VMK_LOCAL_IMM_BRANCH ||
                          r.kind == VMK_LOCAL_IMM_CONV || r.kind == VMK_LOCAL_IMM_STORE;
    if (!constant) return r.constant.i32[1] == 0 && static_cast<uint32_t>(r.constant.i32[0]) == r.ref ? 0 : -1;
    return i + 2 < form->count && form->insns[i + 2].constant.bits == 0 ? 2 : -1;
  };
  std::vector<uint64_t> keys;
  std::vector<int32_t> holders(static_cast<size_t>(form->count), -1);
  for (int32_t i = 0; i < form->count; ++i) {
    VMInsn& r = form->insns[i];
    if (!owned(r)) continue;
    if ((holders[static_cast<size_t>(i)] = holder(i)) >= 0) keys.push_back(key(r));
  }
  if (keys.empty()) return;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  const size_t count = keys.size();
  form->ownCaches = static_cast<VMOwnCache*>(MEM_ALLOC(sizeof(VMOwnCache) * count));
  for (size_t k = 0; k < count; ++k) {
    // Standing for no instance at first: no instance is the cache's own address.
    const bool other = static_cast<int16_t>(keys[k] >> 32) == DESIGNATOR_OTHER;
    form->ownCaches[k] = {&form->ownCaches[k], nullptr, 0, other ? &VMFrame::other : &VMFrame::self};
  }
  for (int32_t i = 0; i < form->count; ++i) {
    const int32_t on = holders[static_cast<size_t>(i)];
    if (on < 0) continue;
    VMInsn& r = form->insns[i];
    const auto at = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), key(r)) - keys.begin());
    form->insns[i + on].constant.own = &form->ownCaches[at];
    r.pad |= VMF_OWN_SOURCE;
    r.target = -static_cast<int32_t>(static_cast<size_t>(on) * sizeof(VMInsn) + offsetof(VMInsn, constant));
  }
}

}  // namespace

void VM_DecodeInsn(const uint8_t* code, int32_t size, int32_t offset, uint32_t word, VMInsn* r) {
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  r->word = word;
  r->op = CodeBytecode_WordOp(word);
  r->offset = offset;
  r->span = 1;
  int32_t next = offset + 4;
  if ((word & (uint32_t{VM_OP_OPERAND} << 24)) != 0) {
    const int32_t operandSize = CodeBytecode_OperandSize(CodeBytecode_WordType1(word));
    if (operandSize >= 4 && next + 4 <= size) r->ref = VM_Load<uint32_t>(code + next);
    if (operandSize == 8 && next + 8 <= size) std::memcpy(&r->constant, code + next, 8);
    if (operandSize == 4 && next + 4 <= size) std::memcpy(&r->constant, code + next, 4);
    next += operandSize;
  }
  r->next = next;
  r->kind = KindOf(word);
  if (r->kind == VMK_PUSH_IMM) r->constant.i32[0] = CodeBytecode_WordImmediate(word);
  // Calls of extensions go straight to the handler: scripts and built-ins have paths of their own,
  // and the handler reports an argument count no call can pass.
  if (r->kind == VMK_CALL &&
      (CodeBytecode_WordType1(word) != VMT_INT || static_cast<int32_t>(r->ref) < 0 ||
       static_cast<int32_t>(r->ref) >= VM_EXTENSION_ID_BASE || CodeBytecode_WordImmediate(word) < 0 ||
       CodeBytecode_WordImmediate(word) > kArgumentSlots)) {
    r->kind = VMK_GENERIC;
  }
  // A built-in the registry does not hold goes to the handler too, which reports it: the registry only
  // grows while forms stand, so the call's body need not ask again.
  if (r->kind == VMK_CALL && static_cast<int32_t>(r->ref) < VM_SCRIPT_ID_BASE) {
    r->kind = static_cast<int32_t>(r->ref) < CodeFunction_Count() ? VMK_BUILTIN_CALL : VMK_GENERIC;
  }
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) >= 1 &&
      VM_RunsScriptInPlace(static_cast<int32_t>(r->ref))) {
    r->kind = VMK_SCRIPT_EXECUTE;
  }
  // The commonest counts get bodies of their own, their count a constant for the quick form's path.
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) == 1) r->kind = VMK_BUILTIN_CALL1;
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) == 2) r->kind = VMK_BUILTIN_CALL2;
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) == 3) r->kind = VMK_BUILTIN_CALL3;
  if (r->kind == VMK_CALL) r->constant.site = nullptr;
  // A branch outside the block keeps its handler, which reports it.
  r->target = -1;
  if (r->kind == VMK_B || r->kind == VMK_BT || r->kind == VMK_BF) {
    const int64_t target = int64_t{offset} + int64_t{CodeBytecode_WordBranchOffset(word)} * 4;
    if (target < 0 || target > size) {
      r->kind = VMK_GENERIC;
    } else {
      r->target = static_cast<int32_t>(target);
    }
  }
}

namespace {

void RunFormDecode(VMRunForm* form) {
  const uint8_t* code = form->bytes;
  const int32_t size = form->size;
  const int32_t words = size / 4;
  form->indexOfWord = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * static_cast<size_t>(words + 1)));
  for (int32_t w = 0; w <= words; ++w) form->indexOfWord[w] = -1;
  // At most one record per word, and the end record.
  // The records follow their programs' table (see VM_RealExprOf), one entry per record, in reverse.
  const size_t table = sizeof(VMRealExpr*) * static_cast<size_t>(words + 1);
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(table + sizeof(VMInsn) * static_cast<size_t>(words + 1)));
  std::memset(block, 0, table);
  form->insns = reinterpret_cast<VMInsn*>(block + table);
  form->realExprs = reinterpret_cast<VMRealExpr**>(block);
  int32_t n = 0;
  for (int32_t pc = 0; pc < size;) {
    VMInsn& r = form->insns[n];
    VM_DecodeInsn(code, size, pc, VM_Load<uint32_t>(code + pc), &r);
    const int32_t next = r.next;
    if (r.kind == VMK_PUSH_VAR && ArgumentSource(r.word, r.ref)) r.pad = VMF_ARGUMENT_SOURCE;
    if (r.kind == VMK_PUSH_VAR && VM_LocalSource(r.word, r.ref)) r.pad = VMF_LOCAL_SOURCE;
    if (r.kind == VMK_PUSH_VAR && VM_OwnSource(r.word, r.ref)) r.pad = VMF_OWN_SOURCE;
    if (r.kind == VMK_POP && VM_LocalSource(r.word, r.ref) &&
        CodeBytecode_WordType1(r.word) == VM_POP_FORM_VALUE_LAST) {
      const uint32_t type = CodeBytecode_WordType2(r.word);
      if (type == VMT_VARIABLE || type == VMT_STRING) r.pad = VMF_LOCAL_SOURCE;
      if (type == VMT_INT || type == VMT_DOUBLE || type == VMT_BOOL) r.pad = VMF_NUMBER_POP;
    }
    form->indexOfWord[pc >> 2] = n;
    ++n;
    pc = next;
  }
  form->count = n;
  VMInsn& end = form->insns[n];
  std::memset(static_cast<void*>(&end), 0, sizeof end);
  end.kind = VMK_END;
  end.offset = size;
  end.next = size;
  end.span = 1;
  form->indexOfWord[words] = n;
  // Branch targets as record indices; one that is not the start of an instruction keeps its handler.
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    if (r.kind != VMK_B && r.kind != VMK_BT && r.kind != VMK_BF) continue;
    r.target = VM_RunFormIndex(form, r.target);
    if (r.target < 0) r.kind = VMK_GENERIC;
  }
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    if ((r.pad & VMF_ARGUMENT_SOURCE) != 0)
      r.target = VM_ArgumentSlotOf(static_cast<int32_t>(r.ref & VM_VARREF_ID_MASK));
  }
  AssignLocalSlots(form);
  for (int32_t i = 0; i < n; ++i) {
    if (form->insns[i].kind == VMK_PUSH_VAR) MarkSequence(form, i);
  }
  for (int32_t i = 0; i < n; ++i) {
    if (form->insns[i].kind == VMK_PUSH_IMM) MarkElement(form, i);
  }
  // Each pass over the whole form before the next.
  for (const auto mark :
       {MarkStackOp, MarkStackBranch, MarkConstantElement, MarkArithStore, MarkSlotted, MarkSlotIndexed}) {
    for (int32_t i = 0; i < n; ++i) mark(form, i);
  }
  // Elements indexed by elements through the slots, now marked (`a[b[i], c[j]]`).
  for (int32_t i = 0; i < n; ++i) {
    if (form->insns[i].kind != VMK_PUSH_IMM) continue;
    MarkElement(form, i);
    MarkSlotIndexed(form, i);
  }
  for (const auto mark : {MarkStep, MarkIntValue, MarkTextCompare, MarkElementSwap}) {
    for (int32_t i = 0; i < n; ++i) mark(form, i);
  }
  // Last: the marks above look for push.v records by their kind.
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    // The loop returns only a value entry itself; the handler returns the rest.
    if (r.kind == VMK_RET && CodeBytecode_WordType1(r.word) != VMT_VARIABLE) r.kind = VMK_GENERIC;
    if (r.kind == VMK_PUSH_VAR && (r.pad & VMF_ARGUMENT_SOURCE) != 0 && r.target >= 0 && r.target < kArgumentSlots) {
      const VMInsn& after = form->insns[i + 1];
      r.kind = after.kind == VMK_RET && CodeBytecode_WordType1(after.word) == VMT_VARIABLE ? VMK_PUSH_ARG_RET
               : after.kind == VMK_POP && after.word == kLocalValuePop                     ? VMK_PUSH_ARG_POP
                                                                                           : VMK_PUSH_ARG;
    }
  }
  // Keys (see VMInsn::constant) before the real expressions take the records' kinds, by which one that
  // does not run falls back; on the kinds whose constant holds no more than the operand's copy, a
  // two-variable sequence's second push.v among them. A text's pop stores by the other paths.
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    const uint8_t k = r.kind;
    if (r.target >= 0 &&
        (k == VMK_POP ? VM_LocalSource(r.word, r.ref)
                      : (r.pad & VMF_LOCAL_SOURCE) != 0 &&
                            (k == VMK_PUSH_VAR || k == VMK_STACK_VAR_OP || k == VMK_VAR_VAR_OP ||
                             k == VMK_VAR_VAR_BRANCH || k == VMK_VAR_VAR_STORE || k == VMK_VAR_STEP))) {
      const bool text = k == VMK_POP && CodeBytecode_WordType2(r.word) == VMT_STRING;
      r.constant.key = text ? ~uint64_t{0} : Code_NodeKey(r.ref & VM_VARREF_ID_MASK, VALUE_REAL);
    }
    // A sequence of a local and a constant keeps its constant: the key goes to its op, which holds nothing.
    if (r.target >= 0 && (r.pad & VMF_LOCAL_SOURCE) != 0 &&
        (k == VMK_LOCAL_IMM_OP || k == VMK_LOCAL_IMM_BRANCH || k == VMK_LOCAL_IMM_STORE || k == VMK_IMM_STEP)) {
      form->insns[i + 2].constant.key = Code_NodeKey(r.ref & VM_VARREF_ID_MASK, VALUE_REAL);
    }
  }
  VM_MarkRealExpressions(form);
  for (int32_t i = 0; i < n; ++i) MarkLocalElementPop(form, i);
  for (int32_t i = 0; i < n; ++i) MarkIndexElement(form, i);
  GiveNodeCaches(form);
  NameElementLeaves(form);
  GiveOwnCaches(form);
  CacheOwnLeaves(form);
  for (int32_t i = 0; i < n; ++i) MarkElementMove(form, i);
  // Last: the marks above know the argument tests and ops by their first kinds.
  static_assert(VM_SGT - VM_SLT == VMK_ARG_IMM_SGT - VMK_ARG_IMM_SLT &&
                VM_SGT - VM_SLT == VMK_ARG_ARG_SGT - VMK_ARG_ARG_SLT &&
                VM_SGT - VM_SLT == VMK_LOCAL_IMM_SGT - VMK_LOCAL_IMM_SLT);
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    if (r.kind == VMK_ARG_IMM_OP && (form->insns[i + 2].op == VM_ADD || form->insns[i + 2].op == VM_SUB)) {
      r.kind = form->insns[i + 2].op == VM_ADD ? VMK_ARG_IMM_ADD : VMK_ARG_IMM_SUB;
    }
    // Only a test's own records lie past it: the form may end two records after any other.
    const bool local = r.kind == VMK_LOCAL_IMM_BRANCH && (r.pad & VMF_SLOTTED) != 0;
    if (!local && r.kind != VMK_ARG_IMM_BRANCH && r.kind != VMK_ARG_ARG_BRANCH) continue;
    const uint8_t op = form->insns[i + 2].op;
    if (op < VM_SLT || op > VM_SGT) continue;
    if (local) {
      r.kind = static_cast<uint8_t>(VMK_LOCAL_IMM_SLT + (op - VM_SLT));
      // The records a true and a false outcome go to, so that the body tests no sense of the jump.
      VMInsn& branch = form->insns[i + 3];
      branch.constant.i32[branch.op == VM_BT ? 0 : 1] = branch.target;
      branch.constant.i32[branch.op == VM_BT ? 1 : 0] = i + 4;
      continue;
    }
    r.kind = static_cast<uint8_t>((r.kind == VMK_ARG_IMM_BRANCH ? VMK_ARG_IMM_SLT : VMK_ARG_ARG_SLT) + (op - VM_SLT));
  }
  // Last, once the records after them have their kinds: an element push marks the kind of the record after it
  // when it may join that, for good (no record's kind becomes one of these at run time); a real's truth marks
  // the branch on it, through a `!` or not, and whether a true real jumps. Backwards: a push joins a truth marked.
  for (int32_t i = n - 1; i >= 0; --i) {
    VMInsn& r = form->insns[i];
    const int32_t at = form->insns[i + 1].kind == VMK_NOT_BOOL ? 2 : 1;  // the END record follows the last
    if (r.kind == VMK_CONV && (r.word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_BOOL) &&
        (form->insns[i + at].kind == VMK_BT || form->insns[i + at].kind == VMK_BF)) {
      r.target = at;
      r.constant.i32[0] = (form->insns[i + at].kind == VMK_BT) != (at == 2) ? 1 : 0;
    }
    if (r.kind != VMK_ELEMENT_PUSH && r.kind != VMK_ELEMENT2_PUSH && r.kind != VMK_SLOTTED_ELEMENT_PUSH) continue;
    const uint8_t after = form->insns[i + r.span].kind;
    // An op on two value entries, not a slotted push's: its own path pushes faster than the general one joins.
    const bool branched = i + r.span + 1 < n &&
                          (form->insns[i + r.span + 1].kind == VMK_BT || form->insns[i + r.span + 1].kind == VMK_BF);
    const bool two = r.kind != VMK_SLOTTED_ELEMENT_PUSH && (after == VMK_ARITH || (after == VMK_COMPARE && branched)) &&
                     (form->insns[i + r.span].word & 0x00ff0000u) == CodeBytecode_Word2(0, VMT_VARIABLE, VMT_VARIABLE);
    if (after == VMK_STACK_IMM_OP || after == VMK_STACK_VAR_OP || after == VMK_STACK_IMM_BRANCH || two ||
        (after == VMK_CONV && form->insns[i + r.span].target > 0))
      r.constant.i32[1] = after;
  }
  // A one-index push before one joined to an op on the two (`a[1] != b[1]`) joins that one.
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    if (r.kind != VMK_ELEMENT_PUSH || r.constant.i32[1] != 0 || i + r.span >= n) continue;
    const VMInsn& second = form->insns[i + r.span];
    if (second.kind == VMK_ELEMENT_PUSH &&
        (second.constant.i32[1] == VMK_ARITH || second.constant.i32[1] == VMK_COMPARE)) {
      // A kind of its own: the push's body tested every other join before this one.
      r.kind = second.constant.i32[1] == VMK_COMPARE ? VMK_ELEMENT_PAIR_BRANCH : VMK_ELEMENT_PAIR_OP;
    }
  }
  // A push joined to nothing, of self's or a global array by a planned index, whose value only a call, script_execute,
  // a return or an element's index takes, maybe past a call's other arguments (no chain's or real expression's leaf).
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    if (r.constant.i32[1] != 0 || r.target != 1 || i + r.span >= n || !CachedElementPush(form, i)) continue;
    int32_t at = i + r.span;
    for (int32_t pushes = 0; pushes < 2 && at + 1 < n; ++pushes, ++at) {
      const uint8_t k = form->insns[at].kind;
      if (k != VMK_PUSH_ARG && k != VMK_PUSH_VAR && k != VMK_PUSH_IMM) break;
    }
    const uint8_t taker = form->insns[at].kind;
    if (taker == VMK_CALL || taker == VMK_SCRIPT_EXECUTE ||
        (at == i + r.span && (taker == VMK_RET || taker == VMK_INDEX_PUSH || taker == VMK_INDEX_POP))) {
      r.kind = VMK_CACHED_PUSH;
    }
  }
  // Last of all: the marks above look for a local's push.v by its kind. Not where `X += "k"` begins without its
  // store record, whose text the handler appends to in place (see PUSH_VAR's text path).
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    const VMInsn* after = &form->insns[i + 1];
    if (r.kind != VMK_PUSH_VAR || (r.pad & VMF_LOCAL_SOURCE) == 0 || r.target < 0) continue;
    if (i + 3 < n && after[0].kind == VMK_PUSH_TEXT && after[1].kind == VMK_ARITH && after[2].op == VM_POP &&
        after[2].ref == r.ref)
      continue;
    r.kind = VMK_PUSH_LOCAL;
  }
  int32_t calls = 0;
  for (int32_t i = 0; i < n; ++i) calls += form->insns[i].kind == VMK_CALL ? 1 : 0;
  if (calls > 0) {
    form->sites = static_cast<VMCallSite*>(MEM_ALLOC(sizeof(VMCallSite) * static_cast<size_t>(calls)));
    std::memset(static_cast<void*>(form->sites), 0, sizeof(VMCallSite) * static_cast<size_t>(calls));
    VMCallSite* site = form->sites;
    for (int32_t i = 0; i < n; ++i) {
      if (form->insns[i].kind == VMK_CALL) form->insns[i].constant.site = site++;
    }
  }
}

}  // namespace

const VMRunForm* VM_RunFormOf(VMBuffer* block) {
  if (block == nullptr || block->bytes == nullptr) return nullptr;
  const int32_t size = block->size & ~3;
  auto* form = static_cast<VMRunForm*>(block->runForm);
  if (form != nullptr && form->bytes == block->bytes && form->size == size) return form;
  if (form != nullptr && block->freeRunForm != nullptr) block->freeRunForm(form);
  form = new VMRunForm();
  form->bytes = block->bytes;
  form->size = size;
  block->runForm = form;
  block->freeRunForm = FreeForm;
  std::vector<int32_t> levels;
  form->usable = size >= 4 && VM_Verify(block->bytes, block->size, nullptr, &levels);
  if (form->usable) {
    RunFormDecode(form);
    // A script call's and a return's record keep the bytes of their level's value entries (VMInsn::target).
    for (int32_t i = 0; i < form->count; ++i) {
      VMInsn& r = form->insns[i];
      const int32_t held = levels[static_cast<size_t>(r.offset / 4)];
      if (r.kind == VMK_CALL || r.kind == VMK_SCRIPT_EXECUTE || r.kind == VMK_RET)
        r.target = held < 0 ? -1 : held * int32_t{sizeof(SValue)};
      // A built-in call of one to three tests its arguments where its level may hold entries other than values:
      // one of two or three as the general kind does.
      static_assert(VMK_BUILTIN_CALL3 == VMK_BUILTIN_CALL1 + 2);
      if (r.kind >= VMK_BUILTIN_CALL1 && r.kind <= VMK_BUILTIN_CALL3 && held < CodeBytecode_WordImmediate(r.word))
        r.kind = r.kind == VMK_BUILTIN_CALL1 ? VMK_BUILTIN_TESTED1 : VMK_BUILTIN_CALL;
    }
  }
  return form;
}
