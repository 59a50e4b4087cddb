#include "runner/Bytes/Bytes_Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void Base64_Encode(const void* bytes, int64_t length, char* output) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  char* out = output;
  for (int64_t i = 0; i < length; i += 3) {
    const int64_t left = length - i;
    const uint32_t b0 = in[i], b1 = left > 1 ? in[i + 1] : 0, b2 = left > 2 ? in[i + 2] : 0;
    *out++ = kAlphabet[b0 >> 2];
    *out++ = kAlphabet[(b0 & 3) << 4 | b1 >> 4];
    *out++ = left > 1 ? kAlphabet[(b1 & 15) << 2 | b2 >> 6] : '=';
    *out++ = left > 2 ? kAlphabet[b2 & 63] : '=';
  }
  *out = '\0';
}

int64_t Base64_Decode(const char* text, int64_t capacity, void* output, bool terminate) {
  auto* out = static_cast<uint8_t*>(output);
  int64_t written = 0;
  auto put = [&](uint32_t byte) {
    if (written < capacity - 1) out[written++] = static_cast<uint8_t>(byte);
  };
  if (text != nullptr) {
    uint32_t group = 0;
    int have = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      const int v = Sextet(*p);
      if (v < 0) break;  // "=" and every other stop character
      group = group << 6 | static_cast<uint32_t>(v);
      if (++have == 4) {
        put(group >> 16);
        put(group >> 8 & 0xFF);
        put(group & 0xFF);
        group = 0;
        have = 0;
      }
    }
    if (have == 2) {
      put(group >> 4);
    } else if (have == 3) {
      put(group >> 10);
      put(group >> 2 & 0xFF);
    }
  }
  if (terminate && written < capacity - 1) out[written] = 0;
  return written;
}
