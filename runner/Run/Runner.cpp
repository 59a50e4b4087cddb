#include "runner/Run/Runner.h"

#include <cstring>

#include "runner/Debug/Console.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// The console log files are the options that must be in force before the first line is logged.
void ParseConsoleOptions(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-output") == 0) Console_SetOutputLog(argv[++i]);
    else if (std::strcmp(argv[i], "-debugoutput") == 0) Console_SetDebugLog(argv[++i]);
  }
}

}  // namespace

int Runner_Main(int argc, char** argv) {
  ParseConsoleOptions(argc, argv);
  DebugConsole.Output(
      "\n***************************************\n*     Qovo Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      99999, 99998, 99997, 99996);
  DebugConsole.Output("Runner start-up: no game to load yet\n");
  MemoryManager_DumpMemory();
  DebugConsole.Output("Runner shut down\n");
  return 0;
}
