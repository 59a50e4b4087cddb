// The text forms every structure is written to and read from. Stacks, queues, lists, priority queues
// and grids write a binary stream (32-bit little-endian words, 8-byte doubles, length-prefixed texts)
// as upper-case hexadecimal; maps write readable entries "type:key:value" joined by ",". Forms come
// from files and saves, so a reader checks a whole form before anything changes: counts against the
// bytes left, grid sizes in 64 bits under the cap, a queue's head <= end <= capacity, arrays nested at
// most 64 deep. Forms carry no nesting marks: a marked value is written as the plain real it holds,
// and marks found in old forms are dropped.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

class CStream;

// Tags of the stream forms.
enum : uint32_t {
  DS_FORM_STACK = 101,
  DS_FORM_QUEUE = 201,
  DS_FORM_LIST = 301,
  DS_FORM_PRIORITY = 501,
  DS_FORM_GRID = 601,
};

// Appends one value record: the kind word, then a double, a length-prefixed text or the rows of an
// array (arrays deeper than 64 are written empty).
void DS_WriteValue(CStream* stream, const SValue* value);
