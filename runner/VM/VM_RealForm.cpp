// The real expressions of a run form (VMRealExpr): parsed from runs of records, compiled into threaded
// steps, and the steps reading a local known to hold a real named later.
#include "runner/VM/VM_RunFormParts.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include "runner/Code/Code_Bytecode.h"
#include "runner/VM/VM_Interpreter_Internal.h"

namespace {

// An entry a real expression's instructions leave on the stack: its type and its register.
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

// A VMR_TEST program's comparisons of locals and constants joined by `and` alone or `or` alone; false
// for any other chain, which runs faster as its records.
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
    if (!VM_IsCompareOp(o.op) || o.a >= kVMRealLeaves || o.b >= kVMRealLeaves) return false;
    e->comparisons[e->comparisonCount++] = {o.op, o.a, o.b};
  }
  return true;
}

// The real expression from record i on, stored, branched on or pushed; false for none. Read from the
// instructions (the kinds say only which element accesses go through the slots).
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
  // The two entries on top replaced by the result of `op`, an entry of `type`.
  const auto pushOp = [&](uint8_t op, bool bReal, bool wholeMod, uint32_t type) {
    if (e->opCount == kVMRealOps) return false;
    const uint8_t a = stack[depth - 2].reg;
    const uint8_t b = stack[depth - 1].reg;
    const int32_t last = kVMRealLeaves + e->opCount - 1;
    e->ops[e->opCount] = {op, bReal, wholeMod, a, b, e->opCount > 0 && a == last, e->opCount > 0 && b == last};
    depth -= 2;
    if (!push(type, kVMRealLeaves + e->opCount, 0)) return false;
    ++e->opCount;
    return true;
  };
  const auto pushBoolOp = [&](uint8_t op) { return pushOp(op, true, false, VMT_BOOL); };
  for (; k < form->count; ++k) {
    const VMInsn& x = r[k];
    const uint32_t t1 = CodeBytecode_WordType1(x.word);
    const uint32_t t2 = CodeBytecode_WordType2(x.word);
    // An element access through the slots: five records (VMF_SLOTTED).
    const bool slotted = (x.pad & VMF_SLOTTED) != 0 && x.span == 5;
    if ((x.kind == VMK_SLOTTED_ELEMENT_PUSH && slotted) || x.kind == VMK_ELEMENT_PUSH || x.kind == VMK_ELEMENT2_PUSH) {
      // The designator and the indices are pushed and taken before the element comes; the stride and a
      // product of an ELEMENT1 or 2 pass through too.
      const uint8_t kind = x.kind == VMK_SLOTTED_ELEMENT_PUSH ? VMR_ELEMENT
                           : x.kind == VMK_ELEMENT_PUSH       ? VMR_ELEMENT1
                                                              : VMR_ELEMENT2;
      if (!push(VMT_VARIABLE, RealLeaf(e, kind, &x, 0.0), kind == VMR_ELEMENT ? 2 : 3)) return false;
      k += x.span - 1;
    } else if ((x.kind == VMK_ELEMENT_POP || x.kind == VMK_ELEMENT2_POP) &&
               CodeBytecode_WordType2(r[k + x.span - 1].word) == VMT_VARIABLE) {
      if (!topIsResult()) return false;
      const bool slottedPop = x.kind == VMK_ELEMENT_POP && slotted;
      e->end = slottedPop ? VMR_STORE_ELEMENT : x.kind == VMK_ELEMENT_POP ? VMR_STORE_ELEMENT1 : VMR_STORE_ELEMENT2;
      e->endRecord = &x;
      if (!slottedPop) most = std::max(most, 4);
      k += x.span;
      break;
    } else if (x.op == VM_PUSH && t1 == VMT_VARIABLE) {
      uint8_t kind = VMR_LOCAL;
      if ((x.pad & VMF_ARGUMENT_SOURCE) != 0) {
        kind = VMR_ARGUMENT;
      } else if ((x.pad & VMF_OWN_SOURCE) != 0 && VM_OwnSource(x.word, x.ref)) {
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
    } else if (VM_IsArithOp(x.op) || VM_IsCompareOp(x.op)) {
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
      if (VM_IsCompareOp(x.op) && (!branchNext || depth != 2)) {
        // A comparison inside a chain of logic ops: its bool is a register of its own.
        if (!pushBoolOp(x.op)) return false;
        continue;
      }
      if (VM_IsCompareOp(x.op)) {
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
      const bool wholeMod = x.op == VM_MOD && t1 == VMT_INT && e->leaves[b].constant != 0;
      if (!pushOp(x.op, t1 != VMT_INT, wholeMod, VMT_VARIABLE)) return false;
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
               ((VM_LocalSource(x.word, x.ref) && x.target >= 0) || VM_OwnSource(x.word, x.ref))) {
      if (!topIsResult()) return false;
      e->end = VM_LocalSource(x.word, x.ref) && x.target >= 0 ? VMR_STORE : VMR_STORE_OWN;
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
    if (e->leaves[j].kind == VMR_ELEMENT && VM_SameRecords(r, read + 1, write + 1, 3) &&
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

// The place of a step's operand modes among an op's seven steps (AR, AK, RA, RR, RK, KA, KR), or -1.
int8_t OperandPair(uint8_t mode) {
  static constexpr int8_t kPairs[3][3] = {{3, 2, 4}, {0, -1, 1}, {6, 5, -1}};  // [a][b]: R, A, K
  const auto modeIndex = [&](uint8_t last, uint8_t constant) {
    return (mode & last) != 0 ? 1 : (mode & constant) != 0 ? 2 : 0;
  };
  return kPairs[modeIndex(VMRM_A_LAST, VMRM_A_CONSTANT)][modeIndex(VMRM_B_LAST, VMRM_B_CONSTANT)];
}

// A new step of the statement at `at` (see VMRealStep), put at code[*n].
VMRealStep& AddStep(VMRealStep* code, int32_t* n, uint8_t at, uint8_t ran) {
  VMRealStep& s = code[(*n)++];
  s = VMRealStep{};
  s.at = at;
  s.ran = ran;
  return s;
}

// A program's steps put at code[*count] on; false for one they cannot express. `at`, `ran`: see VMRealStep.
bool CompileRealExpression(const VMRealExpr* e, uint8_t at, uint8_t ran, VMRealStep* code, int32_t* count) {
  int32_t n = *count;
  const auto next = [&]() -> VMRealStep& { return AddStep(code, &n, at, ran); };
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
    static constexpr uint8_t kLeafSteps[] = {VMRS_LOCAL,    VMRS_ELEMENT,  0,       VMRS_ARGUMENT,
                                             VMRS_ELEMENT1, VMRS_ELEMENT2, VMRS_OWN};
    static_assert(VMR_ELEMENT == 1 && VMR_ARGUMENT == 3 && VMR_OWN == 6, "kLeafSteps is by leaf kind");
    s.code = kLeafSteps[leaf.kind];
  }
  // Each operand's mode: the op before's result, a constant leaf, or a register.
  const auto modeOf = [&](uint8_t r, int32_t opsBefore, uint8_t last, uint8_t constant, VMRealStep* s) -> uint8_t {
    if (lastOp(r, opsBefore)) return last;
    if (!constantLeaf(r)) return 0;
    s->k = e->leaves[r].constant;
    return constant;
  };
  if (e->end == VMR_TEST) {
    // Its comparisons of leaves; the first false (`and`) or true (`or`) goes to the end.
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
      const int32_t order = c.op == VM_SLT ? 1 : c.op == VM_SLE ? 2 : c.op == VM_SGE ? 3 : c.op == VM_SGT ? 4 : 0;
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
    int32_t first = o.op == VM_ADD ? VMRS_ADD_AR : o.op == VM_SUB ? VMRS_SUB_AR : o.op == VM_MUL ? VMRS_MUL_AR : -1;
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
      // Its operands are never both the op before's result, nor (refused above) both constants.
      s.code = static_cast<uint8_t>(VMRS_BRANCH_AR + OperandPair(s.mode));
      break;
    }
    case VMR_PUSH: s.code = VMRS_PUSH; break;
    default: return false;
  }
  *count = n;
  return true;
}

bool AnyOf(uint8_t code, std::initializer_list<uint8_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Whether record i may begin a real expression: outside other super-instructions, of a kind whose fast
// path a program does all of (loop steps, their tests and records others look for keep their kinds).
bool RealExpressionStart(const VMRunForm* form, int32_t i, const bool* inside) {
  const VMInsn& r = form->insns[i];
  if (inside[i]) return false;
  if (r.kind == VMK_SLOTTED_ELEMENT_PUSH) return form->insns[i + 5].kind != VMK_STACK_IMM_BRANCH;
  return AnyOf(r.kind,
               {VMK_PUSH_VAR, VMK_PUSH_IMM, VMK_PUSH_4, VMK_PUSH_8, VMK_VAR_VAR_OP, VMK_LOCAL_IMM_OP, VMK_STACK_VAR_OP,
                VMK_STACK_IMM_OP, VMK_PUSH_ARG, VMK_PUSH_ARG_POP, VMK_ARG_IMM_OP, VMK_ELEMENT_PUSH, VMK_ELEMENT2_PUSH});
}

// Whether an expression touches an element (`unslotted`: one not through the slots): with one op it
// runs faster as its element records.
bool TouchesElements(const VMRealExpr& e, bool unslotted = false) {
  if ((e.end == VMR_STORE_ELEMENT && !unslotted) || e.end == VMR_STORE_ELEMENT1 || e.end == VMR_STORE_ELEMENT2) {
    return true;
  }
  for (int32_t j = 0; j < e.leafCount; ++j) {
    const uint8_t kind = e.leaves[j].kind;
    if ((kind == VMR_ELEMENT && !unslotted) || kind == VMR_ELEMENT1 || kind == VMR_ELEMENT2) return true;
  }
  return false;
}

// The records the loop would dispatch for the statement from record `from` on their fast paths; one for
// an element's move or comparison, or one op on elements not all slotted, which the records run faster
// (`if (a[i] <= b[j]) { c[k] = a[i]; ...` ran 9 % slower as one; `x = a[i] + b[i];` of local arrays runs
// faster as one).
int32_t RecordsDispatched(const VMRunForm* form, const VMRealExpr& statement, int32_t from) {
  const bool slotted = !TouchesElements(statement, true);
  if (TouchesElements(statement) && (statement.opCount == 0 || (statement.opCount == 1 && !slotted))) return 1;
  int32_t d = 0;
  for (int32_t j = from; j < from + statement.steps; j += form->insns[j].span) ++d;
  return d;
}

// Whether record i may begin a later statement (VMRealStep::at): as a first, or a fused store; with
// `following`, where the program goes on from a branch, a fused local comparison (a loop's test) too.
bool RealStatementStart(const VMRunForm* form, int32_t i, const bool* inside, bool following = false) {
  const uint8_t kind = form->insns[i].kind;
  return RealExpressionStart(form, i, inside) ||
         (!inside[i] && (kind == VMK_LOCAL_IMM_STORE || kind == VMK_VAR_VAR_STORE ||
                         (following && (kind == VMK_LOCAL_IMM_BRANCH || kind == VMK_VAR_VAR_BRANCH))));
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

// The op (0 add .. 3 div, kBranchOp a branch) and operands of a step of fixed operands, else false.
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
  if (AnyOf(s.code, {VMRS_MOD_WHOLE, VMRS_DIV_WHOLE_K, VMRS_STORE, VMRS_STORE_HELD, VMRS_STORE_HELD_A,
                     VMRS_STORE_ELEMENT, VMRS_STORE_ELEMENT1, VMRS_STORE_ELEMENT2, VMRS_STORE_OWN, VMRS_PUSH})) {
    return readsA;
  }
  return AnyOf(s.code, {VMRS_ARITH, VMRS_DIV_WHOLE_R}) && (readsA || readsB);
}

// An op step whose register no later step of its statement reads keeps its result in `acc` alone.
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

// A loop's later iterations (VMRealExpr::loop): an op reads a local leaf from its slot itself, the
// leaf's step gone once nothing reads its register (leaves come before ops, which write no local).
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

// A loop's later iterations: an op stores into the local the next step would (VMRS_PUT_ADD_AR ..).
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
      ++j;  // the store goes
    }
    steps[kept++] = s;
  }
  *count = kept;
}

// Whether no element store of a loop's program may turn a local it holds as a real into an array: only
// a general-path store to a local array may.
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

// The program's steps copied (UnkeptResults), its loop's the same until it has its own. `end`: its last
// statement's; a store ends the program, a chain of comparisons ends it as a program compared and branched on.
void SetCode(VMRealExpr* e, VMRealStep* steps, int32_t count, uint8_t end) {
  if (end != VMR_BRANCH && end != VMR_TEST && end != VMR_PUSH && end != VMR_STEP)
    steps[count - 1].mode |= VMRM_LAST_STORE;
  e->end = end == VMR_TEST ? uint8_t{VMR_BRANCH} : end;
  e->code = new VMRealStep[count];
  std::copy(steps, steps + count, e->code);
  UnkeptResults(e->code, count);
  e->loop = e->code;
  e->codeSteps = count;
  e->loopSteps = count;
}

// A statement's end going on `way` (VMRM_GO_ON_TAKEN ..); for a branch, the result that goes there.
void GoOn(VMRealStep* end, uint8_t way) {
  end->mode |= way;
  if (way == 0) return;
  const bool onTrue = end->record->op == VM_BT;  // a true result takes the branch
  end->goOn = static_cast<uint8_t>((way == VMRM_GO_ON_TAKEN) == onTrue ? 1 : 0);
}

// `e` grown over the statements from record i on that make one program with it (stored, or branched on
// with one way going on; the last perhaps a loop's step), its steps set; false, `e` unchanged, for none.
bool GrowRealProgram(const VMRunForm* form, int32_t i, const bool* inside, VMRealExpr* e) {
  // The instructions of a loop's step, its jump and its test (what the run loop charges for them).
  constexpr int32_t kStepSteps = 9;
  const auto stepAt = [&](int32_t at) {
    const VMInsn& r = form->insns[at];
    // A step by a variable or of another op (`i *= 2`) is left to its record.
    return r.kind == VMK_IMM_STEP && (r.pad & VMF_SELF_TEST) != 0 && !inside[at] &&
           (form->insns[at + 2].op == VM_ADD || form->insns[at + 2].op == VM_SUB);
  };
  // Where the program goes on after a statement's end, or -1: after a store the next record, after a
  // branch whichever way comes to a statement or a step further on.
  const auto goesOn = [&](uint8_t end, const VMInsn* endRecord, int32_t next, uint8_t* way) -> int32_t {
    *way = 0;
    if (end == VMR_STORE || end == VMR_STORE_ELEMENT || end == VMR_STORE_ELEMENT1 || end == VMR_STORE_ELEMENT2 ||
        end == VMR_STORE_OWN) {
      return next;
    }
    if (end != VMR_BRANCH && end != VMR_TEST) return -1;
    const auto branch = static_cast<int32_t>(endRecord - form->insns);
    // A way to a statement that makes none (`x = -x;`) ends the program: the other way goes on.
    const auto statement = [&](int32_t at) {
      if (at <= branch || at >= form->count) return false;
      if (stepAt(at)) return true;
      VMRealExpr parsed{};
      return RealStatementStart(form, at, inside, true) && ParseRealExpression(form, at, &parsed);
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
  VMRealStep steps[kMostRealProgramSteps];
  int32_t count = 0;
  if (!CompileRealExpression(e, 0, 0, steps, &count)) return false;
  int32_t dispatches = RecordsDispatched(form, *e, i);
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
      VMRealStep& s = AddStep(steps, &count, at, static_cast<uint8_t>(ran));
      s.code = VMRS_STEP_IMM;
      s.slot = static_cast<int16_t>(r.target);
      s.id = static_cast<int32_t>(r.ref & VM_VARREF_ID_MASK);
      s.op = form->insns[next + 2].op;
      s.k = r.constant.real;
      s.a = test[2].op;
      s.record = test;
      VMRealStep& bound = AddStep(steps, &count, s.at, s.ran);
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
    if (!RealStatementStart(form, next, inside, true)) break;
    // A fused local comparison costs about its steps: gone on through only after two statements or when
    // dispatches are saved already (`n += 1; if (d > m) m = d;` ran 10 % slower as one program).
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
    if (nextKind != VMK_LOCAL_IMM_BRANCH && nextKind != VMK_VAR_VAR_BRANCH)
      dispatches += RecordsDispatched(form, following, next);
    ran += following.steps;
    end = following.end;
    depth = std::max<int32_t>(depth, following.depth);
    after = at + following.steps;
    ++statements;
    next = goesOn(following.end, following.endRecord, next + following.steps, &way);
  }
  // A few fused records run faster as records (`if (i mod 3 == 0) e += 1;`: 10 % more as one) unless
  // they are a loop's whole body.
  if (statements < 2 || (dispatches < 4 && !loops)) return false;
  e->after = static_cast<uint8_t>(after);
  e->steps = static_cast<uint8_t>(ran);
  e->depth = static_cast<uint8_t>(depth);
  SetCode(e, steps, count, end);
  if (end != VMR_STEP) return true;
  // After a whole iteration the locals are reals in their slots, written only by the loop's real stores:
  // unless an element store may make one an array, later iterations need not look.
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

}  // namespace

// Makes each real expression that saves dispatches a REAL_EXPR record, last (the record keeps its other
// fields for the kind it had). Statements in a row make one program; the later ones stay records too,
// for jumps to them and for a program that stops short.
void VM_MarkRealExpressions(VMRunForm* form) {
  const int32_t n = form->count;
  auto inside = std::make_unique<bool[]>(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 1; j < form->insns[i].span && i + j < n; ++j) inside[static_cast<size_t>(i + j)] = true;
  }
  // Each statement alone first: a program of several looks at the kinds the records had.
  auto alone = std::make_unique<VMRealExpr*[]>(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    if (!RealStatementStart(form, i, inside.get())) continue;
    auto e = std::make_unique<VMRealExpr>();
    if (!ParseRealExpression(form, i, e.get())) continue;
    // The next statement is looked at on its own too, as the first of its program.
    const int32_t first = e->steps;
    if (GrowRealProgram(form, i, inside.get(), e.get())) {
      alone[static_cast<size_t>(i)] = e.release();
      i += first - 1;
      continue;
    }
    // A store of a variable and a constant or of two variables is one fused record already, as is an argument's.
    if (!RealExpressionStart(form, i, inside.get()) || form->insns[i].kind == VMK_PUSH_ARG_POP) continue;
    const int32_t dispatches = RecordsDispatched(form, *e, i);
    // A pushed result still costs the push: a short one runs faster as its records (three ops of
    // arguments, returned: 20 % slower); one op branched on is two fused records (13 % fewer so).
    if (dispatches < 2 || (e->opCount < 2 && (TouchesElements(*e) || e->end == VMR_BRANCH)) ||
        (e->end == VMR_PUSH && e->opCount < 4)) {
      continue;
    }
    VMRealStep steps[kVMRealSteps];
    int32_t count = 0;
    if (!CompileRealExpression(e.get(), 0, 0, steps, &count)) continue;
    SetCode(e.get(), steps, count, e->end);
    const int32_t taken = e->steps;
    alone[static_cast<size_t>(i)] = e.release();
    i += taken - 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    VMRealExpr* e = alone[static_cast<size_t>(i)];
    if (e == nullptr) continue;
    e->kind = form->insns[i].kind;
    e->record = form->insns + i;
    e->base = form->insns;
    const VMRealStep* s = e->code;
    const bool copy = e->end == VMR_STORE && e->codeSteps == 2 &&
                      (s[0].code == VMRS_LOCAL || s[0].code == VMRS_ARGUMENT) && s[1].code == VMRS_STORE &&
                      s[1].mode == VMRM_LAST_STORE && s[1].a == s[0].dst;
    e->loopRuns = copy ? kVMRealCopy : e->end == VMR_PUSH ? kVMRealPush : kVMRealCall;
    form->insns[i].kind = VMK_REAL_EXPR;
    VM_RealExprSlot(form->insns, i) = e;
  }
}

// Steps reading a local an earlier step found a real (or an array), unwritten since, skip the tests:
// LOCAL becomes LOCAL_HELD, element leaves VMRS_ELEMENT_KNOWN ... Found so by a step testing it or a
// real stored into it; every earlier step ran first (a chain's false comparison skips only comparisons).
void VM_KnownLocals(VMRealStep* steps, int32_t count) {
  // What a step found a local holding: a real, an array, or a real in an index's range.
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
      // The slotted read tests the index local (record + 1), then the array local (record + 4), first.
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
    } else if (!OpStepOperands(c, &op, &a, &b) && !(c >= VMRS_CMP_AND_RR && c <= VMRS_CMP_AND_SGT_KR) &&
               !(c >= VMRS_CMP_OR_RR && c <= VMRS_CMP_OR_KR) &&
               !(c >= VMRS_ELEMENT_KNOWN && c <= VMRS_ELEMENT_OWNED_RANGE_BOTH_KNOWN) &&
               !AnyOf(c, {VMRS_ARGUMENT, VMRS_OWN, VMRS_OWN_CACHED, VMRS_ELEMENT1, VMRS_ELEMENT2, VMRS_ELEMENT2_SLOTS,
                          VMRS_MOD_WHOLE, VMRS_DIV_WHOLE_R, VMRS_DIV_WHOLE_K, VMRS_ARITH, VMRS_OWNER, VMRS_TEST,
                          VMRS_TEST_OR, VMRS_PUSH, VMRS_STORE_ELEMENT, VMRS_STORE_ELEMENT_A,
                          VMRS_STORE_ELEMENT_PLANNED})) {
      // Any other store (one into an element of a local may make the local an array) or a loop's step: ops,
      // comparisons and the element stores listed (in place, into an array's element) change no variable.
      n = 0;
    }
  }
}
