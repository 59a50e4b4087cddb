#include "runner/Code/Code_Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/Base/Base_UTF8.h"
#include "runner/Bytes/Bytes_CRC32.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_State.h"

namespace {

using STextHeader = SCodeTextHeader;

inline STextHeader* HeaderOf(const char* text) {
  return reinterpret_cast<STextHeader*>(const_cast<char*>(text) - sizeof(STextHeader));
}

inline char* CharactersOf(void* block) { return static_cast<char*>(block) + sizeof(STextHeader); }

inline size_t RoomOf(const char* text) {
  const STextHeader* header = HeaderOf(text);
  return header->room != 0 ? header->room : MemoryManager_GetSize(header) - sizeof(STextHeader) - 1;
}

// The room a block of `size` bytes gives a text, as the header keeps it.
constexpr uint16_t KeptRoom(size_t size) {
  const size_t room = size - sizeof(STextHeader) - 1;
  return room <= UINT16_MAX ? static_cast<uint16_t>(room) : 0;
}

constexpr STextHeader FreshHeader(int32_t holders, uint64_t length, int32_t characters, uint16_t room = 0) {
  return STextHeader{holders, characters, length, 0, 0, -1, false, room, 0, 0, nullptr};
}

// The character index: the byte place of every kStride-th character, so a jump anywhere walks fewer
// than kStride characters. A text gets one once jumps far from the last place found have walked as
// many characters as it has (each jump was a walk that long before), so a text read at scattered
// places pays for its index once and one read a single time pays nothing.
constexpr int64_t kStride = 32;

struct SPlaces {
  uint32_t byte[1];  // characters / kStride + 1 places
};

void DropPlaces(STextHeader* header) {
  if (header->places != nullptr) MEM_FREE(header->places);
  header->places = nullptr;
  header->walked = 0;
}

// The index of a text of `characters` characters that are not all single bytes.
SPlaces* MakePlaces(const char* text, int64_t characters) {
  const int64_t count = characters / kStride + 1;
  auto* places = static_cast<SPlaces*>(MemoryManager_Alloc(sizeof(uint32_t) * count, __FILE__, __LINE__, false));
  const char* at = text;
  for (int64_t k = 0; k < count; ++k) {
    places->byte[k] = static_cast<uint32_t>(at - text);
    at = BaseUTF8_Skip(at, kStride);
  }
  return places;
}

// Freed blocks of short texts kept for the next ones, by block size, linked through their first
// bytes: a loop that makes and drops a text an iteration would otherwise pay the allocator twice for
// each. While kept they are out of the memory manager's counts, as freed blocks are. Texts are made
// and freed on the main thread alone.
constexpr size_t kSpareSizes[] = {64, 96, 128};
constexpr int kSpareClasses = 3;
constexpr int32_t kSpareLimit = 256;  // blocks of each size
struct SSpareTexts {
  void* first[kSpareClasses] = {};
  int32_t count[kSpareClasses] = {};
};
SSpareTexts spareTexts;

// The class of blocks of `size` bytes that holds a block asked for with that many (-1: none).
constexpr int SpareClassFor(size_t size) { return size <= 64 ? 0 : size <= 96 ? 1 : size <= 128 ? 2 : -1; }

// A text of `length` bytes in a new block of `size` bytes from the memory manager: out of line, so the
// common make (a kept block) saves no registers.
[[gnu::noinline]] char* TextInNewBlock(size_t length, size_t size) {
  void* block = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
  *static_cast<STextHeader*>(block) = FreshHeader(1, length, -1, KeptRoom(size));
  char* text = CharactersOf(block);
  text[length] = '\0';
  return text;
}

[[gnu::always_inline]] inline char* TextWithRoom(size_t length, size_t room) {
  const size_t size = sizeof(STextHeader) + room + 1;
  const int c = SpareClassFor(size);
  if (c < 0) return TextInNewBlock(length, size);
  void* block = spareTexts.first[c];
  if (block == nullptr) return TextInNewBlock(length, kSpareSizes[c]);
  std::memcpy(&spareTexts.first[c], block, sizeof(void*));
  --spareTexts.count[c];
  Memory_CountKept(static_cast<int64_t>(kSpareSizes[c]), 1);
  *static_cast<STextHeader*>(block) = FreshHeader(1, length, -1, KeptRoom(kSpareSizes[c]));
  char* text = CharactersOf(block);
  text[length] = '\0';
  return text;
}

[[gnu::always_inline]] inline bool IsAscii(const char* bytes, size_t length) {
  uint64_t seen = 0;
  if (length >= 8) {
    // Whole words, the last one overlapping those before: no byte at a time.
    for (size_t i = 0; i + 8 < length; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      seen |= word;
    }
    uint64_t last;
    std::memcpy(&last, bytes + length - 8, 8);
    seen |= last;
  } else if (length >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, bytes, 4);
    std::memcpy(&tail, bytes + length - 4, 4);
    seen = head | tail;
  } else if (length > 0) {
    seen = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[length / 2]) |
           static_cast<unsigned char>(bytes[length - 1]);
  }
  return (seen & 0x8080808080808080u) == 0;
}

