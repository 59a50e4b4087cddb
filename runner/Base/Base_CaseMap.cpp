#include "runner/Base/Base_CaseMap.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>
#include <string>

#include "runner/Base/Base_State.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// The C.UTF-8 locale of Base_State(), made on first use. Where it cannot be made the plain C locale
// stands in, which still maps ASCII; null when neither can be made.
locale_t Utf8Locale() {
  std::atomic<locale_t>& slot = Base_State().utf8Locale;
  locale_t loc = slot.load(std::memory_order_acquire);
  if (loc != static_cast<locale_t>(0)) return loc;
  locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (made == static_cast<locale_t>(0)) made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  if (slot.compare_exchange_strong(loc, made, std::memory_order_acq_rel, std::memory_order_acquire)) return made;
  if (made != static_cast<locale_t>(0)) freelocale(made);
  return loc;
}

template <bool kUpper>
uint32_t MapChar(uint32_t cp) {
  if (cp < 0x80) {
    // ASCII maps the same in every locale; this saves the table lookups on most texts.
    if (kUpper) return cp >= 'a' && cp <= 'z' ? cp - 0x20 : cp;
    return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp;
  }
  const locale_t loc = Utf8Locale();
  if (loc == static_cast<locale_t>(0)) return cp;  // no tables to map by
  const wint_t wc = static_cast<wint_t>(cp);
  return static_cast<uint32_t>(kUpper ? towupper_l(wc, loc) : towlower_l(wc, loc));
}

template <bool kUpper>
size_t MapTextTo(const char* text, size_t length, char* out) {
  const char* p = text;
  const char* const end = text + length;
  char* o = out;
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      *o++ = static_cast<char>(MapChar<kUpper>(static_cast<unsigned char>(*p++)));
      continue;
    }
    const char* start = p;
    const uint32_t cp = UTF8_Decode(&p);
    const size_t size = static_cast<size_t>(p - start);
    const uint32_t mapped = MapChar<kUpper>(cp);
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

char* Base_CaseMapUpper(const char* text) { return MapText<true>(text); }
char* Base_CaseMapLower(const char* text) { return MapText<false>(text); }
size_t Base_CaseMapUpperTo(const char* text, size_t length, char* out) { return MapTextTo<true>(text, length, out); }
size_t Base_CaseMapLowerTo(const char* text, size_t length, char* out) { return MapTextTo<false>(text, length, out); }
