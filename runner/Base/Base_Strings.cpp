#include "runner/Base/Base_Strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// A block of n bytes and the terminator; the caller fills the n bytes.
char* NewText(size_t n) {
  char* block = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
  block[n] = '\0';
  return block;
}

char* CopyOf(const char* begin, const char* end) {
  const size_t n = static_cast<size_t>(end - begin);
  char* block = NewText(n);
  std::memcpy(block, begin, n);
  return block;
}

char* CopyOf(const char* text) { return text != nullptr ? CopyOf(text, text + std::strlen(text)) : nullptr; }

// The first place of sub (m > 0 bytes) in [p, end), comparing bytes.
const char* FindBytes(const char* p, const char* end, const char* sub, size_t m) {
  const auto n = static_cast<size_t>(end - p);
  if (m == 1) return static_cast<const char*>(std::memchr(p, sub[0], n));
  if (m <= 8) {
    // The C library's two-way search costs more to start than a short needle saves. Its last byte is
    // the one looked for: in UTF-8 a continuation byte tells more than a lead byte.
    const char last = sub[m - 1];
    for (const char* q = p + m - 1; q < end; ++q) {
      q = static_cast<const char*>(std::memchr(q, last, static_cast<size_t>(end - q)));
      if (q == nullptr) return nullptr;
      if (std::memcmp(q - (m - 1), sub, m - 1) == 0) return q - (m - 1);
    }
    return nullptr;
  }
  return static_cast<const char*>(memmem(p, n, sub, m));
}

// Finds sub (non-empty) by characters in [from, end), where `from` is a character boundary and `end`
// the text's NUL. `bytewise` says both texts are in shortest form, where a byte search finds the same
// places; otherwise a match may differ from sub in its bytes.
bool FindChars(const char* from, const char* end, const char* sub, size_t subLength, bool bytewise, const char** start,
               const char** after) {
  if (bytewise) {
    const char* found = FindBytes(from, end, sub, subLength);
    if (found == nullptr) return false;
    *start = found;
    *after = found + subLength;
    return true;
  }
  const char* subRest = sub;
  const uint32_t first = UTF8_Decode(&subRest);
  for (const char* p = from; *p != '\0';) {
    const char* next = p;
    if (UTF8_Decode(&next) == first) {
      if (const char* matchEnd = BaseUTF8_MatchAt(p, sub)) {
        *start = p;
        *after = matchEnd;
        return true;
      }
    }
    p = next;
  }
  return false;
}

// A text written piece by piece straight into a memory-manager block, which grows by doubling; the
// block may end up larger than its text.
// A growing text that refuses to pass `limit` bytes.
class TextBuilder {
 public:
  TextBuilder(size_t capacity, size_t limit) : m_capacity(capacity), m_limit(limit), m_block(NewText(capacity)) {}
  ~TextBuilder() {
    if (m_block != nullptr) MEM_FREE(m_block);
  }
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;
  bool Append(const char* bytes, size_t n) {
    if (n > m_limit - m_used) return false;
    if (m_used + n > m_capacity) Grow(m_used + n);
    std::memcpy(m_block + m_used, bytes, n);
    m_used += n;
    return true;
  }
  char* Take() {
    m_block[m_used] = '\0';
    return std::exchange(m_block, nullptr);
  }

 private:
  void Grow(size_t need) {
    const size_t capacity = std::min(std::max(need, m_capacity * 2), m_limit);
    char* block = NewText(capacity);
    std::memcpy(block, m_block, m_used);
    MEM_FREE(m_block);
    m_block = block;
    m_capacity = capacity;
  }
  size_t m_used = 0;
  size_t m_capacity;
  size_t m_limit;
  char* m_block;
};

char* TooLong(bool* tooLong) {
  if (tooLong != nullptr) *tooLong = true;
  return nullptr;
}

int64_t ClampToFirst(int32_t index) { return std::max<int64_t>(index, 1) - 1; }

}  // namespace

double Base_StringToReal(const char* text) {
  if (text == nullptr) return 0.0;
  std::string kept;
  for (const char* p = text; *p != '\0';) {
    const uint32_t cp = UTF8_Decode(&p);
    if (cp < 0x80) kept += static_cast<char>(cp);
  }
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  const auto first = std::find_if_not(kept.begin(), kept.end(), blank);
  const auto last = std::find_if_not(kept.rbegin(), kept.rend(), blank).base();
  if (first >= last) return 0.0;
  const std::string number(first, last);
  double value = 0.0;
  return Base_ParseRealPrefix(number.c_str(), &value) ? value : 0.0;
}

