// The object table and the object operations: inherited lookups, instance lists, object_add and
// object_delete, and chains that loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Object/Object_Testing.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

using namespace objtest;
using gamedata::EV_ALARM;
using gamedata::EV_COLLISION;
using gamedata::EV_CREATE;
using gamedata::EV_STEP;

using ObjectTable = ObjectTest;

std::vector<CInstance*> Items(const SLinkedList<CInstance>& list) {
  std::vector<CInstance*> out;
  for (auto* node = list.first; node != nullptr; node = node->next) out.push_back(node->item);
  return out;
}

TEST_F(ObjectTable, LookupsByIndexAndName) {
  CObject* player = Make(3);
  player->SetName("obj_player");
  CObject* wall = Make(7);
  wall->SetNameOwned(Code_StringDup("obj_wall"));
  Make(9);  // no name

  EXPECT_EQ(Object_Count(), 10);
  EXPECT_EQ(Object_Get(3), player);
  EXPECT_TRUE(Object_Exists(7));
  EXPECT_FALSE(Object_Exists(4));
  EXPECT_FALSE(Object_Exists(-1));
  EXPECT_STREQ(Object_GetName(3), "obj_player");
  EXPECT_STREQ(Object_GetName(4), "<undefined>");
  EXPECT_STREQ(Object_GetName(9), "<undefined>");
  EXPECT_EQ(Object_FindByName("obj_wall"), 7);
  EXPECT_EQ(Object_FindByName("OBJ_WALL"), -1);
  EXPECT_EQ(Object_FindByName("obj_"), -1);
  EXPECT_EQ(Object_FindByName(nullptr), -1);
  // Names of objects whose buckets come last in the walk, found with entries added and removed.
  Make(1000)->SetName("obj_far");  // past the bucket count: it shares a bucket with a lower index
  Make(511)->SetName("obj_last_bucket");
  EXPECT_EQ(Object_FindByName("obj_far"), 1000);
  EXPECT_EQ(Object_FindByName("obj_last_bucket"), 511);
  ASSERT_TRUE(Object_Delete(7));
  EXPECT_EQ(Object_FindByName("obj_wall"), -1);
  EXPECT_EQ(Object_FindByName("obj_last_bucket"), 511);
  EXPECT_EQ(Object_FindByName("obj_player"), 3);

  auto* duplicate = new CObject();
  duplicate->index = 3;
  EXPECT_FALSE(Object_Insert(duplicate));
  duplicate->index = OBJECT_INDEX_LIMIT;
  EXPECT_FALSE(Object_Insert(duplicate));
  delete duplicate;
  EXPECT_EQ(Object_Get(3), player);
}

TEST_F(ObjectTable, ObjectAddTakesTheNextIndexAfterTheLoadedOnes) {
  Make(193);  // as after an OBJT list of 194 entries
  ASSERT_EQ(Object_Count(), 194);
  EXPECT_EQ(Object_AddNew(), 194);
  EXPECT_EQ(Object_AddNew(), 195);
  EXPECT_EQ(Object_Count(), 196);
  EXPECT_STREQ(Object_GetName(194), "__newobject194");
  EXPECT_EQ(Object_FindByName("__newobject195"), 195);
  const CObject* added = Object_Get(194);
  EXPECT_EQ(added->spriteIndex, -1);
  EXPECT_EQ(added->parentIndex, -1);
  EXPECT_EQ(added->maskIndex, -1);
  EXPECT_EQ(added->flags, OBJECT_FLAG_VISIBLE);
  EXPECT_EQ(added->GetEvent(EV_CREATE, 0), nullptr);

  EXPECT_TRUE(Object_Delete(194));
  EXPECT_FALSE(Object_Delete(194));
  EXPECT_FALSE(Object_Exists(194));
  EXPECT_EQ(Object_AddNew(), 196);  // a deleted index is not reused
}

