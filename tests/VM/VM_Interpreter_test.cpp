#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Extension/Extension_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/VM/VM_Calls.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_Testing.h"
#include "tests/VM/VM_TestSupport.h"
#include "tests/support/FakeWorld.h"

namespace {

using vmtest::Assembler;
using vmtest::Log;
using vmtest::Ref;
using vmtest::VMTest;

int32_t Var(const char* name) { return Code_Variable_Add(name); }
int32_t BuiltinVar(const char* name) { return Variable_FindBuiltIn(name); }

// Saves and restores the argument slots around a test that sets them.
struct ArgumentScope {
  ArgumentScope() {
    for (int i = 0; i < kArgumentSlots; ++i) Code_State().arguments[i] = CodeValue_Undefined();
    Code_State().argumentCount = 0;
  }
  ~ArgumentScope() {
    for (auto& slot : Code_State().arguments) Value_Free(&slot);
    Code_State().argumentCount = 0;
  }
};

// wide(...) registered with 20 arguments: the kind of its last place and the count it was passed.
int32_t g_lastKind = -1;
int32_t g_wideArgc = -1;
void F_Wide(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_lastKind = CodeValue_Kind(&args[19]);
  g_wideArgc = argc;
  CodeValue_SetReal(result, 0.0);
}

// Bytecode that did not come from our compiler may pass fewer arguments than a built-in reads: the
// places up to its registered count hold undefined values.
TEST_F(VMTest, ABuiltinCalledWithTooFewArgumentsReadsUndefinedValues) {
  const int32_t wide = Function_Add("vm_wide", F_Wide, 20) - 1;
  Assembler a;
  a.PushE(7).Conv(VMT_INT, VMT_VARIABLE).Call(wide, 1).Popz(VMT_VARIABLE);
  Run(a, nullptr, nullptr, false);
  EXPECT_EQ(g_lastKind, VALUE_UNDEFINED);
  EXPECT_EQ(g_wideArgc, 1);
}

TEST_F(VMTest, ImmediatesAreSignedSixteenBit) {
  EXPECT_EQ(Run(Assembler().PushE(0xffff).Conv(VMT_INT, VMT_VARIABLE)), "real -1");
  EXPECT_EQ(Run(Assembler().PushE(0x8000).Conv(VMT_INT, VMT_VARIABLE)), "real -32768");
  EXPECT_EQ(CodeBytecode_WordBranchOffset(CodeBytecode_BranchWord(VM_B, 0)), 0);
  EXPECT_EQ(CodeBytecode_WordBranchOffset(0xb7800000u), -8388608);
  EXPECT_EQ(CodeBytecode_WordBranchOffset(0xb77fffffu), 8388607);
}

TEST_F(VMTest, EmptyCodeAndProgramsLeaveTheResultAlone) {
  CodeValue_SetString(&result, "keep");
  VMBuffer empty;
  VM_Exec("empty", nullptr, nullptr, &empty, &result, nullptr, nullptr);
  EXPECT_EQ(vmtest::Describe(result), "string keep");
  // A statement leaves nothing; a string entry on top is not a value.
  EXPECT_EQ(Run(Assembler().PushE(1).Conv(VMT_INT, VMT_VARIABLE).Store(-7, Var("vm_a"))), "string keep");
  EXPECT_EQ(Run(Assembler().PushS(CodeBytecode_AddString("x"))), "string keep");
}

TEST_F(VMTest, BranchesLoopForwardAndBack) {
  // n = 0; do n += 1 until n >= 5, counted on the stack.
  Assembler a;
  a.PushE(0).Label("loop").PushE(1).Op(VM_ADD, VMT_INT, VMT_INT).Dup(VMT_INT, 0).PushE(5);
  a.Op(VM_SLT, VMT_INT, VMT_INT).Branch(VM_BT, "loop").Branch(VM_B, "end").PushE(99).Popz(VMT_INT);
  a.Label("end").Conv(VMT_INT, VMT_VARIABLE);
  EXPECT_EQ(Run(a), "real 5");
  EXPECT_GE(VM_JumpCount(), 5u);
}

TEST_F(VMTest, StepBudgetStopsABranchToItself) {
  const int64_t saved = Code_State().codeStepBudget;
  Code_State().codeStepBudget = 100;
  CodeValue_SetReal(&result, 7);
  Run(Assembler().Branch(VM_B, "self").Label("self").Branch(VM_B, "self"));
  EXPECT_EQ(Error(), "Step budget exhausted");
  EXPECT_EQ(vmtest::Describe(result), "real 7");
  EXPECT_EQ(Code_State().codeStepBudget, 0);
  Code_State().codeStepBudget = saved;
}

TEST_F(VMTest, DupOfValueCopiesTopWhileDupOfIntCopiesABlock) {
  Run(Assembler()
          .PushS(CodeBytecode_AddString("s"))
          .Conv(VMT_STRING, VMT_VARIABLE)
          .Dup(VMT_VARIABLE, 1)
          .Call(ids.log, 3)
          .Popz(VMT_VARIABLE));
  // Each copy of a text entry holds its own share: the joins release all three.
  Run(Assembler()
          .PushS(CodeBytecode_AddString("t"))
          .Dup(VMT_STRING, 1)
          .Op(VM_ADD, VMT_STRING, VMT_STRING)
          .Op(VM_ADD, VMT_STRING, VMT_STRING)
          .Conv(VMT_STRING, VMT_VARIABLE)
          .Call(ids.log, 1)
          .Popz(VMT_VARIABLE));
  const int32_t a = Var("vm_a"), b = Var("vm_b"), c = Var("vm_c"), d = Var("vm_d");
  Assembler block;
  block.PushE(1).PushE(2).Dup(VMT_INT, 1);
  for (int32_t id : {a, b, c, d}) block.Pop(VM_POP_FORM_VALUE_LAST, VMT_INT, -7, Ref(id));
  for (int32_t id : {d, c, b, a}) block.PushV(-7, Ref(id));
  block.Call(ids.log, 4).Popz(VMT_VARIABLE);
  Run(block);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"string s,string s,string s", "string ttt", "real 2,real 1,real 2,real 1"}));
}

