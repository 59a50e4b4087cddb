#include "runner/Code/Code_Text.h"

#include <cstring>

#include "runner/Base/Base_UTF8.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

struct STextHeader {
  int32_t holders;
  int32_t characters;  // -1 until counted
  uint64_t length;
  // The last character Code_TextSkip found (0: none), so a walk goes on from there.
  int32_t cursorCharacter;
  uint32_t cursorByte;
  int32_t shortest;  // BaseUTF8_IsShortest, -1 until tested: only then can a walk step back
  int32_t unused;
};
static_assert(sizeof(STextHeader) % 8 == 0, "the characters keep the block's alignment");

inline STextHeader* HeaderOf(const char* text) {
  return reinterpret_cast<STextHeader*>(const_cast<char*>(text) - sizeof(STextHeader));
}

inline char* CharactersOf(void* block) { return static_cast<char*>(block) + sizeof(STextHeader); }

inline size_t RoomOf(const char* text) { return MemoryManager_GetSize(HeaderOf(text)) - sizeof(STextHeader) - 1; }

char* TextWithRoom(size_t length, size_t room) {
  void* block = MemoryManager_Alloc(sizeof(STextHeader) + room + 1, __FILE__, __LINE__, false);
  *static_cast<STextHeader*>(block) = {1, -1, length, 0, 0, -1, 0};
  char* text = CharactersOf(block);
  text[length] = '\0';
  return text;
}

bool IsAscii(const char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

}  // namespace

char* Code_TextNew(size_t length) { return TextWithRoom(length, length); }

char* Code_TextFrom(const char* bytes, size_t length) {
  char* text = TextWithRoom(length, length);
  if (length > 0) std::memcpy(text, bytes, length);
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
  *header = {header->holders, characters, length, 0, 0, -1, 0};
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
  *reinterpret_cast<STextHeader*>(block) = {1, -1, length, 0, 0, -1, 0};
  return CharactersOf(block);
}

char* Code_TextShare(char* text) {
  if (text != nullptr) ++HeaderOf(text)->holders;
  return text;
}

void Code_TextRelease(char* text) {
  if (text == nullptr) return;
  STextHeader* header = HeaderOf(text);
  if (--header->holders <= 0) MEM_FREE(header);
}

int32_t Code_TextHolders(const char* text) { return text != nullptr ? HeaderOf(text)->holders : 0; }

size_t Code_TextLength(const char* text) { return text != nullptr ? HeaderOf(text)->length : 0; }

int32_t Code_TextCharacters(const char* text) {
  if (text == nullptr) return 0;
  STextHeader* header = HeaderOf(text);
  if (header->characters < 0) header->characters = UTF8_Length(text);
  return header->characters;
}

bool Code_TextIsShortest(const char* text) {
  if (text == nullptr) return true;
  STextHeader* header = HeaderOf(text);
  if (header->shortest < 0) header->shortest = BaseUTF8_IsShortest(text) ? 1 : 0;
  return header->shortest == 1;
}

char* Code_TextPart(const char* text, int64_t first, int64_t n) {
  const char* from = Code_TextSkip(text, first);
  const char* to = Code_TextSkip(text, first + n);
  char* part = Code_TextFrom(from, static_cast<size_t>(to - from));
  if (n <= INT32_MAX) HeaderOf(part)->characters = static_cast<int32_t>(n);
  return part;
}

const char* Code_TextSkip(const char* text, int64_t n) {
  if (text == nullptr || n <= 0) return text;
  STextHeader* header = HeaderOf(text);
  if (static_cast<uint64_t>(Code_TextCharacters(text)) == header->length) {
    return text + (static_cast<uint64_t>(n) < header->length ? static_cast<uint64_t>(n) : header->length);
  }
  const char* from = text;
  int64_t skipped = 0;
  const int64_t cursor = header->cursorCharacter;
  if (cursor > 0 && cursor <= n) {
    from = text + header->cursorByte;
    skipped = cursor;
  } else if (cursor > n && cursor - n < n) {
    // Back from the cursor, nearer than the start: in shortest form a character starts on every byte
    // that is no continuation byte.
    if (Code_TextIsShortest(text)) {
      from = text + header->cursorByte;
      for (int64_t back = cursor - n; back > 0; --back) {
        do {
          --from;
        } while ((static_cast<unsigned char>(*from) & 0xc0) == 0x80);
      }
      skipped = n;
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

char* Code_TextAppend(char* text, const char* tail, size_t tailLength) {
  if (text == nullptr) return Code_TextFrom(tail, tailLength);
  STextHeader* header = HeaderOf(text);
  const size_t length = header->length;
  const size_t need = length + tailLength;
  // A text of single-byte characters ending on a whole one keeps an exact count past an ASCII tail.
  const bool counted =
      header->characters >= 0 && static_cast<uint64_t>(header->characters) == length && IsAscii(tail, tailLength);
  const int32_t characters = counted ? header->characters + static_cast<int32_t>(tailLength) : -1;
  if (header->holders != 1 || RoomOf(text) < need) {
    // The tail may be the old text's own characters: both are copied before it is given up.
    char* grown = TextWithRoom(need, need < 48 ? 48 : need + need / 2);
    std::memcpy(grown, text, length);
    if (tailLength > 0) std::memcpy(grown + length, tail, tailLength);
    Code_TextRelease(text);
    text = grown;
    header = HeaderOf(text);
  } else if (tailLength > 0) {
    std::memcpy(text + length, tail, tailLength);
  }
  text[need] = '\0';
  header->length = need;
  header->characters = characters;
  header->cursorCharacter = 0;
  header->shortest = -1;
  return text;
}
