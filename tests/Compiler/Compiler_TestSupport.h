// Helpers for tests of the run-time compiler's front end: a registry of a few functions, variables and
// constants, compiles of text phase by phase, and a printer that turns a parse tree into a line such
// as "(= x (+ a 1))".
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_Tree.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/CodeRegistrySupport.h"
#include "tests/support/TestSupport.h"

namespace frontendtest {

inline void NoRoutine(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}
inline bool NoGetter(CInstance*, int32_t, SValue*) { return true; }
inline int32_t FindScript(const char* name) { return std::strcmp(name, "scr_move") == 0 ? 4 : -1; }
inline int32_t FindExtension(const char* name) { return std::strcmp(name, "ext_pair") == 0 ? 2 : -1; }
inline int32_t ExtensionArgCount(int32_t) { return 2; }

// Numbers in their shortest exact form, so that 0.3 and 0.30000000000000004 differ.
inline std::string Number(double d) {
  char buffer[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, d);
    if (std::strtod(buffer, nullptr) == d) break;
  }
  return buffer;
}

inline std::string OperatorText(int32_t kind) {
  switch (kind) {
    case TOKEN_ASSIGN: return "=";
    case TOKEN_ASSIGN_PLUS: return "+=";
    case TOKEN_ASSIGN_MINUS: return "-=";
    case TOKEN_ASSIGN_TIMES: return "*=";
    case TOKEN_ASSIGN_DIVIDE: return "/=";
    case TOKEN_ASSIGN_OR: return "|=";
    case TOKEN_ASSIGN_AND: return "&=";
    case TOKEN_ASSIGN_XOR: return "^=";
    case TOKEN_AND: return "&&";
    case TOKEN_OR: return "||";
    case TOKEN_NOT: return "!";
    case TOKEN_LESS: return "<";
    case TOKEN_LESS_EQUAL: return "<=";
    case TOKEN_EQUAL: return "==";
    case TOKEN_NOT_EQUAL: return "!=";
    case TOKEN_GREATER_EQUAL: return ">=";
    case TOKEN_GREATER: return ">";
    case TOKEN_PLUS: return "+";
    case TOKEN_MINUS: return "-";
    case TOKEN_TIMES: return "*";
    case TOKEN_DIVIDE: return "/";
    case TOKEN_DIV: return "div";
    case TOKEN_MOD: return "mod";
    case TOKEN_XOR: return "^^";
    case TOKEN_BIT_OR: return "|";
    case TOKEN_BIT_AND: return "&";
    case TOKEN_BIT_XOR: return "^";
    case TOKEN_BIT_NOT: return "~";
    case TOKEN_SHIFT_LEFT: return "<<";
    case TOKEN_SHIFT_RIGHT: return ">>";
    default: return "op" + std::to_string(kind);
  }
}

inline std::string FunctionName(int32_t id) {
  if (id >= FUNCTION_EXTENSION_BASE) return "ext#" + std::to_string(id - FUNCTION_EXTENSION_BASE);
  if (id >= FUNCTION_SCRIPT_BASE) return "script#" + std::to_string(id - FUNCTION_SCRIPT_BASE);
  return CodeFunction_GetEntry(id).name;
}

std::string PrintTree(const STreeNode& node);

inline std::string PrintList(const char* head, const STreeNode& node, int32_t from = 0) {
  std::string out = std::string("(") + head;
  for (int32_t i = from; i < node.childCount; ++i) out += " " + PrintTree(node.children[i]);
  return out + ")";
}

