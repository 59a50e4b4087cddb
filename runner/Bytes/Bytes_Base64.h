// Base64 with the standard alphabet and "=" padding, no line breaks, on caller memory.
#pragma once

#include <cstdint>

// Room the encoder needs for `length` bytes, its NUL included.
inline int64_t BytesBase64_EncodedSize(int64_t length) { return 4 * ((length + 2) / 3) + 1; }

// Writes the text of `length` bytes (none for 0 or less) and a NUL into `output`, which must hold
// BytesBase64_EncodedSize(length) bytes.
void Base64_Encode(const void* bytes, int64_t length, char* output);

// Decodes `text` up to its first "=", its first character outside the alphabet, or its end; what
// follows is ignored. At most capacity - 1 bytes are written (the rest of a group is dropped), then a
// NUL when `terminate` is set and fewer than capacity - 1 were written. A single leftover character
// gives nothing. Returns the bytes written, the NUL not counted.
int64_t Base64_Decode(const char* text, int64_t capacity, void* output, bool terminate);
