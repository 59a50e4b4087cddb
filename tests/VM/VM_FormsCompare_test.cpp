// The differential fuzzer's comparison of the pre-decoded and the plain run, given sequences of inputs in
// one process: each way must start from the same state, whatever the runs before changed, so that a
// difference it reports is the interpreter's.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/ScriptFuzzWorld.h"
#include "fuzz/VMFormsCompare.h"
#include "platform/Host.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Script/Script_Main.h"

namespace {

class VMFormsCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host = platform::Host_Set(nullptr);
    platform::Host_Set(m_host);
    m_world.reset(scriptfuzz::ScriptFuzz_Init(vmforms::RecordConsole, vmforms::RecordError));
  }
  void TearDown() override {
    Instance_SetWorld(nullptr);
    m_world.reset();
    Code_SetRuntimeErrorHandler(nullptr, nullptr);
    CoreConsole_SetStdoutSink(nullptr, nullptr);
    platform::Host_Set(m_host);
  }

  struct ScriptCase {
    const char* script;  // the body of scr_op
    const char* input;
  };
  // Each case's script made scr_op, then its input compared as the fuzzer compares it.
  void ExpectEachAgrees(std::initializer_list<ScriptCase> cases) {
    for (const ScriptCase& c : cases) {
      Script_AddText("scr_op", c.script);
      EXPECT_EQ(vmforms::CheckInput(m_world.get(), c.input), "") << c.script << " / " << c.input;
    }
  }

  platform::IHost* m_host = nullptr;
  std::unique_ptr<scriptfuzz::FuzzWorld> m_world;
};

// Each sequence runs whole, every input compared as the fuzzer compares it. The first is what the fuzzer
// found: the third input reads x after two inputs' runs divided it down towards zero.
TEST_F(VMFormsCompareTest, RunsReadingWhatEarlierRunsLeftAgree) {
  const std::string kDividesX = "q = (x == 0); x = x / 1000000;";
  const struct {
    const char* what;
    std::vector<std::string> inputs;
  } cases[] = {
      {"x left by earlier inputs",
       {"for (i = 0; i < 10; i += 1) { switch (i mod 3) { case 0: continue; default: x += i; } }", kDividesX,
        kDividesX}},
      {"an instance's built-in variable", {"q = (x == 0); x += 1;"}},
      {"an alarm", {"q = (alarm[0] == -1); alarm[0] += 1;"}},
      {"another instance's", {"with (100001) { q = direction; direction += 90; }"}},
      {"score and health", {"q = score * 1000 + health; score += 1; health -= 1;"}},
      {"a data structure's handle", {"l = ds_list_create(); m = ds_map_create();"}},
      {"the typed text, which is not made afresh", {"q = keyboard_string; keyboard_string += \"a\";"}},
      {"a path's handle, which is not made afresh", {"p = path_add();"}},
  };
  for (const auto& c : cases) {
    for (const std::string& input : c.inputs) EXPECT_EQ(vmforms::CheckInput(m_world.get(), input), "") << c.what;
  }
}

// A loop's step of each kind (a constant or a variable added), its test on the local it stores or on
// another, on a constant or a variable, and steps whose values leave the joined paths (a text, an
// int, a division that reports): each must leave the values, the budget and the errors the plain
// run leaves.
TEST_F(VMFormsCompareTest, LoopStepsOfEachKindAgree) {
  const char* const cases[] = {
      "var i, s; s = 0; for (i = 0; i < 50; i += 1) s += i; q = s + i;",
      "var i, k, n; k = 3; n = 40; for (i = 1; i <= n; i += k) x += i; q = i;",
      "var i, k; k = 0.5; for (i = 10; i > 0; i -= k) x += 1; q = i;",
      "var n, len; n = 27; len = 1; while (n != 1) { if (n mod 2 == 0) n = n div 2; else n = 3 * n + 1; len += 1; } "
      "q = len;",
      "var i, j, n; n = 7; j = 0; for (i = 0; i < n; i += 1) { j = i; } q = i + j;",
      "var i, k; k = 2; i = 0; while (i < 30) { x += 1; i = i * k + 1; } q = i;",
      "var i; i = \"a\"; for (i = 0; i < 5; i += 1) x += i; q = i;",
      "var i, k; k = \"b\"; for (i = 0; i < 5; i += k) x += 1; q = i;",
      "var i, k; k = 0; for (i = 8; i > 1; i /= k) x += 1; q = i;",
  };
  for (const char* c : cases) EXPECT_EQ(vmforms::CheckInput(m_world.get(), c), "") << c;
}

