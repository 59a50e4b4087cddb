#include "runner/VM/VM_RunForm.h"

#include <algorithm>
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
#include "runner/VM/VM_Verify.h"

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

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool IsArithOp(uint8_t op) {
  return op == VM_MUL || op == VM_DIV || op == VM_REM || op == VM_MOD || op == VM_ADD || op == VM_SUB;
}
bool IsCompareOp(uint8_t op) { return op >= VM_SLT && op <= VM_SGT; }

uint8_t KindOf(uint32_t word) {
  const uint8_t op = CodeBytecode_WordOp(word);
  const uint32_t t1 = CodeBytecode_WordType1(word);
  if (IsArithOp(op)) return VMK_ARITH;
  if (IsCompareOp(op)) return VMK_COMPARE;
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
    case VM_DUP: return CodeBytecode_WordImmediate(word) == 0 && t1 == VMT_VARIABLE ? VMK_DUP_VAR : VMK_GENERIC;
    default: return VMK_GENERIC;
  }
}

// Whether push.v's reference is one the variable-and-constant sequences take: unindexed, the
// designator in the immediate, a local, a variable of self's or other's or a global (*stored: the
// sequence may store back into it) or an argument variable.
bool FusableSource(uint32_t word, uint32_t ref, bool* stored) {
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((ref & kFlags) != (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX)) return false;
  const int32_t designator = CodeBytecode_WordImmediate(word);
  const auto id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
  const bool own = designator == DESIGNATOR_SELF || designator == DESIGNATOR_SELF_OR_GLOBAL ||
                   designator == DESIGNATOR_GLOBAL || designator == DESIGNATOR_OTHER;
  *stored = designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF ||
            (own && id >= VM_BUILTIN_VARIABLE_LIMIT);
  if (*stored) return true;
  return id < VM_BUILTIN_VARIABLE_LIMIT && own;
}

}  // namespace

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

// Whether push.v's reference names a built-in variable the way the argument variables are read.
bool ArgumentSource(uint32_t word, uint32_t ref) {
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((ref & kFlags) != (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX)) return false;
  const int32_t designator = CodeBytecode_WordImmediate(word);
  return static_cast<int32_t>(ref & VM_VARREF_ID_MASK) < VM_BUILTIN_VARIABLE_LIMIT &&
         (designator == DESIGNATOR_SELF_OR_GLOBAL || designator == DESIGNATOR_SELF || designator == DESIGNATOR_GLOBAL ||
          designator == DESIGNATOR_OTHER);
}

// Whether push.v's reference is an unindexed local named by the designator in the immediate.
bool LocalSource(uint32_t word, uint32_t ref) {
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((ref & kFlags) != (VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX)) return false;
  const int32_t designator = CodeBytecode_WordImmediate(word);
  return designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF;
}

