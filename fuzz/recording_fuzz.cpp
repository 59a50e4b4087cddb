// Feeds arbitrary bytes to the readers of the user's input files: as a playback file (played to its
// end, reading the state every step), as single records, and as the virtual-key block of a saved
// game. A refused file or block must leave the state as it was; an accepted one must write back to
// the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Runner/Runner_Hooks.h"

namespace {

std::vector<uint8_t> State() {
  std::vector<uint8_t> r(IO_RECORD_SIZE);
  IO_EncodeRecord(r.data());
  return r;
}

std::vector<uint8_t> SavedKeys() {
  IBuffer out;
  IO_SaveVirtualKeys(&out);
  return {out.GetDataPtr(), out.GetDataPtr() + out.GetUsedSize()};
}

const std::string& PlaybackPath() {
  static const std::string path = [] {
    char name[] = "/tmp/recording_fuzz_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}

void PlayBack(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(PlaybackPath().c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (!IO_Playback_Open(PlaybackPath().c_str())) return;
  for (size_t step = 0; step <= size / IO_RECORD_SIZE + 1; ++step) {
    IO_StartFrame();
    const char* text = IO_GetKeyboardString();
    if (std::strlen(text) > (IO_STRING_MAX + 1) * 3) __builtin_trap();
    for (int32_t k = 0; k < IO_KEYS; ++k) (void)IO_KeyDown(k);
  }
  IO_RecordPlayback_Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  IO_Reset();
  PlayBack(data, size);

  // Each record-sized piece (the last one zero-padded) encodes back to itself, but for a keyboard string
  // without a terminator, whose last unit is taken as one.
  for (size_t at = 0; at < size; at += IO_RECORD_SIZE) {
    std::vector<uint8_t> record(IO_RECORD_SIZE, 0);
    std::memcpy(record.data(), data + at, size - at < IO_RECORD_SIZE ? size - at : IO_RECORD_SIZE);
    std::vector<uint8_t> expected = record;
    if (!IO_DecodeRecord(record.data())) expected[2 + 2 * IO_STRING_MAX] = expected[3 + 2 * IO_STRING_MAX] = 0;
    if (State() != expected) __builtin_trap();
    (void)IO_GetKeyboardString();
  }

  // The saved-game block, from a fixed buffer over the bytes.
  IOVirtualKey_Add(1, 2, 3, 4, 5);
  const std::vector<uint8_t> keysBefore = SavedKeys();
  std::vector<uint8_t> copy(data, data + size);
  IBuffer in(copy.empty() ? nullptr : copy.data(), static_cast<int32_t>(copy.size()), false);
  if (!IO_LoadVirtualKeys(&in)) {
    if (SavedKeys() != keysBefore) __builtin_trap();
  } else {
    IO_StartFrame();  // the loaded keys act on the tables
    IBuffer again;
    IO_SaveVirtualKeys(&again);
    const std::vector<uint8_t> saved(again.GetDataPtr(), again.GetDataPtr() + again.GetUsedSize());
    IBuffer back(again.GetDataPtr(), again.GetUsedSize(), false);
    VirtualKey_DeleteAll();
    if (!IO_LoadVirtualKeys(&back) || SavedKeys() != saved) __builtin_trap();
  }
  IO_Reset();
  return 0;
}