TEST_F(VMTest, PopExchangeSwapsEntriesOfDifferentSizes) {
  const int32_t a = Var("vm_a"), b = Var("vm_b");
  Assembler block;
  block.PushE(1).PushD(2.5).Word(CodeBytecode_Word2(VM_POP, VM_POP_FORM_EXCHANGE, VMT_DOUBLE, 1));
  block.Pop(VM_POP_FORM_VALUE_LAST, VMT_INT, -7, Ref(a)).Pop(VM_POP_FORM_VALUE_LAST, VMT_DOUBLE, -7, Ref(b));
  block.PushV(-7, Ref(b)).PushV(-7, Ref(a)).Call(ids.log, 2).Popz(VMT_VARIABLE);
  Run(block);
  EXPECT_EQ(Log(), std::vector<std::string>{"real 1,real 2.5"});
}

TEST_F(VMTest, VariableDesignators) {
  test::FakeWorld world;
  world.AddObject(3, "obj_vm");
  std::vector<CInstance*> instances;
  for (int i = 0; i < 6; ++i) {
    instances.push_back(world.AddInstance(3));
    instances.back()->variables = new CVariableList();
  }
  Variable_PrepareGlobals();
  const int32_t x = Var("vm_x"), g = Var("vm_g");
  Variable_DeclareGlobal(g);
  Assembler a;
  // Instance 100005 through bits 29 and 30 with immediate 5; self, other, global and -6.
  a.PushE(5).Conv(VMT_INT, VMT_VARIABLE).Pop(VM_POP_FORM_VALUE_LAST, VMT_VARIABLE, 5, Ref(x) | VM_VARREF_INSTANCE_ID);
  a.PushE(1).Conv(VMT_INT, VMT_VARIABLE).Store(-1, x);
  a.PushE(2).Conv(VMT_INT, VMT_VARIABLE).Store(-2, x);
  a.PushE(9).Conv(VMT_INT, VMT_VARIABLE).Store(-6, g);
  // Designator from the stack, indexed: x[1] of instance 100003.
  a.PushI(100003).PushE(1).PushE(7).Conv(VMT_INT, VMT_VARIABLE);
  a.Pop(VM_POP_FORM_VALUE_FIRST, VMT_VARIABLE, 0, vmtest::StackRef(x, true));
  a.PushI(100003).PushE(1).PushV(0, vmtest::StackRef(x, true));
  a.PushV(-5, Ref(g)).PushV(3, Ref(x)).PushV(-2, Ref(x)).PushV(5, Ref(x) | VM_VARREF_INSTANCE_ID);
  a.Call(ids.log, 5).Popz(VMT_VARIABLE);
  Run(a, instances[0], instances[1]);
  EXPECT_EQ(Log(), std::vector<std::string>{"real 5,real 2,real 1,real 9,real 7"});
  for (CInstance* instance : instances) delete instance->variables;
  for (CInstance* instance : instances) instance->variables = nullptr;
}

