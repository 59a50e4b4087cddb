#include "runner/Core/Core_Console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"

// Not state members: every file logs through these two by name; their settings are in Core_State().
TConsole DebugConsole(true);
TConsole OutputConsole(false);

namespace {

constexpr size_t kLogCapacity = 4096;  // the log file gets at most 4095 bytes of one message

// Workers log too (a decoder's complaint): one message at a time keeps lines whole.
std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

void WriteStdout(const std::string& text) {
  const SConsoleState& c = Core_State().console;
  if (c.sink != nullptr) {
    c.sink(text.data(), text.size(), c.sinkUser);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

}  // namespace

bool tagIConsole::Query(int32_t, int32_t) { return true; }

void TConsole::Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  OutputV(format, args);
  va_end(args);
}

void TConsole::OutputV(const char* format, va_list args) {
  if (format == nullptr) return;
  // A message with no conversion is its own text (the start's progress labels): no formatting pass.
  const std::string text = std::strchr(format, '%') == nullptr ? std::string(format) : Base_FormatStringV(format, args);
  const std::lock_guard<std::mutex> hold(OutputLock());
  WriteStdout(text);

  const SConsoleState& c = Core_State().console;
  const bool logOn = m_debug ? c.debugLogOn : c.outputLogOn;
  if (logOn) {
    const size_t length = std::min(text.size(), kLogCapacity - 1);
    // Opened per message so every line is with the system when Output returns, and a deleted log
    // comes back with the next message. The platform's file system directly: the file area lies
    // above the consoles and logs through them.
    const std::string& path = m_debug ? c.debugLog : c.outputLog;
    // Logs may hold what the game prints about its player: readable by the user alone.
    if (auto file = platform::FileSystem().Open(path.c_str(), platform::FileMode::AppendPrivate)) {
      file->Write(text.data(), length);
    }
  }
  std::fflush(stdout);
}

void CoreConsole_Terminal(const char* text) {
  if (text == nullptr) return;
  const std::lock_guard<std::mutex> hold(OutputLock());
  WriteStdout(text);
  std::fflush(stdout);
}

void CoreConsole_SetOutputLog(const char* path) {
  SConsoleState& c = Core_State().console;
  c.outputLogOn = path != nullptr;
  c.outputLog = path ? path : "";
}

void CoreConsole_SetDebugLog(const char* path) {
  SConsoleState& c = Core_State().console;
  c.debugLogOn = path != nullptr;
  c.debugLog = path ? path : "";
}

void CoreConsole_SetStdoutSink(ConsoleSink sink, void* user) {
  SConsoleState& c = Core_State().console;
  c.sink = sink;
  c.sinkUser = user;
}

void CoreConsole_DumpMemory() {
  const int64_t bytes = MemoryManager_BytesInUse();
  DebugConsole.Output("Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(bytes),
                      static_cast<unsigned long>(bytes));
}
