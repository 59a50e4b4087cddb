// Bytecode the code generator writes for script text, checked word by word (and, for the layouts of
// control statements, through the listing's mnemonics and branch targets).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Generate.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_Tree.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Listing.h"
#include "runner/VM/VM_Testing.h"
#include "runner/VM/VM_Verify.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/CodeRegistrySupport.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestSupport.h"

namespace {

void NoRoutine(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}

class StringConsole final : public tagIConsole {
 public:
  void Output(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    text += Base_FormatStringV(format, args);
    va_end(args);
  }
  std::string text;
};

// The listing reduced to "position mnemonic operand" per line (the bytes column dropped, runs of
// spaces collapsed): branch targets and type suffixes stay exact.
std::string Layout(const VMBuffer* code) {
  StringConsole console;
  VM_ListCode(code, &console);
  std::istringstream lines(console.text);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    std::string rest = line.size() > 36 ? line.substr(36) : "";
    std::string collapsed = line.substr(0, 8);
    bool space = true;
    for (char c : rest) {
      if (c == ' ') {
        space = true;
        continue;
      }
      if (space) collapsed += ' ';
      space = false;
      collapsed += c;
    }
    out += collapsed + "\n";
  }
  return out;
}

std::vector<uint32_t> WordsOf(const VMBuffer* code) {
  std::vector<uint32_t> words;
  if (code == nullptr) return words;
  words.resize(static_cast<size_t>(code->size) / 4);
  std::memcpy(words.data(), code->bytes, words.size() * 4);
  return words;
}

std::string Hex(const std::vector<uint32_t>& words) {
  std::string out;
  for (uint32_t w : words) out += Base_FormatString("%08x ", w);
  return out;
}

class Generate : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Error_ClearSource();
    Core_State().launch.oldExec = false;
    Function_Add("f2", NoRoutine, 2);
    Function_Add("f0", NoRoutine, 0);
  }
  void TearDown() override { Code_Error_ClearSource(); }

  // Compiles `text` and keeps the code object for inspection.
  CCode* Compile(const char* text, bool expression = false) {
    m_code.push_back(std::make_unique<CCode>(text, expression));
    CCode* code = m_code.back().get();
    EXPECT_TRUE(code->Compile("t")) << text << ": " << (Code_State().codeErrorText ? Code_State().codeErrorText : "");
    // Whatever the generator writes must pass the check untrusted code gets.
    if (code->vmCode != nullptr) {
      std::string error;
      EXPECT_TRUE(VM_Verify(code->vmCode->bytes, code->vmCode->size, &error)) << text << ": " << error;
    }
    return code;
  }
  std::vector<uint32_t> Words(const char* text, bool expression = false) {
    return WordsOf(Compile(text, expression)->vmCode);
  }
  static uint32_t Var(const char* name) { return static_cast<uint32_t>(Code_Variable_FindUser(name)); }

  test::ScopedCodeRegistries m_registries;
  std::vector<std::unique_ptr<CCode>> m_code;
  test::ScopedTestHost m_host;
};

constexpr uint32_t kImm = VM_VARREF_IMMEDIATE | VM_VARREF_NO_INDEX;  // designator in the immediate
constexpr int32_t kSelfOrGlobal = DESIGNATOR_SELF_OR_GLOBAL;

uint32_t PushE(int32_t v) { return CodeBytecode_Word1(VM_PUSH, VMT_IMMEDIATE, v); }
uint32_t PopTo(uint32_t type, int32_t designator) {
  return CodeBytecode_Word2(VM_POP, VM_POP_FORM_VALUE_LAST, type, designator);
}

TEST_F(Generate, SmallIntegerConstantTravelsInTheImmediateAndStoresThroughTheDesignator) {
  const std::vector<uint32_t> words = Words("x = 5");
  EXPECT_EQ(Hex(words), Hex({0xc00f0005u, 0x4125fffau, Var("x") | 0xa0000000u}));
}

