// Reading the OBJT chunk: a round trip through our writer, the record layouts of older header versions
// (bytes built here word by word), and damaged chunks, which are refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Load/Load.h"
#include "runner/Load/Load_Testing.h"
#include "runner/Object/Object_Testing.h"
#include "tests/support/ObjectTestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

using namespace objtest;
using gamedata::EV_ALARM;
using gamedata::EV_COLLISION;
using gamedata::EV_CREATE;
using gamedata::EV_DRAW;
using gamedata::EV_KEYBOARD;
using gamedata::EV_STEP;

class ObjectLoad : public ObjectTest {
 protected:
  bool LoadChunk(const std::vector<uint8_t>& file, int32_t version) {
    uint32_t offset = 0, length = 0;
    EXPECT_TRUE(gamedata::FindChunk(file, gamedata::kTagOBJT, &offset, &length));
    return Object_LoadVersion(gamedata::View(file.data(), file.size()), offset, length, version);
  }
  test::ScopedConsoleCapture m_console;
};

const CCode* CodeOf(const CObject* object, int32_t type, int32_t subtype) {
  const CEvent* event = object->GetEvent(type, subtype);
  return event != nullptr ? event->code : nullptr;
}

gamedata::Writer GameWithObjects() {
  gamedata::Writer w;
  w.SetCodeCount(kCodeCount);
  gamedata::ObjectDef parent;
  parent.name = "obj_parent";
  parent.sprite = 3;
  parent.solid = true;
  parent.visible = false;
  parent.depth = -10;
  parent.persistent = true;
  parent.mask = 2;
  parent.physics.enabled = true;
  parent.physics.sensor = true;
  parent.physics.shape = 0;
  parent.physics.density = 0.75f;
  parent.physics.restitution = 0.25f;
  parent.physics.group = -3;
  parent.physics.linearDamping = 0.5f;
  parent.physics.angularDamping = 0.125f;
  parent.physics.friction = 0.375f;
  parent.physics.awake = false;
  parent.physics.kinematic = true;
  parent.physics.points = {{16.0f, 16.0f}, {8.0f, 0.0f}};
  parent.events = {{EV_CREATE, 0, kCode0}, {EV_ALARM, 3, kCode1}, {EV_COLLISION, 2, kCode2}};
  w.AddObject(parent);
  w.AddEmptySlot(gamedata::kTagOBJT);
  gamedata::ObjectDef child;
  child.name = "obj_child";
  child.parent = 0;
  child.events = {{EV_STEP, 2, kCode3}, {EV_KEYBOARD, 160, kCode4}, {EV_STEP, 0, kRunHook}};
  w.AddObject(child);
  return w;
}

TEST_F(ObjectLoad, RoundTripThroughTheWriter) {
  const std::vector<uint8_t> file = GameWithObjects().Build();
  ASSERT_TRUE(LoadChunk(file, gamedata::gen8::kCurrentVersion));

  EXPECT_EQ(Object_Count(), 3);
  EXPECT_FALSE(Object_Exists(1));
  const CObject* parent = Object_Get(0);
  const CObject* child = Object_Get(2);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_STREQ(parent->name, "obj_parent");
  EXPECT_EQ(Object_FindByName("obj_child"), 2);
  EXPECT_EQ(parent->spriteIndex, 3);
  EXPECT_EQ(parent->flags, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT);
  EXPECT_EQ(child->flags, OBJECT_FLAG_VISIBLE);
  EXPECT_EQ(parent->depth, -10);
  EXPECT_EQ(parent->maskIndex, 2);
  EXPECT_EQ(parent->parentIndex, -100);
  EXPECT_EQ(parent->parent, nullptr);
  EXPECT_EQ(child->parent, parent);

  EXPECT_EQ(parent->usesPhysics, 1);
  EXPECT_EQ(parent->sensor, 1);
  EXPECT_EQ(parent->shape, 0);
  EXPECT_EQ(parent->density, 0.75f);
  EXPECT_EQ(parent->restitution, 0.25f);
  EXPECT_EQ(parent->group, -3);
  EXPECT_EQ(parent->linearDamping, 0.5f);
  EXPECT_EQ(parent->angularDamping, 0.125f);
  EXPECT_EQ(parent->friction, 0.375f);
  EXPECT_EQ(parent->awake, 0);
  EXPECT_EQ(parent->kinematic, 1);
  ASSERT_EQ(parent->pointCount, 2);
  EXPECT_EQ(std::vector<float>(parent->points, parent->points + 4), (std::vector<float>{16, 16, 8, 0}));

  // Each event is bound to its entry of the compiled-function table; rows grow to the largest subtype.
  EXPECT_EQ(CodeOf(parent, EV_CREATE, 0)->compiledFunction, &kCodeTable[kCode0]);
  EXPECT_EQ(CodeOf(parent, EV_ALARM, 3)->compiledFunction, &kCodeTable[kCode1]);
  EXPECT_EQ(CodeOf(parent, EV_COLLISION, 2)->compiledFunction, &kCodeTable[kCode2]);
  EXPECT_EQ(CodeOf(child, EV_STEP, 2)->compiledFunction, &kCodeTable[kCode3]);
  EXPECT_EQ(CodeOf(child, EV_STEP, 0)->compiledFunction, &kCodeTable[kRunHook]);
  EXPECT_EQ(CodeOf(child, EV_KEYBOARD, 160)->compiledFunction, &kCodeTable[kCode4]);
  EXPECT_EQ(parent->events[EV_ALARM].count, 4);
  EXPECT_EQ(child->events[EV_STEP].count, 3);
  EXPECT_EQ(child->GetEvent(EV_STEP, 1), nullptr);
  EXPECT_STREQ(CodeOf(child, EV_STEP, 2)->name, "cvl_Object_obj_d_Step_0");  // the entry's name

  // Loaded events run: the child's create event is its parent's.
  CInstance self;
  EXPECT_TRUE(PerformEvent(&self, &self, 2, EV_CREATE, 0));
  EXPECT_TRUE(PerformEvent(&self, &self, 0, EV_COLLISION, 2));
  EXPECT_EQ(Functions(), (std::vector<int>{0, 2}));
  EXPECT_EQ(g_trace[0].eventObject, 0);
}

