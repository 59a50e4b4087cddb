// The program's own images, independent of the game data: fourteen 64 x 64 particle shapes (entries
// 1-14, shape k at entry k + 1; entry 0 is a spare) and the 256 x 128 glyph sheet of the built-in
// "debug" font (entry 15). The table is a little-endian block: the entry count N, then per entry its
// size and its offset from the table's start; each entry is an image the texture loader reads.
#pragma once

#include <cstdint>

struct DeviceTexture;

constexpr int32_t kEmbeddedImageCount = 16;
constexpr int32_t kEmbeddedGlyphSheet = 15;
constexpr int32_t kEmbeddedFirstGlyph = 32;
constexpr int32_t kEmbeddedLastGlyph = 136;

// The table built into the program (made on first use; read-only afterwards).
const uint8_t* Graphics_GetBuiltinImageTable();
// A device texture made from entry n (the caller owns it); null for n outside the table.
DeviceTexture* GR_CreateEmbeddedTexture(int32_t n);
// The rectangle of a character's glyph on the glyph sheet (advance = width); false outside 32..136.
bool Graphics_EmbeddedGlyphRect(int32_t character, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
