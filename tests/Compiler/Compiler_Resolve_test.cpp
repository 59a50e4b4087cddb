#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/Code/Code_Operator.h"
#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_Testing.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/Compiler/Compiler_TestSupport.h"

namespace {

using frontendtest::FrontendTest;

class ResolveTest : public FrontendTest {};

struct Case {
  const char* text;
  const char* tree;
};

TEST_F(ResolveTest, LocalsAndConstantInstances) {
  const Case cases[] = {
      {"var i; i = 0", "({ (var i) (= i@-7 0))"},
      {"i = 0; var i; i = 1", "({ (= i@-6 0) (var i) (= i@-7 1))"},
      // Text order decides, whatever block or branch the declaration stands in.
      {"if a { var i } else i = 1", "({ (if a@-6 ({ (var i)) (= i@-7 1)))"},
      {"var i; j = i + k", "({ (var i) (= j@-6 (+ i@-7 k@-6)))"},
      {"var i; i[2] = 0", "({ (var i) (= -7.i[2] 0))"},  // indexed: the instance stays a node
      {"a[0] = 1", "({ (= a[0] 1))"},
      {"c_red.x = 1", "({ (= x@255 1))"},
      {"(2.5).x = (3.5).x + (-0.5).y", "({ (= x@2 (+ x@4 y@0)))"},  // halves to even
      {"(1 + 2).x = 0", "({ (= x@3 0))"},
      {"a.x = 1", "({ (= a@-6.x 1))"},
      {"var x2; x2.y = 0", "({ (var x2) (= x2@-7.y 0))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 4), c.tree) << "text: " << c.text;
}

TEST_F(ResolveTest, Folding) {
  const Case cases[] = {
      {"a = 2 + 3 * 4", "({ (= a@-6 14))"},
      {"a = -5", "({ (= a@-6 -5))"},
      {"a = -(2 - 7) * ~0", "({ (= a@-6 -5))"},
      {"a = !0 + !1 + not 0.5", "({ (= a@-6 1))"},
      {"a = 'ab' + 'cd'", "({ (= a@-6 \"abcd\"))"},
      {"a = 3 * 'ab'", "({ (= a@-6 \"ababab\"))"},
      {"a = 7 div 2 + 7 mod -2", "({ (= a@-6 4))"},
      {"a = 7 div 1.5", "({ (= a@-6 7))"},  // as the bytecode divides: both sides truncated
      {"a = 1 << 33", "({ (= a@-6 2))"},
      {"a = 'a' < 'b'", "({ (= a@-6 1))"},
      {"a = 1 = 1", "({ (= a@-6 1))"},
      // Literals are accumulated digit by digit, so this sum folds exactly equal.
      {"a = 0.1 + 0.2 == 0.3", "({ (= a@-6 1))"},
      {"a = b + 2 * 3", "({ (= a@-6 (+ b@-6 6)))"},
      {"a = 1 + b + 2", "({ (= a@-6 (+ (+ 1 b@-6) 2)))"},  // left-associative: nothing to fold
      {"a = f1(1 + 1)", "({ (= a@-6 (f1 2)))"},
      {"a[1 + 1] = 0", "({ (= a[2] 0))"},
      {"switch x { case 1 + 1: case b: default: }", "({ (switch x@-6 (case! 2) (case b@-6) (default)))"},
      {"case 'a':", "({ (case! \"a\"))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 4), c.tree) << "text: " << c.text;
}

TEST_F(ResolveTest, Errors) {
  const Case cases[] = {
      {"a = -'text'", "error: Wrong type of arguments to unary operator. @4"},
      {"a = ~c_name", "error: Wrong type of arguments to unary operator. @4"},
      {"'s'.x = 1", "error: Left hand side must be a real value. @1"},  // strings start inside the quotes
      {"a = c_name.x", "error: Left hand side must be a real value. @4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 4), c.tree) << "text: " << c.text;
}

TEST_F(ResolveTest, BinaryOperationsThatWouldFailStayForTheRun) {
  const Case cases[] = {
      {"a = 1 / 0", "({ (= a@-6 (/ 1 0)))"},
      {"a = 1 mod 0", "({ (= a@-6 (mod 1 0)))"},
      {"a = 1 div 0.5", "({ (= a@-6 (div 1 0.5)))"},
      {"a = 'a' - 1", "({ (= a@-6 (- \"a\" 1)))"},
      {"a = 'a' + 1", "({ (= a@-6 (+ \"a\" 1)))"},
      {"a = 'a' * 2", "({ (= a@-6 (* \"a\" 2)))"},
      {"a = 'a' < 1", "({ (= a@-6 (< \"a\" 1)))"},
      {"a = 2 && 'x'", "({ (= a@-6 (&& 2 \"x\")))"},
      {"a = 'x' | 1", "({ (= a@-6 (| \"x\" 1)))"},
      {"a = 1 << 'x'", "({ (= a@-6 (<< 1 \"x\")))"},
      // Everything around such a node still folds.
      {"a = (1 + 1) / (2 - 2) + 3 * 2", "({ (= a@-6 (+ (/ 2 0) 6)))"},
      {"if 0 { a = 1 / 0 }", "({ (if 0 ({ (= a@-6 (/ 1 0)))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text, 4), c.tree) << "text: " << c.text;
  EXPECT_FALSE(Code_State().codeErrorFlag);
}

void Operand(SValue* value, bool real, double number, const char* text) {
  if (real) {
    CodeValue_SetReal(value, number);
  } else {
    CodeValue_SetString(value, std::string(text + 1, std::strlen(text) - 2).c_str());  // without the quotes
  }
}

// Folding and the tree operator agree: a constant operation folds exactly when the operator succeeds,
// and to the operator's result.
TEST_F(ResolveTest, FoldingAgreesWithTheOperator) {
  const struct {
    const char* text;
    int32_t kind;
  } operators[] = {{"&&", TOKEN_AND},    {"||", TOKEN_OR},         {"^^", TOKEN_XOR},
                   {"<", TOKEN_LESS},    {"<=", TOKEN_LESS_EQUAL}, {"==", TOKEN_EQUAL},
                   {"=", TOKEN_ASSIGN},  {"!=", TOKEN_NOT_EQUAL},  {">=", TOKEN_GREATER_EQUAL},
                   {">", TOKEN_GREATER}, {"|", TOKEN_BIT_OR},      {"&", TOKEN_BIT_AND},
                   {"^", TOKEN_BIT_XOR}, {"<<", TOKEN_SHIFT_LEFT}, {">>", TOKEN_SHIFT_RIGHT},
                   {"+", TOKEN_PLUS},    {"-", TOKEN_MINUS},       {"*", TOKEN_TIMES},
                   {"/", TOKEN_DIVIDE},  {"div", TOKEN_DIV},       {"mod", TOKEN_MOD}};
  const struct {
    const char* text;
    bool real;
    double number;
  } operands[] = {{"0", true, 0}, {"2", true, 2}, {"0.5", true, 0.5}, {"'s'", false, 0}, {"''", false, 0}};
  for (const auto& op : operators) {
    for (const auto& left : operands) {
      for (const auto& right : operands) {
        const std::string text = std::string(left.text) + " " + op.text + " " + right.text;
        CCode code(text.c_str(), true);
        ASSERT_TRUE(RunPhases(&code, 4, true)) << text;
        Compiler_FreeScratch();
        const bool folded = code.tree->kind == NODE_CONSTANT;
        ASSERT_TRUE(folded || code.tree->kind == NODE_BINARY) << text;

        SValue a = CodeValue_Undefined(), b = CodeValue_Undefined();
        Operand(&a, left.real, left.number, left.text);
        Operand(&b, right.real, right.number, right.text);
        const bool succeeds = Code_Operator_Binary(nullptr, 0, op.kind, &a, &b);
        Code_Error_ClearSource();
        EXPECT_EQ(folded, succeeds) << text;
        if (folded && succeeds) {
          ASSERT_EQ(CodeValue_Kind(&code.tree->value), CodeValue_Kind(&a)) << text;
          if (CodeValue_Kind(&a) == VALUE_REAL) {
            EXPECT_EQ(code.tree->value.val, a.val) << text;
          }
          if (CodeValue_Kind(&a) == VALUE_STRING) {
            EXPECT_STREQ(code.tree->value.str, a.str) << text;
          }
        }
        Value_Free(&a);
        Value_Free(&b);
      }
    }
  }
}

// Two real constants fold through the tree's operator whichever interpreter runs the code: exactly, by
// their difference, whatever the math epsilon (running the same comparison on variables uses it).
TEST_F(ResolveTest, ComparisonsOfRealConstantsFoldExactlyInBothModes) {
  const struct {
    const char* text;
    double epsilon;
    int folded;
  } cases[] = {
      {"1 == 1.4", 0.5, 0},
      {"1 = 1.4", 0.5, 0},
      {"1 != 1.4", 0.5, 1},
      {"1 < 1.4", 0.5, 1},
      {"1.4 > 1", 0.5, 1},
      {"1 <= 0.7", 0.5, 0},
      {"0.7 >= 1", 0.5, 0},
      {"1 < 1.6", 0.5, 1},
      {"1 == 1.00000000001", 1e-10, 0},
      {"1 >= 1.00000000001", 1e-10, 0},
      {"1 - 0.9 == 0.1", 1e-10, 0},
      {"0.1 + 0.2 == 0.3", 1e-10, 1},  // a literal is read digit by digit: 0.3 is 3 * 0.1, the sum's double
      {"1 == 1", 0, 1},
  };
  const double epsilon = Code_State().mathEpsilon;
  const bool oldExec = Core_State().launch.oldExec;
  for (const auto& c : cases) {
    Code_State().mathEpsilon = c.epsilon;
    for (const bool tree : {false, true}) {
      Core_State().launch.oldExec = tree;
      const std::string expected = "({ (= a@-6 " + std::to_string(c.folded) + "))";
      EXPECT_EQ(Compile((std::string("a = ") + c.text).c_str(), 4), expected) << c.text << (tree ? " tree" : "");
    }
  }
  Code_State().mathEpsilon = epsilon;
  Core_State().launch.oldExec = oldExec;
}

TEST_F(ResolveTest, ManyLocalsHaveNoLimit) {
  std::string text = "var";
  for (int i = 0; i < 10010; ++i) text += " v" + std::to_string(i);
  text += "; v10005 = 1";
  const std::string tree = Compile(text.c_str(), 4);
  EXPECT_NE(tree.find("(= v10005@-7 1)"), std::string::npos) << tree.substr(0, 80);
}

TEST_F(ResolveTest, LocalsDoNotCarryOverToTheNextCompile) {
  EXPECT_EQ(Compile("var i; i = 1", 4), "({ (var i) (= i@-7 1))");
  EXPECT_EQ(Compile("i = 1", 4), "({ (= i@-6 1))");
}

class CodeCompileTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    m_oldExec = Core_State().launch.oldExec;
    Core_State().launch.oldExec = true;  // the phases only; the code generator is tested on its own
  }
  void TearDown() override {
    Core_State().launch.oldExec = m_oldExec;
    FrontendTest::TearDown();
  }
  bool m_oldExec = false;
};

TEST_F(CodeCompileTest, ProgramsKeepTheirTree) {
  CCode code("x = 1", false);
  ASSERT_TRUE(code.Compile("t"));
  EXPECT_EQ(code.kind, CODE_KIND_PROGRAM);
  ASSERT_NE(code.tree, nullptr);
  EXPECT_EQ(frontendtest::PrintTree(*code.tree), "({ (= x@-6 1))");
  EXPECT_EQ(Compiler_TokenCount(), 0);  // the scratch arrays are gone
  EXPECT_EQ(Compiler_SymbolCount(), 0);
}

TEST_F(CodeCompileTest, ConstantExpressionsBecomeConstantCodes) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1+2", 3}, {"", 0}, {"c_red div 2", 127}, {"-(0.5)", -0.5}};
  for (const auto& c : cases) {
    CCode code(c.text, true);
    ASSERT_TRUE(code.Compile("t")) << c.text;
    EXPECT_EQ(code.kind, CODE_KIND_CONSTANT) << c.text;
    ASSERT_EQ(CodeValue_Kind(&code.constant), VALUE_REAL) << c.text;
    EXPECT_EQ(code.constant.val, c.value) << c.text;
  }
  CCode text("c_name + '!'", true);
  ASSERT_TRUE(text.Compile("t"));
  EXPECT_EQ(text.kind, CODE_KIND_CONSTANT);
  ASSERT_EQ(CodeValue_Kind(&text.constant), VALUE_STRING);
  EXPECT_STREQ(text.constant.str, "player!");

  CCode variable("a + 1", true);
  ASSERT_TRUE(variable.Compile("t"));
  EXPECT_EQ(variable.kind, CODE_KIND_EXPRESSION);
}

TEST_F(CodeCompileTest, ErrorsNameTheCodeKind) {
  CCode program("a = 1 +", false);
  EXPECT_FALSE(program.Compile("t"));
  ASSERT_NE(Code_State().codeErrorText, nullptr);
  EXPECT_STREQ(Code_State().codeErrorText,
               "Error in code at line 1:\n   a = 1 +\n\nat position 8: Unexpected symbol in expression.");
  CCode expression("1 +", true);
  EXPECT_FALSE(expression.Compile("t"));
  EXPECT_STREQ(Code_State().codeErrorText, "Error in expression: 1 +\n position 4: Unexpected symbol in expression.");
}

TEST_F(CodeCompileTest, CompilesReleaseWhatTheyAllocate) {
  const char* texts[] = {"var i; i = 'a' + 'b'; f1(i[2])", "switch x { case 1: y = 2 }", ""};
  for (const char* text : texts) {
    int64_t blocks = 0;
    for (int round = 0; round < 2; ++round) {  // the first round registers the variable names
      blocks = MemoryManager_BlocksInUse();
      CCode code(text, false);
      EXPECT_TRUE(code.Compile("t")) << text;
    }
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks) << text;
  }
}

}  // namespace