TEST_F(VMTest, VariableErrorsStopTheRun) {
  const int32_t x = Var("vm_x");
  struct Case {
    Assembler code;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back({Assembler().PushE(1).Conv(VMT_INT, VMT_VARIABLE).Store(-3, x),
                   "Pop :: Execution Error - Variable references invalid object (-3).vm_x"});
  cases.push_back({Assembler().PushV(-7, Ref(x)),
                   Base_FormatString("Push :: Execution Error - Variable Get -7.vm_x(%d, -2147483648)", x)});
  cases.push_back(
      {Assembler().PushV(-4, Ref(x)), "Unable to find any instance for object index '-4' name '<undefined>'"});
  cases.push_back({Assembler().PushE(1).Conv(VMT_INT, VMT_VARIABLE).Store(-1, BuiltinVar("argument_count")),
                   "Pop :: Execution Error - Variable set failed argument_count - read only variable?"});
  cases.push_back(
      {Assembler().Call(ids.array, 0).Store(-7, x).PushE(5).PushV(-7, Ref(x, true)),
       Base_FormatString("Push :: Execution Error - Variable Index [0,5] out of range [1,3] - -7.vm_x(%d,5)", x)});
  cases.push_back({Assembler()
                       .PushE(1)
                       .Conv(VMT_INT, VMT_VARIABLE)
                       .Pop(VM_POP_FORM_VALUE_LAST, VMT_VARIABLE, -1, Ref(BuiltinVar("argument_count"))),
                   "Pop :: Execution Error - Variable set failed argument_count - read only variable?"});
  for (Case& c : cases) {
    errors.errors.clear();
    CodeValue_SetString(&result, "keep");
    // A string under the failing instruction must be released by the unwinding.
    Assembler code;
    code.PushS(CodeBytecode_AddString("pending")).Conv(VMT_STRING, VMT_VARIABLE);
    for (uint32_t w : c.code.Words()) code.Word(w);
    code.Call(ids.log, 0).Popz(VMT_VARIABLE);
    Run(code);
    EXPECT_EQ(Error(), c.error);
    EXPECT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(vmtest::Describe(result), "string keep");
    EXPECT_TRUE(Log().empty());
  }
}

TEST_F(VMTest, BuiltinCallsTakeArgumentsFirstOnTopAndKeepArraysIntact) {
  const int32_t a = Var("vm_arr");
  Assembler code;
  code.Call(ids.array, 0).Store(-7, a);
  code.PushE(2).PushV(-7, Ref(a, true)).PushS(CodeBytecode_AddString("two")).Conv(VMT_STRING, VMT_VARIABLE);
  code.PushE(1).Conv(VMT_INT, VMT_VARIABLE).Call(ids.log, 3).Popz(VMT_VARIABLE);
  code.PushV(-7, Ref(a));
  EXPECT_EQ(Run(code), "array");
  EXPECT_EQ(Log(), std::vector<std::string>{"real 1,string two,real 30"});
  // The array outlived the run's locals through the result alone.
  EXPECT_EQ(result.arr->refcount, 1);
  EXPECT_EQ(result.arr->owner == nullptr || result.arr->owner == &result, true);
}

TEST_F(VMTest, ExtensionIdsCallExtensionFunctions) {
  Extension_Clear();
  Extension_Define("vm_ext", -1, [](int32_t argc, SValue* args, SValue* out) {
    CodeValue_SetReal(out, argc * 100 + args[0].val);
    return true;
  });
  EXPECT_EQ(Run(Assembler()
                    .PushE(4)
                    .Conv(VMT_INT, VMT_VARIABLE)
                    .PushE(3)
                    .Conv(VMT_INT, VMT_VARIABLE)
                    .Call(VM_EXTENSION_ID_BASE, 2)),
            "real 203");
  Extension_Clear();
}

TEST_F(VMTest, BreakChecksArrayIndices) {
  // A lone index (nothing packed) lets a negative one through to the access, except the one that would
  // read as no index at all.
  const struct {
    int32_t index;
    uint32_t form;
    const char* error;
  } kChecks[] = {
      {31999, 0, ""},
      {32000, 0, "Array index must be < 32000"},
      {-1, 0, "Array index must be +'ve"},
      {0, 0, ""},
      {-1, VM_INDEX_CHECK_LONE, ""},
      {INT32_MIN, VM_INDEX_CHECK_LONE, "Array index must be +'ve"},
      {32000, VM_INDEX_CHECK_LONE, "Array index must be < 32000"},
      {31999, VM_INDEX_CHECK_LONE, ""},
  };
  for (const auto& c : kChecks) {
    errors.errors.clear();
    Run(Assembler()
            .PushI(c.index)
            .Word(CodeBytecode_Word2(VM_BREAK, VMT_IMMEDIATE, c.form, VM_BREAK_INDEX_CHECK))
            .Popz(VMT_INT));
    EXPECT_EQ(Error(), c.error) << c.index << " form " << c.form;
  }
  // The debugger's stop and other immediates do nothing without a debugger, but a stop pauses the
  // profiler (a debugger's resume starts it again).
  Profiler_SetPaused(false);
  EXPECT_EQ(Run(Assembler().Word(VM_BREAKPOINT_WORD).Word(VM_STEP_STOP_WORD).PushE(3).Conv(VMT_INT, VMT_VARIABLE)),
            "real 3");
  EXPECT_TRUE(Core_State().profiler.paused);
  Profiler_SetPaused(false);
}

// Blocks the verifier refuses run on plain decoding: what comes before the fault runs, the fault
// stops the run with its report and the result is left alone.
TEST_F(VMTest, RefusedBlocksRunUpToTheirFault) {
  Variable_PrepareGlobals();
  const int32_t n = Var("vm_refused");
  constexpr const char* kBranchError = "Branch :: Execution Error - target outside the code";
  const std::vector<std::pair<std::vector<uint32_t>, std::string>> faults = {
      // A double whose operand the block's end cuts short.
      {{CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE), 0}, "Execution Error - instruction operand outside the code"},
      {{CodeBytecode_BranchWord(VM_B, 64)}, kBranchError},
      {{CodeBytecode_BranchWord(VM_B, -64)}, kBranchError},
  };
  for (const auto& [words, error] : faults) {
    errors.errors.clear();
    CodeValue_SetReal(&result, 7);
    Assembler a;
    a.PushE(5).Conv(VMT_INT, VMT_VARIABLE).Store(DESIGNATOR_GLOBAL, n);
    for (uint32_t w : words) a.Word(w);
    EXPECT_EQ(Run(a, nullptr, nullptr, false), "real 7") << error;
    EXPECT_EQ(Error(), error);
    SValue v = CodeValue_Undefined();
    EXPECT_TRUE(CodeVariable_Globals()->Get(n, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(vmtest::Describe(v), "real 5") << error;
    Value_Free(&v);
  }
}

TEST_F(VMTest, StackGrowsAcrossManyPushes) {
  const int32_t n = Var("vm_n");
  Assembler a;
  a.PushE(0).Conv(VMT_INT, VMT_VARIABLE).Store(-7, n);
  a.Label("loop").PushS(CodeBytecode_AddString("entry")).Conv(VMT_STRING, VMT_VARIABLE);
  a.PushV(-7, Ref(n)).PushE(1).Op(VM_ADD, VMT_INT, VMT_VARIABLE).Store(-7, n);
  a.PushV(-7, Ref(n)).PushE(5000).Op(VM_SLT, VMT_INT, VMT_VARIABLE).Branch(VM_BT, "loop");
  // 5,000 values (80 KB) stay on the stack; the top one is the result and the rest are released.
  EXPECT_EQ(Run(a, nullptr, nullptr, false), "string entry");
  // One dup with the largest count grows the stack in one go.
  EXPECT_EQ(Run(Assembler().PushE(1).Conv(VMT_INT, VMT_VARIABLE).Dup(VMT_VARIABLE, 32767), nullptr, nullptr, false),
            "real 1");
}

// Running out of stack is no error report: a box names the code under the caption "Stack overflow...",
// and the run ends as after its last instruction, with the value on top as its result.
TEST_F(VMTest, StackLimitShowsABoxAndEndsTheRun) {
  test::ScopedTestHost host;
  const int32_t previous = VM_SetStackLimit(32768);
  CodeValue_SetReal(&result, 4);
  Run(Assembler().PushS(CodeBytecode_AddString("s")).Conv(VMT_STRING, VMT_VARIABLE).Dup(VMT_VARIABLE, 4000), nullptr,
      nullptr, false);
  EXPECT_EQ(vmtest::Describe(result), "string s");
  // With no whole value on top the result keeps what it held.
  CodeValue_SetReal(&result, 4);
  Run(Assembler().Label("more").PushE(1).PushB(true).Branch(VM_BT, "more"), nullptr, nullptr, false);
  VM_SetStackLimit(previous);
  EXPECT_EQ(vmtest::Describe(result), "real 4");
  EXPECT_TRUE(errors.errors.empty()) << errors.errors[0];
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Stack overflow...: test", "Stack overflow...: test"}));
}

// ---- Scripts ------------------------------------------------------------------------------------

TEST_F(VMTest, SixteenArgumentScriptCallRestoresTheCallersSlots) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  const int32_t count = BuiltinVar("argument_count");
  Assembler body;
  body.PushV(-1, Ref(BuiltinVar("argument15")))
      .PushV(-1, Ref(BuiltinVar("argument0")))
      .PushV(-1, Ref(count))
      .Call(ids.log, 3)
      .Popz(VMT_VARIABLE);
  // argument[15] through the indexed variable, then argument0 = "changed" inside the callee.
  body.PushE(15).PushV(-1, Ref(BuiltinVar("argument"), true)).Call(ids.log, 1).Popz(VMT_VARIABLE);
  body.PushS(CodeBytecode_AddString("changed")).Conv(VMT_STRING, VMT_VARIABLE).Store(-1, BuiltinVar("argument0"));
  const int32_t script = scripts.Add("vm_sixteen", &body);
  for (int i = 0; i < kArgumentSlots; ++i) CodeValue_SetReal(&Code_State().arguments[i], 100 + i);
  CodeValue_SetString(&Code_State().arguments[2], "caller");
  Code_State().argumentCount = 3;

  Assembler caller;
  for (int i = kArgumentSlots; i >= 1; --i) caller.PushE(i).Conv(VMT_INT, VMT_VARIABLE);
  caller.Call(script, kArgumentSlots).Popz(VMT_VARIABLE);
  caller.PushV(-1, Ref(BuiltinVar("argument2")))
      .PushV(-1, Ref(BuiltinVar("argument0")))
      .PushV(-1, Ref(count))
      .Call(ids.log, 3)
      .Popz(VMT_VARIABLE);
  Run(caller);
  EXPECT_EQ(Log(), (std::vector<std::string>{"real 16,real 1,real 16", "real 16", "real 3,real 100,string caller"}));
  EXPECT_EQ(Code_State().argumentCount, 3);
  EXPECT_EQ(vmtest::Describe(Code_State().arguments[2]), "string caller");
  EXPECT_EQ(vmtest::Describe(Code_State().arguments[15]), "real 115");
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(VMTest, ArgumentVariableChecksTheCount) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  Assembler body;
  body.PushE(2).Conv(VMT_INT, VMT_VARIABLE).Store(-1, BuiltinVar("argument5"));
  body.PushE(5).PushV(-1, Ref(BuiltinVar("argument"), true)).Call(ids.log, 1).Popz(VMT_VARIABLE);
  const int32_t script = scripts.Add("vm_args", &body);
  Run(Assembler()
          .PushE(1)
          .Conv(VMT_INT, VMT_VARIABLE)
          .PushE(2)
          .Conv(VMT_INT, VMT_VARIABLE)
          .Call(script, 2)
          .Popz(VMT_VARIABLE));
  EXPECT_EQ(Error(), "illegal access of argument, argument is not provided to script");
  EXPECT_EQ(Log(), std::vector<std::string>{"real 2"});
}

TEST_F(VMTest, ScriptResults) {
  vmtest::FakeScripts scripts;
  // ret.v of argument0 * 2; ret.d; falling off the end; exit.
  Assembler twice;
  twice.PushV(-1, Ref(BuiltinVar("argument0"))).PushE(2).Op(VM_MUL, VMT_INT, VMT_VARIABLE).Ret(VMT_VARIABLE);
  Assembler real;
  real.PushD(2.5).Ret(VMT_DOUBLE);
  Assembler nothing;
  nothing.PushE(1).Popz(VMT_INT);
  Assembler exits;
  exits.PushE(1).PushS(CodeBytecode_AddString("left")).Exit();
  const int32_t s1 = scripts.Add("twice", &twice), s2 = scripts.Add("real", &real);
  const int32_t s3 = scripts.Add("nothing", &nothing), s4 = scripts.Add("exits", &exits);
  const int32_t native = scripts.Add("native", nullptr);
  Assembler a;
  a.Call(s4, 0).Call(s3, 0).Call(s2, 0).PushE(21).Conv(VMT_INT, VMT_VARIABLE).Call(s1, 1);
  a.PushE(2).Conv(VMT_INT, VMT_VARIABLE).PushE(1).Conv(VMT_INT, VMT_VARIABLE).Call(native, 2);
  a.Call(ids.log, 5).Popz(VMT_VARIABLE);
  // ret at depth 0 gives the code's result, a plain double as a real.
  a.PushD(0.25).Ret(VMT_DOUBLE).PushE(1).Conv(VMT_INT, VMT_VARIABLE);
  EXPECT_EQ(Run(a), "real 0.25");
  EXPECT_EQ(Log(), (std::vector<std::string>{"native 4: real 1 real 2", "real 20,real 42,real 2.5,real 0,real 0"}));
}

TEST_F(VMTest, MissingScriptIsAnError) {
  vmtest::FakeScripts scripts;
  Run(Assembler().Call(VM_SCRIPT_ID_BASE + 5, 0).Popz(VMT_VARIABLE), nullptr, nullptr, false);
  EXPECT_EQ(Error(), "call to non-existent script\n");
}

// A script call takes its arguments from the running level alone: fewer value entries there than it
// names stop the run, whether the level runs short (a called level's caller keeps values below it)
// or holds another kind of entry among them.
TEST_F(VMTest, ScriptCallWithoutItsArgumentsOnTheLevelIsAnError) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  Assembler empty;
  empty.Exit();
  const int32_t target = scripts.Add("vm_target", &empty);
  Assembler reaching;
  reaching.PushE(1).Conv(VMT_INT, VMT_VARIABLE).Call(target, 3).Popz(VMT_VARIABLE).Exit();
  const int32_t reacher = scripts.Add("vm_reacher", &reaching);
  const struct {
    Assembler code;
    const char* error;
  } cases[] = {
      {Assembler().PushE(1).Conv(VMT_INT, VMT_VARIABLE).Call(target, 3).Popz(VMT_VARIABLE), "3 arguments"},
      {Assembler().PushE(1).Conv(VMT_INT, VMT_VARIABLE).PushE(2).Call(target, 2).Popz(VMT_VARIABLE), "2 arguments"},
      {Assembler()
           .PushE(5)
           .Conv(VMT_INT, VMT_VARIABLE)
           .PushE(6)
           .Conv(VMT_INT, VMT_VARIABLE)
           .Call(reacher, 2)
           .Popz(VMT_VARIABLE),
       "3 arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    errors.errors.clear();
    Run(c.code, nullptr, nullptr, false);
    EXPECT_EQ(Error(), std::string("DoCall :: Execution Error - ") + c.error + " expected on the stack");
  }
}

// A built-in id past the registry is reported; the block's form stands when the registry grows, and the
// same call then reaches the built-in registered at that id.
TEST_F(VMTest, BuiltinIdPastTheRegistryIsReportedUntilRegistered) {
  const int32_t id = CodeFunction_Count();
  Assembler a;
  a.PushE(4).Conv(VMT_INT, VMT_VARIABLE).Call(id, 1);
  std::unique_ptr<VMBuffer> code(a.Build());
  errors.errors.clear();
  VM_Exec("test", nullptr, nullptr, code.get(), &result, nullptr, nullptr);
  EXPECT_EQ(Error(), "DoCall :: Execution Error - no built-in function " + std::to_string(id));
  EXPECT_TRUE(Log().empty());
  ASSERT_EQ(Function_Add("vm_late_log", vmtest::F_Log, 1) - 1, id);
  errors.errors.clear();
  VM_Exec("test", nullptr, nullptr, code.get(), &result, nullptr, nullptr);
  EXPECT_EQ(Error(), "");
  EXPECT_EQ(vmtest::Describe(result), "real 1");
  EXPECT_EQ(Log(), std::vector<std::string>{"real 4"});
}

TEST_F(VMTest, DeepRecursionRunsOnTheGrowingStack) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  const int32_t arg0 = BuiltinVar("argument0"), arg1 = BuiltinVar("argument1");
  Assembler body;
  // depth(n, s) = n > 0 ? depth(n - 1, s) + 1 : 0, with a string and a repeat-style counter pending.
  const int32_t self = VM_SCRIPT_ID_BASE;
  body.PushE(7).PushS(CodeBytecode_AddString("pending")).Popz(VMT_STRING);
  body.PushV(-1, Ref(arg0)).PushE(0).Op(VM_SGT, VMT_INT, VMT_VARIABLE).Branch(VM_BF, "zero");
  body.PushV(-1, Ref(arg1)).PushV(-1, Ref(arg0)).PushE(1).Op(VM_SUB, VMT_INT, VMT_VARIABLE).Call(self, 2);
  body.PushE(1).Op(VM_ADD, VMT_INT, VMT_VARIABLE).Ret(VMT_VARIABLE);
  body.Label("zero").PushV(-1, Ref(arg1)).Ret(VMT_VARIABLE);
  scripts.Add("depth", &body);
  EXPECT_EQ(Run(Assembler()
                    .PushS(CodeBytecode_AddString("bottom"))
                    .Conv(VMT_STRING, VMT_VARIABLE)
                    .PushI(3000)
                    .Conv(VMT_INT, VMT_VARIABLE)
                    .Call(self, 2)),
            "undefined");
  // "bottom" + 1 failed 3,000 levels down; every level was unwound.
  EXPECT_EQ(Error(), "DoAdd :: Execution Error");
  EXPECT_EQ(errors.errors.size(), 1u);
  errors.errors.clear();
  EXPECT_EQ(Run(Assembler().PushE(0).Conv(VMT_INT, VMT_VARIABLE).PushI(3000).Conv(VMT_INT, VMT_VARIABLE).Call(self, 2)),
            "real 3000");
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(VMTest, ErrorInANestedScriptUnwindsEveryLevel) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  CodeValue_SetString(&Code_State().arguments[0], "outer");
  Code_State().argumentCount = 1;
  Assembler inner;
  inner.PushS(CodeBytecode_AddString("inner pending")).Conv(VMT_STRING, VMT_VARIABLE);
  inner.PushE(1).Conv(VMT_INT, VMT_VARIABLE).Store(-3, Var("vm_x")).Popz(VMT_VARIABLE);
  const int32_t innerId = scripts.Add("inner", &inner);
  Assembler middle;
  middle.PushS(CodeBytecode_AddString("middle pending"))
      .Call(ids.string, 0)
      .Call(innerId, 1)
      .Popz(VMT_VARIABLE)
      .Popz(VMT_STRING);
  const int32_t middleId = scripts.Add("middle", &middle);
  CodeValue_SetReal(&result, 8);
  Run(Assembler().Call(ids.array, 0).Call(middleId, 1).Call(ids.log, 0).Popz(VMT_VARIABLE));
  EXPECT_EQ(Error(), "Pop :: Execution Error - Variable references invalid object (-3).vm_x");
  EXPECT_EQ(errors.errors.size(), 1u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(vmtest::Describe(result), "real 8");
  EXPECT_EQ(vmtest::Describe(Code_State().arguments[0]), "string outer");
  EXPECT_EQ(vmtest::Describe(Code_State().arguments[1]), "undefined");
  EXPECT_EQ(Code_State().argumentCount, 1);
}

// vm_levels(): logs argument0 as the running level sees it, then argument0 of each calling level,
// innermost first, as the debugger's call stack reads them from the call records.
void F_Levels(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  const auto* f = static_cast<const VMFrame*>(Code_CurrentFrame());
  std::string line = vmtest::Describe(Code_State().arguments[0]);
  const uint8_t* record = f->levelBase;
  for (int32_t level = 1; level <= f->Depth(); ++level) {
    line += "," + vmtest::Describe(f->CallerArguments(record)[0]);
    record += VM_Load<VMCallRecord>(record).callerBaseOffset;
  }
  Log().push_back(line);
  CodeValue_SetReal(result, 0);
}

TEST_F(VMTest, EachLevelsCallerArgumentsStayReadable) {
  const int32_t levels = Function_Add("vm_levels", F_Levels, 0) - 1;
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  CodeValue_SetString(&Code_State().arguments[0], "outer");
  Code_State().argumentCount = 1;
  Assembler inner;
  inner.Call(levels, 0).Popz(VMT_VARIABLE);
  const int32_t innerId = scripts.Add("inner", &inner);
  Assembler middle;
  middle.PushS(CodeBytecode_AddString("to inner")).Conv(VMT_STRING, VMT_VARIABLE).Call(innerId, 1).Popz(VMT_VARIABLE);
  middle.Call(levels, 0).Popz(VMT_VARIABLE);
  const int32_t middleId = scripts.Add("middle", &middle);
  Run(Assembler()
          .PushE(7)
          .Conv(VMT_INT, VMT_VARIABLE)
          .Call(middleId, 1)
          .Popz(VMT_VARIABLE)
          .Call(levels, 0)
          .Popz(VMT_VARIABLE));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"string to inner,real 7,string outer", "real 7,string outer", "string outer"}));
  EXPECT_TRUE(errors.errors.empty());
}

