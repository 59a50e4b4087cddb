// The file area on a file system held in memory: the game started from the user's home folder, its
// bundle in /opt/game and its save area under the user's data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/null/MemoryFileSystem.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Folders.h"
#include "tests/support/TestSupport.h"

namespace test {

inline const std::string kSave = "/home/user/.local/share/Proj/";
inline const std::string kBundle = "/opt/game/";

class MemoryFileFixture : public testing::Test {
 protected:
  MemoryFileFixture() {
    memory.fs.AddFolder("/home/user");
    memory.fs.AddFolder(kBundle);
    memory.fs.SetCurrentFolder("/home/user");
    File_ResetFolders();
    File_SetSaveAreaFor("Proj", false);
    File_SetGameFile("/opt/game/game.win");
    console.text.clear();
  }
  ~MemoryFileFixture() override { File_ResetFolders(); }

  platform::ScopedMemoryFileSystem memory;
  platform::MemoryFileSystem& fs = memory.fs;
  ScopedConsoleCapture console;
};

// Error reports to a function, run-time errors and shown texts to the debug console (as without a sink).
class ReportingSink final : public ICoreErrorSink {
 public:
  void RuntimeError(const char* message) override { DebugConsole.Output("%s\n", message); }
  void Report(const char* message, bool fatal) override { report(message, fatal); }
  void Show(const char* text, bool) override { DebugConsole.Output("%s\n", text != nullptr ? text : ""); }
  void (*report)(const char* message, bool fatal) = nullptr;
};

// The error reports go to `report` alone (run-time errors and shown texts to the debug console); returns
// the hooks in force before, for the fixture to put back.
inline Core_Hooks ReportErrorsTo(void (*report)(const char* message, bool fatal)) {
  static ReportingSink sink;
  sink.report = report;
  const Core_Hooks previous = Core_State().hooks;
  Core_Hooks reporting = previous;
  reporting.errors = &sink;
  Core_SetHooks(reporting);
  return previous;
}

// Runs `write` once under each way a disk write can fail part way (the disk fills up, the sync fails,
// the rename fails), with the failure's name; the file system works again afterwards.
inline void ForEachWriteFailure(platform::MemoryFileSystem& fs, const std::function<void(const char*)>& write) {
  const struct {
    const char* what;
    void (*fail)(platform::MemoryFileSystem&);
  } failures[] = {
      {"disk full", [](platform::MemoryFileSystem& m) { m.freeBytes = 16; }},
      {"sync fails", [](platform::MemoryFileSystem& m) { m.failSync = true; }},
      {"rename fails", [](platform::MemoryFileSystem& m) { m.failRename = true; }},
  };
  for (const auto& f : failures) {
    f.fail(fs);
    write(f.what);
    fs.freeBytes = -1;
    fs.failSync = fs.failRename = false;
  }
}

// Runs a Python program (written to `folder`) with the arguments and answers what it printed, or
// "failed: " and that when it did not end well. The arguments are quoted for the shell that popen
// uses; they must hold no single quote.
inline std::string RunPython(const std::string& folder, const std::string& program,
                             const std::vector<std::string>& args) {
  const std::string script = folder + "/oracle.py";
  std::ofstream(script) << program;
  std::string command = "python3 '" + script + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "failed: no pipe";
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "failed: " + out;
}

}  // namespace test
