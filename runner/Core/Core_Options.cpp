#include "runner/Core/Core_Options.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Numeric.h"
#include "runner/Core/Console.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/Core/Core_RunState.h"

namespace {

std::string g_gameFile;
bool g_gameFileSet = false;
std::string g_firstGameFile;
bool g_launchedWithExit = false;

char g_token[kOptionTokenSize];
std::vector<std::string> g_parameters;
bool g_reportedFullTable = false;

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
  if (static_cast<int32_t>(g_parameters.size()) >= kMaxParameters) {
    if (!g_reportedFullTable) DebugConsole.Output("Too many command-line parameters: the rest are not kept\n");
    g_reportedFullTable = true;
    return;
  }
  g_parameters.emplace_back(token);
}

// Launch arguments come from a web link: the part after the scheme, without one final '/'.
void SetLaunchArgs(const std::string& token) {
  std::string text = token;
  if (!text.empty() && text.back() == '/') text.pop_back();
  const size_t skip = text.compare(0, 11, "cvplayer://") == 0 ? 11 : 9;
  text = text.size() > skip ? text.substr(skip) : std::string();
  Replace(&g_LaunchArgs, text.c_str());
}

int32_t ParseSeconds(const std::string& text) {
  double value = 0;
  if (!Numeric_ParseReal(text.c_str(), &value)) return 0;
  return Numeric_TruncToInt32(value);
}

// A port number, or -1 for anything else.
int32_t ParsePort(const std::string& text) {
  double value = 0;
  if (!Numeric_ParseReal(text.c_str(), &value) || value < 0 || value > 65535) return -1;
  return static_cast<int32_t>(value);
}

void Apply(const std::vector<std::string>& tokens) {
  size_t i = 0;
  // A value-taking option at the end of the line reads an empty token, as the tokenizer would.
  auto next = [&]() -> std::string { return i < tokens.size() ? tokens[i++] : std::string(); };
  while (i < tokens.size()) {
    const std::string option = tokens[i++];
    if (option == "-debug") {
      if (Options_GameFile() == nullptr) {
        g_DebugOverlayFlags = 2;
        g_DebugMode = true;
      }
    } else if (option == "-trace") {
      g_TraceCalls = true;
    } else if (option == "-ext") {
      g_ExtCallsDisabled = true;
    } else if (option == "-noerrors") {
      g_ShowErrors = false;
    } else if (option == "-oldexec") {
      g_OldExec = true;
    } else if (option == "-noaudio") {
      g_NoAudio = true;
    } else if (option == "-inawindow") {
      g_OptionInAWindow = true;
    } else if (option == "-game") {
      Options_SetGameFile(next().c_str());
    } else if (option == "-exit") {
      Replace(&g_ExitGame, next().c_str());
    } else if (option == "-dir") {
      next();
    } else if (option == "-record") {
      g_RecordInput = true;
      Replace(&g_RecordFileName, next().c_str());
    } else if (option == "-steam") {
      g_SteamEnabled = true;
    } else if (option == "-software") {
      g_SoftwareVertexProcessing = true;
    } else if (option == "-intel") {
      g_IntelWorkaround = true;
    } else if (option == "-audiodebug") {
      g_DebugOverlayFlags |= 0x10;
    } else if (option == "-networkdebug") {
      g_NetworkDebug = true;
    } else if (option == "-vanillaGFX") {
      g_VanillaGFX = true;
    } else if (option == "-playback") {
      g_PlaybackInput = true;
      Replace(&g_RecordFileName, next().c_str());
    } else if (option == "-output") {
      Console_SetOutputLog(next().c_str());
    } else if (option == "-debugoutput") {
      Console_SetDebugLog(next().c_str());
    } else if (option == "-profiledump") {
      Replace(&g_ProfileDumpFile, next().c_str());
      g_ProfileDumpSeconds = ParseSeconds(next());
    } else if (option == "-debugger") {
      // The remote debugger's port on 127.0.0.1 (0: any free port); without it there is no server.
      g_DebuggerPort = ParsePort(next());
    } else if (option == "-debugping") {
      g_DebuggerPingPort = ParsePort(next());
    } else if (option == "-debugwait") {
      g_DebuggerWaitAtStart = true;
    } else if (option.compare(0, 9, "cvplayer:") == 0) {
      SetLaunchArgs(option);
    }
  }
}