// The first and the last word of a run of n bytes (one to two words long) moved, both read before
// either is written; their bits joined, for the ASCII test.
template <typename W>
[[gnu::always_inline]] inline W CopyEnds(char* to, const char* from, size_t n) {
  W head, tail;
  std::memcpy(&head, from, sizeof(W));
  std::memcpy(&tail, from + n - sizeof(W), sizeof(W));
  std::memcpy(to, &head, sizeof(W));
  std::memcpy(to + n - sizeof(W), &tail, sizeof(W));
  return head | tail;
}

// memcpy of n bytes, a short run (nearly every append's tail) without the library call: every byte is
// read before any is written. kAscii: also whether every byte copied is ASCII, told from the words it
// moves, so that an append's tail is looked at once.
template <bool kAscii>
[[gnu::always_inline]] inline bool CopyBytesOf(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
    return kAscii && IsAscii(from, n);
  }
  if (n >= 8) return (CopyEnds<uint64_t>(to, from, n) & 0x8080808080808080u) == 0;
  if (n >= 4) return (CopyEnds<uint32_t>(to, from, n) & 0x80808080u) == 0;
  if (n == 0) return true;
  const char first = from[0], middle = from[n / 2], last = from[n - 1];
  to[0] = first;
  to[n / 2] = middle;
  to[n - 1] = last;
  return ((static_cast<unsigned char>(first) | static_cast<unsigned char>(middle) | static_cast<unsigned char>(last)) &
          0x80u) == 0;
}

[[gnu::always_inline]] inline void CopyBytes(char* to, const char* from, size_t n) { CopyBytesOf<false>(to, from, n); }
[[gnu::always_inline]] inline bool CopyBytesAscii(char* to, const char* from, size_t n) {
  return CopyBytesOf<true>(to, from, n);
}

// Whether a text is known to be all ASCII: as many characters as bytes, the last one too. A last byte
// of 0x80 or above counts as a character of its own only because the text ends there, and takes the
// first byte of anything put after it.
bool AllAscii(const char* text) {
  const STextHeader* header = HeaderOf(text);
  return header->characters >= 0 && static_cast<uint64_t>(header->characters) == header->length &&
         (header->length == 0 || static_cast<unsigned char>(text[header->length - 1]) < 0x80);
}

// The one-character texts of the ASCII characters, shared by every part of one character taken from
// any text: a walk over a text's characters makes no blocks. They live outside the memory manager
// and their count never reaches zero.
struct SStaticText {
  STextHeader header;
  char characters[8];
};
constexpr int32_t kStaticHolders = INT32_MAX / 2;

struct SSingles {
  SStaticText text[128];
};
constexpr SSingles MakeSingles() {
  SSingles s{};
  for (int c = 0; c < 128; ++c) {
    s.text[c].header = FreshHeader(kStaticHolders, 1, 1);
    s.text[c].header.shortest = 1;
    s.text[c].characters[0] = static_cast<char>(c);
  }
  return s;
}
// Made before the program runs: a reader needs no guard.
constinit SSingles singles = MakeSingles();

