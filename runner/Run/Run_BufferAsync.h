// Saving and loading buffers at the next asynchronous pass, alone or in named groups whose files live
// in a folder of that name. Each request is reported as the "other" event 72 with a map holding "id",
// "status" (1 when every file succeeded) and "error".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SValue;

inline constexpr int32_t ASYNC_SUBTYPE_SAVE_LOAD = 72;

// One file of a request: the bytes to save are copied when the call is made; a load keeps only the
// buffer's id and looks the buffer up again when the request runs.
struct SBufferAsyncEntry {
  std::string name;
  std::vector<uint8_t> data;
  int32_t buffer = -1;
  int32_t size = -1;
  int32_t offset = 0;
};

// The open group and the entries it collects (oldest first; requests run them newest first).
struct SBufferAsyncState {
  bool groupOpen = false;
  std::string groupName;
  std::vector<SBufferAsyncEntry> saves;
  std::vector<SBufferAsyncEntry> loads;
  // Group options, kept for the platforms that show a save dialog; nothing here reads them.
  std::string subtitle;
  std::string slotTitle;
  bool showDialog = false;
  int32_t padIndex = 0;
  int32_t slotSize = 0;
};

// A save of `size` bytes from `offset` (a negative size meaning the rest of the buffer). Outside a
// group the request starts at once and its id is the result; inside one the entry is collected and
// the result is -1, as it is for an invalid buffer or range (reported) and when loads are collected
// (fatal).
int32_t Run_BufferAsyncSave(int32_t buffer, const char* name, int32_t offset, int32_t size);
// A load of `size` bytes of the file (all of it when negative) into the buffer at `offset`, growing it
// as needed.
int32_t Run_BufferAsyncLoad(int32_t buffer, const char* name, int32_t offset, int32_t size);
void Run_BufferAsyncGroupBegin(const char* name);
// Starts the group's request; its id, or -1.
int32_t Run_BufferAsyncGroupEnd();
// 1 for the options a dialog would show ("subtitle", "slottitle", "showdialog"), else 0.
int32_t Run_BufferAsyncGroupOption(const char* option, const SValue* value);
