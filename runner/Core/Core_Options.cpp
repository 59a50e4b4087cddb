#include "runner/Core/Core_Options.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

SCommandLineState& CommandLine() { return Core_State().commandLine; }

char* Duplicate(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

void Replace(char** slot, const char* text) {
  MEM_FREE(*slot);
  *slot = text != nullptr ? Duplicate(text) : nullptr;
}

// The table is the game's view of the command line: further tokens are still read as options but
// not kept, and that is said once.
void AddParameter(const char* token) {
  SCommandLineState& cl = CommandLine();
  if (static_cast<int32_t>(cl.parameters.size()) >= kMaxParameters) {
    if (!cl.reportedFullTable) DebugConsole.Output("Too many command-line parameters: the rest are not kept\n");
    cl.reportedFullTable = true;
    return;
  }
  cl.parameters.emplace_back(token);
}

// Launch arguments come from a web link: the part after the scheme, without one final '/'.
void SetLaunchArgs(const std::string& token) {
  SLaunchOptions& launch = Core_State().launch;
  std::string text = token;
  if (!text.empty() && text.back() == '/') text.pop_back();
  const size_t skip = text.compare(0, 11, "cvplayer://") == 0 ? 11 : 9;
  text = text.size() > skip ? text.substr(skip) : std::string();
  Replace(&launch.args, text.c_str());
}

int32_t ParseSeconds(const std::string& text) {
  double value = 0;
  if (!Base_ParseReal(text.c_str(), &value)) return 0;
  return Base_TruncToInt32(value);
}

// A port number, or -1 for anything else.
int32_t ParsePort(const std::string& text) {
  double value = 0;
  if (!Base_ParseReal(text.c_str(), &value) || value < 0 || value > 65535) return -1;
  return static_cast<int32_t>(value);
}

// The port of a port option; what is not a port is said, and leaves the option off.
int32_t PortOption(const char* option, const std::string& text) {
  const int32_t port = ParsePort(text);
  if (port < 0) {
    OutputConsole.Output("%s %s: not a port number (0 to 65535); the option is ignored\n", option, text.c_str());
  }
  return port;
}

void Apply(const std::vector<std::string>& tokens) {
  SLaunchOptions& launch = Core_State().launch;
  size_t i = 0;
  // A value-taking option at the end of the line reads an empty token, as the tokenizer would.
  auto next = [&]() -> std::string { return i < tokens.size() ? tokens[i++] : std::string(); };
  // The debugger's options are not among the listed ones: they take the next token only when it is a
  // value, never an option or a launch argument, so adding them cannot change how the others read.
  auto value = [&]() -> std::optional<std::string> {
    if (i >= tokens.size()) return std::nullopt;
    const std::string& token = tokens[i];
    if (token.empty() || token[0] == '-' || token.compare(0, 9, "cvplayer:") == 0) return std::nullopt;
    return tokens[i++];
  };
  auto port = [&](const char* option) -> int32_t {
    const std::optional<std::string> text = value();
    if (!text.has_value()) {
      OutputConsole.Output("%s: no port number follows; the option is ignored\n", option);
      return -1;
    }
    return PortOption(option, *text);
  };
  while (i < tokens.size()) {
    const std::string option = tokens[i++];
    if (option == "-debug") {
      if (CoreOptions_GameFile() == nullptr) {
        launch.debugOverlayFlags = 2;
        launch.debugMode = true;
      }
    } else if (option == "-trace") {
      launch.traceCalls = true;
    } else if (option == "-ext") {
      launch.extCallsDisabled = true;
    } else if (option == "-noerrors") {
      launch.showErrors = false;
    } else if (option == "-oldexec") {
      launch.oldExec = true;
    } else if (option == "-noaudio") {
      launch.noAudio = true;
    } else if (option == "-inawindow") {
      launch.inAWindow = true;
    } else if (option == "-game") {
      CoreOptions_SetGameFile(next().c_str());
    } else if (option == "-exit") {
      Replace(&launch.exitGame, next().c_str());
    } else if (option == "-dir") {
      next();
    } else if (option == "-record") {
      launch.recordInput = true;
      Replace(&launch.recordFileName, next().c_str());
    } else if (option == "-steam") {
      launch.steamEnabled = true;
    } else if (option == "-software") {
      launch.softwareVertexProcessing = true;
    } else if (option == "-intel") {
      launch.intelWorkaround = true;
    } else if (option == "-audiodebug") {
      launch.debugOverlayFlags |= 0x10;
    } else if (option == "-networkdebug") {
      launch.networkDebug = true;
    } else if (option == "-vanillaGFX") {
      launch.vanillaGFX = true;
    } else if (option == "-playback") {
      launch.playbackInput = true;
      Replace(&launch.recordFileName, next().c_str());
    } else if (option == "-output") {
      CoreConsole_SetOutputLog(next().c_str());
    } else if (option == "-debugoutput") {
      CoreConsole_SetDebugLog(next().c_str());
    } else if (option == "-profiledump") {
      Replace(&launch.profileDumpFile, next().c_str());
      launch.profileDumpSeconds = ParseSeconds(next());
    } else if (option == "-debugger") {
      // The remote debugger's port on 127.0.0.1 (0: any free port); without it there is no server.
      launch.debuggerPort = port("-debugger");
    } else if (option == "-debugping") {
      launch.debuggerPingPort = port("-debugping");
    } else if (option == "-cafile") {
      if (const std::optional<std::string> file = value()) Replace(&launch.httpCaFile, file->c_str());
    } else if (option == "-debugwait") {
      launch.debuggerWaitAtStart = true;
    } else if (option.compare(0, 9, "cvplayer:") == 0) {
      SetLaunchArgs(option);
    }
  }
}

// Copies at most 4095 bytes of `text` into the token buffer. A longer token is never used cut (a cut
// path can name another file that exists): the command line is refused.
void StoreToken(const char* text, size_t length) {
  SCommandLineState& cl = CommandLine();
  if (length >= kOptionTokenSize) {
    if (cl.refusal.empty()) {
      cl.refusal = Base_FormatString("A command-line argument of %zu bytes is longer than the %d allowed", length,
                                     static_cast<int>(kOptionTokenSize - 1));
    }
    length = kOptionTokenSize - 1;
  }
  std::memcpy(cl.token, text, length);
  cl.token[length] = '\0';
}

}  // namespace

