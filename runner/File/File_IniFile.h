// An ini file read into sections of key/value pairs: "[section]" headers, "key = value" lines, '#' and
// ';' comments, quoted values. Lookups compare names exactly and take the last definition in the text
// (or the last one added). Writing puts the newest section first and the newest pair first in its
// section, so every read-and-write round reverses the order; lookups are not affected. Values are
// always written quoted, with the quote the value does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  // A script's ini: read from the save area, else the bundle; written back to the save area when it
  // was changed and is flushed. Null, with the reason in `*why`, when the file is there but cannot be
  // read (over 16 MiB, say): an empty ini written back would put nothing in place of the player's file.
  static std::unique_ptr<IniFile> ForScript(const char* name, std::string* why);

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

  // Sets the value (creating the section and the key as needed). The section "SYSTEM_COMMAND" with key
  // "INI_FILE_FLUSH" and value "NOW" flushes instead, and any other key of that section does nothing.
  // False, nothing changed, for a null section or key, and for a text that could not be read back as
  // it was written: a line end in any of the three, a ']' in the section, a '=' or a leading '[' in
  // the key, both quote characters in the value.
  bool WriteString(const char* section, const char* key, const char* value);
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);
  // The whole text; when changed since the last write and made for a script, also written to its file.
  std::string Flush();
  bool Dirty() const { return m_dirty; }

 private:
  void Parse(const char* text, size_t size);
  IniSection* FindSectionMutable(const char* name);

  std::string m_fileName;
  std::string m_scriptName;            // the name the scripts gave, for ForScript inis; written there
  std::vector<IniSection> m_sections;  // in the order read or added
  bool m_dirty = false;
};
