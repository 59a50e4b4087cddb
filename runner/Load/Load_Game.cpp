#include "runner/Load/Load.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Host.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Dialog.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Path.h"
#include "runner/Load/Load_Internal.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
bool DebugInfo_Read(const uint8_t* container, size_t size);


namespace {

const char* Printable(const char* text) { return text != nullptr ? text : "(null)"; }

std::string GameFile() { return CoreOptions_GameFile() != nullptr ? CoreOptions_GameFile() : ""; }

// The game file and its side files are named on the command line (or sit beside the program): they are
// read where they are, not through a script's resolvers. A container's sizes are 32-bit words and the
// load is logged with an int: a larger file cannot be a sound container (nor its debug file) and is
// refused before it is held in memory.
constexpr size_t kGameFileLimit = 0x7FFFFFFF;

// Why `path` cannot be the game file (or one of its side files), or empty when it may be read: only a
// regular file of at most `limit` bytes is (a folder or a device would be read without end, a pipe
// would block the start).
std::string Unreadable(const std::string& path, size_t limit) {
  platform::IFileSystem& fs = platform::FileSystem();
  switch (fs.Kind(path.c_str())) {
    case platform::FileKind::None: return "the file does not exist";
    case platform::FileKind::Folder: return "it names a folder, not a file";
    case platform::FileKind::Other: return "it names a device or pipe, not a regular file";
    case platform::FileKind::File: break;
  }
  const int64_t size = fs.Size(path.c_str());
  if (size < 0) return "the file's size cannot be read";
  if (static_cast<uint64_t>(size) > limit) {
    return Base_FormatString("the file is larger (%lld bytes) than a game data file can be",
                             static_cast<long long>(size));
  }
  return std::string();
}

// The whole file in a new memory-manager block; null (size 0) when it cannot be read, is empty, is
// not a regular file or is larger than `limit`.
uint8_t* ReadWholeFile(const std::string& path, size_t limit, size_t* size) {
  *size = 0;
  if (!Unreadable(path, limit).empty()) return nullptr;
  uint8_t* block = File_ReadWholeAt(path.c_str(), limit, size);
  if (block != nullptr && *size == 0) {
    MEM_FREE(block);
    block = nullptr;
  }
  return block;
}

// The folder part of `path` up to its last '/' (else its last backslash), -1 when it has none.
std::ptrdiff_t GameLastSeparator(const std::string& path) {
  size_t at = path.rfind('/');
  if (at == std::string::npos) at = path.rfind('\\');
  return at == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

std::string IniPathFor(const std::string& gameFile) {
  const std::ptrdiff_t at = GameLastSeparator(gameFile);
  // A bare file name lies in the working folder.
  return at < 0 ? std::string("options.ini") : gameFile.substr(0, static_cast<size_t>(at)) + "/options.ini";
}

std::string DebugPathFor(const std::string& gameFile) {
  const size_t dot = gameFile.rfind('.');
  const std::ptrdiff_t separator = GameLastSeparator(gameFile);
  // A '.' in a folder name is no extension: the suffix is appended then.
  if (dot == std::string::npos || static_cast<std::ptrdiff_t>(dot) < separator) return gameFile + ".qvdebug";
  return gameFile.substr(0, dot) + ".qvdebug";
}

// The end of the process with status 1, or of the game after a game switch.
bool EndWithoutGame() {
  if (!CoreOptions_LaunchedWithExit()) platform::Host().Exit(1);
  Game_RequestEnd();
  return false;
}

// No game data: the box, then the end.
bool FailNoGame() {
  const std::string text = "Unable to find game!!: " + GameFile();
  Core_ShowMessage(text.c_str());
  return EndWithoutGame();
}

// A game file that is there but cannot be the game: the box says why (as the container check would),
// then the end of the process with status 1, or of the game after a game switch.
bool FailGameFile(const std::string& why) {
  loader::Load_ReportFailure(why);
  return EndWithoutGame();
}

// Why the first 8 bytes of `path` show it is no container, or empty when they may begin one, in the
// container check's words: "FORM" (either byte order) and a length word of the file's size less 8.
std::string HeadProblem(const std::string& path) {
  const std::unique_ptr<platform::IFile> file = platform::FileSystem().Open(path.c_str(), platform::FileMode::Read);
  if (file == nullptr) return "the file cannot be opened";
  const int64_t size = file->Size();
  uint8_t head[8] = {};
  if (size < 8 || file->Read(head, 8) != 8) {
    return Base_FormatString("the file is too short to be a game data file (%lld bytes)",
                             static_cast<long long>(size < 0 ? 0 : size));
  }
  uint32_t tag = 0, length = 0;
  std::memcpy(&tag, head, 4);
  std::memcpy(&length, head + 4, 4);
  if (tag != gamedata::kTagFORM && tag != __builtin_bswap32(gamedata::kTagFORM)) {
    return "the file is not a game data file (it does not begin with FORM)";
  }
  if (static_cast<uint64_t>(length) + 8 != static_cast<uint64_t>(size)) {
    return Base_FormatString("the container's length word (%u) does not match the file size (%lld bytes)", length,
                             static_cast<long long>(size));
  }
  return std::string();
}

}  // namespace

bool RunnerLoadGame() {
  SGameDataState& s = GameData_State();
  DebugConsole.Output("RunnerLoadGame: %s\n", BaseUTF8_Shown(Printable(CoreOptions_GameFile())).c_str());
  const CompiledGameLink* link = Code_GameCreateLink();
  const bool embedded = link->gameData != nullptr;

  if (embedded) {
    CoreOptions_SetGameFile(platform::FileSystem().ProgramPath().c_str());
  } else if (CoreOptions_GameFile() == nullptr) {
    // Nothing built in, given or beside the program: the player picks the game file.
    const std::optional<std::string> chosen = File_ChooseGameFile();
    if (chosen.has_value()) CoreOptions_SetGameFile(chosen->c_str());
    DebugConsole.Output("RunnerLoadGame() - %s\n", BaseUTF8_Shown(GameFile()).c_str());
    if (!chosen.has_value()) return EndWithoutGame();
  } else {
    // The bundle is the game file's own folder; a game that is not there may have been written to the
    // save area (a game switch carries that area over before the load).
    const std::string game = GameFile();
    if (!File_ExistsAt(game.c_str()) && !File_SaveArea().empty()) {
      const std::string saved = File_Join(File_SaveArea(), File_NamePart(File_TranslateSeparators(game.c_str())));
      if (File_ExistsAt(saved.c_str())) CoreOptions_SetGameFile(saved.c_str());
    }
    DebugConsole.Output("RunnerLoadGame() - %s\n", BaseUTF8_Shown(GameFile()).c_str());
  }

  s.iniPath = IniPathFor(GameFile());
  DebugConsole.Output("Checking if INIFile %s Exists\n", BaseUTF8_Shown(s.iniPath).c_str());
  s.ini.reset();
  if (File_ExistsAt(s.iniPath.c_str())) {
    s.ini = std::make_unique<IniFile>(s.iniPath.c_str(), true);
    IniOptions_Read(*s.ini);
  } else {
    DebugConsole.Output("!!!!No INI File %s\n", BaseUTF8_Shown(s.iniPath).c_str());
  }

  const std::string debugPath = DebugPathFor(GameFile());
  if (File_ExistsAt(debugPath.c_str())) {
    size_t size = 0;
    uint8_t* data = ReadWholeFile(debugPath, kGameFileLimit, &size);
    if (data != nullptr) {
      MEM_FREE(s.debugData);
      s.debugData = data;
      DebugInfo_Read(data, size);
    }
  }

  DebugConsole.Output("Reading File %s\n", BaseUTF8_Shown(GameFile()).c_str());
  if (embedded) {
    // Program data is read-only and readers write into the container: work on a copy.
    GameData_Adopt(link->gameData, link->gameDataSize);
  } else {
    if (platform::FileSystem().Kind(GameFile().c_str()) == platform::FileKind::None) {
      DebugConsole.Output("FAILED to load File %s\n", BaseUTF8_Shown(GameFile()).c_str());
      return FailNoGame();
    }
    const std::string why = Unreadable(GameFile(), kGameFileLimit);
    if (!why.empty()) {
      DebugConsole.Output("FAILED to load File %s\n", BaseUTF8_Shown(GameFile()).c_str());
      return FailGameFile(why);
    }
    // A file that is not a container is refused by its first 8 bytes, before it is held whole.
    const std::string head = HeadProblem(GameFile());
    if (!head.empty()) {
      DebugConsole.Output("FAILED to load File %s\n", BaseUTF8_Shown(GameFile()).c_str());
      return FailGameFile(head);
    }
    size_t size = 0;
    uint8_t* data = ReadWholeFile(GameFile(), kGameFileLimit, &size);
    if (data != nullptr) {
      DebugConsole.Output("Loaded File %s(%d)\n", BaseUTF8_Shown(GameFile()).c_str(), static_cast<int>(size));
    } else {
      DebugConsole.Output("FAILED to load File %s\n", BaseUTF8_Shown(GameFile()).c_str());
    }
    GameData_TakeContainer(data, size);
  }

  if (s.container == nullptr) return FailNoGame();
  uint32_t tag = 0;
  if (s.size >= 4) std::memcpy(&tag, s.container, 4);
  if (tag == gamedata::kTagFORM || tag == __builtin_bswap32(gamedata::kTagFORM)) {
    DebugConsole.Output("IFF wad found\n");
  }
  CoreOptions_NoteFirstGameFile();
  return true;
}

void IniOptions_Read(const IniFile& ini) {
  SIniOptions& options = GameData_State().iniOptions;
  // The orientation hook does nothing on this platform; the values are kept.
  options.orientLandscape = ini.ReadInt("DEFAULT", "OrientLandscape", 1);
  options.orientLandscapeFlipped = ini.ReadInt("DEFAULT", "OrientLandscapeFlipped", 1);
  options.orientPortrait = ini.ReadInt("DEFAULT", "OrientPortrait", 1);
  options.orientPortraitFlipped = ini.ReadInt("DEFAULT", "OrientPortraitFlipped", 1);
  if (ini.ReadInt("DEFAULT", "Debug", 0) != 0) {
    // As "-debug": the frame-rate bars on (the word is set, not or-ed) and physics assertions reported.
    options.debug = true;
    Core_State().launch.debugMode = true;
    Core_State().launch.debugOverlayFlags = 2;
  }
  if (ini.ReadInt("DEFAULT", "Trace", 0) != 0) {
    options.trace = true;
    Core_State().launch.traceCalls = true;
  }
}

bool DebugInfo_Read(const uint8_t* container, size_t size) {
  SDebugInfo& info = GameData_State().debugInfo;
  info = SDebugInfo{};
  const gamedata::View file(container, size);
  std::string reason;
  if (!loader::Load_CheckContainer(file, &reason)) return false;
  info.data = container;
  info.size = size;
  loader::Load_ForEachChunk(file, [&](uint32_t tag, uint32_t offset, uint32_t length) {
    DebugConsole.Output("Process Chunk: %s   %d\n", loader::Load_TagName(tag).text, static_cast<int32_t>(length));
    if (length < 4) return;  // empty (or too short to hold a count)
    uint32_t count = 0;
    file.U32(offset, &count);
    const uint32_t fits = (length - 4) / 4;
    if (tag == gamedata::kTagDBGI) {
      info.debugListOffset = offset + 4;
      info.debugListCount = count < fits ? count : fits;
    } else if (tag == gamedata::kTagSCPT) {
      info.sourceListOffset = offset + 4;
      info.sourceListCount = count < fits ? count : fits;
    } else if (tag == gamedata::kTagINST) {
      info.instanceCount = count;
      info.instanceEntriesOffset = offset + 4;
    }
  });
  return true;
}
