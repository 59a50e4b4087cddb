// The interpreter's shortcuts (runs of instructions taken as one step, direct reads of the argument
// variables, the blocks' pre-decoded forms) against the instruction-by-instruction path: each program
// runs on the pre-decoded form with and without a step budget, and decoded as it goes with one, and
// must give the same result and the same reports each way.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "runner/Base/Base_NameHash.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Frame.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Hooks.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Engine.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Testing.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/VM/VM_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Outcome {
  std::string result;
  std::vector<std::string> errors;
  int64_t budgetLeft = 0;
};

class VMFastPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Variable_FindBuiltIn("argument0") < 0) Function_RegisterArgumentVariables();
    // The programs name self and join their results with string().
    Code_Constant_Init();
    Function_RegisterString();
    m_oldExec = Core_State().launch.oldExec;
    Core_State().launch.oldExec = false;
    Script_AddText("scr_mix", "return argument0 * 10 + argument1 + argument_count * 1000 + argument5;");
    Script_AddText("scr_fib",
                   "if (argument0 < 2) return argument0; "
                   "return scr_fib(argument0 - 1) + scr_fib(argument0 - 2);");
    Script_AddText("scr_text", "return argument0 + \"!\";");
    Script_AddText("scr_pair",
                   "var r; r = argument0 * argument1; if (argument0 > argument1) r += argument0; "
                   "r = r * argument0 - argument1; return r * 10 + argument_count * 1000 + (argument0 < r);");
    Script_AddText("scr_bump", "argument0 = argument0 + 1; return argument0 * argument_count;");
    // Calls into its own block and into another one in turn: returns come back from either.
    Script_AddText("scr_alt",
                   "if (argument0 <= 0) return 1; "
                   "return scr_mix(argument0, argument0) mod 7 + scr_alt(argument0 - 1) * 3;");
    Script_AddText("scr_first", "return argument0;");
    Script_AddText("scr_tak",
                   "if (argument1 >= argument0) return argument2; "
                   "return scr_tak(scr_tak(argument0 - 1, argument1, argument2), "
                   "scr_tak(argument1 - 1, argument2, argument0), scr_tak(argument2 - 1, argument0, argument1));");
    m_self.variables = new CVariableList();
  }
  void TearDown() override {
    delete m_self.variables;
    m_self.variables = nullptr;
    Script_FreeAll();
    Code_FreeArguments();
    Core_State().launch.oldExec = m_oldExec;
  }

  Outcome Run(const char* text, int64_t budget, bool plain = false) {
    const bool wasPlain = VM_SetPlainDecode(plain);
    Outcome out;
    test::ScopedErrorRecorder recorder;
    CCode code(text, false);
    EXPECT_TRUE(code.Compile("fast")) << text;
    const int64_t saved = Code_State().codeStepBudget;
    Code_State().codeStepBudget = budget;
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, &code, &result);
    out.budgetLeft = Code_State().codeStepBudget;
    Code_State().codeStepBudget = saved;
    VM_SetPlainDecode(wasPlain);
    out.result = vmtest::Describe(result);
    Value_Free(&result);
    out.errors = recorder.errors;
    m_self.variables->Clear();
    return out;
  }

  // Runs `text` with the shortcuts and without; both must agree, and the result is returned.
  Outcome RunBothWays(const char* text) {
    const Outcome fast = Run(text, -1);
    const Outcome counted = Run(text, int64_t{1} << 40);
    const Outcome plain = Run(text, int64_t{1} << 40, true);
    EXPECT_EQ(fast.result, plain.result) << text;
    EXPECT_EQ(fast.errors, plain.errors) << text;
    EXPECT_EQ(counted.result, plain.result) << text;
    EXPECT_EQ(counted.errors, plain.errors) << text;
    // Counted steps: every instruction one step, whatever record it starts.
    EXPECT_EQ(counted.budgetLeft, plain.budgetLeft) << text;
    return fast;
  }

  // Each case's text run both ways gives its expected result.
  template <typename Cases>
  void ExpectResults(const Cases& cases) {
    for (const auto& c : cases) EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
  }

  // Each text run both ways reports an error.
  template <typename Texts>
  void ExpectErrors(const Texts& texts) {
    for (const char* text : texts) EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
  }

  // A second run of `text` adds nothing to the memory in use, with the shortcuts and without: every share
  // and block it takes is given back.
  void ExpectNoGrowth(const char* text) {
    for (const bool plain : {false, true}) {
      const int64_t budget = plain ? int64_t{1} << 40 : -1;
      const std::string first = Run(text, budget, plain).result;  // the pools and the stack reach their sizes
      const int64_t bytes = MemoryManager_BytesInUse();
      EXPECT_EQ(Run(text, budget, plain).result, first) << text;
      EXPECT_EQ(MemoryManager_BytesInUse(), bytes) << (plain ? "plain" : "fast");
    }
  }

  // Runs `code` with `budget` steps (*left: those left), then `count`: the result, the errors and
  // "hp " with count's result; self's variables cleared after.
  std::string RunThenCount(CCode* code, CCode* count, int64_t budget, int64_t* left) {
    test::ScopedErrorRecorder recorder;
    const int64_t saved = Code_State().codeStepBudget;
    Code_State().codeStepBudget = budget;
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, code, &result);
    *left = Code_State().codeStepBudget;
    Code_State().codeStepBudget = saved;
    std::string out = vmtest::Describe(result);
    for (const std::string& error : recorder.errors) out += " | " + error;
    Value_Free(&result);
    result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, count, &result);
    out += " | hp " + vmtest::Describe(result);
    Value_Free(&result);
    m_self.variables->Clear();
    return out;
  }

  CInstance m_self;

 private:
  bool m_oldExec = false;
};

TEST_F(VMFastPathTest, NumericProgramsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      // a[i mod 10] += i, i < n, i += 1: the loop shapes the shortcuts are for.
      {"var a, i; a[9] = 0; for (i = 0; i < 25; i += 1) a[i mod 10] += i; return a[3] * 1000 + a[9];", "real 39028"},
      {"var i, n; n = 0; for (i = 0; i <= 10; i += 1) { if (i >= 5) n += 1; if (i != 3) n += 100; "
       "if (i == 3) n += 10000; if (i > 8) n += 1000000; } return n;",
       "real 2011006"},
      {"var x, y; x = 7.5; y = x * 2 + x / 2 - x mod 2 - (x - 1); return y;", "real 10.75"},
      {"var x; x = -7; return x mod 3;", "real -1"},
      // Remainders of whole numbers: a zero takes the dividend's sign, in 32 bits and past them.
      {"var x; x = -6; return x mod 3;", "real -0"},
      {"var x; x = -2147483648; return x mod -1;", "real -0"},
      {"var x; x = 5000000000; return x mod 7;", "real 2"},
      {"var x; x = 2147483647; return x mod -2147483647.5;", "real 2147483647"},
      {"var x; x = 0.1 + 0.2; if (x == 0.3) return 1; return 0;", "real 1"},
      // Counting down past zero and a branch on a comparison with a negative constant.
      {"var i, n; n = 0; for (i = 3; i > -3; i -= 1) n += 1; return n * 10 + i;", "real 57"},
      // A local that stops being a real part-way: the shortcut must step aside.
      {"var i; i = 1; i += 1; i = \"t\"; i += \"u\"; return i;", "string tu"},
      {"return scr_mix(3, 4) + scr_fib(10);", "real 2089"},
      {"return scr_bump(4, 0, 0);", "real 15"},
      {"return scr_alt(6);", "real 1795"},
      {"return scr_text(\"hi\");", "string hi!"},
      // Texts read from a local, one of self's variables and an element are copies of their own.
      {"var s, t; s = \"ab\"; t = s; t += \"c\"; return s + \"|\" + t;", "string ab|abc"},
      {"var u; nm = \"q\"; u = nm; u += \"r\"; return nm + u;", "string qqr"},
      {"var a, e, i; a[1] = \"x\"; i = 1; e = a[i]; e += \"y\"; return a[1] + e;", "string xxy"},
      // Texts compared for equality: characters against constants, empty texts, a text against its own
      // prefix, texts equal in their first bytes only, one text against itself.
      {"var s, n, i, c; s = \"abcab\"; n = 0; for (i = 1; i <= 5; i += 1) { c = string_char_at(s, i); "
       "if (c == \"a\") n += 1; if (c != \"b\") n += 10; } return n;",
       "real 32"},
      {"var a, b, p, q, n; a = \"\"; b = \"\"; p = \"ab\"; q = \"abc\"; n = 0; if (a == b) n += 1; "
       "if (a == p) n += 10; if (p == q) n += 100; if (q != \"abd\") n += 1000; if (q == \"abc\") n += 10000; "
       "if (q == q) n += 100000; if (p != a) n += 1000000; return n;",
       "real 1111001"},
      // Texts appended to a local, a global and one of self's variables, in place while the variable is
      // their only holder: a copy taken part-way, an element and the text appended to itself keep theirs.
      {"var t, w, c, i, a; t = \"\"; for (i = 0; i < 5; i += 1) { w = string(i); t += w + \",\"; "
       "if (i == 2) { c = t; a[0] = t; } } return t + \"|\" + c + \"|\" + a[0];",
       "string 0,1,2,3,4,|0,1,2,|0,1,2,"},
      {"globalvar gs; var c; gs = \"a\"; gs += \"b\"; c = gs; gs += \"c\" + \"d\"; hp = \"p\"; hp += gs; "
       "hp += hp; return gs + \"|\" + c + \"|\" + hp;",
       "string abcd|ab|pabcdpabcd"},
      // Texts of self's and global variables against constants, joined with &&, || and ^^.
      {"var c, n; n = 0; nm = \"ab\"; global.gq = \"\"; c = \"x\"; "
       "if ((nm == \"ab\" && global.gq == \"\") || c != \"x\") n += 1; if ((nm != \"ab\") ^^ (global.gq == \"\")) n += 10; "
       "if (c == \"x\" && nm == \"a\") n += 100; if (global.gq != \"\" || nm == \"abc\") n += 1000; return n;",
       "real 11"},
      // Instance variables through self, and constants too wide for the immediate (int and real).
      {"var i; hp = 0; for (i = 0; i < 100000; i += 1) hp += 2; return hp;", "real 200000"},
      {"var i; mp = 1; for (i = 0; i < 5; i += 1) { mp = mp * 1.5; mp += 0.25; } return mp;", "real 10.890625"},
      {"var x; x = 70000.5; x -= 65536; if (x > 4464.25) return x mod 100000; return -1;", "real 4464.5"},
      {"var x; x = 3; x = x / 0.5; return x + 2.5;", "real 8.5"},
      // An instance variable that stops being a real, and one declared global part-way.
      {"hp = 1; hp += 1; hp = \"a\"; hp += \"b\"; return hp;", "string ab"},
      {"globalvar gv; gv = 4; gv += 1; return gv * 2;", "real 10"},
      // Elements read and written with an index from a variable, alone or with a constant: locals and
      // self's arrays, a write past the end (the array grows), texts, a shared array copied first.
      {"var a, i, s; a[4] = 0; for (i = 0; i < 5; i += 1) a[i] = i * 2; s = 0; "
       "for (i = 0; i < 5; i += 1) s += a[i]; return s;",
       "real 20"},
      {"var i; arr[2] = 0; for (i = 0; i < 9; i += 1) arr[i mod 3] += i; "
       "return arr[0] * 100 + arr[1] * 10 + arr[2];",
       "real 1035"},
      {"var a, i; a[0] = 1; for (i = 1; i < 4; i += 1) a[i] = a[i - 1] * 2; return a[3];", "real 8"},
      // Statements a real expression cannot run whole (an element past the row's end) fall back to the
      // records of the kind they began with, element records of a constant index among them.
      {"var a, i; a[0] = 1; for (i = 1; i < 4; i += 1) a[i] = a[0] * 2; return a[3];", "real 2"},
      {"var a, i; a[0] = 1; for (i = 1; i < 4; i += 1) a[i] = a[i - 1]; return a[3];", "real 1"},
      {"var a, i; a[1] = \"x\"; a[0] = \"y\"; for (i = 0; i < 4; i += 1) a[i mod 2] += \"z\"; "
       "return a[0] + a[1];",
       "string yzzxzz"},
      {"var a, b, i; a[2] = 0; b = a; for (i = 0; i < 3; i += 1) b[i] = i + 1; return a[2] * 10 + b[2];", "real 3"},
      {"var a, i; a[3] = 7; i = 2.6; return a[i + 0.5];", "real 7"},
      // A local array by a local index: an element compared for a branch (each comparison, a real
      // within epsilon of the constant), added into a local (each operator, and a local holding a text),
      // written past the end, and texts stored over numbers and back.
      {"var a, i, n; for (i = 0; i < 6; i += 1) a[i] = i mod 3; a[5] = 1.00000000001; n = 0; "
       "for (i = 0; i < 6; i += 1) { if (a[i] == 1) n += 1; if (a[i] != 2) n += 10; if (a[i] > 0.5) n += 100; "
       "if (a[i] <= 0) n += 1000; } return n;",
       "real 2453"},
      {"var a, i, s; for (i = 0; i < 4; i += 1) a[i] = i + 1; s = 1; "
       "for (i = 0; i < 4; i += 1) { s += a[i]; s *= a[i]; s -= a[i]; s /= a[i]; } return s;",
       "real 7"},
      {"var a, i, s; a[0] = \"x\"; a[1] = \"y\"; s = \"q\"; for (i = 0; i < 2; i += 1) s += a[i]; return s;",
       "string qxy"},
      {"var a, i, s, x; x = 3; for (i = 0; i < 6; i += 1) a[i] = i * 1.5; s = 0; for (i = 0; i < 6; i += 1) "
       "{ s += (a[i] + x) * 2; s += a[i] mod 2; s += a[i] * 0.5; s += a[i] div 2; s += (a[i] < x) * 100; } return s;",
       "real 305.75"},
      {"var a, i; a[0] = 1; for (i = 1; i < 4; i += 1) a[i] = a[i - 1] + i; return a[3];", "real 7"},
      {"var a, j, k, n, s; n = 20; k = 3; for (j = 0; j <= n; j += 1) a[j] = 1; for (j = 4; j <= n; j += k) a[j] = 0; "
       "for (j = n; j >= 10; j -= 1) a[j] = 2.5; s = 0; for (j = 0; j <= n; j += 1) s += a[j]; return s;",
       "real 35.5"},
      {"var a, i, t; t = \"s\"; a[2] = 0; for (i = 0; i < 3; i += 1) a[i] = t; t = a[1]; "
       "for (i = 0; i < 3; i += 1) a[i] = i; return t + string(a[2]);",
       "string s2"},
      // Element updates (A[I] op= X): every operator, an element that is not a real, a shared array, an
      // array of self's, and a division by zero's report below.
      {"var a, i, x; x = 2; a[3] = 1; for (i = 0; i < 4; i += 1) { a[i] = 10; a[i] += x; a[i] -= x; "
       "a[i] *= x; a[i] /= x; } a[2] = \"s\"; a[2] += \"t\"; return string(a[1]) + a[2];",
       "string 10st"},
      {"var a, b, i, x; x = 1; i = 1; a[1] = 5; b = a; b[i] += x; return a[1] * 10 + b[1];", "real 56"},
      {"var i, x; x = 7; arr[9] = 0; for (i = 0; i < 30; i += 1) arr[i mod 10] += x; return arr[9];", "real 21"},
      // X is the index's own variable: added as read, before the index's arithmetic and truncation;
      // self's variable of the same name is another variable.
      {"var a, i; a[4] = 0; for (i = 0; i < 5; i += 1) a[i] += i; return a[4] * 10 + a[3];", "real 43"},
      {"var a, i; a[2] = 0; i = 4.5; a[i mod 3] += i; return a[1];", "real 4.5"},
      // Remainders for an index at and past 32 bits.
      {"var a, i; a[6] = 0; i = 2147483647; a[i mod 7] += 1; i = 5000000001; a[i mod 7] += 2; "
       "return a[1] * 10 + a[3];",
       "real 12"},
      {"var a, i; self.i = 100; a[2] = 0; for (i = 0; i < 3; i += 1) a[i] += self.i; "
       "return a[0] + a[1] + a[2];",
       "real 300"},
      // Two variables with an operator between: stored into one of them, another, self's, a global
      // (which the shortcut leaves to the pop), an array (likewise); compared for a branch; texts and
      // arguments among them.
      {"var a, i, n, k; n = 0; k = 3; for (i = 0; i < 6; i += 1) { n += i; n -= k; a = n * i; n = a / k; "
       "n = n mod k + a; } return n;",
       "real -586.72839506172829"},
      {"var i, j, n; n = 0; for (i = 0; i < 6; i += 1) for (j = 0; j < 6; j += 1) { if (i < j) n += 1; "
       "if (i <= j) n += 10; if (i == j) n += 100; if (i != j) n += 1000; if (i >= j) n += 10000; "
       "if (i > j) n += 100000; } return n;",
       "real 1740825"},
      {"var x, y; x = 5; y = 2; hp = x * y; hp += y; mp = hp - x; x = x / y; return hp * 100 + mp + x;", "real 1209.5"},
      {"globalvar gv; var x, y; x = 2; y = 3; gv = x + y; gv += x; return gv;", "real 7"},
      {"var a, x, y; x = 1; y = 2; a[1] = 1; a = x + y; return a;", "real 3"},
      {"var s, t; s = \"a\"; t = \"b\"; s += t; s = s + t; return s;", "string abb"},
      {"var x, y; x = 2; y = x; if (x == y) x = x * y; return x + x;", "real 8"},
      {"var x; x = 0.1; if (x + 0.2 == 0.3) return 1; return 0;", "real 1"},
      {"return scr_pair(6, 4);", "real 3761"},
      // Values popped into locals holding numbers, texts and arrays: a text, an array and a number each way.
      {"var a, x, y; x = 1; y = \"t\"; x = y + \"u\"; a[0] = 2; y = a; x = y[0] + 1; y = x; return string(x) + string(y);",
       "string 33"},
      {"var a, b; a[0] = 5; b = 0; b = a; b[0] = 6; return a[0] * 10 + b[0];", "real 56"},
      // A real's truth, and its negation: true above one half only; a text is false.
      {"var a, i, n; a[0] = 0.5; a[1] = 0.5000001; a[2] = -3; a[3] = 1; a[4] = \"1\"; n = 0; "
       "for (i = 0; i < 5; i += 1) { if (a[i]) n += 1; if (!a[i]) n += 10; while (!a[i]) a[i] = 2; } "
       "return n * 10 + a[0] + a[4];",
       "real 324"},
      // Indices of two parts in ints (row times the row stride, plus the column): fractions truncated
      // toward zero, a fraction above -1 reading row 0, the last column; and compared by difference.
      {"var a, i, j, n; a[2, 31999] = 7; a[0, 3] = 5; a[1, 2] = 4; i = 1.9; j = 2.99; n = a[i, j] * 100; "
       "i = -0.5; j = 3.5; n += a[i, j] * 10 + a[2, 31999.9]; if (a[1, 2] > a[0, 3] - 1.5) n += 1000; "
       "if (a[0, 3] >= a[2, 31999]) n += 10000; return n;",
       "real 1457"},
      // Indices read from elements (`a[up[i], j]`): a number and a text read back that way.
      {"var a, b, n; a[1, 2] = 3; a[0, 1] = \"t\"; b[0] = 1; b[1] = 2; n = a[b[0], b[1]]; "
       "return string(n) + a[b[0] - 1, b[0]];",
       "string 3t"},
      // Conditions of comparisons joined by &&, || and ^^ (both sides evaluated), branched on at once:
      // each outcome of each op, in `if`, `while` and a stored condition; and a number below the op
      // pushed as an int or a double (`3 > x`, `2.5 * x`).
      {"var i, j, n, w, q; n = 0; for (i = 0; i < 4; i += 1) for (j = 0; j < 4; j += 1) { if (i < j && j < 3) n += 1; "
       "if (i == 1 || j > 2) n += 10; if ((i > 1) ^^ (j > 1)) n += 100; if ((i < 1 && j < 1) || i > 2) n += 1000; } "
       "w = 0; while (w < 5 && n > 0) w += 1; q = (w > 4 && n > 5) * 10000; return n + q + w * 0.5;",
       "real 15875.5"},
      {"var x, n; x = 1.5; n = 0; if (3 > x) n += 1; if (1 >= x) n += 10; n += 2 - x; n += 2.5 * x; "
       "n += 7 mod x; return n;",
       "real 6.25"},
      // A loop's last store to one local and its test of another (against a constant and a local), and
      // the store to the local the test compares with.
      {"var n, len, k; n = 27; len = 0; while (n != 1) { if (n mod 2 == 0) n = n div 2; else n = 3 * n + 1; "
       "len += 1; } k = 0; n = 5; while (k < n) { k += 1; len += 1; } return len;",
       "real 116"},
      {"var i, n; i = 0; n = 3; while (i < n) { i += 1; n -= 0.5; } return i * 10 + n;", "real 22"},
      // A comparison's outcome stored and added, an int's truth (none at or below zero).
      {"var t, a, b, n, c; a = 2; b = 3; t = a < b; n = t * 10 + (a > b); c[0] = a == 2; "
       "while (true) { n += 1; if (n > 12) break; } if (-1) n += 100; if (0) n += 1000; if (2) n += 10000; "
       "return n + c[0] * 0.25;",
       "real 10013.25"},
  };
  ExpectResults(kCases);
}

