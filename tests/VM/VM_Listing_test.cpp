// The bytecode listing (exact columns) and the way from a line-table entry to a line number and a
// source line.
#include "runner/VM/VM_Listing.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Generate.h"
#include "runner/Core/Core_Console.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Testing.h"
#include "tests/support/CodeRegistrySupport.h"

namespace {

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

void NoRoutine(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}

std::string List(const VMBuffer& code) {
  StringConsole console;
  VM_ListCode(&code, &console);
  return console.text;
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(DebugListing, PushOfAnInt32ListsPositionBytesMnemonicAndValue) {
  VMWriteBuffer code(16);
  code.WriteWord(CodeBytecode_Word1(VM_PUSH, VMT_INT));
  code.WriteWord(7);
  code.Finish();
  StringConsole console;
  EXPECT_EQ(VM_ListInstruction(code.bytes, 0, &console), 8);
  EXPECT_EQ(console.text, "00000000 : 000002c007000000         push.i    7\n");
}

TEST(DebugListing, EveryOperandKindAndForm) {
  test::ScopedCodeRegistries registries;
  Function_Add("draw_it", NoRoutine, 0);
  const uint32_t speed = static_cast<uint32_t>(Code_Variable_Add("speed"));
  const double real = 2.5;
  uint64_t realBits;
  std::memcpy(&realBits, &real, sizeof realBits);
  const int64_t big = -5000000000;

  VMWriteBuffer code(16);
  const uint32_t words[] = {
      CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE),
      static_cast<uint32_t>(realBits),
      static_cast<uint32_t>(realBits >> 32),
      CodeBytecode_Word1(VM_PUSH, VMT_FLOAT),
      Bits(1.5f),
      CodeBytecode_Word1(VM_PUSH, VMT_LONG),
      static_cast<uint32_t>(big),
      static_cast<uint32_t>(static_cast<uint64_t>(big) >> 32),
      CodeBytecode_Word1(VM_PUSH, VMT_BOOL),
      1,
      CodeBytecode_Word1(VM_PUSH, VMT_BOOL),
      2,  // only 1 is true
      CodeBytecode_Word1(VM_PUSH, VMT_IMMEDIATE, -1),
      CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, -6),
      speed | 0xa0000000u,
      CodeBytecode_Word2(VM_POP, 5, VMT_INT, -6),
      speed | 0xa0000000u,
      CodeBytecode_Word1(VM_CALL, VMT_INT, 0),
      0,  // a built-in by name
      CodeBytecode_Word1(VM_CALL, VMT_INT, 1),
      100003,  // a script by id
      CodeBytecode_Word1(VM_CALL, VMT_INT, 0),
      5000,  // no such built-in: the number
      CodeBytecode_Word1(VM_PUSH, VMT_DEBUG_STRING),
      3,  // an operand word, nothing shown
      CodeBytecode_Word2(VM_ADD, VMT_INT, VMT_VARIABLE),
      CodeBytecode_Word1(VM_DUP, VMT_INT, 1),
      CodeBytecode_BranchWord(VM_B, -3),
      VM_POPENV_LEAVE_WORD,
      CodeBytecode_Word1(VM_BREAK, VMT_IMMEDIATE, -1),
      0x01120000u,  // not an opcode
  };
  for (uint32_t w : words) code.WriteWord(w);
  code.Finish();
  EXPECT_EQ(List(code),
            "00000000 : 000000c00000000000000440 push.d    2.500000\n"
            "0000000c : 000001c00000c03f         push.f    1.500000\n"
            "00000014 : 000003c0000efad5feffffff push.l    -5000000000\n"
            "00000020 : 000004c001000000         push.b    true\n"
            "00000028 : 000004c002000000         push.b    false\n"
            "00000030 : ffff0fc0                 push.e    -1\n"
            "00000034 : faff05c0a08601a0         push.v    $speed$\n"
            "0000003c : faff2541a08601a0         pop.v.i   $speed$\n"
            "00000044 : 000002da00000000         call.i    draw_it\n"
            "0000004c : 010002daa3860100         call.i    100003\n"
            "00000054 : 000002da88130000         call.i    5000\n"
            "0000005c : 000007c003000000         push    \n"  // the missing suffix still counts
            "00000064 : 00005208                 add.i.v   \n"
            "00000068 : 01000282                 dup.i     \n"
            "0000006c : fdffffb7                 b         0x00000060\n"
            "00000070 : 0000f0bc                 popenv    0xffc00070\n"
            "00000074 : ffff0fff                 break     -1\n"
            "00000078 : 00001201                 unknown.i.f\n");
}

