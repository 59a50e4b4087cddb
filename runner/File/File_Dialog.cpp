#include "runner/File/File_Dialog.h"

#include <vector>

#include "platform/FileChooser.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_State.h"

namespace {

// The proposed name fits the dialogs' 260-byte buffer with its NUL; a cut never splits a character.
constexpr size_t kDialogNameBytes = 259;

std::vector<std::string> DialogSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string DialogTrimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "Saves|*.sav;*.bak|All files|*.*" as the chooser's filters; "*.*" means every file, as it does where
// these filters come from (a name without a dot too).
std::vector<platform::FileFilter> DialogFilters(const char* filter) {
  std::vector<platform::FileFilter> filters;
  if (filter == nullptr || *filter == '\0') return filters;
  const std::vector<std::string> parts = DialogSplit(filter, '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    platform::FileFilter entry{parts[i], {}};
    for (const std::string& raw : DialogSplit(parts[i + 1], ';')) {
      const std::string pattern = DialogTrimmed(raw);
      if (!pattern.empty()) entry.patterns.push_back(pattern == "*.*" ? "*" : pattern);
    }
    if (!entry.patterns.empty()) filters.push_back(std::move(entry));
  }
  return filters;
}

// The save dialog's default extension: in the first pattern, the text after its first '.' ("sav" of
// "Saves|*.sav"); none when that is empty or a wildcard.
std::string DialogDefaultExtension(const char* filter) {
  if (filter == nullptr) return {};
  const std::string text = filter;
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return {};
  const std::string pattern = DialogSplit(text.substr(bar + 1), '|').front();
  const size_t dot = pattern.find('.');
  if (dot == std::string::npos) return {};
  const std::string extension = DialogTrimmed(DialogSplit(pattern.substr(dot + 1), ';').front());
  if (extension.find_first_of("*?") != std::string::npos) return {};
  return extension;
}

std::string DialogProposedName(const char* name) {
  std::string text = name != nullptr ? name : "";
  if (text.size() <= kDialogNameBytes) return text;
  size_t cut = kDialogNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::optional<std::string> DialogAsk(const platform::FileRequest& request) {
  const platform::FileChoice choice = platform::FileChooser().Choose(request);
  if (choice.outcome == platform::FileChoiceOutcome::Chosen) return choice.path;
  if (choice.outcome == platform::FileChoiceOutcome::Unavailable && !File_State().chooserMissingSaid) {
    File_State().chooserMissingSaid = true;
    DebugConsole.Output("No file chooser can be shown (%s): file dialogs answer as cancelled\n", choice.detail.c_str());
  }
  return std::nullopt;
}

platform::FileRequest DialogRequest(const SFileDialogTexts& texts, bool save) {
  platform::FileRequest request;
  request.save = save;
  request.title = texts.title != nullptr ? texts.title : "";
  request.folder = texts.folder != nullptr ? texts.folder : "";
  request.name = DialogProposedName(texts.name);
  request.filters = DialogFilters(texts.filter);
  return request;
}

}  // namespace

std::optional<std::string> File_DialogOpenName(const SFileDialogTexts& texts) {
  std::optional<std::string> chosen = DialogAsk(DialogRequest(texts, false));
  if (chosen.has_value()) File_Allow(FileAccessList::Read, chosen->c_str(), false);
  return chosen;
}

std::optional<std::string> File_DialogSaveName(const SFileDialogTexts& texts) {
  std::optional<std::string> chosen = DialogAsk(DialogRequest(texts, true));
  if (!chosen.has_value()) return chosen;
  const std::string extension = DialogDefaultExtension(texts.filter);
  const size_t slash = chosen->rfind('/');
  const std::string name = chosen->substr(slash == std::string::npos ? 0 : slash + 1);
  if (!extension.empty() && name.find('.') == std::string::npos) *chosen += "." + extension;
  File_Allow(FileAccessList::Write, chosen->c_str(), false);
  return chosen;
}

std::optional<std::string> File_ChooseGameFile() {
  return DialogAsk(DialogRequest({.filter = "All Files (*.*)|*.*"}, false));
}