// Real expressions of locals, constants and local arrays' elements taken as one record: stored into
// a local or an element, moved, compared and branched on, and left on the stack for what follows; and
// each part-way not a real (a text, an int, an array), a refused divisor and an element past the row,
// where the record steps aside for the instructions.
TEST_F(VMFastPathTest, RealExpressionsGiveTheSameResults) {
  Script_AddText("scr_area", "return 1 / ((argument0 + argument1) * (argument0 + argument1 + 1) / 2 + argument0 + 1);");
  // Returned from inside a `repeat`, its count on the level under the value.
  Script_AddText("scr_pick", "var a; a = argument0; if (argument1) return a[1]; return a * 3;");
  Script_AddText(
      "scr_spin",
      "var n; n = 0; repeat (3) { n += 1; if (n == 2) return n * argument0 + argument0 / argument1 - 0.5 * n; } "
      "return -1;");
  // Elements indexed by an argument and by a constant.
  Script_AddText("scr_rows", "return hp[argument0] * 2 + global.g[argument0, 1] - hp[3] * argument1;");
  // A leaf copied into a local: a new one, and a real, a text and an argument not passed copied.
  Script_AddText("scr_copy", "var x; x = argument0; return x;");
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var zr, zi, tr, cr, ci, k; cr = -0.5; ci = 0.5; zr = 0; zi = 0; for (k = 0; k < 40; k += 1) { "
       "tr = zr * zr - zi * zi + cr; zi = 2 * zr * zi + ci; zr = tr; if (zr * zr + zi * zi > 4) break; } "
       "return k * 1000 + zr + zi;",
       "real 40000.093866551659"},
      {"var a, i, r, s; for (i = 0; i < 30; i += 1) a[i] = i mod 13; s = 0; for (r = 0; r < 4; r += 1) "
       "for (i = 0; i < 30; i += 1) { s += a[i]; a[i] = (a[i] + r) mod 13; } return s * 100 + a[29];",
       "real 66409"},
      {"var a, i, j, t; for (i = 0; i < 6; i += 1) a[i] = i * 1.5; i = 0; j = 5; while (i < j) { t = a[i]; "
       "a[i] = a[j]; a[j] = t; i += 1; j -= 1; } return a[0] * 100 + a[5];",
       "real 750"},
      {"var x, y; x = -7.25; y = 3; return string(x mod y) + \" \" + string(x / y * 2 - y);", "string -1.25 -7.83"},
      {"var x, y; x = -6; y = 3; return x mod 3 + (x mod -4) * 10 + x div y * 100;", "real -220"},
      {"var x, y, n; n = 0; y = 2; for (x = 0; x < 6; x += 0.5) { if (x * y - 1 <= 3) n += 1; "
       "if (x + y != 4) n += 10; if (y - x >= 0) n += 100; if (x * 2 == 5) n += 1000; } return n;",
       "real 1615"},
      {"var x, y; x = 0.1; y = 0.2; if (x + y == 0.3) return 1; return 0;", "real 1"},
      // Not all reals: a text in a local or an element, an array stored over, an int result kept.
      {"var x, y, s; s = \"\"; for (x = 0; x < 4; x += 1) { if (x == 2) y = \"t\"; else y = x * 2; "
       "s += string(y + y); } return s;",
       "string 04tt12"},
      {"var a, i, s; a[0] = 1; a[1] = \"u\"; a[2] = 3; s = \"\"; for (i = 0; i < 3; i += 1) s += string(a[i] + a[i]); "
       "return s;",
       "string 2uu6"},
      {"var a, b, i; b[1] = 4; i = 1; a = 2; a = b[i] * 2; return a;", "real 8"},
      // A statement on a text for long enough to be left to its instructions for good, then on reals.
      {"var a, i, w, n, k; a[0] = \"k\"; w = \"\"; n = 0; k = 0; for (i = 0; i < 300; i += 1) { if (i == 250) { n = "
       "string_length(w); w = 0.5; a[0] = 3; } w += a[k]; } return w + n * 1000;",
       "real 250150.5"},
      // The same for an argument handed a record and for records moved between elements, then reals.
      {"var r, i, s; r[0] = 1; r[1] = 2; s = 0; for (i = 0; i < 300; i += 1) { if (i < 250) s += scr_pick(r, 1); "
       "else s += scr_pick(i, 0); } return s;",
       "real 41675"},
      {"var g, i, j, k, s, r; for (i = 0; i < 4; i += 1) { r = 0; r[0] = i; g[1, i] = r; } s = 0; "
       "for (i = 0; i < 300; i += 1) { if (i == 250) for (k = 0; k < 4; k += 1) g[1, k] = k + 0.5; j = i mod 4; "
       "k = (i * 3 + 1) mod 4; g[1, j] = g[1, k]; if (i < 250) { r = g[1, j]; s += r[0]; } else s += g[1, j]; } "
       "return s;",
       "real 625"},
      {"var a, b, x; b[0] = 1; x = b; a = x; a[0] = 7; return b[0] * 10 + a[0];", "real 17"},
      {"var a, i, x; a[0] = 5; i = 0; x = 2; a[i] = \"s\"; a[i] = x * x; return a[0];", "real 4"},
      // A second holder of the row writes into a copy of its own; the owner writes in place.
      {"var a, b, i; for (i = 0; i < 3; i += 1) a[i] = i; b = a; for (i = 0; i < 3; i += 1) b[i] = b[i] * 2 + 1; "
       "a[0] = a[1] + a[2]; return a[0] * 100 + b[0] * 10 + b[2];",
       "real 315"},
      // A fractional index, an element past the row's end (the write grows it), a local not yet set.
      {"var a, i, x; a[3] = 2; i = 1.5; x = 4; a[i] = x * 3; i = 6; a[i] = x - 1; return a[1] + a[6] * 100;",
       "real 312"},
      {"var x, y; y = 3; x = y * 2 + 1; return x;", "real 7"},
      {"var a, s, t; s = string(scr_copy(2)) + scr_copy(\"t\") + string(scr_copy()); t = \"u\"; a = 1; t = a; "
       "s += string(t); a = \"v\"; t = a; return s + t;",
       "string 2t01v"},
      // Constants on either side of each op, beside the result before it or a register.
      {"var x, y, z; x = 3; y = 0.5; z = 10 - x * y; "
       "z = 2 / (x - y) + z * 1 - (x - 1) * 4 - 7 / x + (1 - z) * (y + 2) + x / y; return z;",
       "real -13.783333333333331"},
      // Statements that follow one another, run as one: a later one meeting a text is left to its
      // instructions, and those after it go on.
      {"var a, b, c, d, i, s; s = \"\"; b = 2; for (i = 0; i < 4; i += 1) { a = i * 2 + 1; c = b; b = a * 3 - i; "
       "d[i] = b * 2 + a; if (i == 1) b = \"u\"; s += string(c) + \",\"; } return s + string(d[3]);",
       "string 2,3,u,13,43"},
      // A move and a fused store too few to make one program: each goes on where it ends.
      {"var a, b, c; b = 2; c = 0; a = b; c += 1; if (a != 2) return -1; return c;", "real 1"},
      // Loops whose bodies are such statements, run on with their steps and tests: a bound the body
      // moves, a step down by a fraction, and more iterations than a pump of messages is apart.
      {"var i, n, s, t; n = 20; s = 0; for (i = 0; i < n; i += 1) { n = n - 0.5; t = i * 3 - n; s = s + t * 0.5; } "
       "return s * 100 + i;",
       "real 2289"},
      {"var i, s; s = 0; for (i = 10; i > -3; i -= 0.75) s = s * 0.5 + i * i; return s;", "real 10.248982429504398"},
      {"var i, s, t; s = 0; for (i = 0; i < 10000; i += 1) { t = i mod 7; s = s + t * t; } return s;", "real 129962"},
      // Loops whose bodies branch: out of the loop part-way, and around statements the program goes on
      // into, over more iterations than a pump of messages is apart.
      {"var k, x, s; s = 0; x = 1; for (k = 0; k < 100; k += 1) { x = x * 1.5 + 0.25; s = s + x; if (x > 50) break; } "
       "return k * 1000 + s;",
       "real 8163.9951171875"},
      {"var i, s, t; s = 0; for (i = 0; i < 6000; i += 1) { t = i mod 9 - 3; if (t > 4.5) { s = s + t * 2; "
       "t = 1 - s * 0.01; } s = s + t * 0.5; } return s;",
       "real 2398.1875053929039"},
      // A `switch`'s cases compared in turn, past more jumps than a pump of messages is apart.
      {"var i, s; s = 0; for (i = 0; i < 9000; i += 1) { switch (i mod 7) { case 0: s += 1; break; "
       "case 1: case 2: s += 10; break; case 3: s += 100; break; case 4: s -= 3; break; default: s += 0.5; } } "
       "return s;",
       "real 153033"},
      // A run of more cases than have a jump of their own: each case, values between them and past either end.
      {"var i, s; s = 0; for (i = -2; i < 22; i += 0.5) { s = (s * 3) mod 10007; switch (i) { "
       "case 0: s += 1; break; case 1: s += 2; break; case 2: s += 3; break; case 3: s += 4; break; "
       "case 4: s += 5; break; case 5: s += 6; break; case 6: s += 7; break; case 7: s += 8; break; "
       "case 8: s += 9; break; case 9: s += 10; break; case 10: s += 11; break; case 11: s += 12; break; "
       "case 12: s += 13; break; case 13: s += 14; break; case 14: s += 15; break; case 15: s += 16; break; "
       "case 16: s += 17; break; case 17: s += 18; break; case 18: s += 19; break; case 19: s += 20; break; "
       "default: s += 50; } } return s;",
       "real 5813"},
      // Cases and a comparison with K on a bool on top: the instructions one by one take them.
      {"var i, s; s = 0; for (i = 0; i < 6; i += 1) { switch (i > 2) { case 1: s += 1; break; case 0: s += 10; "
       "break; default: s += 100; } if ((i mod 3 == 1) == 1) s += 1000; } return s;",
       "real 2033"},
      // Remainders by a whole constant of whole and fractional dividends, either sign.
      {"var x, s; s = 0; for (x = -3; x < 3; x += 0.75) s = s * 3 + (x * 2 + 0.5) mod 2 + (x * 4) mod 3; return s;",
       "real -3707"},
      // Past 32 bits (a real dividend; a constant past them is no real): exact to 2^53, a zero keeping
      // the dividend's sign, then as fmod; -2^31 by -1.
      {"var seed, i, s; seed = 77; s = 0; for (i = 0; i < 50; i += 1) { seed = (seed * 16807) mod 2147483647; "
       "s = s + seed mod 3; } return seed * 1000 + s;",
       "real 1296389138055"},
      {"var x, a; x = -3000000; a = (x * 3000) mod 7; return a;", "real -5"},
      {"var x, a; x = -3000000; a = (x * 1000 - 1) mod 2147483647; return a;", "real -852516354"},
      {"var x, a; x = -3000000; a = (x * 1000 - 0.5) mod 7; return a;", "real -4.5"},
      {"var x, a; x = -3000000; a = (x * 4000000 * 1000 + 1) mod 7; return a;", "real -2"},
      {"var x, a; x = -3000000; a = (x * 7000) mod 7; return a;", "real -0"},
      {"var x, a; x = -2147483; x = x * 1000 - 648; a = (x + 0) mod -1; return a;", "real -0"},
      {"var i, x, y; x = 1; for (i = 0; i < 3; i += 1) { y = x + 1; x = y * y; } return x;", "real 676"},
      // Chains of comparisons joined by `&&` after statements and before them, in a program of them:
      // each comparison deciding, constants on either side, the program going on either way, a bool
      // among the leaves.
      {"var i, x, y, w, h, n; w = 5; h = 4; n = 0; for (i = 0; i < 40; i += 1) { x = i mod 7 - 1; "
       "y = i div 7 - 1; if (x >= 0 && x < w && y >= 0 && y < h) n += 1; "
       "if (x > 0 && 3 > y && y <= 2 && x != 4 && y == 1 && 0 <= y) n += 100; } return n;",
       "real 420"},
      // A program going on through a local compared and branched on, the way to a statement it cannot
      // take (a negation) left to the records, the other way going on.
      {"var i, nx, v, b, s, t; nx = 3; v = 2.5; b = 0; s = 0; for (i = 0; i < 40; i += 1) { t = i * 0.5 - 1; "
       "nx = nx + v * 1 + t * 0; if (nx < 0) { nx = -nx; v = -v; b += 1; } else if (nx >= 20) { nx = 38 - nx; "
       "v = -v; b += 1; } s = s + nx; } return b * 10000 + s;",
       "real 50411"},
      // Chains in a loop's body that runs on in its program, past more jumps than a pump is apart.
      {"var i, x, y, n; n = 0; for (i = 0; i < 9000; i += 1) { x = i mod 13 - 4; y = i mod 7; "
       "if (x >= 0 && x < 5 && y != 3) n = n + x * 2; if (x < -2 || y == 6) n = n - 1; } return n;",
       "real 9387"},
      // `||` chains: the first true deciding; one mixed with `&&` left to its records.
      {"var i, x, y, n; n = 0; for (i = 0; i < 30; i += 1) { x = i mod 6 - 2; y = i div 6; "
       "if (x < 0 || x >= 3) n += 1; if (y == 2 || 1 > x || x != x) n += 10; "
       "if (x > 0 || y > 0 || (x == 0 && y == 0)) n += 100; } return n;",
       "real 2995"},
      {"var i, x, t, n; n = 0; for (i = 0; i < 6; i += 1) { x = i * 2; t = (i == 3); if (x > 2 && t < 1) n += 1; "
       "else n += 10; } return n;",
       "real 33"},
      {"var i, x, y, s, w; s = 0; w = 6; for (i = 0; i < 10; i += 1) { x = i * 1.5 - 3; "
       "if (x >= 0 && x < w) { y = x * 2 + 1; s = s + y - w; } else s = s - 1; } return s;",
       "real -8"},
      // Two indices, self's and a global array, an element written back where it was read, a row shared.
      {"var a, i, j, s; for (i = 0; i < 4; i += 1) for (j = 0; j < 3; j += 1) a[i, j] = i * 10 + j * 0.5; s = 0; "
       "for (i = 0; i < 4; i += 1) for (j = 0; j < 3; j += 1) { s += a[i, j] * a[3 - i, 2 - j]; a[i, j] = s - i; } "
       "return s * 1000 + a[3, 2];",
       "real 31298389.125"},
      // A constant column (`a[i, 2]`), of self's array and a local one, read and written back; rows of
      // different lengths.
      {"var a, i, n, k; n = 0; for (i = 0; i < 3; i += 1) { hp[i, 0] = i; hp[i, 1] = i * 2 + 0.5; a[i, 2] = i - 4; } "
       "hp[1, 2] = \"t\"; k = 3; for (i = 0; i < 3; i += 1) { n = n * 10 + hp[i, 1] - hp[i, 0] * k + a[i, 2]; "
       "hp[i, 0] = hp[i, 1] * 2 - k; a[i, 2] = a[i, 2] * k + hp[i, 0]; } "
       "return string(n * 100 + hp[2, 0] * 10 + a[1, 2]) + hp[1, 2];",
       "string -38797t"},
      {"var i, k; k = 3; hp[3] = 2; global.g[2] = 5; i = 3; hp[i] = hp[i] * 4 + 1; global.g[k - 1] = hp[i] - 2; "
       "return hp[3] * 100 + global.g[2];",
       "real 907"},
      {"var a, b, i; a[0] = 1; a[1] = 2; b = a; i = 1; b[i] = b[i] * 5; a[i] = a[i] + 0.5; return a[1] * 100 + b[1];",
       "real 260"},
      {"var i, s; for (i = 0; i < 4; i += 1) { hp[i] = i * 1.5; global.g[i, 1] = 10 - i; } s = 0; "
       "for (i = 0; i < 4; i += 1) s = s * 10 + scr_rows(i, 0.5) + scr_rows(i + 0.5, 1); return s;",
       "real 15212.75"},
      // Stores into locals set before a call, a text and an array among them, after it.
      {"var r, s, i, k; r[0] = 1; s = \"t\"; k = 2; i = scr_area(1, 2); s = i * 4 + k; r = i * 2 - k; k = s * r + 1; "
       "return k * 100 + s;",
       "real -335"},
      {"var i, s; s = 0; for (i = 0; i < 5; i += 1) s += scr_area(i, i + 1) * 1000 + scr_area(i * 0.5, 2); return s;",
       "real 732.5240769406048"},
      {"var i, s; s = 0; for (i = 1; i < 4; i += 1) s = s * 10 + scr_spin(i, 0.5); return s;", "real 381"},
  };
  ExpectResults(kCases);
}

// Elements whose index an expression leaves on the stack, of self's arrays, the globals' and locals':
// read and written as numbers and texts, a fractional index, one just above -1, a row grown by a
// write, an array shared by two variables, and indices the check refuses.
TEST_F(VMFastPathTest, ElementsByAComputedIndexGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var i, j, n; n = 0; for (i = 0; i < 6; i += 1) { hp[i * 2 + 1] = i; global.g[i + i] = i * 10; } "
       "for (j = 0; j < 6; j += 1) n += hp[j * 2 + 1] + global.g[j + j]; return n;",
       "real 165"},
      {"var a, i, k; k = 2; a[k * 2] = 7; i = k * 2.5 - 0.25; return a[i] + a[k + k];", "real 14"},
      {"var i; i = -0.5; hp[0] = 3; hp[i + 0] += 1; return hp[i * 2 + 0.5];", "real 4"},
      {"var i; i = 1; hp[0] = \"a\"; hp[i] = hp[i - 1] + \"b\"; hp[i + i] = hp[i]; hp[i] += \"c\"; "
       "return hp[i + 1] + \"|\" + hp[i * 1];",
       "string ab|abc"},
      {"var b, i; i = 0; hp[0] = 1; b = hp; hp[i + 1] = 2; hp[i * 1] = 9; return b[0] * 100 + hp[0] * 10 + hp[i + 1];",
       "real 992"},
      // The element compared or taken with a constant or a variable straight after its read.
      {"var i, k, n; k = 3; n = 0; hp[0] = 0; hp[1] = 2; global.g[0] = 1; global.g[2] = 4; for (i = 0; i < 2; i += 1) "
       "{ if (hp[i + 0] == 0 || global.g[i * 2] < k) n += 1; n += hp[i * 1] * k + global.g[i + i] mod 3; } return n;",
       "real 9"},
      // Two indices: the column computed, the row from an element or an expression.
      {"var i, j, n; n = 0; for (i = 0; i < 4; i += 1) { for (j = 0; j < 3; j += 1) { hp[i * 1, j + 1] = i * 10 + j; "
       "global.g[i + 0, j * 2] = hp[i + 0, j + 1] + 1; } } for (j = 1; j < 4; j += 1) n += hp[hp[0, j] mod 4, j - 1] + "
       "global.g[3, j + j - 2]; return n;",
       "real 127"},
      {"var i, j; i = 1; j = 0; hp[2, 1] = \"t\"; hp[i + 0, j + 2] = hp[i + 1, j + 1]; return hp[i * 1, j + 2] + "
       "string(hp[i, j + 0.5]);",
       "string t0"},
      // Two locals as the indices of self's and a global array, rows of different lengths: every element
      // of rows past the first, pushed alone, joined to a comparison and holding a text.
      {"var i, j, s; s = 0; for (i = 0; i < 3; i += 1) for (j = 0; j <= i; j += 1) { hp[i, j] = i * 10 + j; "
       "global.g[j, i] = hp[i, j] * 2; } for (i = 0; i < 3; i += 1) for (j = 0; j <= i; j += 1) { s = s + hp[i, j]; "
       "if (global.g[j, i] > 22) s = s + 100; } return s;",
       "real 384"},
      {"var i, j; i = 2; j = 1; hp[2, 1] = \"t\"; global.g[i, j] = hp[i, j]; hp[i, j] = 0; return global.g[i, j];",
       "string t"},
      // An index no plan takes after the form's last cache is handed out: planning it must not write
      // past the caches (the sanitizer build sees the overflow).
      {"var a; global.g[0] = 5; a[0] = 1; hp = 0; return global.g[0] + a[hp];", "real 6"},
      // The check's bounds: just above -1 and just under the stride truncate into range.
      {"var i; i = -0.99; hp[i * 1] = 4; global.g[i + 32000.98] = 5; return hp[0] * 10 + global.g[i + 31999.99];",
       "real 45"},
      {"var a, i; i = -0.99; a[i] = 3; a[i + 31999.98] = 4; return a[i] + a[31998];", "real 7"},
      // Indices of several terms, a variable of self's among them, ending in a constant added.
      {"var i, j, s, t; s = 0; t = 0; hk = 4; for (i = 0; i < 3; i += 1) for (j = 0; j < 2; j += 1) "
       "hp[i - j + hk - 1] = i * 10 + j; j = 1; for (i = 0; i < 3; i += 1) { s += hp[i + j + 1]; "
       "t += hp[i * j * 2 + 0.5]; } return s * 100 + t;",
       "real 3322"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var i; i = 0; hp[0] = 1; return hp[i - 1];",
      "var i; i = 0; hp[0] = 1; hp[i + 32000] = 1; return 0;",
      "var i; i = 0; global.g[0] = 1; return global.g[i - 2];",
      "var i; i = 0; hp[1] = 5; return hp[i + 1] mod 0;",
      "var i; i = 0; hp[1] = \"t\"; if (hp[i + 1] < 2) return 1; return 0;",
      "var i; i = 1; hp[1, 1] = 1; return hp[i, i + 1];",
      // By two locals: a column past a row's end, a row past the last, a negative row.
      "var i, j; i = 1; j = 2; hp[1, 1] = 1; return hp[i, j];",
      "var i, j; i = 40; j = 0; global.g[1, 1] = 1; return global.g[i, j];",
      "var i, j; i = -1; j = 0; hp[1, 1] = 1; return hp[i, j];",
      "var i; i = 1; hp[1, 1] = 1; return hp[i, i - 2];",
      "var i; i = 1; hp[1, 1] = 1; hp[i, i + 32000] = 1; return 0;",
      // Reals whose truncation leaves 32 bits, or lands on -1 or the stride.
      "var i; i = -1; hp[0] = 1; hp[i * 1] = 2; return 0;",
      "var i; i = 100000; i = i * i * i * i; i = i * i * i * i * i; hp[0] = 1; hp[i * i * i * i] = 2; return 0;",
      "var i; i = -3000000000; global.g[0] = 1; global.g[i + 0] = 2; return 0;",
      "var i; i = 2147483648; hp[0] = 1; return hp[i * 1];",
      "var i; i = 1; global.g[0] = 1; return global.g[i * 31999.99 + 0.01];",
      "var a, i; a[0] = 1; i = -1; return a[i];",
      "var a, i; a[0] = 1; i = 2147483648; a[i + 0] = 1; return 0;",
      "var i, j; i = 0; j = 0; hp[0] = 1; return hp[i + j - 1];",
      "var i, j; i = 0; j = 0; hp[0] = 1; hp[i + j + 32000] = 1; return 0;",
  };
  ExpectErrors(kErrors);
}

// An element read straight into a local (`v = a[i]`): the local's first store and stores over a real, a
// text and an array, the array read from being the one the local holds; elements holding a text, of
// self's, a global and a local array by one index and two; an array read from shared with another
// holder; a variable of self's in the local's place; an unset global. An element the check refuses is
// reported.
TEST_F(VMFastPathTest, ElementsReadIntoLocalsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var i, v, s; i = 1; global.g[0] = 0.5; global.g[1] = 2.5; v = global.g[i]; s = v; i = 0; v = global.g[i]; "
       "return s + v * 10;",
       "real 7.5"},
      {"var i, v, a; i = 1; a[0] = 1; hp[0] = 4; hp[1] = 6; v = \"t\"; v = hp[i - 1]; a = hp[i]; return v * 10 + a;",
       "real 46"},
      {"var i, v; i = 1; v = 3; global.g[1] = 2.5; v = global.g[i]; return v;", "real 2.5"},
      {"var i, v; i = 1; v = \"t\"; global.g[1] = 4; v = global.g[i]; return v;", "real 4"},
      // The element one of the array the local holds, which the store lets go of.
      {"var a, i; i = 1; a[0] = 5; a[1] = 16; a = a[i]; return a;", "real 16"},
      {"var a, i; i = 2; a[0] = 5; a[1] = 16; a = a[i - 1]; return a;", "real 16"},
      {"var a, i, j; i = 1; j = 0; a[0, 1] = 17; a = a[j, i]; return a;", "real 17"},
      {"var i, v, w; i = 0; global.g[0] = \"ab\"; global.g[1] = 3; v = global.g[i]; w = global.g[i + 1]; "
       "global.g[0] = \"c\"; return v + string(w) + global.g[0];",
       "string ab3c"},
      {"var i, j, v; hp[1, 2] = 5; i = 1; j = 2; v = hp[i, j]; return v * 10 + j;", "real 52"},
      {"var a, v, i; i = 1; a[0] = 1; a[1] = 2; global.g = a; v = global.g[i]; global.g[i] = 7; "
       "return a[1] * 10 + v + global.g[1] * 100;",
       "real 722"},
      // A text and a record read over a local holding a text and a real: the record a share that copies
      // on its first write.
      {"var i, v; i = 0; global.g[0] = \"ab\"; v = \"old\"; v = global.g[i]; global.g[0] = 1; return v;", "string ab"},
      {"var i, r, s, t; i = 0; r[0] = 1; global.g[0] = r; s = 5; s = global.g[i]; s[0] = 9; t = global.g[i]; "
       "return r[0] * 100 + s[0] * 10 + t[0];",
       "real 191"},
      // Records read in turn into a local that holds the one read before, then written through it.
      {"var i, e, s, r; s = 0; for (i = 0; i < 3; i += 1) { r = 0; r[0] = i + 1; global.g[i] = r; } "
       "for (i = 0; i < 3; i += 1) { e = global.g[i]; s = s * 10 + e[0]; } e[0] = 9; r = global.g[2]; "
       "return s * 100 + r[0] * 10 + e[0];",
       "real 12339"},
      // In a loop's body.
      {"var i, v, s; s = 0; for (i = 0; i < 3; i += 1) global.g[i] = i * 2 + 0.5; "
       "for (i = 0; i < 3; i += 1) { v = global.g[i]; s += v; } return s;",
       "real 7.5"},
      {"var i; i = 0; global.g[0] = 2; q = global.g[i]; return q;", "real 2"},
      // An unset global read by element reads 0.
      {"var v, i; i = 0; v = global.nothing[i]; return v;", "real 0"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var v; global.g[0] = 1; v = global.g[3]; return v;",
      "var v, i; i = 0; hp[0] = 1; v = hp[i - 1]; return v;",
  };
  ExpectErrors(kErrors);
}

