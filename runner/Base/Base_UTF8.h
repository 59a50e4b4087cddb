// UTF-8 for the runner's texts, limited to code points up to 0xFFFF: a lead byte below 0x80 is one
// byte, one with bit 0x20 clear starts two bytes, any other starts three (four-byte leads are read as
// three-byte leads). Continuation bytes are not checked. Decoding never reads past a text's NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character at *cursor; the cursor moves past it. A sequence cut short by the NUL is decoded
// with the missing bytes taken as zero, and the cursor stops on the NUL.
uint32_t UTF8_Decode(const char** cursor);
inline uint32_t UTF8_Decode(char** cursor) { return UTF8_Decode(const_cast<const char**>(cursor)); }

// Writes the low 16 bits of cp in 1, 2 or 3 bytes (0 writes one NUL byte) and moves the cursor on.
// No terminator is added.
void UTF8_Encode(char** cursor, uint32_t cp);

// Number of characters before the NUL; a null text has none.
int UTF8_Length(const char* text);

// Writes the low 16 bits of cp as three bytes whatever their size (below 0x800 an overlong form), and
// moves the cursor on.
void BaseUTF8_EncodeThree(char** cursor, uint32_t cp);

// The text after its first n characters (all of it for n <= 0); stops on the NUL.
const char* BaseUTF8_Skip(const char* text, int64_t n);

// True when every character is written as UTF8_Encode writes its code point and none is cut by the
// NUL. Between such texts comparing bytes is comparing characters, and a match of bytes starts and ends
// on character boundaries.
bool BaseUTF8_IsShortest(const char* text);

// When text begins with the characters of sub (a non-empty text), compared as code points, the byte
// after them in text; otherwise null. A text that ends first does not match.
const char* BaseUTF8_MatchAt(const char* text, const char* sub);

// A text as a console line may show it: control characters (C0, DEL and C1) and bytes that are no
// well-formed UTF-8 (which a terminal may take for C1) become "\xHH", line ends and tabs "\n", "\r" and
// "\t", a backslash "\\"; every other character stays as it is. A name from a script can then neither
// retitle nor clear the terminal, nor fake a line of its own.
std::string BaseUTF8_Shown(std::string_view text);
