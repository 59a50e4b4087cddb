// Feeds arbitrary text to the ini reader, then writes what it read and reads that back: every value
// defined once, in a section named once, in the first reading is found, whole, in the second (of
// repeated names, which definition a lookup finds swaps with each round, as the order of what is
// written reverses).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "runner/File/File_IniFile.h"
#include "runner/File/File_Testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  IniFile first;
  first.OpenFromString(text.c_str());
  const std::string written = File_IniText(first.Sections());
  IniFile second;
  second.OpenFromString(written.c_str());
  std::map<std::string, int> sections;
  std::map<std::pair<std::string, std::string>, int> definitions;
  for (const IniSection& section : first.Sections()) {
    ++sections[section.name];
    for (const IniPair& pair : section.pairs) ++definitions[{section.name, pair.key}];
  }
  for (const IniSection& section : first.Sections()) {
    if (sections[section.name] != 1) continue;
    for (const IniPair& pair : section.pairs) {
      if (definitions[{section.name, pair.key}] != 1) continue;
      const IniPair* found = first.FindKey(section.name.c_str(), pair.key.c_str());
      const IniPair* again = second.FindKey(section.name.c_str(), pair.key.c_str());
      if (found == nullptr || again == nullptr || found->value != again->value) std::abort();
    }
  }
  // Each round reverses the order, so two rounds give the first written text again.
  IniFile third;
  third.OpenFromString(File_IniText(second.Sections()).c_str());
  if (File_IniText(third.Sections()) != written) std::abort();
  return 0;
}
