#include <algorithm>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_Tree.h"

// Recursive descent with one symbol of look-ahead; every rule takes the index of its first symbol
// and returns the index of the first symbol it did not consume. Each rule also leaves the height of
// the subtree it built in m_height, so that trees too deep for the passes after parsing are refused
// here.

namespace {

constexpr int32_t kMaxArguments = 16;
constexpr double kSelfOrGlobal = -6.0;

class Parser {
 public:
  Parser(CCode* code, const SSymbol* symbols, int32_t count) : m_code(code), m_symbols(symbols), m_last(count - 1) {}

  void Program(STreeNode* root);
  void Expression(STreeNode* root);

 private:
  struct DepthGuard {
    explicit DepthGuard(Parser* parser, bool counts = true) : m_parser(parser), m_counts(counts) {
      if (m_counts) ++parser->m_depth;
    }
    ~DepthGuard() {
      if (m_counts) --m_parser->m_depth;
    }
    Parser* m_parser;
    bool m_counts;
  };

  const SSymbol& At(int32_t i) const { return m_symbols[std::min(i, m_last)]; }
  int32_t Kind(int32_t i) const { return At(i).kind; }
  int32_t Position(int32_t i) const { return At(i).position; }
  bool Failed() const { return Code_State().codeErrorFlag; }
  void Error(int32_t i, const char* message) { Code_Error_Compile(m_code, Position(i), message); }
  // False (with the error reported) once nesting is too deep for the passes that walk the tree.
  bool CheckDepth(int32_t i, int32_t height);

  int32_t Statement(int32_t i, STreeNode* node);
  int32_t Block(int32_t i, STreeNode* node);
  int32_t SwitchBody(int32_t i, STreeNode* node);
  int32_t StatementsToEnd(int32_t i, STreeNode* node, int32_t height);
  int32_t Declaration(int32_t i, STreeNode* node);
  int32_t Assignment(int32_t i, STreeNode* node);
  int32_t Call(int32_t i, STreeNode* node);
  int32_t Variable(int32_t i, STreeNode* node, STreeNode* instance);
  int32_t Binary(int32_t i, STreeNode* node, int level);
  int32_t Postfix(int32_t i, STreeNode* node);
  int32_t Primary(int32_t i, STreeNode* node);
  int32_t Child(int32_t i, STreeNode* parent, bool statement, int32_t* height);

