// The texts values and the interpreter's stack entries hold: a memory-manager block with a share count,
// the byte length and the character count ahead of the characters. Copying a value shares its text;
// a holder about to change a text others share takes its own copy first. The pointer kept is the
// characters' own (NUL-terminated UTF-8), so every reader and every foreign call takes it as any C text.
// Texts made elsewhere (plain memory-manager blocks) enter through Code_TextAdopt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/Bytes/Bytes_CRC32.h"

// What a text carries ahead of its characters. Read here for the inline helpers below; only
// Code_Text.cpp writes it, but for the share count and a short text's hash in line.
struct SCodeTextHeader {
  int32_t holders;
  int32_t characters;  // -1 until counted
  uint64_t length;
  // The last character Code_TextSkip found (0: none), so a walk goes on from there.
  int32_t cursorCharacter;
  uint32_t cursorByte;
  int8_t shortest;  // BaseUTF8_IsShortest, -1 until tested: only then can a walk step back
  bool hashed;      // crc holds the text's CRC-32
  // Bytes the block holds past the header and the terminator, when it is below 65536 (0: ask the
  // memory manager), so an append in place needs no query.
  uint16_t room;
  uint32_t crc;
  // Characters walked by jumps far from the cursor, and the index of the characters they led to
  // (Code_Text.cpp), null until then.
  int64_t walked;
  void* places;
};
static_assert(sizeof(SCodeTextHeader) % 16 == 0, "the characters keep the block's alignment");

inline const SCodeTextHeader* Code_TextHeader(const char* text) {
  return reinterpret_cast<const SCodeTextHeader*>(text - sizeof(SCodeTextHeader));
}

// A text of `length` bytes with one holder: the terminator is written, the characters are the caller's.
char* Code_TextNew(size_t length);
// A text holding `length` bytes from `bytes` (which need no terminator).
char* Code_TextFrom(const char* bytes, size_t length);
// A text holding a copy of a C text; null for null.
char* Code_TextDup(const char* text);
// A text holding `a` then `b` (C texts; null reads as empty).
char* Code_TextConcat(const char* a, const char* b);
// Ends a text its caller alone holds after its first `length` bytes (at most as many as it has), which
// make `characters` characters (-1: not known): for a text written into room asked for ahead of knowing
// its length.
void Code_TextFinish(char* text, size_t length, int32_t characters);
// Turns a plain memory-manager block holding a C text into a text with one holder (the block is
// taken); null for null.
char* Code_TextAdopt(char* block);

// One holder more (the same pointer back) / one fewer: the last frees the block. Both take null.
[[gnu::always_inline]] inline char* Code_TextShare(char* text) {
  if (text != nullptr) ++const_cast<SCodeTextHeader*>(Code_TextHeader(text))->holders;
  return text;
}
// Frees the block of a text its last holder let go (Code_TextRelease), or keeps a short one's for the
// next text.
void Code_TextFreeHeld(char* text);
// Frees the blocks kept for the next texts (Code_ResetState).
void Code_TextReleaseSpares();
[[gnu::always_inline]] inline void Code_TextRelease(char* text) {
  if (text != nullptr && --const_cast<SCodeTextHeader*>(Code_TextHeader(text))->holders <= 0) Code_TextFreeHeld(text);
}
// Code_TextRelease of a text that is not null, but whether the block is to be freed is the caller's:
// true when the last holder let it go (then Code_TextFreeHeld), so a caller may free it by a tail call.
[[gnu::always_inline]] inline bool Code_TextDropShare(char* text) {
  return --const_cast<SCodeTextHeader*>(Code_TextHeader(text))->holders <= 0;
}

// Bytes before the terminator, and characters as UTF8_Length counts them (counted once); 0 for null.
inline size_t Code_TextLength(const char* text) { return text != nullptr ? Code_TextHeader(text)->length : 0; }
int32_t Code_TextCountCharacters(const char* text);  // the count made and kept, for a text not yet counted
inline int32_t Code_TextCharacters(const char* text) {
  if (text == nullptr) return 0;
  const int32_t known = Code_TextHeader(text)->characters;
  return known >= 0 ? known : Code_TextCountCharacters(text);
}