TEST_F(Generate, ConstantEncodingFollowsTheValue) {
  struct Case {
    const char* text;
    std::vector<uint32_t> pushWords;
    uint32_t type;
  };
  Words("x = 0");  // x keeps this id: the name table outlives the compiles
  const uint32_t xid = Var("x") | kImm;
  const Case cases[] = {
      {"x = 32767", {PushE(32767)}, VMT_INT},
      {"x = 40000", {CodeBytecode_Word1(VM_PUSH, VMT_INT), 40000u}, VMT_INT},
      {"x = -32768", {PushE(-32768)}, VMT_INT},
      {"x = 32768", {CodeBytecode_Word1(VM_PUSH, VMT_INT), 32768u}, VMT_INT},
      {"x = -32769", {CodeBytecode_Word1(VM_PUSH, VMT_INT), static_cast<uint32_t>(-32769)}, VMT_INT},
      {"x = 2147483647", {CodeBytecode_Word1(VM_PUSH, VMT_INT), 2147483647u}, VMT_INT},
      {"x = 5000000000", {CodeBytecode_Word1(VM_PUSH, VMT_LONG), 0x2a05f200u, 0x1u}, VMT_LONG},
      {"x = -2147483649", {CodeBytecode_Word1(VM_PUSH, VMT_LONG), 0x7fffffffu, 0xffffffffu}, VMT_LONG},
      {"x = 0.5", {CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE), 0u, 0x3fe00000u}, VMT_DOUBLE},
      // 2^63 (folded) is integral but has no int64 form: it stays a double.
      {"x = 2147483648 * 4294967296", {CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE), 0u, 0x43e00000u}, VMT_DOUBLE},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> expected = c.pushWords;
    expected.push_back(PopTo(c.type, kSelfOrGlobal));
    expected.push_back(xid);
    EXPECT_EQ(Hex(Words(c.text)), Hex(expected)) << c.text;
  }
}

TEST_F(Generate, PlainVariablesAddInSixWords) {
  const std::vector<uint32_t> words = Words("x = a + 1");
  EXPECT_EQ(Hex(words),
            Hex({0xc005fffau, Var("a") | 0xa0000000u, 0xc00f0001u, 0x08520000u, 0x4155fffau, Var("x") | 0xa0000000u}));
}

TEST_F(Generate, TwoIndicesArePackedAsRowTimes32000PlusColumn) {
  const std::vector<uint32_t> words = Words("a[i, j] = 1");
  const uint32_t convVI = CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT);
  // Each index is range-checked before it is packed, so no index can reach another element.
  const uint32_t check = 0xff0fffffu;
  EXPECT_EQ(Hex(words), Hex({PushE(1),              // the value
                             PushE(kSelfOrGlobal),  // the instance
                             CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, kSelfOrGlobal), Var("i") | kImm, convVI, check,
                             CodeBytecode_Word1(VM_PUSH, VMT_INT), 32000u, CodeBytecode_Word2(VM_MUL, VMT_INT, VMT_INT),
                             CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, kSelfOrGlobal), Var("j") | kImm, convVI, check,
                             CodeBytecode_Word2(VM_ADD, VMT_INT, VMT_INT), PopTo(VMT_INT, 0),
                             Var("a")}));  // index and instance come from the stack
  // One index: no packing, so only its upper bound is checked, and a read takes the same address.
  const std::vector<uint32_t> read = Words("y = b[2]");
  const uint32_t lone = 0xff1fffffu;
  EXPECT_EQ(Hex(read), Hex({PushE(kSelfOrGlobal), PushE(2), lone, CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE), Var("b"),
                            PopTo(VMT_VARIABLE, kSelfOrGlobal), Var("y") | kImm}));
}

TEST_F(Generate, CallStatementPushesArgumentsLastFirstAndDropsTheResult) {
  int32_t f2 = -1;
  ASSERT_TRUE(Function_Find("f2", &f2));
  const std::vector<uint32_t> words = Words("f2(a, 1)");
  EXPECT_EQ(Hex(words), Hex({PushE(1), CodeBytecode_Word2(VM_CONV, VMT_INT, VMT_VARIABLE),
                             CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, kSelfOrGlobal), Var("a") | kImm,
                             CodeBytecode_Word1(VM_CALL, VMT_INT, 2), static_cast<uint32_t>(f2),
                             CodeBytecode_Word1(VM_POPZ, VMT_VARIABLE)}));
}

