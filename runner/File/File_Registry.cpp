#include "runner/File/File_Registry.h"

#include <strings.h>

#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_Record.h"
#include "runner/File/File_State.h"

namespace {

SRegistryEntry* Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (SRegistryEntry& entry : File_State().registry) {
    if (strcasecmp(entry.name.c_str(), name) == 0) return &entry;
  }
  return nullptr;
}

SRegistryEntry* FindOrAdd(const char* name) {
  if (SRegistryEntry* entry = Find(name)) return entry;
  File_State().registry.push_back({name, std::nullopt});
  return &File_State().registry.back();
}

}  // namespace

void FileRegistry_WriteString(const char* name, const char* text) {
  if (name == nullptr) return;
  FindOrAdd(name)->value = text != nullptr ? text : "";
}

void FileRegistry_WriteReal(const char* name, double value) {
  if (name == nullptr) return;
  FindOrAdd(name)->value = Base_FormatString("%f", value);
}

std::string FileRegistry_ReadString(const char* name) {
  const SRegistryEntry* entry = Find(name);
  return entry != nullptr && entry->value.has_value() ? *entry->value : std::string();
}

double FileRegistry_ReadReal(const char* name) {
  const SRegistryEntry* entry = Find(name);
  if (entry == nullptr || !entry->value.has_value()) return 0.0;
  return File_TextToReal(entry->value->c_str(), entry->value->size());
}

bool Registry_Exists(const char* name) { return Find(name) != nullptr; }

void FileRegistry_Clear() { File_State().registry.clear(); }