char* SingleCharacter(unsigned char c) {
  static_assert(offsetof(SStaticText, characters) == sizeof(STextHeader), "the characters follow the header");
  return Code_TextShare(singles.text[c].characters);
}

}  // namespace

char* Code_TextNew(size_t length) { return TextWithRoom(length, length); }

char* Code_TextFrom(const char* bytes, size_t length) {
  char* text = TextWithRoom(length, length);
  CopyBytes(text, bytes, length);
  return text;
}

char* Code_TextDup(const char* text) { return text != nullptr ? Code_TextFrom(text, std::strlen(text)) : nullptr; }

char* Code_TextConcat(const char* a, const char* b) {
  const size_t lengthA = a != nullptr ? std::strlen(a) : 0;
  const size_t lengthB = b != nullptr ? std::strlen(b) : 0;
  char* text = Code_TextNew(lengthA + lengthB);
  if (lengthA > 0) std::memcpy(text, a, lengthA);
  if (lengthB > 0) std::memcpy(text + lengthA, b, lengthB);
  return text;
}

void Code_TextFinish(char* text, size_t length, int32_t characters) {
  STextHeader* header = HeaderOf(text);
  if (length > header->length) return;
  DropPlaces(header);
  *header = FreshHeader(header->holders, length, characters, header->room);
  text[length] = '\0';
}

char* Code_TextAdopt(char* block) {
  if (block == nullptr) return nullptr;
  const size_t length = std::strlen(block);
  if (MemoryManager_GetSize(block) < sizeof(STextHeader) + length + 1) {
    char* text = Code_TextFrom(block, length);
    MEM_FREE(block);
    return text;
  }
  // A block with room to spare keeps its place: the characters move up past the header.
  std::memmove(CharactersOf(block), block, length + 1);
  *reinterpret_cast<STextHeader*>(block) = FreshHeader(1, length, -1);
  return CharactersOf(block);
}

namespace {

// The rest of Code_TextFreeHeld for a text with a character index or a block no kept size fits.
[[gnu::noinline]] void FreeHeldSlow(STextHeader* header) {
  DropPlaces(header);
  const size_t size = header->room != 0 ? sizeof(STextHeader) + header->room + 1 : MemoryManager_GetSize(header);
  if (const int c = SpareClassFor(size); c >= 0 && size == kSpareSizes[c] && spareTexts.count[c] < kSpareLimit) {
    Memory_CountKept(-static_cast<int64_t>(size), -1);
    std::memcpy(static_cast<void*>(header), &spareTexts.first[c], sizeof(void*));
    spareTexts.first[c] = header;
    ++spareTexts.count[c];
    return;
  }
  MEM_FREE(header);
}

}  // namespace

void Code_TextFreeHeld(char* text) {
  STextHeader* header = HeaderOf(text);
  // A short text's block (nearly every one) kept without a call: its header is written afresh when
  // it is taken again.
  const size_t size = sizeof(STextHeader) + header->room + 1;
  if (header->places == nullptr && (size == kSpareSizes[0] || size == kSpareSizes[1] || size == kSpareSizes[2])) {
    const int c = SpareClassFor(size);
    if (spareTexts.count[c] < kSpareLimit) {
      Memory_CountKept(-static_cast<int64_t>(size), -1);
      std::memcpy(static_cast<void*>(header), &spareTexts.first[c], sizeof(void*));
      spareTexts.first[c] = header;
      ++spareTexts.count[c];
      return;
    }
  }
  FreeHeldSlow(header);
}

void Code_TextReleaseSpares() {
  for (int c = 0; c < kSpareClasses; ++c) {
    while (void* block = spareTexts.first[c]) {
      std::memcpy(&spareTexts.first[c], block, sizeof(void*));
      MemoryManager_Wake(block);
      MEM_FREE(block);
    }
    spareTexts.count[c] = 0;
  }
}

int32_t Code_TextHolders(const char* text) { return text != nullptr ? HeaderOf(text)->holders : 0; }

namespace {

// Whether the text's bytes are all ASCII, none of them a terminator: then each is a character, and the
// text is in shortest form. Eight at a time, without decoding.
bool AllAscii(const char* text, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHigh = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, text + i, sizeof(w));
    if (((w | ((w - kOnes) & ~w)) & kHigh) != 0) return false;
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

}  // namespace

