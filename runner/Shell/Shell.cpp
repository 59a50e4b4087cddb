#include "runner/Shell/Shell.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Process.h"
#include "platform/Window.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Bytes/Bytes_Base64.h"
#include "runner/Bytes/Bytes_Digest.h"
#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Options.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Display/Display_Window.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/IO/IO_Main.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Shell/Shell_State.h"

namespace {

// The language codes the runner knows, in the order of its table.
constexpr const char* kLanguages[] = {
    "af", "sq", "gsw", "am",  "ar",  "hy",  "as",  "az", "ba", "eu", "be", "bn",  "br",  "bg",  "ku", "chr", "ca",
    "zh", "co", "hr",  "cs",  "da",  "prs", "dv",  "nl", "en", "et", "fo", "fil", "fi",  "fr",  "fy", "gl",  "ka",
    "de", "el", "kl",  "gu",  "ha",  "haw", "he",  "hi", "hu", "is", "ig", "id",  "iu",  "ga",  "xh", "zu",  "it",
    "ja", "kn", "kk",  "kh",  "qut", "rw",  "kok", "ko", "ky", "lo", "lv", "lt",  "dsb", "lb",  "mk", "ms",  "ml",
    "mt", "mi", "arn", "mr",  "moh", "mn",  "ne",  "no", "oc", "or", "ps", "pl",  "pt",  "ff",  "pa", "quz", "ro",
    "rm", "ru", "sah", "smn", "sa",  "nso", "tn",  "si", "sk", "sl", "es", "sw",  "sv",  "syr", "tg", "tzm", "ta",
    "tt", "te", "th",  "bo",  "ti",  "tr",  "tk",  "uk", "ur", "ug", "uz", "vi",  "cy",  "wo",  "ii", "yo"};
static_assert(std::size(kLanguages) == 118);

// Locale languages that share their primary language with a table entry, or that the table names
// otherwise: Norwegian, Serbo-Croatian, Sami and Sorbian each count as one language; Khmer and Central
// Kurdish keep the codes of their table entries.
constexpr std::pair<const char*, const char*> kLanguageAliases[] = {
    {"nb", "no"},   {"nn", "no"},   {"sr", "hr"},   {"bs", "hr"}, {"se", "smn"}, {"sma", "smn"},
    {"smj", "smn"}, {"sms", "smn"}, {"hsb", "dsb"}, {"km", "kh"}, {"ckb", "ku"},
};

std::string DigestOf(const void* bytes, size_t size, bool sha1) {
  char out[41];
  if (sha1) {
    Bytes_SHA1Text(bytes, static_cast<int64_t>(size), out);
  } else {
    Bytes_MD5Text(bytes, static_cast<int64_t>(size), out);
  }
  return out;
}

bool ShellStartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  }
  return true;
}

void OpenWithHandler(const std::string& target) {
  // The handler reads its one argument as an address or a file, never as an option or shell text.
  platform::ProcessLauncher().Start({"xdg-open", target}, "");
}

}  // namespace

std::string Shell_UserLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

std::string Shell_LanguageOf(const std::string& locale) {
  std::string language = locale.substr(0, locale.find_first_of("_.@"));
  for (const auto& [alias, code] : kLanguageAliases) {
    if (language == alias) language = code;
  }
  for (const char* code : kLanguages) {
    if (language == code) return code;
  }
  return "--";
}