TEST_F(ObjectTable, EventsAreInheritedThroughTheParentChain) {
  CObject* base = Make(0, -1, {{EV_CREATE, 0, kCode0}, {EV_ALARM, 3, kCode1}});
  CObject* middle = Make(1, 0, {{EV_ALARM, 3, kCode2}});
  CObject* leaf = Make(2, 1);
  Make(3, 77);  // names no object: the walk ends there

  EXPECT_EQ(leaf->GetEvent(EV_CREATE, 0), nullptr);
  int32_t found = -1;
  EXPECT_EQ(leaf->GetEventInherited(EV_CREATE, 0, &found), base->GetEvent(EV_CREATE, 0));
  EXPECT_EQ(found, 0);
  EXPECT_EQ(leaf->GetEventInherited(EV_ALARM, 3, &found), middle->GetEvent(EV_ALARM, 3));
  EXPECT_EQ(found, 1);
  EXPECT_EQ(leaf->GetEventInherited(EV_ALARM, 2), nullptr);  // an empty slot of the grown row
  EXPECT_EQ(base->events[EV_ALARM].count, 4);
  EXPECT_EQ(leaf->GetEventInherited(EV_ALARM, 400), nullptr);
  EXPECT_TRUE(leaf->HasEvent(EV_CREATE, 0));
  EXPECT_FALSE(Object_Get(3)->HasEvent(EV_CREATE, 0));

  EXPECT_TRUE(leaf->IsChildOf(1));
  EXPECT_TRUE(leaf->IsChildOf(0));
  EXPECT_FALSE(leaf->IsChildOf(2));
  EXPECT_FALSE(base->IsChildOf(-1));
  EXPECT_EQ(leaf->parent, middle);
  EXPECT_EQ(middle->parent, base);
  EXPECT_EQ(Object_Get(3)->parent, nullptr);
}

TEST_F(ObjectTable, CollisionLookupWidensThroughTheOtherObjectsAncestors) {
  // A's handler names P, B's parent: it serves for B. HasEvent does not widen.
  Make(1);     // P
  Make(2, 1);  // B
  CObject* a = Make(0, -1, {{EV_COLLISION, 1, kCode0}});
  Make(3, 2);  // B's child: P is its grandparent
  EXPECT_NE(a->GetEventInherited(EV_COLLISION, 2), nullptr);
  EXPECT_NE(a->GetEventInherited(EV_COLLISION, 3), nullptr);
  EXPECT_EQ(a->GetEventInherited(EV_COLLISION, 0), nullptr);
  EXPECT_EQ(a->GetEventInherited(EV_COLLISION, 99), nullptr);  // no such object: no widening
  EXPECT_FALSE(a->HasEvent(EV_COLLISION, 2));
  EXPECT_TRUE(a->HasEvent(EV_COLLISION, 1));
}

TEST_F(ObjectTable, InvalidEventArgumentsAreReported) {
  test::ScopedConsoleCapture console;
  CObject* o = Make(0, -1, {{EV_CREATE, 0, kCode0}});
  const struct { int32_t type, subtype; } cases[] = {{12, 0}, {-1, 0}, {EV_CREATE, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.subtype));
    const size_t before = m_host.errorBoxes.size();
    EXPECT_EQ(o->GetEvent(c.type, c.subtype), nullptr);
    EXPECT_EQ(o->GetEventInherited(c.type, c.subtype), nullptr);
    ASSERT_EQ(m_host.errorBoxes.size(), before + 2);
    EXPECT_NE(m_host.errorBoxes.back().find("Invalid event argument"), std::string::npos);
    EXPECT_EQ(o->AddEvent(c.type, c.subtype), nullptr);
  }
  EXPECT_EQ(o->AddEvent(EV_COLLISION, OBJECT_INDEX_LIMIT), nullptr);
}

TEST_F(ObjectTable, InstanceListsFollowTheFamily) {
  CObject* base = Make(0);
  CObject* middle = Make(1, 0);
  CObject* leaf = Make(2, 1);
  CInstance i1, i2, i3;
  leaf->AddInstance(&i1);
  middle->AddInstance(&i2);
  leaf->AddInstance(&i3);
  EXPECT_EQ(Items(leaf->instances), (std::vector<CInstance*>{&i1, &i3}));
  EXPECT_EQ(Items(middle->instances), std::vector<CInstance*>{&i2});
  EXPECT_TRUE(Items(base->instances).empty());
  EXPECT_EQ(Items(leaf->familyInstances), (std::vector<CInstance*>{&i1, &i3}));
  EXPECT_EQ(Items(middle->familyInstances), (std::vector<CInstance*>{&i1, &i2, &i3}));
  EXPECT_EQ(Items(base->familyInstances), (std::vector<CInstance*>{&i1, &i2, &i3}));

  leaf->RemoveInstance(&i1);
  EXPECT_EQ(Items(leaf->instances), std::vector<CInstance*>{&i3});
  EXPECT_EQ(Items(base->familyInstances), (std::vector<CInstance*>{&i2, &i3}));

  Object_ClearInstanceLists();
  for (const CObject* o : {base, middle, leaf}) {
    EXPECT_EQ(o->instances.count, 0);
    EXPECT_EQ(o->familyInstances.count, 0);
  }
}

