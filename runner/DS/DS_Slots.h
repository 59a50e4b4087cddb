// Storage of value slots shared by the containers.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

// Makes the block hold at least `slots` values and returns it (possibly moved). Slots never used read
// as real 0. The block itself grows by half again at least, so a structure filled one value at a time
// copies each value a bounded number of times, whatever capacity the structure itself counts.
SValue* DS_Reserve(SValue* items, int64_t slots);
// As DS_Reserve, but slots never used hold whatever the memory held: for a structure that writes each
// slot past its count before it reads it.
SValue* DS_ReserveUncleared(SValue* items, int64_t slots);
// Releases slots [from, to): one that held a text or an array is left undefined, a plain number's as it
// was (it owns nothing).
void DS_ReleaseSlots(SValue* items, int64_t from, int64_t to);
