// The instance record: construction, variable storage, the motion rules, alarms, sprites and the
// bounding box, copying, and the deferred object and depth changes.
#include <cmath>
#include <limits>

#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Instance/Instance_State.h"
#include "tests/Instance/Instance_TestSupport.h"

namespace {

using insttest::InstanceTest;

constexpr float kHuge = std::numeric_limits<float>::max();

TEST_F(InstanceTest, ConstructionTakesTheObjectAndTheDefaults) {
  CObject* o = MakeStyled();
  for (int i = 0; i < 3; ++i) Instance_NewPassStamp();
  CInstance* inst = New(3, 12.5f, -4.0f, 100042);
  EXPECT_EQ(inst->object, o);
  EXPECT_EQ(inst->object_index, 3);
  EXPECT_EQ(inst->id, 100042);
  EXPECT_EQ(inst->creation_stamp, Instance_PassCounter());
  EXPECT_EQ(inst->solid, 1);
  EXPECT_EQ(inst->visible, 0);
  EXPECT_EQ(inst->persistent, 1);
  EXPECT_EQ(inst->depth, 7.0f);
  EXPECT_EQ(inst->sprite_index, 0);
  EXPECT_EQ(inst->mask_index, 1);
  EXPECT_EQ(inst->bbox_dirty, 1);
  for (float v : {inst->x, inst->xstart, inst->xprevious}) EXPECT_EQ(v, 12.5f);
  for (float v : {inst->y, inst->ystart, inst->yprevious}) EXPECT_EQ(v, -4.0f);
  EXPECT_EQ(inst->image_index, 0.0f);
  EXPECT_EQ(inst->image_speed, 1.0f);
  EXPECT_EQ(inst->image_xscale, 1.0f);
  EXPECT_EQ(inst->image_alpha, 1.0f);
  EXPECT_EQ(inst->image_blend, 0xFFFFFFu);
  EXPECT_EQ(inst->gravity_direction, 270.0f);
  for (int32_t a : inst->alarm) EXPECT_EQ(a, -1);
  EXPECT_EQ(inst->path_index, -1);
  EXPECT_EQ(inst->path_scale, 1.0f);
  EXPECT_EQ(inst->timeline_index, -1);
  EXPECT_EQ(inst->timeline_speed, 1.0f);
  // No compiled slots: a variable list.
  EXPECT_EQ(inst->slots, nullptr);
  ASSERT_NE(inst->variables, nullptr);
  EXPECT_EQ(inst->variables->Count(), 0);
  // Joined its object's lists.
  EXPECT_EQ(o->instances.count, 1);
  EXPECT_EQ(o->familyInstances.count, 1);
  CInstance* loose = New(3, 0, 0, 100043, false);
  EXPECT_EQ(o->instances.count, 1);
  EXPECT_EQ(loose->object, o);
}

TEST_F(InstanceTest, AnUnknownObjectLeavesTheObjectFieldsZero) {
  CInstance* none = New(-1);
  EXPECT_EQ(none->object, nullptr);
  EXPECT_EQ(none->object_index, 0);  // -1 is stored as 0, but looked up as -1
  EXPECT_EQ(none->sprite_index, 0);
  EXPECT_EQ(none->mask_index, 0);
  EXPECT_EQ(none->depth, 0.0f);
  Make(0);
  CInstance* missing = New(55);
  EXPECT_EQ(missing->object, nullptr);
  EXPECT_EQ(missing->object_index, 55);
}

TEST_F(InstanceTest, CompiledSlotsReplaceTheVariableListAndAreReleased) {
  UseSlots(3);
  Make(0);
  CInstance* inst = New(0);
  ASSERT_NE(inst->slots, nullptr);
  EXPECT_EQ(inst->variables, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CodeValue_Kind(&inst->slots[i]), VALUE_REAL);
    EXPECT_EQ(inst->slots[i].val, 0.0);
  }
  CodeValue_SetString(&inst->slots[1], "owned text");
  inst->Free();  // the string goes with it (the fixture's block count checks)
  EXPECT_EQ(inst->slots, nullptr);
  inst->Free();  // twice is harmless
}

TEST_F(InstanceTest, DirectionWrapsIntoRangeAndNeverHangs) {
  CInstance* inst = New(-1);
  struct Case {
    float in;
    float stored;
  };
  for (const Case& c :
       {Case{-90, 270}, Case{720, 0}, Case{360, 0}, Case{359.5f, 359.5f}, Case{-720.25f, 359.75f}, Case{725, 5}}) {
    inst->SetDirection(c.in);
    EXPECT_EQ(inst->direction, c.stored) << c.in;
  }
  for (float huge : {1e20f, -1e20f, kHuge, -kHuge}) {
    inst->SetDirection(huge);
    EXPECT_GE(inst->direction, 0.0f) << huge;
    EXPECT_LT(inst->direction, 360.0f) << huge;
  }
  // No angle at all: NaN stays NaN, as the wrapping arithmetic leaves it; an infinite one ends there too.
  for (float none : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN()}) {
    inst->SetDirection(none);
    EXPECT_TRUE(std::isnan(inst->direction)) << none;
  }
}