// An element's comparison taken straight into the `&&`, `||` or `^^` after it, and into the branch on
// that, or straight into a branch on it: self's, global and local arrays, each logic op both ways round,
// the value kept for a store, a comparison with a variable; every operand is evaluated, so an element the
// check refuses is reported even when the logic's answer is already known.
TEST_F(VMFastPathTest, ElementComparisonsJoinedByLogicGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var i, r, n; n = 0; for (i = 0; i < 30; i += 1) { hp[i] = i mod 2; global.g[i] = i mod 3; } "
       "for (r = 0; r < 3; r += 1) for (i = 0; i < 9; i += 1) if (hp[r * 9 + i] == 0 && global.g[r * 9 + i] != 0 "
       "&& global.g[i + r] <= 1) n += i + 1; return n;",
       "real 28"},
      {"var a, i, k, n; k = 1; n = 0; for (i = 0; i < 8; i += 1) a[i] = i mod 4; for (i = 0; i < 8; i += 1) { "
       "if (a[i + 0] < k || a[i * 1] > 2) n += 1; if (a[i + 0] == 2 ^^ a[7 - i + 0] == 1) n += 10; "
       "if (!(a[i + 0] >= k && a[i * 1] == k)) n += 100; } return n;",
       "real 604"},
      {"var i, q, w; hp[0] = 1; hp[1] = 0; i = 0; q = hp[i + 1] == 0 && hp[i + 0] == 1; w = hp[i + 0] == 0 || "
       "hp[i * 1] == 0; return q * 10 + w + (hp[i + 0] > 0 ^^ hp[i + 1] > 0) * 100;",
       "real 110"},
      {"var i, t, n; n = 0; hp[0] = 2; hp[1] = 3; for (i = 0; i < 4; i += 1) { t = i; "
       "if (hp[i mod 2 + 0] == 2 || hp[i mod 2 + 0] == t) n += i + 1; } return n;",
       "real 8"},
      {"var i, n; n = 0; for (i = 0; i < 6; i += 1) { global.g[i] = i mod 3; hp[i] = i; } for (i = 0; i < 6; i += 1) "
       "{ if (global.g[i + 0] == 1) n += 1; if (hp[i * 1] > 3.5) n += 10; while (hp[i * 1] < 2) hp[i] += 1; } "
       "return n * 100 + hp[0];",
       "real 2202"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var i; i = 0; hp[0] = \"t\"; if (hp[i + 0] == 1) return 1; return 0;",
      "var i; i = 0; hp[0] = 1; if (hp[i + 0] == 0 && hp[i - 1] == 0) return 1; return 0;",
      "var i; i = 0; hp[0] = 1; if (hp[i + 0] == 1 || global.g[i - 2] == 0) return 1; return 0;",
      "var i, q; i = 0; hp[0] = 1; q = hp[i + 0] == 0 && hp[i + 5] == 0; return q;",
      "var i; i = 0; hp[0] = 2; hp[1] = \"x\"; if (hp[i + 0] == 2 || hp[i + 1] == 2) return 1; return 0;",
      // The variable compared with holds a text part-way: the comparison is left to its record.
      "var i, t; hp[0] = 2; for (i = 0; i < 3; i += 1) { t = i; if (i == 2) t = \"x\"; if (i < 0 || hp[i * 0] == t) "
      "hp[1] = i; } return 0;",
  };
  ExpectErrors(kErrors);
}

// An element push taking the op right after it on the real under it (`a[1] != b[1]`, `b[1] - a[1]`), the
// element never pushed: each comparison branched on (and kept as a value, which the records run), within
// the epsilon and not, each arithmetic op, records of an array read through locals; and left to the records
// where a side is a text (compared or joined, or a number beside a text, reported) or a divisor is zero.
TEST_F(VMFastPathTest, ElementsTakenIntoTheOpAfterThemGiveTheSameResults) {
  Script_AddText("scr_rec", "var r; r[0] = argument0; r[1] = argument1; r[2] = argument2; r[3] = argument3; return r;");
  Script_AddText("scr_order",
                 "var a, b; a = argument0; b = argument1; if (a[1] != b[1]) return b[1] - a[1]; "
                 "if (a[2] < b[2]) return -1; if (a[2] >= b[2] && a[0] == b[0]) return 1; return a[0] - b[0];");
  Script_AddText("scr_ops",
                 "var a, b, k; a = argument0; b = argument1; k = (a[0] < b[0]) + (a[0] <= b[0]) * 2; "
                 "k += (a[0] == b[0]) * 4; k += (a[0] != b[0]) * 8; k += (a[0] >= b[0]) * 16; k += (a[0] > b[0]) * 32; "
                 "return k + (a[1] + b[1]) * 64 + (a[1] - b[1]) * 1000 + a[1] * b[1] + a[1] / b[1] + "
                 "(a[1] mod b[1]) * 100000 + (a[1] div b[1]) * 1000000;");
  Script_AddText("scr_branches",
                 "var a, b, k; a = argument0; b = argument1; k = 0; if (a[0] < b[0]) k += 1; if (a[0] <= b[0]) k += 2; "
                 "if (a[0] == b[0]) k += 4; if (a[0] != b[0]) k += 8; if (a[0] >= b[0]) k += 16; "
                 "if (a[0] > b[0]) k += 32; return string(k) + \" \";");
  Script_AddText("scr_texts",
                 "var a, b; a = argument0; b = argument1; if (a[0] < b[0]) return a[0] + b[0] + string(a[0] == b[0]); "
                 "return \"no\";");
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var t, i, s, n; for (i = 0; i < 6; i += 1) t[i] = scr_rec(i, i mod 2 + 1, (i * 7) mod 4, 0.5 + i); s = 0; "
       "for (n = 0; n < 3; n += 1) for (i = 0; i < 5; i += 1) s = (s * 3 + scr_order(t[i], t[i + 1]) + "
       "scr_order(t[i + 1], t[i]) * 7 + scr_order(t[i], t[i]) + 1) mod 1000003; return s;",
       "real -352311"},
      {"var t, i; for (i = 0; i < 6; i += 1) t[i] = scr_rec(i, i mod 2 + 1, (i * 7) mod 4, 0.5 + i); "
       "return string(scr_ops(t[1], t[2])) + \" \" + string(scr_ops(t[3], t[3])) + \" \" + string(scr_ops(t[5], t[2]));",
       "string 2001207 1000283 2001252"},
      {"return scr_ops(scr_rec(1, 3, 0, 0), scr_rec(1.00000000000001, -2, 0, 0));", "real -894921.5"},
      {"var two; two = scr_rec(2, 0, 0, 0); return scr_branches(scr_rec(1, 0, 0, 0), two) + scr_branches(two, two) + "
       "scr_branches(scr_rec(3, 0, 0, 0), two) + scr_branches(scr_rec(2.00000000000001, 0, 0, 0), two);",
       "string 11 22 56 22 "},
      {"return scr_order(scr_rec(0, 1, 2, 0), scr_rec(0, 1.00000000000001, 1, 0));", "real 1"},
      {"var p, q; p[0] = \"ab\"; q[0] = \"b\"; return scr_texts(p, q) + scr_texts(q, p);", "string abb0no"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "return scr_ops(scr_rec(1, 3, 0, 0), scr_rec(2, 0, 0, 0));",
      "var p, q; p[0] = 1; q[0] = \"b\"; return scr_texts(p, q);",
      "var p, q; p[0] = \"a\"; q[0] = 2; return scr_texts(p, q);",
      "return scr_order(scr_rec(0, \"x\", 0, 0), scr_rec(0, 1, 0, 0));",
  };
  ExpectErrors(kErrors);
}

// Indices computed by a chain of ops on one running value (`a[r * 10 + d]`, `a[i - j + n - 1]`) taken
// with the element: every op, an int and a real constant, a variable of self's, a global and an argument
// in the chain, both indices of two, updates and constant stores; and a chain that must fall back part
// of the way (a text, a variable never set, a divisor of zero, an index the check refuses).
TEST_F(VMFastPathTest, ElementsByAChainedIndexGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, r, d, n; for (r = 0; r < 3; r += 1) for (d = 1; d <= 4; d += 1) a[r * 10 + d] = r + d; n = 0; "
       "for (r = 0; r < 3; r += 1) for (d = 1; d <= 4; d += 1) if (a[r * 10 + d] == r + d) n += a[r * 10 + d]; "
       "return n;",
       "real 42"},
      {"var i, j, n; n = 0; hp = 3; global.g = 2; for (i = 0; i < 5; i += 1) global.q[i] = 0; for (i = 0; i < 3; i += 1) "
       "for (j = 0; j < 3; j += 1) global.q[i - j + hp - 1] += 1; for (i = 0; i < 5; i += 1) n = n * 10 + global.q[i + global.g - 2]; return n;",
       "real 12321"},
      {"var a, i, k; k = 7; for (i = 0; i < 8; i += 1) a[i] = i; return a[k mod 4 + 1] * 1000 + a[k div 2 - 1] * 100 "
       "+ a[k / 2 - 0.5] * 10 + a[k * 0.5 + 0.25];",
       "real 4233"},
      {"var a, i; i = -5; a[4] = 9; a[0] = 1; return a[i mod 3 + 4] * 10 + a[i + 9 mod 4 + 4];", "real 1"},
      {"var a, i, j; for (i = 0; i < 3; i += 1) for (j = 0; j < 3; j += 1) a[i * 2 - i, j + i - i] = i * 3 + j; "
       "return a[i - 1 - 1, j * 2 - 5] * 10 + a[i + 0 - 3, j - 1 + 0];",
       "real 42"},
      {"var a, i; i = 1; a[0] = \"x\"; a[i + i] = a[i - 1] + \"y\"; a[i * 2] += \"z\"; a[i + 2] = 4; "
       "return a[i * 2 + 0] + string(a[i + i + 1]);",
       "string xyz4"},
      {"return scr_chain(2, 3);", "real 23"},
      // An element among the chain's operands (`b[i - 1, c - w[i]]`), of a local's and a global array.
      {"var b, w, i, c, n; for (i = 0; i < 4; i += 1) { w[i] = i + 1; global.w[i] = 3 - i; for (c = 0; c < 6; c += 1) "
       "b[i, c] = i * 10 + c; } n = 0; for (i = 1; i < 4; i += 1) for (c = 4; c < 6; c += 1) { n += b[i - 1, c - w[i]] "
       "+ b[i, c - global.w[i] * 1]; b[i - 1, c - w[i] + 0] = 0; } return n * 100 + b[0, 2] + b[2, 1];",
       "real 21000"},
      {"var a, w, i; a[3] = 5; a[1] = 7; w[0] = 0.25; w[1] = 2.5; i = 1; return a[i + w[i]] * 10 + a[i * 1 + w[i - 1]];",
       "real 57"},
  };
  Script_AddText("scr_chain", "var a; a[argument0 * 10 + argument1] = 23; return a[argument1 + argument0 * 10 - 0];");
  ExpectResults(kCases);
  // Indices of six elements each, every one by two chains of six ops: more records than one record spans.
  const std::string inner = "b[i + j - j + i - i + j - j, j + i - i + j - j + i - i]";
  std::string sum = "i";
  for (int k = 0; k < 6; ++k) sum += " + " + inner;
  const std::string longest = "var a, b, i, j; i = 1; j = 1; b[1, 1] = 0; a[1, 1] = 42; a[" + sum + ", " + sum +
                              "] += 1; return a[" + sum + ", " + sum + "];";
  EXPECT_EQ(RunBothWays(longest.c_str()).result, "real 43");
  const char* const kErrors[] = {
      "var a, i, j; a[5] = 1; i = 2; j = \"t\"; return a[i * 2 + j];",
      "var a, i, j; a[5] = 1; i = 2; return a[i * 2 + j];",
      "var a, i, j; a[5] = 1; i = 2; j = 0; return a[i * 2 div j];",
      "var a, i, j; a[5] = 1; i = 2; j = 0; return a[i + 1 mod j];",
      "var a, i; a[5] = 1; i = 2; return a[i * 2 - 5];",
      "var a, i; a[5] = 1; i = 2; a[i * 2 - 5] = 3; return 0;",
      "var a, i; a[5] = 1; i = 2; return a[i * 16000 + i * 0];",
      "var a, i; a[1, 1] = 1; i = 1; return a[i + 0, i * 2];",
      "var a, w, i; a[3] = 5; w[0] = 9; i = 1; return a[i + w[i]];",
      "var a, w, i; a[3] = 5; w[0] = 9; i = 0; return a[i - w[i]];",
      "var a, w, i; a[3] = 5; w[0] = \"t\"; i = 0; return a[i - w[i]];",
  };
  ExpectErrors(kErrors);
}

// Self's, other's and global variables read, compared and stored by the sequences and pushed alone:
// `X += Y` of the same and of another variable, a name declared global, one holding a
// text or an array where a number was, and one never set.
TEST_F(VMFastPathTest, InstanceAndGlobalVariablesGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var i; global.t = 0; global.s = 3; hp = 1; for (i = 0; i < 50; i += 1) { global.t += global.s; "
       "if (global.t > 40) global.t -= 40; hp += other.hp; other.mp = hp - global.s; } return global.t * 1000 + mp;",
       "real 1125899906872621"},
      {"var n; hp = 2; mp = 5; hp += mp; mp = hp + mp; n = hp; hp = \"x\"; mp = \"y\"; hp += mp; "
       "return string(n) + hp + mp;",
       "string 7xyy"},
      {"gd = 4; global.gd = 9; mp = gd + 1; globalvar gd; mp += gd; gd += 1; return mp * 100 + global.gd + self.gd;",
       "real 1910"},
      {"global.hp = 9; hp = 4; mp = 1; hp = global.hp + mp; return hp * 100 + global.hp;", "real 1009"},
      {"mp = 1; mp += nosuch; global.t = 2; global.t *= global.nosuch; return mp * 10 + global.t;", "real 10"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "hp = \"t\"; mp = 1; mp -= hp; return mp;",
      "hp[1] = 2; mp = 1; mp += hp; return mp;",
  };
  ExpectErrors(kErrors);
}

// Self's, other's and global variables read by real expressions and their chains of comparisons: not
// there (read as 0), a text or an array where a real was, a divisor of 0.
TEST_F(VMFastPathTest, OwnVariablesInRealExpressionsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var i, s, q; hp = 3; global.gw = 7; mp = 0.5; s = 0; for (i = 0; i < 20; i += 1) { q = (i mod 4) * gw + i; "
       "s = s * mp + hp * q - other.mp; if (q >= 0 && q < global.gw && s > hp) s -= 1; } return s;",
       "real 106.99977588653564"},
      {"var x, y, n; x = -1; y = 2; n = 0; hp = 5; if (x >= 0 && x < nosuch) n = 1; if (y < 0 || y < hp) n += 10; "
       "if (x < 0 || y < nosuch) n += 100; return n * hp - x * y;",
       "real 552"},
      {"var i, s; hp = 2; s = 1; for (i = 0; i < 6; i += 1) { s = s * hp + i; if (i == 3) hp = 0.25; } "
       "return s;",
       "real 7.6875"},
      // Stored: one not there yet, a text and an array replaced, other's and a global.
      {"var i, s; s = 0; for (i = 0; i < 5; i += 1) { s = s + i * 2; tq_new = s * 3 + i; other.mp = s - i * 0.5; "
       "global.tq_sum = s + tq_new * 2; } return tq_new * 10000 + mp * 100 + global.tq_sum;",
       "real 641948"},
      {"var x; x = 3; hp = \"t\"; mp[2] = 1; hp = x * 2 + 1; mp = hp * x - 1; return hp * 100 + mp;", "real 720"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var x, y; hp = 0; x = 1; y = x / hp + 2; return y;",
      "var x, y; hp = \"t\"; x = 1; y = x * hp - 2; return y;",
      "var i, s; hp = 1; s = 0; for (i = 0; i < 4; i += 1) { s = s + hp * 2 - i; hp[1] = s; } return s;",
      "var x; x = 2; hp = \"t\"; if (x > 0 && x < hp) x = 3; return x;",
  };
  ExpectErrors(kErrors);
  ExpectNoGrowth("var i, x; hp = \"text\"; for (i = 0; i < 3; i += 1) { x = i * 2 + 1; hp = x * x - i; } return hp;");
}

// `div` inside real expressions, by a variable and by a constant: negative and non-whole sides, -1, a
// constant truncated, a dividend past 32 bits and a divisor of zero (reported as the records report them).
TEST_F(VMFastPathTest, WholeQuotientsInRealExpressionsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, b, i, s; s = 0; for (i = 0; i < 8; i += 1) { a = i * 7.5 - 20; b = i - 8.5; "
       "s = s * 3 + (a - 1) div b + (a + 1) div 2 + a div -1 + (a * 2) div 2.5; } return s;",
       "real -18282"},
      {"var p, w; p = 4321; w = 120; return (p div w) * 1000 + (p - 1) div 2 + p div -1;", "real 33839"},
  };
  ExpectResults(kCases);
  // Past 32 bits the records divide in 64; a divisor truncated to 0 is reported.
  EXPECT_EQ(RunBothWays("var a, b, c; a = 7; b = 3; c = (a * 1000000000) div b + 1; return c;").result,
            "real 2333333334");
  EXPECT_EQ(RunBothWays("var a, c; a = -7; c = (a * 1000000000) div 3 + 1; return c;").result, "real -2333333332");
  EXPECT_FALSE(RunBothWays("var a, b, c; a = 7; b = 0.5; c = (a + 1) div b; return c;").errors.empty());
}

// Each op with each pair of operand places a real expression's steps tell apart: a local, a constant,
// the op before's result and an earlier result, in a loop's body and alone, including divisors that
// come to zero; the results and the reports must be those of the instructions one by one.
TEST_F(VMFastPathTest, RealOpsOnEveryPairOfOperandsGiveTheSameResults) {
  const char* const kOperands[] = {"x", "4", "(y - 1)", "(y * 0.5 + x)"};
  for (const char* op : {"+", "-", "*", "/", "mod"}) {
    for (const char* a : kOperands) {
      for (const char* b : kOperands) {
        if (a[0] == '4' && b[0] == '4') continue;
        const std::string expression = std::string(a) + " " + op + " " + b;
        const std::string text =
            "var x, y, z, s, i; s = \"\"; y = 3; for (i = 0; i < 4; i += 1) { x = i - 1.5; z = " + expression +
            " + y * 2; s += string(z) + \",\"; y -= 0.5; } x = 2; y = 1; z = " + expression + "; return s + string(z);";
        RunBothWays(text.c_str());
      }
    }
  }
}

// Each arithmetic op of two locals and of a local and a constant, its result handed on: a divisor that
// comes to zero, a whole and a fractional dividend's remainder, and a local holding a text part-way.
TEST_F(VMFastPathTest, LocalOpsGiveTheSameResults) {
  for (const char* op : {"+", "-", "*", "/", "mod", "div"}) {
    for (const char* pair : {"x OP y", "x OP 3", "y OP 2.5", "x OP x"}) {
      std::string expression = pair;
      expression.replace(expression.find("OP"), 2, op);
      const std::string text =
          "var x, y, s, i; s = \"\"; for (i = 0; i < 5; i += 1) { x = i * 1.5 - 2; y = 2 - i; "
          "if (i == 4) { x = \"a\"; y = \"b\"; } s += string(" +
          expression + ") + \",\"; } return s;";
      RunBothWays(text.c_str());
    }
  }
}

// A slotted local read, stored and paired with another while it turns from a real to a text or an array
// and back: the one-test read of a local holding a real must step aside for every other value.
TEST_F(VMFastPathTest, LocalsChangingKindInTheirSlotsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var x, y, s, i; s = 0; for (i = 0; i < 6; i += 1) { if (i mod 2 == 0) x = i; else x = \"t\"; y = x; "
       "if (i mod 2 == 0) s += y; else s += 100; } return s;",
       "real 306"},
      // Numbers stored over a text and over an array.
      {"var x, a, s; x = \"t\"; x = 2; a[0] = 5; a = 3; s = x * 10 + a; x = 1.5; return s + x;", "real 24.5"},
      {"var x, y, n, i; n = 0; x = 1; for (i = 0; i < 4; i += 1) { y = i; if (i == 3) y = \"a\"; "
       "if (i != 3) { if (x < y) n += 1; n += x + y; } else n += 1000; x = y; } return n;",
       "real 1007"},
      {"var x, y, s, i; s = \"\"; for (i = 0; i < 3; i += 1) { x = string(i); y = \"b\"; if (i == 2) { x = i; y = 1; } "
       "s += string(x + y); } return s;",
       "string 0b1b3"},
      {"var x, s, i; s = 1; for (i = 0; i < 4; i += 1) { x = i; if (i == 2) x = 0.5; s = s * 2 + x; } return s;",
       "real 24"},
      {"var t, u, r; t = \"a\"; u = \"b\"; r = (u + \"c\") + t; return r + (u + t);", "string bcaba"},
  };
  ExpectResults(kCases);
}

// A loop whose body is real statements alone runs its later iterations reading the locals where they
// are held: each op on every pair of a local, another local, a constant, the op before's result and an
// element, counting up and down against a constant or a local bound; a divisor that comes to zero on a
// later iteration is reported as the instructions report it.
TEST_F(VMFastPathTest, LoopBodiesOfRealStatementsGiveTheSameResults) {
  const char* const kOperands[] = {"x", "y", "4", "(y - 1)", "a[k]"};
  // Each comparison against a constant and a local, taken in turn.
  const char* const kLoops[] = {"i = 0; i < n; i += 1",   "i = 9; i >= m; i -= 2", "i = 0; i <= 4; i += 0.5",
                                "i = 6; i > m; i -= 0.5", "i = 0; i != 5; i += 1", "i = 1; i < 6; i += 1",
                                "i = 1; i <= n; i += 2",  "i = 7; i >= 2; i -= 1", "i = 8; i > 0.5; i -= 3",
                                "i = 0; i == 0; i += 1"};
  int32_t next = 0;
  for (const char* op : {"+", "-", "*", "/"}) {
    for (const char* a : kOperands) {
      for (const char* b : kOperands) {
        if (a[0] == '4' && b[0] == '4') continue;
        const std::string expression = std::string(a) + " " + op + " " + b;
        for (int32_t twice = 0; twice < 2; ++twice) {
          const char* loop = kLoops[next++ % std::size(kLoops)];
          const std::string text = "var a, k, m, n, x, y, z, i; a[1] = 2.5; k = 1; m = 1; n = 5; y = 3; z = 0; for (" +
                                   std::string(loop) + ") { x = i - 1.25; z = z * 0.5 + " + expression +
                                   "; y -= 0.25; } return string(z) + \",\" + string(i) + \",\" + string(y);";
          const Outcome fast = RunBothWays(text.c_str());
          EXPECT_TRUE(fast.errors.empty()) << text;
        }
      }
    }
  }
  // Element stores beside held locals: a local array through the slots, self's and a global array, and
  // a local read as a real that a store by a constant index turns into an array on the way.
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, i, x, y; y = 0.5; for (i = 0; i < 4; i += 1) a[i] = 0; for (i = 0; i < 4; i += 1) { x = i * y; "
       "a[i] = x + 1; y = y + x; } return a[3] * 100 + y;",
       "real 1012"},
      {"var i, x; hp[0] = 0; global.g[3] = 0; for (i = 0; i < 5; i += 1) { x = i * 2 + 1; hp[i] = x * 0.5; "
       "global.g[i] = x + hp[i]; } return hp[4] * 100 + global.g[4];",
       "real 463.5"},
      {"var i, x, y, s; y = 3; s = 0; for (i = 0; i < 3; i += 1) { x = i * 2 + 1; y[0] = x * 2; s = s + x; } "
       "return s + y[0];",
       "real 19"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var i, x, y, s; y = 3; s = 0; for (i = 0; i < 3; i += 1) { x = y * 2 + i; y[0] = x * 2; s = s + x; } "
      "return s;",
      "var i, y, z; y = 3; z = 0; for (i = 0; i < 9; i += 1) { y -= 1; z = z + 1 / y; } return z;",
      "var i, y, z; y = 3; z = 0; for (i = 0; i < 9; i += 1) { y -= 1; z = z * 2 + i / y; } return z;",
  };
  ExpectErrors(kErrors);
}

