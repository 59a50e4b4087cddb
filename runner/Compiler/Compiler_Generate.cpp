// Bytecode for a resolved parse tree: one walk, a stack of the types the emitted code leaves on the
// machine's stack (so every instruction carries the right type nibbles), and labels whose forward
// branches are patched when the label is placed.
#include "runner/Compiler/Compiler_Generate.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_Tree.h"
#include "runner/Memory/Memory_Manager.h"

VMWriteBuffer::VMWriteBuffer(int32_t initialCapacity) {
  capacity = initialCapacity > 0 ? initialCapacity : 16;
  bytes = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(capacity)));
}

void VMWriteBuffer::Write(const void* data, size_t length) {
  const size_t needed = static_cast<size_t>(position) + length;
  if (needed > static_cast<size_t>(capacity)) {
    size_t grown = static_cast<size_t>(capacity);
    while (grown < needed) grown *= 2;
    bytes = static_cast<uint8_t*>(MEM_REALLOC(bytes, grown));
    capacity = static_cast<int32_t>(grown);
  }
  std::memcpy(bytes + position, data, length);
  position = static_cast<int32_t>(needed);
}

void VMWriteBuffer::PatchWord(int32_t at, uint32_t word) { std::memcpy(bytes + at, &word, sizeof word); }

uint32_t VMWriteBuffer::WordAt(int32_t at) const {
  uint32_t word;
  std::memcpy(&word, bytes + at, sizeof word);
  return word;
}

namespace {

struct Label {
  const char* name;  // only for reading a dump
  int32_t address = -1;
  std::vector<int32_t> pending;  // branch words waiting for the address
  bool placed = false;
  int32_t breaks = 0;
};

// What break and continue see: loops and `with` (continue and break targets) and `switch` (a break
// target and a value left on the stack while its body runs).
struct Construct {
  Label* breakTarget;
  Label* continueTarget;  // null for a switch
  uint32_t switchType;    // the switch value's type
};

bool IsComparison(int32_t op) {
  switch (op) {
    case TOKEN_LESS:
    case TOKEN_LESS_EQUAL:
    case TOKEN_EQUAL:
    case TOKEN_ASSIGN:
    case TOKEN_NOT_EQUAL:
    case TOKEN_GREATER_EQUAL:
    case TOKEN_GREATER: return true;
    default: return false;
  }
}

uint8_t BinaryOpcode(int32_t op) {
  switch (op) {
    case TOKEN_AND:
    case TOKEN_BIT_AND: return VM_AND;
    case TOKEN_OR:
    case TOKEN_BIT_OR: return VM_OR;
    case TOKEN_XOR:
    case TOKEN_BIT_XOR: return VM_XOR;
    case TOKEN_LESS: return VM_SLT;
    case TOKEN_LESS_EQUAL: return VM_SLE;
    case TOKEN_EQUAL:
    case TOKEN_ASSIGN: return VM_SEQ;
    case TOKEN_NOT_EQUAL: return VM_SNE;
    case TOKEN_GREATER_EQUAL: return VM_SGE;
    case TOKEN_GREATER: return VM_SGT;
    case TOKEN_PLUS: return VM_ADD;
    case TOKEN_MINUS: return VM_SUB;
    case TOKEN_TIMES: return VM_MUL;
    case TOKEN_DIVIDE: return VM_DIV;
    case TOKEN_DIV: return VM_REM;
    case TOKEN_MOD: return VM_MOD;
    case TOKEN_SHIFT_LEFT: return VM_SHL;
    case TOKEN_SHIFT_RIGHT: return VM_SHR;
    default: return VM_ADD;  // the parser builds no other binary node
  }
}

bool FitsImmediate(int64_t v) { return v >= -32768 && v <= 32767; }

class Generator {
 public:
  Generator() : m_code(new VMWriteBuffer(16)), m_lines(new VMWriteBuffer(16)) {}
  ~Generator() {
    delete m_code;
    delete m_lines;
    for (Label* label : m_labels) delete label;
  }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  void Program(const STreeNode* root) {
    if (root == nullptr) return;
    if (root->kind == NODE_BLOCK) {
      for (int32_t i = 0; i < root->childCount; ++i) Statement(&root->children[i]);
    } else {
      Statement(root);
    }
  }