// vm_names(): logs the code name of every level, the running one first, as the debugger reads them.
void F_Names(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  const auto* f = static_cast<const VMFrame*>(Code_CurrentFrame());
  std::string line;
  for (int32_t level = 0; level <= f->CallDepth(); ++level) line += (level > 0 ? "," : "") + f->Level(level).codeName;
  Log().push_back(line);
  CodeValue_SetReal(result, 0);
}

// A call into the running code keeps that code in force instead of saving it: each level still names
// its own code, on the way down, at the bottom (in another script) and after each return.
TEST_F(VMTest, LevelsNameTheirCodeThroughRecursion) {
  const int32_t names = Function_Add("vm_names", F_Names, 0) - 1;
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  const int32_t arg0 = BuiltinVar("argument0");
  Assembler leaf;
  leaf.Call(names, 0).Popz(VMT_VARIABLE);
  const int32_t leafId = scripts.Add("leaf", &leaf);
  // down(n): n > 0 ? down(n - 1) : leaf(), then vm_names() on the way back.
  const int32_t down = VM_SCRIPT_ID_BASE + 1;
  Assembler body;
  body.PushV(-1, Ref(arg0)).PushE(0).Op(VM_SGT, VMT_INT, VMT_VARIABLE).Branch(VM_BT, "deeper");
  body.Call(leafId, 0).Popz(VMT_VARIABLE).Branch(VM_B, "back");
  body.Label("deeper").PushV(-1, Ref(arg0)).PushE(1).Op(VM_SUB, VMT_INT, VMT_VARIABLE).Call(down, 1);
  body.Popz(VMT_VARIABLE);
  body.Label("back").Call(names, 0).Popz(VMT_VARIABLE).PushE(0).Conv(VMT_INT, VMT_VARIABLE).Ret(VMT_VARIABLE);
  ASSERT_EQ(scripts.Add("down", &body), down);
  Run(Assembler()
          .PushE(2)
          .Conv(VMT_INT, VMT_VARIABLE)
          .Call(down, 1)
          .Popz(VMT_VARIABLE)
          .Call(names, 0)
          .Popz(VMT_VARIABLE));
  EXPECT_EQ(Log(), (std::vector<std::string>{"leaf,down,down,down,test", "down,down,down,test", "down,down,test",
                                             "down,test", "test"}));
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(VMTest, CallRecordsSurviveStackMovesWithOwnedArguments) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  // The caller's argument0 owns an array; a callee deep enough to move the stack writes into its
  // own copy; back in the caller, argument0 still owns and writes in place.
  SValue item = CodeValue_Undefined();
  CodeValue_SetReal(&item, 1);
  Value_Assign(&Code_State().arguments[0], &item, 0);
  ASSERT_EQ(Code_State().arguments[0].arr->owner, &Code_State().arguments[0]);
  SValueArray* record = Code_State().arguments[0].arr;
  Code_State().argumentCount = 1;
  Assembler body;
  body.PushE(0).Conv(VMT_INT, VMT_VARIABLE).Dup(VMT_VARIABLE, 3000).Exit();
  const int32_t script = scripts.Add("mover", &body);
  Run(Assembler().PushE(5).Conv(VMT_INT, VMT_VARIABLE).Call(script, 1).Popz(VMT_VARIABLE));
  EXPECT_EQ(Code_State().arguments[0].arr, record);
  EXPECT_EQ(record->owner, &Code_State().arguments[0]);
}

