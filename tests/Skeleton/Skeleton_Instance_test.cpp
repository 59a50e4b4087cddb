// An instance's skeleton state over the shared fixture: poses stepped by frame differences at the room
// speed, tracks, skins and attachments by name, bone values through ds_maps, the collision tests, the
// copy, and the faults mended on the way (negative frames, zero-length animations, overflowing slot
// colours, containment, the copy's forced pose).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/Skeleton/Skeleton_Data.h"
#include "runner/Skeleton/Skeleton_Instance.h"
#include "runner/Skeleton/Skeleton_Record.h"
#include "runner/Skeleton/Skeleton_Sprite.h"
#include "runner/Skeleton/Skeleton_Testing.h"
#include "tests/Skeleton/Skeleton_Fixture.h"
#include "tests/support/TestSupport.h"

namespace {

class SkeletonInstance : public ::testing::Test {
 protected:
  SkeletonInstance() {
    std::string error;
    EXPECT_TRUE(Skeleton_ParseAtlas(skeltest::kAtlas, std::strlen(skeltest::kAtlas), nullptr, &atlas, &error));
    data = Skeleton_ParseData(skeltest::kSkeleton, std::strlen(skeltest::kSkeleton), atlas, &error);
    EXPECT_NE(data, nullptr) << error;
  }
  ~SkeletonInstance() override { DS_ResetState(); }
  float TrackTime(const CSkeletonInstance& s) { return s.State().Track(0)->time; }

  SSkelAtlas atlas;
  std::unique_ptr<SSkelData> data;
};

TEST_F(SkeletonInstance, SetUpShowsTheFirstAnimationAndTheDefaultSkin) {
  CSkeletonInstance s(data.get());
  EXPECT_EQ(s.GetAnimationName(0), "wave");
  EXPECT_EQ(s.GetSkinName(), "default");
  EXPECT_EQ(s.GetAttachmentName("body"), "body");
  EXPECT_EQ(s.GetAttachmentName("nothing"), "");
  SSkeletonRect box;
  EXPECT_FALSE(s.GetBoundingBox(&box));  // never posed: the bounds hold nothing yet
}

TEST_F(SkeletonInstance, PosesAdvanceByFrameDifferencesAtTheRoomSpeed) {
  // walk lasts 2 s: at 30 frames a second r = 60 frames.
  CSkeletonInstance s(data.get());
  s.SetAnimation("walk");
  const float step = 2.0f / 60.0f;
  struct Move {
    int32_t frame;
    float advance;
  } moves[] = {
      {0, 0},          {10, 10 * step}, {10, 0},  // the repeated frame costs nothing
      {59, 49 * step}, {61, 2 * step},            // across the loop point
      {1, 0},                                     // 61 and 1 are the same place in the loop
      {-1, 58 * step},                            // a negative frame steps forwards, never back
  };
  float expected = 0;
  for (const Move& m : moves) {
    s.Pose(m.frame, 0, 0, 1, 1, 0, nullptr);
    expected += m.advance;
    EXPECT_NEAR(TrackTime(s), expected, 1e-4f * (1 + expected)) << "frame " << m.frame;
  }
  // The same frame at a new place moves only the skeleton.
  s.Pose(-1, 50, 0, 1, 1, 0, nullptr);
  EXPECT_NEAR(TrackTime(s), expected, 1e-4f * (1 + expected));
  EXPECT_NEAR(s.Skeleton().bones[0].worldX, 50 + 20 * std::fmod(expected, 2.0f) / 2.0f, 1e-3f);
}

TEST_F(SkeletonInstance, AnimationsWithoutLengthNeverStep) {
  const char* text = R"({"bones": [{"name": "a"}], "animations": [{"name": "still", "timelines": [
      {"type": "rotate", "bone": "a", "keys": [[0, 30]]}]}]})";
  auto still = Skeleton_ParseData(text, std::strlen(text), atlas, nullptr);
  ASSERT_NE(still, nullptr);
  CSkeletonInstance s(still.get());
  s.Pose(5, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(TrackTime(s), 0.0f);
  EXPECT_EQ(Skeleton_FrameForTime(1.0f, 0.0f), 0.0f);
  EXPECT_EQ(Skeleton_FrameForTime(0.5f, 2.0f), 15.0f);  // trunc(60 x 0.25 + 0.5)
}

