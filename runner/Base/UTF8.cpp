#include "runner/Base/UTF8.h"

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
