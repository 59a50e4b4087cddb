// The text work behind the string built-ins, on NUL-terminated UTF-8 read through the UTF8 helpers
// (characters of one to three bytes). Positions count characters from 1 unless a name says bytes.
// Texts come back as new memory-manager blocks; null stands for no text at all (the null string),
// which is not the empty text: each function says which one it gives.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest text the builders that can be asked for far more than their arguments hold (a width, a
// count, every occurrence replaced) make: past it they give null and set *tooLong.
inline constexpr size_t kStringsMaxBuilt = size_t{256} << 20;

// real() of a text: the characters above 127 dropped, bytes of 32 or below trimmed from both ends,
// then the decimal number the rest starts with; 0 when there is none (or no text).
double Base_StringToReal(const char* text);

// Fixed-point text of a number with `decimals` digits after the point (none when negative), padded
// with spaces to `width` characters: on the left, or on the right for a negative width. Any width and
// any count of decimals up to kStringsMaxBuilt characters in all.
char* Base_StringFormatFixed(double value, int64_t width, int32_t decimals, bool* tooLong = nullptr);

// chr(): x up to 127 gives the byte x AND 0x7F, up to 2047 two bytes, anything larger three bytes of
// its low 16 bits; a zero byte gives the empty text.
char* Base_StringChr(int32_t x);
// ansi_char(): the one byte x AND 0xFF, not encoded; zero gives the empty text.
char* Base_StringAnsiChar(int32_t x);
// The first character's code point; 0 for no text or the empty text.
uint32_t Base_StringOrd(const char* text);

// Where sub first occurs in text, comparing characters; 0 when it does not or either text is empty. The
// texts' facts are the holder's: their byte lengths, whether both are in shortest form
// (BaseUTF8_IsShortest), and whether every character of `text` is one byte.
int32_t Base_StringPosKnown(const char* sub, size_t subLength, const char* text, size_t textLength, bool shortest,
                            bool singleByteText);
// Every place sub occurs in text, bytes compared, counting overlapping ones; 0 when either is empty.
int32_t Base_StringCount(const char* sub, const char* text);

// The characters string_copy takes from a text of `length` characters for `index` and `count`: `n`
// from `first` (0-based). An index below 1 counts as 1, and fewer are taken where the text ends; false
// when index lies more than one past the last character.
bool Base_StringCopyRange(int32_t index, int32_t count, int64_t length, int64_t* first, int64_t* n);
// The code point at index (below 1 counts as 1); -1 beyond the end or for no text.
int32_t Base_StringOrdAt(const char* text, int32_t index);
// The byte at byte position index, clamped to 1 .. byte length, as a signed 8-bit number; 0 for the
// empty text. `length` is the text's byte length.
int32_t Base_StringByteAt(const char* text, size_t length, int32_t index);
// *out is a copy of text (null for no text) with the byte at byte position pos replaced; false, the
// copy unchanged, when pos lies outside 1 .. byte length.
bool Base_StringSetByteAt(const char* text, int32_t pos, uint8_t byte, char** out);

// A copy without `count` characters from index; unchanged when index lies outside the text or count
// is not positive. Null for no text.
char* Base_StringDelete(const char* text, int32_t index, int32_t count);
// text with sub put before character index (clamped to 1 .. length + 1). Null when either is missing.
char* Base_StringInsert(const char* sub, const char* text, int32_t index);
// text `count` times; null when text is missing or empty or count is below 1, or (with *tooLong set)
// when the result would pass kStringsMaxBuilt bytes.
char* Base_StringRepeat(const char* text, int32_t count, bool* tooLong = nullptr);

enum class EStringsKeep { Letters, Digits, LettersDigits };
// The ASCII letters and/or digits of text in order (the empty text when there are none); null when
// text is missing or empty.
char* Base_StringKeep(const char* text, EStringsKeep keep);

// text with the first (or every) occurrence of sub, found left to right by characters without overlap,
// replaced by `with` (no text inserts nothing). Inserted text is never searched again. A missing or
// empty sub never occurs; null for no text, or (with *tooLong set) for a result past kStringsMaxBuilt
// bytes.
char* Base_StringReplace(const char* text, const char* sub, const char* with, bool all, bool* tooLong = nullptr);