char* Base_StringFormatFixed(double value, int64_t width, int32_t decimals, bool* tooLong) {
  decimals = std::max(decimals, 0);
  const uint64_t field = width < 0 ? 0 - static_cast<uint64_t>(width) : static_cast<uint64_t>(width);
  // Refused before the C library is asked: it would build the digits of any precision first.
  if (field > kStringsMaxBuilt || static_cast<uint64_t>(decimals) + 2 > kStringsMaxBuilt) return TooLong(tooLong);
  const int digits = Base_Format(nullptr, 0, "%.*f", decimals, value);
  if (digits < 0) return NewText(0);
  const size_t n = static_cast<size_t>(digits);
  if (n > kStringsMaxBuilt) return TooLong(tooLong);
  const size_t pad = field > n ? static_cast<size_t>(field - n) : 0;
  char* block = NewText(n + pad);
  if (width > 0) {
    std::memset(block, ' ', pad);
    Base_Format(block + pad, n + 1, "%.*f", decimals, value);
  } else {
    Base_Format(block, n + 1, "%.*f", decimals, value);
    std::memset(block + n, ' ', pad);  // over the formatting's terminator; NewText put the last one
  }
  return block;
}

char* Base_StringChr(int32_t x) {
  char bytes[3];
  char* end = bytes;
  if (x <= 127) {
    const char byte = static_cast<char>(x & 0x7f);
    if (byte != '\0') *end++ = byte;
  } else if (x <= 2047) {
    UTF8_Encode(&end, static_cast<uint32_t>(x));
  } else {
    BaseUTF8_EncodeThree(&end, static_cast<uint32_t>(x) & 0xffff);
  }
  return CopyOf(bytes, end);
}

char* Base_StringAnsiChar(int32_t x) {
  const char byte = static_cast<char>(x & 0xff);
  return byte != '\0' ? CopyOf(&byte, &byte + 1) : NewText(0);
}

uint32_t Base_StringOrd(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  return UTF8_Decode(&text);
}

int32_t Base_StringPos(const char* sub, const char* text) {
  if (sub == nullptr || text == nullptr || *sub == '\0' || *text == '\0') return 0;
  return Base_StringPosKnown(sub, std::strlen(sub), text, std::strlen(text),
                             BaseUTF8_IsShortest(text) && BaseUTF8_IsShortest(sub), false);
}

int32_t Base_StringPosKnown(const char* sub, size_t subLength, const char* text, size_t textLength, bool shortest,
                            bool singleByteText) {
  if (sub == nullptr || text == nullptr || subLength == 0 || textLength == 0) return 0;
  const char* start = nullptr;
  const char* after = nullptr;
  if (!FindChars(text, text + textLength, sub, subLength, shortest, &start, &after)) return 0;
  if (singleByteText) return static_cast<int32_t>(start - text) + 1;
  int32_t position = 1;
  for (const char* p = text; p < start; UTF8_Decode(&p)) ++position;
  return position;
}

int32_t Base_StringCount(const char* sub, const char* text) {
  if (sub == nullptr || text == nullptr || *sub == '\0' || *text == '\0') return 0;
  const size_t m = std::strlen(sub);
  const char* end = text + std::strlen(text);
  int32_t count = 0;
  for (const char* p = FindBytes(text, end, sub, m); p != nullptr; p = FindBytes(p + 1, end, sub, m)) ++count;
  return count;
}

bool Base_StringCopyRange(int32_t index, int32_t count, int64_t length, int64_t* first, int64_t* n) {
  *first = ClampToFirst(index);
  *n = std::max<int64_t>(count, 0);
  if (*first + *n > length) *n = length - *first;
  return *n >= 0;
}

bool Base_StringCopy(const char* text, int32_t index, int32_t count, char** out) {
  *out = nullptr;
  if (text == nullptr) return true;
  int64_t start = 0;
  int64_t n = 0;
  if (!Base_StringCopyRange(index, count, UTF8_Length(text), &start, &n)) {
    *out = NewText(0);
    return false;
  }
  const char* from = BaseUTF8_Skip(text, start);
  *out = CopyOf(from, BaseUTF8_Skip(from, n));
  return true;
}

char* Base_StringCharAt(const char* text, int32_t index) {
  if (text == nullptr) return nullptr;
  const char* at = BaseUTF8_Skip(text, ClampToFirst(index));
  return *at != '\0' ? CopyOf(at, BaseUTF8_Skip(at, 1)) : nullptr;
}

int32_t Base_StringOrdAt(const char* text, int32_t index) {
  if (text == nullptr) return -1;
  const char* at = BaseUTF8_Skip(text, ClampToFirst(index));
  return *at != '\0' ? static_cast<int32_t>(UTF8_Decode(&at)) : -1;
}

int32_t Base_StringByteAt(const char* text, size_t length, int32_t index) {
  if (text == nullptr || length == 0) return 0;
  const int64_t at = std::clamp<int64_t>(index, 1, static_cast<int64_t>(length)) - 1;
  return static_cast<int8_t>(text[at]);
}

bool Base_StringSetByteAt(const char* text, int32_t pos, uint8_t byte, char** out) {
  *out = CopyOf(text);
  if (text == nullptr) return true;
  if (pos < 1 || static_cast<size_t>(pos) > std::strlen(text)) return false;
  (*out)[pos - 1] = static_cast<char>(byte);
  return true;
}

