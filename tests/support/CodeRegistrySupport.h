// A scope for tests that build their own script registries from nothing.
#pragma once

#include <utility>

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"

namespace test {

// For its lifetime the built-in functions (and the script and extension lookups beside them), the
// built-in variables and globals, the constants and the user variable names start empty; at the end
// what the test registered is freed and the registries in force before come back. Registrations made
// once for the whole program (a global environment, a built-in id cached in a static) then survive
// the tests that start from nothing, whatever order the tests run in.
class ScopedCodeRegistries {
 public:
  ScopedCodeRegistries() {
    SCodeState& s = Code_State();
    m_functions = std::exchange(s.builtinFunctions, nullptr);
    m_quick = std::exchange(s.builtinQuick, nullptr);
    m_functionCount = std::exchange(s.builtinFunctionCount, 0);
    m_functionCapacity = std::exchange(s.builtinCapacity, 0);
    m_functionIndex = std::exchange(s.builtinIndex, {});
    m_functionsIndexed = std::exchange(s.builtinsIndexed, 0);
    m_functionNames = std::exchange(s.builtinNameBlocks, {});
    m_functionNameUsed = std::exchange(s.builtinNameBlockUsed, 0);
    m_lookups = std::exchange(s.functionLookups, {});
    m_constants = std::exchange(s.constants, SConstantState{});
    m_variables = std::exchange(s.variables, SVariableRegistryState{});
    m_userNames = std::exchange(s.userVariables.names, nullptr);
    m_userNameCount = std::exchange(s.userVariables.nameCount, 0);
    m_userNameCapacity = std::exchange(s.userVariables.nameCapacity, 0);
  }
  ~ScopedCodeRegistries() {
    Code_Constant_Finalize();
    Function_Finalize();
    Variable_Finalize();
    Code_Variable_Finalize();
    SCodeState& s = Code_State();
    s.builtinFunctions = m_functions;
    s.builtinQuick = m_quick;
    s.builtinFunctionCount = m_functionCount;
    s.builtinCapacity = m_functionCapacity;
    s.builtinIndex = std::move(m_functionIndex);
    s.builtinsIndexed = m_functionsIndexed;
    s.builtinNameBlocks = std::move(m_functionNames);
    s.builtinNameBlockUsed = m_functionNameUsed;
    s.functionLookups = m_lookups;
    s.constants = m_constants;
    s.variables = m_variables;
    s.userVariables.names = m_userNames;
    s.userVariables.nameCount = m_userNameCount;
    s.userVariables.nameCapacity = m_userNameCapacity;
  }
  ScopedCodeRegistries(const ScopedCodeRegistries&) = delete;
  ScopedCodeRegistries& operator=(const ScopedCodeRegistries&) = delete;

 private:
  SBuiltinFunction* m_functions;
  TQuickRoutine* m_quick;
  int32_t m_functionCount;
  int32_t m_functionCapacity;
  decltype(SCodeState::builtinIndex) m_functionIndex;
  int32_t m_functionsIndexed;
  decltype(SCodeState::builtinNameBlocks) m_functionNames;
  size_t m_functionNameUsed;
  SFunctionLookups m_lookups;
  SConstantState m_constants;
  SVariableRegistryState m_variables;
  char** m_userNames;
  int32_t m_userNameCount;
  int32_t m_userNameCapacity;
};

}  // namespace test