// Elements of local arrays reached through the slots, by one or two indices each a local or a local
// and a constant: read and written in range, a row lengthened and rows added, texts stored, a shared
// row copied before the write, remainders and quotients as indices.
TEST_F(VMFastPathTest, ElementsThroughSlotsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, i, j, s; for (i = 0; i < 3; i += 1) for (j = 0; j < 4; j += 1) a[i, j] = i * 4 + j; s = 0; "
       "for (i = 0; i < 2; i += 1) for (j = 1; j < 4; j += 1) { a[i + 1, j - 1] = a[i, j] + a[i + 1, j - 1]; "
       "s += a[i + 1, j - 1]; } return s;",
       "real 71"},
      {"var a, i, j; i = 0; for (j = 0; j < 5; j += 1) a[i, j] = j; i = 2; j = 1; a[i, j] = 7; "
       "return a[0, 4] * 100 + a[i, j];",
       "real 407"},
      {"var a, i, j, s; i = 1; j = 0; a[i, j] = \"x\"; a[i, j + 1] = a[i, j] + \"y\"; s = a[i, j + 1]; a[i, j] = 2; "
       "return s + string(a[i, j]);",
       "string xy2"},
      {"var a, b, i, j; for (i = 0; i < 2; i += 1) for (j = 0; j < 2; j += 1) a[i, j] = i + j; b = a; i = 1; j = 1; "
       "b[i, j] = 9; b[i - 1, j] = b[i, j] * 2; return a[1, 1] * 1000 + a[0, 1] * 100 + b[1, 1] * 10 + b[0, 1];",
       "real 2208"},
      {"var a, i, s; for (i = 0; i < 6; i += 1) a[i] = i; s = 0; for (i = 0; i < 12; i += 1) "
       "s += a[i mod 6] * 10 + a[i div 2]; return s;",
       "real 330"},
      {"var a, i, k; for (i = 0; i < 5; i += 1) a[i] = i; for (i = 0; i < 4; i += 1) a[i] = a[i + 1]; k = a[4]; "
       "a[i + 1] = k; return a[0] * 10000 + a[3] * 100 + a[5] * 10 + i;",
       "real 10444"},
      // Indices that are elements themselves (`a[b[i], b[j + 1]]`), whole and fractional.
      {"var a, b, i, j, s; for (i = 0; i < 4; i += 1) { b[i] = 3 - i; for (j = 0; j < 3; j += 1) a[i, j] = i * 10 + j; } "
       "s = 0; for (i = 0; i < 4; i += 1) for (j = 0; j < 3; j += 1) s += a[b[i], b[j + 1]] * (j + 1); "
       "a[b[0], b[1]] = s; return s * 100 + a[3, 2];",
       "real 37976"},
      {"var a, b, i; a[0] = 5; a[1] = 6; b[0] = 1.5; b[1] = 0.2; i = 0; return a[b[i]] * 10 + a[b[i + 1]];", "real 65"},
      {"var a, b, i; a[0] = 1; b[0] = \"x\"; i = 0; return a[b[i]];", "real 1"},
      // An element compared with a variable or a constant, for a branch and inside `&&`.
      {"var a, i, k, n; k = 2; for (i = 0; i < 5; i += 1) a[i] = i; n = 0; for (i = 0; i < 5; i += 1) { "
       "if (a[i] < k) n += 1; if (a[i] >= k && a[i] != 3) n += 10; n += (a[i] == k) * 100; } return n;",
       "real 122"},
      // Constant indices, alone and beside a variable one, of a local's, self's and a global array.
      {"var a, i; a[0] = 3; a[1] = a[0] * 2; a[2, 1] = a[1] + 1; i = 2; a[i, 0] = a[2, 1] * 10; hp[1] = a[i, 0]; "
       "hp[0] = hp[1] + a[0]; global.g[3] = hp[0]; return global.g[3] * 100 + a[2, 0] + a[1];",
       "real 7376"},
      // A local's records by constant indices: read, and written into a copy that leaves the shared one.
      {"var r, s, t; r[0] = 4; r[1] = 2; r[2] = \"z\"; s[1] = r; t = s[1]; t[1] = t[0] + 1; "
       "return string(t[1] * 10 + r[1]) + t[2];",
       "string 52z"},
  };
  ExpectResults(kCases);
  // A constant index past a local record's end, and into a local holding no array.
  const char* const kErrors[] = {"var r; r[0] = 1; return r[3] + 1;", "var r; r = 2; return r[1] + 1;"};
  ExpectErrors(kErrors);
}

// `t = a[i]; a[i] = a[j]; a[j] = t` taken as one swap, numbers and texts among them, and left to the
// instructions where an index is out of range, fractional or not a number, the array shared with another
// variable, or T an index or the array itself.
TEST_F(VMFastPathTest, ElementSwapsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, i, j, t, s; for (i = 0; i < 7; i += 1) a[i] = i * i; i = 0; j = 6; "
       "while (i < j) { t = a[i]; a[i] = a[j]; a[j] = t; i += 1; j -= 1; } s = 0; "
       "for (i = 0; i < 7; i += 1) s = s * 10 + a[i] mod 10; return s * 100 + t;",
       "real 656941004"},
      // A bubble sort, one index `j + 1`; and an element swapped with itself.
      {"var a, i, j, t, n; a[0] = 5; a[1] = 1; a[2] = 4; a[3] = 2; a[4] = 3; n = 5; "
       "for (i = 0; i < n - 1; i += 1) for (j = 0; j < n - 1 - i; j += 1) if (a[j] > a[j + 1]) "
       "{ t = a[j]; a[j] = a[j + 1]; a[j + 1] = t; } i = 2; j = 2; t = a[i]; a[i] = a[j]; a[j] = t; "
       "return a[0] * 10000 + a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[4];",
       "real 12345"},
      // Texts among the numbers and in T; T an array before.
      {"var a, i, j, t; a[0] = \"x\"; a[1] = 2; a[2] = \"y\"; t = \"z\"; i = 0; j = 1; "
       "t = a[i]; a[i] = a[j]; a[j] = t; i = 1; j = 2; t = a[i]; a[i] = a[j]; a[j] = t; "
       "return string(a[0]) + string(a[1]) + string(a[2]) + t;",
       "string 2yxx"},
      {"var a, i, j, t; a[0] = 1; a[1] = 2; t[0] = 3; i = 0; j = 1; t = a[i]; a[i] = a[j]; a[j] = t; "
       "return a[0] * 100 + a[1] * 10 + t;",
       "real 211"},
      // A swap in an array another variable shares, which the first holder writes in place, then in the
      // other one.
      {"var a, b, i, j, t; a[0] = 1; a[1] = 2; a[2] = 3; b = a; i = 0; j = 2; t = a[i]; a[i] = a[j]; a[j] = t; "
       "i = 1; t = b[i]; b[i] = b[j]; b[j] = t; "
       "return a[0] * 100000 + a[1] * 10000 + a[2] * 1000 + b[0] * 100 + b[1] * 10 + b[2];",
       "real 321312"},
      // Fractional and negative indices within the check, and T an index itself.
      {"var a, i, j, t; a[0] = 1; a[1] = 2; a[2] = 3; i = 0.5; j = 2.75; t = a[i]; a[i] = a[j]; a[j] = t; "
       "i = -0.5; j = 1; t = a[i]; a[i] = a[j]; a[j] = t; i = 1; j = 2; i = a[i]; a[i] = a[j]; a[j] = i; "
       "return a[0] * 1000 + a[1] * 100 + a[2] * 10 + i;",
       "real 2333"},
      // An element of a 2-D array's first row.
      {"var a, i, j, t; a[1, 0] = 9; a[0, 0] = 1; a[0, 1] = 2; i = 0; j = 1; t = a[i]; a[i] = a[j]; a[j] = t; "
       "return a[0, 0] * 100 + a[0, 1] * 10 + a[1, 0];",
       "real 219"},
  };
  ExpectResults(kCases);
  // Reported as the instructions report: an index past the end, one under -1, one past the stride.
  for (const char* text : {"var a, i, j, t; a[0] = 1; a[1] = 2; i = 0; j = 2; t = a[i]; a[i] = a[j]; a[j] = t; "
                           "return t;",
                           "var a, i, j, t; a[0] = 1; a[1] = 2; i = -1; j = 1; t = a[i]; a[i] = a[j]; a[j] = t; "
                           "return t;",
                           "var a, i, j, t; a[0] = 1; a[1] = 2; i = 0; j = 40000; t = a[i]; a[i] = a[j]; "
                           "a[j] = t; return t;"}) {
    EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
  }
}

// `t = a[d, i]; a[d, i] = a[d, j]; a[d, j] = t` by two indices taken as one swap: records, texts and numbers
// moved with their shares and owners as the instructions leave them (a write through T or a reader after
// the swaps copies or not as it would), an element swapped with itself and across rows; left to the
// instructions where T is an index, the array shared with another variable, or an index out of range.
TEST_F(VMFastPathTest, TwoIndexSwapsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var d, i, j, k, r, t, s, w; for (d = 0; d < 2; d += 1) for (i = 0; i < 4; i += 1) { r = 0; r[0] = d * 10 + i; "
       "g[d, i] = r; } r = 0; for (k = 0; k < 90; k += 1) { d = k mod 2; i = k mod 4; j = k mod 3; t = g[d, i]; "
       "g[d, i] = g[d, j]; g[d, j] = t; } t[0] = 77; w = g[1, 2]; w[0] = 88; s = \"\"; for (d = 0; d < 2; d += 1) "
       "for (i = 0; i < 4; i += 1) { r = g[d, i]; s += string(r[0]) + \",\"; } return s + string(t[0]);",
       "string 2,1,0,3,11,12,77,10,77"},
      {"var i, j, k, t, s; for (i = 0; i < 3; i += 1) { g[0, i] = \"a\" + string(i); g[1, i] = i; } t = \"z\" + "
       "string(1); for (k = 0; k < 7; k += 1) { i = k mod 3; j = (k + 1) mod 3; t = g[0, i]; g[0, i] = g[1, j]; "
       "g[1, j] = t; } i = 1; t = g[1, i]; g[1, i] = g[1, i]; g[1, i] = t; s = \"\"; for (i = 0; i < 3; i += 1) "
       "s += string(g[0, i]) + string(g[1, i]); return s + string(t);",
       "string 10a1a0a22a0"},
      {"var a, d, i, j, t; a[1, 2] = 5; a[1, 0] = 1; a[1, 1] = 2; d = 1; i = 0; j = 2; t = a[d, i]; a[d, i] = a[d, j]; "
       "a[d, j] = t; i = 1; j = 0; i = a[d, i]; a[d, i] = a[d, j]; a[d, j] = i; "
       "return a[1, 0] * 1000 + a[1, 1] * 100 + a[1, 2] * 10 + i;",
       "real 2252"},
      {"var d, i, j, t, r; g[0, 0] = 1; g[0, 1] = 2; h = g; d = 0; i = 0; j = 1; t = h[d, i]; h[d, i] = h[d, j]; "
       "h[d, j] = t; r = g; t = g[d, i]; g[d, i] = g[d, j]; g[d, j] = t; "
       "return g[0, 0] * 1000 + g[0, 1] * 100 + h[0, 0] * 10 + r[0, 0];",
       "real 2122"},
      // Rows by records alike but for their op: two rows, not one.
      {"var d, i, j, t; for (d = 0; d < 3; d += 1) for (i = 0; i < 2; i += 1) g[d, i] = d * 10 + i; d = 1; i = 0; "
       "j = 1; t = g[d + 1, i]; g[d + 1, i] = g[d - 1, j]; g[d - 1, j] = t; "
       "return g[2, 0] * 1000 + g[0, 1] * 100 + g[1, 0] * 10 + g[1, 1];",
       "real 3111"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var d, i, j, t; g[0, 0] = 1; g[0, 1] = 2; d = 0; i = 0; j = 2; t = g[d, i]; g[d, i] = g[d, j]; "
      "g[d, j] = t; return t;",
      "var d, i, j, t; g[0, 0] = 1; d = 0; i = 0; j = -1; t = g[d, i]; g[d, i] = g[d, j]; g[d, j] = t; "
      "return t;"};
  ExpectErrors(kErrors);
  ExpectNoGrowth(
      "var d, i, j, k, r, t, s; for (i = 0; i < 4; i += 1) { r = 0; r[0] = i; g[0, i] = r; g[1, i] = \"t\" + "
      "string(i); } r = 0; t = \"x\" + string(5); for (k = 0; k < 40; k += 1) { d = k mod 2; i = k mod 4; "
      "j = k mod 3; t = g[d, i]; g[d, i] = g[d, j]; g[d, j] = t; } s = string(t); return s;");
}

// Swaps of texts, T holding a text, a number and the very text it reads before: every share is given
// back, on every form (a run adds nothing to the memory in use).
TEST_F(VMFastPathTest, ElementSwapsOfTextsKeepTheirShares) {
  const char* const kText =
      "var a, i, j, k, t, s; for (i = 0; i < 6; i += 1) a[i] = \"s\" + string(i); a[6] = 6; t = \"x\" + string(7); "
      "for (k = 0; k < 5; k += 1) { i = 0; j = 6 - k mod 2; while (i < j) { t = a[i]; a[i] = a[j]; a[j] = t; "
      "i += 1; j -= 1; } if (k == 2) t = 1; } i = 2; j = 2; t = a[i]; a[i] = a[j]; a[j] = t; s = \"\"; "
      "for (i = 0; i < 7; i += 1) s += string(a[i]); return s + string(t);";
  ExpectNoGrowth(kText);
  EXPECT_EQ(RunBothWays(kText).result, "string s1s06s5s4s3s26");
}

// Swaps and stores of arrays, run many times over; the same records then meet numbers and texts. Every
// array stays its holder's: a write after the swaps or stores copies it, and those that share it keep
// what they had.
TEST_F(VMFastPathTest, SwapsAndStoresOfArraysGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      // Arrays, then (once `g` holds the heap) numbers through the same swap.
      {"var h, g, r, i, j, k, m, t, s, w; for (i = 0; i < 4; i += 1) { r = 0; r[0] = i; h[i] = r; } r = 0; "
       "for (k = 0; k < 203; k += 1) { if (k == 101) { g = h; h = 0; for (m = 0; m < 4; m += 1) h[m] = m + 10; } "
       "i = k mod 4; j = k mod 7 mod 4; t = h[i]; h[i] = h[j]; h[j] = t; } w = g[0]; w[0] = 7; s = 0; "
       "for (i = 0; i < 4; i += 1) { t = g[i]; s = s * 10 + t[0]; } for (i = 0; i < 4; i += 1) s = s * 100 + h[i]; "
       "return s;",
       "real 320113111012"},
      // Texts and arrays swapped among each other.
      {"var h, r, i, j, k, t, s, w; h[0] = \"a\"; r = 0; r[0] = 1; h[1] = r; h[2] = \"c\"; r = 0; r[0] = 3; "
       "h[3] = r; h[4] = \"e\"; r = 0; for (k = 0; k < 151; k += 1) { i = k mod 5; j = k mod 7 mod 5; t = h[i]; "
       "h[i] = h[j]; h[j] = t; } r = h[0]; s = string(r[0]) + h[1] + h[2]; w = h[3]; w[0] = 9; r = h[3]; "
       "return s + string(r[0]) + h[4] + string(t[0]);",
       "string 3ac1e1"},
      // Records swapped in an array another variable shares, which its holder writes in place; then with T
      // holding that array's own record; then in the other one, which copies it.
      {"var h, b, r, i, j, t, s; for (i = 0; i < 3; i += 1) { r = 0; r[0] = i; h[i] = r; } r = 0; b = h; i = 0; "
       "j = 2; t = h[i]; h[i] = h[j]; h[j] = t; t = h; t = h[i]; h[i] = h[j]; h[j] = t; i = 1; t = b[i]; "
       "b[i] = b[j]; b[j] = t; s = 0; for (i = 0; i < 3; i += 1) { r = h[i]; s = s * 10 + r[0]; r = b[i]; "
       "s = s * 10 + r[0]; } return s;",
       "real 1221"},
      // `A[I] = X` with X an array, then a number, then a text through the same store.
      {"var a, r, v, w, k; for (k = 0; k < 150; k += 1) { if (k < 80) { r = 0; r[0] = k; v = r; } else if (k < 120) "
       "v = k; else v = \"q\" + string(k); a[k] = v; } r = 0; v = a[5]; v[0] = 55; v = a[5]; w = a[79]; "
       "return string(v[0]) + string(w[0]) + string(a[100]) + a[149];",
       "string 579100q149"},
  };
  ExpectResults(kCases);
  // No share of an array is lost or kept on any form.
  for (const auto& c : kCases) ExpectNoGrowth(c.text);
}

// `A[I] = X`, X a local, stored without the push where no real expression takes it: into a local's,
// self's and a global array, by one index and two, growing a row, making an array, into an array
// shared with another variable, and left to the instructions for a text, an array or an unset X.
TEST_F(VMFastPathTest, LocalsStoredIntoElementsGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, b, i, x, s; b[2] = 0; s = 0; for (i = 0; i < 5; i += 1) { x = i * 3; if (i > 2) s += 1; a[i] = x; "
       "if (i < 3) s += 1; b[i mod 3] = x; } return a[4] * 1000 + b[0] * 100 + b[1] * 10 + s;",
       "real 13025"},
      {"var a, i, j, x; for (i = 0; i < 3; i += 1) for (j = 0; j < 2; j += 1) { x = i * 10 + j; if (x > 100) x = 0; "
       "a[i, j] = x; } return a[2, 1] * 100 + a[1, 0];",
       "real 2110"},
      {"var i, x; for (i = 0; i < 4; i += 1) { x = i + 0.5; if (x > 100) x = 0; hp[i] = x; "
       "if (x > 100) x = 0; global.g[i + 1] = x; } return hp[3] * 100 + global.g[1] + global.g[0];",
       "real 350.5"},
      {"var a, b, i, x; a[1] = 1; b = a; i = 1; x = 5; if (x > 100) x = 0; a[i] = x; i = 0; b[i] = x; "
       "return a[1] * 100 + b[0] * 10 + b[1];",
       "real 555"},
      {"var a, c, i, x; a[0] = 1; i = 0; x = \"t\"; if (i > 100) i = 0; a[i] = x; x = 2; a[i + 1] = x; "
       "c[0] = 7; x = c; a[i + 2] = x; x = 3; return string(a[1]) + string(a[0]);",
       "string 2t"},
  };
  ExpectResults(kCases);
  for (const char* text : {"var a, i, x; a[0] = 1; i = -1; x = 2; if (x > 100) x = 0; a[i] = x; return a[0];",
                           "var a, i, x; a[0] = 1; i = 0; if (i > 100) i = 0; a[i] = x; return a[0];"}) {
    EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
  }
}

// `A[I] = B[J]` as one move where no real expression takes it: numbers and texts, local, self's and
// global arrays, by a variable, `i + 1` and a constant, from and into one index and two, growing the row
// or making the array, from and into arrays shared with another variable, an element onto itself; and
// left to the instructions when an index is out of range. No share of a text or a record is lost or kept.
TEST_F(VMFastPathTest, ElementMovesGiveTheSameResults) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, b, c, i, k; for (i = 0; i < 7; i += 1) a[i] = i * i; k = 0; for (i = 0; i < 6; i += 1) "
       "{ if (a[i] > 100) k = 0; b[k] = a[i]; if (k < 0) k = 0; c[k] = a[i + 1]; k += 1; } c[k] = a[0]; "
       "return b[5] * 10000 + c[4] * 100 + c[6];",
       "real 252500"},
      {"var a, i, j, s; for (i = 0; i < 4; i += 1) { a[i] = \"t\" + string(i); hp[i] = i + 0.5; } s = \"\"; "
       "for (i = 0; i < 4; i += 1) { if (i > 9) j = 0; global.g[i] = hp[i]; if (i > 9) j = 0; hp[i] = a[3 - i]; "
       "if (i > 9) j = 0; a[i] = a[i]; } return hp[0] + hp[3] + string(global.g[2]) + a[1];",
       "string t3t02.50t1"},
      {"var a, b, c, i, j; a[0] = 4; a[1] = \"x\"; b = a; i = 1; j = 0; if (i > 9) j = 0; b[j] = a[i]; "
       "if (i > 9) j = 0; a[i] = b[j]; if (i > 9) j = 0; c[i, j] = a[0]; if (i > 9) j = 0; c[j, i] = a[j]; "
       "return string(a[0]) + string(a[1]) + string(b[0]) + string(b[1]) + string(c[1, 0]) + string(c[0, 1]);",
       "string 4xxx44"},
      // Inside a real expression's program that takes the push as a leaf, and stops before a call.
      {"var a, c, i, k, u, v; for (i = 0; i < 5; i += 1) { a[i] = i; c[i] = 0; } v = 2; for (i = 0; i < 4; i += 1) "
       "{ u = v * 2 + i * 3; c[i] = a[i + 1]; k = string(i); u = v * 2 + i * 3; a[i] = u; k = string(i); } "
       "return c[0] * 1000 + c[1] * 100 + c[2] * 10 + c[3] + a[3] * 10000;",
       "real 131234"},
      // The text moved is held twice: its block is not the next text's once the source lets go.
      {"var a, i, j, s; a[0] = \"ab\" + string(1); i = 0; j = 1; if (i > 9) j = 0; a[j] = a[i]; a[i] = 5; "
       "s = \"cd\" + string(2); return a[1] + s;",
       "string ab1cd2"},
      // Records swapped between the rows of self's 2-D array, through a local; texts of a local's by two
      // indices moved into a row being made, into a local and onto the same row.
      {"var d, i, r, t, s; for (d = 0; d < 2; d += 1) for (i = 0; i < 3; i += 1) { r = 0; r[0] = d * 10 + i; lg[d, i] = r; } "
       "for (i = 0; i < 2; i += 1) { t = lg[1, i]; lg[1, i] = lg[0, 2 - i]; lg[0, 2 - i] = t; } s = \"\"; "
       "for (d = 0; d < 2; d += 1) for (i = 0; i < 3; i += 1) { r = lg[d, i]; s += string(r[0]) + \",\"; } return s;",
       "string 0,11,10,2,1,12,"},
      {"var a, b, i, j, s; for (i = 0; i < 3; i += 1) a[1, i] = \"t\" + string(i); for (i = 0; i < 3; i += 1) "
       "{ j = 2 - i; if (i > 9) j = 0; b[0, i] = a[1, j]; if (i > 9) j = 0; s = a[1, j]; if (i > 9) j = 0; "
       "a[1, j] = a[1, i]; } return s + b[0, 0] + b[0, 1] + b[0, 2] + a[1, 0] + a[1, 1] + a[1, 2];",
       "string t0t2t1t0t0t1t0"},
      // Into a local from a global and self's array by a local's index (`x = global.g[i]`): numbers, and a text
      // and a record, which leave the number's own path, each as a first store and a later one.
      {"var i, x, y, s; for (i = 0; i < 5; i += 1) { global.g[i] = i * 2; hp[i] = \"h\" + string(i); } "
       "global.g[5] = hp; s = \"\"; for (i = 0; i < 4; i += 1) { x = global.g[i]; y = hp[3 - i]; s += string(x) + y; "
       "x = global.g[i + 1]; s += string(x); } x = global.g[i + 1]; return s + x[1];",
       "string 0h322h244h166h08h1"},
  };
  ExpectResults(kCases);
  for (const char* text : {"var a, b, i; a[0] = 1; i = 1; if (i > 9) i = 0; b[0] = a[i]; return b[0];",
                           "var a, b, i; a[0] = 1; i = -1; if (i > 9) i = 0; b[i] = a[0]; return b[0];",
                           "var i, x; global.lone[0] = 1; i = 1; if (i > 9) i = 0; x = global.lone[i]; return x;"}) {
    EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
  }
  const char* const kTexts =
      "var a, b, i, j, s; for (i = 0; i < 5; i += 1) a[i] = \"s\" + string(i); b = a; s = \"\"; "
      "for (i = 0; i < 5; i += 1) { j = 4 - i; if (i > 9) j = 0; a[i] = a[j]; if (i > 9) j = 0; b[j] = a[i]; "
      "if (i > 9) j = 0; a[j] = a[j]; } for (i = 0; i < 5; i += 1) s += a[i] + b[i]; return s;";
  const char* const kRecords =
      "var a, r, i, j, t; for (i = 0; i < 4; i += 1) { r = 0; r[0] = i; a[0, i] = r; } for (i = 0; i < 4; i += 1) "
      "{ j = 3 - i; if (i > 9) j = 0; t = a[0, i]; if (i > 9) j = 0; a[0, i] = a[0, j]; if (i > 9) j = 0; "
      "a[1, j] = t; } r = a[1, 0]; t = a[0, 1]; return string(r[0]) + string(t[0]);";
  for (const char* text : {kTexts, kRecords}) {
    for (const bool plain : {false, true}) {
      const int64_t budget = plain ? int64_t{1} << 40 : -1;
      const std::string first = Run(text, budget, plain).result;  // the pools and the stack reach their sizes
      const int64_t bytes = MemoryManager_BytesInUse();
      EXPECT_EQ(Run(text, budget, plain).result, first);
      EXPECT_EQ(MemoryManager_BytesInUse(), bytes) << (plain ? "plain" : "fast") << " " << text;
    }
  }
  EXPECT_EQ(RunBothWays(kTexts).result, "string s4s4s3s3s2s2s3s3s4s4");
  EXPECT_EQ(RunBothWays(kRecords).result, "string 32");
}