int32_t Code_TextCountCharacters(const char* text) {
  STextHeader* header = HeaderOf(text);
  header->characters = header->length <= INT32_MAX && AllAscii(text, header->length)
                           ? static_cast<int32_t>(header->length)
                           : UTF8_Length(text);
  return header->characters;
}

bool Code_TextTestShortest(const char* text) {
  STextHeader* header = HeaderOf(text);
  header->shortest = AllAscii(text, header->length) || BaseUTF8_IsShortest(text) ? 1 : 0;
  return header->shortest == 1;
}

uint32_t Code_TextHashCrc32(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  STextHeader* header = HeaderOf(text);
  // A key's short run in line, without the two calls through CRC32_Buffer.
  if (header->length <= kCRC32ShortRun) {
    Code_TextHashInLine(text);
    return header->crc;
  }
  header->crc = CRC32_Buffer(text, static_cast<int64_t>(header->length));
  header->hashed = true;
  return header->crc;
}

constexpr size_t kShortPart = 64;

namespace {

[[gnu::noinline]] char* PartOf(const char* text, int64_t first, int64_t n) {
  // A text of single-byte characters, counted, is cut where its bytes are: no call to find the place.
  const STextHeader* header = HeaderOf(text);
  const bool single = header->characters >= 0 && static_cast<uint64_t>(header->characters) == header->length;
  const char* from =
      single ? text + std::min<uint64_t>(static_cast<uint64_t>(first), header->length) : Code_TextSkip(text, first);
  // One ASCII character: its shared text, and no walk for where it ends.
  if (n == 1 && *from != '\0' && static_cast<unsigned char>(*from) < 0x80) {
    return SingleCharacter(static_cast<unsigned char>(*from));
  }
  const char* to = single ? text + std::min<uint64_t>(static_cast<uint64_t>(first + n), header->length)
                          : Code_TextSkip(text, first + n);
  const size_t bytes = static_cast<size_t>(to - from);
  char* part = TextWithRoom(bytes, bytes);
  // Whole characters of a text in shortest form are in shortest form, and so is ASCII: a short part's
  // bytes are looked at once here (a very short one's as they are copied) rather than walked again by
  // the first search in it.
  bool ascii;
  if (bytes <= 16) {
    ascii = CopyBytesAscii(part, from, bytes);
  } else {
    CopyBytes(part, from, bytes);
    ascii = bytes <= kShortPart && IsAscii(from, bytes);
  }
  if (n <= INT32_MAX) HeaderOf(part)->characters = static_cast<int32_t>(n);
  if (HeaderOf(text)->shortest == 1 || ascii) HeaderOf(part)->shortest = 1;
  return part;
}

}  // namespace

char* Code_TextPart(const char* text, int64_t first, int64_t n) {
  // One ASCII character of a counted single-byte text (a walk over it): no call, so no saved registers.
  const STextHeader* header = HeaderOf(text);
  if (n == 1 && header->characters >= 0 && static_cast<uint64_t>(header->characters) == header->length &&
      static_cast<uint64_t>(first) < header->length && static_cast<unsigned char>(text[first] - 1) < 0x7f) {
    return SingleCharacter(static_cast<unsigned char>(text[first]));
  }
  return PartOf(text, first, n);
}