std::string Shell_RegionOf(const std::string& locale) {
  const size_t underscore = locale.find('_');
  const size_t end = locale.find_first_of(".@");
  if (underscore == std::string::npos || (end != std::string::npos && end < underscore)) return "";
  return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

std::string Shell_DigestOfText(const char* text, bool sha1, bool utf16) {
  if (text == nullptr) text = "";
  if (!utf16) return DigestOf(text, std::strlen(text), sha1);
  // One 16-bit unit per character, low byte first.
  std::vector<uint8_t> units;
  for (const char* cursor = text; *cursor != '\0';) {
    const uint32_t c = UTF8_Decode(&cursor);
    units.push_back(static_cast<uint8_t>(c & 0xFF));
    units.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  return DigestOf(units.data(), units.size(), sha1);
}

std::string Shell_DigestOfFile(const char* name, bool sha1) {
  if (name == nullptr) return "";
  std::string path;
  if (File_SaveFileExists(name)) {
    if (!File_ResolveSave(name, &path)) return "";
  } else if (!File_BundleFileExists(name) || !File_ResolveBundle(name, &path)) {
    return "";
  }
  size_t size = 0;
  uint8_t* bytes = File_ReadWholeAt(path.c_str(), SIZE_MAX, &size);
  if (bytes == nullptr) return "";
  std::string digest = DigestOf(bytes, size, sha1);
  MEM_FREE(bytes);
  return digest;
}

std::string Shell_Base64Encode(const char* text) {
  if (text == nullptr) return "";
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  std::string out(static_cast<size_t>(BytesBase64_EncodedSize(length)), '\0');
  Base64_Encode(text, length, out.data());
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string Shell_Base64Decode(const char* text) {
  if (text == nullptr) return "";
  const size_t capacity = std::strlen(text) / 4 * 3 + 4;
  std::string out(capacity, '\0');
  Base64_Decode(text, static_cast<int64_t>(capacity), out.data(), true);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string Shell_FileUrl(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : absolutePath) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool Shell_OpenUrl(const char* text) {
  if (text == nullptr) return false;
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr || colon - text == 1) {
    std::string path;
    const bool found = (File_SaveFileExists(text) && File_ResolveSave(text, &path)) ||
                       (File_BundleFileExists(text) && File_ResolveBundle(text, &path));
    if (!found) {
      Code_Error_Show(
          "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
          "file.",
          false);
      return false;
    }
    if (!path.empty()) {
      OpenWithHandler(Shell_FileUrl(File_FullPath(path.c_str())));
      return true;
    }
  }
  if (ShellStartsWithNoCase(text, "file:/")) {
    Code_Error_Show("file URI protocol not support.", false);
    return false;
  }
  const bool allowed =
      text[0] != '-' && (ShellStartsWithNoCase(text, "http://") || ShellStartsWithNoCase(text, "https://") ||
                         ShellStartsWithNoCase(text, "mailto:"));
  if (!allowed) {
    DebugConsole.Output("url_open: refused \"%s\": only http, https and mailto addresses are opened\n",
                        BaseUTF8_Shown(text).c_str());
    return false;
  }
  OpenWithHandler(text);
  return true;
}

void Shell_RequestPause() { Shell_State().pauseRequested = true; }

void Shell_ProcessFrame() {
  SShellState& s = Shell_State();
  if (s.pauseRequested) {
    DebugConsole.Output("Pause event has been registered for this frame\n");
    s.paused = true;
    s.pauseRequested = false;
  } else if (s.paused) {
    DebugConsole.Output("Pause event has been unregistered\n");
    s.paused = false;
  }
}

bool Shell_IsPaused() { return Shell_State().paused; }

bool Shell_NetworkConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool connected = false;
  for (const ifaddrs* a = list; a != nullptr && !connected; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    connected = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
  }
  freeifaddrs(list);
  return connected;
}

int32_t Shell_DeviceInfoMap() {
  const int32_t id = DsMap_Create();
  CDS_Map* map = DsMap_Get(id);
  if (map == nullptr) return id;
  platform::IWindow& window = platform::Window();
  const gfx::IDevice* device = Graphics_GetDevice();
  const std::string renderer = device != nullptr ? device->AdapterDescription() : "";
  for (int32_t i = 0; i < window.DisplayCount(); ++i) {
    char key[64];
    auto add = [&](const char* field, double real, const char* text) {
      std::snprintf(key, sizeof key, "video_adapter_%d_%s", static_cast<int>(i), field);
      map->AddPair(key, real, text);
    };
    add("name", 0, renderer.c_str());
    add("device_name", 0, window.DisplayName(i).c_str());
    // No driver version or device GUID exists for a GL adapter: zeros stand in for them.
    add("driver_version_high", 0, nullptr);
    add("driver_version_low", 0, nullptr);
    add("device_identifier", 0, "{00000000-0000-0000-0000-000000000000}");
  }
  return id;
}

bool Shell_DeviceWindowMouse(int32_t device, bool vertical, int32_t* value) {
  if (device < 0 || device >= IO_DEVICES) return false;
  // Only device 0 (the mouse) exists on a desktop; the others never move.
  *value = device != 0 ? 0 : vertical ? IO_GetWindowMouseY() : IO_GetWindowMouseX();
  return true;
}

bool Shell_DeviceMouseToGui(int32_t device, bool vertical, double* value) {
  int32_t p = 0;
  if (!Shell_DeviceWindowMouse(device, vertical, &p)) return false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  const float o = static_cast<float>(vertical ? top : left);
  const int32_t gui = vertical ? Display_GetGUIHeight() : Display_GetGUIWidth();
  const int32_t window = vertical ? Display_GetClientHeight() : Display_GetClientWidth();
  float s = 1.0f;
  // A window without area (minimised) keeps the unscaled position rather than dividing by zero.
  const float span = static_cast<float>(window) - 2.0f * o;
  if (Display_HasGUISize() && span > 0.0f) s = static_cast<float>(gui) / span;
  *value = std::floor((static_cast<float>(p) - o) * s);
  return true;
}


void Shell_RequestGameSwitch(const char* game, const char* exitGame, const char* saveFolder) {
  SGameSwitch request;
  request.game = game != nullptr ? game : "";
  request.exitGame = exitGame != nullptr ? exitGame : "";
  request.saveFolder = saveFolder != nullptr ? saveFolder : "";
  Shell_State().gameSwitch = request;
}

void Shell_RunGame(const char* game, const char* saveFolder) {
  std::string gamePath, folderPath;
  if (game != nullptr) {
    if (!(File_SaveFileExists(game) && File_ResolveSave(game, &gamePath)) &&
        !(File_BundleFileExists(game) && File_ResolveBundle(game, &gamePath))) {
      File_ResolveSave(game, &gamePath);
    }
  }
  if (saveFolder != nullptr) File_ResolveSave(saveFolder, &folderPath);
  const char* running = CoreOptions_GameFile();
  Shell_RequestGameSwitch(gamePath.c_str(), running, folderPath.c_str());
}

bool Shell_GameSwitchPending() { return Shell_State().gameSwitch.has_value(); }

std::optional<SGameSwitch> Shell_TakeGameSwitch() {
  std::optional<SGameSwitch> request = std::move(Shell_State().gameSwitch);
  Shell_State().gameSwitch.reset();
  return request;
}

void Shell_SetRestarted(bool restarted) { Shell_State().restarted = restarted; }

bool Shell_Restarted() { return Shell_State().restarted; }