  CCode* m_code;
  const SSymbol* m_symbols;
  int32_t m_last;
  int32_t m_depth = 0;
  int32_t m_height = 0;
};

// The binding level of a binary operator, from 1 (loosest) to kTightestLevel; 0 for anything else.
constexpr int kTightestLevel = 6;
int LevelOf(int32_t kind) {
  switch (kind) {
    case TOKEN_AND:
    case TOKEN_OR:
    case TOKEN_XOR: return 1;
    case TOKEN_ASSIGN:  // "=" compares inside an expression
    case TOKEN_LESS:
    case TOKEN_LESS_EQUAL:
    case TOKEN_EQUAL:
    case TOKEN_NOT_EQUAL:
    case TOKEN_GREATER_EQUAL:
    case TOKEN_GREATER: return 2;
    case TOKEN_BIT_OR:
    case TOKEN_BIT_AND:
    case TOKEN_BIT_XOR: return 3;
    case TOKEN_SHIFT_LEFT:
    case TOKEN_SHIFT_RIGHT: return 4;
    case TOKEN_PLUS:
    case TOKEN_MINUS: return 5;
    case TOKEN_TIMES:
    case TOKEN_DIVIDE:
    case TOKEN_DIV:
    case TOKEN_MOD: return 6;
    default: return 0;
  }
}

bool IsAssignment(int32_t kind) {
  return (kind >= TOKEN_ASSIGN && kind <= TOKEN_ASSIGN_DIVIDE) || (kind >= TOKEN_ASSIGN_OR && kind <= TOKEN_ASSIGN_XOR);
}

void SetConstant(STreeNode* node, const SSymbol& symbol) {
  node->kind = NODE_CONSTANT;
  node->position = symbol.position;
  Value_CopyShared(&node->value, &symbol.constant);
}

bool Parser::CheckDepth(int32_t i, int32_t height) {
  if (m_depth <= kCodeMaxTreeDepth && height <= kCodeMaxTreeDepth) return true;
  Error(i, "Code nested too deeply.");
  return false;
}

// Parses a statement or an expression into a new last child of `parent`; the child's height goes to
// *height when it is larger.
int32_t Parser::Child(int32_t i, STreeNode* parent, bool statement, int32_t* height) {
  STreeNode* child = Compiler_AddTreeChild(parent);
  if (statement) {
    i = Statement(i, child);
  } else {
    i = Binary(i, child, 1);
  }
  *height = std::max(*height, m_height + 1);
  return i;
}

void Parser::Program(STreeNode* root) {
  root->position = Position(0);
  if (Kind(0) == TOKEN_EOF) {
    root->kind = NODE_EMPTY_PROGRAM;
    return;
  }
  if (Kind(0) == TOKEN_BEGIN) {
    const int32_t i = Statement(0, root);
    if (!Failed() && Kind(i) != TOKEN_EOF) Error(i, "Program ends before end of the code.");
    return;
  }
  root->kind = NODE_BLOCK;
  int32_t i = 0;
  int32_t height = 0;
  while (!Failed() && Kind(i) != TOKEN_EOF) i = Child(i, root, true, &height);
}

void Parser::Expression(STreeNode* root) {
  if (Kind(0) == TOKEN_EOF) {
    root->kind = NODE_CONSTANT;
    root->position = Position(0);
    CodeValue_SetReal(&root->value, 0.0);
    return;
  }
  Binary(0, root, 1);
}

int32_t Parser::Statement(int32_t i, STreeNode* node) {
  m_height = 0;
  if (Failed()) return i;
  DepthGuard guard(this);
  if (!CheckDepth(i, 0)) return i;
  const int32_t kind = Kind(i);
  node->position = Position(i);
  int32_t height = 0;
  switch (kind) {
    case SYMBOL_FUNCTION:
      i = Call(i, node);
      height = m_height;
      break;
    case TOKEN_BEGIN:
      i = Block(i, node);
      height = m_height;
      break;
    case TOKEN_IF:
      node->kind = NODE_IF;
      i = Child(i + 1, node, false, &height);
      if (Kind(i) == TOKEN_THEN) ++i;
      i = Child(i, node, true, &height);
      if (!Failed() && Kind(i) == TOKEN_ELSE) i = Child(i + 1, node, true, &height);
      break;
    case TOKEN_WHILE:
    case TOKEN_WITH:
      node->kind = kind == TOKEN_WHILE ? NODE_WHILE : NODE_WITH;
      i = Child(i + 1, node, false, &height);
      if (Kind(i) == TOKEN_DO) ++i;
      i = Child(i, node, true, &height);
      break;
    case TOKEN_DO:
      node->kind = NODE_DO;
      i = Child(i + 1, node, true, &height);
      if (Failed()) break;
      if (Kind(i) != TOKEN_UNTIL) {
        Error(i, "Keyword until expected.");
        break;
      }
      i = Child(i + 1, node, false, &height);
      break;
    case TOKEN_FOR:
      node->kind = NODE_FOR;
      if (Kind(i + 1) != TOKEN_OPEN) {
        Error(i + 1, "Symbol ( expected.");
        break;
      }
      i = Child(i + 2, node, true, &height);
      if (Kind(i) == TOKEN_SEMICOLON) ++i;
      i = Child(i, node, false, &height);
      if (Kind(i) == TOKEN_SEMICOLON) ++i;
      i = Child(i, node, true, &height);
      if (Failed()) break;
      if (Kind(i) != TOKEN_CLOSE) {
        Error(i, "Symbol ) expected.");
        break;
      }
      i = Child(i + 1, node, true, &height);
      break;
    case TOKEN_REPEAT:
      node->kind = NODE_REPEAT;
      i = Child(i + 1, node, false, &height);
      i = Child(i, node, true, &height);
      break;
    case TOKEN_EXIT:
    case TOKEN_BREAK:
    case TOKEN_CONTINUE:
      node->kind = kind;  // the node kinds share the keywords' numbers
      ++i;
      break;
    case TOKEN_RETURN:
      node->kind = NODE_RETURN;
      i = Child(i + 1, node, false, &height);
      break;
    case TOKEN_SWITCH:
      i = SwitchBody(i, node);
      height = m_height;
      break;
    case TOKEN_CASE:
      node->kind = NODE_CASE;
      i = Child(i + 1, node, false, &height);
      if (Failed()) break;
      if (Kind(i) != TOKEN_COLON) {
        Error(i, "Symbol : expected.");
        break;
      }
      ++i;
      break;
    case TOKEN_DEFAULT:
      node->kind = NODE_DEFAULT;
      if (Kind(i + 1) != TOKEN_COLON) {
        Error(i + 1, "Symbol : expected.");
        break;
      }
      i += 2;
      break;
    case TOKEN_VAR:
    case TOKEN_GLOBALVAR:
      i = Declaration(i, node);
      height = m_height;
      break;
    case TOKEN_SEMICOLON:
      node->kind = NODE_EMPTY;
      ++i;
      break;
    case TOKEN_EOF: Error(i, "Unexpected end of code reached."); break;
    default:
      i = Assignment(i, node);
      height = m_height;
      break;
  }
  if (Failed()) return i;
  while (Kind(i) == TOKEN_SEMICOLON) ++i;
  m_height = height;
  CheckDepth(i, height);
  return i;
}

int32_t Parser::Block(int32_t i, STreeNode* node) {
  node->kind = NODE_BLOCK;
  return StatementsToEnd(i + 1, node, 0);
}

// Statements as children of `node` up to the closing "}" (or `end`), past which it returns.
int32_t Parser::StatementsToEnd(int32_t i, STreeNode* node, int32_t height) {
  while (!Failed() && Kind(i) != TOKEN_END) {
    if (Kind(i) == TOKEN_EOF) {
      Error(i, "Symbol  } expected.");
      return i;
    }
    i = Child(i, node, true, &height);
  }
  m_height = height;
  return i + 1;
}

int32_t Parser::SwitchBody(int32_t i, STreeNode* node) {
  node->kind = NODE_SWITCH;
  int32_t height = 0;
  i = Child(i + 1, node, false, &height);
  if (Failed()) return i;
  if (Kind(i) != TOKEN_BEGIN) {
    Error(i, "Symbol {  expected.");
    return i;
  }
  return StatementsToEnd(i + 1, node, height);
}

int32_t Parser::Declaration(int32_t i, STreeNode* node) {
  node->kind = Kind(i) == TOKEN_VAR ? NODE_VAR : NODE_GLOBALVAR;
  ++i;
  while (Kind(i) == SYMBOL_VARIABLE) {
    const SSymbol& symbol = At(i);
    if (symbol.id < VARIABLE_BUILTIN_LIMIT) {
      Error(i, "Cannot redeclare a builtin variable.");
      return i;
    }
    // The id is kept both ways, as the node's id and as its value.
    STreeNode* name = Compiler_AddTreeChild(node);
    name->kind = NODE_CONSTANT;
    name->id = symbol.id;
    name->position = symbol.position;
    CodeValue_SetReal(&name->value, symbol.id);
    ++i;
    if (Kind(i) == TOKEN_COMMA) ++i;
  }
  m_height = node->childCount > 0 ? 1 : 0;
  return i;
}

int32_t Parser::Assignment(int32_t i, STreeNode* node) {
  node->kind = NODE_ASSIGN;
  const int32_t start = i;
  int32_t height = 0;
  STreeNode* target = Compiler_AddTreeChild(node);
  i = Postfix(i, target);
  height = std::max(height, m_height + 1);
  if (Failed()) return i;
  if (target->kind != NODE_VARIABLE) {
    Error(start, "Variable name expected.");
    return i;
  }
  if (!IsAssignment(Kind(i))) {
    Error(i, "Assignment operator expected.");
    return i;
  }
  node->id = Kind(i);
  i = Child(i + 1, node, false, &height);
  m_height = height;
  return i;
}

int32_t Parser::Call(int32_t i, STreeNode* node) {
  const int32_t start = i;
  node->kind = NODE_CALL;
  node->id = At(i).id;
  node->position = Position(i);
  int32_t height = 0;
  ++i;
  if (Kind(i) != TOKEN_OPEN) {
    Error(i, "Symbol ( expected.");
    return i;
  }
  ++i;
  if (Kind(i) != TOKEN_CLOSE) {
    for (;;) {
      i = Child(i, node, false, &height);
      if (Failed()) return i;
      if (Kind(i) == TOKEN_COMMA) {
        ++i;
        continue;
      }
      if (Kind(i) == TOKEN_CLOSE) break;
      Error(i, Kind(i) == TOKEN_EOF ? "Symbol ) expected." : "Symbol , or ) expected.");
      return i;
    }
  }
  ++i;
  const int32_t expected = Function_GetArgCount(node->id);
  if (node->childCount > kMaxArguments || (expected >= 0 && node->childCount != expected)) {
    Error(start, "Wrong number of arguments to function or script.");
    return i;
  }
  m_height = height;
  return i;
}

// A variable symbol with its indices; `instance` (moved into the node) is the expression left of a
// ".", or null for the default self-or-global instance.
int32_t Parser::Variable(int32_t i, STreeNode* node, STreeNode* instance) {
  if (Kind(i) != SYMBOL_VARIABLE) {
    Error(i, "Variable name expected.");
    return i;
  }
  node->kind = NODE_VARIABLE;
  node->id = At(i).id;
  int32_t height = 1;
  STreeNode* first = Compiler_AddTreeChild(node);
  if (instance != nullptr) {
    Compiler_MoveTree(first, instance);
    height = m_height + 1;
  } else {
    first->kind = NODE_CONSTANT;
    first->position = Position(i);
    CodeValue_SetReal(&first->value, kSelfOrGlobal);
  }
  ++i;
  if (Kind(i) == TOKEN_OPEN_BRACKET) {
    ++i;
    for (;;) {
      i = Child(i, node, false, &height);
      if (Failed()) return i;
      if (Kind(i) == TOKEN_COMMA) {
        ++i;
        continue;
      }
      if (Kind(i) == TOKEN_CLOSE_BRACKET) break;
      Error(i, Kind(i) == TOKEN_EOF ? "Symbol ] expected." : "Symbol , or ] expected.");
      return i;
    }
    ++i;
    if (node->childCount > 3) {
      Code_Error_Compile(m_code, node->children[3].position, "Only 1- and 2-dimensional arrays are supported.");
      return i;
    }
  }
  m_height = height;
  return i;
}

// Precedence climbing over the six binary levels: an operator of level `level` or tighter extends the
// expression; its right operand takes only tighter operators, so every level is left-associative.
int32_t Parser::Binary(int32_t i, STreeNode* node, int level) {
  m_height = 0;
  if (Failed()) return i;
  // Right operands recurse at most kTightestLevel deep before reaching a primary, which counts.
  DepthGuard guard(this, level == 1);
  if (!CheckDepth(i, 0)) return i;
  i = Postfix(i, node);
  int32_t height = m_height;
  for (int found = LevelOf(Kind(i)); !Failed() && found >= level; found = LevelOf(Kind(i))) {
    STreeNode left;
    Compiler_MoveTree(&left, node);
    node->kind = NODE_BINARY;
    node->id = Kind(i);
    node->position = left.position;
    Compiler_MoveTree(Compiler_AddTreeChild(node), &left);
    STreeNode* right = Compiler_AddTreeChild(node);
    i = found < kTightestLevel ? Binary(i + 1, right, found + 1) : Postfix(i + 1, right);
    height = std::max(height, m_height) + 1;
    if (!Failed() && !CheckDepth(i, height)) return i;
  }
  m_height = height;
  return i;
}

int32_t Parser::Postfix(int32_t i, STreeNode* node) {
  const int32_t position = Position(i);
  i = Primary(i, node);
  while (!Failed() && Kind(i) == TOKEN_DOT) {
    STreeNode instance;
    Compiler_MoveTree(&instance, node);
    i = Variable(i + 1, node, &instance);
    STreeNode_Free(&instance, false);  // only left holding something after an error
    node->position = position;
    if (!Failed() && !CheckDepth(i, m_height)) return i;
  }
  return i;
}

int32_t Parser::Primary(int32_t i, STreeNode* node) {
  m_height = 0;
  if (Failed()) return i;
  DepthGuard guard(this);
  if (!CheckDepth(i, 0)) return i;
  node->position = Position(i);
  switch (Kind(i)) {
    case SYMBOL_CONSTANT: SetConstant(node, At(i)); return i + 1;
    case SYMBOL_FUNCTION: return Call(i, node);
    case SYMBOL_VARIABLE: return Variable(i, node, nullptr);
    case TOKEN_OPEN:
      i = Binary(i + 1, node, 1);
      if (Failed()) return i;
      if (Kind(i) != TOKEN_CLOSE) {
        Error(i, "Symbol ) expected.");
        return i;
      }
      return i + 1;
    case TOKEN_NOT:
    case TOKEN_MINUS:
    case TOKEN_PLUS:
    case TOKEN_BIT_NOT: {
      node->kind = NODE_UNARY;
      node->id = Kind(i);
      i = Postfix(i + 1, Compiler_AddTreeChild(node));
      ++m_height;
      if (!Failed()) CheckDepth(i, m_height);
      return i;
    }
    default: Error(i, "Unexpected symbol in expression."); return i;
  }
}

}  // namespace

bool Compiler_Parse(CCode* code, bool expression) {
  if (Code_State().codeErrorFlag) return false;
  if (code->tree != nullptr) STreeNode_Free(code->tree, true);
  code->tree = Compiler_NewTreeRoot();
  const int32_t count = Compiler_SymbolCount();
  if (count == 0) {
    Code_Error_Compile(code, 0, "Unexpected end of code reached.");
    return false;
  }
  Parser parser(code, Compiler_Symbols(), count);
  if (expression) {
    parser.Expression(code->tree);
  } else {
    parser.Program(code->tree);
  }
  return !Code_State().codeErrorFlag;
}