// A script call's slots give their shares back on return whatever else the caller's level holds: an
// array passed beside reals, with reals pending below the arguments, holds no text to count.
TEST_F(VMTest, ScriptCallReleasesAnArrayArgumentOnReturn) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  const int32_t a = Var("vm_arg_arr");
  Assembler body;
  body.Exit();
  const int32_t script = scripts.Add("vm_takes_array", &body);
  Assembler code;
  code.Call(ids.array, 0).Store(-7, a);
  code.PushE(1).Conv(VMT_INT, VMT_VARIABLE);
  code.PushV(-7, Ref(a)).PushE(2).Conv(VMT_INT, VMT_VARIABLE).Call(script, 2).Popz(VMT_VARIABLE);
  code.Popz(VMT_VARIABLE).PushV(-7, Ref(a));
  EXPECT_EQ(Run(code), "array");
  EXPECT_TRUE(errors.errors.empty());
  // The run's locals are gone: the result alone holds the array.
  EXPECT_EQ(result.arr->refcount, 1);
}

// Every share the slots hold goes back on the value's return, whatever the order of texts, arrays and
// reals among them: an array held by a variable is its holder's alone again, and one passed straight
// from a call, held by the slot alone, is freed with it (the second run allocates nothing the first
// left).
TEST_F(VMTest, ValueReturnReleasesMixedArgumentsInAnyOrder) {
  enum Arg { kReal, kText, kHeldArray, kFreshArray };
  const std::vector<std::vector<Arg>> cases = {
      {kHeldArray, kText, kReal},
      {kText, kFreshArray, kHeldArray},
      {kReal, kHeldArray, kText, kFreshArray},
      {kFreshArray, kFreshArray, kReal, kText, kHeldArray},
  };
  for (const auto& args : cases) {
    ArgumentScope scope;
    vmtest::FakeScripts scripts;
    const int32_t a = Var("vm_ret_arr");
    Assembler body;
    body.PushE(7).Conv(VMT_INT, VMT_VARIABLE).Ret(VMT_VARIABLE);
    const int32_t script = scripts.Add("vm_takes_mixed", &body);
    Assembler code;
    code.Call(ids.array, 0).Store(-7, a);
    for (const Arg arg : args) {
      switch (arg) {
        case kReal: code.PushE(3).Conv(VMT_INT, VMT_VARIABLE); break;
        case kText: code.PushS(CodeBytecode_AddString("held text")).Conv(VMT_STRING, VMT_VARIABLE); break;
        case kHeldArray: code.PushV(-7, Ref(a)); break;
        case kFreshArray: code.Call(ids.array, 0); break;
      }
    }
    code.Call(script, static_cast<int32_t>(args.size())).Popz(VMT_VARIABLE).PushV(-7, Ref(a));
    EXPECT_EQ(Run(code), "array");
    Value_Free(&result);
    const int64_t blocks = MemoryManager_BlocksInUse();
    EXPECT_EQ(Run(code), "array");
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(result.arr->refcount, 1);
    Value_Free(&result);
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks) << "case of " << args.size() << " arguments";
  }
}

