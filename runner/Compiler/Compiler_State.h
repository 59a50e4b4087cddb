// What the script compiler keeps between its passes, in one place: the compile in progress. Members
// are reached as Compiler_State().member by the module named above them. Main thread only; nothing
// guards it.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "runner/Compiler/Compiler_Tree.h"

// Compiler_Lexer: the token and symbol arrays of the compile in progress (memory-manager blocks, freed by
// Compiler_FreeTokens and Compiler_FreeSymbols).
struct SLexerState {
  SToken* tokens = nullptr;
  int32_t tokenCount = 0;
  int32_t tokenCapacity = 0;
  SSymbol* symbols = nullptr;
  int32_t symbolCount = 0;
};

struct SCompilerState {
  SLexerState lexer;
  // Compiler_Resolve: the variable ids declared by `var` so far in this compile, in text order. It grows as
  // needed.
  std::unordered_set<int32_t> locals;
};

namespace detail {
extern SCompilerState compilerState;
}  // namespace detail
inline SCompilerState& Compiler_State() { return detail::compilerState; }
// Back to the start-up values, only while no compile runs: the tokens and symbols a compile left are
// freed.
void Compiler_ResetState();