TEST_F(Generate, ConstantInstancesOutsideTheImmediateGoThroughTheStack) {
  Words("x = 0");  // gives x its id before the table of cases reads it
  const uint32_t xid = Var("x");
  struct Case {
    const char* text;
    std::vector<uint32_t> address;  // the words after the value's push.e 1
  };
  const uint32_t viaStack = xid | VM_VARREF_NO_INDEX;
  const Case cases[] = {
      {"(100000).x = 1", {PopTo(VMT_INT, 0), xid | kImm | VM_VARREF_INSTANCE_ID}},
      {"(132767).x = 1", {PopTo(VMT_INT, 32767), xid | kImm | VM_VARREF_INSTANCE_ID}},
      {"(132768).x = 1", {CodeBytecode_Word1(VM_PUSH, VMT_INT), 132768u, PopTo(VMT_INT, 0), viaStack}},
      {"(32767).x = 1", {PopTo(VMT_INT, 32767), xid | kImm}},
      {"(32768).x = 1", {CodeBytecode_Word1(VM_PUSH, VMT_INT), 32768u, PopTo(VMT_INT, 0), viaStack}},
      {"(99999).x = 1", {CodeBytecode_Word1(VM_PUSH, VMT_INT), 99999u, PopTo(VMT_INT, 0), viaStack}},
      {"(-32768).x = 1", {PopTo(VMT_INT, -32768), xid | kImm}},
      {"(-40000).x = 1",
       {CodeBytecode_Word1(VM_PUSH, VMT_INT), static_cast<uint32_t>(-40000), PopTo(VMT_INT, 0), viaStack}},
      {"(-2).x = 1", {PopTo(VMT_INT, DESIGNATOR_OTHER), xid | kImm}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> expected = {PushE(1)};
    expected.insert(expected.end(), c.address.begin(), c.address.end());
    EXPECT_EQ(Hex(Words(c.text)), Hex(expected)) << c.text;
  }
  // Reads take the same path.
  const std::vector<uint32_t> read = Words("y = (200000).x");
  EXPECT_EQ(Hex(read), Hex({CodeBytecode_Word1(VM_PUSH, VMT_INT), 200000u, CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE),
                            viaStack, PopTo(VMT_VARIABLE, kSelfOrGlobal), Var("y") | kImm}));
}

TEST_F(Generate, EmptyAndCodelessProgramsHaveNoBytecode) {
  for (const char* text : {"", "var a, b;", ";;;", "break continue", "globalvar g"}) {
    CCode* code = Compile(text);
    EXPECT_TRUE(code->compiled) << text;
    EXPECT_EQ(code->vmCode, nullptr) << text;
  }
}

TEST_F(Generate, GlobalvarDeclaresWhileGenerating) {
  CCode* code = Compile("if (0) { globalvar gv }");
  const int32_t id = Code_Variable_FindUser("gv");
  ASSERT_GE(id, 0);
  EXPECT_TRUE(Variable_IsGlobalDeclared(id));  // although the statement never runs
  ASSERT_NE(code->vmCode, nullptr);
  // A local declared earlier in the text stores through the local designator.
  const std::vector<uint32_t> local = Words("var l; l = 1");
  EXPECT_EQ(Hex(local), Hex({PushE(1), PopTo(VMT_INT, DESIGNATOR_LOCAL), Var("l") | kImm}));
}

TEST_F(Generate, StringConstantsArePushedByTableIndex) {
  const std::vector<uint32_t> words = Words("s = \"hello\"");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0], CodeBytecode_Word1(VM_PUSH, VMT_STRING));
  ASSERT_NE(CodeBytecode_GetString(static_cast<int32_t>(words[1])), nullptr);
  EXPECT_STREQ(CodeBytecode_GetString(static_cast<int32_t>(words[1])), "hello");
  EXPECT_EQ(words[2], PopTo(VMT_STRING, kSelfOrGlobal));
}

TEST_F(Generate, ExpressionsLeaveAVariableEntry) {
  // Already a variable entry: nothing added; anything else is converted.
  const std::vector<uint32_t> sum = Words("a + 1", true);
  EXPECT_EQ(Hex(sum), Hex({CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, kSelfOrGlobal), Var("a") | kImm, PushE(1),
                           CodeBytecode_Word2(VM_ADD, VMT_INT, VMT_VARIABLE)}));
  const std::vector<uint32_t> comparison = Words("1 < a", true);
  EXPECT_EQ(Hex(comparison), Hex({PushE(1), CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, kSelfOrGlobal), Var("a") | kImm,
                                  CodeBytecode_Word2(VM_SLT, VMT_VARIABLE, VMT_INT),
                                  CodeBytecode_Word2(VM_CONV, VMT_BOOL, VMT_VARIABLE)}));
  // A folded constant keeps its value in the code object and still gets code.
  CCode* constant = Compile("2 + 3", true);
  EXPECT_EQ(constant->kind, CODE_KIND_CONSTANT);
  EXPECT_EQ(Hex(WordsOf(constant->vmCode)), Hex({PushE(5), CodeBytecode_Word2(VM_CONV, VMT_INT, VMT_VARIABLE)}));
}