// A number stored into a local (`i = 0`, a real constant, a comparison's bool): over a real, a text
// (given back), an array (left to the general path), at the level's first store, and in a loop so the
// slot is reused; each must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, NumbersStoredIntoLocalsAgree) {
  const char* const cases[] = {
      "var i, s; s = 0; for (i = 0; i < 20; i += 1) { s = 0; s += i; r = s; } q = s;",
      "var a; a = \"text\"; a = 3; q = a + 1;",
      "var a; a = 1.5; a = 2.25; q = a * 2;",
      "var a, b; b = 4; a = (b < 3); q = a; a = (b > 3); r = a;",
      "var a; a[2] = 5; a = 0; q = a;",
      "var a, k; for (k = 0; k < 5; k += 1) { a = \"t\" + string(k); a = k; } q = a;",
      "var a; q = 1; a = q; a = 0; a += 2; q = a;",
  };
  for (const char* c : cases) EXPECT_EQ(vmforms::CheckInput(m_world.get(), c), "") << c;
}

// Two arguments and an op (`argument0 - argument1`), each op on reals, on a text, past the arguments
// given, and dividing by zero: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, OpsOfTwoArgumentsAgree) {
  ExpectEachAgrees({
      {"return argument0 + argument1;", "q = scr_op(2, 3.5); r = scr_op(q, -1);"},
      {"return argument0 - argument1;", "var i; r = 1; for (i = 0; i < 9; i += 1) r = scr_op(r, i);"},
      {"return argument0 * argument1;", "q = scr_op(4, 0.25); r = scr_op(7);"},
      {"return argument0 / argument1;", "q = scr_op(9, 4); r = scr_op(1, 0);"},
      {"return argument0 mod argument1;", "q = scr_op(17, 5); r = scr_op(-7.5, 2);"},
      {"return argument0 div argument1;", "q = scr_op(17, 5);"},
      {"return argument0 < argument1;", "q = scr_op(1, 2); r = scr_op(2, 1);"},
      {"return argument0 + argument1;", "q = scr_op(\"a\", \"b\"); r = scr_op(1, \"b\");"},
  });
}

// An argument and a constant added or taken (`argument0 - 1`): reals, a text, a slot past those given,
// argument_count and argument[k]: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, ArgumentAndConstantOpsAgree) {
  ExpectEachAgrees({
      {"return argument0 - 1;", "var i; r = 40; for (i = 0; i < 9; i += 1) r = scr_op(r); q = scr_op(0.25);"},
      {"return argument1 + 2.5;", "q = scr_op(1, -7) * 10 + scr_op(1);"},
      {"return argument0 + 1;", "q = scr_op(\"a\");"},
      {"return argument0 - 2;", "q = scr_op(\"a\");"},
      {"return (argument_count + 1) * 10 + argument[1] - 3;", "q = scr_op(5, 9); r = scr_op(1, 2, 3);"},
  });
}

// An argument compared with a constant or another argument and branched on, by each comparison, with
// NaN and infinities on either side: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, ArgumentComparisonsWithNaNAgree) {
  const char* const kInputs[] = {
      "var z; z = ln(-1); q = scr_op(z, 1) * 1000000 + scr_op(1, z); r = scr_op(z, z);",
      "var z; z = logn(1, 5); q = scr_op(z, 2) * 1000000 + scr_op(-z, z); r = scr_op(z, z);",
      "math_set_epsilon(0.5); q = scr_op(2.4, 2) * 1000000 + scr_op(1.6, 2); math_set_epsilon(0.0000000001);",
  };
  for (const char* script : {
           "var s; s = 0; if (argument0 < 2) s += 1; if (argument0 <= 2) s += 10; if (argument0 == 2) s += 100; "
           "if (argument0 != 2) s += 1000; if (argument0 >= 2) s += 10000; if (argument0 > 2) s += 100000; return s;",
           "var s; s = 0; if (argument0 < argument1) s += 1; if (argument0 <= argument1) s += 10; "
           "if (argument0 == argument1) s += 100; if (argument0 != argument1) s += 1000; "
           "if (argument0 >= argument1) s += 10000; if (argument0 > argument1) s += 100000; return s;",
       }) {
    for (const char* input : kInputs) {
      Script_AddText("scr_op", script);  // each input's check forgets its scripts
      EXPECT_EQ(vmforms::CheckInput(m_world.get(), input), "") << script << " / " << input;
    }
  }
}

