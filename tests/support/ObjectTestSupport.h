// Shared by the object tests: compiled event functions that write to a trace, and a fixture that binds
// them as the compiled-function table, builds objects by hand and leaves no object, list or block.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_State.h"
#include "runner/Object/Object_Testing.h"
#include "tests/support/TestSupport.h"

namespace objtest {

// What a compiled event saw when it ran.
struct Call {
  int function;
  CInstance* self;
  CInstance* other;
  int32_t eventObject;
  int32_t eventType;
  int32_t eventSubtype;
  int32_t depth;
  bool relative;
};

inline std::vector<Call> g_trace;
// Run by kRunHook entries; lets a test act from inside an event.
inline void (*g_hook)(CInstance* self, CInstance* other) = nullptr;

template <int N>
void Traced(CInstance* self, CInstance* other) {
  g_trace.push_back({N, self, other, Core_State().currentEvent.object, Core_State().currentEvent.type,
                     Core_State().currentEvent.subtype, InstanceEvent_Depth(), Object_State().argumentRelative});
}

inline void RunHook(CInstance* self, CInstance* other) {
  Traced<99>(self, other);
  if (g_hook != nullptr) g_hook(self, other);
}

// Code indices of the table below.
enum : int32_t { kCode0 = 0, kCode1, kCode2, kCode3, kCode4, kCode5, kRunHook, kNoFunction, kCodeCount };

inline const CompiledCodeEntry kCodeTable[kCodeCount] = {
    {"cvl_Object_obj_a_Create_0", Traced<0>}, {"cvl_Object_obj_b_Create_0", Traced<1>},
    {"cvl_Object_obj_c_Step_0", Traced<2>},   {"cvl_Object_obj_d_Step_0", Traced<3>},
    {"cvl_Object_obj_e_Draw_0", Traced<4>},   {"cvl_Object_obj_f_Other_4", Traced<5>},
    {"cvl_Object_obj_hook_Step_0", RunHook},  {"cvl_Object_obj_none_Step_0", nullptr},
};

struct EventSpec {
  int32_t type;
  int32_t subtype;
  int32_t code;
};

// The functions the trace recorded, in order.
inline std::vector<int> Functions() {
  std::vector<int> out;
  for (const Call& c : g_trace) out.push_back(c.function);
  return out;
}

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = MemoryManager_BlocksInUse();
    g_trace.clear();
    g_hook = nullptr;
    Core_State().newRoom = ROOM_CODE_NONE;
    Object_State().argumentRelative = false;
    Code_SetCompiledTable(kCodeTable, kCodeCount);
    Object_InitTable();
  }
  void TearDown() override {
    ObjectLists_Free();
    Object_FreeAll();
    Code_Finalize();
    Core_State().newRoom = ROOM_CODE_NONE;
    g_hook = nullptr;
    EXPECT_EQ(InstanceEvent_Depth(), 0);
    // An error report keeps its last text; only a run without one must come back to the same blocks.
    // Blocks fewer than at the start are texts an earlier test of the program left and this one replaced.
    if (m_host.errorBoxes.empty()) {
      EXPECT_LE(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
    }
  }

  // An object made by hand and entered in the table.
  static CObject* Make(int32_t index, int32_t parent = -1, std::initializer_list<EventSpec> events = {}) {
    auto* object = new CObject();
    object->index = index;
    object->parentIndex = parent;
    for (const EventSpec& e : events) object->AddEvent(e.type, e.subtype)->SetCode(e.code);
    EXPECT_TRUE(Object_Insert(object));
    Object_ResolveParents();
    return object;
  }

  test::ScopedTestHost m_host;
  int64_t m_blocks = 0;
};

}  // namespace objtest