// Layouts: text -> listing ("position mnemonic operand", targets as addresses).
struct LayoutCase {
  const char* text;
  const char* listing;
};

TEST_F(Generate, OperatorsConvertTheirOperands) {
  const LayoutCase cases[] = {
      {"x = a && b",
       "00000000 push.v $a$\n00000008 conv.v.b\n0000000c push.v $b$\n00000014 conv.v.b\n"
       "00000018 and.b.b\n0000001c pop.v.b $x$\n"},
      {"x = (a < b) + 1",  // a bool operand of arithmetic becomes an int
       "00000000 push.v $a$\n00000008 push.v $b$\n00000010 slt.v.v\n00000014 conv.b.i\n"
       "00000018 push.e 1\n0000001c add.i.i\n00000020 pop.v.i $x$\n"},
      {"x = a | 2",
       "00000000 push.v $a$\n00000008 conv.v.i\n0000000c push.e 2\n00000010 or.i.i\n00000014 pop.v.i $x$\n"},
      {"x = 2.5 * a",  // the larger stack entry names the result
       "00000000 push.d 2.500000\n0000000c push.v $a$\n00000014 mul.v.d\n00000018 pop.v.v $x$\n"},
      {"x = a div 2 mod 3",
       "00000000 push.v $a$\n00000008 push.e 2\n0000000c rem.i.v\n00000010 push.e 3\n"
       "00000014 mod.i.v\n00000018 pop.v.v $x$\n"},
      {"x = !a", "00000000 push.v $a$\n00000008 conv.v.b\n0000000c not.b.d\n00000010 pop.v.b $x$\n"},
      {"x = ~a", "00000000 push.v $a$\n00000008 conv.v.i\n0000000c not.i.d\n00000010 pop.v.i $x$\n"},
      {"x = -a", "00000000 push.v $a$\n00000008 neg.v.d\n0000000c pop.v.v $x$\n"},
      {"x = !(a < b)",  // a bool needs no conversion
       "00000000 push.v $a$\n00000008 push.v $b$\n00000010 slt.v.v\n00000014 not.b.d\n"
       "00000018 pop.v.b $x$\n"},
      {"x = a << 2 ^ b",
       "00000000 push.v $a$\n00000008 conv.v.i\n0000000c push.e 2\n00000010 shl.i.i\n"
       "00000014 push.v $b$\n0000001c conv.v.i\n00000020 xor.i.i\n00000024 pop.v.i $x$\n"},
      // Compound assignments read the variable (address evaluated twice) and store a variable entry.
      {"a[i] += b < c",
       "00000000 push.e -6\n00000004 push.v $i$\n0000000c conv.v.i\n00000010 break -1\n"
       "00000014 push.v $a$\n0000001c push.v $b$\n00000024 push.v $c$\n0000002c slt.v.v\n"
       "00000030 conv.b.i\n00000034 add.i.v\n00000038 push.e -6\n0000003c push.v $i$\n"
       "00000044 conv.v.i\n00000048 break -1\n0000004c pop.v.v $a$\n"},
      {"x |= 1.5",
       "00000000 push.v $x$\n00000008 push.d 1.500000\n00000014 conv.d.i\n00000018 or.i.v\n"
       "0000001c pop.v.v $x$\n"},
      {"return a", "00000000 push.v $a$\n00000008 ret.v\n"},
      {"return 1", "00000000 push.e 1\n00000004 conv.i.v\n00000008 ret.v\n"},
      {"exit", "00000000 exit.i\n"},
  };
  for (const LayoutCase& c : cases) EXPECT_EQ(Layout(Compile(c.text)->vmCode), c.listing) << c.text;
}

