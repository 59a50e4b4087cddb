#include "runner/File/File_Ini.h"

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Host.h"
#include "runner/File/File_IniFile.h"
#include "runner/File/File_Record.h"
#include "runner/File/File_State.h"

namespace {

IniFile* OpenOrReport(const char* message) {
  IniFile* ini = File_IniCurrent();
  if (ini == nullptr) Core_ReportError(message, false);
  return ini;
}

IniFile* ForReading() { return OpenOrReport("Trying to read from undefined INI file"); }
IniFile* ForChanging() { return OpenOrReport("Trying to change undefined INI file"); }

}  // namespace

IniFile* File_IniCurrent() { return File_State().ini.get(); }

std::string File_IniClose() {
  std::unique_ptr<IniFile>& ini = File_State().ini;
  if (ini == nullptr) return std::string();
  std::string text = ini->Flush();
  ini.reset();
  return text;
}

void File_IniOpen(const char* name) {
  File_IniClose();
  std::string why;
  File_State().ini = IniFile::ForScript(name, &why);
  if (File_State().ini == nullptr) {
    const std::string message = Base_FormatString("ini_open: \"%s\" is not opened: %s (the file is left as it is)",
                                                  BaseUTF8_Shown(name != nullptr ? name : "").c_str(), why.c_str());
    Core_ReportError(message.c_str(), false);
  }
}

void File_IniOpenFromString(const char* text) {
  File_IniClose();
  auto ini = std::make_unique<IniFile>();
  ini->OpenFromString(text != nullptr ? text : "");
  File_State().ini = std::move(ini);
}

std::optional<std::string> File_IniFind(const char* section, const char* key) {
  const IniFile* ini = ForReading();
  const IniPair* pair = ini != nullptr ? ini->FindKey(section, key) : nullptr;
  if (pair == nullptr) return std::nullopt;
  return pair->value;
}

double File_IniTextToReal(const std::string& text) { return File_TextToReal(text.c_str(), text.size()); }

void File_IniWriteString(const char* section, const char* key, const char* value) {
  if (IniFile* ini = ForReading()) ini->WriteString(section, key, value);
}

void File_IniWriteReal(const char* section, const char* key, double value) {
  if (IniFile* ini = ForReading()) ini->WriteString(section, key, Base_FormatString("%f", value).c_str());
}

bool File_IniKeyExists(const char* section, const char* key) {
  const IniFile* ini = ForReading();
  return ini != nullptr && ini->FindKey(section, key) != nullptr;
}

bool File_IniSectionExists(const char* section) {
  const IniFile* ini = ForReading();
  return ini != nullptr && ini->FindSection(section) != nullptr;
}

void File_IniKeyDelete(const char* section, const char* key) {
  if (IniFile* ini = ForChanging()) ini->DeleteKey(section, key);
}

void File_IniSectionDelete(const char* section) {
  if (IniFile* ini = ForChanging()) ini->DeleteSection(section);
}

void File_IniForget() { File_State().ini.reset(); }