// Records held as elements (of a local's array by one index and two, of self's by two, by a computed
// index) read into a holder of their own: a write through the holder or through the element after the
// read copies first, the container let go of or overwritten leaves the holder its record, a record
// overwritten by another gives its share back; each run gives back every share it takes.
TEST_F(VMFastPathTest, RecordsReadFromElementsKeepCopyOnWrite) {
  // R: a record [1, 2] held by the element only; U: a second one, [5, 6], held by u too.
  const std::string kMake = "var a, b, r, t, u, i, j; t[0] = 1; t[1] = 2; u[0] = 5; u[1] = 6; i = 1; j = 2; ";
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      // Written through the holder: the element's record stays as it was.
      {"a[i] = t; t = 0; r = a[i]; r[1] = 7; t = a[i]; return r[1] * 10 + t[1];", "real 72"},
      {"b[i, j] = t; t = 0; r = b[i, j]; r[0] = 7; t = b[i, j]; return r[0] * 10 + t[0];", "real 71"},
      {"rows[i, j] = t; t = 0; r = rows[i, j]; r[1] = 8; t = rows[i, j]; return r[1] * 10 + t[1];", "real 82"},
      {"a[i + j] = t; t = 0; r = a[j + 1]; r[1] = 9; t = a[3]; return r[1] * 10 + t[1];", "real 92"},
      // Written through a second holder read from the same element.
      {"a[i] = t; t = 0; r = a[i]; t = a[i]; t[1] = 9; return r[1] * 10 + t[1];", "real 29"},
      {"rows[i, j] = t; t = 0; r = rows[i, j]; t = rows[i, j]; t[0] = 4; return r[0] * 10 + t[0];", "real 14"},
      // The record's owner writes in place after the reads: seen through every holder, the reader
      // never made the owner.
      {"a[i] = t; t = 0; r = a[i]; a[i] = u; u[1] = 0; t = a[i]; return r[1] * 100 + t[1] * 10 + u[1];", "real 200"},
      {"b[i, j] = t; r = b[i, j]; t[1] = 3; b[i, i] = b[i, j]; u = b[i, i]; return r[1] * 100 + t[1] * 10 + u[1];",
       "real 333"},
      // The container let go of, or its element overwritten, while the holder still reads the record.
      {"a[i] = t; t = 0; r = a[i]; a = 0; return r[0] * 10 + r[1];", "real 12"},
      {"b[i, j] = t; t = 0; r = b[i, j]; b[i, j] = 5; return r[1] + b[i, j];", "real 7"},
      {"rows[i, j] = t; t = 0; r = rows[i, j]; rows = 0; return r[1];", "real 2"},
      {"a[i] = t; t = 0; r = a[i]; r = a[i]; a[i] = r; r = 0; r = a[i]; return r[1];", "real 2"},
      // Read as a built-in's argument, the element replaced after.
      {"a[i] = t; t = 0; r = string(a[i]); a[i] = u; r = a[i]; return r[0];", "real 5"},
  };
  for (const auto& c : kCases) {
    const std::string text = kMake + c.text;
    EXPECT_EQ(RunBothWays(text.c_str()).result, c.expected) << c.text;
    ExpectNoGrowth(text.c_str());
  }
}

// Calls whose arguments are read and handed back in place: `return argumentN` of each kind and past
// the passed ones, from a level holding a `repeat` count; callers holding texts and a `repeat` count
// under the call's arguments; every argument of a call from a call of its own.
TEST_F(VMFastPathTest, ArgumentsHandedBackGiveTheSameResults) {
  Script_AddText("scr_second", "return argument1;");
  Script_AddText("scr_kept", "repeat (2) return argument0; return -1;");
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"return scr_first(2.5) + scr_first() + scr_second(1) + scr_kept(4);", "real 6.5"},
      {"return scr_first(\"a\") + scr_second(1, \"b\") + scr_kept(\"c\");", "string abc"},
      // The array comes back shared, and is copied on its first write.
      {"var a, b; a[1] = 6; b = scr_kept(scr_first(a)); b[1] += 1; return a[1] * 10 + b[1];", "real 67"},
      {"var t, s; t = \"<\"; s = 0; repeat (3) s += scr_first(2) + scr_kept(1); "
       "return t + string(s) + scr_first(\">\");",
       "string <9>"},
      {"return scr_tak(18, 12, 6) * 10 + scr_tak(9, 3, 0);", "real 71"},
      {"return scr_tak(\"a\", \"b\", \"z\") + string(scr_fib(12));", "string z144"},
  };
  ExpectResults(kCases);
}

// Arguments of every kind read side by side as a script's operands (a text, a real, an array, one past
// those passed), many times over: each text or array the reads share is given back.
TEST_F(VMFastPathTest, ArgumentsOfEveryKindAreReadAsSharesGivenBack) {
  Script_AddText("scr_join", "return argument0 + string(argument1) + string(argument2[1]) + string(argument3);");
  Script_AddText("scr_swap",
                 "return scr_join(argument1, argument0, argument2) + scr_join(argument1, argument0, argument2);");
  const char* const text =
      "var a, t, i, r; a[1] = 7; t = \"k\" + string(3); r = \"\";"
      "for (i = 0; i < 40; i += 1) r = scr_swap(i mod 3, t + \"-\", a);"
      "a[1] = 8; return r + scr_swap(1, t, a);";
  EXPECT_EQ(RunBothWays(text).result, "string k3-070k3-070k3180k3180");
  ExpectNoGrowth(text);
}

// The returns a form takes without the handler (a real expression, an argument, a value over a `switch`'s), on the
// run's first level, where they are the handler's to take, and as a script's body, where they go back to the caller.
TEST_F(VMFastPathTest, ReturnsOnTheFirstLevelAndInScriptsGiveTheSameResults) {
  const struct {
    const char* body;
    const char* expected;
  } kCases[] = {
      {"var x; x = 4; return x * 2 + 1;", "real 9"},
      {"return argument_count;", "real 0"},
      {"return argument0;", "real 0"},
      {"var x; x = 3; switch (x) { case 3: return x + 0.5; } return -1;", "real 3.5"},
      {"switch (2) { case 2: return \"t\" + \"u\"; } return 0;", "string tu"},
  };
  int n = 0;
  for (const auto& c : kCases) {
    EXPECT_EQ(RunBothWays(c.body).result, c.expected) << c.body;
    const std::string name = "scr_body" + std::to_string(n++);
    Script_AddText(name.c_str(), c.body);
    EXPECT_EQ(RunBothWays(("return " + name + "();").c_str()).result, c.expected) << c.body;
  }
}

// Each comparison of its two arguments that holds adds its digit.
constexpr const char* kOrderOfArguments =
    "var s; s = 0; if (argument0 < argument1) s += 1; if (argument0 <= argument1) s += 10; "
    "if (argument0 == argument1) s += 100; if (argument0 != argument1) s += 1000; "
    "if (argument0 >= argument1) s += 10000; if (argument0 > argument1) s += 100000; return s;";

// Two argument variables compared and branched on, every comparison at once (the ones that hold add
// their digit): numbers, numbers within epsilon, texts, a slot past those filled, argument_count.
TEST_F(VMFastPathTest, ArgumentsComparedWithArgumentsGiveTheSameResults) {
  Script_AddText("scr_order", kOrderOfArguments);
  Script_AddText("scr_count", "if (argument_count > argument0) return 1; return 0;");
  Script_AddText("scr_near", "if (argument0 == 0.25) return 1; if (argument0 >= 2) return 2; return 0;");
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"return scr_order(1, 2);", "real 1011"},
      {"return scr_order(2, 1);", "real 111000"},
      {"return scr_order(-0.5, -0.5);", "real 10110"},
      {"return scr_order(1, 1.00000000001);", "real 10110"},
      {"return scr_order(\"a\", \"b\");", "real 1011"},
      {"return scr_order(\"b\", \"b\");", "real 10110"},
      {"return scr_order(-1);", "real 1011"},
      {"return scr_order(0);", "real 10110"},
      {"return scr_count(0) * 10 + scr_count(5, 0);", "real 10"},
      // One argument and a constant.
      {"return scr_near(0.25000000001) * 100 + scr_near(2) * 10 + scr_near(1.99);", "real 120"},
  };
  ExpectResults(kCases);
  for (const char* text : {"return scr_order(1, \"a\");", "return scr_order(\"a\", 1);", "return scr_near(\"b\");"}) {
    EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
  }
}

// An argument compared with a constant and branched on, every comparison with the argument first and
// with it second (the ones that hold add their digit): numbers on either side, within epsilon, a slot past those filled, texts.
TEST_F(VMFastPathTest, ArgumentsComparedWithConstantsGiveTheSameResults) {
  Script_AddText("scr_order_k",
                 "var s; s = 0; if (argument0 < 2) s += 1; if (argument0 <= 2) s += 10; "
                 "if (argument0 == 2) s += 100; if (argument0 != 2) s += 1000; "
                 "if (argument0 >= 2) s += 10000; if (argument0 > 2) s += 100000; return s;");
  Script_AddText("scr_order_k2",
                 "var s; s = 0; if (2 < argument0) s += 1; if (2 <= argument0) s += 10; "
                 "if (2 == argument0) s += 100; if (2 != argument0) s += 1000; "
                 "if (2 >= argument0) s += 10000; if (2 > argument0) s += 100000; return s;");
  Script_AddText("scr_order", kOrderOfArguments);
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"return scr_order_k(1);", "real 1011"},
      {"return scr_order_k(3);", "real 111000"},
      {"return scr_order_k(2);", "real 10110"},
      {"return scr_order_k(2.00000000001) * 1000000 + scr_order_k(1.99999999999);", "real 10110010110"},
      {"return scr_order_k2(1) * 1000000 + scr_order_k2(3);", "real 111000001011"},
      {"return scr_order_k();", "real 1011"},
  };
  ExpectResults(kCases);
  for (const char* text : {"return scr_order_k(\"a\");", "return scr_order_k2(\"2\");"}) {
    EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
  }
}

// Callers holding more locals than a call record keeps find each of them again after the call, at
// every depth of a recursion whose levels hold as many, also after an error has unwound such levels.
TEST_F(VMFastPathTest, CallersWithManyLocalsKeepThemAcrossCalls) {
  Script_AddText("scr_wide",
                 "var a, b, c, d, e, f, g, h, k; a = argument0; b = a + 1; c = b + 1; d = c + 1; e = d + 1; "
                 "f = e + 1; g = f + 1; h = g + 1; k = h + 1; if (argument0 > 0) k += scr_wide(argument0 - 1); "
                 "if (argument1) k = k / 0; return a + b + c + d + e + f + g + h + k;");
  const char* const kWide =
      "var a, b, c, d, e, f, g, h, k, m, s, i; a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; g = 7; h = 8; k = 9; "
      "m = 10; s = 0; for (i = 0; i < 4; i += 1) { s += scr_wide(i, 0) + a + b + c + d + e + f + g + h + k + m; "
      "a += 1; m += 1; } return s;";
  EXPECT_EQ(RunBothWays(kWide).result, "real 682");
  // A caller past the kept slots by less than one more group of them.
  EXPECT_EQ(RunBothWays("var a, b, c, d, e, f, g; a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; g = 7; "
                        "return scr_wide(2, 0) + a + b + c + d + e + f + g;")
                .result,
            "real 163");
  const Outcome failed = RunBothWays("var a, b, c, d, e, f; a = 1; f = 6; return scr_wide(3, 1) + a + f;");
  ASSERT_EQ(failed.errors.size(), 1u);
  EXPECT_EQ(RunBothWays(kWide).result, "real 682");
}

// Locals past the slots a level numbers (the first 32 ids it meets) are read, stored and appended to
// through the general paths, beside the slotted ones, reals and texts alike.
TEST_F(VMFastPathTest, LocalsPastTheSlotsGiveTheSameResults) {
  std::string text = "var i, s, t";
  for (int32_t k = 0; k < 40; ++k) text += ", v" + std::to_string(k);
  text += ";";
  for (int32_t k = 0; k < 40; ++k) text += " v" + std::to_string(k) + " = " + std::to_string(k) + ";";
  text +=
      " t = \"a\"; s = 0; for (i = 0; i < 3; i += 1) { v39 += v0 + v32; v35 = v39 * 2; t += \"b\"; "
      "s += v35 + string_length(t); } return s + v39 + v35;";
  EXPECT_EQ(RunBothWays(text.c_str()).result, "real 1032");
}

// A call given reals alone leaves nothing in its slots to release, until the callee stores into
// them: texts and arrays stored into passed slots, into slots past them and through a native
// script's call (which moves the slots aside and back) are released by the return on every form,
// also into callers that were themselves given reals.
TEST_F(VMFastPathTest, ValuesStoredIntoArgumentSlotsAreReleasedByTheReturn) {
  Script_AddText("scr_store",
                 "var a; a[2] = argument1; argument0 = \"t\" + string(argument1); argument1 = a; "
                 "argument5 = argument0; return argument_count;");
  Script_AddText("scr_store_text", "argument0 = \"u\" + string(argument0); return string_length(argument0);");
  Script_AddText("scr_over", "return scr_store(argument0, argument1, 3) + scr_store_text(argument0) + argument0;");
  const char* const kText =
      "var i, s; s = 0; for (i = 0; i < 20; i += 1) s += scr_store(i, i, 1) + scr_over(i, 2) + scr_first(i); "
      "return s;";
  for (const bool plain : {false, true}) {
    const int64_t budget = plain ? int64_t{1} << 40 : -1;
    EXPECT_EQ(Run(kText, budget, plain).result, "real 550");  // the pools and the stack reach their sizes
    const int64_t bytes = MemoryManager_BytesInUse();
    EXPECT_EQ(Run(kText, budget, plain).result, "real 550");
    EXPECT_EQ(MemoryManager_BytesInUse(), bytes) << (plain ? "plain" : "fast");
  }
}

// Calls of every argument count, those moved one by one and those moved in fixed groups: each slot holds its own
// argument, and the slot past them reads as 0 and takes a store, whatever the call's move left there. With a text
// waiting on the caller's level just above the arguments, and with nothing above them but the run's first entry.
TEST_F(VMFastPathTest, EveryArgumentCountFillsItsSlots) {
  Script_AddText("scr_slots",
                 "var s, i; s = argument_count * 1000; "
                 "for (i = 0; i < argument_count; i += 1) s += argument[i] * (i + 1); "
                 "if (argument_count < 16) { s += argument[argument_count] * 100000; argument[argument_count] += 7; "
                 "s += argument[argument_count] * 10; } return s;");
  for (int count = 0; count <= kArgumentSlots; ++count) {
    std::string arguments;
    int64_t expected = count * 1000 + (count < kArgumentSlots ? 70 : 0);
    for (int i = 0; i < count; ++i) {
      arguments += (i > 0 ? ", " : "") + std::to_string(i + 2);
      expected += (i + 2) * (i + 1);
    }
    const std::string call = "scr_slots(" + arguments + ")";
    EXPECT_EQ(RunBothWays(("return " + call + ";").c_str()).result, "real " + std::to_string(expected));
    EXPECT_EQ(RunBothWays(("return \"x\" + string(" + call + ");").c_str()).result,
              "string x" + std::to_string(expected));
  }
}

// Script calls handed texts and arrays, alone or among reals, directly and through script_execute,
// and calls given reals while a text or an array waits below them on the caller's level (an outer
// call's argument): every share is given back by the returns, on every form.
TEST_F(VMFastPathTest, ScriptArgumentsOfEveryKindAreReleased) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  Script_AddText("scr_len", "return string_length(string(argument0)) + argument_count;");
  const char* const kText =
      "var i, s, t, a; a[2] = 5; s = 0; "
      "for (i = 0; i < 20; i += 1) { t = \"x\" + string(i); "
      "s += scr_len(t) + scr_len(a) + scr_mix(i, 2) + scr_len(t, scr_first(i), a) "
      "+ scr_len(scr_text(t), scr_mix(i, 1)) + script_execute(scr_len, t, i) "
      "+ script_execute(scr_mix, i, 3) + string_length(scr_text(t)); } return s;";
  ExpectNoGrowth(kText);
  EXPECT_EQ(RunBothWays(kText).result, "real 84670");
  // The text handed on comes back held as often as by a run that passes it nowhere.
  const auto holders = [&](const char* text, bool plain) {
    CCode code(text, false);
    EXPECT_TRUE(code.Compile("held"));
    const bool wasPlain = VM_SetPlainDecode(plain);
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, &code, &result);
    VM_SetPlainDecode(wasPlain);
    const int32_t n = CodeValue_Kind(&result) == VALUE_STRING ? Code_TextHolders(result.str) : -1;
    Value_Free(&result);
    return n;
  };
  for (const bool plain : {false, true}) {
    EXPECT_EQ(holders("var t, a, s; t = \"ab\" + \"cd\"; a[1] = t; s = 0; repeat (3) { s += scr_len(t) + scr_len(a, t) "
                      "+ scr_len(1, scr_mix(s, 1), t) + script_execute(scr_len, t, 2) + scr_len(scr_first(t)); } "
                      "return t;",
                      plain),
              holders("var t, a, s; t = \"ab\" + \"cd\"; a[1] = t; s = 0; return t;", plain))
        << (plain ? "plain" : "fast");
  }
}

// A script's `a = argumentN`, the argument stored straight into the local: a number, a text or an array (a
// write into the local's copy leaves the caller's array as it was), a slot past the filled ones, a local
// stored again while it holds the last one, directly and through script_execute; every share given back.
TEST_F(VMFastPathTest, ArgumentsStoredIntoLocals) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  Script_AddText("scr_twice", "var a, i; for (i = 0; i < 2; i += 1) a = argument0; return a + a;");
  Script_AddText("scr_wcopy", "var a, b; a = argument0; b = argument1; a[0] = 9; return a[0] * 10 + b[0];");
  Script_AddText("scr_past", "var a; a = argument1; return a;");
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"return scr_twice(\"a\" + \"b\");", "string abab"},
      {"return script_execute(scr_twice, 3);", "real 6"},
      {"var r; r[0] = 4; return scr_wcopy(r, r) * 10 + r[0];", "real 944"},
      {"var r; r[0] = 4; return script_execute(scr_wcopy, r, r) * 10 + r[0];", "real 944"},
      {"return scr_past(5);", "real 0"},
  };
  ExpectResults(kCases);
  ExpectNoGrowth(
      "var r, s, t, i; r[0] = 4; s = 0; t = \"\"; for (i = 0; i < 3; i += 1) { t += scr_twice(\"x\" + string(i)); "
      "s += scr_wcopy(r, r) + script_execute(scr_wcopy, r, r) + scr_past(i); } return t + string(s + r[0]);");
}

// Records (arrays) read from a local 2-D array and handed to scripts, directly and through
// script_execute, are the caller's still when the callee is done with them: a write into the argument
// copies it, a whole new value in the slot lets go of nothing the caller holds, a copy the callee
// keeps outlives the caller's array, and a record whose array another variable owns and writes in
// place survives that write while the callee reads it. `exit` and errors in the callee give every
// share back.
TEST_F(VMFastPathTest, ArrayElementsHandedToScriptsStayTheCallers) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  Script_AddText("scr_mk", "var r; r[0] = argument0; r[1] = argument1; r[2] = argument2; return r;");
  Script_AddText("scr_poke", "argument0[1] = 99; return argument0[1];");
  Script_AddText("scr_keep", "kept = argument0; return 0;");
  // The records it lets go of are taken again for new ones at once.
  Script_AddText("scr_wipe",
                 "var q, w; rows[0, 0] = 0; rows[0, 1] = 0; q = scr_mk(40, 50, 60); w = scr_mk(70, 80, 90); "
                 "return argument0[2] + argument1[1];");
  Script_AddText("scr_over", "argument0 = 7; return argument0 + argument_count;");
  Script_AddText("scr_quit", "var a; a = argument0; if (a[0] > 0) exit; return 5;");
  Script_AddText("scr_pass", "var a; a = argument0; return script_execute(scr_poke, argument0) + a[1];");
  Script_AddText("scr_bad", "var a; a = argument0; return a[7];");
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case kCases[] = {
      {"var b, r, s, z, o, t; z = 0; o = 1; t = 2; b[z, z] = scr_mk(1, 2, 3); s = scr_poke(b[z, z]); r = b[z, z]; return s * 10 + r[1];",
       "real 992"},
      {"var b, r, s, f, z, o, t; z = 0; o = 1; t = 2; f = scr_poke; b[o, t] = scr_mk(1, 2, 3); s = script_execute(f, b[o, t]); r = b[o, t]; "
       "return s * 10 + r[1];",
       "real 992"},
      {"var b, r, s, z, o, t; z = 0; o = 1; t = 2; b[t] = scr_mk(1, 4, 3); s = script_execute(scr_poke, b[t]); r = b[t]; return s * 10 + r[1];",
       "real 994"},
      {"var b, z, o; z = 0; o = 1; b[z, o] = scr_mk(4, 5, 6); scr_keep(b[z, o]); b = 0; return kept[2];", "real 6"},
      {"var b, z, o; z = 0; o = 1; b[z, o] = scr_mk(4, 5, 6); script_execute(scr_keep, b[z, o]); b[z, o] = 0; return kept[1];",
       "real 5"},
      {"var b, r, z, o, t; z = 0; o = 1; t = 2; b[z, z] = scr_mk(1, 2, 3); b[z, o] = b[z, z]; r = 0; "
       "r += script_execute(scr_over, b[z, z], b[z, o]) + scr_over(b[z, o]); b = b[z, o]; return r * 10 + b[t];",
       "real 173"},
      {"var b, r, z, o; z = 0; o = 1; rows[0, 0] = scr_mk(7, 8, 9); rows[0, 1] = scr_mk(1, 2, 3); b = rows; "
       "r = script_execute(scr_wipe, b[z, z], b[z, o]); rows[0, 0] = scr_mk(7, 8, 9); "
       "rows[0, 1] = scr_mk(1, 2, 3); b = rows; return r + scr_wipe(b[z, z], b[z, o]);",
       "real 22"},
      {"var b, s, i, r, z, o; z = 0; o = 1; b[z, z] = scr_mk(1, 2, 3); b[z, o] = scr_mk(0, 2, 3); s = 0; "
       "for (i = 0; i < 4; i += 1) s += script_execute(scr_quit, b[z, i mod 2]) + scr_quit(b[z, o]); "
       "r = b[z, z]; return s * 10 + r[1];",
       "real 302"},
      {"var b, r, z, o; z = 0; o = 1; b[z, z] = scr_mk(1, 2, 3); r = script_execute(scr_pass, b[z, z]); b = b[z, z]; "
       "return r * 10 + b[1];",
       "real 1012"},
  };
  ExpectResults(kCases);
  for (const Case& c : kCases) ExpectNoGrowth(c.text);
  const char* const kErrors[] = {
      "var b, z, o; z = 0; o = 1; b[z, z] = scr_mk(1, 2, 3); return script_execute(scr_bad, b[z, z]);",
      "var b, z, o; z = 0; o = 1; b[z, z] = scr_mk(1, 2, 3); return scr_bad(b[z, z]);"};
  ExpectErrors(kErrors);
  for (const char* text : kErrors) ExpectNoGrowth(text);
}

