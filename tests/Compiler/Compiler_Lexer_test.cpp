#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/Compiler/Compiler_TestSupport.h"

namespace {

using frontendtest::FrontendTest;
using frontendtest::LastError;

// Tokens as "kind" or "kind:text", the end token included.
std::string Tokens(const char* text) {
  CCode code(text, false);
  const bool ok = Compiler_Lex(&code);
  std::string out;
  for (int32_t i = 0; i < Compiler_TokenCount(); ++i) {
    const SToken& token = Compiler_Tokens()[i];
    if (!out.empty()) out += " ";
    out += std::to_string(token.kind);
    if (token.text != nullptr) out += ":" + std::string(token.text);
  }
  if (!ok) {
    const frontendtest::CompileError error = LastError();
    out += " | " + error.message + " @" + std::to_string(error.position);
  }
  Compiler_FreeScratch();
  return out;
}

class LexerTest : public FrontendTest {};

TEST_F(LexerTest, TokenKinds) {
  const struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"a<>b", "0:a 207 0:b -2"},
      {"a< >b", "0:a 204 209 0:b -2"},
      {"x=$1F", "0:x 101 1:$1F -2"},
      {"$", "1:$ -2"},
      {".5", "1:.5 -2"},
      {"1.2.3", "1:1.2 1:.3 -2"},
      {"a.b", "0:a 112 0:b -2"},
      {"1.", "1:1. -2"},
      {"Var var globalvars globalvar", "0:Var 29 0:globalvars 30 -2"},
      {"begin end { } if then else while do for until repeat exit break continue with return",
       "11 12 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 -2"},
      {"switch case default and or not div mod xor", "26 27 28 201 202 203 214 215 216 -2"},
      // The keyword test is by length first: names longer than any keyword stay names.
      {"i ifx _x9 x_", "0:i 0:ifx 0:_x9 0:x_ -2"},
      {"= := += -= *= /= |= &= ^=", "101 101 102 103 104 105 114 115 116 -2"},
      {"( ) ; , [ ] . :", "106 107 108 109 110 111 112 113 -2"},
      {"&& || ! < <= == != >= > + - * / % ^^ | & ^ ~ << >>",
       "201 202 203 204 205 206 207 208 209 210 211 212 213 215 216 217 218 219 220 221 222 -2"},
      {"a<<=b", "0:a 221 101 0:b -2"},
      {"'it''s' \"a'b\"", "2:it 2:s 2:a'b -2"},
      {"'unclosed", "2:unclosed -2"},
      {"''", "2: -2"},
      {"// only a comment", "-2"},
      {"/* only a comment */", "-2"},
      {"a // c\r\nb /* c */ c /* open", "0:a 0:b 0:c -2"},
      {"a\t\x01"
       "\xc3\xa9"
       "b",
       "0:a 0:b -2"},  // control bytes and bytes from 0x80 up are skipped
      {"", "-2"},
      {"a # b", "0:a -1 | Unexpected symbol. @2"},
      {"a = `", "0:a 101 -1 | Unexpected symbol. @4"},
      {"a \x7f", "0:a -1 | Unexpected symbol. @2"},  // DEL is above the space
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << "text: " << c.text;
}

TEST_F(LexerTest, PositionsAreCharacterOffsets) {
  CCode code("  ab = 'xy' ;", false);
  ASSERT_TRUE(Compiler_Lex(&code));
  ASSERT_EQ(Compiler_TokenCount(), 5);
  const SToken* tokens = Compiler_Tokens();
  EXPECT_EQ(tokens[0].position, 2);
  EXPECT_EQ(tokens[1].position, 5);
  EXPECT_EQ(tokens[2].position, 8);  // the first character inside the quotes
  EXPECT_EQ(tokens[3].position, 12);
  EXPECT_EQ(tokens[4].position, 13);  // the end of the text
}

TEST_F(LexerTest, LongNamesAreRefusedAtTheName) {
  const std::string longest(kCodeMaxNameLength - 1, 'n');
  EXPECT_EQ(Tokens(("a = " + longest).c_str()), "0:a 101 0:" + longest + " -2");
  const std::string tooLong(kCodeMaxNameLength, 'n');
  EXPECT_EQ(Tokens(("a = " + tooLong + " + 1").c_str()), "0:a 101 | Unexpected symbol. @4");
}

TEST_F(LexerTest, TokenTextsAreReleased) {
  const int64_t blocks = MemoryManager_BlocksInUse();
  Tokens("name 'text' 12 + other // x");
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
}

