#include "runner/File/File_Process.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"

// Defined below, used before.
std::vector<std::string> File_SplitCommandLine(const char* text);

namespace {

constexpr int32_t kWaitStepMs = 50;

// The words that start the command line: the program text split by the same rules as the arguments
// (a quoted name keeps its spaces, "tool --flag" gives two words), or the text whole when it names an
// existing file with spaces in its path, as the system there also tries the whole name.
std::vector<std::string> ProgramWords(const char* program) {
  if (std::strchr(program, '"') == nullptr && platform::FileSystem().Kind(program) == platform::FileKind::File) {
    return {program};
  }
  return File_SplitCommandLine(program);
}

}  // namespace

std::vector<std::string> File_SplitCommandLine(const char* text) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return words;
    std::string word;
    bool quoted = false;
    while (*p != '\0' && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '\\') {
        size_t count = 0;
        while (*p == '\\') ++count, ++p;
        if (*p == '"') {
          word.append(count / 2, '\\');
          if (count % 2 == 1) {
            word += '"';
            ++p;
          }
        } else {
          word.append(count, '\\');
        }
      } else if (*p == '"') {
        if (quoted && p[1] == '"') {
          word += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        word += *p++;
      }
    }
    words.push_back(std::move(word));
  }
}

int32_t File_ExecuteProgram(const char* program, const char* arguments, bool wait) {
  if (program == nullptr) return 0;
  std::vector<std::string> argv = ProgramWords(program);
  for (std::string& word : File_SplitCommandLine(arguments)) argv.push_back(std::move(word));
  if (argv.empty() || argv[0].empty()) {
    DebugConsole.Output("Cannot execute %s\n", BaseUTF8_Shown(program).c_str());
    return -1;
  }
  platform::IProcessLauncher& launcher = platform::ProcessLauncher();
  const int64_t id = launcher.Start(argv, platform::FileSystem().CurrentFolder());
  if (id < 0) {
    DebugConsole.Output("Cannot execute %s\n", BaseUTF8_Shown(program).c_str());
    return -1;
  }
  while (wait && launcher.Running(id)) {
    Core_PumpMessages();
    platform::Clock().SleepMillis(kWaitStepMs);
  }
  return 0;
}

int32_t File_ExecuteShell(const char* file, const char* parameters) {
  if (file == nullptr) return 0;
  std::vector<std::string> argv = {"xdg-open", file};
  for (std::string& word : File_SplitCommandLine(parameters)) argv.push_back(std::move(word));
  if (platform::ProcessLauncher().Start(argv, platform::FileSystem().CurrentFolder()) < 0) {
    DebugConsole.Output("Cannot execute %s\n", BaseUTF8_Shown(file).c_str());
    return -1;
  }
  return 0;
}