// Elements of array arguments read by index (`argument0[i]`, `argument1[i, j]`): numbers, texts and
// arrays as the getter gives them, an index past the end or into a number reported, slots past those
// given read as 0; the records come back with every share they lent.
TEST_F(VMFastPathTest, ElementsOfArgumentsReadByIndexGiveTheSameResults) {
  Script_AddText("scr_at", "return argument0[argument1];");
  Script_AddText("scr_at2", "return argument0[argument1, argument2] + argument_count;");
  Script_AddText("scr_deep", "var r; r = argument0[1]; return r[0] + argument0[0];");
  Script_AddText("scr_name", "return argument0[0] + string(argument2[0]);");
  // In expressions, tests and element copies, indexed by constants and by locals.
  Script_AddText("scr_sum",
                 "var i, s; s = 0; for (i = 0; i < argument1; i += 1) s += argument0[i] * 2 - argument0[0]; return s;");
  Script_AddText("scr_cmp",
                 "if (argument0[1] == 4) return 100; if (argument0[0] != argument1[0]) return argument0[0] - "
                 "argument1[0]; return argument0[2] - argument1[2];");
  Script_AddText("scr_copy",
                 "var b, i, r; for (i = 0; i < 3; i += 1) b[i] = argument0[i]; r = b[1]; "
                 "return b[0] + string(r[0]) + b[2];");
  Script_AddText("scr_last", "return argument3[0];");
  Script_AddText("scr_third", "return argument0[2] + 1;");
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case kCases[] = {
      {"var a, s, i; for (i = 0; i < 5; i += 1) a[i] = i * i; s = 0; for (i = 0; i < 5; i += 1) s += scr_at(a, i); "
       "return s;",
       "real 30"},
      {"var g; g[1, 2] = 7; g[0, 0] = 2; return scr_at2(g, 1, 2) * 10 + scr_at2(g, 0, 0);", "real 105"},
      {"var a, b; b[0] = 40; a[0] = 2; a[1] = b; return scr_deep(a) + scr_deep(a);", "real 84"},
      {"var t; t[0] = \"ab\"; return scr_name(t, 0, t) + scr_name(t, 1, t);", "string abababab"},
      {"var a; a[0] = 9; a[1] = 4; return scr_at(a) * 10 + scr_at2(a, 0, 1);", "real 97"},
      {"var a; a[0] = 9; a[1] = 4; return scr_at(a, -0.5) * 10 + scr_at(a, 1.75);", "real 94"},
      {"var a, i; for (i = 0; i < 4; i += 1) a[i] = i + 3; return scr_sum(a, 4) * 10 + scr_sum(a, 1);", "real 243"},
      {"var a, b; a[0] = 5; a[1] = 1; a[2] = 8; b[0] = 5; b[1] = 2; b[2] = 6; "
       "return scr_cmp(a, b) * 100 + scr_cmp(b, a) * 10 + scr_cmp(b, b);",
       "real 180"},
      {"var a, b, t; a[0] = 5; a[1] = 4; b[0] = 7; t[0] = \"x\"; t[1] = a; t[2] = \"y\"; "
       "return string(scr_cmp(a, b)) + scr_copy(t) + scr_copy(t);",
       "string 100x5yx5y"},
  };
  ExpectResults(kCases);
  for (const Case& c : kCases) ExpectNoGrowth(c.text);
  const char* const kErrors[] = {"var a; a[1] = 3; return scr_at(a, 2);", "return scr_at(5, 0);",
                                 "var a; a[0] = 1; return scr_at(a, -1);", "var a; a[0] = 1; return scr_at(a, 32001);",
                                 "var a; a[0] = 1; return scr_last(a);", "var a; a[0] = 1; return scr_sum(a, 2);",
                                 // A constant index past the array's end, and into a number.
                                 "var a; a[1] = 1; return scr_third(a);", "return scr_third(4);"};
  ExpectErrors(kErrors);
}

// Two one-index elements side by side in one op (`a[1] != b[1]`, `b[0] - a[0]`), compared and branched on
// or taken into an arith: of local, self's and global arrays and of arguments, equal within the epsilon;
// a text, an array or a zero divisor on either side, or an index out of range, as the records one by one.
TEST_F(VMFastPathTest, TwoElementsInOneOpGiveTheSameResults) {
  Script_AddText("scr_order",
                 "var a, b; a = argument0; b = argument1; if (a[0] != b[0]) return a[0] - b[0]; "
                 "if (argument0[1] < argument1[1]) return argument1[1] - argument0[1]; return b[2] mod a[2];");
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, b, c; a[0] = 3; a[1] = 1; a[2] = 4; b[0] = 3; b[1] = 6; b[2] = 9; c[0] = 5; "
       "return scr_order(c, a) * 1000 + scr_order(a, b) * 100 + scr_order(b, a) * 10 + scr_order(b, b);",
       "real 2540"},
      {"var a, b, n; a[0] = 0.1 + 0.2; b[0] = 0.3; n = 0; if (a[0] == b[0]) n += 1; if (a[0] >= b[0]) n += 2; "
       "hp[1] = 7; global.g[2] = 2; if (hp[1] > global.g[2]) n += 4; return n * 100 + hp[1] * global.g[2];",
       "real 714"},
      {"var a, b; a[0] = \"x\"; b[0] = \"y\"; a[1] = 2; b[1] = \"z\"; if (a[0] != b[0]) return a[0] + b[0]; return 0;",
       "string xy"},
      {"var a, b, c; a[0] = 4; c[0] = 1; b[0] = c; a[1] = 0; return a[1] + a[0] * (a[0] - a[1]);", "real 16"},
      // Reals, then texts in the same elements: the pair's record runs whole, then its instructions one by one.
      {"var a, b, i, s; s = \"\"; for (i = 0; i < 3; i += 1) { a[0] = i; b[0] = 1; if (i == 2) { a[0] = \"k\"; "
       "b[0] = \"j\"; } if (a[0] != b[0]) s += \"d\"; else s += \"e\"; s += string(a[0] + b[0]); } return s;",
       "string d1e2dkj"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var a, b; a[0] = 1; b[0] = \"t\"; return a[0] - b[0];",
      "var a, b; a[0] = 1; b[0] = \"t\"; if (a[0] < b[0]) return 1; return 0;",
      "var a, b; a[0] = 1; b[0] = 2; return a[0] - b[1];",
      "var a, b; a[0] = 1; b[0] = 2; if (a[2] < b[0]) return 1; return 0;",
      "var a, b; a[0] = 1; b[0] = 0; return a[0] mod b[0];",
  };
  ExpectErrors(kErrors);
}

// Built-ins handed one argument or two (a real, a text, an array, a text and a real, two texts) or
// more release every text and array they were passed, on every form: a run adds nothing to the memory in use.
TEST_F(VMFastPathTest, BuiltinArgumentsOfEveryKindAreReleased) {
  const char* const kText =
      "var i, s, t, a; a[3] = 1; s = 0; "
      "for (i = 0; i < 20; i += 1) { t = \"x\" + string(i); "
      "s += string_length(t) + string_length(\"ab\" + t) + string_byte_at(t, 1) + string_pos(\"1\", t) "
      "+ string_pos(t, \"<\" + t) + string_length(string(a)) + string_byte_at(chr(65 + i), 1) "
      "+ string_length(string_copy(t + \"yz\", 1, 2)); } return s;";
  ExpectNoGrowth(kText);
  EXPECT_EQ(RunBothWays(kText).result, "real 4472");
}

// A built-in called as a statement has its result dropped by the record after it: a number's with the
// call, a text's by that record, as is any a branch reaches.
TEST_F(VMFastPathTest, BuiltinResultsDroppedAsStatementsGiveTheSameResults) {
  const char* const kCases[] = {
      "var i, s, t; s = 0; t = \"ab\"; for (i = 0; i < 30; i += 1) { string_length(t); string(i); t += \"c\"; "
      "s += string_length(t); } return s;",
      "var i, s; s = 0; for (i = 0; i < 30; i += 1) { if (i mod 3 == 0) string_length(\"x\"); else string(i); "
      "s += i; } return s;",
      "var i, s; s = 0; for (i = 0; i < 10; i += 1) { string_length(\"ab\"); string_length(string(i)); "
      "if (i == 7) return s; s += i; } string_length(\"ab\");",
  };
  EXPECT_EQ(RunBothWays(kCases[0]).result, "real 525");
  EXPECT_EQ(RunBothWays(kCases[1]).result, "real 435");
  EXPECT_EQ(RunBothWays(kCases[2]).result, "real 21");
}

// A built-in's quick form takes the calls it can where their arguments lie (none, one or two numbers
// here), its result kept, dropped as a statement or passed on; the calls it declines go to the row, whose
// arguments are released as ever. The same on every form, the steps counted as for any call.
TEST_F(VMFastPathTest, QuickFormsOfBuiltinsTakeTheirCallsAndLeaveTheRestToTheRow) {
  static int s_quick = 0;
  static int s_row = 0;
  if (int32_t id = -1; !Function_Find("quick_sum", &id)) {
    TQuickRoutine* quick = nullptr;
    *CodeFunction_AppendEntries(1, &quick) = {"quick_sum",
                                              [](SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
                                                ++s_row;
                                                double sum = 0;
                                                for (int32_t i = 0; i < argc; ++i) {
                                                  sum += CodeValue_Kind(&args[i]) == VALUE_REAL ? args[i].val : 100;
                                                }
                                                CodeValue_SetReal(result, sum);
                                              },
                                              -1, Base_NameHash("quick_sum"), 0};
    *quick = [](const SValue* args, int32_t argc, SValue* out) {
      if (argc > 2) return false;
      double sum = 0;
      for (int32_t i = 0; i < argc; ++i) {
        if (CodeValue_Kind(&args[i]) != VALUE_REAL) return false;
        sum += args[i].val;
      }
      ++s_quick;
      out->val = sum;
      out->flags = 0;
      out->kind = VALUE_REAL;
      return true;
    };
  }
  const struct {
    const char* text;
    const char* expected;
    int quick, row;  // calls each took, on each form
  } kCases[] = {
      {"return quick_sum();", "real 0", 1, 0},
      {"var a; a = 5; return quick_sum(a, 2) * 10 + quick_sum(a);", "real 75", 2, 0},
      {"var i; hp = 0; for (i = 0; i < 4; i += 1) { quick_sum(i); quick_sum(); hp += quick_sum(i, hp); } return hp;",
       "real 11", 12, 0},
      {"var a; a = quick_sum(quick_sum(1, 2), quick_sum()); return a;", "real 3", 3, 0},
      {"return quick_sum(1, 2, 3);", "real 6", 0, 1},
      {"var t; t = \"ab\"; quick_sum(t); return quick_sum(t + \"c\", 1) + quick_sum(2);", "real 103", 1, 2},
      // Entries other than values pending under the arguments (the constants), or among them.
      {"var a; a = 4; return 7 + quick_sum(a, a) * (2 + quick_sum(a));", "real 55", 1, 1},
      {"var a; a = 4; return 3 * quick_sum(a, 1 + 1) - quick_sum(5 > a, true);", "real 16", 1, 1},
  };
  for (const auto& c : kCases) {
    s_quick = 0;
    s_row = 0;
    EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
    EXPECT_EQ(s_quick, 3 * c.quick) << c.text;
    EXPECT_EQ(s_row, 3 * c.row) << c.text;
  }
  ExpectNoGrowth(kCases[5].text);
  // A traced call is the row's, whatever its count, so that the trace names it.
  Core_State().launch.traceCalls = true;
  s_quick = 0;
  s_row = 0;
  const std::string traced = RunBothWays(kCases[2].text).result;
  Core_State().launch.traceCalls = false;
  EXPECT_EQ(traced, kCases[2].expected);
  EXPECT_EQ(s_quick, 0);
  EXPECT_EQ(s_row, 3 * kCases[2].quick);
}

// An element's constant index past the short push's range, whose operand's low bits are a local's id and
// that local in the slot the index would be read from: the constant stands, and its range error is given.
TEST_F(VMFastPathTest, LongConstantIndexIsNotReadAsALocal) {
  const int32_t id = Code_Variable_Add("vm_fp_held");
  const char* const kUses[] = {"return a[K];", "return a[0, K];", "s = a[K] * 2 + 1; return s;",
                               "for (i = 0; i < 3; i += 1) s += a[K]; return s;", "a[K] = 5; return a[1];"};
  for (const int32_t high : {0x20000000, 0x40000000}) {
    for (std::string use : kUses) {
      for (size_t at; (at = use.find('K')) != std::string::npos;) use.replace(at, 1, std::to_string(high | id));
      const std::string text = "var vm_fp_held, a, s, i; vm_fp_held = 1; a[0] = 10; a[1] = 20; s = 0; " + use;
      EXPECT_FALSE(RunBothWays(text.c_str()).errors.empty()) << text;
    }
  }
}

// A real's truth branched on straight after its conversion, a half and below false, through a `!` or not,
// by `if`, `while` and `until`, whatever pushed it; a loop long enough that its jumps pump messages.
TEST_F(VMFastPathTest, TruthOfARealGoesStraightToItsBranch) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var i, n; n = 0; for (i = 0; i < 10; i += 1) { if (i - 0.5) n += 1; else n += 100; } return n;", "real 208"},
      {"var a, i, n; a[0] = 0.5; a[1] = 0.6; a[2] = -1; a[3] = 2; n = 0; "
       "for (i = 0; i < 4; i += 1) if (!a[i]) n += 1 << i; return n;",
       "real 5"},
      {"var n; n = 5000; while (n) n -= 1; return n;", "real 0"},
      {"var t, n; t = \"abcde\"; n = 0; while (string_length(t) - n) n += 1; return n;", "real 5"},
      {"var n; n = 0; do n += 1; until (string_length(string(n)) - 1); return n;", "real 10"},
      // Texts among the reals the same test meets: the conversion's own, false.
      {"var a, i, n; a[0] = \"x\"; a[1] = 1; a[2] = \"\"; a[3] = 0.75; n = 0; "
       "for (i = 0; i < 4; i += 1) { if (a[i]) n += 1 << i; if (!a[i]) n += 16 << i; } return n;",
       "real 90"},
  };
  ExpectResults(kCases);
}

// Texts passed to the quick forms of the map and text rows are let go as the rows let go of them:
// keys made for the call freed, kept ones still held, on every form.
TEST_F(VMFastPathTest, QuickFormsLetGoOfTheTextsTheyAreGiven) {
  if (int32_t id = -1; !Function_Find("ds_map_create", &id)) InitDataStructureFunctions();
  const char* const text =
      "var m, i, w, n; m = ds_map_create(); n = 0;"
      "for (i = 0; i < 30; i += 1) ds_map_add(m, \"k\" + string(i), i);"
      "for (i = 0; i < 60; i += 1) { w = \"k\" + string(i mod 40);"
      "  if (ds_map_exists(m, w)) ds_map_replace(m, w, ds_map_find_value(m, w) + 1); else ds_map_add(m, w, 0);"
      "  n += ds_map_exists(m, \"k\" + string(i)) + string_length(w + \"x\") + string_length(w);"
      "  n += string_pos(\"1\", w + \"1\") + ord(w + \"\") + string_count(\"k\", \"k\" + w) + string_byte_length(w + w);"
      "  ds_map_replace(m, \"k\" + string(i mod 7), ds_map_find_value(m, \"k\" + string(i mod 5))); }"
      "n += ds_map_find_value(m, \"k3\") + ds_map_size(m); ds_map_destroy(m); return n;";
  EXPECT_EQ(RunBothWays(text).result, "real 7501");
  ExpectNoGrowth(text);
  // Texts they hand back out of a map or a list: kept, passed on, and dropped as a statement.
  const char* const read =
      "var m, l, i, t, n; m = ds_map_create(); l = ds_list_create(); n = 0;"
      "for (i = 0; i < 8; i += 1) { ds_map_add(m, \"k\" + string(i), \"v\" + string(i)); ds_list_add(l, \"e\" + "
      "string(i)); }"
      "for (i = 0; i < 40; i += 1) { ds_map_find_value(m, \"k\" + string(i mod 8)); ds_list_find_value(l, i mod 8);"
      "  t = ds_map_find_value(m, \"k\" + string(i mod 8)); n += string_length(t + ds_list_find_value(l, i mod 8));"
      "  n += string_length(ds_map_find_value(m, \"k1\")); }"
      "ds_map_destroy(m); ds_list_destroy(l); return n;";
  EXPECT_EQ(RunBothWays(read).result, "real 240");
  ExpectNoGrowth(read);
  // Keys too long to compare in line, another block than the map's, hashed or not.
  const char* const longKeys =
      "var m, k, n; m = ds_map_create(); ds_map_add(m, \"a key longer than sixteen\" + \"\", 4);"
      "k = \"a key longer than \" + \"sixteen\"; n = ds_map_exists(m, k) + ds_map_find_value(m, k) * 10;"
      "n += ds_map_find_value(m, k + \"\") * 100 + ds_map_exists(m, k + \"!\") * 1000; ds_map_destroy(m); return n;";
  EXPECT_EQ(RunBothWays(longKeys).result, "real 441");
  ExpectNoGrowth(longKeys);
}

// The quick forms of string_copy and string_char_at give the row's part, their text let go as the row lets
// go of it (a text made for the call freed, a kept one still held); a range past the text, and any argument
// not a number after the text, are the row's, with its error and result.
TEST_F(VMFastPathTest, TextPartsAreTheRowsAndLeaveTheRestToIt) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var s; s = \"hello world\"; return string_copy(s, 1, 5) + \"|\" + s;", "string hello|hello world"},
      {"var s; s = \"hello\"; return string_copy(s, 0, 2) + string_copy(s, 4, 9) + string_copy(s, 2.5, 1.5);",
       "string heloel"},
      {"var s; s = \"h\u00e9llo\"; return string_copy(s, 2, 3) + string_copy(\"x\" + s, 1, 1);", "string \u00e9llx"},
      {"var i, n, s; s = \"abcdefgh\"; n = 0; for (i = 0; i < 30; i += 1) { string_copy(s + \"\", i mod 9, 3);"
       "  n += string_length(string_copy(s + string(i), i mod 9, 3)); } return n;",
       "real 89"},
      {"return string_copy(\"abc\", 5, 2) + \"|\";", "string |"},
      {"return string_copy(\"abc\", \"2\", 1);", "string <null>"},
      {"var s; s = \"h\u00e9llo\"; return string_char_at(s, 2) + string_char_at(s, 0) + string_char_at(s, 5.5) + s;",
       "string \u00e9hh\u00e9llo"},
      {"var i, t; t = \"\"; for (i = 0; i < 12; i += 1) { string_char_at(\"abc\" + \"def\", i); "
       "t += string_char_at(\"abc\" + string(i), i); } return t;",
       "string aabc4"},
      {"return string_char_at(\"abc\", 4) + \"|\" + string_char_at(\"abc\", \"1\");", "string |"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
    ExpectNoGrowth(c.text);
  }
}

// string_pos through its quick form finds by characters as the row does: a one-byte character in a text
// of such, at either end, absent, in an empty text, and beside texts of wider characters and longer
// searches; string_lower and string_upper map as the row maps, a number the row's; a text made for the
// call freed.
TEST_F(VMFastPathTest, TextPositionsAndCasesAreTheRows) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var s; s = \"hello world\"; return string_pos(\"h\", s) * 10000 + string_pos(\"d\", s) * 100 + "
       "string_pos(\"o\" + \"\", s + \"\");",
       "real 11105"},
      {"var s; s = \"hello\"; return string_pos(\"z\", s) + string_pos(\"o\", \"\") + string_pos(\"\", s);", "real 0"},
      {"var s; s = \"h\u00e9llo\"; return string_pos(\"o\", s) * 100 + string_pos(\"\u00e9\", s) * 10 + "
       "string_pos(\"lo\", \"hello\");",
       "real 524"},
      {"var i, n; n = 0; for (i = 0; i < 20; i += 1) n += string_pos(string(i mod 10), \"0123456789\" + string(i));"
       " return n;",
       "real 110"},
      {"var s; s = \"Hello W\u00f6rld\"; string_lower(s + \"!\"); return string_lower(s) + string_upper(s + \"x\") + s + "
       "string_lower(\"\") + string(string_length(string_upper(string_lower(s))));",
       "string hello w\u00f6rldHELLO W\u00d6RLDXHello W\u00f6rld11"},
      {"return string_upper(5) + \"|\" + string_lower(\"ABC\" + string(2));", "string |abc2"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
    ExpectNoGrowth(c.text);
  }
}

// string() of a number through its quick form is the row's text, kept, passed on or dropped; another kind
// is the row's.
TEST_F(VMFastPathTest, NumbersTextsAreTheRows) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var a, b, c; a = 5; b = -0.25; c = 1000000000; return string(a) + \"|\" + string(b) + \"|\" + "
       "string(c * c * 100) + \"|\" + string(a / 3) + \"|\" + string(b * 0);",
       "string 5|-0.25|100000000000000000000.00|1.67|0"},
      {"var i, n; n = 0; for (i = 0; i < 20; i += 1) { string(i / 4); n += string_length(string(i * 1.5)); } return n;",
       "real 63"},
      {"var a, t; a[0] = 1; t = \"t\"; return string(t) + string(t + \"u\") + string(a[0] > 0) + string(a);",
       "string ttu1{ { 1 },  }"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
    ExpectNoGrowth(c.text);
  }
}

