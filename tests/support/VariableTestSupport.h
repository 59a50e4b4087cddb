// Shared by the variable tests: a fixture that starts from an empty built-in table and no globals and
// fails a test that leaves memory-manager blocks behind, plus byte builders for saved forms.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Variable/Variable_Main.h"

namespace vartest {

// Names the tests use. The name table only grows during a run, so they are all entered before the
// block count is taken.
inline const char* const kNames[] = {"hp", "name", "items", "score", "zz"};

class VariableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : kNames) Code_Variable_Add(n);
    Variable_Finalize();
    CVariableList::ReleaseFreeNodes();
    Core_State().uninitialisedVarsAreErrors = false;
    Code_State().instanceNotFound = false;
    Code_State().arrayIndexError = SArrayIndexError{false, 0, 0, 0, -1};
    m_blocks = MemoryManager_BlocksInUse();
  }
  void TearDown() override {
    Core_State().uninitialisedVarsAreErrors = false;
    Variable_Finalize();
    CVariableList::ReleaseFreeNodes();
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }
  static int32_t Id(const char* name) { return Code_Variable_FindUser(name); }

 private:
  int64_t m_blocks = 0;
};

using Bytes = std::vector<uint8_t>;

// Little-endian pieces of the saved form, written from the layout rather than by the writer.
inline void S32(Bytes& b, int32_t i) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(i) >> (8 * k)));
}
inline void F64(Bytes& b, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}
inline void Str(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); }
inline void RealEntry(Bytes& b, const char* name, double d) { Str(b, name), S32(b, VALUE_REAL), F64(b, d); }

inline Bytes Contents(const IBuffer& buffer) {
  return Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.Position());
}

// A fixed buffer holding exactly `bytes`, positioned at the start.
struct Loaded {
  IBuffer buffer;
  explicit Loaded(const Bytes& bytes) : buffer(static_cast<int32_t>(bytes.size()), eBuffer_Fixed, 1) {
    buffer.WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
    buffer.Seek(0, 0);
  }
};

inline double RealOf(const SValue& v) { return CodeValue_Kind(&v) == VALUE_REAL ? v.val : -999.0; }

}  // namespace vartest