// A local compared with a constant and branched on, by each comparison and on either sense of the jump,
// with NaN, infinities, the epsilon's edge and a text in the local: each call must leave what the plain
// run leaves.
TEST_F(VMFormsCompareTest, LocalComparisonsWithNaNAgree) {
  const char* const kScript =
      "var a, s; a = argument0; s = 0; if (a < 2) s += 1; if (a <= 2) s += 10; if (a == 2) s += 100; "
      "if (a != 2) s += 1000; if (a >= 2) s += 10000; if (a > 2) s += 100000; "
      "do { s += 1000000; } until (a >= 2 || s > 3000000); "
      "if (!(a == 2)) s += 10000000; else s -= 10000000; return s;";
  for (const char* input : {
           "var z; z = ln(-1); q = scr_op(z) * 2 + scr_op(-z);",
           "var z; z = logn(1, 5); q = scr_op(z) * 2 + scr_op(-z);",
           "math_set_epsilon(0.5); q = scr_op(2.4) * 2 + scr_op(1.6) + scr_op(2.6); math_set_epsilon(0.0000000001);",
           "q = scr_op(1) * 3 + scr_op(2) * 2 + scr_op(3);",
           "q = scr_op(\"a\");",
       }) {
    Script_AddText("scr_op", kScript);  // each input's check forgets its scripts
    EXPECT_EQ(vmforms::CheckInput(m_world.get(), input), "") << input;
  }
}

// A `switch` whose cases run K, K + 1, .. (found at once) on each case, past the last, between two, within the
// epsilon of one, NaN, infinity, a text, a duplicate case (the first takes it), cases out of order after the run,
// and an epsilon of a half (the cases compared in turn): each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, RunsOfWholeCasesAgree) {
  const char* const kScript =
      "var s; s = 0; switch (argument0) { case -1: s = 1; break; case 0: s = 3; case 1: s += 4; break; "
      "case 1: s = 5; break; case 2: s = 7; break; case 3: s = 6; break; case 5: s = 8; break; "
      "case 4: s = 2; break; default: s = 9; } return s;";
  for (const char* input : {
           "var i; q = 0; for (i = -3; i <= 5; i += 0.5) q = q * 10 + scr_op(i);",
           "q = scr_op(2.000001) * 1000 + scr_op(-1.9999999) * 100 + scr_op(4.0000001) * 10 + scr_op(0.999999);",
           "var z; z = ln(-1); q = scr_op(z) * 1000 + scr_op(-logn(1, 5)) * 100 + scr_op(\"1\") * 10 + scr_op(1e300);",
           "math_set_epsilon(0.5); q = scr_op(1.5) * 1000 + scr_op(2.5) * 100 + scr_op(0.5) * 10 + scr_op(3.4); "
           "math_set_epsilon(0.00001);",
       }) {
    Script_AddText("scr_op", kScript);  // each input's check forgets its scripts
    EXPECT_EQ(vmforms::CheckInput(m_world.get(), input), "") << input;
  }
}

// An element of self's compared with a constant inside `&&`, `||` and `^^` chains, the bool before it either
// way, the element a real, NaN, a text or past the array's end: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, ElementComparisonsInLogicChainsAgree) {
  const char* const kFill = "var i; for (i = 0; i < 8; i += 1) { ea[i] = i mod 2; eb[i] = i mod 3; } en = 6; ";
  for (const char* script : {
           "var r, c, s; r = argument0; s = 0; for (c = 0; c < en; c += 1) "
           "if (ea[c] == 0 && eb[r + c] == 0 && ea[r - c + en - 1] == 1) s += 1 << c; return s;",
           "var r, c, s; r = argument0; s = 0; for (c = 0; c < en; c += 1) { if (ea[c] == 1 || eb[r + c] != 1) "
           "s += 1; if (ea[c] == 1 ^^ eb[r + c] < 1) s += 10; if (eb[c] >= 1 && ea[r + c] == 0) s += 100; } "
           "return s;",
       }) {
    Script_AddText("scr_op", script);
    for (const char* input : {"q = scr_op(0) * 1000 + scr_op(1) + scr_op(2) / 1000;", "ea[1] = ln(-1); q = scr_op(1);",
                              "ea[3] = \"t\"; q = scr_op(0);", "q = scr_op(5);"}) {
      EXPECT_EQ(vmforms::CheckInput(m_world.get(), std::string(kFill) + input), "") << script << " / " << input;
    }
  }
}

