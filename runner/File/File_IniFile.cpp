#include "runner/File/File_IniFile.h"

#include <cstring>
#include <iterator>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
std::string File_IniText(const std::vector<IniSection>& sections);

namespace {

// Far beyond any settings file; a larger one is not read at all rather than held in memory whole (and,
// for a script's ini, not opened, so it is never written back over).
constexpr size_t kIniFileLimit = 16u << 20;

class IniParser {
 public:
  IniParser(const char* text, size_t size) : m_text(text), m_size(size) {}

  bool AtEnd() const { return m_pos >= m_size; }
  bool At(char c) const { return m_pos < m_size && m_text[m_pos] == c; }
  void SkipBom() {
    if (m_size >= 3 && std::memcmp(m_text, "\xEF\xBB\xBF", 3) == 0) m_pos = 3;
  }

  // Blanks, line ends and comments; a comment runs to its line end, which goes with it.
  void SkipBlanks() {
    while (m_pos < m_size && IsSkippable(m_text[m_pos])) {
      const char c = m_text[m_pos];
      if (c == '#' || c == ';') {
        while (m_pos < m_size && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
        if (m_pos < m_size) Advance();
      } else {
        Advance();
      }
    }
  }

  // "[name]"; the name is taken as it stands, across lines too. False when no complete header follows.
  bool ReadSectionHeader(std::string* name) {
    SkipBlanks();
    const char* open = Find('[', m_pos);
    if (open == nullptr) return false;
    const size_t start = static_cast<size_t>(open - m_text) + 1;
    const char* close = Find(']', start);
    if (close == nullptr) return false;
    const size_t end = static_cast<size_t>(close - m_text);
    name->assign(m_text + start, end - start);
    for (size_t i = m_pos; i < end; ++i) {
      if (m_text[i] == '\n') ++m_line;
    }
    m_pos = end + 1;
    return true;
  }

  bool ReadPair(std::string* key, std::string* value) {
    SkipBlanks();
    if (AtEnd() || At('[')) return false;
    const char* equals = Find('=', m_pos);
    if (equals == nullptr) {
      m_pos = m_size;
      return false;
    }
    size_t keyEnd = static_cast<size_t>(equals - m_text);
    const size_t keyStart = m_pos;
    for (size_t i = keyStart; i < keyEnd; ++i) {
      if (m_text[i] == '\n') ++m_line;
    }
    while (keyEnd > keyStart && IsSkippable(m_text[keyEnd - 1])) --keyEnd;
    key->assign(m_text + keyStart, keyEnd - keyStart);

    m_pos = static_cast<size_t>(equals - m_text) + 1;
    const int32_t line = m_line;
    SkipBlanks();
    if (m_line != line) return false;  // an empty value, or one that is a comment, drops the key

    size_t start = m_pos;
    size_t end;
    if (At('"') || At('\'')) {
      const char quote = m_text[m_pos];
      start = ++m_pos;
      while (m_pos < m_size && m_text[m_pos] != quote && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
      end = m_pos;
      while (m_pos < m_size && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
    } else {
      while (m_pos < m_size && m_text[m_pos] != '\r' && m_text[m_pos] != '\n' && m_text[m_pos] != '#' &&
             m_text[m_pos] != ';') {
        ++m_pos;
      }
      end = m_pos;
    }
    while (end > start && (m_text[end - 1] == ' ' || m_text[end - 1] == '\t')) --end;
    value->assign(m_text + start, end - start);
    return true;
  }

 private:
  static bool IsSkippable(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#' || c == ';'; }
  void Advance() {
    if (m_text[m_pos] == '\n') ++m_line;
    ++m_pos;
  }
  const char* Find(char c, size_t from) const {
    if (from >= m_size) return nullptr;
    return static_cast<const char*>(std::memchr(m_text + from, c, m_size - from));
  }

  const char* m_text;
  size_t m_size;
  size_t m_pos = 0;
  int32_t m_line = 0;
};

}  // namespace

IniFile::IniFile(const char* fileName, bool log) : m_fileName(fileName != nullptr ? fileName : "") {
  size_t size = 0;
  uint8_t* block = File_ReadWholeAt(m_fileName.c_str(), kIniFileLimit, &size);
  if (block == nullptr) return;
  const std::string text(reinterpret_cast<const char*>(block), size);
  MEM_FREE(block);
  if (log) DebugConsole.Output("%s file contents: %s\n", BaseUTF8_Shown(m_fileName).c_str(), text.c_str());
  Parse(text.data(), text.size());
}

bool IniFile::OpenFromString(const char* text) {
  m_sections.clear();
  if (text == nullptr) return false;
  Parse(text, std::strlen(text));
  return true;
}

void IniFile::Parse(const char* text, size_t size) {
  IniParser parser(text, size);
  parser.SkipBom();
  std::string name;
  if (!parser.ReadSectionHeader(&name)) return;  // pairs before the first header are dropped
  m_sections.push_back(IniSection{name, {}});
  std::string key, value;
  while (!parser.AtEnd()) {
    if (parser.ReadPair(&key, &value)) {
      m_sections.back().pairs.push_back(IniPair{key, value});
    } else if (parser.At('[')) {
      if (!parser.ReadSectionHeader(&name)) break;  // an unclosed '[' ends the text
      m_sections.push_back(IniSection{name, {}});
    }
  }
}

std::unique_ptr<IniFile> IniFile::ForScript(const char* name, std::string* why) {
  auto ini = std::make_unique<IniFile>();
  ini->m_scriptName = name != nullptr ? name : "";
  ini->m_fileName = ini->m_scriptName;
  std::string path;
  if (File_SaveFileExists(name)) {
    File_ResolveSave(name, &path);
  } else if (File_BundleFileExists(name)) {
    File_ResolveBundle(name, &path);
  }
  if (path.empty()) return ini;
  size_t size = 0;
  uint8_t* block = File_ReadWholeAt(path.c_str(), kIniFileLimit, &size);
  if (block == nullptr) {
    *why = File_WhyUnread(path.c_str(), kIniFileLimit);
    // Gone since it was looked for: nothing is lost by starting empty.
    if (why->empty()) return ini;
    return nullptr;
  }
  ini->Parse(reinterpret_cast<const char*>(block), size);
  MEM_FREE(block);
  return ini;
}

IniSection* IniFile::FindSectionMutable(const char* name) { return const_cast<IniSection*>(FindSection(name)); }

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
  m_dirty = true;
  if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
    if (key != nullptr && value != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 &&
        std::strcmp(value, "NOW") == 0) {
      Flush();
    }
    return true;
  }
  if (section == nullptr || key == nullptr) return false;
  const char* text = value != nullptr ? value : "";
  // The parser could not give such texts back whole: they would cut the value or add lines of their own.
  if (std::strpbrk(section, "\r\n]") != nullptr || std::strpbrk(key, "\r\n=") != nullptr || key[0] == '[' ||
      std::strpbrk(text, "\r\n") != nullptr ||
      (std::strchr(text, '"') != nullptr && std::strchr(text, '\'') != nullptr)) {
    return false;
  }
  IniSection* found = FindSectionMutable(section);
  if (found == nullptr) {
    m_sections.push_back(IniSection{section, {}});
    found = &m_sections.back();
  }
  for (auto it = found->pairs.rbegin(); it != found->pairs.rend(); ++it) {
    if (it->key == key) {
      it->value = text;
      return true;
    }
  }
  found->pairs.push_back(IniPair{key, text});
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  m_dirty = true;
  IniSection* found = FindSectionMutable(section);
  if (found == nullptr || key == nullptr) return false;
  for (auto it = found->pairs.rbegin(); it != found->pairs.rend(); ++it) {
    if (it->key == key) {
      found->pairs.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

bool IniFile::DeleteSection(const char* section) {
  m_dirty = true;
  if (section == nullptr) return false;
  for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
    if (it->name == section) {
      m_sections.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

std::string IniFile::Flush() {
  std::string text = File_IniText(m_sections);
  if (m_dirty && !m_scriptName.empty()) {
    if (!File_WriteWhole(m_scriptName.c_str(), text.data(), text.size())) {
      DebugConsole.Output("ERROR!!! :: Failed to save file: %s\n", BaseUTF8_Shown(m_scriptName).c_str());
    }
    m_dirty = false;
  }
  return text;
}

std::string File_IniText(const std::vector<IniSection>& sections) {
  std::string text;
  for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
    text += "[" + section->name + "]\r\n";
    for (auto pair = section->pairs.rbegin(); pair != section->pairs.rend(); ++pair) {
      const std::string& value = pair->value;
      const bool doubleQuote = value.find('"') != std::string::npos;
      if (doubleQuote && value.find('\'') != std::string::npos) {
        // Only a bare value read from a text holds both quotes: written bare it reads back whole.
        text += pair->key + "=" + value + "\r\n";
        continue;
      }
      const char quote = doubleQuote ? '\'' : '"';
      text += pair->key + "=" + quote + value + quote + "\r\n";
    }
  }
  return text;
}

const IniSection* IniFile::FindSection(const char* name) const {
  if (name == nullptr) return nullptr;
  for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

const IniPair* IniFile::FindKey(const char* section, const char* key) const {
  const IniSection* found = FindSection(section);
  if (found == nullptr || key == nullptr) return nullptr;
  for (auto it = found->pairs.rbegin(); it != found->pairs.rend(); ++it) {
    if (it->key == key) return &*it;
  }
  return nullptr;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
  const IniPair* pair = FindKey(section, key);
  return pair != nullptr ? Base_ParseIntPrefix(pair->value.c_str()) : defaultValue;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue) const {
  const IniPair* pair = FindKey(section, key);
  return pair != nullptr ? pair->value.c_str() : defaultValue;
}