const char* Options_NextToken(const char* position) {
  SCommandLineState& cl = CommandLine();
  while (*position >= 0x01 && static_cast<unsigned char>(*position) <= 0x20) ++position;
  std::string token;
  bool quoted = false;
  for (; *position != '\0'; ++position) {
    const unsigned char c = static_cast<unsigned char>(*position);
    if (!quoted && c <= 0x20) break;
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    token.push_back(static_cast<char>(c));
  }
  StoreToken(token.data(), token.size());
  AddParameter(cl.token);
  return position;
}

const char* CoreOptions_Token() { return CommandLine().token; }

const char* CoreOptions_Refusal() {
  const SCommandLineState& cl = CommandLine();
  return cl.refusal.empty() ? nullptr : cl.refusal.c_str();
}

void CoreOptions_ResetFlags() {
  SLaunchOptions& launch = Core_State().launch;
  SCommandLineState& cl = CommandLine();
  launch.showErrors = true;
  launch.debugMode = false;
  launch.oldExec = false;
  launch.inAWindow = false;
  launch.debugOverlayFlags = 0;
  launch.traceCalls = false;
  launch.extCallsDisabled = false;
  launch.noAudio = false;
  launch.steamEnabled = false;
  launch.softwareVertexProcessing = false;
  launch.intelWorkaround = false;
  launch.vanillaGFX = false;
  launch.networkDebug = false;
  launch.recordInput = false;
  launch.playbackInput = false;
  launch.profileDumpSeconds = 0;
  launch.debuggerPort = -1;
  launch.debuggerPingPort = -1;
  launch.debuggerWaitAtStart = false;
  Replace(&launch.exitGame, nullptr);
  Replace(&launch.recordFileName, nullptr);
  Replace(&launch.profileDumpFile, nullptr);
  Replace(&launch.args, nullptr);
  Replace(&launch.httpCaFile, nullptr);
  CoreConsole_SetOutputLog(nullptr);
  CoreConsole_SetDebugLog(nullptr);
  cl.parameters.clear();
  cl.reportedFullTable = false;
  cl.refusal.clear();
}

void Options_Parse(const char* commandLine) {
  SCommandLineState& cl = CommandLine();
  CoreOptions_ResetFlags();
  std::vector<std::string> tokens;
  const char* position = commandLine != nullptr ? commandLine : "";
  for (;;) {
    while (*position >= 0x01 && static_cast<unsigned char>(*position) <= 0x20) ++position;
    if (*position == '\0') break;
    position = Options_NextToken(position);
    tokens.emplace_back(cl.token);
  }
  Apply(tokens);
}

void CoreOptions_ParseArgv(int argc, const char* const* argv, bool firstIsProgram) {
  SCommandLineState& cl = CommandLine();
  CoreOptions_ResetFlags();
  std::vector<std::string> tokens;
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    StoreToken(argument, std::strlen(argument));
    AddParameter(cl.token);
    tokens.emplace_back(cl.token);
  }
  // argv[0] is the program path: a parameter, never an option.
  if (firstIsProgram && !tokens.empty()) tokens.erase(tokens.begin());
  Apply(tokens);
}

int32_t Core_ParameterCount() { return static_cast<int32_t>(CommandLine().parameters.size()); }

const char* Core_ParameterString(int32_t index) {
  SCommandLineState& cl = CommandLine();
  if (index < 0 || index >= Core_ParameterCount()) return nullptr;
  return cl.parameters[static_cast<size_t>(index)].c_str();
}

void CoreOptions_SetGameFile(const char* name) {
  SCommandLineState& cl = CommandLine();
  cl.gameFileSet = name != nullptr;
  cl.gameFile = name != nullptr ? name : "";
}

const char* CoreOptions_GameFile() { return CommandLine().gameFileSet ? CommandLine().gameFile.c_str() : nullptr; }

void CoreOptions_NoteFirstGameFile() {
  SCommandLineState& cl = CommandLine();
  if (cl.firstGameFile.empty()) cl.firstGameFile = cl.gameFile;
}

const char* CoreOptions_FirstGameFile() {
  const SCommandLineState& cl = CommandLine();
  return cl.firstGameFile.empty() ? nullptr : cl.firstGameFile.c_str();
}

void CoreOptions_SetLaunchedWithExit(bool launched) { CommandLine().launchedWithExit = launched; }

bool CoreOptions_LaunchedWithExit() { return CommandLine().launchedWithExit; }
