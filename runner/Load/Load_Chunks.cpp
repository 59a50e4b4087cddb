// The container walk: the pre-scan before the window exists, the dispatch to every chunk reader, and the
// GEN8 header both of them read.
#include <cstring>

#include "runner/Background/Background_Main.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/File/File_Folders.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Load/Load.h"
#include "runner/Load/Load_ChunkReaders.h"
#include "runner/Load/Load_Internal.h"
#include "runner/Load/Load_Options.h"
#include "runner/Load/Load_TexturePages.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"

// Defined below, used before.
bool Header_Read(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);

using gamedata::View;

namespace loader {

STagName Load_TagName(uint32_t tag) {
  // A damaged tag must not put control bytes or broken UTF-8 into the log or a message box.
  STagName name;
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(tag >> (8 * i));
    name.text[i] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
  }
  name.text[4] = '\0';
  return name;
}

bool Load_CheckContainer(const View& file, std::string* reason) {
  if (file.base() == nullptr || file.size() < 8) {
    *reason = Base_FormatString("the file is too short to be a game data file (%zu bytes)", file.size());
    return false;
  }
  uint32_t tag = 0, length = 0;
  file.U32(0, &tag);
  file.U32(4, &length);
  if (tag != gamedata::kTagFORM && tag != __builtin_bswap32(gamedata::kTagFORM)) {
    *reason = "the file is not a game data file (it does not begin with FORM)";
    return false;
  }
  if (static_cast<uint64_t>(length) + 8 != file.size()) {
    *reason = Base_FormatString("the container's length word (%u) does not match the file size (%zu bytes)", length,
                                file.size());
    return false;
  }
  uint64_t position = 8;
  while (position < file.size()) {
    uint32_t chunkTag = 0, chunkLength = 0;
    if (!file.U32(position, &chunkTag) || !file.U32(position + 4, &chunkLength)) {
      *reason = Base_FormatString("the file ends inside a chunk header at offset %u", static_cast<uint32_t>(position));
      return false;
    }
    if (!file.Contains(position + 8, chunkLength)) {
      *reason = Base_FormatString("chunk %s at offset %u runs past the end of the file", Load_TagName(chunkTag).text,
                                  static_cast<uint32_t>(position));
      return false;
    }
    position += 8 + static_cast<uint64_t>(chunkLength);
  }
  return true;
}

void Load_ReportFailure(const std::string& reason) {
  SGameDataState& s = GameData_State();
  if (s.lastError.empty()) s.lastError = reason;
  const std::string text = "Failed to load the game: " + reason;
  DebugConsole.Output("%s\n", text.c_str());
  Core_ShowMessage(text.c_str());
}

