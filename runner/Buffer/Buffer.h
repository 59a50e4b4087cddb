// The buffer table scripts name buffers by, and the block operations over buffers: copies between
// buffers and memory, files, base64 text, digests and surfaces. The typed core is IBuffer.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Buffer.h"

struct SValue;

// ---- The table -------------------------------------------------------------------------------------

// A new buffer in the first empty slot (a fast buffer for type 3); its id. A type outside 0 .. 4 is a
// fatal script error and gives -1; a size whose storage cannot be had gives -2, reporting nothing.
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// Stores a buffer made elsewhere (the empty buffer the load built-ins start from); its id.
int32_t Buffer_Add(IBuffer* buffer);
// The first empty slot; the table grows to 32 slots, then doubles, when there is none.
int32_t Buffer_FindFreeSlot();
// Null for an id out of range or an empty slot.
IBuffer* Buffer_GetByIndex(int32_t id);
// Destroys the buffer and empties its slot (no in-use check); ids are taken again, lowest first.
void Buffer_Delete(int32_t id);

// ---- Block operations ------------------------------------------------------------------------------
// A negative count means the whole buffer (its size); a negative source offset means 0 unless the
// side wraps.

// Copies `count` bytes of a source block from `srcOffset` into `dst` at `dstOffset`; with `grow` the
// destination is resized to hold them, otherwise the count is cut to its room, and a wrapping side
// runs on at byte 0. The destination offset after the last byte (modulo its size when a side wraps),
// or -1 when nothing can be copied.
int32_t Buffer_CopyMemory(IBuffer* dst, const uint8_t* src, int32_t srcSize, int32_t srcOffset, int32_t count,
                          int32_t dstOffset, bool grow, bool dstWraps, bool srcWraps);
// Between buffers: a grow buffer or one of size 0 grows, a wrap buffer wraps.
int32_t Buffer_Copy(const IBuffer& src, int32_t srcOffset, int32_t count, IBuffer* dst, int32_t dstOffset);
// A block that does not wrap into the buffer; false for a null block.
bool Buffer_CopyIn(IBuffer* dst, const uint8_t* block, int32_t blockSize, int32_t srcOffset, int32_t count,
                   int32_t dstOffset);

// Writes the range as a whole file of the save area, nothing else in it; false when refused or failed.
bool Buffer_Save(const IBuffer& buffer, const char* name, int32_t offset, int32_t count);
// Reads a file whole (the save area's when it is there, else the bundle's; web addresses refused) and
// copies `count` of its bytes from `srcOffset` in at `dstOffset`. False when there is no such file.
bool Buffer_Load(IBuffer* buffer, const char* name, int32_t srcOffset, int32_t count, int32_t dstOffset);

// The range (as CopyOut takes it) as base64 text in *result.
void Buffer_Base64Encode(const IBuffer& buffer, SValue* result, int32_t offset, int32_t count);
// Decodes into a zero-filled block of (length * 3) / 4 + 4 bytes and copies that block (its first
// `count` bytes when count is not negative) in at the offset, so zeros follow the decoded bytes.
// False for a null text.
bool Buffer_Base64Decode(IBuffer* buffer, const char* text, int32_t dstOffset, int32_t count);

// The digest of the range as lower-case hexadecimal text in *result. A wrap buffer's range starts at
// the offset modulo the size and runs on from byte 0 as long as the count says; other buffers cut it
// at the end. A buffer of size 0 leaves *result alone.
void Buffer_MD5(const IBuffer& buffer, SValue* result, int32_t offset, int32_t count);
void Buffer_SHA1(const IBuffer& buffer, SValue* result, int32_t offset, int32_t count);

// Reads a surface's pixels back into the buffer from `offset`, row after row `width * 4 + rowGap`
// bytes apart. False, nothing written, when the surface does not exist or the buffer cannot hold it.
bool Buffer_GetSurface(IBuffer* buffer, int32_t surface, int32_t offset, int32_t rowGap);