TEST_F(ObjectLoad, TheLoaderUsesTheHeaderVersionItRead) {
  const std::vector<uint8_t> file = GameWithObjects().Build();
  const gamedata::View view(file.data(), file.size());
  uint32_t offset = 0, length = 0;
  ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagGEN8, &offset, &length));
  ASSERT_TRUE(Header_Read(view, offset, length));
  ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagOBJT, &offset, &length));
  const bool loaded = Object_Load(view, offset, length);
  GameData_Free();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Object_Get(0)->friction, 0.375f);
  EXPECT_EQ(Object_Get(2)->parent, Object_Get(0));
}

// An OBJT chunk built word by word for one header version: two entries, the second an empty slot.
struct HandBuilt {
  std::vector<uint8_t> bytes;
  uint32_t dataOffset = 0;
  uint32_t dataLength = 0;
  // Where the words a damaged file changes lie.
  uint32_t listCount = 0, recordEntry = 0, nameWord = 0, pointCountWord = 0, rowCountWord = 0;
  uint32_t createRowWord = 0, eventSubtype = 0, actionEntry = 0;

  uint32_t Here() const { return static_cast<uint32_t>(bytes.size()); }
  uint32_t Put(uint32_t word) {
    const uint32_t at = Here();
    bytes.resize(at + 4);
    std::memcpy(bytes.data() + at, &word, 4);
    return at;
  }
  uint32_t PutF(float f) {
    uint32_t word;
    std::memcpy(&word, &f, 4);
    return Put(word);
  }
  void Set(uint32_t at, uint32_t word) { std::memcpy(bytes.data() + at, &word, 4); }
  uint32_t Get(uint32_t at) const {
    uint32_t word;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
  }
  uint32_t PutText(const char* text) {
    const uint32_t at = Here();
    const size_t n = std::strlen(text) + 1;
    bytes.resize(at + ((n + 3) & ~size_t{3}));
    std::memcpy(bytes.data() + at, text, n);
    return at;
  }
  // An action list {1, action} whose action carries the code index in word 8.
  uint32_t PutActions(int32_t codeIndex) {
    const uint32_t list = Put(1);
    const uint32_t entry = Put(0);
    Set(entry, Here());
    const uint32_t code = static_cast<uint32_t>(codeIndex);
    // The words the game's files hold; the runner reads only word 8.
    const uint32_t words[gamedata::kActionWords] = {1, 603, 7, 0, 0, 1, 2, 0, code, 1, ~0u, 0, 0, 0, 0, 0, 0};
    for (uint32_t w : words) Put(w);
    if (actionEntry == 0) actionEntry = entry;
    return list;
  }
  // A list of event records {subtype, action list}.
  uint32_t PutRow(std::initializer_list<std::pair<int32_t, int32_t>> events) {
    const uint32_t list = Put(static_cast<uint32_t>(events.size()));
    std::vector<uint32_t> entries;
    for (size_t i = 0; i < events.size(); ++i) entries.push_back(Put(0));
    size_t i = 0;
    for (const auto& [subtype, code] : events) {
      Set(entries[i++], Here());
      const uint32_t at = Put(static_cast<uint32_t>(subtype));
      if (eventSubtype == 0) eventSubtype = at;
      PutActions(code);
    }
    return list;
  }
};