bool Load_ReadHeader(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  const auto has = [&](uint64_t word) { return (word + 1) * 4 <= dataLength; };
  const auto word = [&](uint64_t i, uint32_t* out) { return has(i) && file.U32(dataOffset + 4 * i, out); };
  const auto sword = [&](uint64_t i, int32_t* out) { return has(i) && file.S32(dataOffset + 4 * i, out); };
  const auto text = [&](uint64_t i, const char** out) {
    uint32_t offset = 0;
    return word(i, &offset) && file.String(offset, out);
  };
  const auto word64 = [&](uint64_t i, uint64_t* out) {
    uint32_t low = 0, high = 0;
    if (!word(i, &low) || !word(i + 1, &high)) return false;
    *out = static_cast<uint64_t>(high) << 32 | low;
    return true;
  };

  namespace g = gamedata::gen8;
  SGameHeader h;
  uint32_t first = 0;
  if (!word(g::kVersionWord, &first)) return false;
  h.present = true;
  h.version = static_cast<int32_t>((first >> 8) & 0xFF);
  h.debugByte = static_cast<uint8_t>(first & 0xFF);
  if (!text(g::kFileName, &h.fileName) || !text(g::kConfigName, &h.configName) ||
      !sword(g::kLastInstanceId, &h.lastInstanceId) || !sword(g::kLastTileId, &h.lastTileId) ||
      !sword(g::kGameId, &h.gameId)) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!word(6 + i, &h.keptWords[i])) return false;
  }
  // In the oldest headers the room order may end before the project name's word.
  if (has(g::kProjectName) && !text(g::kProjectName, &h.projectName)) return false;
  if (h.version >= 8) {
    if (!sword(g::kWindowWidth, &h.windowWidth) || !sword(g::kWindowHeight, &h.windowHeight) ||
        !word(g::kWindowFlags, &h.windowFlags)) {
      return false;
    }
  }
  if (h.version >= 10 && !text(g::kDisplayName, &h.displayName)) return false;
  if (h.version >= 11 && !word64(g::kValue64, &h.value64)) return false;
  if (h.version >= 12 && !word64(g::kOptionBits, &h.optionBits)) return false;
  if (h.version >= 13 && !sword(g::kSteamAppId, &h.steamAppId)) return false;
  if (h.version >= 14 && !word(g::kWord31, &h.word31)) return false;
  h.steam = (h.version >= 8 && (h.windowFlags & g::kFlagSteam) != 0) || CoreOptions_LaunchedWithExit();

  const int orderWord = g::RoomOrderWord(h.version);
  uint32_t count = 0;
  if (!word(orderWord, &count) || !has(static_cast<uint64_t>(orderWord) + count)) return false;

  SGameDataState& s = GameData_State();
  MEM_FREE(s.roomOrder);
  s.roomOrder = nullptr;
  if (count > 0) {
    s.roomOrder = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * count));
    std::memcpy(s.roomOrder, file.base() + dataOffset + 4 * (static_cast<uint64_t>(orderWord) + 1),
                sizeof(int32_t) * count);
  }
  h.roomOrderCount = static_cast<int32_t>(count);
  h.roomOrder = s.roomOrder;
  s.header = h;
  return true;
}

}  // namespace loader

using loader::Load_TagName;

namespace {

bool IsHeaderTag(uint32_t tag) {
  return tag == gamedata::kTagGEN8 || tag == gamedata::kTagGEN7 || tag == gamedata::kTagGENL;
}

bool Ignored(const View&, uint32_t, uint32_t) { return true; }

bool NoteTexturePages(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  GameData_State().texturePageOffset = dataOffset;
  GameData_State().texturePageLength = dataLength;
  return Load_TexturePageChunk(file, dataOffset, dataLength);
}

using ChunkReader = bool (*)(const View&, uint32_t, uint32_t);

// The reader of a tag for the dispatch; null for an unknown tag. The audio chunks follow the new-audio
// option, which OPTN (read before them) sets.
ChunkReader ReaderFor(uint32_t tag) {
  using namespace gamedata;
  const bool newAudio = Core_State().options.newAudio;
  switch (tag) {
    case kTagGEN8:
    case kTagGEN7:
    case kTagGENL: return Header_Read;
    case kTagOPTN: return LoadOptions_Load;
    case kTagEXTN: return Extension_LoadChunk;
    case kTagSOND: return newAudio ? Audio_Load : Sound_Init;
    case kTagAGRP: return newAudio ? AudioGroup_Load : Ignored;
    case kTagSPRT: return Sprite_Load;
    case kTagBGND: return Background_Load;
    case kTagPATH: return Path_Load;
    case kTagSCPT: return Script_Load;
    case kTagSHDR: return Shader_LoadChunk;
    case kTagFONT: return Font_Load;
    case kTagTMLN: return TimeLine_Load;
    case kTagOBJT: return Object_Load;
    case kTagROOM: return Room_Load;
    case kTagTPAG: return NoteTexturePages;
    case kTagFUNC: return Functions_Resolve;
    case kTagTXTR: return Texture_LoadChunk;
    case kTagAUDO: return newAudio ? Audio_WAVs : Wave_Init;
    // Read by the pre-scan (CODE is never run: code indices bind compiled functions), or ignored.
    case kTagCODE:
    case kTagVARI:
    case kTagSTRG:
    case kTagDAFL:
    case kTagHELP:
    case kTagSTAT: return Ignored;
    default: return nullptr;
  }
}

// Before the chunks: every table a chunk fills starts empty, the options at their defaults.
void ResetTables() {
  LoadSound_ClearTable();
  Sprite_FreeAll();
  Background_FreeAll();
  Path_FreeAll();
  Script_Clear();
  Font_FreeAll();
  TimeLine_FreeAll();
  Object_InitTable();
  Room_InitTable();
  Options_SetDefaults();
}

// A load starts with a sound container, or fails with the reason.
bool CheckOrReport(const View& file) {
  GameData_State().lastError.clear();
  std::string reason;
  if (loader::Load_CheckContainer(file, &reason)) return true;
  loader::Load_ReportFailure(reason);
  return false;
}

std::string Malformed(uint32_t tag) { return Base_FormatString("chunk %s is malformed", Load_TagName(tag).text); }

}  // namespace