// Whether push.v's reference is an unindexed user variable of self's, other's or the globals' named by
// the designator in the immediate.
bool OwnSource(uint32_t word, uint32_t ref) {
  bool stored = false;
  return FusableSource(word, ref, &stored) && stored && !LocalSource(word, ref);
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
  switch (r.op) {
    case VM_MUL:
    case VM_DIV:
    case VM_REM:
    case VM_MOD:
    case VM_ADD:
    case VM_SUB:
    case VM_AND:
    case VM_OR:
    case VM_XOR:
    case VM_SHL:
    case VM_SHR:
    case VM_SLT:
    case VM_SLE:
    case VM_SEQ:
    case VM_SNE:
    case VM_SGE:
    case VM_SGT: *takes = 2; return true;
    case VM_NEG:
    case VM_NOT:
    case VM_CONV: *takes = 1; return true;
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
      if (r.kind != VMK_PUSH_IMM && (r.kind != VMK_PUSH_4 || CodeBytecode_WordType1(r.word) != VMT_INT)) return false;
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
  if (push.kind == VMK_PUSH_IMM) {
    *value = push.constant.i32[0];
    *type = VMT_INT;
    return true;
  }
  const uint32_t t = CodeBytecode_WordType1(push.word);
  if (push.kind == VMK_PUSH_4 && t == VMT_INT) {
    *value = push.constant.i32[0];
    *type = VMT_INT;
    return true;
  }
  if (push.kind == VMK_PUSH_8 && t == VMT_DOUBLE) {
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
  const bool compare = IsCompareOp(op.op);
  if (!compare && !IsArithOp(op.op)) return;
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
             FusableSource(after.word, after.ref, &stored) && stored) {
    r[i].kind = VMK_VAR_VAR_STORE;
    r[i].span = 4;
  }
}

// Marks the sequences that start at record i (a push.v) as one super-instruction, as far as the
// bytes alone decide; the loop checks the values when it runs them and otherwise runs record i alone.
void MarkSequenceKind(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  bool stored = false;
  if (i + 3 > form->count || !FusableSource(r[i].word, r[i].ref, &stored)) return;
  const VMInsn& push = r[i + 1];
  const VMInsn& op = r[i + 2];
  bool secondStored = false;
  if (push.kind == VMK_PUSH_VAR && FusableSource(push.word, push.ref, &secondStored)) {
    MarkTwoVariables(form, i);
    return;
  }
  double constant;
  uint32_t type;
  if (!PushedConstant(push, &constant, &type)) return;
  if ((op.word & 0x00ff0000u) != CodeBytecode_Word2(0, type, VMT_VARIABLE)) return;
  const uint8_t opcode = op.op;
  if (!IsArithOp(opcode) && !IsCompareOp(opcode)) return;
  r[i].constant.real = constant;
  if (type == VMT_DOUBLE) r[i].pad |= VMF_REAL_CONSTANT;
  r[i].kind = VMK_LOCAL_IMM_OP;
  r[i].span = 3;
  if (opcode == VM_MOD && type == VMT_INT && constant != 0) r[i].pad |= VMF_WHOLE_DIVISOR;
  if (i + 4 > form->count) return;
  const VMInsn& after = r[i + 3];
  if (IsCompareOp(opcode)) {
    if ((after.op == VM_BT || after.op == VM_BF) && after.target >= 0) {
      r[i].kind = VMK_LOCAL_IMM_BRANCH;
      r[i].span = 4;
    }
    return;
  }
  if ((after.word & 0xffff0000u) == CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT)) {
    r[i].kind = VMK_LOCAL_IMM_CONV;
    r[i].span = 4;
    if (opcode == VM_MOD && type == VMT_INT && constant != 0) r[i].pad |= VMF_INT_DIVISOR;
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

// Whether record r pushes a constant index: push.e K or push.i K.
bool ConstantIndex(const VMInsn& r) {
  return r.kind == VMK_PUSH_IMM || (r.kind == VMK_PUSH_4 && CodeBytecode_WordType1(r.word) == VMT_INT);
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
    return x.op == VM_PUSH && CodeBytecode_WordType1(x.word) == VMT_VARIABLE && FusableSource(x.word, x.ref, &stored);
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
    if (!IsArithOp(op.op) || (op.word & 0x00ff0000u) != CodeBytecode_Word2(0, type, VMT_VARIABLE)) return 0;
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
  if (r[at].kind == VMK_PUSH_VAR && FusableSource(r[at].word, r[at].ref, &stored) &&
      (r[at + 1].word & 0xffff0000u) == CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT)) {
    return 2;
  }
  const int32_t span = IndexChainSpan(form, at, elements);
  *chain = span > 0;
  return span;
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
  if (check + 2 > form->count || r[check].kind != VMK_INDEX_CHECK) return;
  int32_t accessAt = check + 1;
  // A second index: `push.i 32000; mul.i.i; J; break; add.i.i` (the row times the stride, plus J).
  const VMInsn& stride = r[check + 1];
  bool two = false;
  if (check + 4 < form->count && stride.kind == VMK_PUSH_4 && CodeBytecode_WordType1(stride.word) == VMT_INT &&
      stride.constant.i32[0] == ARRAY_ROW_STRIDE &&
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
  const VMInsn& access = r[accessAt];
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((access.ref & kFlags) != 0 || accessAt - i + 1 > kMostElementSpan) return;
  if (access.kind == VMK_PUSH_VAR) {
    r[i].kind = two ? VMK_ELEMENT2_PUSH : VMK_ELEMENT_PUSH;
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

// Whether records [a, a + n) and [b, b + n) are the same instructions with the same operands.
bool SameRecords(const VMInsn* r, int32_t a, int32_t b, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    if (r[a + k].word != r[b + k].word || r[a + k].ref != r[b + k].ref ||
        r[a + k].constant.bits != r[b + k].constant.bits) {
      return false;
    }
  }
  return true;
}

// Marks `push.v X; op.v.v` (op.v.i, op.v.d) or `push K; op.k.v` at record i, an arithmetic op or a comparison of the
// value below with X or K (see VMK_STACK_VAR_OP), after every other super-instruction is marked: the
// record keeps what its push needs, and a push that is not a sequence's first is marked too (it runs
// on its own when the sequence does not).
void MarkStackOp(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  if (i + 2 > form->count) return;
  const VMInsn& op = r[i + 1];
  if (!IsArithOp(op.op) && !IsCompareOp(op.op)) return;
  bool stored = false;
  double constant;
  uint32_t type;
  if (r[i].kind == VMK_PUSH_VAR) {
    const uint32_t below = CodeBytecode_WordType2(op.word);
    if (!FusableSource(r[i].word, r[i].ref, &stored) || CodeBytecode_WordType1(op.word) != VMT_VARIABLE ||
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

// Marks a variable's store at record i followed by `b` to a variable's comparison and branch as a
// loop step (see VMK_IMM_STEP), last: the records it joins keep their kinds.
void MarkStep(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const uint8_t kind = r[i].kind;
  if ((kind != VMK_LOCAL_IMM_STORE && kind != VMK_VAR_VAR_STORE) || i + 5 > form->count) return;
  const VMInsn& jump = r[i + 4];
  if (jump.kind != VMK_B || jump.target < 0 || jump.target >= form->count) return;
  const uint8_t test = r[jump.target].kind;
  if (test != VMK_LOCAL_IMM_BRANCH && test != VMK_VAR_VAR_BRANCH) return;
  r[i].kind = kind == VMK_LOCAL_IMM_STORE ? VMK_IMM_STEP : VMK_VAR_STEP;
  const VMInsn& tested = r[jump.target];
  const int32_t stored = kind == VMK_LOCAL_IMM_STORE ? i : i + 3;
  if ((r[i].pad & VMF_SLOTTED) != 0 && (tested.pad & VMF_SLOTTED) != 0 && tested.target == r[stored].target &&
      (tested.ref & VM_VARREF_ID_MASK) == (r[stored].ref & VM_VARREF_ID_MASK)) {
    r[i].pad |= VMF_SELF_TEST;
  }
}

// Marks `dup.v; push K; compare.k.v; bt/bf` at record i (see VMK_CASE_BRANCH), after the stack ops are
// marked, and `push K; compare.k.v; bt/bf` (VMK_STACK_IMM_BRANCH), also inside the first.
void MarkStackBranch(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const auto compareAndBranch = [&](int32_t at) {
    return at + 3 <= form->count && r[at].kind == VMK_STACK_IMM_OP && IsCompareOp(r[at + 1].op) &&
           (r[at + 2].kind == VMK_BT || r[at + 2].kind == VMK_BF);
  };
  if (r[i].kind == VMK_DUP_VAR && compareAndBranch(i + 1)) {
    r[i].kind = VMK_CASE_BRANCH;
    r[i].span = 4;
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

// Marks `t = a[i]; a[i] = a[j]; a[j] = t` at record i as one swap (see VMK_ELEMENT_SWAP), after the
// element accesses are marked VMF_SLOT_INDEXED: one array local, its indices a local each (`push.v X`
// or VMK_LOCAL_IMM_CONV), T another local that no index reads.
void MarkElementSwap(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const auto slotIndexed = [&](int32_t at, bool push) {
    if (at >= form->count) return false;
    const VMInsn& e = r[at];
    const bool kind =
        push ? e.kind == VMK_ELEMENT_PUSH || e.kind == VMK_SLOTTED_ELEMENT_PUSH : e.kind == VMK_ELEMENT_POP;
    if (!kind || (e.pad & VMF_SLOT_INDEXED) == 0 || e.target != 1 || at + e.span > form->count) return false;
    const VMInsn& source = r[at + 1];
    if ((source.kind != VMK_PUSH_VAR && source.kind != VMK_LOCAL_IMM_CONV) || (source.pad & VMF_LOCAL_SOURCE) == 0 ||
        source.target < 0) {
      return false;
    }
    return push || CodeBytecode_WordType2(r[at + e.span - 1].word) == VMT_VARIABLE;
  };
  // The same element: designator, index and array (a pop's access word differs from a push's).
  const auto same = [&](int32_t a, int32_t b) {
    const int32_t span = r[a].span;
    return r[b].span == span && SameRecords(r, a, b, span - 1) && r[a + span - 1].ref == r[b + span - 1].ref;
  };
  if (!slotIndexed(i, true)) return;
  const int32_t first = r[i].span;
  const int32_t held = i + first;
  const int32_t second = held + 1;
  if (held >= form->count || !slotIndexed(second, true)) return;
  const int32_t secondSpan = r[second].span;
  const int32_t storeFirst = second + secondSpan;
  const int32_t push = storeFirst + first;
  const int32_t storeSecond = push + 1;
  if (!slotIndexed(storeFirst, false) || push >= form->count || !slotIndexed(storeSecond, false) ||
      storeSecond + secondSpan - i > 255) {
    return;
  }
  const VMInsn& t = r[held];
  const VMInsn& t2 = r[push];
  if (t.kind != VMK_POP || (t.word & 0xffff0000u) != CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) ||
      (t.pad & VMF_LOCAL_SOURCE) == 0 || t.target < 0 || t2.kind != VMK_PUSH_VAR || (t2.pad & VMF_LOCAL_SOURCE) == 0 ||
      t2.target != t.target || (t2.ref & VM_VARREF_ID_MASK) != (t.ref & VM_VARREF_ID_MASK)) {
    return;
  }
  const VMInsn& array = r[i + first - 1];
  if (!same(i, storeFirst) || !same(second, storeSecond) || r[second + secondSpan - 1].ref != array.ref ||
      r[second + secondSpan - 1].target != array.target || r[i + 1].target == t.target ||
      r[second + 1].target == t.target || array.target == t.target) {
    return;
  }
  r[i].kind = VMK_ELEMENT_SWAP;
  r[i].span = static_cast<uint8_t>(storeSecond + secondSpan - i);
  r[i].target = first | secondSpan << 8;
}

// Marks `push.v X; <element pop>` at record i, X a local with a slot, as one store (see
// VMK_LOCAL_ELEMENT_POP), after the real expressions are marked: one that takes the push keeps it.
void MarkLocalElementPop(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const VMInsn& x = r[i];
  if (x.kind != VMK_PUSH_VAR || (x.pad & VMF_LOCAL_SOURCE) == 0 || x.target < 0 || i + 2 > form->count) return;
  const VMInsn& element = r[i + 1];
  if ((element.kind != VMK_ELEMENT_POP && element.kind != VMK_ELEMENT2_POP) || i + 1 + element.span > form->count ||
      CodeBytecode_WordType2(r[i + element.span].word) != VMT_VARIABLE || 1 + element.span > 255) {
    return;
  }
  // The push keeps its span: a real expression that takes it as a leaf reads the record as it was.
  r[i].kind = VMK_LOCAL_ELEMENT_POP;
}

// Marks a one-index element push at record i followed by an element pop of a value entry as one move
// (see VMK_ELEMENT_MOVE), after the real expressions are marked and the element records given their
// caches: the push keeps its own.
void MarkElementMove(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  const VMInsn& push = r[i];
  if ((push.kind != VMK_ELEMENT_PUSH && push.kind != VMK_SLOTTED_ELEMENT_PUSH) || push.target != 1 ||
      i + push.span >= form->count) {
    return;
  }
  const VMInsn& pop = r[i + push.span];
  if ((pop.kind != VMK_ELEMENT_POP && pop.kind != VMK_ELEMENT2_POP) || i + push.span + pop.span > form->count ||
      CodeBytecode_WordType2(r[i + push.span + pop.span - 1].word) != VMT_VARIABLE || push.span + pop.span > 255) {
    return;
  }
  // The push keeps its span and target: a real expression that takes it as a leaf reads it as it was.
  r[i].kind = VMK_ELEMENT_MOVE;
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
      FusableSource(pop.word, pop.ref, &stored) && stored) {
    r[i].kind = VMK_ARITH_STORE;
    r[i].span = 2;
  }
}

// Whether a record reads (or, a pop, writes) an unindexed local that has a slot.
bool Slotted(const VMInsn& r) {
  if (r.target < 0) return false;
  if ((r.pad & VMF_LOCAL_SOURCE) != 0) return true;
  return r.op == VM_POP && LocalSource(r.word, r.ref);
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
      if (Slotted(r[i]) && IsArithOp(r[i + 2].op)) r[i].pad |= VMF_SLOTTED;
      break;
    case VMK_VAR_VAR_OP:
      if (Slotted(r[i]) && Slotted(r[i + 1]) && IsArithOp(r[i + 2].op)) r[i].pad |= VMF_SLOTTED;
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
  if ((designator != DESIGNATOR_LOCAL && designator != DESIGNATOR_LOCAL_OR_SELF) || r[i + r[i].span - 1].target < 0 ||
      !SlottedIndexSource(r[i + 1])) {
    return;
  }
  if (two && !SlottedIndexSource(r[i + r[i].target])) return;
  if ((r[i].pad & (VMF_INDEX_CHAIN | VMF_INDEX2_CHAIN)) != 0) return;
  r[i].pad |= VMF_SLOT_INDEXED;
}

// Marks `push.e K` or `push.i K` followed by `conv.i.v` at record i (see VMK_INT_VALUE), after every
// other super-instruction is marked: those find their constants by the push's kind.
void MarkIntValue(VMRunForm* form, int32_t i) {
  const VMInsn* r = form->insns;
  if (i + 2 > form->count) return;
  const bool intPush =
      r[i].kind == VMK_PUSH_IMM || (r[i].kind == VMK_PUSH_4 && CodeBytecode_WordType1(r[i].word) == VMT_INT);
  if (!intPush || (r[i + 1].word & 0xffff0000u) != CodeBytecode_Word2(VM_CONV, VMT_INT, VMT_VARIABLE)) return;
  form->insns[i].kind = VMK_INT_VALUE;
  form->insns[i].span = 2;
}

// Marks `push.v X; push.s K; cmp.s.v` for == or != at record i (see VMK_TEXT_COMPARE), X a local, one
// of self's or a global variable.
void MarkTextCompare(VMRunForm* form, int32_t i) {
  VMInsn* r = form->insns;
  bool stored = false;
  if (r[i].kind != VMK_PUSH_VAR || i + 3 > form->count || !FusableSource(r[i].word, r[i].ref, &stored) || !stored ||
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
  constexpr uint32_t kFlags = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX | VM_VARREF_INSTANCE_ID;
  if ((access.ref & kFlags) != 0) return;
  if (access.kind == VMK_PUSH_VAR) {
    r[i].kind = two ? VMK_INDEX2_PUSH : VMK_INDEX_PUSH;
  } else if (access.kind == VMK_POP && PoppedNumberOrValue(access.word)) {
    r[i].kind = two ? VMK_INDEX2_POP : VMK_INDEX_POP;
  } else {
    return;
  }
  r[i].span = two ? 4 : 3;
}

// What a real expression's instructions leave on the stack, one entry each, as MarkRealExpression follows
// them: the entry's type (a value entry holding a real, or an int or double constant) and its register.
struct RealEntry {
  uint32_t type;
  uint8_t reg;
};

// The register of a leaf, a local read twice taking one; -1 when the program has no room left.
int32_t RealLeaf(VMRealExpr* e, uint8_t kind, const VMInsn* record, double constant) {
  for (int32_t j = 0; (kind == VMR_LOCAL || kind == VMR_ARGUMENT || kind == VMR_OWN) && j < e->leafCount; ++j) {
    const VMRealLeaf& leaf = e->leaves[j];
    if (leaf.kind == kind && leaf.record->target == record->target && leaf.record->ref == record->ref &&
        leaf.record->word == record->word) {
      return j;
    }
  }
  if (e->leafCount == kVMRealLeaves) return -1;
  e->leaves[e->leafCount] = {kind, record, constant, record->target,
                             static_cast<int32_t>(record->ref & VM_VARREF_ID_MASK)};
  return e->leafCount++;
}

// A VMR_TEST program's comparisons, when it is a chain of them joined by `and` alone or by `or` alone
// whose operands are locals and constants; false for any other (both, `xor`, arithmetic, elements),
// which runs faster as its records.
bool MakeConjunction(VMRealExpr* e) {
  for (int32_t j = 0; j < e->leafCount; ++j) {
    const uint8_t kind = e->leaves[j].kind;
    if (kind != VMR_LOCAL && kind != VMR_CONSTANT && kind != VMR_OWN) return false;
  }
  e->comparisonCount = 0;
  e->logic = 0;
  for (int32_t j = 0; j < e->opCount; ++j) {
    const VMRealOp& o = e->ops[j];
    if (o.op == VM_AND || o.op == VM_OR) {
      if (e->logic != 0 && e->logic != o.op) return false;
      e->logic = o.op;
      continue;
    }
    if (!IsCompareOp(o.op) || o.a >= kVMRealLeaves || o.b >= kVMRealLeaves) return false;
    e->comparisons[e->comparisonCount++] = {o.op, o.a, o.b};
  }
  return true;
}

// The instructions from record i on, as far as they make one real expression (see VMRealExpr) whose
// result is stored, compared and branched on, or left on the stack; false when they make none. Read from
// the bytes' instructions (the kinds record only which element accesses go through the slots).
bool ParseRealExpression(const VMRunForm* form, int32_t i, VMRealExpr* e) {
  constexpr int32_t kMostDepth = 8;
  const VMInsn* r = form->insns;
  RealEntry stack[kMostDepth];
  int32_t depth = 0;
  int32_t most = 0;
  int32_t k = i;
  const auto push = [&](uint32_t type, int32_t reg, int32_t transient) {
    if (reg < 0 || depth == kMostDepth) return false;
    stack[depth++] = {type, static_cast<uint8_t>(reg)};
    if (depth + transient > most) most = depth + transient;
    return true;
  };
  // A value stored may be a leaf alone (`x = y`, `a[i] = b[j]`); one pushed is the result of an op.
  const auto topIsResult = [&] { return depth == 1 && stack[0].type == VMT_VARIABLE; };
  // The two entries on top replaced by the bool `op` gives them (a comparison or a logic op).
  const auto pushBoolOp = [&](uint8_t op) {
    if (e->opCount == kVMRealOps) return false;
    const uint8_t a = stack[depth - 2].reg;
    const uint8_t b = stack[depth - 1].reg;
    const int32_t last = kVMRealLeaves + e->opCount - 1;
    e->ops[e->opCount] = {op, true, false, a, b, e->opCount > 0 && a == last, e->opCount > 0 && b == last};
    depth -= 2;
    if (!push(VMT_BOOL, kVMRealLeaves + e->opCount, 0)) return false;
    ++e->opCount;
    return true;
  };
  for (; k < form->count; ++k) {
    const VMInsn& x = r[k];
    const uint32_t t1 = CodeBytecode_WordType1(x.word);
    const uint32_t t2 = CodeBytecode_WordType2(x.word);
    if (x.kind == VMK_SLOTTED_ELEMENT_PUSH && (x.pad & VMF_SLOTTED) != 0 && x.span == 5) {
      // The designator and the index are pushed and taken before the element comes.
      if (!push(VMT_VARIABLE, RealLeaf(e, VMR_ELEMENT, &x, 0.0), 2)) return false;
      k += 4;
    } else if (x.kind == VMK_ELEMENT_POP && (x.pad & VMF_SLOTTED) != 0 && x.span == 5 &&
               CodeBytecode_WordType2(r[k + 4].word) == VMT_VARIABLE) {
      if (!topIsResult()) return false;
      e->end = VMR_STORE_ELEMENT;
      e->endRecord = &x;
      k += 5;
      break;
    } else if (x.kind == VMK_ELEMENT_PUSH || x.kind == VMK_ELEMENT2_PUSH) {
      // Besides the designator and the indices, the stride and a product pass through.
      const uint8_t kind = x.kind == VMK_ELEMENT_PUSH ? VMR_ELEMENT1 : VMR_ELEMENT2;
      if (!push(VMT_VARIABLE, RealLeaf(e, kind, &x, 0.0), 3)) return false;
      k += x.span - 1;
    } else if ((x.kind == VMK_ELEMENT_POP || x.kind == VMK_ELEMENT2_POP) &&
               CodeBytecode_WordType2(r[k + x.span - 1].word) == VMT_VARIABLE) {
      if (!topIsResult()) return false;
      e->end = x.kind == VMK_ELEMENT_POP ? VMR_STORE_ELEMENT1 : VMR_STORE_ELEMENT2;
      e->endRecord = &x;
      most = std::max(most, 4);
      k += x.span;
      break;
    } else if (x.op == VM_PUSH && t1 == VMT_VARIABLE) {
      uint8_t kind = VMR_LOCAL;
      if ((x.pad & VMF_ARGUMENT_SOURCE) != 0) {
        kind = VMR_ARGUMENT;
      } else if ((x.pad & VMF_OWN_SOURCE) != 0 && OwnSource(x.word, x.ref)) {
        // Its `target` is given with its cache, last.
        if (!push(VMT_VARIABLE, RealLeaf(e, VMR_OWN, &x, 0.0), 0)) break;
        continue;
      } else if ((x.pad & VMF_LOCAL_SOURCE) == 0) {
        break;
      }
      if (x.target < 0 || !push(VMT_VARIABLE, RealLeaf(e, kind, &x, 0.0), 0)) break;
    } else if (x.op == VM_PUSH && (t1 == VMT_IMMEDIATE || t1 == VMT_INT)) {
      const int32_t c = t1 == VMT_IMMEDIATE ? CodeBytecode_WordImmediate(x.word) : x.constant.i32[0];
      if (!push(VMT_INT, RealLeaf(e, VMR_CONSTANT, &x, c), 0)) return false;
    } else if (x.op == VM_PUSH && t1 == VMT_DOUBLE) {
      if (!push(VMT_DOUBLE, RealLeaf(e, VMR_CONSTANT, &x, x.constant.real), 0)) return false;
    } else if (IsArithOp(x.op) || IsCompareOp(x.op)) {
      // b on top (the word's first type), a below; in reals when either is a value entry.
      const auto operandType = [](uint32_t t) { return t == VMT_VARIABLE || t == VMT_INT || t == VMT_DOUBLE; };
      if (depth < 2 || stack[depth - 1].type != t1 || stack[depth - 2].type != t2 || !operandType(t1) ||
          !operandType(t2) || (t1 != VMT_VARIABLE && t2 != VMT_VARIABLE)) {
        break;
      }
      const uint8_t a = stack[depth - 2].reg;
      const uint8_t b = stack[depth - 1].reg;
      const VMInsn& branch = r[k + 1];
      const bool branchNext = k + 1 < form->count && (branch.kind == VMK_BT || branch.kind == VMK_BF);
      if (IsCompareOp(x.op) && (!branchNext || depth != 2)) {
        // A comparison inside a chain of logic ops: its bool is a register of its own.
        if (!pushBoolOp(x.op)) return false;
        continue;
      }
      if (IsCompareOp(x.op)) {
        if (branch.target < 0) return false;
        e->end = VMR_BRANCH;
        e->endRecord = &branch;
        e->result = a;
        e->compareB = b;
        e->compareOp = x.op;
        k += 2;
        depth = 0;
        break;
      }
      if (e->opCount == kVMRealOps) return false;
      const bool wholeMod = x.op == VM_MOD && t1 == VMT_INT && e->leaves[b].constant != 0;
      const int32_t last = kVMRealLeaves + e->opCount - 1;
      e->ops[e->opCount] = {
          x.op, t1 != VMT_INT, wholeMod, a, b, e->opCount > 0 && a == last, e->opCount > 0 && b == last};
      depth -= 2;
      if (!push(VMT_VARIABLE, kVMRealLeaves + e->opCount, 0)) return false;
      ++e->opCount;
    } else if (x.kind == VMK_LOGIC) {
      // and, or, xor of two bools, each a comparison's or another logic op's.
      if (depth < 2 || stack[depth - 1].type != VMT_BOOL || stack[depth - 2].type != VMT_BOOL || !pushBoolOp(x.op)) {
        return false;
      }
    } else if ((x.kind == VMK_BT || x.kind == VMK_BF) && depth == 1 && stack[0].type == VMT_BOOL) {
      if (x.target < 0) return false;
      e->end = VMR_TEST;
      e->endRecord = &x;
      e->result = stack[0].reg;
      ++k;
      depth = 0;
      break;
    } else if ((x.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) &&
               LocalSource(x.word, x.ref) && x.target >= 0) {
      if (!topIsResult()) return false;
      e->end = VMR_STORE;
      e->endRecord = &x;
      ++k;
      break;
    } else if ((x.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) &&
               OwnSource(x.word, x.ref)) {
      if (!topIsResult()) return false;
      e->end = VMR_STORE_OWN;
      e->endRecord = &x;
      ++k;
      break;
    } else {
      break;
    }
  }
  if (e->endRecord == nullptr) {
    if (!topIsResult() || e->opCount == 0) return false;
    e->end = VMR_PUSH;
  }
  if (e->end != VMR_BRANCH && e->end != VMR_TEST)
    e->result = e->opCount > 0 ? static_cast<uint8_t>(kVMRealLeaves + e->opCount - 1) : stack[0].reg;
  e->storeLeaf = -1;
  for (int32_t j = 0; e->end == VMR_STORE_ELEMENT && j < e->leafCount; ++j) {
    // The same index variable and array (the element records' designators are both the local one).
    const int32_t read = static_cast<int32_t>(e->leaves[j].record - r);
    const int32_t write = static_cast<int32_t>(e->endRecord - r);
    if (e->leaves[j].kind == VMR_ELEMENT && SameRecords(r, read + 1, write + 1, 3) &&
        r[read + 4].ref == r[write + 4].ref && r[read + 4].target == r[write + 4].target) {
      e->storeLeaf = static_cast<int8_t>(j);
    }
  }
  e->steps = static_cast<uint8_t>(k - i);
  e->after = e->steps;
  if ((most + 1) * static_cast<int32_t>(sizeof(SValue)) > kVMRealRoom) return false;
  e->depth = static_cast<uint8_t>(most);
  return e->end != VMR_TEST || MakeConjunction(e);
}

// The place of a step's operand modes (VMRM_A_LAST ..) among an op's seven steps (AR, AK, RA, RR, RK,
// KA, KR), or -1.
int8_t OperandPair(uint8_t mode) {
  static constexpr int8_t kPairs[3][3] = {{3, 2, 4}, {0, -1, 1}, {6, 5, -1}};  // [a][b]: R, A, K
  const auto modeIndex = [&](uint8_t last, uint8_t constant) {
    return (mode & last) != 0 ? 1 : (mode & constant) != 0 ? 2 : 0;
  };
  return kPairs[modeIndex(VMRM_A_LAST, VMRM_A_CONSTANT)][modeIndex(VMRM_B_LAST, VMRM_B_CONSTANT)];
}

// The steps of a program (see VMRealStep), put at code[*count] on and counted;
// false for one they cannot express. `at`, `ran`: the records before the program's in a longer one and
// the instructions run before it (see VMRealStep::at).
bool CompileRealExpression(const VMRealExpr* e, uint8_t at, uint8_t ran, VMRealStep* code, int32_t* count) {
  int32_t n = *count;
  const auto next = [&]() -> VMRealStep& {
    VMRealStep& s = code[n++];
    s = VMRealStep{};
    s.at = at;
    s.ran = ran;
    return s;
  };
  const auto constantLeaf = [&](uint8_t r) { return r < kVMRealLeaves && e->leaves[r].kind == VMR_CONSTANT; };
  const auto lastOp = [&](uint8_t r, int32_t opsBefore) { return opsBefore > 0 && r == kVMRealLeaves + opsBefore - 1; };
  for (int32_t j = 0; j < e->leafCount; ++j) {
    const VMRealLeaf& leaf = e->leaves[j];
    if (leaf.kind == VMR_CONSTANT) continue;
    VMRealStep& s = next();
    s.dst = static_cast<uint8_t>(j);
    s.record = leaf.record;
    s.slot = static_cast<int16_t>(leaf.slot);
    s.id = leaf.id;
    s.code = leaf.kind == VMR_LOCAL      ? VMRS_LOCAL
             : leaf.kind == VMR_ARGUMENT ? VMRS_ARGUMENT
             : leaf.kind == VMR_OWN      ? VMRS_OWN
             : leaf.kind == VMR_ELEMENT  ? VMRS_ELEMENT
             : leaf.kind == VMR_ELEMENT1 ? VMRS_ELEMENT1
                                         : VMRS_ELEMENT2;
  }
  // Each operand's mode: the op before's result, a constant leaf, or a register.
  const auto modeOf = [&](uint8_t r, int32_t opsBefore, uint8_t last, uint8_t constant, VMRealStep* s) -> uint8_t {
    if (lastOp(r, opsBefore)) return last;
    if (!constantLeaf(r)) return 0;
    s->k = e->leaves[r].constant;
    return constant;
  };
  if (e->end == VMR_TEST) {
    // Its comparisons (see VMRealExpr::comparisons), each of leaves; the first false (`and`) or true
    // (`or`) goes to the end.
    if (e->comparisonCount == 0 || e->logic == 0) return false;
    const bool any = e->logic == VM_OR;
    for (int32_t j = 0; j < e->comparisonCount; ++j) {
      const VMRealExpr::Comparison& c = e->comparisons[j];
      if (constantLeaf(c.a) && constantLeaf(c.b)) return false;
      VMRealStep& s = next();
      s.op = c.op;
      s.a = c.a;
      s.b = c.b;
      s.dst = static_cast<uint8_t>(e->comparisonCount - j);
      s.mode = modeOf(c.a, 0, VMRM_A_LAST, VMRM_A_CONSTANT, &s) | modeOf(c.b, 0, VMRM_B_LAST, VMRM_B_CONSTANT, &s);
      // Its code: the operands RR, RK or KR, for the op or (an equality) any op.
      const int32_t operands = (s.mode & VMRM_B_CONSTANT) != 0 ? 1 : (s.mode & VMRM_A_CONSTANT) != 0 ? 2 : 0;
      int32_t order = 0;
      if (c.op == VM_SLT) order = 1;
      if (c.op == VM_SLE) order = 2;
      if (c.op == VM_SGE) order = 3;
      if (c.op == VM_SGT) order = 4;
      static_assert(VMRS_CMP_AND_SGT_KR == VMRS_CMP_AND_RR + 14, "five comparisons of three operand pairs");
      s.code = static_cast<uint8_t>(any ? VMRS_CMP_OR_RR + operands : VMRS_CMP_AND_RR + 3 * order + operands);
    }
    VMRealStep& s = next();
    s.code = any ? VMRS_TEST_OR : VMRS_TEST;
    s.record = e->endRecord;
    s.dst = static_cast<uint8_t>(ran + e->steps);
    s.goOn = 2;
    *count = n;
    return true;
  }
  for (int32_t j = 0; j < e->opCount; ++j) {
    const VMRealOp& o = e->ops[j];
    VMRealStep& s = next();
    s.dst = static_cast<uint8_t>(kVMRealLeaves + j);
    s.a = o.a;
    s.b = o.b;
    s.op = o.op;
    s.bReal = o.bReal;
    if (constantLeaf(o.a) && constantLeaf(o.b)) return false;
    s.mode = modeOf(o.a, j, VMRM_A_LAST, VMRM_A_CONSTANT, &s) | modeOf(o.b, j, VMRM_B_LAST, VMRM_B_CONSTANT, &s);
    const int8_t pair = OperandPair(s.mode);
    int32_t first = -1;
    if (o.op == VM_ADD) first = VMRS_ADD_AR;
    if (o.op == VM_SUB) first = VMRS_SUB_AR;
    if (o.op == VM_MUL) first = VMRS_MUL_AR;
    // A divisor register is a real; a constant one the divide refuses is left to VMRS_ARITH, which reports.
    if (o.op == VM_DIV && ((s.mode & VMRM_B_CONSTANT) == 0 || !VM_RefusedDivisor(s.k, o.bReal))) first = VMRS_DIV_AR;
    const bool dividendA = (s.mode & VMRM_A_CONSTANT) == 0;
    if (o.op == VM_REM && dividendA && (s.mode & (VMRM_B_LAST | VMRM_B_CONSTANT)) == 0) {
      s.code = VMRS_DIV_WHOLE_R;
    } else if (o.op == VM_REM && dividendA && (s.mode & VMRM_B_CONSTANT) != 0 && std::fabs(s.k) < 2147483648.0 &&
               static_cast<int32_t>(s.k) != 0) {
      s.code = VMRS_DIV_WHOLE_K;
      s.id = static_cast<int32_t>(s.k);
    } else if (o.wholeMod && (s.mode & VMRM_B_CONSTANT) != 0 && (s.mode & VMRM_A_CONSTANT) == 0) {
      s.code = VMRS_MOD_WHOLE;
    } else if (first >= 0 && pair >= 0) {
      s.code = static_cast<uint8_t>(first + pair);
    } else {
      s.code = VMRS_ARITH;
      if (o.wholeMod) s.mode |= VMRM_WHOLE_MOD;
    }
  }
  // An element's row is marked where the element push would mark it: after the ops when one may stop
  // the statement (its instructions then report before any later push), else as the leaf is read.
  bool opMayStop = false;
  for (int32_t j = *count; j < n; ++j) {
    const uint8_t c = code[j].code;
    const bool constantDivisor = c == VMRS_DIV_AK || c == VMRS_DIV_RK;
    opMayStop = opMayStop || c == VMRS_ARITH || c == VMRS_MOD_WHOLE || c == VMRS_DIV_WHOLE_R || c == VMRS_DIV_WHOLE_K ||
                (c >= VMRS_DIV_AR && c <= VMRS_DIV_KR && !constantDivisor);
  }
  for (int32_t j = *count; j < n && !opMayStop; ++j) {
    if (code[j].code == VMRS_ELEMENT) code[j].code = VMRS_ELEMENT_OWNED;
  }
  for (int32_t j = 0; j < e->leafCount && opMayStop; ++j) {
    if (e->leaves[j].kind != VMR_ELEMENT) continue;
    VMRealStep& s = next();
    s.code = VMRS_OWNER;
    s.dst = static_cast<uint8_t>(j);
  }
  VMRealStep& s = next();
  s.record = e->endRecord;
  s.a = e->result;
  s.mode = modeOf(e->result, e->opCount, VMRM_A_LAST, VMRM_A_CONSTANT, &s);
  switch (e->end) {
    case VMR_STORE:
      s.code = (s.mode & VMRM_A_LAST) != 0 ? VMRS_STORE_A : VMRS_STORE;
      s.slot = static_cast<int16_t>(e->endRecord->target);
      s.id = static_cast<int32_t>(e->endRecord->ref & VM_VARREF_ID_MASK);
      break;
    case VMR_STORE_ELEMENT:
      s.code = (s.mode & VMRM_A_LAST) != 0 ? VMRS_STORE_ELEMENT_A : VMRS_STORE_ELEMENT;
      s.b = e->storeLeaf >= 0 ? static_cast<uint8_t>(e->storeLeaf) : uint8_t{0xff};
      break;
    case VMR_STORE_OWN: s.code = VMRS_STORE_OWN; break;
    case VMR_STORE_ELEMENT1: s.code = VMRS_STORE_ELEMENT1; break;
    case VMR_STORE_ELEMENT2: s.code = VMRS_STORE_ELEMENT2; break;
    case VMR_BRANCH: {
      if (constantLeaf(e->result) && constantLeaf(e->compareB)) return false;
      s.dst = static_cast<uint8_t>(ran + e->steps);
      s.op = e->compareOp;
      s.b = e->compareB;
      s.goOn = 2;
      s.mode |= modeOf(e->compareB, e->opCount, VMRM_B_LAST, VMRM_B_CONSTANT, &s);
      const int8_t pair = OperandPair(s.mode);
      s.code = pair >= 0 ? static_cast<uint8_t>(VMRS_BRANCH_AR + pair) : uint8_t{VMRS_BRANCH};
      break;
    }
    case VMR_PUSH: s.code = VMRS_PUSH; break;
    default: return false;
  }
  *count = n;
  return true;
}

// Whether record i may begin a real expression: not inside another super-instruction, and of a kind
// whose fast path a real expression does all of. The loop steps, the tests they jump to and the
// records other super-instructions look for by kind keep their kinds.
bool RealExpressionStart(const VMRunForm* form, int32_t i, const bool* inside) {
  const VMInsn& r = form->insns[i];
  if (inside[i]) return false;
  switch (r.kind) {
    case VMK_PUSH_VAR:
    case VMK_PUSH_IMM:
    case VMK_PUSH_4:
    case VMK_PUSH_8:
    case VMK_VAR_VAR_OP:
    case VMK_LOCAL_IMM_OP:
    case VMK_STACK_VAR_OP:
    case VMK_STACK_IMM_OP:
    case VMK_PUSH_ARG:
    case VMK_ARG_IMM_OP:
    case VMK_ELEMENT_PUSH:
    case VMK_ELEMENT2_PUSH: return true;
    case VMK_SLOTTED_ELEMENT_PUSH: return form->insns[i + 5].kind != VMK_STACK_IMM_BRANCH;
    default: return false;
  }
}

// Whether an expression reads or writes an array element. With one op, such an expression runs
// faster as the element records it was made of: they reach the element without the expression's checks.
bool TouchesElements(const VMRealExpr& e) {
  if (e.end == VMR_STORE_ELEMENT || e.end == VMR_STORE_ELEMENT1 || e.end == VMR_STORE_ELEMENT2) return true;
  for (int32_t j = 0; j < e.leafCount; ++j) {
    const uint8_t kind = e.leaves[j].kind;
    if (kind == VMR_ELEMENT || kind == VMR_ELEMENT1 || kind == VMR_ELEMENT2) return true;
  }
  return false;
}

// Whether record i may begin a statement after the first of a program (see VMRealStep::at): as a
// program's first record, or a store of a variable and a constant or of two variables, which are
// only fused records.
bool RealStatementStart(const VMRunForm* form, int32_t i, const bool* inside) {
  const uint8_t kind = form->insns[i].kind;
  return RealExpressionStart(form, i, inside) ||
         (!inside[i] && (kind == VMK_LOCAL_IMM_STORE || kind == VMK_VAR_VAR_STORE));
}

// Whether record i may begin a statement after the first, where the program goes on from the one before:
// as RealStatementStart, or a local compared with a constant or another local and branched on, a fused
// record that keeps its kind (a loop's test is one).
bool RealFollowingStart(const VMRunForm* form, int32_t i, const bool* inside) {
  const uint8_t kind = form->insns[i].kind;
  return RealStatementStart(form, i, inside) ||
         (!inside[i] && (kind == VMK_LOCAL_IMM_BRANCH || kind == VMK_VAR_VAR_BRANCH));
}

// Most statements of one program, and their steps.
constexpr int32_t kMostRealStatements = 8;
constexpr int32_t kMostRealProgramSteps = kMostRealStatements * kVMRealSteps;

// An op step's operands: a register, the op before's result, the constant, or a local's slot (held).
enum : uint8_t { kOperandR, kOperandA, kOperandK, kOperandL };
constexpr uint8_t kPlainOperands[7][2] = {{kOperandA, kOperandR}, {kOperandA, kOperandK}, {kOperandR, kOperandA},
                                          {kOperandR, kOperandR}, {kOperandR, kOperandK}, {kOperandK, kOperandA},
                                          {kOperandK, kOperandR}};
constexpr uint8_t kHeldOperands[7][2] = {{kOperandA, kOperandL}, {kOperandL, kOperandA}, {kOperandL, kOperandL},
                                         {kOperandL, kOperandK}, {kOperandK, kOperandL}, {kOperandL, kOperandR},
                                         {kOperandR, kOperandL}};

// The op (0 add .. 3 div, kBranchOp a branch's comparison) and operands of a step of fixed operands;
// false for any other step.
constexpr int32_t kBranchOp = 4;
bool OpStepOperands(uint8_t code, int32_t* op, uint8_t* a, uint8_t* b) {
  const auto in = [&](uint8_t first, int32_t ops, int32_t firstOp, const uint8_t(*pairs)[2]) {
    if (code < first || code >= first + 7 * ops) return false;
    *op = firstOp + (code - first) / 7;
    *a = pairs[(code - first) % 7][0];
    *b = pairs[(code - first) % 7][1];
    return true;
  };
  return in(VMRS_ADD_AR, 4, 0, kPlainOperands) || in(VMRS_ADD_AL, 4, 0, kHeldOperands) ||
         in(VMRS_ACC_ADD_AR, 4, 0, kPlainOperands) || in(VMRS_ACC_ADD_AL, 4, 0, kHeldOperands) ||
         in(VMRS_PUT_ADD_AR, 4, 0, kPlainOperands) || in(VMRS_PUT_ADD_AL, 4, 0, kHeldOperands) ||
         in(VMRS_BRANCH_AR, 1, kBranchOp, kPlainOperands) || in(VMRS_BRANCH_AL, 1, kBranchOp, kHeldOperands);
}

// Whether step s reads register r.
bool ReadsRegister(const VMRealStep& s, uint8_t r) {
  int32_t op;
  uint8_t a, b;
  if (OpStepOperands(s.code, &op, &a, &b)) return (a == kOperandR && s.a == r) || (b == kOperandR && s.b == r);
  const bool readsA = (s.mode & (VMRM_A_LAST | VMRM_A_CONSTANT)) == 0 && s.a == r;
  const bool readsB = (s.mode & (VMRM_B_LAST | VMRM_B_CONSTANT)) == 0 && s.b == r;
  if ((s.code >= VMRS_CMP_AND_RR && s.code <= VMRS_CMP_AND_SGT_KR) ||
      (s.code >= VMRS_CMP_OR_RR && s.code <= VMRS_CMP_OR_KR)) {
    return readsA || readsB;
  }
  switch (s.code) {
    case VMRS_MOD_WHOLE:
    case VMRS_DIV_WHOLE_K:
    case VMRS_STORE:
    case VMRS_STORE_HELD:
    case VMRS_STORE_HELD_A:
    case VMRS_STORE_ELEMENT:
    case VMRS_STORE_ELEMENT1:
    case VMRS_STORE_ELEMENT2:
    case VMRS_STORE_OWN:
    case VMRS_PUSH: return readsA;
    case VMRS_ARITH:
    case VMRS_DIV_WHOLE_R:
    case VMRS_BRANCH: return readsA || readsB;
    default: return false;
  }
}

// Each op step whose result no later step of its statement reads from its register leaves it in the
// op's result alone (VMRS_ACC_ADD_AR ..).
void UnkeptResults(VMRealStep* steps, int32_t count) {
  for (int32_t j = 0; j < count; ++j) {
    VMRealStep& s = steps[j];
    const uint8_t c = s.code;
    if (!(c >= VMRS_ADD_AR && c < VMRS_ADD_AR + 28) && !(c >= VMRS_ADD_AL && c < VMRS_ADD_AL + 28)) continue;
    bool read = false;
    for (int32_t k = j + 1; k < count && !read; ++k) read = steps[k].at == s.at && ReadsRegister(steps[k], s.dst);
    if (read) continue;
    s.code = static_cast<uint8_t>(c >= VMRS_ADD_AL ? VMRS_ACC_ADD_AL + (c - VMRS_ADD_AL)
                                                   : VMRS_ACC_ADD_AR + (c - VMRS_ADD_AR));
  }
}

// A loop's later iterations (VMRealExpr::loop): an op reads a local leaf from its slot itself, where
// the value is a real still, and the leaf's step goes once no other step reads its register. A
// statement's leaves are read before its ops, and none of them writes a local.
void HoldLocalOperands(VMRealStep* steps, int32_t* count) {
  // The step after a loop's step holds its test's bound, whatever its code.
  const auto leaf = [&](int32_t j) {
    return steps[j].code == VMRS_LOCAL_HELD &&
           (j == 0 || steps[j - 1].code < VMRS_STEP_IMM_HELD || steps[j - 1].code > VMRS_STEP_IMM_HELD_LOCAL_SGT);
  };
  const auto localLeaf = [&](const VMRealStep& s, uint8_t r) -> const VMRealStep* {
    for (int32_t j = 0; j < *count; ++j) {
      if (leaf(j) && steps[j].at == s.at && steps[j].dst == r) return &steps[j];
    }
    return nullptr;
  };
  for (int32_t j = 0; j < *count; ++j) {
    VMRealStep& s = steps[j];
    int32_t op;
    uint8_t a, b;
    if (!OpStepOperands(s.code, &op, &a, &b)) continue;
    const VMRealStep* la = a == kOperandR ? localLeaf(s, s.a) : nullptr;
    const VMRealStep* lb = b == kOperandR ? localLeaf(s, s.b) : nullptr;
    const uint8_t heldA = la != nullptr ? uint8_t{kOperandL} : a;
    const uint8_t heldB = lb != nullptr ? uint8_t{kOperandL} : b;
    for (int32_t p = 0; p < 7 && (la != nullptr || lb != nullptr); ++p) {
      if (kHeldOperands[p][0] != heldA || kHeldOperands[p][1] != heldB) continue;
      s.code = static_cast<uint8_t>((op == kBranchOp ? VMRS_BRANCH_AL : VMRS_ADD_AL + op * 7) + p);
      if (la != nullptr) s.slot = la->slot;
      if (lb != nullptr) s.id = lb->slot;
    }
  }
  bool keep[kMostRealProgramSteps];
  for (int32_t j = 0; j < *count; ++j) {
    keep[j] = !leaf(j);
    for (int32_t k = 0; k < *count && !keep[j]; ++k) {
      keep[j] = steps[k].at == steps[j].at && ReadsRegister(steps[k], steps[j].dst);
    }
  }
  int32_t kept = 0;
  for (int32_t j = 0; j < *count; ++j) {
    if (keep[j]) steps[kept++] = steps[j];
  }
  *count = kept;
}

// A loop's later iterations: an op whose result the next step stores into a local stores it itself
// (VMRS_PUT_ADD_AR ..), the store's step gone.
void PutResults(VMRealStep* steps, int32_t* count) {
  int32_t kept = 0;
  for (int32_t j = 0; j < *count; ++j) {
    VMRealStep& s = steps[j];
    const uint8_t c = s.code;
    const bool plain = c >= VMRS_ACC_ADD_AR && c < VMRS_ACC_ADD_AR + 28;
    const bool held = c >= VMRS_ACC_ADD_AL && c < VMRS_ACC_ADD_AL + 28;
    if ((plain || held) && j + 1 < *count && steps[j + 1].code == VMRS_STORE_HELD_A && steps[j + 1].at == s.at) {
      s.code = static_cast<uint8_t>(plain ? VMRS_PUT_ADD_AR + (c - VMRS_ACC_ADD_AR)
                                          : VMRS_PUT_ADD_AL + (c - VMRS_ACC_ADD_AL));
      s.into = steps[j + 1].slot;
      steps[kept++] = s;
      ++j;
      continue;
    }
    steps[kept++] = s;
  }
  *count = kept;
}

// Whether no element store of a loop's program may turn a local its steps read or write as a real into
// an array: a store through the slots writes into an array that is there, and one to an array of self's
// or a global one reaches no local; one to a local array by a general path may make one of a real.
bool ElementStoresKeepLocals(const VMRealStep* steps, int32_t count) {
  const auto held = [&](int32_t slot) {
    for (int32_t j = 0; j < count; ++j) {
      const VMRealStep& s = steps[j];
      const bool local =
          s.code == VMRS_LOCAL || s.code == VMRS_STORE || s.code == VMRS_STORE_A || s.code == VMRS_STEP_IMM;
      if (local && s.slot == slot) return true;
      if (s.code == VMRS_STEP_IMM && (s.mode & VMRM_B_LAST) != 0 && steps[j + 1].slot == slot) return true;
    }
    return false;
  };
  for (int32_t j = 0; j < count; ++j) {
    const VMRealStep& s = steps[j];
    if (s.code != VMRS_STORE_ELEMENT1 && s.code != VMRS_STORE_ELEMENT2) continue;
    const int32_t designator = s.record->constant.i32[0];
    const VMInsn* access = s.record + s.record->span - 1;
    if ((designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF) &&
        (access->target < 0 || held(access->target))) {
      return false;
    }
  }
  return true;
}

// A statement's end going on to the next statement `way` (VMRM_GO_ON_TAKEN ..): for a branch, the
// result of its comparison that goes there (BranchTo).
void GoOn(VMRealStep* end, uint8_t way) {
  end->mode |= way;
  if (way == 0) return;
  const bool onTrue = end->record->op == VM_BT;  // a true result takes the branch
  end->goOn = static_cast<uint8_t>((way == VMRM_GO_ON_TAKEN) == onTrue ? 1 : 0);
}

// The statements from record i on that make one program with the first, `e` (see VMRealStep::at), each
// a real expression stored, or compared and branched on where one way of the branch goes on to the next
// statement, but perhaps the last, which may be a loop's step: the program's steps in a new[] block
// (*code), and `e` grown to cover them all; false, `e` as it was, when no statement follows the first.
bool GrowRealProgram(const VMRunForm* form, int32_t i, const bool* inside, VMRealExpr* e, VMRealStep** code) {
  // The instructions of a loop's step, its jump and its test (what the run loop charges for them).
  constexpr int32_t kStepSteps = 9;
  const auto stepAt = [&](int32_t at) {
    const VMInsn& r = form->insns[at];
    // A step by a variable or of another op (`i *= 2`) is left to its record.
    return r.kind == VMK_IMM_STEP && (r.pad & VMF_SELF_TEST) != 0 && !inside[at] &&
           (form->insns[at + 2].op == VM_ADD || form->insns[at + 2].op == VM_SUB);
  };
  // Where the program goes on after a statement ending as `end` at `endRecord`, or -1: after a store,
  // the next record; after a branch, whichever of its ways comes to a statement or a step further on.
  const auto goesOn = [&](uint8_t end, const VMInsn* endRecord, int32_t next, uint8_t* way) -> int32_t {
    *way = 0;
    if (end == VMR_STORE || end == VMR_STORE_ELEMENT || end == VMR_STORE_ELEMENT1 || end == VMR_STORE_ELEMENT2 ||
        end == VMR_STORE_OWN) {
      return next;
    }
    if (end != VMR_BRANCH && end != VMR_TEST) return -1;
    const auto branch = static_cast<int32_t>(endRecord - form->insns);
    // A way to a statement that does not make one (`x = -x;`) ends the program there: the other way
    // goes on.
    const auto statement = [&](int32_t at) {
      if (at <= branch || at >= form->count) return false;
      if (stepAt(at)) return true;
      VMRealExpr parsed{};
      return RealFollowingStart(form, at, inside) && ParseRealExpression(form, at, &parsed);
    };
    if (statement(branch + 1)) {
      *way = VMRM_GO_ON_FALL;
      return branch + 1;
    }
    if (statement(endRecord->target)) {
      *way = VMRM_GO_ON_TAKEN;
      return endRecord->target;
    }
    return -1;
  };
  // The records the loop would dispatch one after the other for a statement on their fast paths; one
  // for an element's move or comparison, or one op on elements not all reached through the slots,
  // which its element records do faster than a program (`if (a[i] <= b[j]) { c[k] = a[i]; i += 1; }`
  // ran 9 % slower as one; one op on local arrays' elements, `x = a[i] + b[i];`, runs faster in one).
  const auto dispatchesOf = [&](const VMRealExpr& statement, int32_t from) {
    bool slotted = statement.end != VMR_STORE_ELEMENT1 && statement.end != VMR_STORE_ELEMENT2;
    for (int32_t j = 0; j < statement.leafCount; ++j) {
      slotted = slotted && statement.leaves[j].kind != VMR_ELEMENT1 && statement.leaves[j].kind != VMR_ELEMENT2;
    }
    if (TouchesElements(statement) && (statement.opCount == 0 || (statement.opCount == 1 && !slotted))) return 1;
    int32_t d = 0;
    for (int32_t j = from; j < from + statement.steps; j += form->insns[j].span) ++d;
    return d;
  };
  VMRealStep steps[kMostRealProgramSteps];
  int32_t count = 0;
  if (!CompileRealExpression(e, 0, 0, steps, &count)) return false;
  int32_t dispatches = dispatchesOf(*e, i);
  int32_t ran = e->steps;
  int32_t statements = 1;
  uint8_t end = e->end;
  int32_t depth = e->depth;
  uint8_t way = 0;
  int32_t next = goesOn(e->end, e->endRecord, i + e->steps, &way);
  int32_t branchStep = count - 1;  // the last statement's end
  int32_t after = e->after;        // the record after the last statement that ends in a store or a push
  bool loops = false;              // the program ends in a step whose test may go back to its start
  while (statements < kMostRealStatements && next >= 0 && next < form->count && next - i <= 255) {
    const auto at = static_cast<uint8_t>(next - i);
    if (stepAt(next)) {
      if (ran + kStepSteps > 255) break;
      const VMInsn& r = form->insns[next];
      const VMInsn* test = form->insns + form->insns[next + 4].target;
      loops = test[3].target == i || test + 4 == form->insns + i;
      // Its parts found here, the test's bound in the step after it.
      VMRealStep& s = steps[count++];
      s = VMRealStep{};
      s.code = VMRS_STEP_IMM;
      s.at = at;
      s.ran = static_cast<uint8_t>(ran);
      s.slot = static_cast<int16_t>(r.target);
      s.id = static_cast<int32_t>(r.ref & VM_VARREF_ID_MASK);
      s.op = form->insns[next + 2].op;
      s.k = r.constant.real;
      s.a = test[2].op;
      s.record = test;
      VMRealStep& bound = steps[count++];
      bound = VMRealStep{};
      bound.at = s.at;
      bound.ran = s.ran;
      if (test->kind == VMK_VAR_VAR_BRANCH) {
        s.mode = VMRM_B_LAST;
        bound.slot = static_cast<int16_t>(test[1].target);
        bound.id = static_cast<int32_t>(test[1].ref & VM_VARREF_ID_MASK);
      } else {
        bound.k = test->constant.real;
      }
      GoOn(&steps[branchStep], way);
      ran += kStepSteps;
      ++dispatches;
      end = VMR_STEP;
      ++statements;
      break;
    }
    if (!RealFollowingStart(form, next, inside)) break;
    // A local compared and branched on is one fused record, which costs about what its steps do: a
    // program goes on through one only after two statements or when it saves dispatches already
    // (`n += 1; if (d > m) m = d;` ran 10 % slower as one program).
    const uint8_t nextKind = form->insns[next].kind;
    if ((nextKind == VMK_LOCAL_IMM_BRANCH || nextKind == VMK_VAR_VAR_BRANCH) && dispatches < 4 && statements < 2) break;
    VMRealExpr following{};
    const int32_t before = count;
    if (!ParseRealExpression(form, next, &following) || ran + following.steps > 255 || at + following.steps > 255 ||
        !CompileRealExpression(&following, at, static_cast<uint8_t>(ran), steps, &count)) {
      count = before;
      break;
    }
    GoOn(&steps[branchStep], way);
    branchStep = count - 1;
    // It saves no dispatch either.
    if (nextKind != VMK_LOCAL_IMM_BRANCH && nextKind != VMK_VAR_VAR_BRANCH) dispatches += dispatchesOf(following, next);
    ran += following.steps;
    end = following.end;
    depth = std::max<int32_t>(depth, following.depth);
    after = at + following.steps;
    ++statements;
    next = goesOn(following.end, following.endRecord, next + following.steps, &way);
  }
  // A few fused records run faster so than as a program (measured: `if (i mod 3 == 0) e += 1;`, three
  // records, 10 % more instructions as one), unless it is a loop's whole body that it may run on with.
  if (statements < 2 || (dispatches < 4 && !loops)) return false;
  if (end != VMR_BRANCH && end != VMR_TEST && end != VMR_PUSH && end != VMR_STEP) {
    steps[count - 1].mode |= VMRM_LAST_STORE;
  }
  // Ended by a chain of comparisons, it ends as a program compared and branched on.
  e->end = end == VMR_TEST ? uint8_t{VMR_BRANCH} : end;
  e->after = static_cast<uint8_t>(after);
  e->steps = static_cast<uint8_t>(ran);
  e->depth = static_cast<uint8_t>(depth);
  *code = new VMRealStep[count];
  std::copy(steps, steps + count, *code);
  UnkeptResults(*code, count);
  e->loop = *code;
  e->codeSteps = count;
  e->loopSteps = count;
  if (end != VMR_STEP) return true;
  // Once an iteration ran whole, its locals are in their slots as reals, and only the loop's stores of
  // reals write them: unless an element store may turn one into an array, later iterations need not look.
  // Every step of the program ran in it: a branch in it that goes on does so one way only.
  if (!ElementStoresKeepLocals(steps, count)) return true;
  const VMInsn* start = form->insns + i;
  for (int32_t j = 0; j < count; ++j) {
    VMRealStep& step = steps[j];
    if (step.code == VMRS_LOCAL) step.code = VMRS_LOCAL_HELD;
    // No store ends the program: its step does.
    if (step.code == VMRS_STORE) step.code = VMRS_STORE_HELD;
    if (step.code == VMRS_STORE_A) step.code = VMRS_STORE_HELD_A;
    if (step.code == VMRS_STEP_IMM) {
      const bool local = (step.mode & VMRM_B_LAST) != 0;
      step.code = local ? VMRS_STEP_IMM_HELD_LOCAL : VMRS_STEP_IMM_HELD;
      const uint8_t order[] = {VM_SLT, VM_SLE, VM_SGE, VM_SGT};
      for (uint8_t k = 0; k < 4; ++k) {
        if (step.a == order[k])
          step.code = static_cast<uint8_t>((local ? VMRS_STEP_IMM_HELD_LOCAL_SLT : VMRS_STEP_IMM_HELD_SLT) + k);
      }
      if (step.op == VM_SUB) step.k = -step.k;  // x - k is x + -k, to the last bit
      // The test's result that comes back to the program's start (BranchTo).
      const VMInsn* branch = step.record + 3;
      const VMInsn* taken = form->insns + branch->target;
      const VMInsn* onTrue = branch->op == VM_BT ? taken : branch + 1;
      const VMInsn* onFalse = branch->op == VM_BT ? branch + 1 : taken;
      step.b = static_cast<uint8_t>(onTrue == start ? 1 : onFalse == start ? 0 : 2);
    }
  }
  HoldLocalOperands(steps, &count);
  UnkeptResults(steps, count);
  PutResults(steps, &count);
  e->loop = new VMRealStep[count];
  std::copy(steps, steps + count, e->loop);
  e->loopSteps = count;
  return true;
}

// Makes each real expression (see VMRealExpr) that saves dispatches one VMK_REAL_EXPR record, last: the
// record keeps every other field for the kind it had. The statements that follow one another make one
// program; those after the first stay records of their own too, for the jumps to them and for a
// program that stops short.
void MarkRealExpressions(VMRunForm* form) {
  const int32_t n = form->count;
  bool* inside = static_cast<bool*>(MEM_ALLOC(static_cast<size_t>(n) + 1));
  std::memset(inside, 0, static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 1; j < form->insns[i].span && i + j < n; ++j) inside[i + j] = true;
  }
  // Each statement alone first: a program of several looks at the kinds the records had.
  auto** alone = static_cast<VMRealExpr**>(MEM_ALLOC(sizeof(VMRealExpr*) * (static_cast<size_t>(n) + 1)));
  std::memset(static_cast<void*>(alone), 0, sizeof(VMRealExpr*) * (static_cast<size_t>(n) + 1));
  for (int32_t i = 0; i < n; ++i) {
    if (!RealStatementStart(form, i, inside)) continue;
    auto* e = new VMRealExpr{};
    if (!ParseRealExpression(form, i, e)) {
      delete e;
      continue;
    }
    // The next statement is looked at on its own too, as the first of its program.
    const int32_t first = e->steps;
    VMRealStep* grown = nullptr;
    if (GrowRealProgram(form, i, inside, e, &grown)) {
      e->code = grown;
      alone[i] = e;
      i += first - 1;
      continue;
    }
    // A store of a variable and a constant or of two variables is one fused record already.
    if (!RealExpressionStart(form, i, inside)) {
      delete e;
      continue;
    }
    // The records the loop would dispatch one after the other on their fast paths.
    int32_t dispatches = 0;
    for (int32_t j = i; j < i + e->steps; j += form->insns[j].span) ++dispatches;
    // A result left on the stack still costs the push: a short expression ending so runs faster as the
    // fused records it was made of (measured: three ops of argument variables, returned, 20 % slower).
    // One op compared and branched on is two fused records already (`if (i mod 3 == 0)`: 13 % fewer
    // instructions on them in a loop of such tests).
    if (dispatches < 2 || (e->opCount < 2 && (TouchesElements(*e) || e->end == VMR_BRANCH)) ||
        (e->end == VMR_PUSH && e->opCount < 4)) {
      delete e;
      continue;
    }
    VMRealStep steps[kVMRealSteps];
    int32_t count = 0;
    if (!CompileRealExpression(e, 0, 0, steps, &count)) {
      delete e;
      continue;
    }
    if (e->end == VMR_TEST) {
      // Its comparisons' steps run as a branch's (see GrowRealProgram).
      e->end = VMR_BRANCH;
    } else {
      steps[count - 1].mode |= VMRM_LAST_STORE;
    }
    UnkeptResults(steps, count);
    e->code = new VMRealStep[count];
    std::copy(steps, steps + count, e->code);
    e->loop = e->code;
    e->codeSteps = count;
    e->loopSteps = count;
    alone[i] = e;
    i += e->steps - 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (alone[i] == nullptr) continue;
    alone[i]->kind = form->insns[i].kind;
    alone[i]->record = form->insns + i;
    alone[i]->base = form->insns;
    form->insns[i].kind = VMK_REAL_EXPR;
    VM_RealExprSlot(form->insns, i) = alone[i];
  }
  MEM_FREE(alone);
  MEM_FREE(inside);
}

}  // namespace

namespace {

// The access record of the element record at i, or null for another record.
VMInsn* ElementAccess(VMRunForm* form, int32_t i) {
  VMInsn& r = form->insns[i];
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
  *term = {0.0, r.target, static_cast<int32_t>(r.ref & VM_VARREF_ID_MASK), 0};
  return true;
}

// A constant `k` taken in by `op` (add, subtract, multiply or mod) as a plan's term: one to subtract adds
// -K, as x - K is x + -K for every x, so that a constant's term never subtracts.
VMIndexTerm ConstantTerm(double k, uint8_t op) {
  if (op == VM_SUB) return {-k, kVMTermConstant, 0, VM_ADD};
  return {k, kVMTermConstant, 0, op};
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
  if (!local(0)) return kVMPlanTerms;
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
      t[0] = {static_cast<double>(index), kVMTermConstant, 0, 0};
      plan->count = 1;
      plan->form = kVMPlanConstant;
      return true;
    }
    int32_t count = 1;
    if (source->kind == VMK_LOCAL_IMM_CONV) {
      // A whole divisor's remainder in 32 bits (VMF_INT_DIVISOR) is the mod's own.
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
    return designator == DESIGNATOR_SELF || designator == DESIGNATOR_SELF_OR_GLOBAL || designator == DESIGNATOR_GLOBAL;
  };
  // Whether the element record at i is a push or a pop whose indices all have plans, made into `plans`.
  const auto planned = [&](int32_t i, VMIndexPlan* plans) {
    const VMInsn& r = form->insns[i];
    // A real expression that starts with the push keeps the push's flags and span (see ElementAccess).
    const uint8_t kind = r.kind == VMK_REAL_EXPR ? VM_RealExprSlot(form->insns, i)->kind : r.kind;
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
  int32_t count = 0;
  for (int32_t i = 0; i < form->count; ++i) {
    if (VMInsn* access = ElementAccess(form, i)) {
      access->constant.cache = nullptr;
      VMIndexPlan plans[2] = {};
      count += cached(i) || planned(i, plans) ? 1 : 0;
    }
  }
  if (count == 0) return;
  form->caches = static_cast<VMNodeCache*>(MEM_ALLOC(sizeof(VMNodeCache) * static_cast<size_t>(count)));
  std::memset(static_cast<void*>(form->caches), 0, sizeof(VMNodeCache) * static_cast<size_t>(count));
  VMNodeCache* cache = form->caches;
  for (int32_t i = 0; i < form->count; ++i) {
    VMInsn* access = ElementAccess(form, i);
    if (access == nullptr) continue;
    // Planned into a buffer of its own: past the last cache, cache->plans lies outside the array.
    VMIndexPlan plans[2] = {};
    const bool plan = planned(i, plans);
    if (!plan && !cached(i)) continue;
    std::memcpy(static_cast<void*>(cache->plans), plans, sizeof plans);
    cache->self = cache;
    access->constant.cache = cache++;
  }
}

// A program's steps (once named) that read a local an earlier step found holding a real (an array),
// with no step between them that may have written it: LOCAL becomes LOCAL_HELD, an element leaf indexed
// by it, or of a local array so found, reads it without the tests (VMRS_ELEMENT_KNOWN ..). A local is
// found so by a step that tests it or by a store of a real into it. Every step before one ran before
// it: a step that does not go on leaves the program, a false comparison of a chain skips only
// comparisons.
void KnownLocals(VMRealStep* steps, int32_t count) {
  // What a step found a local holding: a real, an array, or a real an element's index may be (the
  // slotted read's range).
  enum : uint8_t { kReal, kArray, kIndex };
  struct Known {
    int32_t slot, id;
    uint8_t what;
  } known[16];
  int32_t n = 0;
  // A real's entry answers for a real and, found in range, for an index.
  const auto at = [&](int32_t slot, int32_t id, bool array) -> Known* {
    for (int32_t k = 0; k < n; ++k) {
      if (known[k].slot == slot && known[k].id == id && (known[k].what == kArray) == array) return &known[k];
    }
    return nullptr;
  };
  const auto find = [&](int32_t slot, int32_t id, uint8_t what) {
    const Known* k = at(slot, id, what == kArray);
    return k != nullptr && (what != kIndex || k->what == kIndex);
  };
  const auto add = [&](int32_t slot, int32_t id, uint8_t what) {
    if (Known* k = at(slot, id, what == kArray)) {
      if (what == kIndex) k->what = kIndex;
    } else if (n < 16) {
      known[n++] = {slot, id, what};
    }
  };
  const auto forget = [&](int32_t slot) {
    for (int32_t k = 0; k < n; ++k) {
      if (known[k].slot == slot) known[k--] = known[--n];
    }
  };
  for (int32_t j = 0; j < count; ++j) {
    VMRealStep& s = steps[j];
    const uint8_t c = s.code;
    int32_t op;
    uint8_t a, b;
    if (c == VMRS_STEP_IMM || (c >= VMRS_STEP_IMM_HELD && c <= VMRS_STEP_IMM_HELD_LOCAL_SGT)) {
      // The step after it holds its test's bound, whatever its code; the program ends there.
      n = 0;
      ++j;
    } else if (c == VMRS_LOCAL || c == VMRS_LOCAL_HELD) {
      if (find(s.slot, s.id, kReal)) s.code = VMRS_LOCAL_HELD;
      add(s.slot, s.id, kReal);
    } else if (c == VMRS_ELEMENT || c == VMRS_ELEMENT_OWNED) {
      // The slotted read tests the index local (record + 1), then the array local (record + 4), before
      // it reads anything.
      const VMInsn& source = s.record[1];
      const VMInsn& access = s.record[4];
      const auto sourceId = static_cast<int32_t>(source.ref & VM_VARREF_ID_MASK);
      const auto accessId = static_cast<int32_t>(access.ref & VM_VARREF_ID_MASK);
      const bool index = find(source.target, sourceId, kReal);
      const bool range = find(source.target, sourceId, kIndex);
      const bool array = find(access.target, accessId, kArray);
      static_assert(VMRS_ELEMENT_OWNED_RANGE_BOTH_KNOWN == VMRS_ELEMENT_KNOWN + 9, "each known pair, plain then owned");
      int32_t known = -1;
      if (index) known = range ? VMRS_ELEMENT_RANGE_KNOWN : VMRS_ELEMENT_KNOWN;
      if (index && array) known = range ? VMRS_ELEMENT_RANGE_BOTH_KNOWN : VMRS_ELEMENT_BOTH_KNOWN;
      if (!index && array) known = VMRS_ELEMENT_ARRAY_KNOWN;
      if (known >= 0) s.code = static_cast<uint8_t>(known + (c == VMRS_ELEMENT_OWNED ? 1 : 0));
      add(source.target, sourceId, kIndex);
      add(access.target, accessId, kArray);
    } else if (c == VMRS_ELEMENT1_PLANNED || c == VMRS_ELEMENT2_PLANNED) {
      // It stops on its first index local not holding a real.
      const VMIndexTerm& first = s.cache->plans[0].terms[0];
      if (c == VMRS_ELEMENT1_PLANNED && find(first.slot, first.id, kReal)) s.code = VMRS_ELEMENT1_PLANNED_KNOWN;
      add(first.slot, first.id, kReal);
    } else if (c == VMRS_STORE || c == VMRS_STORE_A || c == VMRS_STORE_HELD || c == VMRS_STORE_HELD_A) {
      if (c == VMRS_STORE && find(s.slot, s.id, kReal)) s.code = VMRS_STORE_KNOWN;
      if (c == VMRS_STORE_A && find(s.slot, s.id, kReal)) s.code = VMRS_STORE_A_KNOWN;
      // Past it the local's slot holds its node, which holds a real.
      forget(s.slot);
      add(s.slot, s.id, kReal);
    } else if ((c >= VMRS_PUT_ADD_AR && c < VMRS_PUT_ADD_AR + 28) ||
               (c >= VMRS_PUT_ADD_AL && c < VMRS_PUT_ADD_AL + 28)) {
      forget(s.into);
    } else if (OpStepOperands(c, &op, &a, &b) || (c >= VMRS_CMP_AND_RR && c <= VMRS_CMP_AND_SGT_KR) ||
               (c >= VMRS_CMP_OR_RR && c <= VMRS_CMP_OR_KR) ||
               (c >= VMRS_ELEMENT_KNOWN && c <= VMRS_ELEMENT_OWNED_RANGE_BOTH_KNOWN)) {
      // Ops and comparisons write no variable.
    } else {
      switch (c) {
        case VMRS_ARGUMENT:
        case VMRS_OWN:
        case VMRS_OWN_CACHED:
        case VMRS_ELEMENT1:
        case VMRS_ELEMENT2:
        case VMRS_ELEMENT2_SLOTS:
        case VMRS_MOD_WHOLE:
        case VMRS_DIV_WHOLE_R:
        case VMRS_DIV_WHOLE_K:
        case VMRS_ARITH:
        case VMRS_OWNER:
        case VMRS_BRANCH:
        case VMRS_TEST:
        case VMRS_TEST_OR:
        case VMRS_PUSH:
        // Into an element an array holds already, in place: no variable changes kind, no array its row.
        case VMRS_STORE_ELEMENT:
        case VMRS_STORE_ELEMENT_A:
        case VMRS_STORE_ELEMENT_PLANNED: break;
        // Any other store (one into an element of a local may make the local an array) or a loop's step.
        default: n = 0; break;
      }
    }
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
      } else if (cache != nullptr && plain(cache->plans[0]) && (!two || plain(cache->plans[1]))) {
        const int32_t designator = s.record->constant.i32[0];
        const bool local = designator == DESIGNATOR_LOCAL || designator == DESIGNATOR_LOCAL_OR_SELF;
        s.code = store ? VMRS_STORE_ELEMENT_PLANNED : two ? VMRS_ELEMENT2_PLANNED : VMRS_ELEMENT1_PLANNED;
        s.cache = cache;
        s.slot = static_cast<int16_t>(local ? std::max(access.target, -1) : -1);
        s.id = static_cast<int32_t>(access.ref & VM_VARREF_ID_MASK);
      }
    }
  };
  for (int32_t i = 0; i < form->count && form->realExprs != nullptr; ++i) {
    if (form->insns[i].kind != VMK_REAL_EXPR) continue;
    VMRealExpr* e = VM_RealExprSlot(form->insns, i);
    name(e->code, e->codeSteps);
    if (e->loop != e->code) name(e->loop, e->loopSteps);
    KnownLocals(e->code, e->codeSteps);
    if (e->loop != e->code) KnownLocals(e->loop, e->loopSteps);
  }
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
  for (int32_t i = 0; i < form->count && form->realExprs != nullptr; ++i) {
    if (form->insns[i].kind != VMK_REAL_EXPR) continue;
    VMRealExpr* e = VM_RealExprSlot(form->insns, i);
    cache(e->code, e->codeSteps);
    if (e->loop != e->code) cache(e->loop, e->loopSteps);
  }
}

// Gives the push.v records marked VMF_OWN_SOURCE, and the pops of a value into such a variable (which
// it marks so), the VMOwnCache of their designator and id, one for all the form's records of it (see
// VM_OwnCacheOf); last, as the marks read their targets and constants.
void GiveOwnCaches(VMRunForm* form) {
  // Pops of a value entry, value last, are marked here, with their caches.
  const auto owned = [](const VMInsn& r) {
    if ((r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE)) {
      return r.pad == 0 && OwnSource(r.word, r.ref);
    }
    return CodeBytecode_WordOp(r.word) == VM_PUSH && CodeBytecode_WordType1(r.word) == VMT_VARIABLE &&
           (r.pad & VMF_OWN_SOURCE) != 0 && OwnSource(r.word, r.ref);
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
    if (operandSize >= 4 && next + 4 <= size) r->ref = Load32(code + next);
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
  if (r->kind == VMK_CALL && static_cast<int32_t>(r->ref) < VM_SCRIPT_ID_BASE) r->kind = VMK_BUILTIN_CALL;
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) >= 1 &&
      VM_RunsScriptInPlace(static_cast<int32_t>(r->ref))) {
    r->kind = VMK_SCRIPT_EXECUTE;
  }
  // The commonest counts get bodies of their own, their count a constant for the quick form's path.
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) == 1) r->kind = VMK_BUILTIN_CALL1;
  if (r->kind == VMK_BUILTIN_CALL && CodeBytecode_WordImmediate(word) == 2) r->kind = VMK_BUILTIN_CALL2;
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
    VM_DecodeInsn(code, size, pc, Load32(code + pc), &r);
    const int32_t next = r.next;
    if (r.kind == VMK_PUSH_VAR && ArgumentSource(r.word, r.ref)) r.pad = VMF_ARGUMENT_SOURCE;
    if (r.kind == VMK_PUSH_VAR && LocalSource(r.word, r.ref)) r.pad = VMF_LOCAL_SOURCE;
    if (r.kind == VMK_PUSH_VAR && OwnSource(r.word, r.ref)) r.pad = VMF_OWN_SOURCE;
    if (r.kind == VMK_POP && LocalSource(r.word, r.ref) &&
        ((r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_VARIABLE) ||
         (r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_STRING))) {
      r.pad = VMF_LOCAL_SOURCE;
    }
    if (r.kind == VMK_POP && LocalSource(r.word, r.ref) &&
        ((r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_INT) ||
         (r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_DOUBLE) ||
         (r.word & 0xffff0000u) == CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, VMT_BOOL))) {
      r.pad = VMF_NUMBER_POP;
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
  for (int32_t i = 0; i < n; ++i) MarkStackOp(form, i);
  for (int32_t i = 0; i < n; ++i) MarkStackBranch(form, i);
  for (int32_t i = 0; i < n; ++i) MarkConstantElement(form, i);
  for (int32_t i = 0; i < n; ++i) MarkArithStore(form, i);
  for (int32_t i = 0; i < n; ++i) MarkSlotted(form, i);
  for (int32_t i = 0; i < n; ++i) MarkSlotIndexed(form, i);
  // Elements indexed by elements through the slots, now marked (`a[b[i], c[j]]`).
  for (int32_t i = 0; i < n; ++i) {
    if (form->insns[i].kind != VMK_PUSH_IMM) continue;
    MarkElement(form, i);
    MarkSlotIndexed(form, i);
  }
  for (int32_t i = 0; i < n; ++i) MarkStep(form, i);
  for (int32_t i = 0; i < n; ++i) MarkIntValue(form, i);
  for (int32_t i = 0; i < n; ++i) MarkTextCompare(form, i);
  for (int32_t i = 0; i < n; ++i) MarkElementSwap(form, i);
  // Last: the marks above look for push.v records by their kind.
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    // The loop returns only a value entry itself; the handler returns the rest.
    if (r.kind == VMK_RET && CodeBytecode_WordType1(r.word) != VMT_VARIABLE) r.kind = VMK_GENERIC;
    if (r.kind == VMK_PUSH_VAR && (r.pad & VMF_ARGUMENT_SOURCE) != 0 && r.target >= 0 && r.target < kArgumentSlots) {
      const VMInsn& after = form->insns[i + 1];
      r.kind =
          after.kind == VMK_RET && CodeBytecode_WordType1(after.word) == VMT_VARIABLE ? VMK_PUSH_ARG_RET : VMK_PUSH_ARG;
    }
  }
  MarkRealExpressions(form);
  for (int32_t i = 0; i < n; ++i) MarkLocalElementPop(form, i);
  for (int32_t i = 0; i < n; ++i) MarkIndexElement(form, i);
  GiveNodeCaches(form);
  NameElementLeaves(form);
  GiveOwnCaches(form);
  CacheOwnLeaves(form);
  for (int32_t i = 0; i < n; ++i) MarkElementMove(form, i);
  // Last: the marks above know the argument tests and ops by their first kinds.
  static_assert(VM_SGT - VM_SLT == VMK_ARG_IMM_SGT - VMK_ARG_IMM_SLT &&
                VM_SGT - VM_SLT == VMK_ARG_ARG_SGT - VMK_ARG_ARG_SLT);
  for (int32_t i = 0; i < n; ++i) {
    VMInsn& r = form->insns[i];
    if (r.kind == VMK_ARG_IMM_OP && (form->insns[i + 2].op == VM_ADD || form->insns[i + 2].op == VM_SUB)) {
      r.kind = form->insns[i + 2].op == VM_ADD ? VMK_ARG_IMM_ADD : VMK_ARG_IMM_SUB;
    }
    if (r.kind != VMK_ARG_IMM_BRANCH && r.kind != VMK_ARG_ARG_BRANCH) continue;
    const uint8_t op = form->insns[i + 2].op;
    if (op < VM_SLT || op > VM_SGT) continue;
    r.kind = static_cast<uint8_t>((r.kind == VMK_ARG_IMM_BRANCH ? VMK_ARG_IMM_SLT : VMK_ARG_ARG_SLT) + (op - VM_SLT));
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
  form->usable = size >= 4 && VM_Verify(block->bytes, block->size, nullptr);
  if (form->usable) RunFormDecode(form);
  return form;
}
