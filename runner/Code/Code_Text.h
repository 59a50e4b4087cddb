// The texts values and the interpreter's stack entries hold: a memory-manager block with a share count,
// the byte length and the character count ahead of the characters. Copying a value shares its text;
// a holder about to change a text others share takes its own copy first. The pointer kept is the
// characters' own (NUL-terminated UTF-8), so every reader and every foreign call takes it as any C text.
// Texts made elsewhere (plain memory-manager blocks) enter through Code_TextAdopt.
#pragma once

#include <cstddef>
#include <cstdint>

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
char* Code_TextShare(char* text);
void Code_TextRelease(char* text);

// Bytes before the terminator, and characters as UTF8_Length counts them (counted once); 0 for null.
size_t Code_TextLength(const char* text);
int32_t Code_TextCharacters(const char* text);

// Whether the text is in shortest form (BaseUTF8_IsShortest), tested once; true for null.
bool Code_TextIsShortest(const char* text);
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