const char* Code_TextSkip(const char* text, int64_t n) {
  if (text == nullptr || n <= 0) return text;
  STextHeader* header = HeaderOf(text);
  const int64_t characters = Code_TextCharacters(text);
  if (static_cast<uint64_t>(characters) == header->length) {
    return text + (static_cast<uint64_t>(n) < header->length ? static_cast<uint64_t>(n) : header->length);
  }
  if (n >= characters) return text + header->length;
  const char* from = text;
  int64_t skipped = 0;
  const int64_t cursor = header->cursorCharacter;
  if (cursor > 0 && cursor <= n && n - cursor < kStride) {
    // On from the last place found: a walk over the characters in order steps one at a time.
    from = text + header->cursorByte;
    skipped = cursor;
  } else if (cursor > n && cursor - n < kStride && Code_TextIsShortest(text)) {
    // Back from it: in shortest form a character starts on every byte that is no continuation byte.
    from = text + header->cursorByte;
    for (int64_t back = cursor - n; back > 0; --back) {
      do {
        --from;
      } while ((static_cast<unsigned char>(*from) & 0xc0) == 0x80);
    }
    skipped = n;
  } else {
    if (header->places == nullptr && header->length <= UINT32_MAX) {
      header->walked += n < cursor || cursor == 0 ? n : n - cursor;
      if (header->walked >= characters) header->places = MakePlaces(text, characters);
    }
    if (header->places != nullptr) {
      const int64_t k = n / kStride;
      from = text + static_cast<const SPlaces*>(header->places)->byte[k];
      skipped = k * kStride;
    } else if (cursor > 0 && cursor <= n) {
      from = text + header->cursorByte;
      skipped = cursor;
    }
  }
  const char* at = BaseUTF8_Skip(from, n - skipped);
  // Only a place short of the end is known to be character n.
  if (*at != '\0' && n <= INT32_MAX && static_cast<uint64_t>(at - text) <= UINT32_MAX) {
    header->cursorCharacter = static_cast<int32_t>(n);
    header->cursorByte = static_cast<uint32_t>(at - text);
  }
  return at;
}

namespace {

// The append that makes a new block, or asks the memory manager for the room, or drops an index.
[[gnu::noinline]] char* AppendSlow(char* text, const char* tail, size_t tailLength) {
  if (text == nullptr) return Code_TextFrom(tail, tailLength);
  STextHeader* header = HeaderOf(text);
  const size_t length = header->length;
  const size_t need = length + tailLength;
  // An ASCII text keeps an exact count past an ASCII tail (known once it is copied).
  const bool asciiText = AllAscii(text);
  const int32_t textCharacters = header->characters;
  if (header->holders != 1 || RoomOf(text) < need) {
    // The tail may be the old text's own characters: both are copied before it is given up. The new
    // text's header is whole but for the count.
    char* grown = TextWithRoom(need, need < 47 ? 47 : need + need / 2);
    CopyBytes(grown, text, length);
    if (CopyBytesAscii(grown + length, tail, tailLength) && asciiText) {
      HeaderOf(grown)->characters = textCharacters + static_cast<int32_t>(tailLength);
    }
    Code_TextRelease(text);
    return grown;
  }
  const bool asciiTail = CopyBytesAscii(text + length, tail, tailLength);
  const int32_t characters = asciiText && asciiTail ? textCharacters + static_cast<int32_t>(tailLength) : -1;
  text[need] = '\0';
  DropPlaces(header);
  *header = FreshHeader(header->holders, need, characters, header->room);
  return text;
}

// Code_TextFreeHeld of `text`, then `grown` back: a tail call of an append that calls nothing else.
[[gnu::noinline]] char* FreeAndGive(char* text, char* grown) {
  Code_TextFreeHeld(text);
  return grown;
}

// An append of a short tail to a short text into a new block of a kept size (the first append to a
// shared text), the block taken in line: a body whose common path calls nothing and so saves no
// registers. The rest goes to AppendSlow.
[[gnu::noinline]] char* AppendInNew(char* text, const char* tail, size_t tailLength) {
  STextHeader* header = HeaderOf(text);
  const size_t length = header->length;
  // Two parts of at most 16 bytes fit the least room a grown text gets: always the same kept size.
  constexpr size_t kLeastRoom = 47;
  constexpr int c = SpareClassFor(sizeof(STextHeader) + kLeastRoom + 1);
  static_assert(c >= 0 && 16 + 16 <= kLeastRoom);
  void* block = spareTexts.first[c];
  if (length > 16 || tailLength > 16 || block == nullptr) return AppendSlow(text, tail, tailLength);
  const size_t need = length + tailLength;
  std::memcpy(&spareTexts.first[c], block, sizeof(void*));
  --spareTexts.count[c];
  Memory_CountKept(static_cast<int64_t>(kSpareSizes[c]), 1);
  *static_cast<STextHeader*>(block) = FreshHeader(1, need, -1, KeptRoom(kSpareSizes[c]));
  char* grown = CharactersOf(block);
  // The tail may be the old text's own characters: both are copied before it is given up. The copies
  // tell whether all the bytes are ASCII; a count of one character a byte then carries over.
  const bool ascii = CopyBytesAscii(grown, text, length) & CopyBytesAscii(grown + length, tail, tailLength);
  if (ascii && static_cast<uint64_t>(header->characters) == length) {
    HeaderOf(grown)->characters = header->characters + static_cast<int32_t>(tailLength);
  }
  grown[need] = '\0';
  if (--header->holders <= 0) return FreeAndGive(text, grown);
  return grown;
}

}  // namespace