// Symbols as "kind" with the constant or id where there is one.
std::string Symbols(const char* text) {
  CCode code(text, false);
  const bool ok = Compiler_Lex(&code) && Compiler_MakeSymbols(&code);
  std::string out;
  for (int32_t i = 0; ok && i < Compiler_SymbolCount(); ++i) {
    const SSymbol& symbol = Compiler_Symbols()[i];
    if (!out.empty()) out += " ";
    out += std::to_string(symbol.kind);
    if (symbol.kind == SYMBOL_CONSTANT) {
      out += CodeValue_Kind(&symbol.constant) == VALUE_STRING ? ":'" + std::string(symbol.constant.str) + "'"
                                                              : ":" + frontendtest::Number(symbol.constant.val);
    } else if (symbol.kind == SYMBOL_FUNCTION) {
      out += ":" + frontendtest::FunctionName(symbol.id);
    } else if (symbol.kind == SYMBOL_VARIABLE) {
      out += ":" + std::string(Code_Variable_GetName(symbol.id));
    }
  }
  if (!ok) {
    const frontendtest::CompileError error = LastError();
    out = "error: " + error.message + " @" + std::to_string(error.position);
  }
  Compiler_FreeScratch();
  return out;
}

TEST_F(LexerTest, SymbolPass) {
  const struct {
    const char* text;
    const char* symbols;
  } cases[] = {
      {"x=$1F", "7:x 101 5:31 -2"},
      {"$ff + $FF + $0", "5:255 210 5:255 210 5:0 -2"},
      {".5 1.2.3 007 12.50", "5:0.5 5:1.2 5:0.30000000000000004 5:7 5:12.5 -2"},
      // Digit-by-digit accumulation: 0.3 is 3 * 0.1, one step above the nearest double.
      {"0.3 0.1", "5:0.30000000000000004 5:0.1 -2"},
      {"'abc' \"\"", "5:'abc' 5:'' -2"},
      {"f1(c_red) c_name", "6:f1 106 5:255 107 5:'player' -2"},
      {"scr_move() ext_pair (1)", "6:script#4 106 107 6:ext#2 106 5:1 107 -2"},
      // A constant name followed by "(" is looked up as a function only.
      {"c_red", "5:255 -2"},
      {"x y newvar", "7:x 7:y 7:newvar -2"},
      // A name met again takes its first meeting's meaning; a call of it is looked up as a call.
      {"c_name x f1 c_name x f1(1) f1", "5:'player' 7:x 7:f1 5:'player' 7:x 6:f1 106 5:1 107 7:f1 -2"},
      {"f1", "7:f1 -2"},  // a function name without "(" is a variable
      {"nosuch(1)", "error: Unknown function or script: nosuch @0"},
      {"a = c_red(1)", "error: Unknown function or script: c_red @4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Symbols(c.text), c.symbols) << "text: " << c.text;
}

TEST_F(LexerTest, SymbolIdsFollowTheRegistries) {
  CCode code("x newvar f1(1) scr_move()", false);
  ASSERT_TRUE(Compiler_Lex(&code) && Compiler_MakeSymbols(&code));
  ASSERT_EQ(Compiler_SymbolCount(), 10);
  const SSymbol* symbols = Compiler_Symbols();
  EXPECT_EQ(symbols[0].id, Variable_FindBuiltIn("x"));
  EXPECT_LT(symbols[0].id, VARIABLE_BUILTIN_LIMIT);
  EXPECT_EQ(symbols[1].id, Code_Variable_FindUser("newvar"));
  EXPECT_GE(symbols[1].id, VARIABLE_USER_BASE);
  EXPECT_EQ(symbols[2].id, 1);
  EXPECT_EQ(symbols[6].id, FUNCTION_SCRIPT_BASE + 4);
  EXPECT_EQ(symbols[2].position, 9);
  EXPECT_EQ(symbols[9].kind, TOKEN_EOF);
}

// Many names, each met twice: every later meeting finds its own first one among the others.
TEST_F(LexerTest, EachRepeatedNameKeepsItsOwnId) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "v" + std::to_string(i) + " ";
  for (int i = 299; i >= 0; --i) text += "v" + std::to_string(i) + " ";
  CCode code(text.c_str(), false);
  ASSERT_TRUE(Compiler_Lex(&code) && Compiler_MakeSymbols(&code));
  const SSymbol* symbols = Compiler_Symbols();
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(symbols[i].id, Code_Variable_FindUser(("v" + std::to_string(i)).c_str()));
    EXPECT_EQ(symbols[599 - i].id, symbols[i].id);
  }
  Compiler_FreeScratch();
}

TEST_F(LexerTest, AnErrorOfAnEarlierCompileIsCleared) {
  CCode bad("a # b", false);
  EXPECT_FALSE(Compiler_Lex(&bad));
  Compiler_FreeScratch();
  EXPECT_TRUE(Code_State().codeErrorFlag);
  CCode good("a = 1", false);
  EXPECT_TRUE(Compiler_Lex(&good));
  EXPECT_TRUE(Compiler_MakeSymbols(&good));
  EXPECT_FALSE(Code_State().codeErrorFlag);
}

}  // namespace
