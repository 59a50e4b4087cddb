// What the array built-ins need of an array value beyond element reads and writes (Code_Value.h): its
// measures, and the packed index of a row and a column.
#pragma once

#include <cstdint>

struct SValue;
struct SValueArray;

// row * 32000 + column, wrapping in 32 bits as the index has always been formed (a row past 67,000
// lands somewhere else rather than being undefined).
int32_t CodeValue_PackIndex(int32_t row, int32_t column);
// The length of that row of an array value; 0 for any other kind, an array without a record, or a
// row it does not have.
int32_t CodeValue_ArrayRowLength(const SValue* v, int32_t row);
// The number of rows of an array value; 0 for any other kind or an array without a record.
int32_t CodeValue_ArrayHeight(const SValue* v);

// Makers of a record's rows, for code that fills one itself: the row table grows to `rowCount` rows
// (new rows empty), and row `row` (which must exist) to `length` items (new items real 0); either only
// grows, the room kept ahead growing geometrically. Both set the count or length they were given when
// it is larger.
void CodeValue_ArrayGrowRows(SValueArray* record, int32_t rowCount);
void CodeValue_ArrayGrowRow(SValueArray* record, int32_t row, int32_t length);
