// The extension packages' mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Extension/Extension_DLL.h"
#include "runner/Extension/Extension_Hooks.h"
#include "runner/Extension/Extension_Main.h"

// A package's script function: its source and the code compiled from it (which reads the text in place).
struct SExtensionScript {
  std::string text;
  std::unique_ptr<CCode> code;
};

// A function of the table: one defined natively (`function`), or one of a package, called by kind.
struct SExtensionFunction {
  std::string name;
  int32_t argCount = -1;
  ExtensionFn function = nullptr;
  int32_t libraryIndex = -1;                 // the external definition of a library function
  int32_t callKind = 0;                      // 0 library, 1 script, 2 inert
  std::shared_ptr<SExtensionScript> script;  // a script function's compiled source
};

// What the EXTN chunk says, as read.
struct SExtensionFunctionRecord {
  std::string name;
  std::string externalName;
  int32_t kindCode = 0;
  int32_t id = 0;
  int32_t argCount = -1;
  int32_t argKinds[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  int32_t returnKind = 2;
  std::string codeText;  // a script function's source, when a loader gave one
};

struct SExtensionFile {
  std::string fileName;
  std::string initFunction;
  std::string finalFunction;
  int32_t kind = 0;
  std::vector<SExtensionFunctionRecord> functions;
};

struct SExtensionPackage {
  bool present = false;  // an empty slot of the table
  std::string name;
  std::string tag;
  std::string note;
  std::vector<SExtensionFile> files;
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
  std::vector<SExtensionPackage> packages;
  std::vector<std::string> libraryInitCode;
  // Extension_DLL: the external functions; an index is a position.
  std::vector<std::unique_ptr<DLLFunctionRecord>> dll;  // records never move: their call interfaces point into them
  Extension_Hooks hooks;                                // kept across resets: installed once at start-up
};

namespace detail {
extern SExtensionState extensionState;
}  // namespace detail
inline SExtensionState& Extension_State() { return detail::extensionState; }
// Back to the start-up state: every function forgotten, as Extension_Clear does.
void Extension_ResetState();