TEST_F(Generate, ControlStatementLayouts) {
  const LayoutCase cases[] = {
      {"if (a) x = 1 else x = 2",
       "00000000 push.v $a$\n00000008 conv.v.b\n0000000c bf 0x00000020\n00000010 push.e 1\n"
       "00000014 pop.v.i $x$\n0000001c b 0x0000002c\n00000020 push.e 2\n00000024 pop.v.i $x$\n"},
      {"if (a) x = 1",
       "00000000 push.v $a$\n00000008 conv.v.b\n0000000c bf 0x0000001c\n00000010 push.e 1\n"
       "00000014 pop.v.i $x$\n"},
      {"while (a) { if (b) break; a -= 1 }",
       "00000000 push.v $a$\n00000008 conv.v.b\n0000000c bf 0x00000040\n00000010 push.v $b$\n"
       "00000018 conv.v.b\n0000001c bf 0x00000024\n00000020 b 0x00000040\n00000024 push.v $a$\n"
       "0000002c push.e 1\n00000030 sub.i.v\n00000034 pop.v.v $a$\n0000003c b 0x00000000\n"},
      {"do { continue } until (a)",
       "00000000 b 0x00000004\n00000004 push.v $a$\n0000000c conv.v.b\n00000010 bf 0x00000000\n"},
      {"for (i = 0; i < 3; i += 1) { continue; break }",
       "00000000 push.e 0\n00000004 pop.v.i $i$\n0000000c push.v $i$\n00000014 push.e 3\n"
       "00000018 slt.i.v\n0000001c bf 0x00000044\n00000020 b 0x00000028\n00000024 b 0x00000044\n"
       "00000028 push.v $i$\n00000030 push.e 1\n00000034 add.i.v\n00000038 pop.v.v $i$\n"
       "00000040 b 0x0000000c\n"},
      // The counter stays on the stack while the body runs; continue goes to the decrement.
      {"repeat (3) { if (a) continue; x = 1 }",
       "00000000 push.e 3\n00000004 dup.i\n00000008 push.i 0\n00000010 sle.i.i\n00000014 bt 0x00000050\n"
       "00000018 push.v $a$\n00000020 conv.v.b\n00000024 bf 0x0000002c\n00000028 b 0x00000038\n"
       "0000002c push.e 1\n00000030 pop.v.i $x$\n00000038 push.i 1\n00000040 sub.i.i\n00000044 dup.i\n"
       "00000048 conv.i.b\n0000004c bt 0x00000018\n00000050 popz.i\n"},
      {"with (o) x = 1",
       "00000000 push.v $o$\n00000008 conv.v.i\n0000000c pushenv 0x0000001c\n00000010 push.e 1\n"
       "00000014 pop.v.i $x$\n0000001c popenv 0x00000010\n"},
      // break leaves through the popenv that drops the environment; continue goes to the next instance.
      {"with (o) { if (a) continue; break }",
       "00000000 push.v $o$\n00000008 conv.v.i\n0000000c pushenv 0x00000028\n00000010 push.v $a$\n"
       "00000018 conv.v.b\n0000001c bf 0x00000024\n00000020 b 0x00000028\n00000024 b 0x00000030\n"
       "00000028 popenv 0x00000010\n0000002c b 0x00000034\n00000030 popenv 0xffc00030\n"},
      {"switch (x) { case 1: a = 1 case 2: }",
       "00000000 push.v $x$\n00000008 dup.v\n0000000c push.e 1\n00000010 seq.i.v\n00000014 bt 0x0000002c\n"
       "00000018 dup.v\n0000001c push.e 2\n00000020 seq.i.v\n00000024 bt 0x00000038\n00000028 b 0x00000038\n"
       "0000002c push.e 1\n00000030 pop.v.i $a$\n00000038 popz.v\n"},
      // A default stops the tests where it stands; a non-constant case is compared like a constant one;
      // clauses without statements between them share an address; break leaves the switch.
      {"switch (1 < a) { case b: default: x = 1; break; case 3: }",
       "00000000 push.e 1\n00000004 push.v $a$\n0000000c slt.v.i\n00000010 dup.b\n00000014 push.v $b$\n"
       "0000001c seq.v.b\n00000020 bt 0x0000003c\n00000024 b 0x0000003c\n00000028 dup.b\n"
       "0000002c push.e 3\n00000030 seq.i.b\n00000034 bt 0x0000004c\n00000038 b 0x0000004c\n"
       "0000003c push.e 1\n00000040 pop.v.i $x$\n00000048 b 0x0000004c\n0000004c popz.b\n"},
      // continue from a switch drops the switch value first; the for loop's stack stays balanced.
      {"for (i = 0; i < 3; i += 1) { switch (k) { case 1: continue } }",
       "00000000 push.e 0\n00000004 pop.v.i $i$\n0000000c push.v $i$\n00000014 push.e 3\n"
       "00000018 slt.i.v\n0000001c bf 0x00000064\n00000020 push.v $k$\n00000028 dup.v\n0000002c push.e 1\n"
       "00000030 seq.i.v\n00000034 bt 0x0000003c\n00000038 b 0x00000044\n0000003c popz.v\n"
       "00000040 b 0x00000048\n00000044 popz.v\n00000048 push.v $i$\n00000050 push.e 1\n"
       "00000054 add.i.v\n00000058 pop.v.v $i$\n00000060 b 0x0000000c\n"},
      // Labels outside a switch, break and continue outside loops: no code.
      {"case 1: default: break; continue; x = 1", "00000000 push.e 1\n00000004 pop.v.i $x$\n"},
  };
  for (const LayoutCase& c : cases) EXPECT_EQ(Layout(Compile(c.text)->vmCode), c.listing) << c.text;
}

