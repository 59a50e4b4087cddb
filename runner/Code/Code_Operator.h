// The parse-tree interpreter's operators, also used to fold constants while compiling. They work in
// place on the left operand and record a source error at `position` when they fail.
#pragma once

#include "runner/Code/Code_Value.h"

class CCode;

enum : int {
  OPERATOR_EQUAL_ASSIGN = 101,  // "=" inside an expression compares
  OPERATOR_AND = 201,
  OPERATOR_OR = 202,
  OPERATOR_NOT = 203,
  OPERATOR_LESS = 204,
  OPERATOR_LESS_EQUAL = 205,
  OPERATOR_EQUAL = 206,
  OPERATOR_NOT_EQUAL = 207,
  OPERATOR_GREATER_EQUAL = 208,
  OPERATOR_GREATER = 209,
  OPERATOR_PLUS = 210,
  OPERATOR_MINUS = 211,
  OPERATOR_TIMES = 212,
  OPERATOR_DIVIDE = 213,
  OPERATOR_DIV = 214,
  OPERATOR_MOD = 215,
  OPERATOR_XOR = 216,
  OPERATOR_BIT_OR = 217,
  OPERATOR_BIT_AND = 218,
  OPERATOR_BIT_XOR = 219,
  OPERATOR_BIT_NOT = 220,
  OPERATOR_SHIFT_LEFT = 221,
  OPERATOR_SHIFT_RIGHT = 222,
};

bool Code_Operator_Unary(CCode* code, int position, int op, SValue* value);
bool Code_Operator_Binary(CCode* code, int position, int op, SValue* left, const SValue* right);