// A call fills only the slots it passes: a slot past them reads as real 0 even where an earlier call
// at the same depth left a text, and what a callee stores past them is released on return.
TEST_F(VMTest, SlotsPastTheArgumentsReadAsZeroAfterEarlierCalls) {
  ArgumentScope scope;
  vmtest::FakeScripts scripts;
  Assembler writer;
  writer.PushS(CodeBytecode_AddString("stale")).Conv(VMT_STRING, VMT_VARIABLE).Store(-1, BuiltinVar("argument7"));
  writer.PushS(CodeBytecode_AddString("also")).Conv(VMT_STRING, VMT_VARIABLE).Store(-1, BuiltinVar("argument1"));
  const int32_t write = scripts.Add("vm_writer", &writer);
  Assembler reader;
  reader.PushV(-1, Ref(BuiltinVar("argument7")))
      .PushV(-1, Ref(BuiltinVar("argument1")))
      .PushV(-1, Ref(BuiltinVar("argument0")))
      .Call(ids.log, 3)
      .Popz(VMT_VARIABLE);
  const int32_t read = scripts.Add("vm_reader", &reader);
  Run(Assembler()
          .PushE(1)
          .Conv(VMT_INT, VMT_VARIABLE)
          .Call(write, 1)
          .Popz(VMT_VARIABLE)
          .PushE(2)
          .Conv(VMT_INT, VMT_VARIABLE)
          .Call(read, 1)
          .Popz(VMT_VARIABLE));
  EXPECT_EQ(Log(), std::vector<std::string>{"real 2,real 0,real 0"});
  EXPECT_TRUE(errors.errors.empty());
}

