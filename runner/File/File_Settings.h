// The program's own settings (not a script's files): one value by name, looked for in the environment,
// then in the user's settings file, then in the default settings file installed beside the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Settings files are small: a larger one is not read at all.
inline constexpr size_t kSettingsFileLimit = 64 * 1024;

// The setting `key`: the environment variable `env` when it is set (an empty value counts, so the
// user can blank a setting out), else the line "key=value" of `file` in the folder "corvalen" of the
// user's settings folder (XDG_CONFIG_HOME, or ~/.config), else the same line of `file` in the game's
// bundle. A file's line counts even with an empty value. Nothing found: no value.
std::optional<std::string> File_ReadSetting(const char* env, const char* file, const char* key);