// Variables print as name, instance.name, name[i,j]; after resolution a constant instance prints as
// name@designator.
inline std::string PrintTree(const STreeNode& node) {
  switch (node.kind) {
    case NODE_EMPTY_PROGRAM: return "<empty>";
    case NODE_EMPTY: return ";";
    case NODE_CONSTANT:
      if (CodeValue_Kind(&node.value) == VALUE_STRING) return "\"" + std::string(node.value.str) + "\"";
      if (CodeValue_Kind(&node.value) == VALUE_REAL) return Number(node.value.val);
      return "<kind " + std::to_string(CodeValue_Kind(&node.value)) + ">";
    case NODE_CALL: return PrintList(FunctionName(node.id).c_str(), node);
    case NODE_VARIABLE: {
      std::string out;
      const STreeNode& instance = node.children[0];
      const bool plain =
          instance.kind == NODE_CONSTANT && CodeValue_Kind(&instance.value) == VALUE_REAL && instance.value.val == -6.0;
      if (!plain) out = PrintTree(instance) + ".";
      out += Code_Variable_GetName(node.id);
      if (node.childCount > 1) {
        out += "[";
        for (int32_t i = 1; i < node.childCount; ++i) out += (i > 1 ? "," : "") + PrintTree(node.children[i]);
        out += "]";
      }
      return out;
    }
    case NODE_CONSTANT_VARIABLE:
      return std::string(Code_Variable_GetName(node.id)) + "@" + std::to_string(node.instance);
    case NODE_IF: return PrintList("if", node);
    case NODE_WHILE: return PrintList("while", node);
    case NODE_DO: return PrintList("do", node);
    case NODE_FOR: return PrintList("for", node);
    case NODE_REPEAT: return PrintList("repeat", node);
    case NODE_EXIT: return "(exit)";
    case NODE_BREAK: return "(break)";
    case NODE_CONTINUE: return "(continue)";
    case NODE_WITH: return PrintList("with", node);
    case NODE_RETURN: return PrintList("return", node);
    case NODE_SWITCH: return PrintList("switch", node);
    case NODE_CASE: return PrintList("case", node);
    case NODE_CONSTANT_CASE: return PrintList("case!", node);
    case NODE_DEFAULT: return "(default)";
    case NODE_VAR:
    case NODE_GLOBALVAR: {
      std::string out = node.kind == NODE_VAR ? "(var" : "(globalvar";
      for (int32_t i = 0; i < node.childCount; ++i) {
        out += std::string(" ") + Code_Variable_GetName(node.children[i].id);
      }
      return out + ")";
    }
    case NODE_ASSIGN: return PrintList(OperatorText(node.id).c_str(), node);
    case NODE_BLOCK: return PrintList("{", node);
    case NODE_UNARY:
    case NODE_BINARY: return PrintList(OperatorText(node.id).c_str(), node);
    default: return "<node " + std::to_string(node.kind) + ">";
  }
}

// What a failed compile recorded: the message and the character offset it was reported at (the texts
// tested here are one line long, so the reported column is the offset plus one).
struct CompileError {
  std::string message;
  int32_t position = -1;
};

inline CompileError LastError() {
  CompileError error;
  if (!Code_State().codeErrorFlag || Code_State().codeErrorText == nullptr) return error;
  const std::string text = Code_State().codeErrorText;
  size_t at = text.find("\n\nat position ");
  size_t skip = std::strlen("\n\nat position ");
  if (at == std::string::npos) {
    at = text.find("\n position ");
    skip = std::strlen("\n position ");
  }
  if (at == std::string::npos) return error;
  const size_t colon = text.find(": ", at + skip);
  error.position = std::stoi(text.substr(at + skip, colon - at - skip)) - 1;
  error.message = text.substr(colon + 2);
  return error;
}

// A small registry: functions f0 (no argument), f1 (one), fany (any number), the script scr_move and
// the extension function ext_pair (two); built-in variables x and y; constants c_red and c_name.
class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Error_ClearSource();
    Function_Add("f0", NoRoutine, 0);
    Function_Add("f1", NoRoutine, 1);
    Function_Add("fany", NoRoutine, -1);
    CodeFunction_SetLookups({FindScript, FindExtension, ExtensionArgCount});
    Variable_AddBuiltIn("x", NoGetter, nullptr);
    Variable_AddBuiltIn("y", NoGetter, nullptr);
    Code_Constant_AddReal("c_red", 255);
    SValue name = CodeValue_Undefined();
    CodeValue_SetString(&name, "player");
    Code_Constant_Add("c_name", &name);
    Value_Free(&name);
  }
  void TearDown() override {
    Compiler_FreeScratch();
    Code_Error_ClearSource();
  }

  // Phases 1 and 2 (and 3 and 4 when asked) on a code object; the tree stays in the code object.
  static bool RunPhases(CCode* code, int lastPhase, bool expression = false) {
    if (!Compiler_Lex(code)) return false;
    if (!Compiler_MakeSymbols(code)) return false;
    if (lastPhase >= 3 && !Compiler_Parse(code, expression)) return false;
    if (lastPhase >= 4 && !Compiler_Resolve(code)) return false;
    return true;
  }

  // The printed tree after `lastPhase`, or "error: <message> @<position>".
  static std::string Compile(const char* text, int lastPhase, bool expression = false) {
    CCode code(text, expression);
    const bool ok = RunPhases(&code, lastPhase, expression);
    Compiler_FreeScratch();
    if (!ok) {
      const CompileError error = LastError();
      return "error: " + error.message + " @" + std::to_string(error.position);
    }
    return PrintTree(*code.tree);
  }

  test::ScopedCodeRegistries registries;
  test::ScopedTestHost host;
};

}  // namespace frontendtest
