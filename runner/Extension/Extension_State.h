// The extension packages' mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/Extension/Extension_DLL.h"
#include "runner/Extension/Extension_Main.h"

struct SExtensionFunction {
  std::string name;
  int32_t argCount;
  ExtensionFn function;
};

// One definition of an external function.
struct DLLFunctionRecord {
  std::string libraryPath;
  void* module = nullptr;  // null once the library was freed
  std::string functionName;
  void* procedure = nullptr;
  int32_t decorated = 0;
  int32_t argCount = 0;
  bool argIsText[kDllMaxArgs] = {};
  bool resultIsText = false;
  void* ffiTypes[kDllMaxArgs] = {};  // the call interface's argument types
  std::vector<uint8_t> cif;          // the prepared call interface (an ffi_cif, kept opaque here)
};

struct SExtensionState {
  // Extension_Main: the defined functions; a function's id is its position.
  std::vector<SExtensionFunction> functions;
  // Extension_DLL: the external functions; an index is a position.
  std::vector<std::unique_ptr<DLLFunctionRecord>> dll;  // records never move: their call interfaces point into them
  SExtensionCallbacks callbacks;  // kept across resets: installed once at start-up
};

namespace detail {
extern SExtensionState extensionState;
}  // namespace detail
inline SExtensionState& Extension_State() { return detail::extensionState; }
// Back to the start-up state: every function forgotten, as Extension_Clear does.
void Extension_ResetState();
