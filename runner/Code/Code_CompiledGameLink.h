// The record through which the compiled game layer hands the runner its game data and its native code:
// the game data bytes, the slot counts of compiled code, the names compiled code uses (resolved to the
// runner's ids after the chunks are read) and the compiled-function table that every code index of the
// game data file designates. Every field is pointer-sized, so the record is the same on any build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Code/Code_Main.h"

struct SValue;

// A name compiled code uses; the runner writes `id` once the chunks are read.
struct CompiledNameRef {
  const char* name;
  int32_t id;
};

struct CompiledGameLink {
  const uint8_t* gameData;  // the embedded game data file; null: read it from disk
  size_t gameDataSize;
  intptr_t globalCount;                  // global variable slots of compiled code
  intptr_t instanceSlotCount;            // variable slots of every instance
  intptr_t codeCount;                    // entries of codeTable
  CompiledNameRef* const* variableRefs;  // null-terminated
  CompiledNameRef* const* builtinRefs;   // null-terminated
  const CompiledCodeEntry* codeTable;
};
static_assert(sizeof(CompiledGameLink) == 8 * sizeof(void*), "eight pointer-sized fields");

// The game layer's fill function (CompiledGame_FillLinkRecord): writes the fields and returns the record.
using CompiledGameFillFn = CompiledGameLink* (*)(CompiledGameLink* link);

// Installs the game layer's fill function (the game at start-up, tests with their own tables); returns
// the one in force before. Without one the record stays empty: no embedded data, no compiled code.
CompiledGameFillFn Code_GameSetProvider(CompiledGameFillFn fill);

// Allocates a zeroed record (replacing an earlier one), has the provider fill it and installs its code
// table (Code_SetCompiledTable). Counts that are negative or past int32 are read as 0.
CompiledGameLink* Code_GameCreateLink();
// The record in force, or null before Code_GameCreateLink.
CompiledGameLink* Code_GameLink();
int32_t Code_GameInstanceSlotCount();

// The global slots of compiled code: globalCount values, each a real 0, created once (before the
// chunks are read) and kept until Code_GameFinalize.
void Code_GameCreateGlobals();
SValue* Code_GameGlobals();
int32_t Code_GameGlobalCount();

// After the chunks: every variable name gets the runner's variable id (a built-in variable's index, else
// its user id, added when new); every built-in name gets its callable id (a script 100000 + n, an
// extension function 500000 + n, a registry index) or -1 when nothing has that name.
void Code_GameResolveNames();

// Shut-down: frees the global slots and the record; the game data itself belongs to the game layer.
void Code_GameFinalize();

// The longest reply, in bytes, that the HTTP requests started from now on may bring: a longer one
// fails its request as soon as it passes the limit, and is read no further. 0 leaves the runner's
// general cap. Answers the limit in force before, for the caller to put back.
int64_t Code_GameSetHttpReplyLimit(int64_t bytes);
// The limit in force (0: none of the caller's).
int64_t Code_GameHttpReplyLimit();
