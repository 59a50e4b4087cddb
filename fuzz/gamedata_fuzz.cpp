// Feeds arbitrary bytes (a damaged or crafted game data file) to the whole load: the writable copy, the
// pre-scan, the dispatch with every chunk reader and the link resolution, and the same bytes as a
// debug-information file; then frees everything, as shut-down does. Nothing may crash or leak, and a
// load that reports success must have read a sound container.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Host.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Load/Load.h"
#include "runner/Load/Load_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Runner/Runner_Hooks.h"

namespace {

// Message boxes are dropped; nothing in a load may end the process.
class QuietHost final : public platform::IHost {
 public:
  [[noreturn]] void Exit(int) override { std::abort(); }
  void ShowMessage(const char*, const char*) override {}
  bool ErrorBox(const char*, const char*, bool) override { return true; }
};

void NoCode(CInstance*, CInstance*) {}

// A small compiled game: code indices of the input bind these entries.
CompiledCodeEntry g_table[8] = {{"c0", NoCode}, {"c1", NoCode}, {"c2", NoCode}, {"c3", NoCode},
                                {"c4", NoCode}, {"c5", NoCode}, {"c6", NoCode}, {"c7", NoCode}};
CompiledNameRef g_x{"x", 0}, g_user{"fuzz_user", 0}, g_fn{"fuzz_script", 0};
CompiledNameRef* g_variables[] = {&g_x, &g_user, nullptr};
CompiledNameRef* g_builtins[] = {&g_fn, nullptr};

CompiledGameLink* Fill(CompiledGameLink* link) {
  link->globalCount = 4;
  link->instanceSlotCount = 4;
  link->codeCount = 8;
  link->variableRefs = g_variables;
  link->builtinRefs = g_builtins;
  link->codeTable = g_table;
  return link;
}

void FreeEverything() {
  Load_UnloadAll();
  Code_State().errorAborting = false;
  Code_State().errorOccurred = false;
  MemoryManager_Free(Code_State().errorLast);  // what an unknown function's error report left
  Code_State().errorLast = nullptr;
  Core_State().newRoom = ROOM_CODE_NONE;
}

bool Init() {
  static QuietHost host;
  platform::Host_Set(&host);
  CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
  Code_GameSetProvider(Fill);
  // Unknown functions then end the game, not the process.
  CoreOptions_SetLaunchedWithExit(true);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Init();
  (void)ready;
  if (size > (1u << 20)) return 0;

  Code_GameCreateLink();
  GameData_Adopt(data, size);
  if (Header_PreScan(GameData_Container(), GameData_Size()) && LoadGameData()) {
    // A success means a container of exactly its stated size.
    if (size < 8) __builtin_trap();
    uint32_t length = 0;
    std::memcpy(&length, data + 4, 4);
    if (static_cast<size_t>(length) + 8 != size) __builtin_trap();
  }
  DebugInfo_Read(data, size);
  FreeEverything();
  return 0;
}
