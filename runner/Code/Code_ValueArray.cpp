#include "runner/Code/Code_ValueArray.h"

#include "runner/Code/Code_Value.h"

int32_t CodeValue_PackIndex(int32_t row, int32_t column) {
  return static_cast<int32_t>(static_cast<uint32_t>(row) * static_cast<uint32_t>(ARRAY_ROW_STRIDE) +
                              static_cast<uint32_t>(column));
}

int32_t CodeValue_ArrayRowLength(const SValue* v, int32_t row) {
  if (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr) return 0;
  const SValueArray* record = v->arr;
  if (row < 0 || row >= record->rowCount || record->rows == nullptr) return 0;
  return record->rows[row].length;
}

int32_t CodeValue_ArrayHeight(const SValue* v) {
  if (CodeValue_Kind(v) != VALUE_ARRAY || v->arr == nullptr) return 0;
  return v->arr->rowCount;
}
