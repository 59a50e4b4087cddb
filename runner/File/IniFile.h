// An ini file read into sections of key/value pairs: "[section]" headers, "key = value" lines, '#' and
// ';' comments, quoted values. Lookups compare names exactly and take the last definition in the text.
// This is the reading half the loader needs for "options.ini"; the ini built-ins build on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IniPair {
  std::string key;
  std::string value;
};

struct IniSection {
  std::string name;
  std::vector<IniPair> pairs;  // in the order read
};

class IniFile {
 public:
  // Reads the file at `fileName` (a plain path, through the file area) and parses it; a missing or
  // unreadable file, or one over 16 MiB, gives an empty ini. With `log` the debug console gets the
  // whole text first.
  IniFile(const char* fileName, bool log);
  // An empty ini with no file name.
  IniFile() = default;

  // Replaces the contents by the parse of `text` (null counts as empty); false for a null text.
  bool OpenFromString(const char* text);

  const std::string& FileName() const { return m_fileName; }
  const IniSection* FindSection(const char* name) const;
  const IniPair* FindKey(const char* section, const char* key) const;
  // The value as the C library's atoi reads it (saturating), or `defaultValue` when the key is absent.
  int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;
  // The value, or `defaultValue` when the key is absent.
  const char* ReadString(const char* section, const char* key, const char* defaultValue) const;

  const std::vector<IniSection>& Sections() const { return m_sections; }

 private:
  void Parse(const char* text, size_t size);

  std::string m_fileName;
  std::vector<IniSection> m_sections;  // in the order read
};

// atoi: leading blanks, an optional sign, decimal digits; saturates at the int32 limits.
int32_t Ini_TextToInt(const char* text);
