#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/Extension/Extension_Main.h"
#include "tests/VM/VM_TestSupport.h"

namespace {

using vmtest::Assembler;
using vmtest::Ref;

constexpr uint32_t I = VMT_INT, V = VMT_VARIABLE, S = VMT_STRING, D = VMT_DOUBLE;

std::string Check(const std::vector<uint32_t>& words, int32_t size = -1) {
  std::string error;
  const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
  const bool ok = VM_Verify(bytes, size >= 0 ? size : static_cast<int32_t>(words.size() * 4), &error);
  return ok ? "ok" : error;
}
std::string Check(const Assembler& a) { return Check(a.Words()); }

TEST(VMVerify, AcceptsWellFormedBlocks) {
  const vmtest::Builtins ids = vmtest::TestBuiltins();
  vmtest::FakeScripts scripts;
  Assembler body;
  body.PushE(1).Conv(I, V).Ret(V);
  const int32_t script = scripts.Add("s", &body);
  const int32_t x = Code_Variable_Add("vm_verify_x");
  EXPECT_EQ(Check(Assembler()), "ok");
  Assembler a;
  // A repeat loop, a with, a switch-style dup/seq chain, a call and a store.
  a.PushE(3).Dup(I, 0).PushE(0).Op(VM_SLE, I, I).Branch(VM_BT, "end").Label("repeat");
  a.PushI(-1).Branch(VM_PUSHENV, "popenv").Label("start").Call(ids.self, 0).Popz(V);
  a.Branch(VM_B, "leave").Label("popenv").Branch(VM_POPENV, "start").Branch(VM_B, "after");
  a.Label("leave").PopEnvLeave().Label("after");
  a.PushE(1).Op(VM_SUB, I, I).Dup(I, 0).Conv(I, VMT_BOOL).Branch(VM_BT, "repeat").Label("end").Popz(I);
  a.PushV(-6, Ref(x)).Dup(V, 0).PushE(2).Op(VM_SEQ, I, V).Branch(VM_BT, "two").Branch(VM_B, "out");
  a.Label("two").PushS(CodeBytecode_AddString("two")).Popz(S).Label("out").Popz(V);
  // The int goes under the value: 16 bytes below the top.
  a.Call(script, 0).PushI(3).Word(CodeBytecode_Word2(VM_POP, VM_POP_FORM_EXCHANGE, I, 4)).Store(-1, x).Popz(I);
  a.PushE(4).Break(VM_BREAK_INDEX_CHECK).Popz(I).Exit();
  EXPECT_EQ(Check(a), "ok");
}

// What a run form's script calls keep: before each instruction, how many entries the stack holds when all are
// value entries; -1 under any other entry and where no path leads.
TEST(VMVerify, CountsTheValueEntriesBeforeEachInstruction) {
  vmtest::FakeScripts scripts;
  Assembler body;
  body.PushE(1).Conv(I, V).Ret(V);
  const int32_t script = scripts.Add("s", &body);
  Assembler a;
  std::vector<std::pair<int32_t, int32_t>> expected;  // offset, level
  const auto at = [&](int32_t level) -> Assembler& {
    expected.emplace_back(a.Here(), level);
    return a;
  };
  at(0).PushE(1);
  at(-1).Conv(I, V);
  at(1).PushE(2);
  at(-1).Conv(I, V);
  at(2).Call(script, 1);
  at(2).PushS(CodeBytecode_AddString("t"));
  at(-1).Conv(S, V);
  at(3).Call(script, 1);
  at(3).Branch(VM_B, "end");
  at(-1).PushE(9).Popz(I);
  a.Label("end").Popz(V).Popz(V).Popz(V);
  at(0).Exit();
  const std::vector<uint32_t> words = a.Words();
  std::vector<int32_t> levels;
  ASSERT_TRUE(VM_Verify(reinterpret_cast<const uint8_t*>(words.data()), static_cast<int32_t>(words.size() * 4), nullptr,
                        &levels));
  ASSERT_EQ(levels.size(), words.size() + 1);
  for (const auto& [offset, level] : expected) EXPECT_EQ(levels[static_cast<size_t>(offset / 4)], level) << offset;
}

TEST(VMVerify, RejectsEachKindOfBadBlock) {
  const vmtest::Builtins ids = vmtest::TestBuiltins();
  vmtest::FakeScripts scripts;
  Extension_Clear();
  const int32_t x = Code_Variable_Add("vm_verify_x");
  const int32_t text = CodeBytecode_AddString("x");
  struct Case {
    const char* name;
    std::vector<uint32_t> words;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"invalid opcode", {0x01000000}, "offset 0: invalid opcode"},
      {"operand past the end", {CodeBytecode_Word1(VM_PUSH, D), 0}, "offset 0: operand runs past the end of the code"},
      {"branch outside", Assembler().Word(CodeBytecode_BranchWord(VM_B, 5)).Words(),
       "offset 0: branch target outside the code"},
      {"branch backwards outside", Assembler().Word(CodeBytecode_BranchWord(VM_B, -1)).Words(),
       "offset 0: branch target outside the code"},
      {"branch into an operand", Assembler().PushI(1).Popz(I).Word(CodeBytecode_BranchWord(VM_B, -2)).Words(),
       "offset 12: branch target outside the code"},
      {"built-in out of range", Assembler().Call(CodeFunction_Count(), 0).Words(),
       "offset 0: function id out of range"},
      {"no such script", Assembler().Call(VM_SCRIPT_ID_BASE + 7, 0).Words(), "offset 0: function id out of range"},
      {"no such extension", Assembler().Call(VM_EXTENSION_ID_BASE, 0).Words(), "offset 0: function id out of range"},
      {"call type", {CodeBytecode_Word1(VM_CALL, D), 0, 0}, "offset 0: call type must be int"},
      {"arguments missing", Assembler().Call(ids.log, 2).Words(), "offset 0: arguments missing"},
      {"variable id", Assembler().PushV(-1, Ref(9999)).Words(), "offset 0: variable id out of range"},
      {"user variable id", Assembler().PushV(-1, Ref(VM_USER_VARIABLE_BASE + Code_Variable_Count())).Words(),
       "offset 0: variable id out of range"},
      {"string index", Assembler().PushS(CodeBytecode_StringCount()).Words(), "offset 0: string index out of range"},
      {"debug string index", {CodeBytecode_Word1(VM_PUSH, VMT_DEBUG_STRING), 0}, "offset 0: string index out of range"},
      {"empty stack", Assembler().Op(VM_ADD, I, I).Words(), "offset 0: operands do not match the instruction"},
      {"wrong entry kind", Assembler().PushE(1).Popz(S).Words(), "offset 4: entry does not match the discard"},
      {"string read as double", Assembler().PushS(text).Conv(D, V).Words(),
       "offset 8: operand does not match the instruction"},
      {"paths disagree", Assembler().PushB(true).Branch(VM_BT, "join").PushE(1).Label("join").Popz(I).Words(),
       "offset 12: stack differs where paths meet"},
      {"dup count", Assembler().PushE(1).Conv(I, V).Dup(V, 1024).Words(), "offset 8: duplicate count out of range"},
      {"dup block too deep", Assembler().PushE(1).Dup(I, 1).Words(), "offset 4: entries do not match the duplicate"},
      {"pushenv target", Assembler().PushE(1).Word(CodeBytecode_BranchWord(VM_PUSHENV, 1)).Popz(I).Words(),
       "offset 4: with target is not a popenv"},
      {"popenv without with", Assembler().Word(VM_POPENV_LEAVE_WORD).Words(),
       "offset 0: popenv without a with environment"},
      {"with record used as a value",
       Assembler().PushE(1).Branch(VM_PUSHENV, "p").Label("s").Popz(V).Label("p").Branch(VM_POPENV, "s").Words(),
       "offset 8: entry does not match the discard"},
      {"break type", {CodeBytecode_Word1(VM_BREAK, D, 0xffff), 0, 0}, "offset 0: malformed break"},
      {"index check without index", Assembler().Break(VM_BREAK_INDEX_CHECK).Words(), "offset 0: array index missing"},
      {"exchange over a record",
       Assembler()
           .PushE(1)
           .Branch(VM_PUSHENV, "p")
           .Label("s")
           .PushE(1)
           .Word(CodeBytecode_Word2(VM_POP, VM_POP_FORM_EXCHANGE, I, 10))
           .Label("p")
           .Branch(VM_POPENV, "s")
           .Words(),
       "offset 12: malformed exchange"},
      {"exchange moving the stack",
       Assembler().PushE(1).PushE(2).Word(CodeBytecode_Word2(VM_POP, VM_POP_FORM_EXCHANGE, I, 0x101)).Words(),
       "offset 8: malformed exchange"},
      {"pop form", Assembler().PushE(1).Conv(I, V).Pop(4, V, -1, Ref(x)).Words(), "offset 8: invalid pop form"},
      {"store without instance", Assembler().PushE(1).Conv(I, V).Pop(5, V, 0, vmtest::StackRef(x)).Words(),
       "offset 8: instance missing"},
      {"ret mismatch", Assembler().PushE(1).Ret(V).Words(), "offset 4: returned value does not match"},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.words), c.error) << c.name;
  EXPECT_EQ(Check({CodeBytecode_Word1(VM_EXIT, I)}, 3), "offset 0: code size is not a multiple of 4");
}

}  // namespace
