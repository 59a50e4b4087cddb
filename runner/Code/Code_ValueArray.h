// What the array built-ins need of an array value beyond element reads and writes (Code_Value.h): its
// measures, and the packed index of a row and a column.
#pragma once

#include <cstdint>

struct SValue;

// row * 32000 + column, wrapping in 32 bits as the index has always been formed (a row past 67,000
// lands somewhere else rather than being undefined).
int32_t CodeValue_PackIndex(int32_t row, int32_t column);
// The length of that row of an array value; 0 for any other kind, an array without a record, or a
// row it does not have.
int32_t CodeValue_ArrayRowLength(const SValue* v, int32_t row);
// The number of rows of an array value; 0 for any other kind or an array without a record.
int32_t CodeValue_ArrayHeight(const SValue* v);
