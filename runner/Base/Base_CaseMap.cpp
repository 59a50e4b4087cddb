#include "runner/Base/Base_CaseMap.h"

#include <locale.h>
#include <wctype.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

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

// The user's default locale, made the first time its name is seen. A name the C library cannot make
// leaves the C locale, as a failed setlocale leaves the one before it; the locale is null only when
// not even that can be made (then nothing is mapped).
const SCaseLocale& FindUserLocale() {
  SBaseState& state = Base_State();
  const std::string name = UserLocaleName();
  const std::lock_guard<std::mutex> lock(state.caseLocalesLock);
  for (const auto& known : state.caseLocales) {
    if (known->name == name) {
      state.userCaseLocale.store(known.get(), std::memory_order_release);
      return *known;
    }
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
  state.userCaseLocale.store(state.caseLocales.back().get(), std::memory_order_release);
  return *state.caseLocales.back();
}

// The environment is read once: nothing in the runner changes it, and three lookups of it and a lock
// on every mapped text cost more than the mapping of a short one.
const SCaseLocale& UserLocale() {
  const SCaseLocale* known = Base_State().userCaseLocale.load(std::memory_order_acquire);
  return known != nullptr ? *known : FindUserLocale();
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

// Eight ASCII bytes mapped the plain way at once: a byte's top bit marks it as a letter of the case
// mapped from (each byte's sum stays below 0x100, so no carry reaches its neighbour), and moved down to
// the case bit it flips the letter.
template <bool kUpper>
uint64_t MapAsciiWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kFirst = kUpper ? 'a' : 'A';
  constexpr uint64_t kLast = kUpper ? 'z' : 'Z';
  const uint64_t atLeastFirst = word + kOnes * (0x80 - kFirst);
  const uint64_t pastLast = word + kOnes * (0x80 - kLast - 1);
  return word ^ ((atLeastFirst & ~pastLast & kOnes * 0x80) >> 2);
}

template <bool kUpper>
size_t MapTextTo(const char* text, size_t length, char* out) {
  const SCaseLocale& loc = UserLocale();
  const char* p = text;
  const char* const end = text + length;
  char* o = out;
  while (p < end) {
    if (loc.asciiPlain) {
      // Runs of ASCII, the most of most texts, a word at a time; a run that ends the text and is
      // eight bytes or more ends with the word of its last eight bytes (mapping some twice, alike).
      const char* const run = p;
      uint64_t word;
      while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080u) == 0)) {
        word = MapAsciiWord<kUpper>(word);
        std::memcpy(o, &word, 8);
        p += 8;
        o += 8;
      }
      if (p < end && end - p < 8 && end - run >= 8 &&
          (std::memcpy(&word, end - 8, 8), (word & 0x8080808080808080u) == 0)) {
        word = MapAsciiWord<kUpper>(word);
        o += end - p;
        std::memcpy(o - 8, &word, 8);
        break;
      }
      while (p < end && static_cast<unsigned char>(*p) < 0x80) {
        *o++ = static_cast<char>(MapChar<kUpper>(static_cast<unsigned char>(*p++), loc));
      }
      if (p == end) break;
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
void Base_CaseMapReadEnvironment() { Base_State().userCaseLocale.store(nullptr, std::memory_order_release); }

size_t Base_CaseMapUpperTo(const char* text, size_t length, char* out) { return MapTextTo<true>(text, length, out); }
size_t Base_CaseMapLowerTo(const char* text, size_t length, char* out) { return MapTextTo<false>(text, length, out); }
