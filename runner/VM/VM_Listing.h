// Debugging aids over bytecode: a one-line-per-instruction listing, and the way from a code position
// through a code object's line table to its source line.
#pragma once

#include <cstdint>

class tagIConsole;
class VMBuffer;

// An opcode's name in a listing; null for a byte that is no opcode (the verifier refuses those).
const char* VM_OpName(uint8_t op);

// One entry of a line table: an instruction's byte offset and a character offset into the source.
struct SLineEntry {
  int32_t codePosition;
  int32_t textOffset;
};

// The last entry at or before `position`; null when there is no table or its first entry lies beyond.
const SLineEntry* VM_FindLineEntry(const VMBuffer* lineTable, int32_t position);
// The line of the entry's offset in `text` (a "#line name N" marker renumbers what follows it), or
// -1. When `name` is given it receives the marker's source name as a new memory-manager copy (the
// caller frees it), or null when no marker was met.
int32_t VM_GetLineNumber(const SLineEntry* entry, const char* text, char** name = nullptr);
