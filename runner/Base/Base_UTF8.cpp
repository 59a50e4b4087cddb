#include "runner/Base/Base_UTF8.h"

#include <bit>
#include <cstring>

uint32_t UTF8_Decode(const char** cursor) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  const uint32_t lead = p[0];
  if (lead < 0x80) {
    *cursor += 1;
    return lead;
  }
  const uint32_t second = p[1];
  if ((lead & 0x20) == 0) {
    if (second == 0) {
      *cursor += 1;
      return (lead & 0x1f) << 6;
    }
    *cursor += 2;
    return ((lead & 0x1f) << 6) + (second & 0x3f);
  }
  if (second == 0) {
    *cursor += 1;
    return (lead << 12) & 0xffff;
  }
  const uint32_t third = p[2];
  *cursor += third == 0 ? 2 : 3;
  return ((lead << 12) + ((second & 0x3f) << 6) + (third & 0x3f)) & 0xffff;
}

void UTF8_Encode(char** cursor, uint32_t cp) {
  cp &= 0xffff;
  auto* p = reinterpret_cast<unsigned char*>(*cursor);
  if (cp < 0x80) {
    p[0] = static_cast<unsigned char>(cp);
    *cursor += 1;
  } else if (cp < 0x800) {
    p[0] = static_cast<unsigned char>(0xc0 | (cp >> 6));
    p[1] = static_cast<unsigned char>(0x80 | (cp & 0x3f));
    *cursor += 2;
  } else {
    p[0] = static_cast<unsigned char>(0xe0 | (cp >> 12));
    p[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3f));
    p[2] = static_cast<unsigned char>(0x80 | (cp & 0x3f));
    *cursor += 3;
  }
}

int UTF8_Length(const char* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (*text != '\0') {
    UTF8_Decode(&text);
    ++n;
  }
  return n;
}

int UTF8_CompareN(const char* a, const char* b, int n) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (int i = 0; i < n; ++i) {
    if (*a == '\0' && *b == '\0') return 0;
    const int ca = *a != '\0' ? static_cast<int>(UTF8_Decode(&a)) : 0;
    const int cb = *b != '\0' ? static_cast<int>(UTF8_Decode(&b)) : 0;
    if (ca != cb) return ca - cb;
  }
  return 0;
}

void BaseUTF8_EncodeThree(char** cursor, uint32_t cp) {
  auto* p = reinterpret_cast<unsigned char*>(*cursor);
  p[0] = static_cast<unsigned char>(0xe0 | ((cp >> 12) & 0x0f));
  p[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3f));
  p[2] = static_cast<unsigned char>(0x80 | (cp & 0x3f));
  *cursor += 3;
}

const char* BaseUTF8_Skip(const char* text, int64_t n) {
  for (; n > 0 && *text != '\0'; --n) UTF8_Decode(&text);
  return text;
}

static_assert(std::endian::native == std::endian::little);

bool BaseUTF8_IsShortest(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + std::strlen(text);
  const auto follows = [](unsigned char b) { return (b & 0xc0) == 0x80; };
  for (;;) {
    // Most texts are mostly ASCII: eight bytes at a time up to the next byte that is not.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t high = word & 0x8080808080808080u;
      if (high != 0) {
        p += std::countr_zero(high) / 8;  // the lowest bits hold the first byte
        break;
      }
      p += 8;
    }
    const unsigned char lead = p[0];
    if (lead < 0x80) {
      if (lead == 0) return true;
      ++p;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      if (!follows(p[1])) return false;
      p += 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      // The NUL is no continuation byte, so a cut sequence fails here without reading past it.
      if (!follows(p[1]) || (lead == 0xe0 && p[1] < 0xa0) || !follows(p[2])) return false;
      p += 3;
    } else {
      return false;
    }
  }
}

const char* BaseUTF8_MatchAt(const char* text, const char* sub) {
  while (*sub != '\0') {
    if (*text == '\0' || UTF8_Decode(&text) != UTF8_Decode(&sub)) return nullptr;
  }
  return text;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[at] (2 to 4 bytes), 0 when there is none.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the second byte's range, narrower after some leads
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || text.size() - at < length) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string BaseUTF8_Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&](uint8_t c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x80) {
      const size_t length = SequenceLength(text, at);
      // U+0080..U+009F, written C2 80..C2 9F, are the C1 controls.
      const bool control = length == 2 && c == 0xC2 && static_cast<uint8_t>(text[at + 1]) <= 0x9F;
      if (length == 0 || control) {
        escape(c);
        ++at;
        if (control) escape(static_cast<uint8_t>(text[at++]));
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          escape(c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++at;
  }
  return out;
}