TEST_F(ObjectTable, DeletingAnObjectLeavesNothingPointingAtIt) {
  CObject* base = Make(0);
  CObject* middle = Make(1, 0);
  CObject* leaf = Make(2, 1);
  CInstance ofMiddle, ofLeaf;
  ofMiddle.object = middle;
  ofLeaf.object = leaf;
  middle->AddInstance(&ofMiddle);
  leaf->AddInstance(&ofLeaf);

  EXPECT_TRUE(Object_Delete(1));
  EXPECT_EQ(leaf->parent, nullptr);
  EXPECT_EQ(ofMiddle.object, nullptr);
  EXPECT_EQ(ofLeaf.object, leaf);
  EXPECT_EQ(base->familyInstances.count, 0);  // the chain is broken at the deleted object
  EXPECT_FALSE(leaf->IsChildOf(0));
  leaf->RemoveInstance(&ofLeaf);  // reaches only what is still linked
  EXPECT_EQ(leaf->familyInstances.count, 0);
}

TEST_F(ObjectTable, LoopingParentChainsEndTheWalks) {
  // object_set_parent can make a loop; nothing may hang or list an instance twice.
  CObject* x = Make(0, 1, {{EV_STEP, 0, kCode0}});
  CObject* y = Make(1, 0);
  CObject* z = Make(2, 1);
  EXPECT_EQ(y->GetEventInherited(EV_STEP, 1), nullptr);
  EXPECT_NE(z->GetEventInherited(EV_STEP, 0), nullptr);
  EXPECT_EQ(z->GetEventInherited(EV_COLLISION, 1), nullptr);
  EXPECT_FALSE(z->IsChildOf(5));
  EXPECT_TRUE(x->IsChildOf(0));  // its own ancestor through the loop

  CInstance instance;
  z->AddInstance(&instance);
  EXPECT_EQ(z->familyInstances.count, 1);
  EXPECT_EQ(y->familyInstances.count, 1);
  EXPECT_EQ(x->familyInstances.count, 1);
  z->RemoveInstance(&instance);
  EXPECT_EQ(x->familyInstances.count + y->familyInstances.count + z->familyInstances.count, 0);
  EXPECT_TRUE(Object_Delete(0));
  EXPECT_EQ(y->parent, nullptr);
}

TEST_F(ObjectTable, PrepareLogsEveryObjectAndLeavesTheEventGlobals) {
  Make(0, -1, {{EV_CREATE, 0, kCode0}})->SetName("obj_a");
  Make(2, 0)->SetName("obj_c");
  Core_State().currentEvent.object = 5;
  Core_State().currentEvent.type = 6;
  Core_State().currentEvent.subtype = 7;
  test::ScopedConsoleCapture console;
  EXPECT_TRUE(Object_Prepare());
  EXPECT_EQ(console.text, "Preparing 3 objects:\n\tObjects 0: obj_a\n\tObjects 2: obj_c\n");
  EXPECT_EQ(Core_State().currentEvent.object, 5);
  EXPECT_EQ(Core_State().currentEvent.type, 6);
  EXPECT_EQ(Core_State().currentEvent.subtype, 7);
}

TEST_F(ObjectTable, ResetBringsBackTheDefaults) {
  CObject* o = Make(0, 4, {{EV_STEP, 1, kCode0}});
  o->SetName("obj_x");
  o->flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT;
  o->spriteIndex = 5;
  o->friction = 0.9f;
  o->awake = 0;
  CInstance instance;
  o->AddInstance(&instance);
  o->Reset();
  EXPECT_EQ(o->index, 0);
  EXPECT_EQ(o->name, nullptr);
  EXPECT_EQ(o->flags, OBJECT_FLAG_VISIBLE);
  EXPECT_EQ(o->spriteIndex, -1);
  EXPECT_EQ(o->parentIndex, -1);
  EXPECT_FLOAT_EQ(o->friction, 0.2f);
  EXPECT_EQ(o->awake, 1);
  EXPECT_EQ(o->kinematic, 0);
  EXPECT_EQ(o->GetEvent(EV_STEP, 1), nullptr);
  EXPECT_EQ(o->instances.count, 0);
}

}  // namespace
