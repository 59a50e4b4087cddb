#include "runner/VM/VM_TreeExec.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Operator.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_Tree.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_RunForm.h"
#include "runner/VM/VM_State.h"
#include "runner/Variable/Variable_Main.h"

// Defined below, used before.
int32_t Code_Exec_Expression(SCodeExecContext* context, const STreeNode* node, SValue* result);

namespace {

constexpr int32_t kMaxCallArguments = 16;
constexpr int32_t kTreeFirstInstanceId = 100000;

int32_t TreeExecFail(const SCodeExecContext* context, const STreeNode* node, const char* message) {
  Code_Error_Compile(context->code, node->position, message);
  return EXEC_ERROR;
}

// Counts one evaluation against the budget and the nesting bound for its lifetime.
class Step {
 public:
  Step(const SCodeExecContext* context, const STreeNode* node) {
    int32_t& nesting = VM_State().nesting;
    if (nesting >= kCodeExecMaxNesting) {
      TreeExecFail(context, node, "Stack overflow: code nested too deeply.");
      return;
    }
    if (Code_State().codeStepBudget == 0) {
      TreeExecFail(context, node, "Step budget exhausted");
      return;
    }
    if (Code_State().codeStepBudget > 0) --Code_State().codeStepBudget;
    ++nesting;
    m_entered = true;
  }
  ~Step() {
    if (m_entered) --VM_State().nesting;
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
  bool ok() const { return m_entered; }

 private:
  bool m_entered = false;
};

// A value that releases its payload when it goes out of scope.
struct TempValue {
  SValue v = CodeValue_Undefined();
  TempValue() = default;
  ~TempValue() { Value_Free(&v); }
  TempValue(const TempValue&) = delete;
  TempValue& operator=(const TempValue&) = delete;
};

// Evaluates an expression that must give a real; *out receives it.
int32_t EvalReal(SCodeExecContext* context, const STreeNode* node, const char* error, double* out) {
  TempValue value;
  const int32_t status = Code_Exec_Expression(context, node, &value.v);
  if (status != EXEC_OK) return status;
  if (CodeValue_Kind(&value.v) != VALUE_REAL) return TreeExecFail(context, node, error);
  *out = value.v.val;
  return EXEC_OK;
}

// ---- Variables -----------------------------------------------------------------------------------

// A reference without an index is element (0, 0): a plain assignment makes the variable an array of
// one element, and a plain read reads that element.
struct SVarRef {
  int32_t target;
  int32_t id;
  int32_t index;  // packed
  bool plain;     // written without an index
};

int32_t EvalIndex(SCodeExecContext* context, const STreeNode* node, int32_t* out) {
  double real;
  const int32_t status = EvalReal(context, node, "Wrong type of array index", &real);
  if (status != EXEC_OK) return status;
  const int32_t index = Base_RoundToInt32(real);  // NaN and huge values come out negative
  if (index < 0) return TreeExecFail(context, node, "Negative array index");
  if (index >= ARRAY_ROW_STRIDE) return TreeExecFail(context, node, "Array index >= 32000");
  *out = index;
  return EXEC_OK;
}

int32_t ResolveReference(SCodeExecContext* context, const STreeNode* node, SVarRef* ref) {
  ref->id = node->id;
  ref->index = 0;
  ref->plain = true;
  if (node->kind == NODE_CONSTANT_VARIABLE) {
    ref->target = node->instance;
    return EXEC_OK;
  }
  if (node->kind != NODE_VARIABLE || node->childCount < 1 || node->childCount > 3) {
    return TreeExecFail(context, node, "Variable name expected.");
  }
  double instance;
  int32_t status = EvalReal(context, &node->children[0], "Wrong type of variable index", &instance);
  if (status != EXEC_OK) return status;
  ref->target = Base_RoundToInt32(instance);
  ref->plain = node->childCount < 2;
  for (int32_t i = 1; i < node->childCount; ++i) {
    int32_t index = 0;
    status = EvalIndex(context, &node->children[i], &index);
    if (status != EXEC_OK) return status;
    ref->index = ref->index * ARRAY_ROW_STRIDE + index;
  }
  return EXEC_OK;
}

bool ReadByTarget(SCodeExecContext* context, const SVarRef& ref, SValue* result) {
  Value_Free(result);
  switch (ref.target) {
    case DESIGNATOR_LOCAL: return context->locals != nullptr && context->locals->Get(ref.id, ref.index, result);
    case DESIGNATOR_SELF_OR_GLOBAL:
      if (Variable_IsGlobalDeclared(ref.id)) return CodeVariable_Globals()->Get(ref.id, ref.index, result);
      return Variable_GetValue(context->self, ref.id, ref.index, result);
    case DESIGNATOR_GLOBAL: return CodeVariable_Globals()->Get(ref.id, ref.index, result);
    case DESIGNATOR_SELF: return Variable_GetValue(context->self, ref.id, ref.index, result);
    case DESIGNATOR_OTHER: return Variable_GetValue(context->other, ref.id, ref.index, result);
    case DESIGNATOR_NOONE: return false;
    default: return Variable_GetFromTarget(ref.target, ref.id, ref.index, result);
  }
}

// A plain read takes element (0, 0) of an array. A value that other code stored without an index (a
// user variable, or a script argument: argument0 .. 15 hold what the call stored) is read as it is, not
// refused as an element of something that is not an array.
bool ReadPlainOrElement(SCodeExecContext* context, const SVarRef& ref, SValue* result) {
  if (!ref.plain ||
      (ref.id < VARIABLE_USER_BASE && static_cast<uint8_t>(VM_ArgumentSlotOf(ref.id)) >= kArgumentSlots)) {
    return ReadByTarget(context, ref, result);
  }
  SVarRef whole = ref;
  whole.index = ARRAY_INDEX_NONE;
  if (!ReadByTarget(context, whole, result)) return false;
  if (CodeValue_Kind(result) != VALUE_ARRAY) return true;
  TempValue array;
  array.v = *result;
  *result = CodeValue_Undefined();
  return Value_ReadElement(result, &array.v, 0);
}

// The option that makes uninitialised variables errors for compiled code is the one that lets this
// older interpreter read a missing variable as 0; without it a failed read is an error.
int32_t TreeExecReadVariable(SCodeExecContext* context, const STreeNode* node, const SVarRef& ref, SValue* result) {
  if (ReadPlainOrElement(context, ref, result)) return EXEC_OK;
  if (Core_State().uninitialisedVarsAreErrors) {
    CodeValue_SetReal(result, 0.0);
    return EXEC_OK;
  }
  std::string message = std::string("Unknown variable ") + Code_Variable_GetName(ref.id);
  if (ref.index != 0) message += " or array index out of bounds";
  return TreeExecFail(context, node, message.c_str());
}

bool WriteByTarget(SCodeExecContext* context, const SVarRef& ref, SValue* value) {
  switch (ref.target) {
    case DESIGNATOR_LOCAL:
      if (context->locals == nullptr) context->locals = new CVariableList();
      context->locals->Set(ref.id, ref.index, value);
      return true;
    case DESIGNATOR_SELF_OR_GLOBAL:
      if (!Variable_IsGlobalDeclared(ref.id)) return Variable_SetValue(context->self, ref.id, ref.index, value);
      [[fallthrough]];
    case DESIGNATOR_GLOBAL: CodeVariable_Globals()->Set(ref.id, ref.index, value); return true;
    case DESIGNATOR_SELF: return Variable_SetValue(context->self, ref.id, ref.index, value);
    case DESIGNATOR_OTHER: return Variable_SetValue(context->other, ref.id, ref.index, value);
    case DESIGNATOR_NOONE: return false;
    default: return Variable_SetOnTarget(ref.target, ref.id, ref.index, value);
  }
}

// ---- Calls ---------------------------------------------------------------------------------------

int32_t TreeExecCall(SCodeExecContext* context, const STreeNode* node, SValue* result) {
  const int32_t argc = node->childCount;
  if (argc > kMaxCallArguments) {
    return TreeExecFail(context, node, "Wrong number of arguments to function or script.");
  }
  SValue args[kMaxCallArguments];
  for (SValue& arg : args) arg = CodeValue_Undefined();
  struct Release {
    SValue* args;
    ~Release() {
      for (int32_t i = 0; i < kMaxCallArguments; ++i) Value_Free(&args[i]);
    }
  } release{args};

  for (int32_t i = 0; i < argc; ++i) {
    const int32_t status = Code_Exec_Expression(context, &node->children[i], &args[i]);
    if (status != EXEC_OK) return status;
  }
  const int32_t id = node->id;
  if (id >= 0 && id < FUNCTION_SCRIPT_BASE) {
    if (id >= CodeFunction_Count() || CodeFunction_GetEntry(id).function == nullptr) {
      return TreeExecFail(context, node, "Unknown function or script.");
    }
    CodeValue_SetReal(result, 0.0);
    Code_State().currentBuiltin = id;
    const SBuiltinFunction& entry = CodeFunction_GetEntry(id);
    if (entry.argCount > kMaxCallArguments) {
      // Past the passed arguments a built-in reads undefined values, up to its registered count. The
      // places are shallow copies: the built-in only reads them.
      std::vector<SValue> padded(args, args + kMaxCallArguments);
      padded.resize(static_cast<size_t>(entry.argCount), CodeValue_Undefined());
      entry.function(result, context->self, context->other, argc, padded.data());
    } else {
      entry.function(result, context->self, context->other, argc, args);
    }
    return EXEC_OK;
  }
  if (id >= FUNCTION_SCRIPT_BASE && id < FUNCTION_EXTENSION_BASE) {
    CodeValue_SetReal(result, 0.0);
    return Script_Perform(id - FUNCTION_SCRIPT_BASE, context->self, context->other, argc, result, args) ? EXEC_OK
                                                                                                        : EXEC_ERROR;
  }
  if (id >= FUNCTION_EXTENSION_BASE) {
    return Extension_InterpreterCall(id - FUNCTION_EXTENSION_BASE, context->self, context->other, argc, args, result)
               ? EXEC_OK
               : EXEC_ERROR;
  }
  return TreeExecFail(context, node, "Unknown function or script.");
}

// ---- Statements ----------------------------------------------------------------------------------

int32_t Assign(SCodeExecContext* context, const STreeNode* node) {
  if (node->childCount < 2) return TreeExecFail(context, node, "Variable name expected.");
  const STreeNode* targetNode = &node->children[0];
  const STreeNode* valueNode = &node->children[1];
  SVarRef ref;
  int32_t status = ResolveReference(context, targetNode, &ref);
  if (status != EXEC_OK) return status;
  TempValue value;
  status = Code_Exec_Expression(context, valueNode, &value.v);
  if (status != EXEC_OK) return status;

  SValue* written = &value.v;
  TempValue current;
  if (node->id != TOKEN_ASSIGN) {
    int op;
    switch (node->id) {
      case TOKEN_ASSIGN_PLUS: op = OPERATOR_PLUS; break;
      case TOKEN_ASSIGN_MINUS: op = OPERATOR_MINUS; break;
      case TOKEN_ASSIGN_TIMES: op = OPERATOR_TIMES; break;
      case TOKEN_ASSIGN_DIVIDE: op = OPERATOR_DIVIDE; break;
      case TOKEN_ASSIGN_OR: op = OPERATOR_BIT_OR; break;
      case TOKEN_ASSIGN_AND: op = OPERATOR_BIT_AND; break;
      case TOKEN_ASSIGN_XOR: op = OPERATOR_BIT_XOR; break;
      default: return TreeExecFail(context, node, "Assignment operator expected.");
    }
    status = TreeExecReadVariable(context, targetNode, ref, &current.v);
    if (status != EXEC_OK) return status;
    if (!Code_Operator_Binary(context->code, valueNode->position, op, &current.v, &value.v)) {
      return EXEC_ERROR;
    }
    written = &current.v;
  }
  if (!WriteByTarget(context, ref, written)) {
    return TreeExecFail(context, targetNode, "Cannot assign to the variable");
  }
  return EXEC_OK;
}

// Loops stop below 0.5 in single precision (`if` alone compares the double).
bool LoopGoesOn(double condition) { return !(static_cast<float>(condition) < 0.5f); }

// Whether a loop's body's status ends the loop; *status becomes what the loop answers.
bool LoopEnds(int32_t* status) {
  if (*status == EXEC_OK || *status == EXEC_CONTINUE) return false;
  if (*status == EXEC_BREAK) *status = EXEC_OK;
  return true;
}

// Runs `body`, then `step` when there is one, while `condition` holds.
int32_t Loop(SCodeExecContext* context, const STreeNode* condition, const char* error, const STreeNode* body,
             const STreeNode* step, SValue* scratch) {
  for (;;) {
    double value;
    int32_t status = EvalReal(context, condition, error, &value);
    if (status != EXEC_OK) return status;
    if (!LoopGoesOn(value)) return EXEC_OK;
    status = Code_Exec_Statement(context, body, scratch);
    if (LoopEnds(&status)) return status;
    status = step != nullptr ? Code_Exec_Statement(context, step, scratch) : EXEC_OK;
    if (status != EXEC_OK) return status;
  }
}

int32_t DoUntil(SCodeExecContext* context, const STreeNode* node, SValue* scratch) {
  if (node->childCount < 2) return TreeExecFail(context, node, "Statement expected.");
  for (;;) {
    int32_t status = Code_Exec_Statement(context, &node->children[0], scratch);
    if (LoopEnds(&status)) return status;
    double condition;
    status = EvalReal(context, &node->children[1], "bool expression expected", &condition);
    if (status != EXEC_OK) return status;
    if (LoopGoesOn(condition)) return EXEC_OK;
  }
}

int32_t TreeExecRepeat(SCodeExecContext* context, const STreeNode* node, SValue* scratch) {
  if (node->childCount < 2) return TreeExecFail(context, node, "Statement expected.");
  double count;
  int32_t status = EvalReal(context, &node->children[0], "Repeat count must be a number", &count);
  if (status != EXEC_OK) return status;
  // Kept as a double: a count beyond the 32-bit range must not come out as "none".
  count = Base_RoundHalfEven(count);
  for (int64_t done = 0; static_cast<double>(done) < count; ++done) {
    status = Code_Exec_Statement(context, &node->children[1], scratch);
    if (LoopEnds(&status)) return status;
  }
  return EXEC_OK;
}

int32_t TreeExecWith(SCodeExecContext* context, const STreeNode* node, SValue* scratch) {
  if (node->childCount < 2) return TreeExecFail(context, node, "Statement expected.");
  double id;
  int32_t status = EvalReal(context, &node->children[0], "Object id expected", &id);
  if (status != EXEC_OK) return status;
  const int32_t target = Base_RoundToInt32(id);
  // Collected first: the body may create or destroy instances.
  std::vector<CInstance*> targets;
  auto live = [&targets](CInstance* instance) {
    if (instance->IsLiveActive()) targets.push_back(instance);
    return true;
  };
  if (target >= kTreeFirstInstanceId) {
    CInstance* instance = Instance_World().FindById(target);
    if (instance != nullptr) live(instance);
  } else if (target >= 0) {
    Instance_ForEachOfObject(target, live);
  } else {
    switch (target) {
      case DESIGNATOR_ALL: Instance_ForEachInRoom(live); break;
      case DESIGNATOR_SELF:
      case DESIGNATOR_SELF_OR_GLOBAL: targets.push_back(context->self); break;
      case DESIGNATOR_OTHER: targets.push_back(context->other); break;
      case DESIGNATOR_GLOBAL: return TreeExecFail(context, node, "Cannot use global in with statement.");
      case DESIGNATOR_LOCAL: return TreeExecFail(context, node, "Cannot use local in with statement.");
      default: break;  // noone and designators without instances: nothing runs
    }
  }
  // Each runs with self the instance and other the previous self; both are put back after.
  CInstance* const self = context->self;
  CInstance* const other = context->other;
  status = EXEC_OK;
  for (auto at = targets.begin(); at != targets.end() && !LoopEnds(&status); ++at) {
    context->other = self;
    context->self = *at;
    status = Code_Exec_Statement(context, &node->children[1], scratch);
  }
  context->self = self;
  context->other = other;
  return LoopEnds(&status) ? status : EXEC_OK;
}

// Same kind word and equal payload; texts compare by content (no text is the empty text).
bool CaseMatches(const SValue* a, const SValue* b) {
  if (a->kind != b->kind) return false;
  switch (CodeValue_Kind(a)) {
    case VALUE_REAL: return a->val == b->val;
    case VALUE_STRING: return std::strcmp(a->str != nullptr ? a->str : "", b->str != nullptr ? b->str : "") == 0;
    case VALUE_INT32: return a->v32 == b->v32;
    case VALUE_UNDEFINED: return true;
    default: return a->v64 == b->v64;
  }
}

// A constant label keeps its value in its folded child (or, without a child, in itself).
const SValue* CaseConstant(const STreeNode* label) {
  if (label->childCount < 1) return &label->value;
  const SValue* folded = Compiler_ConstantValue(&label->children[0]);
  return folded != nullptr ? folded : &label->children[0].value;
}

int32_t Switch(SCodeExecContext* context, const STreeNode* node, SValue* scratch) {
  if (node->childCount < 1) return TreeExecFail(context, node, "Statement expected.");
  TempValue value;
  int32_t status = Code_Exec_Expression(context, &node->children[0], &value.v);
  if (status != EXEC_OK) return status;

  int32_t start = -1;
  for (int32_t i = 1; i < node->childCount && start < 0; ++i) {
    const STreeNode* label = &node->children[i];
    if (label->kind == NODE_DEFAULT) {
      start = i + 1;
    } else if (label->kind == NODE_CONSTANT_CASE) {
      if (CaseMatches(&value.v, CaseConstant(label))) start = i + 1;
    } else if (label->kind == NODE_CASE) {
      if (label->childCount < 1) return TreeExecFail(context, label, "(Sub-)expression expected.");
      const STreeNode* caseValue = &label->children[0];
      TempValue evaluated;
      status = Code_Exec_Expression(context, caseValue, &evaluated.v);
      if (status != EXEC_OK) return status;
      if (CaseMatches(&value.v, &evaluated.v)) start = i + 1;
    }
  }
  if (start < 0) return EXEC_OK;
  for (int32_t i = start; i < node->childCount; ++i) {
    const STreeNode* statement = &node->children[i];
    if (statement->kind == NODE_CASE || statement->kind == NODE_DEFAULT || statement->kind == NODE_CONSTANT_CASE)
      continue;
    status = Code_Exec_Statement(context, statement, scratch);
    if (status == EXEC_BREAK) return EXEC_OK;
    if (status != EXEC_OK) return status;
  }
  return EXEC_OK;
}

int32_t Block(SCodeExecContext* context, const STreeNode* node, SValue* scratch) {
  for (int32_t i = 0; i < node->childCount; ++i) {
    Value_Free(scratch);
    const int32_t status = Code_Exec_Statement(context, &node->children[i], scratch);
    if (status != EXEC_OK) return status;
  }
  return EXEC_OK;
}

}  // namespace

// ---- Entry points --------------------------------------------------------------------------------

int32_t Code_Exec_Expression(SCodeExecContext* context, const STreeNode* node, SValue* result) {
  const Step step(context, node);
  if (!step.ok()) return EXEC_ERROR;
  switch (node->kind) {
    case NODE_CONSTANT:
      Value_Free(result);
      if (CodeValue_Kind(&node->value) == VALUE_STRING) {
        result->kind = node->value.kind;
        char* text = node->value.str;
        result->str = text != nullptr && text[0] != '\0' ? Code_TextShare(text) : nullptr;
      } else {
        Value_CopyShared(result, &node->value);
      }
      return EXEC_OK;
    case NODE_CALL: return TreeExecCall(context, node, result);
    case NODE_VARIABLE:
    case NODE_CONSTANT_VARIABLE: {
      SVarRef ref;
      const int32_t status = ResolveReference(context, node, &ref);
      if (status != EXEC_OK) return status;
      return TreeExecReadVariable(context, node, ref, result);
    }
    case NODE_UNARY: {
      if (node->childCount < 1) break;
      const int32_t status = Code_Exec_Expression(context, &node->children[0], result);
      if (status != EXEC_OK) return status;
      return Code_Operator_Unary(context->code, node->children[0].position, node->id, result) ? EXEC_OK : EXEC_ERROR;
    }
    case NODE_BINARY: {
      if (node->childCount < 2) break;
      int32_t status = Code_Exec_Expression(context, &node->children[0], result);
      if (status != EXEC_OK) return status;
      TempValue right;
      status = Code_Exec_Expression(context, &node->children[1], &right.v);
      if (status != EXEC_OK) return status;
      return Code_Operator_Binary(context->code, node->children[1].position, node->id, result, &right.v) ? EXEC_OK
                                                                                                         : EXEC_ERROR;
    }
    default: break;
  }
  return TreeExecFail(context, node, "(Sub-)expression expected.");
}

int32_t Code_Exec_Statement(SCodeExecContext* context, const STreeNode* node, SValue* scratch) {
  const Step step(context, node);
  if (!step.ok()) return EXEC_ERROR;
  switch (node->kind) {
    case NODE_EMPTY: return EXEC_OK;
    case NODE_CALL: return TreeExecCall(context, node, scratch);
    case NODE_ASSIGN: return Assign(context, node);
    case NODE_IF: {
      if (node->childCount < 2) break;
      double condition;
      const int32_t status = EvalReal(context, &node->children[0], "Expression expected", &condition);
      if (status != EXEC_OK) return status;
      if (condition > 0.5) return Code_Exec_Statement(context, &node->children[1], scratch);
      if (node->childCount >= 3) return Code_Exec_Statement(context, &node->children[2], scratch);
      return EXEC_OK;
    }
    case NODE_WHILE:
      if (node->childCount < 2) break;
      return Loop(context, &node->children[0], "bool expression expected", &node->children[1], nullptr, scratch);
    case NODE_DO: return DoUntil(context, node, scratch);
    case NODE_FOR: {
      if (node->childCount < 4) break;
      const int32_t status = Code_Exec_Statement(context, &node->children[0], scratch);
      if (status != EXEC_OK) return status;
      return Loop(context, &node->children[1], "Expression expected", &node->children[3], &node->children[2], scratch);
    }
    case NODE_REPEAT: return TreeExecRepeat(context, node, scratch);
    case NODE_EXIT: return EXEC_EXIT;
    case NODE_BREAK: return EXEC_BREAK;
    case NODE_CONTINUE: return EXEC_CONTINUE;
    case NODE_WITH: return TreeExecWith(context, node, scratch);
    case NODE_RETURN: {
      if (node->childCount < 1) break;
      const int32_t status = Code_Exec_Expression(context, &node->children[0], scratch);
      if (status != EXEC_OK) return status;
      context->returned = true;
      return EXEC_EXIT;
    }
    case NODE_SWITCH: return Switch(context, node, scratch);
    case NODE_CASE:
    case NODE_CONSTANT_CASE: return TreeExecFail(context, node, "Case statement only allowed inside switch statement.");
    case NODE_DEFAULT: return TreeExecFail(context, node, "Default statement only allowed inside switch statement.");
    case NODE_VAR: return EXEC_OK;
    case NODE_GLOBALVAR:
      for (int32_t i = 0; i < node->childCount; ++i) {
        const STreeNode* declared = &node->children[i];
        const int32_t id =
            CodeValue_Kind(&declared->value) == VALUE_REAL ? Base_RoundToInt32(declared->value.val) : declared->id;
        Variable_DeclareGlobal(id);
      }
      return EXEC_OK;
    case NODE_BLOCK: return Block(context, node, scratch);
    default: break;
  }
  return TreeExecFail(context, node, "Statement expected.");
}

int32_t Code_Exec_Program(SCodeExecContext* context, const STreeNode* root, SValue* scratch) {
  if (root == nullptr || root->kind == NODE_EMPTY_PROGRAM) return EXEC_OK;
  if (root->kind == NODE_BLOCK) {
    const Step step(context, root);
    if (!step.ok()) return EXEC_ERROR;
    return Block(context, root, scratch);
  }
  return TreeExecFail(context, root, "This is not a program.");
}

bool VM_RunTree(CInstance* self, CInstance* other, CCode* code, SValue* result) {
  SCodeExecContext context = {self, other, nullptr, code, false};
  int32_t status;
  if (code->kind == CODE_KIND_EXPRESSION) {
    if (code->tree != nullptr) {
      status = Code_Exec_Expression(&context, code->tree, result);
    } else {
      Code_Error_Compile(code, 0, "(Sub-)expression expected.");
      status = EXEC_ERROR;
    }
  } else {
    // A program answers what `return` gave, else real 0 (what the bytecode path's script calls give),
    // never the leftovers of its last statement.
    TempValue scratch;
    status = Code_Exec_Program(&context, code->tree, &scratch.v);
    Value_Free(result);
    if (status != EXEC_ERROR && context.returned) {
      *result = scratch.v;
      CodeValue_Relocate(result, &scratch.v);
      scratch.v = CodeValue_Undefined();
    } else {
      CodeValue_SetReal(result, 0.0);
    }
  }
  delete context.locals;
  return status != EXEC_ERROR;
}