TEST_F(SkeletonInstance, TracksNamesAndUnknownsChangeOnlyWhatTheySay) {
  CSkeletonInstance s(data.get());
  s.Pose(7, 0, 0, 1, 1, 0, nullptr);
  s.SetAnimationExt("walk", 1);  // another track: the current animation and frame stay
  EXPECT_EQ(s.Current()->name, "wave");
  EXPECT_EQ(s.Frame(), 7);
  EXPECT_EQ(s.GetAnimationName(1), "walk");
  EXPECT_EQ(s.GetAnimationName(2), "");
  EXPECT_EQ(s.GetAnimationName(-1), "");
  s.SetAnimation("nothing");
  EXPECT_EQ(s.GetAnimationName(0), "wave");
  s.SetAnimationExt("walk", 0);
  EXPECT_EQ(s.Frame(), 0);
  EXPECT_EQ(s.Current()->name, "walk");
  EXPECT_FLOAT_EQ(s.GetAnimationDuration("walk"), 2.0f);
  EXPECT_FLOAT_EQ(s.GetAnimationDuration("nothing"), 0.0f);
  s.ClearTrack(1);
  EXPECT_EQ(s.GetAnimationName(1), "");

  s.SetSkin("red");
  EXPECT_EQ(s.GetSkinName(), "red");
  EXPECT_EQ(s.Skeleton().slots[0].attachment->path, "arm");  // the red skin's body
  s.SetSkin("nothing");
  EXPECT_EQ(s.GetSkinName(), "red");
  s.SetSkin(nullptr);
  EXPECT_EQ(s.GetSkinName(), "default");

  s.SetAttachment("body", nullptr);
  EXPECT_EQ(s.GetAttachmentName("body"), "");
  s.SetAttachment("body", "nothing");
  EXPECT_EQ(s.GetAttachmentName("body"), "");
  s.SetAttachment("body", "body");
  EXPECT_EQ(s.GetAttachmentName("body"), "body");
}

TEST_F(SkeletonInstance, DefaultNamesWarningsAndThePosesFlipsAndRoundedBox) {
  CSkeletonInstance s(data.get());
  s.SetAnimation("walk");
  s.Pose(9, 0, 0, 1, 1, 0, nullptr);
  s.SetAnimation(nullptr);  // the first animation again, from frame 0
  EXPECT_EQ(s.Current()->name, "wave");
  EXPECT_EQ(s.Frame(), 0);
  s.SetAnimationExt("walk", 0);
  s.SetAnimationExt(nullptr, 0);
  EXPECT_EQ(s.GetAnimationName(0), "wave");
  s.ClearTrack(-1);
  s.ClearTrack(99);  // outside the tracks: nothing
  EXPECT_EQ(s.GetAnimationName(0), "wave");
  {
    test::ScopedConsoleCapture console;
    EXPECT_EQ(s.GetAnimationDuration("run"), 0.0f);
    EXPECT_NE(console.text.find("WARNING: Could not find animation \"run\"\n"), std::string::npos) << console.text;
  }

  // Negative scales flip; the root bone takes their sizes and the angle.
  s.Pose(0, 100.4f, 100.6f, -2, 0.5f, 30, nullptr);
  EXPECT_TRUE(s.Skeleton().flipX);
  EXPECT_FALSE(s.Skeleton().flipY);
  EXPECT_FLOAT_EQ(s.Skeleton().bones[0].scaleX, 2);
  EXPECT_FLOAT_EQ(s.Skeleton().bones[0].scaleY, 0.5f);
  EXPECT_FLOAT_EQ(s.Skeleton().bones[0].rotation, 30);
  s.Pose(0, 100.4f, 100.6f, 1, -1, 0, nullptr);
  EXPECT_FALSE(s.Skeleton().flipX);
  EXPECT_TRUE(s.Skeleton().flipY);
  // Each side of the box rounded: 90.4..110.4 across, 90.6..110.6 down.
  SSkeletonRect box;
  CSkeletonInstance fresh(data.get());
  fresh.Pose(0, 100.4f, 100.6f, 1, 1, 0, nullptr);
  ASSERT_TRUE(fresh.GetBoundingBox(&box));
  EXPECT_EQ(box.left, 90);
  EXPECT_EQ(box.right, 110);
  EXPECT_EQ(box.top, 91);
  EXPECT_EQ(box.bottom, 111);
}

double MapReal(int32_t map, const char* key) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  SDsMapEntry* e = DsMap_Get(map)->Find(&k);
  Value_Free(&k);
  return e != nullptr ? Code_GetArgReal(&e->value, 0) : NAN;
}
std::string MapText(int32_t map, const char* key) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  SDsMapEntry* e = DsMap_Get(map)->Find(&k);
  Value_Free(&k);
  return e != nullptr && e->value.str != nullptr ? e->value.str : "?";
}