// A script's `var` locals stored first at each call (a number, a real, a text, a value, an array), then
// again, and across recursion: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, FirstStoresOfCallsLocalsAgree) {
  ExpectEachAgrees({
      {"var a, b; a = 0; b = 2.5; a += argument0 * b; return a;",
       "var i; q = 0; for (i = 0; i < 6; i += 1) q += scr_op(i);"},
      {"var t; t = \"x\"; t += string(argument0); return t;", "q = scr_op(3); r = scr_op(q);"},
      {"var v, w; v = argument0; w = v; v = 1; return w + v;", "q = scr_op(4); r = scr_op(\"s\");"},
      {"var a; a[1] = argument0; return a[1] + 1;", "q = scr_op(5);"},
      {"var n; n = argument0; if (n <= 0) return 0; return n + scr_op(n - 1);", "q = scr_op(10);"},
  });
}

// Elements of global arrays by a local index passed on at once: as a call's argument (alone or before another),
// returned, or as another element's index read or written; the elements reals, a text, an array, past the end,
// or the array itself replaced: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, GlobalElementsPassedOnAgree) {
  const char* const kFill =
      "var i; for (i = 0; i < 6; i += 1) { global.val[i] = i * 1.5; global.next[i] = i - 1; } var a; a[0] = 4; ";
  for (
      const char* script : {
          "var n; n = argument0; if (n < 0) return argument1; return global.val[n] + scr_op(global.next[n], argument1);",
          "var n; n = argument0; if (n < 0) return 0; return scr_op(global.next[n], global.val[n]) + global.val[n];",
          "var n; n = argument0; global.val[global.next[n]] = argument1; return global.val[global.next[n]];",
          "var n; n = argument0; return global.val[n];",
      }) {
    Script_AddText("scr_op", script);
    for (const char* input : {"q = scr_op(5, 1);", "global.val[3] = \"t\"; q = scr_op(5, 2);",
                              "global.val[2] = a; q = scr_op(2, 3); r = scr_op(3, 0);",
                              "global.next[4] = 9; q = scr_op(5, 0);", "global.next[3] = \"x\"; q = scr_op(4, 0);",
                              "q = scr_op(1, 0); global.val = a; r = scr_op(0, 1);", "q = scr_op(7, 0);"}) {
      EXPECT_EQ(vmforms::CheckInput(m_world.get(), std::string(kFill) + input), "") << script << " / " << input;
    }
  }
}

// An element of a global or self's array whose truth is branched on (`if (a[i])`, `if (!a[i])`, `until`), and
// a global element naming the script script_execute runs; the elements reals on either side of a half, NaN, a
// text, past the end, or the array itself replaced: each call must leave what the plain run leaves.
TEST_F(VMFormsCompareTest, ElementTruthsBranchedOnAgree) {
  const char* const kFill =
      "var i; for (i = 0; i < 8; i += 1) { global.tv[i] = i mod 3; tv[i] = 1 - i / 4; global.sc[i] = scr_tv; } ";
  Script_AddText("scr_tv", "return argument0 * 2 + 1;");
  for (const char* script : {
           "var n, s; s = 0; for (n = 0; n < argument0; n += 1) { if (global.tv[n]) s += 1 << n; if (!tv[n]) s += "
           "1000; } return s;",
           "var n; n = 0; until (!global.tv[n]) n += 1; while (tv[n]) n += 1; return n;",
           "var n, s; s = 0; for (n = 0; n < argument0; n += 1) s += script_execute(global.sc[n], n); return s;",
       }) {
    Script_AddText("scr_op", script);
    for (const char* input :
         {"q = scr_op(8);", "global.tv[1] = 0.5; global.tv[2] = 0.5000001; tv[0] = ln(-1); q = scr_op(8);",
          "global.tv[1] = -3; tv[3] = \"t\"; q = scr_op(8);", "q = scr_op(10);", "global.tv = 0; q = scr_op(8);",
          "global.sc[2] = \"x\"; q = scr_op(4);"}) {
      EXPECT_EQ(vmforms::CheckInput(m_world.get(), std::string(kFill) + input), "") << script << " / " << input;
    }
  }
}

}  // namespace
