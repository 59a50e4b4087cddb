// Shared by the loader's tests: a fixture that captures the log and the host, loads bytes the way start-up
// does and frees every table a load fills, and small helpers to patch built files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Load/Load.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Script/Script_Main.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace loadtest {

// Everything a load leaves behind, freed (as shut-down does), so each test starts clean.
inline void FreeEverything() {
  Load_UnloadAll();
  Code_GameSetProvider(nullptr);
  CoreOptions_SetGameFile(nullptr);
  CoreOptions_SetLaunchedWithExit(false);
  Core_State().newRoom = ROOM_CODE_NONE;
  Code_State().errorAborting = false;
  Code_State().errorOccurred = false;
  MemoryManager_Free(Code_State().errorLast);  // what an unknown function's error report left
  Code_State().errorLast = nullptr;
  Core_State().launch.debugMode = false;
  Core_State().launch.traceCalls = false;
}

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override { FreeEverything(); }
  void TearDown() override { FreeEverything(); }

  // The start-up path from bytes in memory: the writable copy, the pre-scan, the dispatch.
  bool Load(const std::vector<uint8_t>& file) {
    GameData_Adopt(file.data(), file.size());
    if (!Header_PreScan(GameData_Container(), GameData_Size())) return false;
    return LoadGameData();
  }

  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
};

inline void Put32(std::vector<uint8_t>* file, uint64_t at, uint32_t value) {
  std::memcpy(file->data() + at, &value, 4);
}
inline uint32_t Get32(const uint8_t* base, uint64_t at) {
  uint32_t value;
  std::memcpy(&value, base + at, 4);
  return value;
}

inline std::vector<uint8_t> Bytes(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> out(words.size() * 4);
  std::memcpy(out.data(), words.data(), out.size());
  return out;
}

// A container made by hand: "FORM", the length word, then {tag, length, data} for each chunk.
inline std::vector<uint8_t> Container(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> out(8);
  for (const auto& [tag, data] : chunks) {
    const size_t at = out.size();
    out.resize(at + 8);
    Put32(&out, at, tag);
    Put32(&out, at + 4, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  Put32(&out, 0, gamedata::kTagFORM);
  Put32(&out, 4, static_cast<uint32_t>(out.size() - 8));
  return out;
}

// "Process Chunk: TAG   length" for every chunk of a container, in order.
inline std::string ProcessLines(const std::vector<uint8_t>& file) {
  std::string lines;
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = Get32(file.data(), at + 4);
    lines += "Process Chunk: " + gamedata::TagName(Get32(file.data(), at)) + "   " + std::to_string(length) + "\n";
    at += 8 + length;
  }
  return lines;
}

}  // namespace loadtest