  void Expression(const STreeNode* root) {
    if (root == nullptr) return;
    Value(root);
    ConvertTo(VMT_VARIABLE);
  }

  // Hands the buffers over; the line table stays empty for compiled text.
  void Finish(VMBuffer** vmCode, VMBuffer** lineTable) {
    m_code->Finish();
    m_lines->Finish();
    *vmCode = m_code;
    *lineTable = m_lines;
    m_code = nullptr;
    m_lines = nullptr;
  }

 private:
  // --- type stack ---
  void PushType(uint32_t type) { m_types.push_back(static_cast<uint8_t>(type)); }
  uint32_t PopType() {
    if (m_types.empty()) return VMT_IMMEDIATE;
    const uint32_t type = m_types.back();
    m_types.pop_back();
    return type;
  }
  uint32_t TopType() const { return m_types.empty() ? uint32_t{VMT_IMMEDIATE} : uint32_t{m_types.back()}; }

  void ConvertTo(uint32_t type) {
    const uint32_t from = PopType();
    if (from != type) Emit(CodeBytecode_Word2(VM_CONV, from, type));
    PushType(type);
  }

  // --- emission ---
  int32_t Here() const { return m_code->position; }
  void Emit(uint32_t word) { m_code->WriteWord(word); }

  void PushInt32(int32_t value) {
    Emit(CodeBytecode_Word1(VM_PUSH, VMT_INT));
    Emit(static_cast<uint32_t>(value));
    PushType(VMT_INT);
  }

  // An integer constant in its smallest form.
  void PushInteger(int64_t value) {
    if (FitsImmediate(value)) {
      Emit(CodeBytecode_Word1(VM_PUSH, VMT_IMMEDIATE, static_cast<int32_t>(value)));
      PushType(VMT_INT);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
      PushInt32(static_cast<int32_t>(value));
    } else {
      Emit(CodeBytecode_Word1(VM_PUSH, VMT_LONG));
      const uint64_t bits = static_cast<uint64_t>(value);
      Emit(static_cast<uint32_t>(bits));
      Emit(static_cast<uint32_t>(bits >> 32));
      PushType(VMT_LONG);
    }
  }

