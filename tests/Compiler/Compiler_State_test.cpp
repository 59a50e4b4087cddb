// The area's reset: the tokens, symbols and declared locals a compile left behind are freed, and every
// member is at its start-up value.
#include "runner/Compiler/Compiler_State.h"

#include <gtest/gtest.h>

#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/Compiler/Compiler_TestSupport.h"

namespace {

using frontendtest::FrontendTest;

class CompilerState : public FrontendTest {};

TEST_F(CompilerState, ResetFreesACompileLeftInProgress) {
  const char* text = "var a; a = x + 1;";
  {
    // A first compile enters the names for good; the byte count below covers only what the state holds.
    CCode first(text, false);
    ASSERT_TRUE(RunPhases(&first, 4));
    Compiler_ResetState();
  }
  CCode code(text, false);
  const int64_t bytes = MemoryManager_BytesInUse();
  ASSERT_TRUE(Compiler_Lex(&code));
  ASSERT_TRUE(Compiler_MakeSymbols(&code));
  Compiler_State().locals.insert(100000);
  ASSERT_GT(Compiler_TokenCount(), 0);
  ASSERT_GT(Compiler_SymbolCount(), 0);
  ASSERT_GT(MemoryManager_BytesInUse(), bytes);

  Compiler_ResetState();
  EXPECT_EQ(Compiler_TokenCount(), 0);
  EXPECT_EQ(Compiler_Tokens(), nullptr);
  EXPECT_EQ(Compiler_SymbolCount(), 0);
  EXPECT_EQ(Compiler_Symbols(), nullptr);
  EXPECT_EQ(Compiler_State().lexer.tokenCapacity, 0);
  EXPECT_TRUE(Compiler_State().locals.empty());
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
}

}  // namespace
