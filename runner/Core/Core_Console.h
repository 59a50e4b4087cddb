// The two consoles every log line goes through: DebugConsole (the runner's own log, "-debugoutput")
// and OutputConsole (what the game and the user read, "-output"). Each message goes to standard output
// whole and, when a log file is set, is appended to it (at most 4095 bytes) and flushed to disk at once.
// Any thread may write: messages never interleave.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class tagIConsole {
 public:
  virtual ~tagIConsole() = default;
  virtual bool Query(int32_t a, int32_t b);
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

class TConsole final : public tagIConsole {
 public:
  explicit TConsole(bool debug) : m_debug(debug) {}
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void OutputV(const char* format, va_list args);

 private:
  [[maybe_unused]] int32_t m_reserved = 0;
  bool m_debug;  // true: the "-debugoutput" file; false: the "-output" file
};

// Kept as globals, not state members: every file logs through them by name, before main and after it.
// Their settings (log files, the standard-output sink) are in Core_State().console.
extern TConsole DebugConsole;
extern TConsole OutputConsole;

// Log-file settings, set once by the command-line parser; null turns a log off.
void CoreConsole_SetOutputLog(const char* path);
void CoreConsole_SetDebugLog(const char* path);

// Text for the person at the terminal only (standard output, or the sink), never any log file: for
// secrets such as the debugger's login token.
void CoreConsole_Terminal(const char* text);

// Where standard-output text goes; tests replace it to capture what a console printed.
using ConsoleSink = void (*)(const char* text, size_t length, void* user);
void CoreConsole_SetStdoutSink(ConsoleSink sink, void* user);

// The memory manager's byte total on the debug console.
void CoreConsole_DumpMemory();