TEST_F(SkeletonInstance, BoneValuesRoundTripThroughMaps) {
  CSkeletonInstance s(data.get());
  const int32_t map = DsMap_Create();
  ASSERT_TRUE(s.GetBoneData("arm", map));
  EXPECT_EQ(MapReal(map, "length"), 10);
  EXPECT_EQ(MapReal(map, "x"), 10);
  EXPECT_EQ(MapText(map, "parent"), "root");
  DsMap_Clear(map);
  DsMap_AddReal(map, "x", 4);
  DsMap_AddReal(map, "angle", 90);
  ASSERT_TRUE(s.SetBoneData("arm", map));
  EXPECT_FLOAT_EQ(data->bones[1].x, 4);
  EXPECT_FLOAT_EQ(data->bones[1].rotation, 90);
  EXPECT_FLOAT_EQ(data->bones[1].length, 10);  // absent keys leave their values

  // State: the current local values in, world values out after the next pose.
  DsMap_Clear(map);
  DsMap_AddReal(map, "y", 3);
  ASSERT_TRUE(s.SetBoneState("arm", map));
  s.Pose(0, 100, 100, 1, 1, 0, nullptr);
  DsMap_Clear(map);
  ASSERT_TRUE(s.GetBoneState("arm", map));
  EXPECT_EQ(MapReal(map, "y"), 3);
  EXPECT_EQ(MapReal(map, "worldX"), 110);  // the arm's local x of 10: wave keys only rotation
  EXPECT_EQ(MapReal(map, "worldY"), 97);   // y up in the data, down on the screen
  EXPECT_EQ(MapText(map, "parent"), "root");
  DsMap_Clear(map);
  ASSERT_TRUE(s.GetBoneState("root", map));
  EXPECT_EQ(MapText(map, "parent"), "");

  EXPECT_FALSE(s.GetBoneData("nothing", map));
  EXPECT_FALSE(s.GetBoneData("arm", 999));
  EXPECT_FALSE(s.SetBoneState("arm", -1));
}