TEST_F(Generate, BreakInWithLeavesThroughTheLeavingPopenvWord) {
  const std::vector<uint32_t> words = Words("with (o) break");
  EXPECT_EQ(Hex(words), Hex({CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, kSelfOrGlobal), Var("o") | kImm,
                             CodeBytecode_Word2(VM_CONV, VMT_VARIABLE, VMT_INT), CodeBytecode_BranchWord(VM_PUSHENV, 2),
                             CodeBytecode_BranchWord(VM_B, 3), CodeBytecode_BranchWord(VM_POPENV, -1),
                             CodeBytecode_BranchWord(VM_B, 2), 0xbcf00000u}));
}

TEST_F(Generate, DeepNestingGrowsTheTypeStackAndTheBuffer) {
  // 100 nested calls, each with 15 arguments waiting while the first is computed: 1,500 pending
  // values, beyond a fixed type stack of 1,024.
  Function_Add("fany", NoRoutine, -1);
  std::string text = "1";
  for (int i = 0; i < 100; ++i) {
    std::string call = "fany(" + text;
    for (int j = 0; j < 15; ++j) call += ", a";
    text = call + ")";
  }
  text = "x = " + text;
  const std::vector<uint32_t> words = WordsOf(Compile(text.c_str())->vmCode);
  ASSERT_EQ(words.size(), 100u * (15 * 2 + 2) + 2 + 2);
  // Every level's last 15 arguments come first, then the innermost first argument.
  EXPECT_EQ(words[100 * 30], PushE(1));
  EXPECT_EQ(words[100 * 30 + 1], CodeBytecode_Word2(VM_CONV, VMT_INT, VMT_VARIABLE));
  EXPECT_EQ(words[words.size() - 4], CodeBytecode_Word1(VM_CALL, VMT_INT, 16));
  EXPECT_EQ(words[words.size() - 2], PopTo(VMT_VARIABLE, kSelfOrGlobal));
}

// Generated code run on the interpreter: the layouts above do what the statements mean.
std::vector<std::string> g_seen;
void Who(SValue* result, CInstance* self, CInstance*, int32_t, SValue*) {
  g_seen.push_back(std::to_string(self != nullptr ? self->id : -1));
  CodeValue_SetReal(result, 0);
}

class GenerateRun : public Generate {
 protected:
  void SetUp() override {
    Generate::SetUp();
    Function_Add("who", Who, 0);
    g_seen.clear();
  }
  void TearDown() override {
    Value_Free(&m_result);
    Generate::TearDown();
  }
  // Runs the program and returns what it returned, as a real (NaN when it returned no real).
  double Run(const char* text, CInstance* self = nullptr) {
    CCode* code = Compile(text);
    Value_Free(&m_result);
    m_result = CodeValue_Undefined();
    Code_Execute(self, self, code, &m_result);
    return CodeValue_Kind(&m_result) == VALUE_REAL ? m_result.val : std::nan("");
  }
  SValue m_result = CodeValue_Undefined();
  test::ScopedErrorRecorder m_errors;
};