TEST_F(InstanceTest, SpeedAndDirectionStayInStepWithHspeedAndVspeed) {
  CInstance* inst = New(-1);
  inst->SetSpeed(3);
  inst->SetDirection(90);
  EXPECT_EQ(inst->hspeed, 0.0f);
  EXPECT_FALSE(std::signbit(inst->hspeed));
  EXPECT_EQ(inst->vspeed, -3.0f);

  CInstance* b = New(-1);
  b->SetHspeed(0);
  b->SetVspeed(5);
  EXPECT_EQ(b->direction, 270.0f);
  EXPECT_EQ(b->speed, 5.0f);
  b->SetHspeed(-2);
  b->SetVspeed(0);
  EXPECT_EQ(b->direction, 180.0f);
  EXPECT_EQ(b->speed, 2.0f);
  b->SetHspeed(3);
  b->SetVspeed(-3);
  EXPECT_EQ(b->direction, 45.0f);
  EXPECT_FLOAT_EQ(b->speed, std::sqrt(18.0f));
  b->bbox_dirty = 0;
  b->SetVspeed(-3);  // unchanged: nothing recomputed
  EXPECT_EQ(b->bbox_dirty, 0);
}

TEST_F(InstanceTest, FrictionStopsAtZeroAndGravityAccelerates) {
  CInstance* inst = New(-1);
  inst->SetSpeed(0.3f);
  inst->friction = 0.5f;
  inst->ApplyFrictionGravity();
  EXPECT_EQ(inst->speed, 0.0f);
  EXPECT_EQ(inst->hspeed, 0.0f);
  inst->SetSpeed(-2.0f);
  inst->ApplyFrictionGravity();
  EXPECT_EQ(inst->speed, -1.5f);

  CInstance* falling = New(-1);
  falling->gravity = 1.0f;
  for (int step = 1; step <= 3; ++step) {
    falling->ApplyFrictionGravity();
    EXPECT_FLOAT_EQ(falling->vspeed, static_cast<float>(step));
    EXPECT_EQ(falling->direction, 270.0f);
  }
}

TEST_F(InstanceTest, AlarmsOutsideTheTwelveReadOffAndIgnoreWrites) {
  CInstance* inst = New(-1);
  inst->SetAlarm(0, 5);
  inst->SetAlarm(11, 9);
  inst->SetAlarm(12, 3);
  inst->SetAlarm(-1, 3);
  EXPECT_EQ(inst->GetAlarm(0), 5);
  EXPECT_EQ(inst->GetAlarm(11), 9);
  EXPECT_EQ(inst->GetAlarm(12), -1);
  EXPECT_EQ(inst->GetAlarm(-1), -1);
  for (int i = 1; i < 11; ++i) EXPECT_EQ(inst->GetAlarm(i), -1);
}

TEST_F(InstanceTest, ASpriteWithFewerFramesResetsTheImageIndex) {
  CInstance* inst = New(-1);
  inst->image_index = 5.7f;
  inst->SetSpriteIndex(0);  // 4 frames
  EXPECT_EQ(inst->image_index, 0.0f);
  inst->image_index = 3.9f;
  inst->SetSpriteIndex(0);
  EXPECT_EQ(inst->image_index, 3.9f);
  EXPECT_EQ(inst->GetImageNumber(), 4);
  inst->SetSpriteIndex(77);  // no such sprite: no frames
  EXPECT_EQ(inst->image_index, 0.0f);
  EXPECT_EQ(inst->GetImageNumber(), 0);
}

