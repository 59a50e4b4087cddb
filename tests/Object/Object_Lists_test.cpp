// The per-event object lists and the collision pairs the step's passes walk.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "runner/GameData/GameData_Format.h"
#include "runner/Object/Object_Testing.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

using namespace objtest;
using gamedata::EV_ALARM;
using gamedata::EV_COLLISION;
using gamedata::EV_CREATE;
using gamedata::EV_DESTROY;
using gamedata::EV_DRAW;
using gamedata::EV_KEYBOARD;
using gamedata::EV_KEYPRESS;
using gamedata::EV_KEYRELEASE;
using gamedata::EV_MOUSE;
using gamedata::EV_OTHER;
using gamedata::EV_STEP;
using gamedata::EV_TRIGGER;

using ObjectLists = ObjectTest;

std::vector<int32_t> Listed(int32_t type, int32_t subtype) {
  int32_t count = -1;
  const int32_t* objects = ObjectLists_Get(type, subtype, &count);
  return objects != nullptr ? std::vector<int32_t>(objects, objects + count) : std::vector<int32_t>{};
}

using Pair = std::tuple<int32_t, int32_t, CObject*, CObject*>;
std::vector<Pair> Pairs() {
  int32_t count = -1;
  const SCollisionPair* pairs = ObjectLists_CollisionPairs(&count);
  std::vector<Pair> out;
  for (int32_t i = 0; i < count; ++i) {
    out.emplace_back(pairs[i].a, pairs[i].b, pairs[i].objectA, pairs[i].objectB);
  }
  return out;
}

TEST_F(ObjectLists, EachEventListsItsObjectsWithInheritance) {
  Make(0, -1, {{EV_CREATE, 0, kCode0}, {EV_DRAW, 0, kCode4}, {EV_OTHER, 128, kCode5}});
  Make(1, 0, {{EV_KEYBOARD, 160, kCode1}, {EV_STEP, 16, kCode2}});
  Make(2, -1, {{EV_DESTROY, 0, kCode0}, {EV_ALARM, 11, kCode3}, {EV_KEYRELEASE, 255, kCode1}});
  Make(4, 1, {{EV_MOUSE, 128, kCode2}, {EV_KEYPRESS, 1, kCode3}, {EV_ALARM, 12, kCode0}});
  Object_CreateEventLists();

  const struct {
    int32_t type, subtype;
    std::vector<int32_t> objects;
  } cases[] = {
      {EV_CREATE, 0, {0, 1, 4}},  // 1 and 4 have no create event of their own
      {EV_DRAW, 0, {0, 1, 4}},    {EV_DESTROY, 0, {2}},   {EV_OTHER, 128, {0, 1, 4}},
      {EV_KEYBOARD, 160, {1, 4}}, {EV_KEYBOARD, 161, {}}, {EV_STEP, 16, {1, 4}},
      {EV_ALARM, 11, {2}},        {EV_ALARM, 12, {4}},    {EV_KEYRELEASE, 255, {2}},
      {EV_MOUSE, 128, {4}},       {EV_KEYPRESS, 1, {4}},  {EV_COLLISION, 0, {}},  // collisions go in pairs
      {EV_TRIGGER, 0, {}},        {EV_KEYBOARD, 256, {}}, {12, 0, {}},
      {EV_CREATE, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.subtype));
    EXPECT_EQ(Listed(c.type, c.subtype), c.objects);
  }
}

TEST_F(ObjectLists, ListsChangeOnlyWhenRebuilt) {
  CObject* o = Make(0, -1, {{EV_STEP, 0, kCode0}});
  Object_CreateEventLists();
  EXPECT_EQ(Listed(EV_STEP, 0), std::vector<int32_t>{0});

  // object_add, and an event of the new object, are not seen until the next rebuild.
  const int32_t added = Object_AddNew();
  Object_Get(added)->AddEvent(EV_STEP, 0)->SetCode(kCode1);
  EXPECT_EQ(Listed(EV_STEP, 0), std::vector<int32_t>{0});
  Object_CreateEventLists();
  EXPECT_EQ(Listed(EV_STEP, 0), (std::vector<int32_t>{0, 1}));

  // A rebuild forgets what is gone; many objects grow the arrays past several steps of 5.
  o->Reset();
  o->parentIndex = 1;
  Object_ResolveParents();
  for (int32_t i = 2; i < 40; ++i) Make(i, 1);
  Object_CreateEventLists();
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 40; ++i) expected.push_back(i);
  EXPECT_EQ(Listed(EV_STEP, 0), expected);
  Object_Delete(7);
  Object_CreateEventLists();
  expected.erase(expected.begin() + 7);
  EXPECT_EQ(Listed(EV_STEP, 0), expected);
}

TEST_F(ObjectLists, CollisionPairs) {
  // 3 and 5 each have an event against the other: one pair.
  CObject* o3 = Make(3, -1, {{EV_COLLISION, 5, kCode0}});
  CObject* o5 = Make(5, -1, {{EV_COLLISION, 3, kCode1}});
  // 8's handler names 6, the parent of 7: pairs with 6 and with 7.
  CObject* o6 = Make(6);
  CObject* o7 = Make(7, 6);
  CObject* o8 = Make(8, -1, {{EV_COLLISION, 6, kCode2}});
  // 9 collides with its own kind; 10 only names an index no object has.
  CObject* o9 = Make(9, -1, {{EV_COLLISION, 9, kCode3}});
  CObject* o10 = Make(10, -1, {{EV_COLLISION, 1, kCode3}});
  // 12 names 2, which has an event against 12 as well, listed first from 2's side.
  CObject* o2 = Make(2, -1, {{EV_COLLISION, 12, kCode0}});
  CObject* o12 = Make(12, -1, {{EV_COLLISION, 2, kCode0}});
  Object_CreateEventLists();
  EXPECT_EQ(
      Pairs(),
      (std::vector<Pair>{
          {2, 12, o2, o12}, {3, 5, o3, o5}, {8, 6, o8, o6}, {8, 7, o8, o7}, {9, 9, o9, o9}, {10, 1, o10, nullptr}}));

  // A deleted object's pointers are cleared in the pairs still listed. A rebuild starts over: 5's own
  // pair goes, 3's event naming index 5 still makes one.
  Object_Delete(5);
  EXPECT_EQ(std::get<3>(Pairs()[1]), nullptr);
  Object_Delete(8);
  Object_CreateEventLists();
  EXPECT_EQ(Pairs(), (std::vector<Pair>{{2, 12, o2, o12}, {3, 5, o3, nullptr}, {9, 9, o9, o9}, {10, 1, o10, nullptr}}));
}

TEST_F(ObjectLists, FreeingReleasesEveryArray) {
  for (int32_t i = 0; i < 12; ++i) Make(i, -1, {{EV_KEYBOARD, i, kCode0}, {EV_COLLISION, 11 - i, kCode1}});
  Object_CreateEventLists();
  EXPECT_EQ(Pairs().size(), 6u);
  ObjectLists_Free();
  EXPECT_TRUE(Listed(EV_KEYBOARD, 3).empty());
  EXPECT_TRUE(Pairs().empty());
  Object_CreateEventLists();  // usable again after freeing
  EXPECT_EQ(Listed(EV_KEYBOARD, 3), std::vector<int32_t>{3});
}

}  // namespace
