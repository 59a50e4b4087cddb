// The interpreter's shortcuts (runs of instructions taken as one step, direct reads of the argument
// variables) against the instruction-by-instruction path: a step budget that never runs out turns the
// shortcuts off, so each program runs both ways and must give the same result and the same reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/VM_Arguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Core/Core_State.h"
#include "runner/Script/Script_Main.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/VM/VMTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Outcome {
  std::string result;
  std::vector<std::string> errors;
};

class VMFastPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Variable_FindBuiltIn("argument0") < 0) Variable_RegisterArguments();
    m_oldExec = Core_State().launch.oldExec;
    Core_State().launch.oldExec = false;
    Script_AddText("scr_mix", "return argument0 * 10 + argument1 + argument_count * 1000 + argument5;");
    Script_AddText("scr_fib", "if (argument0 < 2) return argument0; "
                              "return scr_fib(argument0 - 1) + scr_fib(argument0 - 2);");
    Script_AddText("scr_text", "return argument0 + \"!\";");
    Script_AddText("scr_bump", "argument0 = argument0 + 1; return argument0 * argument_count;");
    m_self.variables = new CVariableList();
  }
  void TearDown() override {
    delete m_self.variables;
    m_self.variables = nullptr;
    Script_FreeAll();
    Code_FreeArguments();
    Core_State().launch.oldExec = m_oldExec;
  }

  Outcome Run(const char* text, int64_t budget) {
    Outcome out;
    test::ScopedErrorRecorder recorder;
    CCode code(text, false);
    EXPECT_TRUE(code.Compile("fast")) << text;
    const int64_t saved = Code_State().codeStepBudget;
    Code_State().codeStepBudget = budget;
    SValue result = Value_Undefined();
    Code_Execute(&m_self, &m_self, &code, &result);
    Code_State().codeStepBudget = saved;
    out.result = vmtest::Describe(result);
    Value_Free(&result);
    out.errors = recorder.errors;
    m_self.variables->Clear();
    return out;
  }

  // Runs `text` with the shortcuts and without; both must agree, and the result is returned.
  Outcome RunBothWays(const char* text) {
    const Outcome fast = Run(text, -1);
    const Outcome plain = Run(text, int64_t{1} << 40);
    EXPECT_EQ(fast.result, plain.result) << text;
    EXPECT_EQ(fast.errors, plain.errors) << text;
    return fast;
  }

 private:
  CInstance m_self;
  bool m_oldExec = false;
};

TEST_F(VMFastPathTest, NumericProgramsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      // a[i mod 10] += i, i < n, i += 1: the loop shapes the shortcuts are for.
      {"var a, i; a[9] = 0; for (i = 0; i < 25; i += 1) a[i mod 10] += i; return a[3] * 1000 + a[9];",
       "real 39028"},
      {"var i, n; n = 0; for (i = 0; i <= 10; i += 1) { if (i >= 5) n += 1; if (i != 3) n += 100; "
       "if (i == 3) n += 10000; if (i > 8) n += 1000000; } return n;",
       "real 2011006"},
      {"var x, y; x = 7.5; y = x * 2 + x / 2 - x mod 2 - (x - 1); return y;", "real 10.75"},
      {"var x; x = -7; return x mod 3;", "real -1"},
      {"var x; x = 0.1 + 0.2; if (x == 0.3) return 1; return 0;", "real 1"},
      // Counting down past zero and a branch on a comparison with a negative constant.
      {"var i, n; n = 0; for (i = 3; i > -3; i -= 1) n += 1; return n * 10 + i;", "real 57"},
      // A local that stops being a real part-way: the shortcut must step aside.
      {"var i; i = 1; i += 1; i = \"t\"; i += \"u\"; return i;", "string tu"},
      {"return scr_mix(3, 4) + scr_fib(10);", "real 2089"},
      {"return scr_bump(4, 0, 0);", "real 15"},
      {"return scr_text(\"hi\");", "string hi!"},
  };
  for (const auto& c : kCases) EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
}

TEST_F(VMFastPathTest, ErrorsAreReportedTheSameWay) {
  const char* const kCases[] = {
      "var x; x = 1; return x / 0;",
      "var x; x = 1; return x mod 0;",
      "var i; i = \"x\"; if (i < 3) return 1; return 2;",
      "var i; i = \"x\"; i += 1; return i;",
      "return scr_mix(\"a\", 1);",
  };
  for (const char* text : kCases) EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
}

}  // namespace
