// Shared by the instance tests: traced objects from the object tests, a small sprite table served
// through the sprite provider, and a fixture that leaves no instance, pending change or block behind.
#pragma once

#include <gtest/gtest.h>

#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Instance/Instance_Testing.h"
#include "tests/support/ObjectTestSupport.h"

namespace insttest {

// Sprite 0: 4 frames, 32 x 32, box 0..31, origin (0, 0). Sprite 1: 1 frame, 16 x 8, box 2..13 x 1..6,
// origin (8, 4), precise. Anything else does not exist.
inline bool FakeSprites(int32_t sprite, SInstanceSpriteInfo* info) {
  if (sprite == 0) {
    *info = SInstanceSpriteInfo{4, 32, 32, 0, 0, 31, 31, 0, 0, false};
    return true;
  }
  if (sprite == 1) {
    *info = SInstanceSpriteInfo{1, 16, 8, 2, 1, 13, 6, 8, 4, true};
    return true;
  }
  return false;
}

// The link record's instance slot count for the tests that ask for compiled slots.
inline intptr_t g_slotCount = 0;
inline CompiledGameLink* FillSlots(CompiledGameLink* link) {
  link->instanceSlotCount = g_slotCount;
  link->codeCount = objtest::kCodeCount;
  link->codeTable = objtest::kCodeTable;
  return link;
}

class InstanceTest : public objtest::ObjectTest {
 protected:
  void SetUp() override {
    Instance_Table();  // the global table is made once and kept
    ChangeLists_Clear();
    Instance_State().pendingActivations.Clear();
    Instance_SetActiveList(nullptr);
    m_previousSprites = Instance_SetSpriteInfoProvider(FakeSprites);
    objtest::ObjectTest::SetUp();
  }
  void TearDown() override {
    for (CInstance* instance : m_owned) {
      instance->Free();
      delete instance;
    }
    m_owned.clear();
    Instance_FreeAll();
    ChangeLists_Clear();
    Instance_State().pendingActivations.Clear();
    Instance_SetActiveList(nullptr);
    Instance_SetSpriteInfoProvider(m_previousSprites);
    if (Code_GameLink() != nullptr) Code_GameFinalize();
    Code_GameSetProvider(nullptr);
    CVariableList::ReleaseFreeNodes();  // list nodes wait on a shared free list
    objtest::ObjectTest::TearDown();
  }

  // Compiled slots for the instances made from now on.
  void UseSlots(intptr_t count) {
    g_slotCount = count;
    Code_GameSetProvider(FillSlots);
    Code_GameCreateLink();
  }

  // Object `index`: solid, persistent, invisible, depth 7, sprite 0, mask 1.
  static CObject* MakeStyled(int32_t index = 3) {
    CObject* o = Make(index);
    o->flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT;
    o->depth = 7;
    o->spriteIndex = 0;
    o->maskIndex = 1;
    return o;
  }

  // An instance the fixture frees at the end.
  CInstance* New(int32_t objectIndex, float x = 0.0f, float y = 0.0f, int32_t id = 100001, bool add = true) {
    auto* instance = new CInstance(x, y, id, objectIndex, add);
    m_owned.push_back(instance);
    return instance;
  }

  std::vector<CInstance*> m_owned;
  InstanceSpriteInfoFn m_previousSprites = nullptr;
};

}  // namespace insttest