bool LoadHand(const HandBuilt& h, int32_t version) {
  const gamedata::View view(h.bytes.data(), h.bytes.size());
  return Object_LoadVersion(view, h.dataOffset, h.dataLength, version);
}

HandBuilt BuildObjt(int32_t version) {
  HandBuilt h;
  h.PutText("FORM");
  h.Put(0);
  h.PutText("OBJ");  // tag stand-in: the reader is handed the data's place directly
  h.Put(0);
  h.dataOffset = h.Here();
  h.listCount = h.Put(2);
  h.recordEntry = h.Put(0);
  h.Put(0);  // the empty slot
  const uint32_t name = h.PutText("obj_hand");

  h.Set(h.recordEntry, h.Here());
  h.nameWord = h.Put(name);
  h.Put(0x80000004u);  // sprite 4 with the marker bit
  h.Put(1);            // visible
  h.Put(7);            // solid: any non-zero word
  h.Put(static_cast<uint32_t>(-25));
  h.Put(0);  // not persistent
  h.Put(static_cast<uint32_t>(-100));
  h.Put(3);
  if (version > 5) {
    h.Put(1);
    h.Put(0);
    h.Put(2);
    h.PutF(0.75f);
    h.PutF(0.25f);
    h.Put(static_cast<uint32_t>(-2));
    h.PutF(0.5f);
    h.PutF(0.125f);
    h.pointCountWord = h.Put(2);
    if (version >= 9) {
      h.PutF(0.375f);
      h.Put(0);
      h.Put(1);
    }
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f}) h.PutF(f);
  }
  h.rowCountWord = h.Put(gamedata::EV_ROW_COUNT);
  const uint32_t rows = h.Here();
  for (int r = 0; r < gamedata::EV_ROW_COUNT; ++r) h.Put(0);
  h.createRowWord = rows + 4 * EV_CREATE;
  h.Set(h.createRowWord, h.PutRow({{0, kCode0}}));
  h.Set(rows + 4 * EV_ALARM, h.PutRow({{5, kCode1}, {1, kCode2}}));
  // A draw event whose action list is empty, as an event with no actions is stored.
  const uint32_t drawList = h.Put(1);
  const uint32_t drawEntry = h.Put(0);
  h.Set(drawEntry, h.Here());
  h.Put(64);
  h.Put(0);
  h.Set(rows + 4 * EV_DRAW, drawList);
  h.dataLength = h.Here() - h.dataOffset;
  return h;
}

TEST_F(ObjectLoad, RecordLayoutFollowsTheHeaderVersion) {
  for (int32_t version : {1, 5, 6, 8, 9, 14}) {
    SCOPED_TRACE(version);
    const HandBuilt h = BuildObjt(version);
    ASSERT_TRUE(LoadHand(h, version));
    const CObject* o = Object_Get(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Object_Count(), 2);
    EXPECT_STREQ(o->name, "obj_hand");
    EXPECT_EQ(o->spriteIndex, 4);
    EXPECT_EQ(Object_SpriteMarker() & 0x80000000u, 0x80000000u);
    EXPECT_EQ(o->flags, OBJECT_FLAG_VISIBLE | OBJECT_FLAG_SOLID);
    EXPECT_EQ(o->depth, -25);
    EXPECT_EQ(o->parentIndex, -100);
    EXPECT_EQ(o->maskIndex, 3);
    const bool physics = version > 5;
    const bool friction = version >= 9;
    EXPECT_EQ(o->usesPhysics, physics ? 1 : 0);
    EXPECT_EQ(o->shape, physics ? 2 : 0);
    EXPECT_EQ(o->group, physics ? -2 : 0);
    EXPECT_EQ(o->angularDamping, physics ? 0.125f : 0.0f);
    EXPECT_EQ(o->pointCount, physics ? 2 : 0);
    if (physics) {
      EXPECT_EQ(o->points[3], 4.0f);
    }
    EXPECT_EQ(o->friction, friction ? 0.375f : 0.2f);
    EXPECT_EQ(o->awake, friction ? 0 : 1);
    EXPECT_EQ(o->kinematic, friction ? 1 : 0);
    // The event table is found only when every word before it was read as the version lays them out.
    EXPECT_EQ(CodeOf(o, EV_CREATE, 0)->compiledFunction, &kCodeTable[kCode0]);
    EXPECT_EQ(CodeOf(o, EV_ALARM, 5)->compiledFunction, &kCodeTable[kCode1]);
    EXPECT_EQ(CodeOf(o, EV_ALARM, 1)->compiledFunction, &kCodeTable[kCode2]);
    const CEvent* draw = o->GetEvent(EV_DRAW, 64);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->code, nullptr);
    Object_FreeAll();
  }
}