char* Base_StringDelete(const char* text, int32_t index, int32_t count) {
  if (text == nullptr) return nullptr;
  const int64_t i = static_cast<int64_t>(index) - 1;
  const int64_t length = UTF8_Length(text);
  if (i < 0 || i >= length) return CopyOf(text);
  const int64_t n = std::min<int64_t>(count, length - i);
  if (n <= 0) return CopyOf(text);
  const char* cut = BaseUTF8_Skip(text, i);
  const char* rest = BaseUTF8_Skip(cut, n);
  const size_t head = static_cast<size_t>(cut - text);
  const size_t tail = std::strlen(rest);
  char* block = NewText(head + tail);
  std::memcpy(block, text, head);
  std::memcpy(block + head, rest, tail);
  return block;
}

char* Base_StringInsert(const char* sub, const char* text, int32_t index) {
  if (sub == nullptr || text == nullptr) return nullptr;
  if (*sub == '\0') return CopyOf(text);
  const int64_t length = UTF8_Length(text);
  const char* at = BaseUTF8_Skip(text, std::clamp<int64_t>(index, 1, length + 1) - 1);
  const size_t head = static_cast<size_t>(at - text);
  const size_t middle = std::strlen(sub);
  const size_t tail = std::strlen(at);
  char* block = NewText(head + middle + tail);
  std::memcpy(block, text, head);
  std::memcpy(block + head, sub, middle);
  std::memcpy(block + head + middle, at, tail);
  return block;
}

char* Base_StringRepeat(const char* text, int32_t count, bool* tooLong) {
  if (text == nullptr || *text == '\0' || count < 1) return nullptr;
  const size_t length = std::strlen(text);
  if (static_cast<size_t>(count) > kStringsMaxBuilt / length) return TooLong(tooLong);
  const size_t total = length * static_cast<size_t>(count);
  char* block = NewText(total);
  std::memcpy(block, text, length);
  // Doubling what is already there: a few dozen copies whatever the count, not one per repeat.
  for (size_t filled = length; filled < total; filled *= 2) {
    std::memcpy(block + filled, block, std::min(filled, total - filled));
  }
  return block;
}

char* Base_StringKeep(const char* text, EStringsKeep keep) {
  if (text == nullptr || *text == '\0') return nullptr;
  const bool letters = keep != EStringsKeep::Digits;
  const bool digits = keep != EStringsKeep::Letters;
  std::string kept;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if ((letters && letter) || (digits && digit)) kept += c;
  }
  return CopyOf(kept.data(), kept.data() + kept.size());
}

char* Base_StringReplace(const char* text, const char* sub, const char* with, bool all, bool* tooLong) {
  if (text == nullptr) return nullptr;
  if (sub == nullptr || *sub == '\0') return CopyOf(text);
  const bool bytewise = BaseUTF8_IsShortest(text) && BaseUTF8_IsShortest(sub);
  const size_t subLength = std::strlen(sub);
  const size_t insertLength = with != nullptr ? std::strlen(with) : 0;
  const char* end = text + std::strlen(text);
  const char* rest = text;
  const char* start = nullptr;
  const char* after = nullptr;
  if (!FindChars(rest, end, sub, subLength, bytewise, &start, &after)) return CopyOf(text);
  if (bytewise && insertLength == subLength) {
    // The same size: one copy, then the places overwritten.
    if (all && subLength == 1) {
      // One byte for another: one branch-free pass beats a search per occurrence.
      const auto n = static_cast<size_t>(end - text);
      const char from = sub[0], to = with[0];
      char* block = NewText(n);
      for (size_t i = 0; i < n; ++i) block[i] = text[i] == from ? to : text[i];
      return block;
    }
    char* block = CopyOf(text, end);
    do {
      std::memcpy(block + (start - text), with, insertLength);
      rest = after;
    } while (all && rest < end && FindChars(rest, end, sub, subLength, true, &start, &after));
    return block;
  }
  // Where the inserted text is no longer than what it replaces, the result mostly fits in the text's size.
  const auto length = static_cast<size_t>(end - text);
  const size_t growth = insertLength > subLength ? std::min(length, 64 * (insertLength - subLength)) : 0;
  // A result no longer than the text is never refused, whatever its length.
  TextBuilder out(length + growth, std::max(length, kStringsMaxBuilt));
  do {
    if (!out.Append(rest, static_cast<size_t>(start - rest)) || (insertLength > 0 && !out.Append(with, insertLength))) {
      return TooLong(tooLong);
    }
    rest = after;
  } while (all && rest < end && FindChars(rest, end, sub, subLength, bytewise, &start, &after));
  if (!out.Append(rest, static_cast<size_t>(end - rest))) return TooLong(tooLong);
  return out.Take();
}