// ---- with ---------------------------------------------------------------------------------------

class VMWithTest : public VMTest {
 protected:
  // with (target) { vm_self() } then vm_self() once more.
  Assembler WithBody(int32_t target, bool leaveEarly = false) {
    Assembler a;
    a.PushI(target).Branch(VM_PUSHENV, "popenv").Label("start").Call(ids.self, 0).Popz(VMT_VARIABLE);
    if (leaveEarly) a.Branch(VM_B, "leave");
    a.Label("popenv").Branch(VM_POPENV, "start");
    if (leaveEarly) a.Branch(VM_B, "after").Label("leave").PopEnvLeave().Label("after");
    a.Call(ids.self, 0).Popz(VMT_VARIABLE);
    return a;
  }
  test::FakeWorld world;
};

TEST_F(VMWithTest, OrderAndDesignators) {
  world.AddObject(1, "obj_two");
  world.AddObject(2, "obj_three");
  world.AddObject(4, "obj_child", 2);
  CInstance* self = world.AddInstance(9);
  CInstance* other = world.AddInstance(9);
  CInstance* a = world.AddInstance(1);
  CInstance* b = world.AddInstance(1);
  world.AddInstance(2);
  world.AddInstance(2);
  world.AddInstance(2);
  CInstance* gone = world.AddInstance(2);
  gone->marked_for_removal = 1;
  CInstance* asleep = world.AddInstance(2);
  asleep->deactivated = 1;
  // An instance changed into object 2 this step is also in the room: it runs once. One activated this
  // step is only in the pending list.
  CInstance* changed = world.AddInstance(2);
  world.AddPendingObjectChange(changed);
  world.AddPendingActivation(changed);
  world.AddInstance(4);
  CInstance* activated = world.AddInstance(2);
  world.room.pop_back();
  world.AddPendingActivation(activated);
  (void)a;
  (void)b;
  struct Case {
    int32_t target;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {1, {"100002/100000", "100003/100000", "100000/100001"}},
      {2,
       {"100011/100000", "100010/100000", "100009/100000", "100006/100000", "100005/100000", "100004/100000",
        "100000/100001"}},
      {-1, {"100000/100000", "100000/100001"}},
      {-6, {"100000/100000", "100000/100001"}},
      {-2, {"100001/100000", "100000/100001"}},
      {-4, {"100000/100001"}},
      {-9, {"100000/100001"}},
      {100003, {"100003/100000", "100000/100001"}},
      {100007, {"100000/100001"}},  // destroyed
      {100008, {"100000/100001"}},  // deactivated
      {100099, {"100000/100001"}},
      {77, {"100000/100001"}},
  };
  for (const Case& c : cases) {
    Log().clear();
    Run(WithBody(c.target), self, other);
    EXPECT_EQ(Log(), c.log) << c.target;
  }
  Log().clear();
  Run(WithBody(-3), self, other);
  EXPECT_EQ(Log().size(), 10u);  // nine live, active instances in the room, then the restored pair
}

TEST_F(VMWithTest, BreakLeavesAndErrorsStop) {
  world.AddObject(2, "obj_three");
  CInstance* self = world.AddInstance(9);
  for (int i = 0; i < 3; ++i) world.AddInstance(2);
  Run(WithBody(2, true), self, nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"100003/100000", "100000/-1"}));
  Log().clear();
  Run(WithBody(-7), self, nullptr);
  EXPECT_EQ(Error(), "Cannot use local in with statement");
  errors.errors.clear();
  Run(WithBody(-5), self, nullptr);
  EXPECT_EQ(Error(), "Cannot use global in with statement");
  EXPECT_TRUE(Log().empty());
}