bool Header_PreScan(uint8_t* container, size_t size) {
  SGameDataState& s = GameData_State();
  const View file(container, size);
  if (!CheckOrReport(file)) return false;
  std::string reason;
  bool ok = true;
  bool registered = false;
  loader::Load_ForEachChunk(file, [&](uint32_t tag, uint32_t offset, uint32_t length) {
    if (!ok || length == 0) return;
    bool read = true;
    if (IsHeaderTag(tag)) {
      DebugConsole.Output("Get Header Information\n");
      read = loader::Load_ReadHeader(file, offset, length);
      if (read && !registered) {  // a second header must not register every built-in again
        registered = true;
        s.generation = kHeaderGeneration8;
        DebugConsole.Output("InitCVLFunctions\n");
        InitCVLFunctions();
        Variable_RegisterAll();
      }
    } else if (tag == gamedata::kTagCODE) {
      DebugConsole.Output("Code_Load()\n");
      read = loader::Load_ReadCodeList(file, offset, length);
    } else if (tag == gamedata::kTagSTRG) {
      DebugConsole.Output("ID_STRG\n");
      read = loader::Load_ReadStrings(file, offset, length);
    } else if (tag == gamedata::kTagVARI) {
      DebugConsole.Output("VARI_Load()\n");
      read = Variables_Resolve(file, offset, length);
      s.variableChunkOffset = offset;
      s.variableRefCount = static_cast<int32_t>(length / 12);  // 12-byte records
    }
    if (!read) {
      ok = false;
      reason = Malformed(tag);
    }
  });
  if (!ok) loader::Load_ReportFailure(reason);
  return ok;
}

bool LoadGameData() {
  DebugConsole.Output("LoadGameData()\n");
  File_InitWorkingDirectory();
  return Chunk_Dispatch(GameData_State().container, GameData_State().size);
}

bool Chunk_Dispatch(uint8_t* container, size_t size) {
  SGameDataState& s = GameData_State();
  DebugConsole.Output("initialise everything!\n");
  ResetTables();
  Code_GameCreateGlobals();

  const View file(container, size);
  if (!CheckOrReport(file)) return false;
  std::string reason;
  bool ok = true;
  loader::Load_ForEachChunk(file, [&](uint32_t tag, uint32_t offset, uint32_t length) {
    const loader::STagName name = Load_TagName(tag);
    DebugConsole.Output("Process Chunk: %s   %d\n", name.text, static_cast<int32_t>(length));
    if (length == 0) return;
    const ChunkReader reader = ReaderFor(tag);
    if (reader == nullptr) {
      DebugConsole.Output("unknown Chunk %s:%d\n", name.text, static_cast<int32_t>(tag));
      if (ok) reason = Base_FormatString("unknown chunk %s", name.text);
      ok = false;
      return;
    }
    if (tag == gamedata::kTagGEN7 || tag == gamedata::kTagGENL) s.generation = kHeaderGeneration7;
    if (!reader(file, offset, length)) {
      // A reader that knows why it refused says so in lastError.
      if (ok) reason = s.lastError.empty() ? Malformed(tag) : s.lastError;
      ok = false;
    }
  });
  Code_GameResolveNames();
  if (!ok) loader::Load_ReportFailure(reason);
  return ok;
}

bool Header_Read(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  return loader::Load_ReadHeader(file, dataOffset, dataLength);
}
