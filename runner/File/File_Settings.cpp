#include "runner/File/File_Settings.h"

#include "platform/FileSystem.h"
#include "runner/Base/Base_Common.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
std::optional<std::string> File_SettingFromText(std::string_view text, std::string_view key);

namespace {

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<std::string> FromFile(const std::string& path, std::string_view key) {
  size_t size = 0;
  uint8_t* bytes = File_ReadWholeAt(path.c_str(), kSettingsFileLimit, &size);
  if (bytes == nullptr) return std::nullopt;
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  MemoryManager_Free(bytes);
  return File_SettingFromText(text, key);
}

}  // namespace

std::optional<std::string> File_SettingFromText(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != key) continue;
    return std::string(Trim(line.substr(equals + 1)));
  }
  return std::nullopt;
}

std::optional<std::string> File_ReadSetting(const char* env, const char* file, const char* key) {
  if (char* value = Common_GetEnv(env)) {
    std::string text = value;
    MemoryManager_Free(value);
    return text;
  }
  const std::string user = platform::FileSystem().DataFolder(true);
  if (!user.empty()) {
    if (auto found = FromFile(user + "/corvalen/" + file, key)) return found;
  }
  const std::string& bundle = File_Bundle();
  if (!bundle.empty()) return FromFile(bundle + file, key);
  return std::nullopt;
}