TEST_F(InstanceTest, BoundingBoxes) {
  CInstance* inst = New(-1);
  inst->sprite_index = -1;
  inst->mask_index = -1;
  inst->SetPosition(10.9f, -3.7f);
  inst->UpdateBoundingBox();  // no sprite: the truncated point
  EXPECT_EQ(inst->bbox_dirty, 0);
  EXPECT_EQ(inst->bbox_left, 10);
  EXPECT_EQ(inst->bbox_right, 10);
  EXPECT_EQ(inst->bbox_top, -3);
  EXPECT_EQ(inst->bbox_bottom, -3);

  inst->SetSpriteIndex(0);
  inst->SetPosition(10.5f, 0.0f);
  inst->UpdateBoundingBox();
  EXPECT_EQ(inst->bbox_left, 10);  // 10.5 rounds to even
  EXPECT_EQ(inst->bbox_right, 41);
  EXPECT_EQ(inst->bbox_top, 0);
  EXPECT_EQ(inst->bbox_bottom, 31);
  EXPECT_EQ(inst->mask_precise, 0);

  inst->SetImageXScale(-1.0f);
  EXPECT_EQ(inst->bbox_dirty, 1);
  inst->UpdateBoundingBox();
  EXPECT_LE(inst->bbox_left, inst->bbox_right);
  EXPECT_EQ(inst->bbox_left, -22);
  EXPECT_EQ(inst->bbox_right, 9);

  // The mask sprite (1: box 2..13 x 1..6, origin 8,4) decides, not the drawn sprite.
  inst->SetImageXScale(1.0f);
  inst->SetMaskIndex(1);
  inst->SetPosition(100.0f, 50.0f);
  inst->UpdateBoundingBox();
  EXPECT_EQ(inst->bbox_left, 94);
  EXPECT_EQ(inst->bbox_right, 105);
  EXPECT_EQ(inst->bbox_top, 47);
  EXPECT_EQ(inst->bbox_bottom, 52);
  EXPECT_EQ(inst->mask_precise, 1);

  // Turned a quarter counter-clockwise: x extent becomes the y extent.
  inst->SetImageAngle(90.0f);
  inst->UpdateBoundingBox();
  EXPECT_EQ(inst->bbox_left, 97);
  EXPECT_EQ(inst->bbox_right, 102);
  EXPECT_EQ(inst->bbox_top, 44);
  EXPECT_EQ(inst->bbox_bottom, 55);
}

TEST_F(InstanceTest, CopyTakesTheWholeStateAndTheVariables) {
  CObject* o = MakeStyled();
  CInstance* source = New(3, 5, 6, 100001);
  source->SetSpeed(2);
  source->SetDirection(180);
  source->SetAlarm(4, 12);
  source->path_index = 2;
  source->path_endaction = 3;
  source->path_origin_y = 9.5f;
  source->timeline_index = 1;
  source->timeline_running = 1;
  source->timeline_position = 4.5f;
  source->outside_room = 1;
  source->image_blend = 0x123456;
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "kept");
  source->variables->Set(VARIABLE_USER_BASE + 3, ARRAY_INDEX_NONE, &text);
  Value_Free(&text);

  CInstance* copy = New(-1, 0, 0, 100002, false);
  copy->carried_over = 1;
  copy->CopyFrom(source, true);
  EXPECT_EQ(copy->id, 100001);
  EXPECT_EQ(copy->object, o);
  EXPECT_EQ(o->instances.count, 2);
  EXPECT_EQ(copy->carried_over, 0);
  EXPECT_EQ(copy->hspeed, -2.0f);
  EXPECT_EQ(copy->direction, 180.0f);
  EXPECT_EQ(copy->GetAlarm(4), 12);
  EXPECT_EQ(copy->path_index, 2);
  EXPECT_EQ(copy->path_endaction, 3);
  EXPECT_EQ(copy->path_origin_y, 9.5f);
  EXPECT_EQ(copy->timeline_index, 1);
  EXPECT_EQ(copy->timeline_running, 1);
  EXPECT_EQ(copy->timeline_position, 4.5f);
  EXPECT_EQ(copy->outside_room, 1);
  EXPECT_EQ(copy->image_blend, 0x123456u);
  EXPECT_EQ(copy->depth, 7.0f);
  SValue got = CodeValue_Undefined();
  ASSERT_TRUE(copy->variables->Get(VARIABLE_USER_BASE + 3, ARRAY_INDEX_NONE, &got));
  ASSERT_EQ(CodeValue_Kind(&got), VALUE_STRING);
  EXPECT_STREQ(got.str, "kept");
  // The text is shared: the source's variable, the copy's and the read each hold it.
  EXPECT_EQ(got.str, source->variables->Find(VARIABLE_USER_BASE + 3)->value.str);
  EXPECT_EQ(Code_TextHolders(got.str), 3);
  Value_Free(&got);
}

TEST_F(InstanceTest, CopiedSlotsAreIndependent) {
  UseSlots(2);
  Make(0);
  CInstance* a = New(0);
  CInstance* b = New(0, 0, 0, 100002);
  CodeValue_SetString(&a->slots[0], "alpha");
  CodeValue_SetReal(&a->slots[1], 8.0);
  b->CopyFrom(a, false);
  ASSERT_EQ(CodeValue_Kind(&b->slots[0]), VALUE_STRING);
  EXPECT_STREQ(b->slots[0].str, "alpha");
  EXPECT_EQ(b->slots[1].val, 8.0);
  CodeValue_SetString(&a->slots[0], "changed");
  CodeValue_SetReal(&a->slots[1], 9.0);
  EXPECT_STREQ(b->slots[0].str, "alpha");
  EXPECT_EQ(b->slots[1].val, 8.0);
}

