#include "runner/File/File_Ini.h"

#include "runner/Base/Numeric.h"
#include "runner/Core/Core_Host.h"
#include "runner/File/File_Record.h"
#include "runner/File/File_State.h"
#include "runner/File/IniFile.h"

namespace {

IniFile* OpenOrReport(const char* message) {
  IniFile* ini = Ini_Current();
  if (ini == nullptr) Core_ReportError(message, false);
  return ini;
}

IniFile* ForReading() { return OpenOrReport("Trying to read from undefined INI file"); }
IniFile* ForChanging() { return OpenOrReport("Trying to change undefined INI file"); }

}  // namespace

IniFile* Ini_Current() { return File_State().ini.get(); }

std::string Ini_Close() {
  std::unique_ptr<IniFile>& ini = File_State().ini;
  if (ini == nullptr) return std::string();
  std::string text = ini->Flush();
  ini.reset();
  return text;
}

void Ini_Open(const char* name) {
  Ini_Close();
  File_State().ini = IniFile::ForScript(name);
}

void Ini_OpenFromString(const char* text) {
  Ini_Close();
  auto ini = std::make_unique<IniFile>();
  ini->OpenFromString(text != nullptr ? text : "");
  File_State().ini = std::move(ini);
}

std::optional<std::string> Ini_Find(const char* section, const char* key) {
  const IniFile* ini = ForReading();
  const IniPair* pair = ini != nullptr ? ini->FindKey(section, key) : nullptr;
  if (pair == nullptr) return std::nullopt;
  return pair->value;
}

double Ini_TextToReal(const std::string& text) { return File_TextToReal(text.c_str(), text.size()); }

void Ini_WriteString(const char* section, const char* key, const char* value) {
  if (IniFile* ini = ForReading()) ini->WriteString(section, key, value);
}

void Ini_WriteReal(const char* section, const char* key, double value) {
  if (IniFile* ini = ForReading()) ini->WriteString(section, key, Numeric_FormatString("%f", value).c_str());
}

bool Ini_KeyExists(const char* section, const char* key) {
  const IniFile* ini = ForReading();
  return ini != nullptr && ini->FindKey(section, key) != nullptr;
}

bool Ini_SectionExists(const char* section) {
  const IniFile* ini = ForReading();
  return ini != nullptr && ini->FindSection(section) != nullptr;
}

void Ini_KeyDelete(const char* section, const char* key) {
  if (IniFile* ini = ForChanging()) ini->DeleteKey(section, key);
}

void Ini_SectionDelete(const char* section) {
  if (IniFile* ini = ForChanging()) ini->DeleteSection(section);
}

void Ini_Forget() { File_State().ini.reset(); }