// ds_map_add through its quick form: a text or number under a new key added, an old key left as it was,
// the texts let go as the row lets go of them; an array put in is the row's.
TEST_F(VMFastPathTest, MapAddsAreTheRows) {
  if (int32_t id = -1; !Function_Find("ds_map_create", &id)) InitDataStructureFunctions();
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var m, n, t; m = ds_map_create(); t = \"a\"; n = ds_map_add(m, t, 1) + ds_map_add(m, \"a\", 2) * 10;"
       " n += ds_map_add(m, 3, t + \"u\") * 100; ds_map_add(m, t + \"b\", t); ds_map_add(m, 3, 0);"
       " t = string(n + ds_map_find_value(m, \"a\")) + ds_map_find_value(m, 3) + ds_map_find_value(m, \"ab\");"
       " ds_map_destroy(m); return t;",
       "string 102aua"},
      {"var m, a, b; a[0] = 5; m = ds_map_create(); ds_map_add(m, \"k\", a); b = ds_map_find_value(m, \"k\");"
       " ds_map_destroy(m); return b[0];",
       "real 5"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
    ExpectNoGrowth(c.text);
  }
}

// ds_grid_add through its quick form: a real added to a real cell where whole coordinates name it; texts,
// a cell of another kind, rounded coordinates and a cell outside the grid are the row's, as its result is.
TEST_F(VMFastPathTest, GridAddsAreTheRows) {
  if (int32_t id = -1; !Function_Find("ds_grid_create", &id)) InitDataStructureFunctions();
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var g, n; g = ds_grid_create(3, 2); ds_grid_add(g, 1, 1, 2); ds_grid_add(g, 1, 1, 0.5);"
       " n = ds_grid_add(g, 2, 1, 4); ds_grid_add(g, 1.6, 0.4, 7); ds_grid_add(g, 5, 1, 1);"
       " n += ds_grid_get(g, 1, 1) * 100 + ds_grid_get(g, 2, 1) * 10 + ds_grid_get(g, 2, 0); ds_grid_destroy(g);"
       " return n;",
       "real 297"},
      {"var g, t; g = ds_grid_create(2, 2); ds_grid_set(g, 0, 0, \"ab\"); ds_grid_add(g, 0, 0, \"c\");"
       " ds_grid_add(g, 1, 1, \"x\"); ds_grid_add(g, 1, 0, \"y\"); ds_grid_add(g, 1, 0, 2);"
       " t = ds_grid_get(g, 0, 0) + ds_grid_get(g, 1, 1) + string(ds_grid_get(g, 1, 0)); ds_grid_destroy(g); return t;",
       "string abcx2"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunBothWays(c.text).result, c.expected) << c.text;
    ExpectNoGrowth(c.text);
  }
}

// Texts passed to scripts, made for the call (their last share the argument's) or held elsewhere, beside an array
// before or after them and under a text the level keeps pending: each share is given up once on return.
TEST_F(VMFastPathTest, TextArgumentsAreReleasedOnceOnReturn) {
  Script_AddText("scr_tarr", "return string_length(argument0) + string_length(argument2) + argument1[1];");
  Script_AddText("scr_tsum", "return string_length(argument0) + string_length(argument1);");
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"var i, n, a, t; a[1] = 2; n = 0; t = \"xyz\"; for (i = 0; i < 20; i += 1) n += scr_tarr(\"k\" + string(i), a, t);"
       " return n + string_length(t);",
       "real 153"},
      {"var i, n, t; n = 0; t = \"xyz\"; for (i = 0; i < 20; i += 1) n += string_length(t + string(scr_tsum(t, \"k\" + "
       "string(i)))); return n;",
       "real 80"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunBothWays(c.text).result, c.result) << c.text;
    ExpectNoGrowth(c.text);
  }
}

// Recursion past the stack's limit, or past the bound on the texts its suspended levels hold, ends the
// run the same way at the same instruction on every form, each with its "Stack overflow..." box.
TEST_F(VMFastPathTest, RecursionPastTheLimitsIsReportedTheSameWay) {
  Script_AddText("scr_down", "return scr_down(argument0 + 1) + 1;");
  Script_AddText("scr_held", "return argument0 + scr_held(argument0);");
  const int32_t previous = VM_SetStackLimit(1 << 20);
  const struct {
    const char* text;
    const char* box;
  } cases[] = {{"return scr_down(0);", "Stack overflow...: scr_down"},
               {"var t, i; t = \"\"; for (i = 0; i < 1000; i += 1) t += \"x\"; return scr_held(t);",
                "Stack overflow...: scr_held"}};
  for (const auto& c : cases) {
    test::ScopedTestHost host;
    const Outcome fast = RunBothWays(c.text);
    EXPECT_TRUE(fast.errors.empty()) << c.text;
    EXPECT_EQ(host.messages, std::vector<std::string>(3, c.box)) << c.text;
  }
  VM_SetStackLimit(previous);
}

// Texts held by the levels a recursion leaves waiting (passed first, passed second, pending under four arguments) stop
// it at the bound on held texts at the same depth on every form, short of where the stack's own limit stops the same
// recursion passing numbers.
TEST_F(VMFastPathTest, TextsHeldByWaitingLevelsStopRecursionAtTheSameDepth) {
  Script_AddText("scr_text_first", "hp += 1; return scr_text_first(argument0) + 1;");
  Script_AddText("scr_text_second", "hp += 1; return scr_text_second(0, argument1) + 1;");
  Script_AddText("scr_text_pending", "hp += 1; return argument2 + scr_text_pending(0, 1, argument2, 3);");
  const int32_t previous = VM_SetStackLimit(1 << 20);
  CCode count("return hp;", false);
  ASSERT_TRUE(count.Compile("count"));
  const auto depth = [&](const std::string& entry, bool plain) {
    CCode code(entry.c_str(), false);
    EXPECT_TRUE(code.Compile("entry"));
    const bool wasPlain = VM_SetPlainDecode(plain);
    test::ScopedTestHost host;
    int64_t left = 0;
    const std::string out = RunThenCount(&code, &count, plain ? int64_t{1} << 40 : -1, &left);
    VM_SetPlainDecode(wasPlain);
    EXPECT_EQ(host.messages.size(), 1u) << out;
    return std::stod(out.substr(out.rfind("hp real ") + 8));
  };
  const std::string text = "var t, i; t = \"\"; for (i = 0; i < 1000; i += 1) t += \"xxxxxxxxxx\"; hp = 0; return ";
  for (const char* const call : {"scr_text_first(t);", "scr_text_second(0, t);", "scr_text_pending(0, 1, t, 3);"}) {
    const std::string held = text + call;
    std::string numbers = "hp = 0; return " + std::string(call);
    numbers.replace(numbers.find('t', numbers.find('(')), 1, "2");
    const double reached = depth(held, true);
    EXPECT_EQ(depth(held, false), reached) << call;
    EXPECT_LT(reached, depth(numbers, false)) << call;
  }
  VM_SetStackLimit(previous);
}

// Recursion to the stack's limit through levels that run the joined records (two locals stored, a
// local and K tested, two locals' op, a number on the stack and K): as the limit moves by a word at a
// time the overflow falls on each of them in turn, and every form stops at the same instruction, the
// count in `hp` as far along and, counted, after the same steps.
TEST_F(VMFastPathTest, JoinedRecordsAtTheStackLimitStopWhereTheInstructionsWould) {
  Script_AddText("scr_deep",
                 "var a, b, i; a = argument0; b = argument1; for (i = 0; i < 2; i += 1) { a += b; hp += 1; } "
                 "hp += 1; return scr_deep(a * b + 1, b) + (a + b) mod 5;");
  // Arguments compared with each other and with constants, without locals.
  Script_AddText("scr_deep_args",
                 "if (argument1 >= argument0) hp += 1; if (argument0 < 3) hp += 2; "
                 "return scr_deep_args(argument0 + 1, argument1) + (argument0 mod 3);");
  // A real expression of many entries at once, whose program tests no room of its own.
  Script_AddText("scr_deep_real",
                 "var a, b, c; a = argument0; b = argument1; c = a * (b + (a - (b * (a + (b - (a * (b + 0.5))))))); "
                 "hp += 1; return scr_deep_real(c mod 7 + 1, b) + c mod 3;");
  for (const char* const entry : {"hp = 0; return scr_deep(1, 2);", "hp = 0; return scr_deep_args(1, 2);",
                                  "hp = 0; return scr_deep_real(1.5, 2);"}) {
    SCOPED_TRACE(entry);
    CCode deep(entry, false);
    CCode count("return hp;", false);
    ASSERT_TRUE(deep.Compile("deep"));
    ASSERT_TRUE(count.Compile("count"));
    const auto run = [&](bool plain, int64_t budget) {
      const bool wasPlain = VM_SetPlainDecode(plain);
      int64_t left = 0;
      test::ScopedTestHost host;
      std::string out = RunThenCount(&deep, &count, budget, &left);
      for (const std::string& box : host.messages) out += " | box " + box;
      VM_SetPlainDecode(wasPlain);
      return std::make_pair(out, left);
    };
    // Past a doubling by more than the margin: the last growth then takes the stack to the limit itself.
    constexpr int32_t kFrom = (1 << 16) + 4096;
    const int32_t previous = VM_SetStackLimit(kFrom);
    for (int32_t limit = kFrom; limit < kFrom + 512; limit += 4) {
      VM_SetStackLimit(limit);
      const auto plain = run(true, int64_t{1} << 40);
      EXPECT_NE(plain.first.find("Stack overflow"), std::string::npos) << plain.first;
      EXPECT_EQ(run(false, -1).first, plain.first) << limit;
      EXPECT_EQ(run(false, int64_t{1} << 40), plain) << limit;
    }
    VM_SetStackLimit(previous);
  }
}

// A window whose message pump sets a step budget on its first pump, as a debugger's request handled
// there may.
class BudgetingWindow final : public platform::IWindow {
 public:
  bool Create(int32_t, int32_t, const char*) override { return true; }
  void ProcessMessages() override {
    if (pumps++ == 0) Code_State().codeStepBudget = budget;
  }
  void PostQuit() override {}
  bool QuitRequested() const override { return false; }
  void ClearQuit() override {}
  void Focus() override {}
  bool Visible() const override { return false; }
  bool Active() const override { return false; }
  bool Exists() const override { return true; }
  void Destroy() override {}
  int64_t budget = 0;
  int pumps = 0;
};

// A budget set by a pump of messages inside a joined record (a loop's step, a local's test, a case, a run of
// whole cases, a number's test against K) counts from the instruction after the jump that pumped, on every form: the
// jumps before it move the pump onto each record in turn.
TEST_F(VMFastPathTest, ABudgetSetByAPumpCountsFromTheJumpThatPumped) {
  BudgetingWindow window;
  platform::IWindow* previous = platform::Window_Set(&window);
  for (int32_t phase = 0; phase < 8; ++phase) {
    const std::string text =
        "var i, j, n; n = 0; hp = 0; for (j = 0; j < " + std::to_string(phase) +
        "; j += 1) {} for (i = 0; i < 100000; i += 1) { if (n < 3) hp += 1; else hp += 2; n = (n + 1) mod 5; "
        "switch (n mod 3) { case 0: hp += 10; break; default: hp += 100; } if (n mod 2 == 0) hp += 1000; "
        "switch (n) { case 1: hp += 3; break; case 2: hp += 5; break; case 3: hp += 7; } } "
        "return hp;";
    CCode code(text.c_str(), false);
    CCode count("return hp;", false);
    ASSERT_TRUE(code.Compile("pumped"));
    ASSERT_TRUE(count.Compile("count"));
    for (const int64_t budget : {0, 1, 2, 3, 5}) {
      const auto run = [&](bool plain) {
        const bool wasPlain = VM_SetPlainDecode(plain);
        VM_Init();  // the jumps counted from 0, the first pump at the same jump each way
        window.pumps = 0;
        window.budget = budget;
        int64_t left = 0;
        std::string out = RunThenCount(&code, &count, -1, &left);
        VM_SetPlainDecode(wasPlain);
        return out;
      };
      const std::string plain = run(true);
      EXPECT_NE(plain.find("Step budget exhausted"), std::string::npos) << plain;
      EXPECT_EQ(run(false), plain) << "phase " << phase << ", budget " << budget;
    }
  }
  platform::Window_Set(previous);
}

// A quiet built-in's error report may hand control to whoever takes it (a debugger standing in for the
// dialog): a budget set there counts from the record after the call on every form, the call's dropped
// result included, as it does after any other built-in.
TEST_F(VMFastPathTest, ABudgetSetWhileAQuietBuiltInReportsCountsFromTheNextRecord) {
  static int64_t s_budget = 0;
  // A row marked quiet that reports an error, as the data-structure rows do for a missing structure.
  if (int32_t id = -1; !Function_Find("quiet_report", &id)) {
    *CodeFunction_AppendEntries(1) = {"quiet_report",
                                      [](SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
                                        Code_ReportError("quiet_report: nothing there");
                                        CodeValue_SetReal(result, 7);
                                      },
                                      -1, Base_NameHash("quiet_report"), FUNCTION_QUIET};
  }
  const CodeErrorSink previousSink = Code_State().errorSink;
  Code_State().errorSink = [](const char*, bool) { Code_State().codeStepBudget = s_budget; };
  const char* const kCases[] = {
      "hp = 0; quiet_report(); hp = 5; hp += 1; return hp;",
      "var v; hp = 0; v = quiet_report(1); hp = v; hp += 1; return hp;",
      "hp = 0; quiet_report(1, 2); hp = 5; hp += 1; return hp;",
  };
  for (const char* text : kCases) {
    CCode code(text, false);
    CCode count("return hp;", false);
    ASSERT_TRUE(code.Compile("quiet"));
    ASSERT_TRUE(count.Compile("count"));
    for (const int64_t budget : {0, 1, 2}) {
      s_budget = budget;
      const auto run = [&](bool plain) {
        const bool wasPlain = VM_SetPlainDecode(plain);
        int64_t left = 0;
        std::string out = RunThenCount(&code, &count, -1, &left);
        VM_SetPlainDecode(wasPlain);
        return out;
      };
      const std::string plain = run(true);
      EXPECT_NE(plain.find("Step budget exhausted"), std::string::npos) << plain;
      EXPECT_EQ(run(false), plain) << text << ", budget " << budget;
    }
  }
  Code_State().errorSink = previousSink;
}

TEST_F(VMFastPathTest, ErrorsAreReportedTheSameWay) {
  const char* const kCases[] = {
      "var x; x = 1; return x / 0;",
      "var x; x = 1; return x mod 0;",
      "var i; i = \"x\"; if (i < 3) return 1; return 2;",
      "var i; i = \"x\"; i += 1; return i;",
      "var x; x = 3; if (x == \"a\") return 1; return 0;",
      "hp = 3; if (hp != \"a\") return 1; return 0;",
      "return scr_mix(\"a\", 1);",
      // A real constant closer to zero than epsilon divides as zero.
      "var x; x = 1; return x / 0.00000000001;",
      "hp = 1; return hp mod 0.00000000001;",
      // Element indices out of range: below zero, past the row's end, past the row limit, no array.
      "var a, i; a[2] = 0; i = -1; return a[i];",
      "var a, i; a[2] = 0; i = -4; a[i mod 3] = 1; return 0;",
      "var a, i; a[2] = 0; i = 5; return a[i];",
      "var a, i; a[2] = 0; i = 40000; return a[i];",
      "var a, i; i = 1; return a[i];",
      "var a, i, x; i = 0; x = 0; a[0] = 1; a[i] /= x; return a[0];",
      "var a, i, x; i = 0; x = 1; a[0] = 1; a[i + 1] += x; return a[1];",
      // Either index of two out of range.
      "var a, i; a[1, 1] = 0; i = 32000; return a[0, i];",
      "var a, i; a[1, 1] = 0; i = -1; return a[i, 0];",
      "var a, i; a[1, 1] = 0; i = -1.5; return a[1, i];",
      "var a, b; a[1, 1] = 0; b[0] = 1; b[1] = 2; return a[b[0], b[1]];",
      // Constant indices: below zero, past the row limit, past a row's end.
      "var a; a[0] = 1; return a[-1];",
      "var a; a[0] = 1; a[40000] = 2; return 0;",
      "var a, i; a[1, 1] = 0; i = 1; return a[i, 2];",
      // An element's index below zero.
      "var a, b, i; a[0] = 1; b[0] = -1; i = 0; return a[b[i]];",
      // Two indices through the slots: past a row's end, past the rows, below zero, a text.
      "var a, i, j; a[1, 1] = 0; i = 1; j = 5; return a[i, j - 1];",
      "var a, i, j; a[1, 1] = 0; i = 3; j = 0; return a[i, j];",
      "var a, i, j; a[1, 1] = 0; i = 1; j = -2; a[i, j + 1] = 1; return 0;",
      "var a, i, j; a[1, 1] = 0; i = \"t\"; j = 0; return a[i, j] + 1;",
      // A local array by a local index: a text compared with a number, added to one or divided, a
      // division by a zero element and of an element by zero.
      "var a, i; a[0] = \"t\"; i = 0; if (a[i] == 1) return 1; return 0;",
      "var a, i, k; a[0] = \"t\"; i = 0; k = 1; if (a[i] < k) return 1; return 0;",
      "var a, i, k; a[0] = \"t\"; i = 0; k = 1; return a[i] != 1 && k;",
      "var a, i, s; a[0] = \"t\"; i = 0; s = 1; s += a[i]; return s;",
      "var a, i, s; a[0] = 0; i = 0; s = 1; s /= a[i]; return s;",
      "var a, i, x; a[0] = 1; i = 0; x = 0; return a[i] / x;",
      "var a, i; a[0] = \"t\"; i = 0; return a[i] mod 2;",
      // Two variables: a divisor of zero, or closer to zero than epsilon; a text in arithmetic.
      "var x, y; x = 1; y = 0; x = x / y; return x;",
      "var x, y; x = 1; y = 0.00000000001; return x mod y;",
      "var x, y; x = 1; y = \"t\"; x = x - y; return x;",
      "var x, y; x = 1; y = \"t\"; if (x < y) return 1; return 0;",
      // Inside a longer real expression: a divisor of zero, a text, an element past the row.
      "var x, y, z; x = 1; y = 0; z = x * 2 + x / y; return z;",
      "var x, y, z; x = 1; y = 0; z = (x + 1) mod (y * 3); return z;",
      "var x, y, z; x = 1; y = \"t\"; z = x * x - y * 2; return z;",
      "var a, i, x; a[0] = 1; i = 3; x = 2; x = a[i] * 2 + x; return x;",
      "var x, y; x = 1; y = \"t\"; if (x * 2 + y > 1) return 1; return 0;",
      "var x, y, z; x = 1; y = 0.00000000001; z = x * 2 + 1 / y; return z;",
      "var x, z; x = 1; z = x * 2 + 3 / (x - 1); return z;",
      "var x, z; x = 1; z = (x + 1) * 2 / 0; return z;",
      "var x, y, z; x = 1; y = 0; z = x * 2 + 1; x = z / y; return x;",
      "var a, i, s, t; a[4] = 1; s = 0; for (i = 0; i < 10; i += 1) { t = a[i] * 2; s = s + t; } return s;",
      // A loop's body turning a local it reads as a real into an array.
      "var a, i, s; a = 1; s = 0; for (i = 0; i < 3; i += 1) { s = s + a * 2; a[i] = s + 1; } return s;",
  };
  for (const char* text : kCases) EXPECT_FALSE(RunBothWays(text).errors.empty()) << text;
}

// A budget that runs out inside a loop of super-instructions stops it where the instructions one by one
// would stop: the same report, whatever the budget. Small budgets run every record alone; larger ones
// run records whole, each charged for its instructions, until the budget nears its end.
TEST_F(VMFastPathTest, StepBudgetRunsOutAtTheSameInstruction) {
  for (const char* text :
       {"var i, n; n = 0; hp = 0; for (i = 0; i < 100000; i += 1) { n += 3; hp += 1; if (n > 9) n -= 9; } "
        "return n;",
        "var i, n, k; n = 0; k = 5; for (i = 0; i < 100000; i += 1) { n += i; if (n > k) n -= k; } return n;",
        "var a, i; a[9] = 0; for (i = 0; i < 100000; i += 1) { a[i mod 10] += i; a[i mod 5] = a[i mod 7]; } "
        "return a[0];",
        "var a, i, j, s; for (j = 0; j < 10; j += 1) a[j] = j mod 2; s = 0; for (i = 0; i < 100000; i += 1) "
        "{ j = i mod 10; if (a[j] == 1) s += a[j]; a[j] = s mod 2; } return s;",
        "var a, j, k; k = 2; a[99999] = 1; for (j = 0; j < 100000; j += 1) a[j] = 1; "
        "for (j = 0; j < 100000; j += k) a[j] = 0; return a[4];",
        // Swaps of elements, whole.
        "var a, i, j, t; for (i = 0; i < 10; i += 1) a[i] = i; for (i = 0; i < 100000; i += 1) { j = i mod 10; "
        "t = a[j]; a[j] = a[9 - j]; a[9 - j] = t; } return a[0];",
        // Moves of elements and of locals into elements, behind tests.
        "var a, b, i, j, x; for (i = 0; i < 10; i += 1) { a[i] = i; b[i] = 0; } for (i = 0; i < 100000; i += 1) "
        "{ j = i mod 10; if (j > 20) j = 0; b[j] = a[9 - j]; x = i; if (j > 20) j = 0; a[j] = x; } return b[3];",
        // Real expressions stored, moved, compared and written into elements.
        "var a, i, x, y, t; x = 0.5; y = 0.25; a[9] = 0; for (i = 0; i < 100000; i += 1) { t = x * x - y * y + 0.1; "
        "y = 2 * x * y - 0.2; x = t; if (x * x + y * y > 4) { x = 0.5; y = 0.25; } a[i mod 10] = x; } return x;",
        "var i, n, s, t; n = 100000; s = 0; for (i = 0; i < n; i += 1) { t = i * 2 + 1; s = s - t * 0.5; } return s;",
        "var i, s, t; s = 0; for (i = 0; i < 100000; i += 1) { t = i mod 9 - 3; if (t > 4.5) { s = s + t * 2; "
        "t = 1 - s * 0.01; } s = s + t * 0.5; } return s;",
        // A loop's last store to one local, then its test of another (against a local and a constant).
        "var i, k, n; i = 0; k = 0; n = 200000; while (i < n) { i += 2; k += 1; } return k;",
        "var i, k; i = 0; k = 0.5; while (i != 150000) { i += 1; k += i; } return k;",
        // Conditions joined by && and ||, branched on.
        "var i, n; n = 0; for (i = 0; i < 100000; i += 1) { if (i mod 3 == 0 && n < 50 || i mod 7 == 1) n += 1; "
        "if (n > 40 && i mod 2 == 0) n -= 5; } return n;",
        // Calls and returns, the arguments handed back in place among them.
        "var i, s; s = 0; for (i = 0; i < 100000; i += 1) s += scr_first(i) + scr_fib(2); return s;",
        "var i, s; s = 0; for (i = 0; i < 100000; i += 1) s += scr_tak(3, 2, i); return s;",
        // Built-ins, their results kept and dropped.
        "var i, s; s = 0; for (i = 0; i < 100000; i += 1) { string(i); s += string_length(string(i)) + real(\"2\"); "
        "string_length(\"ab\"); } return s;"}) {
    std::vector<int64_t> budgets;
    for (int64_t budget = 1; budget <= 60; ++budget) budgets.push_back(budget);
    for (int64_t budget = 500; budget <= 120000; budget = budget * 3 / 2 + 1) budgets.push_back(budget);
    for (const int64_t budget : budgets) {
      const Outcome counted = Run(text, budget);
      const Outcome plain = Run(text, budget, true);
      EXPECT_EQ(counted.result, plain.result) << budget;
      EXPECT_EQ(counted.errors, plain.errors) << budget;
      EXPECT_EQ(counted.budgetLeft, plain.budgetLeft) << budget;
      EXPECT_FALSE(plain.errors.empty()) << budget;
    }
  }
}