TEST(DebugListing, AnOperandCutOffByTheBlockEndIsNotRead) {
  VMWriteBuffer code(16);
  code.WriteWord(CodeBytecode_Word1(VM_PUSH, VMT_IMMEDIATE, 3));
  code.WriteWord(CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE));  // its 8 operand bytes are missing
  code.WriteWord(0x12345678);
  code.Finish();
  EXPECT_EQ(List(code),
            "00000000 : 03000fc0                 push.e    3\n"
            "00000004 : 000000c078563412         push.d    \n");
}

SLineEntry Entry(int32_t offset) { return SLineEntry{0, offset}; }

TEST(DebugLines, FindLineEntryTakesTheLastAtOrBefore) {
  VMWriteBuffer table(16);
  const SLineEntry entries[] = {{4, 0}, {12, 5}, {20, 9}};
  table.Write(entries, sizeof entries);
  table.Finish();
  EXPECT_EQ(VM_FindLineEntry(&table, 0), nullptr);  // the first entry lies beyond
  const int32_t cases[][2] = {{4, 0}, {11, 0}, {12, 1}, {19, 1}, {20, 2}, {1000, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(VM_FindLineEntry(&table, c[0]), reinterpret_cast<const SLineEntry*>(table.bytes) + c[1]) << c[0];
  }
  EXPECT_EQ(VM_FindLineEntry(nullptr, 4), nullptr);
  VMWriteBuffer empty(16);
  empty.Finish();
  EXPECT_EQ(VM_FindLineEntry(&empty, 4), nullptr);
}

TEST(DebugLines, LineNumbersCountNewlinesBackToAMarker) {
  const char* marked = "a\n#line src 10\nb\nc";
  const int32_t c = static_cast<int32_t>(std::strrchr(marked, 'c') - marked);
  const int32_t b = static_cast<int32_t>(std::strrchr(marked, 'b') - marked);
  char* name = nullptr;
  const SLineEntry atC = Entry(c);
  EXPECT_EQ(VM_GetLineNumber(&atC, marked, &name), 11);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "src");
  MEM_FREE(name);
  const SLineEntry atB = Entry(b);
  EXPECT_EQ(VM_GetLineNumber(&atB, marked), 10);
  const SLineEntry atA = Entry(0);
  EXPECT_EQ(VM_GetLineNumber(&atA, marked, &name), 1);
  EXPECT_EQ(name, nullptr);  // no marker before the first line

  struct Case {
    const char* text;
    int32_t offset;
    int32_t line;
  };
  const Case cases[] = {
      {"x", 0, 1},
      {"x\ny\nz", 4, 3},
      {"x\ny\nz", 100, 3},                  // beyond the end: the last character
      {"x\ny", 1, 2},                       // the newline itself counts
      {"\xc3\xa9\n\xe2\x82\xac\nz", 5, 2},  // multi-byte characters walked back as one
      {"\xc3\xa9\n\xe2\x82\xac\nz", 7, 3},
      {"a\n#line other\nb", 14, 0},  // a marker without a number starts at 0
      {"", 0, -1},
      {"abc", -1, -1},
  };
  for (const Case& k : cases) {
    const SLineEntry entry = Entry(k.offset);
    EXPECT_EQ(VM_GetLineNumber(&entry, k.text), k.line) << k.text << " @" << k.offset;
  }
  EXPECT_EQ(VM_GetLineNumber(nullptr, "abc"), -1);
  EXPECT_EQ(VM_GetLineNumber(&atA, nullptr), -1);
}

TEST(DebugLines, SourceLineOfACharacterOffset) {
  struct Case {
    const char* text;
    int32_t offset;  // in characters
    const char* line;
  };
  const Case cases[] = {
      {"first\nsecond line\nthird", 8, "second line"},
      {"first\nsecond line\nthird", 0, "first"},
      {"first\nsecond line\nthird", 99, "third"},
      {"ab\r\ncd", 1, "ab"},
      {"\xc3\xa9\n\xc3\xa7\xc3\xa0\nz", 3, "\xc3\xa7\xc3\xa0"},  // counted in characters, not bytes
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    const SLineEntry entry = Entry(c.offset);
    EXPECT_STREQ(VM_GetSourceLine(&entry, c.text), c.line) << c.text << " @" << c.offset;
  }
  EXPECT_STREQ(VM_GetSourceLine(nullptr, "abc"), "<unknown source line>");

  const std::string longLine(300, 'q');
  const SLineEntry start = Entry(0);
  EXPECT_EQ(std::string(VM_GetSourceLine(&start, longLine.c_str())), std::string(255, 'q'));
  // A character that would not fit whole is left out.
  const std::string straddling = std::string(254, 'q') + "\xe2\x82\xac" + "tail";
  EXPECT_EQ(std::string(VM_GetSourceLine(&start, straddling.c_str())), std::string(254, 'q'));
}

}  // namespace