TEST_F(GenerateRun, LoopsCountTheirPassesWithContinue) {
  EXPECT_EQ(Run("var n; n = 0; repeat (3) { n += 1; continue; n += 100 } return n"), 3);
  EXPECT_EQ(Run("var n; n = 0; repeat (0) n += 1; repeat (-2) n += 1; return n"), 0);
  EXPECT_EQ(Run("var n; n = 0; do { n += 1; continue } until (1) return n"), 1);
  EXPECT_EQ(Run("var n; n = 0; while (n < 4) { n += 1; continue; n = 100 } return n"), 4);
  EXPECT_EQ(Run("var n, i; n = 0; for (i = 0; i < 10; i += 1) { if (i == 5) break; n += 1 } return n"), 5);
  EXPECT_EQ(Run("var n; n = 0; repeat (10) { n += 1; if (n >= 4) break } return n"), 4);
  EXPECT_TRUE(m_errors.errors.empty()) << m_errors.errors.front();
}

TEST_F(GenerateRun, SwitchRunsFromTheMatchingClause) {
  const char* text = "var x, a; a = 0; x = %d; switch (x) { case 1: a = 1 case 2: } return a";
  EXPECT_EQ(Run(Base_FormatString(text, 2).c_str()), 0);  // nothing runs, ends normally
  EXPECT_EQ(Run(Base_FormatString(text, 1).c_str()), 1);
  EXPECT_EQ(Run(Base_FormatString(text, 3).c_str()), 0);
  EXPECT_EQ(Run("var a; a = 0;"
                "switch (\"b\") { case \"a\": a = 1; break; default: a = 9; break; case \"b\": a = 2 }"
                "return a"),
            9);  // a default stops the testing where it stands
  EXPECT_TRUE(m_errors.errors.empty()) << m_errors.errors.front();
}

TEST_F(GenerateRun, ContinueOutOfASwitchKeepsTheStackBalanced) {
  // A switch value left behind on every pass would overflow a small stack long before the end.
  const int32_t previous = VM_SetStackLimit(16 * 1024);
  EXPECT_EQ(Run("var n, i, k; n = 0; k = 1;"
                "for (i = 0; i < 5000; i += 1) { switch (k) { case 1: n += 1; continue } n = -1000000 }"
                "return n"),
            5000);
  EXPECT_EQ(Run("var n; n = 0;"
                "repeat (5000) { switch (n mod 2) { case 0: case 1: n += 1; continue } } return n"),
            5000);
  VM_SetStackLimit(previous);
  EXPECT_TRUE(m_errors.errors.empty()) << m_errors.errors.front();
}

TEST_F(GenerateRun, BreakInWithRestoresSelf) {
  test::FakeWorld world;
  world.AddObject(3, "obj_gen");
  CInstance* self = world.AddInstance(0);
  CInstance* first = world.AddInstance(3);
  CInstance* second = world.AddInstance(3);
  const std::string s = std::to_string(self->id), a = std::to_string(first->id), b = std::to_string(second->id);
  Run("with (3) { who(); break } who()", self);
  EXPECT_EQ(g_seen, (std::vector<std::string>{a, s}));
  g_seen.clear();
  Run("with (3) { who(); continue; who() } who()", self);
  EXPECT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen.back(), s);
  g_seen.clear();
  // Leaving a with from inside a repeat inside it: the counter and the environment both go.
  EXPECT_EQ(Run("var n; n = 0; repeat (3) { with (3) { repeat (5) { n += 1; break } break } who() } return n", self),
            3);
  EXPECT_EQ(g_seen, (std::vector<std::string>{s, s, s}));
  EXPECT_TRUE(m_errors.errors.empty()) << m_errors.errors.front();
}

TEST(VMWriteBufferTest, DoublesUntilTheWriteFits) {
  VMWriteBuffer buffer(16);
  const int64_t blocks = MemoryManager_BlocksInUse();
  uint8_t data[40];
  for (int i = 0; i < 40; ++i) data[i] = static_cast<uint8_t>(i);
  buffer.Write(data, 12);
  EXPECT_EQ(buffer.capacity, 16);
  buffer.Write(data, 40);  // 52 bytes: 16 -> 32 -> 64
  EXPECT_EQ(buffer.capacity, 64);
  EXPECT_EQ(buffer.position, 52);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);  // the old block went
  EXPECT_EQ(std::memcmp(buffer.bytes, data, 12), 0);
  EXPECT_EQ(std::memcmp(buffer.bytes + 12, data, 40), 0);
  buffer.Finish();
  EXPECT_EQ(buffer.size, 52);
}

}  // namespace
