#include "runner/Compiler/Compiler_State.h"

#include "runner/Compiler/Compiler_Internal.h"

namespace detail {

SCompilerState compilerState;

}  // namespace detail

void Compiler_ResetState() {
  Compiler_FreeTokens();
  Compiler_FreeSymbols();
  detail::compilerState = SCompilerState{};
}