// Copies at most 4095 bytes of `text` into the token buffer; says so when it had to cut.
void StoreToken(const char* text, size_t length) {
  if (length >= kOptionTokenSize) {
    DebugConsole.Output("Command-line token cut to %d bytes\n", static_cast<int>(kOptionTokenSize - 1));
    length = kOptionTokenSize - 1;
  }
  std::memcpy(g_token, text, length);
  g_token[length] = '\0';
}

}  // namespace

const char* Options_NextToken(const char* position) {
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
  AddParameter(g_token);
  return position;
}

const char* Options_Token() { return g_token; }

void Options_ResetFlags() {
  g_ShowErrors = true;
  g_DebugMode = false;
  g_OldExec = false;
  g_OptionInAWindow = false;
  g_DebugOverlayFlags = 0;
  g_TraceCalls = false;
  g_ExtCallsDisabled = false;
  g_NoAudio = false;
  g_SteamEnabled = false;
  g_SoftwareVertexProcessing = false;
  g_IntelWorkaround = false;
  g_VanillaGFX = false;
  g_NetworkDebug = false;
  g_RecordInput = false;
  g_PlaybackInput = false;
  g_ProfileDumpSeconds = 0;
  g_DebuggerPort = -1;
  g_DebuggerPingPort = -1;
  g_DebuggerWaitAtStart = false;
  Replace(&g_ExitGame, nullptr);
  Replace(&g_RecordFileName, nullptr);
  Replace(&g_ProfileDumpFile, nullptr);
  Replace(&g_LaunchArgs, nullptr);
  Console_SetOutputLog(nullptr);
  Console_SetDebugLog(nullptr);
  g_parameters.clear();
  g_reportedFullTable = false;
}

void Options_Parse(const char* commandLine) {
  Options_ResetFlags();
  std::vector<std::string> tokens;
  const char* position = commandLine != nullptr ? commandLine : "";
  for (;;) {
    while (*position >= 0x01 && static_cast<unsigned char>(*position) <= 0x20) ++position;
    if (*position == '\0') break;
    position = Options_NextToken(position);
    tokens.emplace_back(g_token);
  }
  Apply(tokens);
}

void Options_ParseArgv(int argc, const char* const* argv) {
  Options_ResetFlags();
  std::vector<std::string> tokens;
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    StoreToken(argument, std::strlen(argument));
    AddParameter(g_token);
    tokens.emplace_back(g_token);
  }
  // argv[0] is the program path: a parameter, never an option.
  if (!tokens.empty()) tokens.erase(tokens.begin());
  Apply(tokens);
}

int32_t Parameter_Count() { return static_cast<int32_t>(g_parameters.size()); }

const char* Parameter_String(int32_t index) {
  if (index < 0 || index >= Parameter_Count()) return nullptr;
  return g_parameters[static_cast<size_t>(index)].c_str();
}

void Options_SetGameFile(const char* name) {
  g_gameFileSet = name != nullptr;
  g_gameFile = name != nullptr ? name : "";
}

const char* Options_GameFile() { return g_gameFileSet ? g_gameFile.c_str() : nullptr; }

void Options_NoteFirstGameFile() {
  if (g_firstGameFile.empty()) g_firstGameFile = g_gameFile;
}

const char* Options_FirstGameFile() { return g_firstGameFile.empty() ? nullptr : g_firstGameFile.c_str(); }

void Options_SetLaunchedWithExit(bool launched) { g_launchedWithExit = launched; }

bool Options_LaunchedWithExit() { return g_launchedWithExit; }