TEST_F(ObjectLoad, SpriteWordKeepsBit31WhenBits28To30AreSet) {
  const struct {
    uint32_t word;
    int32_t sprite;
  } cases[] = {{0xffffffffu, -1},
               {static_cast<uint32_t>(-100), -100},
               {0x90000001u, -1879048191},
               {0x00000009u, 9},
               {0x8000000bu, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    HandBuilt h = BuildObjt(14);
    h.Set(h.Get(h.recordEntry) + 4, c.word);
    ASSERT_TRUE(LoadHand(h, 14));
    EXPECT_EQ(Object_Get(0)->spriteIndex, c.sprite);
    Object_FreeAll();
  }
}

TEST_F(ObjectLoad, DamagedChunksAreRefusedWhole) {
  using Damage = std::function<void(HandBuilt&)>;
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"list count past the chunk", [](HandBuilt& h) { h.Set(h.listCount, 1000); }},
      {"list count past the file", [](HandBuilt& h) { h.Set(h.listCount, 0x40000000u); }},
      {"record past the file", [](HandBuilt& h) { h.Set(h.recordEntry, h.Here() + 64); }},
      {"record cut by the file's end", [](HandBuilt& h) { h.Set(h.recordEntry, h.Here() - 8); }},
      {"name without its end",
       [](HandBuilt& h) {
         const uint32_t at = h.Here();
         h.Put(0x41414141u);
         h.Set(h.nameWord, at);
       }},
      {"name past the file", [](HandBuilt& h) { h.Set(h.nameWord, h.Here() + 4); }},
      {"negative point count", [](HandBuilt& h) { h.Set(h.pointCountWord, 0xffffffffu); }},
      {"point count past the file", [](HandBuilt& h) { h.Set(h.pointCountWord, 0x10000000u); }},
      {"thirteen rows", [](HandBuilt& h) { h.Set(h.rowCountWord, 13); }},
      {"row past the file", [](HandBuilt& h) { h.Set(h.createRowWord, h.Here()); }},
      {"negative subtype", [](HandBuilt& h) { h.Set(h.eventSubtype, 0xffffffffu); }},
      {"subtype beyond any object", [](HandBuilt& h) { h.Set(h.eventSubtype, OBJECT_INDEX_LIMIT); }},
      {"action past the file", [](HandBuilt& h) { h.Set(h.actionEntry, h.Here() - 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandBuilt h = BuildObjt(14);
    c.damage(h);
    m_console.text.clear();
    EXPECT_FALSE(LoadHand(h, 14));
    EXPECT_EQ(Object_Count(), 0);
    EXPECT_FALSE(Object_Exists(0));
    EXPECT_NE(m_console.text.find("OBJT"), std::string::npos) << m_console.text;
  }

  // An undamaged chunk read a second time would replace live objects: refused, the first stays.
  const HandBuilt h = BuildObjt(14);
  const gamedata::View view(h.bytes.data(), h.bytes.size());
  ASSERT_TRUE(Object_LoadVersion(view, h.dataOffset, h.dataLength, 14));
  const CObject* first = Object_Get(0);
  EXPECT_FALSE(Object_LoadVersion(view, h.dataOffset, h.dataLength, 14));
  EXPECT_EQ(Object_Get(0), first);
  EXPECT_EQ(Object_Count(), 2);
}

TEST_F(ObjectLoad, EmptyChunkListAndDuplicateEventRecords) {
  HandBuilt empty;
  empty.dataOffset = empty.Put(0);
  empty.dataLength = 4;
  EXPECT_TRUE(LoadHand(empty, 14));
  EXPECT_EQ(Object_Count(), 0);

  // Two records for one subtype: the later one's code wins, the earlier code object is released.
  HandBuilt h = BuildObjt(14);
  const uint32_t rows = h.rowCountWord + 4;
  h.Set(rows + 4 * EV_STEP, h.PutRow({{1, kCode1}, {1, kCode3}}));
  h.dataLength = h.Here() - h.dataOffset;
  ASSERT_TRUE(LoadHand(h, 14));
  EXPECT_EQ(CodeOf(Object_Get(0), EV_STEP, 1)->compiledFunction, &kCodeTable[kCode3]);
  EXPECT_EQ(Code_ListCount(), 4);  // create, two alarms, the one step; the draw event has none
}

}  // namespace
