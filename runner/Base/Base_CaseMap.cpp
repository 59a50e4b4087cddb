#include "runner/Base/Base_CaseMap.h"

#include <locale.h>
#include <unistd.h>
#include <wctype.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Base/Base_State.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

using SCaseLocale = SBaseState::SCaseLocale;

// The name the environment gives the user's default locale for character classes, as setlocale(LC_ALL, "")
// would read it: LC_ALL, then LC_CTYPE, then LANG; empty when none is set (the C locale).
std::string UserLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return std::string();
}

// The environment's entries as this thread last read the user's locale from them, and the locale
// found: while every entry is the one it was (setenv, unsetenv and putenv each change one, or the
// array), the locale stands without the three walks over the environment getenv makes, once for every
// text mapped.
struct SEnvironmentLook {
  char** environment = nullptr;
  std::vector<const char*> entries;
  const SCaseLocale* locale = nullptr;
};
thread_local SEnvironmentLook environmentLook;

bool EnvironmentAsLooked(const SEnvironmentLook& look) {
  char** const environment = environ;
  if (look.locale == nullptr || environment != look.environment) return false;
  if (environment == nullptr) return true;
  // In order, up to the first entry changed: an array never shrinks, so every place read was there.
  const size_t count = look.entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (environment[i] != look.entries[i]) return false;
  }
  return environment[count] == nullptr;
}

void LookAtEnvironment(SEnvironmentLook* look) {
  look->environment = environ;
  look->entries.clear();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) look->entries.push_back(*entry);
}

// The user's default locale, made the first time its name is seen. A name the C library cannot make
// leaves the C locale, as a failed setlocale leaves the one before it; the locale is null only when
// not even that can be made (then nothing is mapped).
const SCaseLocale& MadeUserLocale();

const SCaseLocale& UserLocale() {
  SEnvironmentLook& look = environmentLook;
  if (EnvironmentAsLooked(look)) return *look.locale;
  LookAtEnvironment(&look);
  look.locale = &MadeUserLocale();
  return *look.locale;
}

const SCaseLocale& MadeUserLocale() {
  SBaseState& state = Base_State();
  const std::string name = UserLocaleName();
  const std::lock_guard<std::mutex> lock(state.caseLocalesLock);
  for (const auto& known : state.caseLocales) {
    if (known->name == name) return *known;
  }
  locale_t made = newlocale(LC_CTYPE_MASK, name.empty() ? "C" : name.c_str(), static_cast<locale_t>(0));
  if (made == static_cast<locale_t>(0)) made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  bool plain = true;
  for (wint_t c = 0; c < 0x80 && made != static_cast<locale_t>(0); ++c) {
    const wint_t upper = c >= 'a' && c <= 'z' ? c - 0x20 : c;
    const wint_t lower = c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if (towupper_l(c, made) != upper || towlower_l(c, made) != lower) plain = false;
  }
  auto entry = std::make_unique<SCaseLocale>();
  entry->name = name;
  entry->locale = made;
  entry->asciiPlain = plain;
  state.caseLocales.push_back(std::move(entry));
  return *state.caseLocales.back();
}

template <bool kUpper>
uint32_t MapChar(uint32_t cp, const SCaseLocale& loc) {
  if (cp < 0x80 && loc.asciiPlain) {
    // Most locales map ASCII the plain way; this saves the table lookups on most texts.
    if (kUpper) return cp >= 'a' && cp <= 'z' ? cp - 0x20 : cp;
    return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp;
  }
  if (loc.locale == static_cast<locale_t>(0)) return cp;  // no tables to map by
  const wint_t wc = static_cast<wint_t>(cp);
  return static_cast<uint32_t>(kUpper ? towupper_l(wc, loc.locale) : towlower_l(wc, loc.locale));
}

template <bool kUpper>
size_t MapTextTo(const char* text, size_t length, char* out) {
  const SCaseLocale& loc = UserLocale();
  const char* p = text;
  const char* const end = text + length;
  char* o = out;
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80 && loc.asciiPlain) {
      *o++ = static_cast<char>(MapChar<kUpper>(static_cast<unsigned char>(*p++), loc));
      continue;
    }
    const char* start = p;
    const uint32_t cp = UTF8_Decode(&p);
    const size_t size = static_cast<size_t>(p - start);
    const uint32_t mapped = MapChar<kUpper>(cp, loc);
    char bytes[3];
    char* encoded = bytes;
    UTF8_Encode(&encoded, cp);
    // Only a character in its own shortest form is mapped: a cut or overlong sequence is not the
    // character it decodes to, and rewriting it would make up bytes the text never had.
    const bool shortest = static_cast<size_t>(encoded - bytes) == size && std::memcmp(bytes, start, size) == 0;
    if (mapped == cp || mapped > 0xffff || !shortest) {
      std::memcpy(o, start, size);
      o += size;
    } else {
      UTF8_Encode(&o, mapped);
    }
  }
  return static_cast<size_t>(o - out);
}

template <bool kUpper>
char* MapText(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  std::string out(Base_CaseMapRoom(length, false), '\0');
  out.resize(MapTextTo<kUpper>(text, length, out.data()));
  char* block = static_cast<char*>(MemoryManager_Alloc(out.size() + 1, __FILE__, __LINE__, false));
  std::memcpy(block, out.c_str(), out.size() + 1);
  return block;
}

}  // namespace

size_t Base_CaseMapRoom(size_t length, bool singleBytes) {
  // A locale that maps some ASCII letter out of ASCII (Turkish i to U+0130) may make any byte three.
  if (!UserLocale().asciiPlain) return length * 3;
  return singleBytes ? length : length + length / 2;
}

char* Base_CaseMapUpper(const char* text) { return MapText<true>(text); }
char* Base_CaseMapLower(const char* text) { return MapText<false>(text); }
size_t Base_CaseMapUpperTo(const char* text, size_t length, char* out) { return MapTextTo<true>(text, length, out); }
size_t Base_CaseMapLowerTo(const char* text, size_t length, char* out) { return MapTextTo<false>(text, length, out); }
