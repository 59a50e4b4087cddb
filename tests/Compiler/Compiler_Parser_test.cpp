#include <gtest/gtest.h>

#include <string>

#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/Compiler/Compiler_TestSupport.h"

namespace {

using frontendtest::FrontendTest;

class ParserTest : public FrontendTest {};

struct Case {
  const char* text;
  const char* tree;
};

TEST_F(ParserTest, Statements) {
  const Case cases[] = {
      {"", "<empty>"},
      {"  // nothing\n", "<empty>"},
      {"a = 1", "({ (= a 1))"},
      {"{ a = 1 }", "({ (= a 1))"},
      {"begin a := 1; b += 2 end", "({ (= a 1) (+= b 2))"},
      {";;; x = 1;;;", "({ ; (= x 1))"},
      {"a -= 1 a *= 2 a /= 3 a |= 4 a &= 5 a ^= 6", "({ (-= a 1) (*= a 2) (/= a 3) (|= a 4) (&= a 5) (^= a 6))"},
      {"if a b = 1", "({ (if a (= b 1)))"},
      {"if a then b = 1 else { b = 2 c = 3 }", "({ (if a (= b 1) ({ (= b 2) (= c 3))))"},
      {"if a if b c = 1 else c = 2", "({ (if a (if b (= c 1) (= c 2))))"},
      {"while a < 3 do a += 1", "({ (while (< a 3) (+= a 1)))"},
      {"while a a += 1", "({ (while a (+= a 1)))"},
      {"do a += 1 until a > 3", "({ (do (+= a 1) (> a 3)))"},
      {"for (i = 0; i < 3; i += 1) a += i", "({ (for (= i 0) (< i 3) (+= i 1) (+= a i)))"},
      {"for (i = 0 i < 3 i += 1) {}", "({ (for (= i 0) (< i 3) (+= i 1) ({)))"},
      {"repeat 3 a += 1", "({ (repeat 3 (+= a 1)))"},
      {"exit; break continue", "({ (exit) (break) (continue))"},
      {"with other do a = 1", "({ (with other (= a 1)))"},
      {"return a + 1", "({ (return (+ a 1)))"},
      {"switch a { case 1: b = 1 break default: b = 2 }", "({ (switch a (case 1) (= b 1) (break) (default) (= b 2)))"},
      {"switch (a) {}", "({ (switch a))"},
      {"case 1: default:", "({ (case 1) (default))"},  // labels stand anywhere
      {"var a b, c", "({ (var a b c))"},
      {"var a, b; a = 1", "({ (var a b) (= a 1))"},
      {"var; globalvar g", "({ (var) (globalvar g))"},
      {"var a 1", "error: Variable name expected. @6"},
      {"f0() f1(2) fany() fany(1, 2, 3)", "({ (f0) (f1 2) (fany) (fany 1 2 3))"},
      {"scr_move(1, 2) ext_pair(a, 'b')", "({ (script#4 1 2) (ext#2 a \"b\"))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 3), c.tree) << "text: " << c.text;
}

TEST_F(ParserTest, Expressions) {
  const Case cases[] = {
      {"a = b == c == d", "({ (= a (== (== b c) d)))"},
      {"a = 1 + 2 * 3", "({ (= a (+ 1 (* 2 3))))"},
      {"a = 1 - 2 - 3", "({ (= a (- (- 1 2) 3)))"},
      {"a = 1 < 2 + 3", "({ (= a (< 1 (+ 2 3))))"},
      {"a = 1 | 2 < 3", "({ (= a (< (| 1 2) 3)))"},
      {"a = 1 << 2 + 3 & 4", "({ (= a (& (<< 1 (+ 2 3)) 4)))"},
      {"a = b && c || d ^^ e", "({ (= a (^^ (|| (&& b c) d) e)))"},
      {"a = b and c or not d", "({ (= a (|| (&& b c) (! d))))"},
      {"a = b = c", "({ (= a (= b c)))"},  // "=" compares inside an expression
      {"a = b <> c != d", "({ (= a (!= (!= b c) d)))"},
      {"a = 7 div 2 mod 3 % 4 / 5", "({ (= a (/ (mod (mod (div 7 2) 3) 4) 5)))"},
      {"a = 1 ^ 2 & 3 | 4", "({ (= a (| (& (^ 1 2) 3) 4)))"},
      {"a = (1 + 2) * 3", "({ (= a (* (+ 1 2) 3)))"},
      {"x = -a.b", "({ (= x (- a.b)))"},
      {"x = - - ~!a", "({ (= x (- (- (~ (! a))))))"},
      {"x = -a * b", "({ (= x (* (- a) b)))"},
      {"x = +1", "({ (= x (+ 1)))"},
      {"a.b.c = 1", "({ (= a.b.c 1))"},
      {"(a).b = f1(1).c", "({ (= a.b (f1 1).c))"},
      {"a[1] = b[1, 2]", "({ (= a[1] b[1,2]))"},
      {"a.b[i + 1] = 0", "({ (= a.b[(+ i 1)] 0))"},
      {"a = c_red + c_name", "({ (= a (+ 255 \"player\")))"},
      {"a = 0.3", "({ (= a 0.30000000000000004))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 3), c.tree) << "text: " << c.text;
}

TEST_F(ParserTest, ExpressionCodes) {
  const Case cases[] = {
      {"", "0"},
      {"   ", "0"},
      {"a + 1", "(+ a 1)"},
      {"a = 1", "(= a 1)"},
      {"1 2 )", "1"},  // what follows the expression is not examined
      {")", "error: Unexpected symbol in expression. @0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 3, true), c.tree) << "text: " << c.text;
}

TEST_F(ParserTest, Errors) {
  const Case cases[] = {
      {"{ a = 1 } b = 2", "error: Program ends before end of the code. @10"},
      {"{ a = 1", "error: Symbol  } expected. @7"},
      {"do a = 1", "error: Keyword until expected. @8"},
      {"do a = 1 while a", "error: Keyword until expected. @9"},
      {"for i = 0", "error: Symbol ( expected. @4"},
      {"for (i = 0; i < 1; i += 1 a = 1", "error: Symbol ) expected. @26"},
      {"switch a b = 1", "error: Symbol {  expected. @9"},
      {"switch a { case 1:", "error: Symbol  } expected. @18"},
      {"case 1 b = 2", "error: Symbol : expected. @7"},
      {"default b = 2", "error: Symbol : expected. @8"},
      {"var a, x", "error: Cannot redeclare a builtin variable. @7"},
      {"globalvar y", "error: Cannot redeclare a builtin variable. @10"},
      {"if a", "error: Unexpected end of code reached. @4"},
      {"1 = a", "error: Variable name expected. @0"},
      {"f1(1) + 2", "error: Variable name expected. @6"},  // a call is a statement; "+ 2" is not
      {"c_red = 2", "error: Variable name expected. @0"},
      {"a.1 = 2", "error: Assignment operator expected. @1"},  // ".1" is a number
      {"a. = 2", "error: Variable name expected. @3"},
      {"a.f1(1) = 2", "error: Variable name expected. @2"},
      {"a 1", "error: Assignment operator expected. @2"},
      {"a == 1", "error: Assignment operator expected. @2"},
      {"a = ", "error: Unexpected symbol in expression. @4"},
      {"a = (1 + 2", "error: Symbol ) expected. @10"},
      {"a = * 2", "error: Unexpected symbol in expression. @4"},
      {"a = f1(1", "error: Symbol ) expected. @8"},
      {"a = f1(1 2)", "error: Symbol , or ) expected. @9"},
      {"a = f1()", "error: Wrong number of arguments to function or script. @4"},
      {"a = f1(1, 2)", "error: Wrong number of arguments to function or script. @4"},
      {"f0(1)", "error: Wrong number of arguments to function or script. @0"},
      {"a = ext_pair(1)", "error: Wrong number of arguments to function or script. @4"},
      {"a[1", "error: Symbol ] expected. @3"},
      {"a[1 2] = 0", "error: Symbol , or ] expected. @4"},
      {"a[] = 0", "error: Unexpected symbol in expression. @2"},
      {"a[1, 2, 3] = 0", "error: Only 1- and 2-dimensional arrays are supported. @8"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 3), c.tree) << "text: " << c.text;
}

TEST_F(ParserTest, ArgumentLimit) {
  std::string sixteen = "fany(1";
  for (int i = 1; i < 16; ++i) sixteen += ", 1";
  EXPECT_EQ(Compile((sixteen + ")").c_str(), 3).substr(0, 8), "({ (fany");
  EXPECT_EQ(Compile((sixteen + ", 1)").c_str(), 3), "error: Wrong number of arguments to function or script. @0");
  // Scripts take any count up to the limit.
  std::string script = "scr_move(1";
  for (int i = 1; i < 17; ++i) script += ", 1";
  EXPECT_EQ(Compile((script + ")").c_str(), 3), "error: Wrong number of arguments to function or script. @0");
}

TEST_F(ParserTest, NodesCarryIdsAndPositions) {
  CCode code("x = f1(abc[2])", false);
  ASSERT_TRUE(RunPhases(&code, 3));
  const STreeNode& assign = code.tree->children[0];
  EXPECT_EQ(assign.kind, NODE_ASSIGN);
  EXPECT_EQ(assign.id, TOKEN_ASSIGN);
  EXPECT_EQ(assign.position, 0);
  const STreeNode& target = assign.children[0];
  EXPECT_EQ(target.kind, NODE_VARIABLE);
  EXPECT_EQ(target.id, Variable_FindBuiltIn("x"));
  ASSERT_EQ(target.childCount, 1);
  EXPECT_EQ(target.children[0].kind, NODE_CONSTANT);
  EXPECT_EQ(target.children[0].value.val, -6.0);
  const STreeNode& call = assign.children[1];
  EXPECT_EQ(call.kind, NODE_CALL);
  EXPECT_EQ(call.id, 1);
  EXPECT_EQ(call.position, 4);
  const STreeNode& argument = call.children[0];
  EXPECT_EQ(argument.id, Code_Variable_FindUser("abc"));
  EXPECT_EQ(argument.position, 7);
  EXPECT_EQ(argument.children[1].position, 11);
  Compiler_FreeScratch();
}

TEST_F(ParserTest, DeclarationsHoldTheVariableIds) {
  CCode code("var a, b", false);
  ASSERT_TRUE(RunPhases(&code, 3));
  const STreeNode& declaration = code.tree->children[0];
  ASSERT_EQ(declaration.childCount, 2);
  for (int i = 0; i < 2; ++i) {
    const STreeNode& name = declaration.children[i];
    EXPECT_EQ(name.kind, NODE_CONSTANT);
    EXPECT_EQ(name.id, Code_Variable_FindUser(i == 0 ? "a" : "b"));
    EXPECT_EQ(name.value.val, name.id);
  }
  Compiler_FreeScratch();
}

TEST_F(ParserTest, DeepNestingIsRefusedNotOverflowed) {
  // Parenthesised, chained, block and prefix forms all nest; a limit keeps every later pass in stack.
  const int n = kCodeMaxTreeDepth + 100;
  const std::string tooDeep[] = {
      "a = " + std::string(n, '(') + "1" + std::string(n, ')'),
      "a = b" +
          [] {
            std::string s;
            for (int i = 0; i < n; ++i) s += " + b";
            return s;
          }(),
      std::string(n, '{') + std::string(n, '}'),
      "a = " + std::string(n, '-') + "1",
      [] {
        std::string s;
        for (int i = 0; i < n; ++i) s += "if a ";
        return s + "b = 1";
      }(),
  };
  for (const std::string& text : tooDeep) {
    EXPECT_EQ(Compile(text.c_str(), 3).substr(0, 30), "error: Code nested too deeply.") << text.substr(0, 20);
  }
}

TEST_F(ParserTest, DeepButAllowedNestingCompiles) {
  // Near the limit, through every pass and the release of the tree.
  const int levels = kCodeMaxTreeDepth / 2 - 100;
  std::string right = "a = ";
  for (int i = 0; i < levels; ++i) right += "b + (";
  right += "1" + std::string(levels, ')');
  std::string left = "a = b";
  for (int i = 0; i < kCodeMaxTreeDepth - 100; ++i) left += " - b";
  std::string calls = "a = ";
  for (int i = 0; i < levels; ++i) calls += "f1(";
  calls += "b" + std::string(levels, ')');
  for (const std::string* text : {&right, &left, &calls}) {
    CCode code(text->c_str(), false);
    ASSERT_TRUE(RunPhases(&code, 4)) << frontendtest::LastError().message;
    Compiler_FreeScratch();
    ASSERT_EQ(code.tree->childCount, 1);
    EXPECT_EQ(code.tree->children[0].kind, NODE_ASSIGN);
  }
}

TEST_F(ParserTest, FailedCompilesReleaseEverything) {
  const char* texts[] = {"a = f1(b[1, 2, 3])", "{ if a { b = 'x' + c", "x = 1 + (2 * 'y'", "a = b.c.d["};
  for (const char* text : texts) {
    int64_t blocks = 0;
    for (int round = 0; round < 2; ++round) {  // the first round registers the variable names
      blocks = MemoryManager_BlocksInUse();
      CCode code(text, false);
      EXPECT_FALSE(code.Compile("t")) << text;
    }
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks) << text;
  }
}

}  // namespace
