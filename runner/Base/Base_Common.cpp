#include "runner/Base/Base_Common.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/Memory/Memory_Manager.h"

namespace {

struct Piece {
  const char* text;
  size_t length;
  ptrdiff_t offset;  // position inside the reused block's first text, or -1
};

bool Inside(const char* p, const char* begin, const char* end) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  return a >= reinterpret_cast<uintptr_t>(begin) && a < reinterpret_cast<uintptr_t>(end);
}

}  // namespace

char* Common_StringConcat(char* block, const char* const* texts, size_t count) {
  Piece pieces[16];
  Piece* used = pieces;
  Piece* heapPieces = nullptr;
  if (count > sizeof(pieces) / sizeof(pieces[0])) {
    heapPieces = static_cast<Piece*>(MEM_ALLOC(count * sizeof(Piece)));
    used = heapPieces;
  }
  size_t n = 0, total = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* t = texts[i];
    if (t == nullptr || *t == '\0') continue;
    used[n] = Piece{t, std::strlen(t), -1};
    total += used[n].length;
    ++n;
  }
  if (n == 0) {
    MEM_FREE(heapPieces);
    return nullptr;
  }

  // In place only when the block is the first text and every other text read from it lies within
  // that first text, which the writes (all after it) never touch.
  bool inPlace = true;
  if (block != nullptr) {
    const char* blockEnd = block + MemoryManager_GetSize(block);
    if (used[0].text != block) {
      for (size_t i = 0; i < n && inPlace; ++i) inPlace = !Inside(used[i].text, block, blockEnd);
    } else {
      const char* firstEnd = block + used[0].length;
      for (size_t i = 1; i < n && inPlace; ++i) {
        inPlace = !Inside(used[i].text, block, blockEnd) || used[i].text + used[i].length <= firstEnd;
      }
    }
  }

  char* out;
  if (inPlace) {
    // Texts that were the block (or part of its first text) will live in the resized block.
    if (block != nullptr && used[0].text == block) {
      for (size_t i = 0; i < n; ++i) {
        if (Inside(used[i].text, block, block + used[0].length)) used[i].offset = used[i].text - block;
      }
    }
    out = static_cast<char*>(MEM_REALLOC(block, total + 1));
    for (size_t i = 0; i < n; ++i) {
      if (used[i].offset >= 0) used[i].text = out + used[i].offset;
    }
  } else {
    out = static_cast<char*>(MEM_ALLOC(total + 1));
  }

  char* p = out;
  for (size_t i = 0; i < n; ++i) {
    if (p != used[i].text) std::memmove(p, used[i].text, used[i].length);
    p += used[i].length;
  }
  *p = '\0';
  if (!inPlace) MEM_FREE(block);
  MEM_FREE(heapPieces);
  return out;
}

char* Common_GetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  // The environment is bytes here, and UTF-8 in practice, so no conversion is needed.
  const char* value = std::getenv(name);
  if (value == nullptr) return nullptr;
  const size_t length = std::strlen(value);
  char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
  std::memcpy(copy, value, length + 1);
  return copy;
}

char* Common_WideToNarrow(const char16_t* text) {
  if (text == nullptr) return nullptr;
  size_t length = 0;
  while (text[length] != 0) ++length;
  char* out = static_cast<char*>(MEM_ALLOC(length + 1));
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(text[i] & 0xff);
  out[length] = '\0';
  return out;
}

float Math_FloorF(float x) { return std::floor(x); }

float Math_FModF(float x, float y) { return std::fmod(x, y); }
