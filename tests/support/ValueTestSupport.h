// Helpers shared by the value tests: values released on scope exit, a fixture that fails a test which
// leaves memory-manager blocks behind, and short builders.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace valuetest {

struct ScopedValue {
  SValue v = CodeValue_Undefined();
  ScopedValue() = default;
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { Value_Free(&v); }
  SValue* operator&() { return &v; }
  SValue* operator->() { return &v; }
};

class ValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = MemoryManager_BlocksInUse();
    Code_State().arrayIndexError = SArrayIndexError{false, 0, 0, 0, -1};
    Code_State().mathEpsilon = 1e-10;
  }
  void TearDown() override {
    Code_State().mathEpsilon = 1e-10;
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }

 private:
  int64_t m_blocks = 0;
};

inline SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}
inline SValue Str(const char* text) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, text);
  return v;
}
inline SValue Int32(int32_t i) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetInt32(&v, i);
  return v;
}
inline SValue Int64(int64_t i) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetInt64(&v, i);
  return v;
}
inline SValue Ptr(void* p) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetPtr(&v, p);
  return v;
}

// Fills row `row` of an array value with reals through the write path compiled code uses.
inline void FillRow(SValue* a, int32_t row, std::initializer_list<double> items) {
  int32_t column = 0;
  for (double d : items) {
    SValue* e = Value_ElementForWrite(a, row * ARRAY_ROW_STRIDE + column++);
    Value_FreePayload(e);
    e->kind = VALUE_REAL;
    e->val = d;
  }
}

inline SValue* Item(SValue* a, int32_t row, int32_t column) { return &a->arr->rows[row].items[column]; }

}  // namespace valuetest
