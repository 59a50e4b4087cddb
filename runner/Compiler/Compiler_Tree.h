// What the run-time compiler's passes hand each other: tokens, symbols and the parse tree.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

class CCode;

// Token kinds of the lexer; the symbol pass keeps them, except that names, numbers and strings become
// SYMBOL_CONSTANT, SYMBOL_FUNCTION or SYMBOL_VARIABLE.
enum : int32_t {
  TOKEN_EOF = -2,
  TOKEN_UNEXPECTED = -1,
  TOKEN_NAME = 0,
  TOKEN_NUMBER = 1,
  TOKEN_STRING = 2,
  SYMBOL_CONSTANT = 5,
  SYMBOL_FUNCTION = 6,
  SYMBOL_VARIABLE = 7,
  TOKEN_BEGIN = 11,  // "{" or begin
  TOKEN_END = 12,    // "}" or end
  TOKEN_IF = 13,
  TOKEN_THEN = 14,
  TOKEN_ELSE = 15,
  TOKEN_WHILE = 16,
  TOKEN_DO = 17,
  TOKEN_FOR = 18,
  TOKEN_UNTIL = 19,
  TOKEN_REPEAT = 20,
  TOKEN_EXIT = 21,
  TOKEN_BREAK = 22,
  TOKEN_CONTINUE = 23,
  TOKEN_WITH = 24,
  TOKEN_RETURN = 25,
  TOKEN_SWITCH = 26,
  TOKEN_CASE = 27,
  TOKEN_DEFAULT = 28,
  TOKEN_VAR = 29,
  TOKEN_GLOBALVAR = 30,
  TOKEN_ASSIGN = 101,  // "=" or ":="
  TOKEN_ASSIGN_PLUS = 102,
  TOKEN_ASSIGN_MINUS = 103,
  TOKEN_ASSIGN_TIMES = 104,
  TOKEN_ASSIGN_DIVIDE = 105,
  TOKEN_OPEN = 106,
  TOKEN_CLOSE = 107,
  TOKEN_SEMICOLON = 108,
  TOKEN_COMMA = 109,
  TOKEN_OPEN_BRACKET = 110,
  TOKEN_CLOSE_BRACKET = 111,
  TOKEN_DOT = 112,
  TOKEN_COLON = 113,
  TOKEN_ASSIGN_OR = 114,
  TOKEN_ASSIGN_AND = 115,
  TOKEN_ASSIGN_XOR = 116,
  TOKEN_AND = 201,  // "&&" or and
  TOKEN_OR = 202,   // "||" or or
  TOKEN_NOT = 203,  // "!" or not
  TOKEN_LESS = 204,
  TOKEN_LESS_EQUAL = 205,
  TOKEN_EQUAL = 206,
  TOKEN_NOT_EQUAL = 207,  // "!=" or "<>"
  TOKEN_GREATER_EQUAL = 208,
  TOKEN_GREATER = 209,
  TOKEN_PLUS = 210,
  TOKEN_MINUS = 211,
  TOKEN_TIMES = 212,
  TOKEN_DIVIDE = 213,
  TOKEN_DIV = 214,
  TOKEN_MOD = 215,  // mod or "%"
  TOKEN_XOR = 216,  // "^^" or xor
  TOKEN_BIT_OR = 217,
  TOKEN_BIT_AND = 218,
  TOKEN_BIT_XOR = 219,
  TOKEN_BIT_NOT = 220,
  TOKEN_SHIFT_LEFT = 221,
  TOKEN_SHIFT_RIGHT = 222,
};

struct SToken {
  int32_t kind;
  char* text;  // memory-manager copy owned by the token, or null
  int32_t position;
};

struct SSymbol {
  int32_t kind;
  int32_t id;  // function id or variable id
  SValue constant;
  int32_t position;
};

// Parse-tree node kinds.
enum : int32_t {
  NODE_EMPTY_PROGRAM = -2,
  NODE_EMPTY = -1,
  NODE_CONSTANT = 5,
  NODE_CALL = 6,
  NODE_VARIABLE = 7,           // children: instance expression, then 0, 1 or 2 indices
  NODE_CONSTANT_VARIABLE = 8,  // instance designator in `instance`, no children used
  NODE_IF = 13,
  NODE_WHILE = 16,
  NODE_DO = 17,
  NODE_FOR = 18,
  NODE_REPEAT = 20,
  NODE_EXIT = 21,
  NODE_BREAK = 22,
  NODE_CONTINUE = 23,
  NODE_WITH = 24,
  NODE_RETURN = 25,
  NODE_SWITCH = 26,
  NODE_CASE = 27,
  NODE_DEFAULT = 28,
  NODE_VAR = 29,
  NODE_GLOBALVAR = 30,
  NODE_CONSTANT_CASE = 31,
  NODE_ASSIGN = 101,  // id = the assignment's token kind
  NODE_BLOCK = 1000,
  NODE_UNARY = 1010,   // id = operator token kind
  NODE_BINARY = 1011,  // id = operator token kind
};

struct STreeNode {
  int32_t kind = NODE_EMPTY;
  int32_t id = 0;        // function id, variable id or operator token kind
  int32_t instance = 0;  // designator of a NODE_CONSTANT_VARIABLE
  SValue value = CodeValue_Undefined();
  int32_t childCount = 0;
  STreeNode* children = nullptr;  // memory-manager array, grown one node at a time
  int32_t position = 0;           // character offset of the node's first symbol
};

// Appends a fresh node (kind NODE_EMPTY) to `parent`'s children and returns it. The pointer is valid
// until the next child is added to the same parent.
STreeNode* Compiler_AddTreeChild(STreeNode* parent);
// Releases the children and the value and sets the kind to NODE_EMPTY.
void STreeNode_Reset(STreeNode* node);