namespace {

// Whether Code_TextAppend writes `tailLength` bytes after the text in place: its sole holder, no index,
// a short tail and room for it.
[[gnu::always_inline]] inline bool AppendsInPlace(const STextHeader* header, size_t tailLength) {
  return header->holders == 1 && header->places == nullptr && tailLength <= 16 &&
         header->length + tailLength <= header->room;
}

// The append in place (AppendsInPlace): a body that makes no call (a short tail's copy is in line) and
// so saves no registers. The count is `characters` when given (>= 0), else as the bytes tell it.
[[gnu::always_inline]] inline void AppendInPlace(char* text, STextHeader* header, const char* tail, size_t tailLength,
                                                 int32_t characters = -1) {
  const size_t length = header->length;
  const size_t need = length + tailLength;
  const bool asciiText = AllAscii(text);
  const int32_t textCharacters = header->characters;
  const bool asciiTail = CopyBytesAscii(text + length, tail, tailLength);
  text[need] = '\0';
  // What FreshHeader would give, written field by field: the holder, the room and the (absent) index stay.
  header->characters = characters >= 0          ? characters
                       : asciiText && asciiTail ? textCharacters + static_cast<int32_t>(tailLength)
                                                : -1;
  header->length = need;
  header->cursorCharacter = 0;
  header->cursorByte = 0;
  header->shortest = -1;
  header->hashed = false;
  header->crc = 0;
  header->walked = 0;
}

}  // namespace

char* Code_TextAppend(char* text, const char* tail, size_t tailLength) {
  if (text == nullptr) return AppendSlow(text, tail, tailLength);
  STextHeader* header = HeaderOf(text);
  if (!AppendsInPlace(header, tailLength)) {
    if (header->holders != 1 || header->length + tailLength > header->room) return AppendInNew(text, tail, tailLength);
    return AppendSlow(text, tail, tailLength);
  }
  AppendInPlace(text, header, tail, tailLength);
  return text;
}

char* Code_TextSum(char* a, char* b) {
  const size_t lengthA = Code_TextLength(a);
  const size_t lengthB = Code_TextLength(b);
  // An empty side adds nothing: the other is the sum, shared.
  if (lengthB == 0 && a != nullptr) {
    Code_TextRelease(b);
    return a;
  }
  if (lengthA == 0) {
    Code_TextRelease(a);
    return b != nullptr ? b : Code_TextNew(0);
  }
  // b's count goes on from where a's ends when a is all ASCII.
  const int32_t charactersB = HeaderOf(b)->characters;
  const bool counted = charactersB >= 0 && AllAscii(a) && lengthA + charactersB <= INT32_MAX;
  char* sum;
  if (AppendsInPlace(HeaderOf(a), lengthB)) {
    // A text only the sum holds (a part of a longer sum) grows in place, here: the count is written once.
    AppendInPlace(a, HeaderOf(a), b, lengthB, counted ? static_cast<int32_t>(lengthA + charactersB) : -1);
    sum = a;
  } else if (HeaderOf(a)->holders == 1) {
    sum = Code_TextAppend(a, b, lengthB);
  } else {
    sum = TextWithRoom(lengthA + lengthB, lengthA + lengthB);
    CopyBytes(sum, a, lengthA);
    CopyBytes(sum + lengthA, b, lengthB);
    Code_TextRelease(a);
  }
  Code_TextRelease(b);
  if (counted) HeaderOf(sum)->characters = static_cast<int32_t>(lengthA + charactersB);
  return sum;
}