TEST_F(VMWithTest, ExitAndReturnInsideWithReleaseTheEnvironment) {
  world.AddObject(2, "obj_three");
  CInstance* self = world.AddInstance(9);
  for (int i = 0; i < 4; ++i) world.AddInstance(2);
  vmtest::FakeScripts scripts;
  // return 5 from inside a with over four instances (the list form), inside a repeat-style counter.
  Assembler body;
  body.PushE(3)
      .PushI(2)
      .Branch(VM_PUSHENV, "popenv")
      .Label("start")
      .PushE(5)
      .Conv(VMT_INT, VMT_VARIABLE)
      .Ret(VMT_VARIABLE)
      .Label("popenv")
      .Branch(VM_POPENV, "start")
      .Popz(VMT_INT);
  const int32_t script = scripts.Add("returns", &body);
  Assembler a;
  a.Call(script, 0).Call(ids.self, 0).Call(ids.log, 2).Popz(VMT_VARIABLE);
  // exit at depth 0 inside a with: no result, the with list is released.
  a.PushS(CodeBytecode_AddString("switch value")).Conv(VMT_STRING, VMT_VARIABLE);
  a.PushI(2).Branch(VM_PUSHENV, "popenv2").Label("start2").Exit().Label("popenv2").Branch(VM_POPENV, "start2");
  CodeValue_SetString(&result, "keep");
  Run(a, self, nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"100000/-1", "real 0,real 5"}));
  EXPECT_EQ(vmtest::Describe(result), "string keep");
  // exit at depth 0 with a value on top (a switch's): that value is the code's result.
  Assembler b;
  b.PushS(CodeBytecode_AddString("switch value")).Conv(VMT_STRING, VMT_VARIABLE).Exit();
  Run(b, self, nullptr);
  EXPECT_EQ(vmtest::Describe(result), "string switch value");
}

// A script call's walk of its level agrees with the general count of the texts the level holds, for
// every layout of up to six reals, texts, texts without a block and arrays (a text at each place, odd
// and even counts) over the run's first entry, a call record's entry or an entry of another type within
// the level, and refuses a call of more arguments than there are value entries on top; so does the
// count of a level the run form knows to hold value entries alone.
TEST(VMCallLevelWalk, AgreesWithTheGeneralCountForEveryLayout) {
  constexpr int kMost = 6;
  SValue text;
  CodeValue_SetString(&text, "abcd");
  SValue entries[kMost + 1];
  uint8_t types[kMost + 3];
  enum Bottom { kRunStart, kBelowRecord, kOtherEntry };
  for (const Bottom bottom : {kRunStart, kBelowRecord, kOtherEntry}) {
    for (int n = 0; n <= kMost; ++n) {
      int layouts = 1;
      for (int i = 0; i < n; ++i) layouts *= 4;
      for (int layout = 0; layout < layouts; ++layout) {
        VMFrame f;
        types[0] = kVMTypeGuard;
        f.types = types + 1;
        f.typeCount = 0;
        if (bottom == kBelowRecord) f.types[f.typeCount++] = VMS_CALL;
        f.levelTypes = f.typeCount;
        // The level's deepest entry is its last in memory: the stack grows down.
        auto* const sp = reinterpret_cast<uint8_t*>(entries);
        if (bottom == kOtherEntry) {
          f.types[f.typeCount++] = VMT_INT;
          entries[n] = RealValue(0.0);
        } else {
          entries[n] = text;  // past the level: never counted
        }
        bool allReals = true;
        for (int i = n - 1, rest = layout; i >= 0; --i, rest /= 4) {
          const int kind = rest % 4;
          allReals = allReals && kind == 0;
          entries[i] = kind == 0 ? RealValue(i + 0.5) : text;
          if (kind == 2) entries[i].kind = VALUE_ARRAY;  // only its kind is read
          if (kind == 3) entries[i].str = nullptr;
          f.types[f.typeCount++] = VMT_VARIABLE;
        }
        const int64_t counted = VM_LevelTextBytes(&f, sp) | (allReals ? 0 : kLevelNotAllReals);
        if (bottom != kOtherEntry) {
          EXPECT_EQ(LevelValueBytes(sp, n * static_cast<int32_t>(sizeof(SValue))), counted) << n << " " << layout;
        }
        for (int argc = 0; argc <= n + 1; ++argc) {
          const int64_t expected = argc > n ? -1 : counted;
          EXPECT_EQ(CallLevelTextBytes(&f, sp, argc), expected) << bottom << " " << n << " " << layout << " " << argc;
          EXPECT_EQ(CallLevelTextBytes<true>(&f, sp, argc), expected) << bottom << " " << n << " " << layout;
        }
      }
    }
  }
  Value_Free(&text);
}

// A built-in call's test of its arguments' entries takes only value entries of the running level: for
// every layout of up to seven value and other entries over the run's first entry or a call record's
// (a value entry of the caller's below it), and every count up to one past the level's entries.
TEST(VMCallLevelWalk, TopValueEntriesStopAtTheLevelsFirstEntry) {
  constexpr int kMost = 7;
  uint8_t types[kMost + 2 + kVMTypeGuards];
  for (const bool belowRecord : {false, true}) {
    for (int n = 0; n <= kMost; ++n) {
      for (int layout = 0; layout < 1 << n; ++layout) {
        VMFrame f;
        for (int i = 0; i < kVMTypeGuards; ++i) types[i] = kVMTypeGuard;
        f.types = types + kVMTypeGuards;
        f.typeCount = 0;
        if (belowRecord) {
          f.types[f.typeCount++] = VMT_VARIABLE;
          f.types[f.typeCount++] = VMS_CALL;
        }
        f.levelTypes = f.typeCount;
        int onTop = 0;  // value entries on top, counted down from the top
        for (int i = 0; i < n; ++i) {
          const bool value = (layout >> i & 1) != 0;
          f.types[f.typeCount++] = value ? VMT_VARIABLE : VMT_INT;
          onTop = value ? onTop + 1 : 0;
        }
        for (int argc = 0; argc <= n + 1; ++argc) {
          EXPECT_EQ(TopValueEntries(&f, argc), argc <= onTop)
              << belowRecord << " " << n << " " << layout << " " << argc;
        }
      }
    }
  }
}

}  // namespace