  void PushDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Emit(CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE));
    Emit(static_cast<uint32_t>(bits));
    Emit(static_cast<uint32_t>(bits >> 32));
    PushType(VMT_DOUBLE);
  }

  void PushReal(double value) {
    // Integral reals beyond int64 have no integer form: they stay doubles.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -9223372036854775808.0 &&
        value < 9223372036854775808.0) {
      PushInteger(static_cast<int64_t>(value));
    } else {
      PushDouble(value);
    }
  }

  void Constant(const STreeNode* node) {
    const SValue& v = node->value;
    switch (CodeValue_Kind(&v)) {
      case VALUE_REAL: PushReal(v.val); break;
      case VALUE_STRING:
        Emit(CodeBytecode_Word1(VM_PUSH, VMT_STRING));
        Emit(static_cast<uint32_t>(CodeBytecode_AddString(v.str != nullptr ? v.str : "")));
        PushType(VMT_STRING);
        break;
      case VALUE_INT32: PushInteger(v.v32); break;
      case VALUE_INT64: PushInteger(v.v64); break;
      default: PushInteger(0); break;  // folding yields no other kind
    }
  }

  Label* NewLabel(const char* name) {
    Label* label = new Label();
    label->name = name;
    m_labels.push_back(label);
    return label;
  }

  void Branch(uint8_t op, Label* label) {
    if (label->placed) {
      Emit(CodeBytecode_BranchWord(op, (label->address - Here()) / 4));
    } else {
      label->pending.push_back(Here());
      Emit(CodeBytecode_BranchWord(op, 0));
    }
  }

  void Place(Label* label) {
    label->address = Here();
    label->placed = true;
    for (int32_t at : label->pending) {
      const uint32_t word = m_code->WordAt(at);
      m_code->PatchWord(at, (word & 0xff000000u) | CodeBytecode_BranchWord(0, (label->address - at) / 4));
    }
    label->pending.clear();
  }

  // --- variables ---
  // A constant designator the immediate can carry, with the reference bits that say how; false when
  // it does not fit and the designator has to travel on the stack.
  static bool ImmediateDesignator(int32_t designator, int32_t* immediate, uint32_t* bits) {
    int64_t d = designator;
    uint32_t b = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX;
    if (d >= VM_INSTANCE_ID_BASE) {
      d -= VM_INSTANCE_ID_BASE;
      b |= VM_VARREF_INSTANCE_ID;
    }
    if (!FitsImmediate(d)) return false;
    *immediate = static_cast<int32_t>(d);
    *bits = b;
    return true;
  }

  // Emits the instance and index a variable reference takes from the stack (their types stay on the
  // type stack) and returns the reference; *immediate gets the instruction's immediate.
  uint32_t VariableAddress(const STreeNode* node, int32_t* immediate, int32_t* stackEntries) {
    const uint32_t id = static_cast<uint32_t>(node->id) & VM_VARREF_ID_MASK;
    *immediate = 0;
    *stackEntries = 0;
    if (node->kind == NODE_CONSTANT_VARIABLE) {
      uint32_t bits;
      if (ImmediateDesignator(node->instance, immediate, &bits)) return id | bits;
      PushInt32(node->instance);
      *stackEntries = 1;
      return id | VM_VARREF_NO_INDEX;
    }
    if (node->childCount > 0) {
      Value(&node->children[0]);
    } else {
      PushInteger(DESIGNATOR_SELF_OR_GLOBAL);
    }
    ConvertTo(VMT_INT);
    *stackEntries = 1;
    if (node->childCount < 2) return id | VM_VARREF_NO_INDEX;
    Value(&node->children[1]);
    ConvertTo(VMT_INT);
    // A built-in array variable bounds its one index itself (a view index outside 0..7 reads view 0,
    // instance_id out of range reads noone). A user variable's lone index is only kept below the row
    // stride; a negative one reaches the access, which reports it.
    if (node->childCount == 2 && id >= static_cast<uint32_t>(VARIABLE_USER_BASE)) CheckIndex(VM_INDEX_CHECK_LONE);
    if (node->childCount > 2) {
      CheckIndex(0);
      PushInt32(ARRAY_ROW_STRIDE);
      Binary(VM_MUL);
      Value(&node->children[2]);
      ConvertTo(VMT_INT);
      CheckIndex(0);
      Binary(VM_ADD);
    }
    *stackEntries = 2;
    return id;
  }

  // Each index is checked on its own before packing: packed unchecked, a[0,32000] would land in a[1,0]
  // and a[1e9] or a[32000] in a row past the first.
  void CheckIndex(uint32_t form) { Emit(CodeBytecode_Word2(VM_BREAK, VMT_IMMEDIATE, form, VM_BREAK_INDEX_CHECK)); }

  // An int-typed arithmetic instruction over the two top entries.
  void Binary(uint8_t op) {
    const uint32_t right = PopType();
    const uint32_t left = PopType();
    Emit(CodeBytecode_Word2(op, right, left));
    PushType(CodeBytecode_StackSize(right) > CodeBytecode_StackSize(left) ? right : left);
  }

  void Compare(uint8_t op) {
    Binary(op);
    PopType();
    PushType(VMT_BOOL);
  }

  void ReadVariable(const STreeNode* node) {
    int32_t immediate, entries;
    const uint32_t ref = VariableAddress(node, &immediate, &entries);
    for (int32_t i = 0; i < entries; ++i) PopType();
    Emit(CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, immediate));
    Emit(ref);
    PushType(VMT_VARIABLE);
  }

  // Stores the value on top (its type on the type stack) into the variable.
  void StoreVariable(const STreeNode* node) {
    int32_t immediate, entries;
    const uint32_t ref = VariableAddress(node, &immediate, &entries);
    for (int32_t i = 0; i < entries; ++i) PopType();
    const uint32_t type = PopType();
    Emit(CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, type, immediate));
    Emit(ref);
  }

  // --- expressions ---
  void Call(const STreeNode* node) {
    for (int32_t i = node->childCount - 1; i >= 0; --i) {
      Value(&node->children[i]);
      ConvertTo(VMT_VARIABLE);
    }
    for (int32_t i = 0; i < node->childCount; ++i) PopType();
    Emit(CodeBytecode_Word1(VM_CALL, VMT_INT, node->childCount));
    Emit(static_cast<uint32_t>(node->id));
    PushType(VMT_VARIABLE);
  }

  void Unary(const STreeNode* node) {
    if (node->childCount < 1) {
      PushInteger(0);
      return;
    }
    Value(&node->children[0]);
    const uint32_t type = TopType();
    switch (node->id) {
      case TOKEN_MINUS: Emit(CodeBytecode_Word1(VM_NEG, type)); break;
      case TOKEN_NOT:
        // A string keeps its type, so that `not` refuses it at run time.
        if (type != VMT_STRING && type != VMT_BOOL) ConvertTo(VMT_BOOL);
        Emit(CodeBytecode_Word1(VM_NOT, PopType()));
        PushType(VMT_BOOL);
        break;
      case TOKEN_BIT_NOT:
        if (type == VMT_DOUBLE || type == VMT_FLOAT || type == VMT_VARIABLE) ConvertTo(VMT_INT);
        Emit(CodeBytecode_Word1(VM_NOT, TopType()));
        break;
      default:  // unary plus
        break;
    }
  }

  // The conversion an operand of a binary operator gets.
  void AdjustOperand(int32_t op) {
    switch (op) {
      case TOKEN_AND:
      case TOKEN_OR:
      case TOKEN_XOR: ConvertTo(VMT_BOOL); break;
      case TOKEN_PLUS:
      case TOKEN_MINUS:
      case TOKEN_TIMES:
      case TOKEN_DIVIDE:
      case TOKEN_DIV:
      case TOKEN_MOD:
        if (TopType() == VMT_BOOL) ConvertTo(VMT_INT);
        break;
      case TOKEN_BIT_OR:
      case TOKEN_BIT_AND:
      case TOKEN_BIT_XOR:
      case TOKEN_SHIFT_LEFT:
      case TOKEN_SHIFT_RIGHT: ConvertTo(VMT_INT); break;
      default: break;
    }
  }

  void BinaryNode(const STreeNode* node) {
    if (node->childCount < 2) {
      PushInteger(0);
      return;
    }
    Value(&node->children[0]);
    AdjustOperand(node->id);
    Value(&node->children[1]);
    AdjustOperand(node->id);
    if (IsComparison(node->id)) {
      Compare(BinaryOpcode(node->id));
    } else {
      Binary(BinaryOpcode(node->id));
    }
  }

  void Value(const STreeNode* node) {
    switch (node->kind) {
      case NODE_CONSTANT: Constant(node); break;
      case NODE_CALL: Call(node); break;
      case NODE_VARIABLE:
      case NODE_CONSTANT_VARIABLE: ReadVariable(node); break;
      case NODE_UNARY: Unary(node); break;
      case NODE_BINARY: BinaryNode(node); break;
      default: PushInteger(0); break;  // the parser puts no other node where a value stands
    }
  }

  void Condition(const STreeNode* node) {
    Value(node);
    ConvertTo(VMT_BOOL);
    PopType();
  }

  // --- statements ---
  void Assignment(const STreeNode* node) {
    if (node->childCount < 2) return;
    const STreeNode* target = &node->children[0];
    const STreeNode* value = &node->children[1];
    if (node->id == TOKEN_ASSIGN) {
      Value(value);
      StoreVariable(target);
      return;
    }
    ReadVariable(target);
    Value(value);
    uint8_t op;
    switch (node->id) {
      case TOKEN_ASSIGN_PLUS: op = VM_ADD; break;
      case TOKEN_ASSIGN_MINUS: op = VM_SUB; break;
      case TOKEN_ASSIGN_TIMES: op = VM_MUL; break;
      case TOKEN_ASSIGN_DIVIDE: op = VM_DIV; break;
      case TOKEN_ASSIGN_OR: op = VM_OR; break;
      case TOKEN_ASSIGN_AND: op = VM_AND; break;
      default: op = VM_XOR; break;
    }
    if (op == VM_OR || op == VM_AND || op == VM_XOR) {
      ConvertTo(VMT_INT);
    } else if (TopType() == VMT_BOOL) {
      ConvertTo(VMT_INT);
    }
    Binary(op);
    StoreVariable(target);
  }

  Construct* Innermost(bool loopOnly) {
    for (auto it = m_constructs.rbegin(); it != m_constructs.rend(); ++it) {
      if (!loopOnly || it->continueTarget != nullptr) return &*it;
    }
    return nullptr;
  }

  void Break() {
    Construct* construct = Innermost(false);
    if (construct == nullptr) return;
    ++construct->breakTarget->breaks;
    Branch(VM_B, construct->breakTarget);
  }

  void Continue() {
    if (Innermost(true) == nullptr) return;
    // The values of the switches being left go first.
    for (auto it = m_constructs.rbegin(); it->continueTarget == nullptr; ++it) {
      Emit(CodeBytecode_Word1(VM_POPZ, it->switchType));
    }
    Branch(VM_B, Innermost(true)->continueTarget);
  }

  void Loop(Label* breakTarget, Label* continueTarget, const STreeNode* body) {
    m_constructs.push_back({breakTarget, continueTarget, 0});
    Statement(body);
    m_constructs.pop_back();
  }

  void If(const STreeNode* node) {
    if (node->childCount < 2) return;
    Label* elseLabel = NewLabel("Else");
    Condition(&node->children[0]);
    Branch(VM_BF, elseLabel);
    Statement(&node->children[1]);
    if (node->childCount > 2) {
      Label* end = NewLabel("End");
      Branch(VM_B, end);
      Place(elseLabel);
      Statement(&node->children[2]);
      Place(end);
    } else {
      Place(elseLabel);
    }
  }

  void While(const STreeNode* node) {
    if (node->childCount < 2) return;
    Label* repeat = NewLabel("Repeat");
    Label* end = NewLabel("End");
    Place(repeat);
    Condition(&node->children[0]);
    Branch(VM_BF, end);
    Loop(end, repeat, &node->children[1]);
    Branch(VM_B, repeat);
    Place(end);
  }

  void Do(const STreeNode* node) {
    if (node->childCount < 2) return;
    Label* repeat = NewLabel("Repeat");
    Label* next = NewLabel("Continue");
    Label* end = NewLabel("End");
    Place(repeat);
    Loop(end, next, &node->children[0]);
    Place(next);
    Condition(&node->children[1]);
    Branch(VM_BF, repeat);
    Place(end);
  }

  void For(const STreeNode* node) {
    if (node->childCount < 4) return;
    Label* start = NewLabel("Start");
    Label* repeat = NewLabel("Repeat");
    Label* end = NewLabel("End");
    Statement(&node->children[0]);
    Place(start);
    Condition(&node->children[1]);
    Branch(VM_BF, end);
    Loop(end, repeat, &node->children[3]);
    Place(repeat);
    Statement(&node->children[2]);
    Branch(VM_B, start);
    Place(end);
  }

  void Repeat(const STreeNode* node) {
    if (node->childCount < 2) return;
    Label* repeat = NewLabel("Repeat");
    Label* next = NewLabel("Continue");
    Label* end = NewLabel("End");
    Value(&node->children[0]);
    ConvertTo(VMT_INT);
    // The counter stays on the stack while the body runs.
    Emit(CodeBytecode_Word1(VM_DUP, VMT_INT, 0));
    PushType(VMT_INT);
    PushInt32(0);
    Compare(VM_SLE);
    PopType();
    Branch(VM_BT, end);
    Place(repeat);
    Loop(end, next, &node->children[1]);
    Place(next);
    PushInt32(1);
    Binary(VM_SUB);
    Emit(CodeBytecode_Word1(VM_DUP, VMT_INT, 0));
    PushType(VMT_INT);
    ConvertTo(VMT_BOOL);
    PopType();
    Branch(VM_BT, repeat);
    Place(end);
    Emit(CodeBytecode_Word1(VM_POPZ, PopType()));
  }

  void With(const STreeNode* node) {
    if (node->childCount < 2) return;
    Label* popEnv = NewLabel("PopEnv");
    Label* start = NewLabel("Start");
    Label* end = NewLabel("End");
    Value(&node->children[0]);
    ConvertTo(VMT_INT);
    PopType();
    Branch(VM_PUSHENV, popEnv);
    Place(start);
    Loop(end, popEnv, &node->children[1]);
    Place(popEnv);
    Branch(VM_POPENV, start);
    if (end->breaks > 0) {
      // Leaving early goes through the popenv that drops the environment without iterating.
      Label* cleanUp = NewLabel("CleanUpEnd");
      Branch(VM_B, cleanUp);
      Place(end);
      Emit(VM_POPENV_LEAVE_WORD);
      Place(cleanUp);
    } else {
      Place(end);
    }
  }

  void Switch(const STreeNode* node) {
    if (node->childCount < 1) return;
    Value(&node->children[0]);
    const uint32_t type = TopType();
    Label* end = NewLabel("End");
    std::vector<Label*> clauses(static_cast<size_t>(node->childCount), nullptr);
    for (int32_t i = 1; i < node->childCount; ++i) {
      const STreeNode* label = &node->children[i];
      if (label->kind == NODE_CASE || label->kind == NODE_CONSTANT_CASE) {
        clauses[i] = NewLabel("Switch Clause");
        Emit(CodeBytecode_Word1(VM_DUP, type, 0));
        PushType(type);
        if (label->childCount > 0) {
          Value(&label->children[0]);
        } else {
          PushInteger(0);
        }
        Compare(VM_SEQ);
        PopType();
        Branch(VM_BT, clauses[i]);
      } else if (label->kind == NODE_DEFAULT) {
        clauses[i] = NewLabel("Switch Default");
        Branch(VM_B, clauses[i]);
      }
    }
    Branch(VM_B, end);
    m_constructs.push_back({end, nullptr, type});
    int32_t firstUnplaced = 1;
    for (int32_t i = 1; i < node->childCount; ++i) {
      if (clauses[i] != nullptr) continue;
      for (; firstUnplaced < i; ++firstUnplaced) {
        if (clauses[firstUnplaced] != nullptr) Place(clauses[firstUnplaced]);
      }
      firstUnplaced = i + 1;
      Statement(&node->children[i]);
    }
    m_constructs.pop_back();
    for (; firstUnplaced < node->childCount; ++firstUnplaced) {
      if (clauses[firstUnplaced] != nullptr) Place(clauses[firstUnplaced]);
    }
    Place(end);
    Emit(CodeBytecode_Word1(VM_POPZ, PopType()));
  }

  void GlobalVar(const STreeNode* node) {
    for (int32_t i = 0; i < node->childCount; ++i) {
      const STreeNode* name = &node->children[i];
      const int32_t id = CodeValue_Kind(&name->value) == VALUE_REAL ? static_cast<int32_t>(name->value.val) : name->id;
      Variable_DeclareGlobal(id);
    }
  }

  void Statement(const STreeNode* node) {
    switch (node->kind) {
      case NODE_CALL:
        Call(node);
        Emit(CodeBytecode_Word1(VM_POPZ, PopType()));
        break;
      case NODE_ASSIGN: Assignment(node); break;
      case NODE_BLOCK:
        for (int32_t i = 0; i < node->childCount; ++i) Statement(&node->children[i]);
        break;
      case NODE_IF: If(node); break;
      case NODE_WHILE: While(node); break;
      case NODE_DO: Do(node); break;
      case NODE_FOR: For(node); break;
      case NODE_REPEAT: Repeat(node); break;
      case NODE_WITH: With(node); break;
      case NODE_SWITCH: Switch(node); break;
      case NODE_RETURN:
        if (node->childCount > 0) {
          Value(&node->children[0]);
        } else {
          PushInteger(0);
        }
        ConvertTo(VMT_VARIABLE);
        Emit(CodeBytecode_Word1(VM_RET, PopType()));
        break;
      case NODE_EXIT: Emit(CodeBytecode_Word1(VM_EXIT, VMT_INT)); break;
      case NODE_BREAK: Break(); break;
      case NODE_CONTINUE: Continue(); break;
      case NODE_GLOBALVAR: GlobalVar(node); break;
      default: break;  // var, labels outside a switch, empty statements
    }
  }

  VMWriteBuffer* m_code;
  VMWriteBuffer* m_lines;
  std::vector<uint8_t> m_types;  // grows with the nesting of pending values
  std::vector<Construct> m_constructs;
  std::vector<Label*> m_labels;
};

}  // namespace

void Compiler_GenerateBytecode(CCode* code, bool expression, VMBuffer** vmCode, VMBuffer** lineTable) {
  Generator generator;
  if (code != nullptr && code->tree != nullptr && code->tree->kind != NODE_EMPTY_PROGRAM) {
    if (expression) {
      generator.Expression(code->tree);
    } else {
      generator.Program(code->tree);
    }
  }
  generator.Finish(vmCode, lineTable);
}
