#include <cmath>
#include <unordered_set>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Operator.h"
#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_State.h"
#include "runner/Compiler/Compiler_Tree.h"

namespace {

constexpr double kResolveSelfOrGlobal = -6.0;
constexpr double kLocal = -7.0;

bool IsConstant(const STreeNode& node) { return node.kind == NODE_CONSTANT; }

// Whether the tree operator succeeds on these constants. A binary operation that would fail is not
// folded and is no compile error: it stays for the run, where it may never be reached.
bool BinaryFolds(int32_t op, const SValue* left, const SValue* right) {
  const uint32_t a = CodeValue_Kind(left), b = CodeValue_Kind(right);
  if ((a != VALUE_REAL && a != VALUE_STRING) || (b != VALUE_REAL && b != VALUE_STRING)) return false;
  const bool reals = a == VALUE_REAL && b == VALUE_REAL;
  switch (op) {
    case OPERATOR_EQUAL_ASSIGN:
    case OPERATOR_LESS:
    case OPERATOR_LESS_EQUAL:
    case OPERATOR_EQUAL:
    case OPERATOR_NOT_EQUAL:
    case OPERATOR_GREATER_EQUAL:
    case OPERATOR_GREATER: return a == b;
    case OPERATOR_PLUS: return a == b;
    case OPERATOR_TIMES: return a == VALUE_REAL;
    case OPERATOR_DIVIDE:
    case OPERATOR_MOD: return reals && right->val != 0.0;
    case OPERATOR_DIV: return reals && std::trunc(right->val) != 0.0;
    case OPERATOR_AND:
    case OPERATOR_OR:
    case OPERATOR_XOR:
    case OPERATOR_MINUS:
    case OPERATOR_BIT_OR:
    case OPERATOR_BIT_AND:
    case OPERATOR_BIT_XOR:
    case OPERATOR_SHIFT_LEFT:
    case OPERATOR_SHIFT_RIGHT: return reals;
    default: return false;
  }
}

// The node takes `value` (moved) and drops its children.
void BecomeConstant(STreeNode* node, SValue* value) {
  const int32_t position = node->position;
  STreeNode_Reset(node);
  node->kind = NODE_CONSTANT;
  node->position = position;
  node->value = *value;
  *value = CodeValue_Undefined();
}

void Walk(CCode* code, STreeNode* node) {
  for (int32_t i = 0; i < node->childCount && !Code_State().codeErrorFlag; ++i) {
    Walk(code, &node->children[i]);
  }
  if (Code_State().codeErrorFlag) return;

  switch (node->kind) {
    case NODE_VAR:
      for (int32_t i = 0; i < node->childCount; ++i) Compiler_State().locals.insert(node->children[i].id);
      break;

    case NODE_VARIABLE: {
      if (node->childCount == 0 || !IsConstant(node->children[0])) break;
      SValue& instance = node->children[0].value;
      if (CodeValue_Kind(&instance) == VALUE_REAL && instance.val == kResolveSelfOrGlobal &&
          Compiler_State().locals.count(node->id) != 0) {
        instance.val = kLocal;
      }
      if (node->childCount > 1) break;  // indexed: the instance stays an expression
      if (CodeValue_Kind(&instance) != VALUE_REAL) {
        Code_Error_Compile(code, node->position, "Left hand side must be a real value.");
        return;
      }
      const int32_t designator = Base_RoundToInt32(instance.val);
      const int32_t id = node->id;
      const int32_t position = node->position;
      STreeNode_Reset(node);
      node->kind = NODE_CONSTANT_VARIABLE;
      node->id = id;
      node->instance = designator;
      node->position = position;
      break;
    }

    case NODE_UNARY: {
      if (node->childCount != 1 || !IsConstant(node->children[0])) break;
      SValue value = CodeValue_Undefined();
      Value_CopyShared(&value, &node->children[0].value);
      if (!Code_Operator_Unary(code, node->position, node->id, &value)) {
        Value_Free(&value);
        return;
      }
      BecomeConstant(node, &value);
      break;
    }

    case NODE_BINARY: {
      if (node->childCount != 2 || !IsConstant(node->children[0]) || !IsConstant(node->children[1])) break;
      if (!BinaryFolds(node->id, &node->children[0].value, &node->children[1].value)) break;
      SValue value = CodeValue_Undefined();
      Value_CopyShared(&value, &node->children[0].value);
      if (!Code_Operator_Binary(code, node->position, node->id, &value, &node->children[1].value)) {
        Value_Free(&value);
        return;
      }
      BecomeConstant(node, &value);
      break;
    }

    case NODE_CASE:
      if (node->childCount > 0 && IsConstant(node->children[0])) node->kind = NODE_CONSTANT_CASE;
      break;

    default: break;
  }
}

}  // namespace

bool Compiler_Resolve(CCode* code) {
  if (Code_State().codeErrorFlag) return false;
  std::unordered_set<int32_t>& locals = Compiler_State().locals;
  locals.clear();
  if (code->tree != nullptr) Walk(code, code->tree);
  locals.clear();
  return !Code_State().codeErrorFlag;
}