TEST_F(InstanceTest, ObjectChangeIsDeferredUntilApplied) {
  CObject* from = Make(0);
  from->depth = 10;
  CObject* to = MakeStyled(3);  // depth 7
  CInstanceList room;
  Instance_SetActiveList(&room);
  CInstance* first = New(0, 0, 0, 100001);
  CInstance* second = New(0, 0, 0, 100002);
  room.InsertByDepth(first);
  room.InsertByDepth(second);
  ASSERT_EQ(room.head, first);

  second->ChangeObject(3);
  EXPECT_EQ(second->object, to);
  EXPECT_EQ(second->previous_object, from);
  EXPECT_EQ(second->depth, 7.0f);
  EXPECT_EQ(second->solid, 1);
  // Nothing reordered yet: the object lists and the room list are as they were.
  EXPECT_EQ(from->instances.count, 2);
  EXPECT_EQ(to->instances.count, 0);
  EXPECT_EQ(room.head, first);
  ASSERT_EQ(Instance_State().pendingObjectChanges.Count(), 1);
  EXPECT_EQ(Instance_State().pendingObjectChanges[0], second);
  ASSERT_EQ(Instance_State().depthChanges.Count(), 1);

  // A second change before the step applies keeps the first object as the one to leave.
  second->ChangeObject(3);
  EXPECT_EQ(second->previous_object, from);
  EXPECT_EQ(Instance_State().pendingObjectChanges.Count(), 1);

  Instance_ApplyObjectChanges();
  EXPECT_EQ(Instance_State().pendingObjectChanges.Count(), 0);
  EXPECT_EQ(second->previous_object, nullptr);
  EXPECT_EQ(from->instances.count, 1);
  EXPECT_EQ(to->instances.count, 1);
  EXPECT_EQ(room.head, second);  // depth 7 now goes before depth 10
  EXPECT_EQ(room.tail, first);
  EXPECT_EQ(room.count, 2);
  room.Clear();
}

TEST_F(InstanceTest, FreeingAnInstanceWithAPendingChangeLeavesNoTrace) {
  CObject* from = Make(0);
  Make(1);
  CInstance* inst = New(0);
  inst->ChangeObject(1);
  inst->Free();
  EXPECT_EQ(from->instances.count, 0);
  EXPECT_EQ(from->familyInstances.count, 0);
  EXPECT_EQ(Instance_State().pendingObjectChanges.Count(), 0);
  EXPECT_EQ(Instance_State().depthChanges.Count(), 0);
}

TEST_F(InstanceTest, DepthChangesReorderTheActiveListOnlyWhenApplied) {
  Make(0);
  CInstanceList room;
  Instance_SetActiveList(&room);
  CInstance* a = New(0, 0, 0, 100001);
  CInstance* b = New(0, 0, 0, 100002);
  CInstance* c = New(0, 0, 0, 100003);
  for (CInstance* i : {a, b, c}) room.InsertByDepth(i);
  c->SetDepth(-5);
  a->SetDepth(5);
  b->deactivated = 1;
  b->SetDepth(-100);  // deactivated: left where it is
  c->SetDepth(-5);    // listed once
  EXPECT_EQ(Instance_State().depthChanges.Count(), 3);
  EXPECT_EQ(room.head, a);
  Instance_ApplyDepthChanges();
  EXPECT_EQ(Instance_State().depthChanges.Count(), 0);
  EXPECT_EQ(room.head, c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(room.tail, a);
  EXPECT_EQ(b->list_depth, 0.0f);
  EXPECT_EQ(a->list_depth, 5.0f);
  room.Clear();
}

TEST_F(InstanceTest, PassStampsSkipInstancesMadeDuringThePass) {
  Make(0);
  CInstance* before = New(0);
  const int64_t pass = Instance_NewPassStamp();
  CInstance* during = New(0, 0, 0, 100002);
  EXPECT_TRUE(Instance_EligibleForPass(before, pass));
  EXPECT_FALSE(Instance_EligibleForPass(during, pass));
  EXPECT_TRUE(Instance_EligibleForPass(during, Instance_NewPassStamp()));
  during->marked_for_removal = 1;
  EXPECT_FALSE(Instance_EligibleForPass(during, Instance_NewPassStamp()));
}

}  // namespace