// Whether the first and the last word of n bytes (one to two words) at a and b are the same.
template <typename W>
inline bool Code_TextEndsSame(const char* a, const char* b, size_t n) {
  W a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(W));
  std::memcpy(&b0, b, sizeof(W));
  std::memcpy(&a1, a + n - sizeof(W), sizeof(W));
  std::memcpy(&b1, b + n - sizeof(W), sizeof(W));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether n bytes (at most 16) at a and b are the same: two overlapping words each, without a call.
inline bool Code_TextSameShort(const char* a, const char* b, size_t n) {
  if (n >= 8) return Code_TextEndsSame<uint64_t>(a, b, n);
  if (n >= 4) return Code_TextEndsSame<uint32_t>(a, b, n);
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Whether two texts hold the same bytes, null reading as the empty text. One block, or two lengths,
// decide it without a walk.
inline bool Code_TextSame(const char* a, const char* b) {
  if (a == b) return true;
  const size_t n = Code_TextLength(a);
  if (n != Code_TextLength(b)) return false;
  // Short texts (map keys, names) without the library call.
  return n <= 16 ? Code_TextSameShort(a, b, n) : std::memcmp(a, b, n) == 0;
}

// The order of two texts as strcmp gives it (bytes as unsigned), negative, 0 or positive, null reading
// as the empty text; one block decides it without a walk.
inline int Code_TextCompare(const char* a, const char* b) {
  if (a == b) return 0;
  const size_t na = Code_TextLength(a);
  const size_t nb = Code_TextLength(b);
  const int c = std::memcmp(a != nullptr ? a : "", b != nullptr ? b : "", na < nb ? na : nb);
  if (c != 0) return c;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// The CRC-32 of the text's bytes (runner/Bytes/Bytes_CRC32.h), worked out once per text; 0xFFFFFFFF for
// null.
uint32_t Code_TextHashCrc32(const char* text);  // the CRC worked out and kept, for a text not yet hashed
// Code_TextHashCrc32 of a text not null, a short one's in line: a map's search of a new key then makes no call.
[[gnu::always_inline]] inline void Code_TextHashInLine(const char* text) {
  auto* header = const_cast<SCodeTextHeader*>(Code_TextHeader(text));
  if (header->length > kCRC32ShortRun) {
    Code_TextHashCrc32(text);
    return;
  }
  header->crc = CRC32_ShortRun(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(text), header->length);
  header->hashed = true;
}
inline uint32_t Code_TextCrc32(const char* text) {
  if (text != nullptr && Code_TextHeader(text)->hashed) return Code_TextHeader(text)->crc;
  return Code_TextHashCrc32(text);
}

// Whether the text is in shortest form (BaseUTF8_IsShortest), tested once; true for null.
bool Code_TextTestShortest(const char* text);  // the test made and kept, for a text not yet tested
inline bool Code_TextIsShortest(const char* text) {
  if (text == nullptr) return true;
  const int8_t known = Code_TextHeader(text)->shortest;
  return known >= 0 ? known == 1 : Code_TextTestShortest(text);
}
// Whether every character of the text is one byte, so characters and bytes are counted alike.
inline bool Code_TextIsSingleBytes(const char* text) {
  return static_cast<size_t>(Code_TextCharacters(text)) == Code_TextLength(text);
}

// A new text holding the n characters of `text` from character `first` (0-based; the caller keeps both
// inside the text), its character count known from the start.
char* Code_TextPart(const char* text, int64_t first, int64_t n);

// The text after its first n characters, as BaseUTF8_Skip gives it: no walk for a text of single-byte
// characters; for another, a walk on from the place the last call found (back from it too when the text
// is in shortest form), so a loop over a text's characters either way is linear.
const char* Code_TextSkip(const char* text, int64_t n);

// `text` followed by `tail`, written in place when the caller is its only holder and the block has room
// (it grows by half again past the need, so a run of appends is linear); otherwise into a new text,
// the caller's share of the old one given up. Takes null as an empty text.
char* Code_TextAppend(char* text, const char* tail, size_t tailLength);

// `a` followed by `b`, both shares given up for it (either may be null, read as empty): a side that
// adds nothing leaves the other shared, and a text the caller alone holds grows in place.
char* Code_TextSum(char* a, char* b);