// Loops that run on their own while their iterations take the fast paths: a constant stored into each
// element, and an element compared at the top of the body. Each must stop where an iteration would
// leave those paths (a row that grows, a shared array, a text among the numbers, a fractional or
// negative index, a step that doubles) and give what the instructions one by one give, with the same
// budget left; the budgets below run out part-way through such loops.
TEST_F(VMFastPathTest, LoopsOnTheirOwnStopWhereTheInstructionsWould) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"var f, i, j, n, c; n = 5000; for (i = 0; i <= n; i += 1) f[i] = 1; c = 0; for (i = 2; i <= n; i += 1) "
       "{ if (f[i] == 1) { c += 1; for (j = i * i; j <= n; j += i) f[j] = 0; } } return c;",
       "real 669"},
      {"var a, b, i; a[2] = 5; for (i = 0; i < 8; i += 1) a[i] = 1; b = a; for (i = 0; i < 8; i += 1) b[i] = 2; "
       "return a[7] * 100 + b[7] * 10 + a[2];",
       "real 121"},
      {"var a, i; a[3] = \"t\"; a[5] = \"u\"; for (i = 0; i < 8; i += 1) a[i] = 4.5; return a[3] + a[5] + a[7];",
       "real 13.5"},
      {"var a, k, n; for (k = 0; k < 4; k += 0.25) a[k] = 9; a[4] = 1; n = 0; for (k = 0; k < 5; k += 0.25) "
       "if (a[k] == 9) n += 1; return n;",
       "real 16"},
      {"var a, j, n; for (j = 9; j >= -0.5; j -= 0.5) a[j] = 3; n = 0; for (j = 9; j > -1; j -= 1) "
       "if (a[j] != 3) n += 1; return n * 100 + a[0] + a[9];",
       "real 6"},
      {"var a, j, n; a[40] = 0; for (j = 1; j < 40; j += j) a[j] = 2; n = 0; for (j = 0; j < 40; j += 1) "
       "if (a[j] == 2) n += j; return n;",
       "real 63"},
      {"var a, i, k, n; for (i = 0; i < 6; i += 1) a[i] = 1; a[4] = 2; n = 0; k = 2; "
       "for (i = 0; i < 6; i += k) if (a[i] != 2) n += 10; "
       "for (i = 0; i < 6; i += 1) if (a[i] == 1) { a[i + 1] = 3; n += 1; } return n * 10 + a[5];",
       "real 231"},
      {"var b, i; b = 7; for (i = 0; i < 3; i += 1) b[i] = 1; return b[0] + b[2];", "real 2"},
      // A sum stored just before the step: the step then runs with it, a text sum stepping aside.
      {"var i, j, s; s = 0; for (i = 0; i < 40; i += 1) for (j = 0; j < 40; j += 1) s += (i * j + i + j) mod 7; "
       "return s;",
       "real 5310"},
      {"var i, s; s = \"\"; for (i = 0; i < 3; i += 1) s += string(i) + \",\"; return s;", "string 0,1,2,"},
  };
  ExpectResults(kCases);
  const char* const kErrors[] = {
      "var a, i; a[0] = 1; for (i = 3; i > -3; i -= 1) a[i] = 0; return 0;",
      "var a, i, n; for (i = 0; i < 5; i += 1) a[i] = 1; n = 0; for (i = 4; i > -3; i -= 1) if (a[i] == 5) n += 1; "
      "return n;",
      "var a, i, n; for (i = 0; i < 5; i += 1) a[i] = 1; a[3] = \"t\"; n = 0; "
      "for (i = 0; i < 5; i += 1) if (a[i] == 1) n += 1; return n;",
      "var a, i; for (i = 0; i < 5; i += 1) a[i] = 1; for (i = 0; i < 9; i += 1) if (a[i] == 1) a[i] = 2; return 0;",
  };
  ExpectErrors(kErrors);
  const char* const kSieve =
      "var f, i, j, n, c; n = 3000; for (i = 0; i <= n; i += 1) f[i] = 1; c = 0; for (i = 2; i <= n; i += 1) "
      "{ if (f[i] == 1) { c += 1; for (j = i * i; j <= n; j += i) f[j] = 0; } } return c;";
  const char* const kSums =
      "var i, j, s; s = 0; for (i = 0; i < 300; i += 1) for (j = 0; j < 300; j += 1) s += (i * j + i + j) mod 7; "
      "return s;";
  for (const char* text : {kSieve, kSums}) {
    for (int64_t budget = 1000; budget <= 160000; budget = budget * 5 / 4 + 7) {
      const Outcome counted = Run(text, budget);
      const Outcome plain = Run(text, budget, true);
      EXPECT_EQ(counted.errors, plain.errors) << budget;
      EXPECT_EQ(counted.budgetLeft, plain.budgetLeft) << budget;
      EXPECT_FALSE(plain.errors.empty()) << budget;
    }
  }
}

// A block's call sites keep the script they entered last: the same compiled caller, run again under
// another script lookup or after the script table was emptied and filled anew, must reach what the
// lookup gives now, in its own block (a call in a loop) and through a script whose own call site was
// taken before (scr_alt's call of scr_mix). Each table is compiled afresh, so the new code may sit
// where the old was freed.
TEST_F(VMFastPathTest, CallSitesFollowTheScriptTable) {
  const char* caller = "var i, s; s = 0; for (i = 0; i < 3; i += 1) s += scr_mix(i, 1); return s * 10000 + scr_alt(2);";
  CCode code(caller, false);
  ASSERT_TRUE(code.Compile("caller"));
  const auto run = [&] {
    test::ScopedErrorRecorder recorder;
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, &code, &result);
    std::string out = vmtest::Describe(result);
    for (const std::string& error : recorder.errors) out += " | " + error;
    Value_Free(&result);
    return out;
  };
  // scr_mix(i, 1) = i * 10 + 1 + 2000 (its argument5 reads 0); scr_alt(2) = 2022 mod 7 +
  // 3 * (2011 mod 7 + 3 * 1).
  EXPECT_EQ(run(), "real 60330021");
  EXPECT_EQ(run(), "real 60330021");

  // Another lookup installed: the same ids now name its native scripts (each gives 10 per argument).
  {
    vmtest::FakeScripts natives;
    for (const char* name : {"scr_mix", "scr_fib", "scr_text", "scr_pair", "scr_bump", "scr_alt"}) {
      natives.Add(name, nullptr);
    }
    EXPECT_EQ(run(), "real 600010");
  }
  EXPECT_EQ(run(), "real 60330021");

  // The same names at the same places with other bodies.
  Script_FreeAll();
  Script_AddText("scr_mix", "return argument0 - argument1;");
  Script_AddText("scr_fib", "return 0;");
  Script_AddText("scr_text", "return \"\";");
  Script_AddText("scr_pair", "return 0;");
  Script_AddText("scr_bump", "return 0;");
  Script_AddText("scr_alt",
                 "if (argument0 <= 0) return 1; return scr_mix(argument0, 10) + scr_alt(argument0 - 1) * 3;");
  // s = -1 + 0 + 1; scr_alt(2) = (2 - 10) + 3 * ((1 - 10) + 3 * 1).
  EXPECT_EQ(run(), "real -26");

  // A table without the caller's first script: the call site must not go on into the freed code.
  Script_FreeAll();
  EXPECT_EQ(run(), "undefined | call to non-existent script\n");
}

// script_execute keeps, with each script's code, that it may be entered on the running stack: the
// same compiled caller, run after the table was filled anew with other bodies (the new code may sit
// where the old was freed) and after it was emptied, must reach what the table holds now, passing
// each script its own arguments.
TEST_F(VMFastPathTest, ExecutedScriptsFollowTheScriptTable) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  CCode code(
      "var i, k, s; k[0] = scr_mix; k[1] = scr_alt; s = 0; "
      "for (i = 0; i < 4; i += 1) s = s * 100 + script_execute(k[i mod 2], i, 3); return s;",
      false);
  ASSERT_TRUE(code.Compile("caller"));
  const auto run = [&](CCode* which = nullptr) {
    test::ScopedErrorRecorder recorder;
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, which != nullptr ? which : &code, &result);
    std::string out = vmtest::Describe(result);
    for (const std::string& error : recorder.errors) out += " | " + error;
    Value_Free(&result);
    return out;
  };
  // The names at the places the caller was compiled against, with the given bodies of two.
  const auto fill = [](const char* mix, const char* alt) {
    Script_FreeAll();
    Script_AddText("scr_mix", mix);
    Script_AddText("scr_fib", "return 0;");
    Script_AddText("scr_text", "return \"\";");
    Script_AddText("scr_pair", "return 0;");
    Script_AddText("scr_bump", "return 0;");
    Script_AddText("scr_alt", alt);
  };
  fill("return argument0 + argument1 * 10;", "return argument_count * 10 + argument0;");
  // 30, 21, 32, 23.
  EXPECT_EQ(run(), "real 30213223");
  EXPECT_EQ(run(), "real 30213223");
  fill("return argument1 - argument0;", "return argument0 * 2;");
  // 3, 2, 1, 6.
  EXPECT_EQ(run(), "real 3020106");
  // One record naming scr_mix by reals of other bits, scr_alt between: each call reaches the script its index
  // rounds to, on the block's form and on the plain decoding alike, the forms made while the caller runs.
  CCode mixed(
      "var i, k, s; k[0] = scr_mix; k[1] = scr_mix + 0.4; k[2] = scr_alt; k[3] = scr_mix - 0.4; s = 0; "
      "for (i = 0; i < 7; i += 1) s = s * 100 + script_execute(k[i mod 4], i, 50); return s;",
      false);
  ASSERT_TRUE(mixed.Compile("mixed"));
  for (const bool plain : {false, true, false}) {
    const bool wasPlain = VM_SetPlainDecode(plain);
    EXPECT_EQ(run(&mixed), "real 50490447464512") << plain;
    VM_SetPlainDecode(wasPlain);
  }
  // Emptied: the built-in's own answer for an index that names no script, not the freed code.
  Script_FreeAll();
  EXPECT_EQ(run(), "real 0");
}

// An error in a script entered through script_execute or a call finds each caller at the position of its call (the
// levels an error report's stack is made of), the same with the shortcuts and without: a script_execute in a script
// script_execute entered, a script entering itself (a level of the running block) before another, and calls through
// sites already filled, into another script and into the running one. Each code's lines are made to tell positions:
// entry i of its table maps offset 4i to text position i in a text of newlines alone, so a level's line is its
// offset / 4 + 1.
TEST_F(VMFastPathTest, ErrorsInCalledScriptsFindEachCallersPosition) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  const auto numberPositions = [](CCode* code) {
    const int32_t words = code->vmCode->size / 4 + 2;
    auto* table = new VMBuffer();
    table->size = words * 8;
    table->bytes = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(table->size)));
    for (int32_t i = 0; i < words; ++i) {
      const int32_t entry[2] = {4 * i, i};
      std::memcpy(table->bytes + 8 * i, entry, sizeof entry);
    }
    delete code->lineTable;
    code->lineTable = table;
    MEM_FREE(code->textCopy);
    code->textCopy = Code_StringDup(std::string(static_cast<size_t>(words), '\n').c_str());
  };
  const char* const kScripts[][2] = {
      {"scr_worse", "var a; a = argument0; return a[7];"},
      {"scr_hand", "var r; r = 1; r += script_execute(argument0, argument1); return r;"},
      {"scr_again",
       "if (argument2 > 0) return 2 * script_execute(scr_again, argument0, argument1, argument2 - 1); "
       "return 1 + script_execute(argument0, argument1);"},
      {"scr_down",
       "if (argument1 > 0) return 2 * scr_down(argument0, argument1 - 1, argument2); "
       "if (argument2) return 1 + scr_worse(argument0); return 1;"},
  };
  for (const auto& [name, text] : kScripts) numberPositions(Script_Get(Script_AddText(name, text))->GetCode());
  const char* const kCallers[] = {"var f, b; b[0] = 1; f = scr_worse; return script_execute(scr_hand, f, b) + 1;",
                                  "var b; b[0] = 1; return 1 + script_execute(scr_again, scr_worse, b, 1);",
                                  "var b, r; b[0] = 1; r = scr_down(b, 0, 0); return r + scr_down(b, 2, 1);"};
  const char* const kNames[] = {"scr_worse scr_hand caller ", "scr_worse scr_again scr_again caller ",
                                "scr_worse scr_down scr_down scr_down caller "};
  for (size_t i = 0; i < std::size(kCallers); ++i) {
    CCode code(kCallers[i], false);
    ASSERT_TRUE(code.Compile("caller"));
    numberPositions(&code);
    std::string seen[2];
    for (const bool plain : {false, true}) {
      std::string& levels = seen[plain];
      Code_SetRuntimeErrorHandler(
          [](const char*, void* user) {
            const IVMFrameView* frame = Code_CurrentFrame();
            std::string names, lines;
            for (int32_t level = 0; level <= frame->CallDepth(); ++level) {
              const VMFrameLevel at = frame->Level(level);
              names += at.codeName + " ";
              lines += std::to_string(at.line) + " ";
            }
            *static_cast<std::string*>(user) = names + "| " + lines;
          },
          &levels);
      const bool wasPlain = VM_SetPlainDecode(plain);
      SValue result = CodeValue_Undefined();
      Code_Execute(&m_self, &m_self, &code, &result);
      VM_SetPlainDecode(wasPlain);
      Code_SetRuntimeErrorHandler(nullptr, nullptr);
      Value_Free(&result);
      EXPECT_EQ(levels.substr(0, levels.find('|')), kNames[i]) << kCallers[i] << (plain ? " plain" : " fast");
      EXPECT_EQ(levels.find(" -1 "), std::string::npos) << levels;
    }
    EXPECT_EQ(seen[0], seen[1]) << kCallers[i];
  }
}

// A run begun in a script's own block under another name: its calls into that block move the code view as calls
// into other code do, and each return goes on in the run's form, the second run through the sites the first filled.
TEST_F(VMFastPathTest, CallsIntoTheRunningBlockUnderAnotherNameReturnToIt) {
  const int32_t index = Script_AddText("scr_tally",
                                       "if (argument_count == 0) return 100 + scr_tally(3) + scr_tally(2); "
                                       "if (argument0 > 0) return argument0 + scr_tally(argument0 - 1); return 0;");
  CCode* const code = Script_Get(index)->GetCode();
  const int32_t count = Code_State().argumentCount;
  Code_State().argumentCount = 0;
  for (int run = 0; run < 2; ++run) {
    SValue result = CodeValue_Undefined();
    VM_Exec("outer", &m_self, &m_self, code->vmCode, &result, code->lineTable, code->textCopy);
    EXPECT_EQ(CodeValue_Kind(&result), VALUE_REAL) << run;
    EXPECT_EQ(result.val, 109.0) << run;
    Value_Free(&result);
  }
  Code_State().argumentCount = count;
}

// script_execute enters a script on the running stack only while the VM is the code's engine: another engine,
// installed after the caller's run found the script enterable, is handed each call by the built-in.
TEST_F(VMFastPathTest, ExecutedScriptsGoToTheInstalledEngine) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  struct Forwarding final : ICodeEngine {
    int runs = 0;
    bool Compile(CCode* code) override { return VM_Engine().Compile(code); }
    bool Run(CInstance* self, CInstance* other, CCode* code, SValue* result) override {
      ++runs;
      return VM_Engine().Run(self, other, code, result);
    }
    void FreeTree(STreeNode* tree) override { VM_Engine().FreeTree(tree); }
  } forwarding;
  CCode code("return script_execute(scr_mix, 4, 2) + script_execute(scr_mix, 1, 0);", false);
  ASSERT_TRUE(code.Compile("caller"));
  const auto run = [&] {
    SValue result = CodeValue_Undefined();
    EXPECT_TRUE(VM_Engine().Run(&m_self, &m_self, &code, &result));
    std::string out = vmtest::Describe(result);
    Value_Free(&result);
    return out;
  };
  // scr_mix(4, 2) = 40 + 2 + 2000, scr_mix(1, 0) = 10 + 2000.
  EXPECT_EQ(run(), "real 4052");
  const Code_Hooks saved = Code_State().hooks;
  Code_Hooks hooks = saved;
  hooks.engine = &forwarding;
  Code_SetHooks(hooks);
  EXPECT_EQ(run(), "real 4052");
  Code_SetHooks(saved);
  EXPECT_EQ(forwarding.runs, 2);
  EXPECT_EQ(run(), "real 4052");
  EXPECT_EQ(forwarding.runs, 2);
}

// An element record of self's or a global array remembers the variable it found: another self, the
// instance's variables cleared and set again, and the name declared global each send it to the
// variable the name now means. Read and written through elements, the last index a constant too.
TEST_F(VMFastPathTest, ArraysOfSelfFollowTheInstanceAndTheGlobalDeclarations) {
  CInstance other;
  other.variables = new CVariableList();
  CCode code("var i; i = 0; tq_moved[i] = tq_moved[i] + 1; return tq_moved[1] * 10 + tq_moved[i];", false);
  ASSERT_TRUE(code.Compile("moved"));
  const auto run = [&](CInstance* self, const char* text) {
    CCode once(text, false);
    EXPECT_TRUE(once.Compile("once")) << text;
    SValue result = CodeValue_Undefined();
    test::ScopedErrorRecorder recorder;
    Code_Execute(self, self, text[0] == '\0' ? &code : &once, &result);
    std::string out = vmtest::Describe(result);
    for (const std::string& error : recorder.errors) out += " | " + error;
    Value_Free(&result);
    return out;
  };
  run(&m_self, "tq_moved[0] = 1; tq_moved[1] = 2;");
  run(&other, "tq_moved[0] = 3; tq_moved[1] = 4;");
  EXPECT_EQ(run(&m_self, ""), "real 22");
  EXPECT_EQ(run(&other, ""), "real 44");
  EXPECT_EQ(run(&m_self, ""), "real 23");
  // Cleared, the nodes go back to the shared spares: set again, the name has a node of its own.
  m_self.variables->Clear();
  run(&other, "other_a = 1; other_b = 2;");
  run(&m_self, "tq_moved[0] = 5; tq_moved[1] = 6;");
  EXPECT_EQ(run(&m_self, ""), "real 66");
  EXPECT_EQ(run(&other, ""), "real 45");
  // Declared global, the name is the global's from then on, for either instance.
  run(&m_self, "globalvar tq_moved; tq_moved[0] = 7; tq_moved[1] = 8;");
  EXPECT_EQ(run(&other, ""), "real 88");
  EXPECT_EQ(run(&m_self, ""), "real 89");
  delete other.variables;
  other.variables = nullptr;
}

// Real expressions reading and storing elements of self's and global arrays by a local index follow the
// instance that runs them, arrays replaced, shared or declared global, and stop where the records would
// (a text, past the row, no array): the same outcomes step by step as on the fast form.
TEST_F(VMFastPathTest, ElementLeavesOfSelfAndGlobalArraysFollowTheirNodes) {
  const char* const kLeaves =
      "var i, s, t; s = tq_s; for (i = 0; i < 3; i += 1) { t = tq_a[i] * 10 + tq_b[i] - 1; s = s * 2 + t * t; "
      "tq_c[i] = t * 2 - s; } i = 1; t = global.tq_g[i] * 3 + tq_a[i] * tq_b[i]; return s * 1000 + t + tq_c[2];";
  // Each step's outcome, for `one` or `two` as self: "L" runs the leaves' code, anything else once.
  const struct {
    int self;
    const char* text;
  } kSteps[] = {
      {1, "tq_s = 0; global.tq_g[1] = 5; var i; for (i = 0; i < 3; i += 1) { tq_a[i] = i + 1; tq_b[i] = 2; }"},
      {2, "tq_s = 1; var i; for (i = 0; i < 3; i += 1) { tq_a[i] = i * 0.5; tq_b[i] = -1; }"},
      {1, "L"},
      {2, "L"},
      {1, "tq_keep = tq_c; tq_s = 7;"},
      {1, "L"},
      {1, "return tq_keep[2] * 1000 + tq_c[2];"},
      {2, "tq_b[1] = \"x\";"},
      {2, "L"},
      {1, "tq_a = 0; tq_a[1] = 2;"},
      {1, "L"},
      {1, "tq_a[2] = 1; tq_a[0] = 1; tq_b = 4;"},
      {1, "L"},
  };
  CInstance one, two;
  const auto execute = [&](int self, const char* text, bool plainDecode) {
    const bool was = VM_SetPlainDecode(plainDecode);
    CCode code(text[0] == 'L' ? kLeaves : text, false);
    EXPECT_TRUE(code.Compile("step")) << text;
    CInstance* instance = self == 1 ? &one : &two;
    SValue result = CodeValue_Undefined();
    test::ScopedErrorRecorder recorder;
    Code_Execute(instance, instance, &code, &result);
    std::string out = vmtest::Describe(result);
    for (const std::string& error : recorder.errors) out += " | " + error;
    Value_Free(&result);
    VM_SetPlainDecode(was);
    return out;
  };
  const auto scenario = [&](bool plainDecode) {
    one.variables = new CVariableList();
    two.variables = new CVariableList();
    std::vector<std::string> outcomes;
    for (const auto& step : kSteps) outcomes.push_back(execute(step.self, step.text, plainDecode));
    return outcomes;
  };
  const auto end = [&] {
    delete one.variables;
    delete two.variables;
    one.variables = two.variables = nullptr;
  };
  const std::vector<std::string> plain = scenario(true);
  end();
  const std::vector<std::string> fast = scenario(false);
  EXPECT_EQ(fast, plain);
  ASSERT_EQ(fast.size(), std::size(kSteps));
  EXPECT_EQ(fast[2], "real 2324754");
  EXPECT_EQ(fast[3], "real 105924.5");
  for (const size_t step : {8, 10, 12}) EXPECT_NE(fast[step].find(" | "), std::string::npos) << fast[step];
  // Declared global, the name is the global's from then on.
  execute(1,
          "tq_b = 0; tq_b[2] = 1; tq_b[1] = 1; tq_b[0] = 1; globalvar tq_a; tq_a = 0; tq_a[2] = 1; "
          "tq_a[1] = 2; tq_a[0] = 3;",
          false);
  const std::string declared = execute(1, "L", false);
  EXPECT_EQ(declared, execute(1, "L", true));
  EXPECT_EQ(declared, execute(1, "L", false));
  end();
}

// With the profiler on, each script call opens a mark under its caller's and its return closes it:
// calls in a loop add to one node, recursion makes one node per depth, on every form. (Text scripts
// share one key, so the nodes are told apart by depth alone.)
TEST_F(VMFastPathTest, ProfiledScriptCallsCloseTheirMarks) {
  const char* const kText = "var i, s; s = 0; for (i = 0; i < 40; i += 1) s += scr_mix(i, 1); return s + scr_fib(4);";
  for (const bool plain : {false, true}) {
    // Run unprofiled first: the sites the scripts' own calls keep are filled, and still the profiler must see them.
    EXPECT_EQ(Run(kText, -1, plain).result, "real 87843");
    CoreProfiler_Start(0, [] {});
    Profiler_BeginFrame();
    ASSERT_TRUE(g_ProfilerOn);
    const Outcome out = Run(kText, -1, plain);
    EXPECT_EQ(out.result, "real 87843");
    EXPECT_EQ(CoreProfiler_Depth(), 0);
    // The run, then depth 1 (scr_mix 40 times, scr_fib once), then scr_fib's deeper levels.
    std::vector<uint64_t> calls;
    for (const SProfileNode& node : CoreProfiler_Nodes()) {
      if ((node.key >> kProfileKindShift) == PROFILE_CODE) calls.push_back(node.calls);
    }
    EXPECT_EQ(calls, (std::vector<uint64_t>{1, 41, 2, 4, 2})) << (plain ? "plain" : "fast");
    Profiler_EndFrame();
    Profiler_Shutdown();
  }
}

}  // namespace