TEST_F(SkeletonInstance, CollisionsTestTheBoundingPolygons) {
  // The hit box is 20 x 20 about the root: posed at (100, 100) it covers 90..110 both ways.
  CSkeletonInstance s(data.get());
  s.Pose(0, 100, 100, 1, 1, 0, nullptr);
  SSkeletonRect box;
  ASSERT_TRUE(s.GetBoundingBox(&box));
  EXPECT_EQ(box.left, 90);
  EXPECT_EQ(box.bottom, 110);
  struct Case {
    const char* what;
    bool hit;
    bool (*test)(const CSkeletonInstance&);
  } cases[] = {
      {"point inside", true, [](const CSkeletonInstance& i) { return i.CollisionPoint(105, 95); }},
      {"point outside", false, [](const CSkeletonInstance& i) { return i.CollisionPoint(111, 95); }},
      {"line across", true, [](const CSkeletonInstance& i) { return i.CollisionLine(80, 100, 120, 100); }},
      {"line wholly inside", true, [](const CSkeletonInstance& i) { return i.CollisionLine(95, 100, 105, 100); }},
      {"line apart", false, [](const CSkeletonInstance& i) { return i.CollisionLine(80, 80, 120, 85); }},
      // The box lies on this rectangle's diagonal and crosses none of its sides.
      {"rectangle by its diagonal", true,
       [](const CSkeletonInstance& i) { return i.CollisionRectangle(60, 60, 140, 140); }},
      {"rectangle apart", false, [](const CSkeletonInstance& i) { return i.CollisionRectangle(111, 111, 130, 130); }},
      // Held wholly, off the diagonal: no line crosses at all.
      {"rectangle holding the polygon", true,
       [](const CSkeletonInstance& i) { return i.CollisionRectangle(50, 50, 150, 300); }},
      {"rectangle inside the polygon", true,
       [](const CSkeletonInstance& i) { return i.CollisionRectangle(98, 98, 102, 102); }},
      {"ellipse over the box", true,
       [](const CSkeletonInstance& i) { return i.CollisionEllipse(104, 90, 124, 110, 100, 100, 1, 1, 0); }},
      {"ellipse whose corner only reaches", false,
       [](const CSkeletonInstance& i) { return i.CollisionEllipse(108, 108, 128, 128, 100, 100, 1, 1, 0); }},
      {"flat ellipse on its centre line", true,
       [](const CSkeletonInstance& i) { return i.CollisionEllipse(95, 100, 105, 100, 100, 100, 1, 1, 0); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(s), c.hit) << c.what;
}

// The box filter's short form (scales 1, no angle) starts its columns at trunc(min - 0.5), one left of
// the mapped form's: the polygon's last column (109) passes only the mapped form.
TEST_F(SkeletonInstance, TheEllipsesBoxFilterTakesItsShortFormOnlyUnscaledAndUnturned) {
  CSkeletonInstance s(data.get());
  struct Case {
    float xscale, angle;
    bool hit;
  } cases[] = {{1, 0, false}, {1, 0.01f, true}, {1.0001f, 0, true}};
  for (const Case& c : cases) {
    s.Pose(0, 100, 100, c.xscale, 1, c.angle, nullptr);
    EXPECT_EQ(s.CollisionEllipse(109, 95, 115, 105, 100, 100, c.xscale, 1, c.angle), c.hit)
        << c.xscale << " " << c.angle;
  }
}

TEST_F(SkeletonInstance, SkeletonsMeetByCrossingOrHolding) {
  CSkeletonInstance a(data.get()), b(data.get());
  a.Pose(0, 100, 100, 1, 1, 0, nullptr);
  struct Case {
    float x, y, scale;
    bool hit;
  } cases[] = {{115, 100, 1, true}, {125, 100, 1, false}, {100, 100, 0.25f, true}, {100, 100, 4, true}};
  for (const Case& c : cases) {
    b.Pose(0, c.x, c.y, c.scale, c.scale, 0, nullptr);
    EXPECT_EQ(a.CollisionSkeleton(b), c.hit) << c.x << " " << c.scale;
    EXPECT_EQ(b.CollisionSkeleton(a), c.hit) << c.x << " " << c.scale;
  }
}

TEST_F(SkeletonInstance, ACopyPosesAtOnceEvenAtTheOrigin) {
  CSkeletonInstance a(data.get());
  a.SetAnimation("walk");
  a.SetSkin("red");
  a.SetMix("walk", "wave", 0.5f);
  a.SetCollisionDraw(true);
  a.Pose(0, 0, 0, 1, 1, 0, nullptr);
  CSkeletonInstance b(data.get());
  b.CopyFrom(a);
  EXPECT_EQ(b.GetAnimationName(0), "walk");
  EXPECT_EQ(b.GetSkinName(), "red");
  EXPECT_TRUE(b.CollisionDraw());
  EXPECT_FALSE(b.Bounds().Empty());  // posed at x = 0 although nothing seemed to change
  EXPECT_EQ(b.State().Mixes().size(), 1u);
}

TEST_F(SkeletonInstance, SlotColoursClampEachChannel) {
  CSkelSkeleton sk(data.get());
  // Slot and draw colour multiply; values past 1 stop at 255 instead of spilling into the next byte.
  EXPECT_EQ(Skeleton_SlotColour(1, 0.5f, 0, 1, sk, 0xFFFFFF, 0.5f), 0x7FFF7F00u);
  EXPECT_EQ(Skeleton_SlotColour(2, 1, 1, 3, sk, 0x0000FF, 1.0f), 0xFFFF0000u);
  EXPECT_EQ(Skeleton_SlotColour(-1, 1, 1, -2, sk, 0xFFFFFF, 1.0f), 0x0000FFFFu);
}

TEST_F(SkeletonInstance, ListsGiveNamesAndSlotMaps) {
  CSkeletonSprite sprite;
  // A sprite over the fixture, through the record path with no page image.
  SSkeletonRecord record;
  record.json = skeltest::kSkeleton;
  record.atlas = skeltest::kAtlas;
  ASSERT_TRUE(sprite.LoadFromData(record)) << sprite.Error();
  EXPECT_EQ(sprite.Atlas().pages[0].texture, -1);  // no image: the page keeps no texture
  const int32_t list = DsList_Create();
  ASSERT_TRUE(sprite.ListAnimations(list));
  ASSERT_TRUE(sprite.ListSkins(list));
  ASSERT_TRUE(sprite.ListSlots(list));
  CDS_List* l = DS_State().lists.Get(list);
  ASSERT_EQ(l->Size(), 7);
  EXPECT_STREQ(l->GetItem(0)->str, "wave");
  EXPECT_STREQ(l->GetItem(3)->str, "red");
  const int32_t hit = static_cast<int32_t>(l->GetItem(6)->val);
  EXPECT_EQ(MapText(hit, "name"), "hit");
  EXPECT_EQ(MapText(hit, "bone"), "root");
  EXPECT_EQ(MapText(hit, "attachment"), "hit");
  EXPECT_FALSE(sprite.ListSkins(999));
}

}  // namespace
