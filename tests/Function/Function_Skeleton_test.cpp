// The skeleton built-ins: with no skeleton data (the null runtime) they answer -1 or "" and change
// nothing; with a runtime they check their arguments and forward, as a recording fake shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Skeleton/Skeleton_Main.h"
#include "tests/support/TextFixture.h"

namespace {

using test::Real;
using test::Str;

constexpr int32_t kRgb = 0, kSkeleton = 2;

// Records what it is asked; sprite 2 is its only skeleton sprite, and list 5 its only list.
class FakeSkeleton final : public ISkeletonRuntime, public ISkeletonInstance, public ISkeletonSprite {
 public:
  std::vector<std::string> log;
  CInstance* owner = nullptr;

  ISkeletonInstance* InstanceState(CInstance* instance) override { return instance == owner ? this : nullptr; }
  ISkeletonSprite* Sprite(int32_t sprite) override { return sprite == kSkeleton ? this : nullptr; }

  void SetAnimation(const char* name) override { log.push_back(std::string("anim ") + N(name)); }
  void SetAnimationExt(const char* name, int32_t track) override {
    log.push_back(std::string("anim ") + N(name) + " " + std::to_string(track));
  }
  void SetMix(const char* from, const char* to, float d) override {
    log.push_back(std::string("mix ") + N(from) + " " + N(to) + " " + std::to_string(d));
  }
  void ClearTrack(int32_t track) override { log.push_back("clear " + std::to_string(track)); }
  float GetAnimationDuration(const char*) override { return 2.5f; }
  void SetSkin(const char* name) override { log.push_back(std::string("skin ") + N(name)); }
  void SetAttachment(const char* slot, const char* name) override {
    log.push_back(std::string("attach ") + N(slot) + " " + N(name));
  }
  void CreateAttachment(const char* name, int32_t sprite, int32_t frame, float, float, float, float, float) override {
    log.push_back(std::string("create ") + N(name) + " " + std::to_string(sprite) + " " + std::to_string(frame));
  }
  std::string GetAnimationName(int32_t track) override { return track == 0 ? "walk" : ""; }
  std::string GetSkinName() override { return "red"; }
  std::string GetAttachmentName(const char* slot) override { return std::string("on ") + N(slot); }
  bool GetBoneData(const char* bone, int32_t) override { return std::string(N(bone)) == "arm"; }
  bool SetBoneData(const char*, int32_t) override { return false; }
  bool GetBoneState(const char*, int32_t) override { return true; }
  bool SetBoneState(const char*, int32_t) override { return true; }
  void SetCollisionDraw(bool on) override { log.push_back(on ? "collision on" : "collision off"); }

  void Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha) override {
    log.push_back("sprite " + std::to_string(frame) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                  std::to_string(xscale) + " " + std::to_string(yscale) + " " + std::to_string(angle) + " " +
                  std::to_string(colour) + " " + std::to_string(alpha));
  }
  void DrawAnimation(const char* animation, const char* skin, float frame, float, float, float, float, float,
                     uint32_t colour, float) override {
    log.push_back(std::string("draw ") + N(animation) + " " + N(skin) + " " + std::to_string(frame) + " " +
                  std::to_string(colour));
  }
  void DrawAnimationTime(const char*, const char*, float, float, float, float, float, float, uint32_t, float) override {
    log.push_back("draw time");
  }
  void DrawCollision(const char*, float, float, float, float, float, float, uint32_t) override {
    log.push_back("draw collision");
  }
  bool ListAnimations(int32_t list) override { return list == 5; }
  bool ListSkins(int32_t list) override { return list == 5; }
  bool ListSlots(int32_t list) override { return list == 5; }

 private:
  static const char* N(const char* s) { return s != nullptr ? s : "(null)"; }
};

class Skeletons : public test::TextGame {
 protected:
  void SetUp() override { Start(&recording); }
  void TearDown() override {
    Skeleton_SetRuntime(nullptr);
    test::TextGame::TearDown();
  }
  std::string Text(const SValue& v) { return CodeValue_Kind(&v) == VALUE_STRING && v.str ? v.str : "<not a string>"; }
  bool Reported(const char* message) {
    for (const std::string& box : host.errorBoxes) {
      if (box.find(message) != std::string::npos) return true;
    }
    return false;
  }

  platform::gfx::RecordingDevice recording{64, 48};
  CInstance self;
};

TEST_F(Skeletons, WithoutSkeletonDataNothingChanges) {
  self.sprite_index = kRgb;
  self.image_index = 3;
  EXPECT_EQ(CallReal("skeleton_animation_set", {Str("walk")}, &self), -1.0);
  EXPECT_EQ(self.image_index, 3.0f);
  EXPECT_EQ(Text(Call("skeleton_animation_get", {}, &self)), "");
  EXPECT_EQ(Text(Call("skeleton_animation_get_ext", {Real(1)}, &self)), "");
  EXPECT_EQ(Text(Call("skeleton_skin_get", {}, &self)), "");
  EXPECT_EQ(CallReal("skeleton_animation_get_duration", {Str("walk")}, &self), 0.0);
  // Rows that name their own results answer them without a state: the bone copies 0 (nothing was
  // copied), the track clear 0; the rest keep the -1 they start with.
  const struct {
    const char* name;
    std::vector<SValue> args;
    double result;
  } rows[] = {
      {"skeleton_animation_clear", {Real(0)}, 0.0},
      {"skeleton_bone_data_get", {Str("arm"), Real(0)}, 0.0},
      {"skeleton_bone_data_set", {Str("arm"), Real(0)}, 0.0},
      {"skeleton_bone_state_get", {Str("arm"), Real(0)}, 0.0},
      {"skeleton_bone_state_set", {Str("arm"), Real(0)}, 0.0},
      {"skeleton_skin_set", {Str("s")}, -1.0},
      {"skeleton_animation_mix", {Str("a"), Str("b"), Real(1)}, -1.0},
      {"skeleton_collision_draw_set", {Real(1)}, -1.0},
  };
  for (const auto& row : rows) EXPECT_EQ(CallReal(row.name, row.args, &self), row.result) << row.name;
  EXPECT_EQ(CallReal("draw_skeleton", {Real(kRgb), Str("a"), Str("s"), Real(0), Real(0), Real(0), Real(1), Real(1),
                                       Real(0), Real(0), Real(1)}),
            -1.0);
  EXPECT_TRUE(host.errorBoxes.empty());  // drawing an ordinary sprite as a skeleton is silent
  EXPECT_EQ(CallReal("skeleton_animation_list", {Real(kRgb), Real(0)}), -1.0);
  EXPECT_TRUE(Reported("skeleton_animation_list: Sprite is not a Skeleton"));
  CallReal("skeleton_slot_data", {Real(kSkeleton), Real(0)});
  EXPECT_TRUE(Reported("skeleton_slot_map: Sprite is not a Skeleton"));
}

TEST_F(Skeletons, CountsAndKindsAreCheckedWithTheirOwnMessages) {
  struct Case {
    const char* name;
    std::vector<SValue> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"skeleton_animation_set", {Str("a"), Real(0)}, "skeleton_animation_set: Illegal argument count"},
      {"skeleton_animation_set", {Real(1)}, "skeleton_animation_set: Illegal argument type"},
      {"skeleton_animation_set_ext", {Str("a")}, "skeleton_animation_set: Illegal argument count"},
      {"skeleton_animation_set_ext", {Str("a"), Str("b")}, "skeleton_animation_set_ext: Illegal argument type"},
      {"skeleton_animation_mix", {Str("a"), Str("b")}, "skeleton_animation_mix: Illegal argument count"},
      {"skeleton_skin_set", {Real(2)}, "skeleton_skin_set: Illegal argument type"},
      {"skeleton_attachment_set", {Real(1), Str("x")}, "skeleton_attachment_set: Illegal argument type"},
      {"skeleton_collision_draw_set", {Str("1")}, "skeleton_collision_draw_set: Illegal argument type"},
      {"skeleton_bone_state_set", {Str("arm")}, "skeleton_bone_data_set: Illegal argument count"},
      {"draw_skeleton_time", {Real(kSkeleton)}, "draw_skeleton: Illegal argument count"},
      {"draw_skeleton_collision", {Real(kSkeleton)}, "draw_skeleton_collision: Illegal argument count"},
      {"skeleton_slot_data", {Real(kSkeleton)}, "skeleton_slot_map: Illegal argument count"},
  };
  for (const Case& c : cases) {
    host.errorBoxes.clear();
    EXPECT_EQ(Call(c.name, c.args, &self).val, -1.0) << c.name;
    EXPECT_TRUE(Reported(c.message)) << c.name << ": " << c.message;
  }
}

TEST_F(Skeletons, ARuntimeReceivesTheCallsAndSetResetsImageIndex) {
  FakeSkeleton fake;
  fake.owner = &self;
  Skeleton_SetRuntime(&fake);
  self.image_index = 4;
  EXPECT_EQ(CallReal("skeleton_animation_set_ext", {Str("run"), Real(1.6)}, &self), 1.0);
  EXPECT_EQ(self.image_index, 4.0f);
  EXPECT_EQ(CallReal("skeleton_animation_set", {Str("walk")}, &self), 1.0);
  EXPECT_EQ(self.image_index, 0.0f);
  EXPECT_EQ(CallReal("skeleton_animation_clear", {Real(1)}, &self), 0.0);
  EXPECT_EQ(CallReal("skeleton_animation_get_duration", {Str("walk")}, &self), 2.5);
  EXPECT_EQ(Text(Call("skeleton_animation_get", {}, &self)), "walk");
  EXPECT_EQ(Text(Call("skeleton_animation_get_ext", {Real(3)}, &self)), "");
  EXPECT_EQ(Text(Call("skeleton_attachment_get", {Str("hand")}, &self)), "on hand");
  // A real attachment names a sprite: an existing one by its name, a missing one clears the slot.
  CallReal("skeleton_attachment_set", {Str("hand"), Real(kRgb)}, &self);
  CallReal("skeleton_attachment_set", {Str("hand"), Real(40)}, &self);
  CallReal("skeleton_attachment_set", {Str("hand"), Str("sword")}, &self);
  // Subimage -1 creates nothing but still answers 1.
  EXPECT_EQ(CallReal("skeleton_attachment_create",
                     {Str("gem"), Real(kRgb), Real(-1), Real(0), Real(0), Real(1), Real(1), Real(0)}, &self),
            1.0);
  CallReal("skeleton_attachment_create", {Str("gem"), Real(kRgb), Real(2), Real(0), Real(0), Real(1), Real(1), Real(0)},
           &self);
  CallReal("skeleton_collision_draw_set", {Real(0.5)}, &self);
  EXPECT_EQ(CallReal("skeleton_bone_data_get", {Str("arm"), Real(0)}, &self), 1.0);
  EXPECT_EQ(CallReal("skeleton_bone_data_set", {Str("arm"), Real(0)}, &self), 0.0);
  CallReal("draw_skeleton", {Real(kSkeleton), Str("walk"), Str("red"), Real(3), Real(0), Real(0), Real(1), Real(1),
                             Real(0), Real(255.9), Real(1)});
  EXPECT_EQ(CallReal("skeleton_skin_list", {Real(kSkeleton), Real(5)}), -1.0);
  EXPECT_TRUE(host.errorBoxes.empty());
  CallReal("skeleton_skin_list", {Real(kSkeleton), Real(6)});
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
  const std::vector<std::string> expected = {
      "anim run 2",        "anim walk",      "clear 1",       "attach hand spr_rgb",        "attach hand (null)",
      "attach hand sword", "create gem 0 2", "collision off", "draw walk red 3.000000 255",
  };
  EXPECT_EQ(fake.log, expected);
}

// The plain and the extended sprite draws both reach the skeleton: the plain one unscaled, unturned, in
// white (all bits set) and opaque, the extended one with its own values.
TEST_F(Skeletons, SpriteDrawsOfASkeletonSpriteDrawThePose) {
  FakeSkeleton fake;
  Skeleton_SetRuntime(&fake);
  CallReal("draw_sprite", {Real(kSkeleton), Real(3), Real(10), Real(20)}, &self);
  CallReal("draw_sprite_ext",
           {Real(kSkeleton), Real(1), Real(5), Real(6), Real(2), Real(3), Real(90), Real(255), Real(0.5)}, &self);
  const std::vector<std::string> expected = {
      "sprite 3 10.000000 20.000000 1.000000 1.000000 0.000000 4294967295 1.000000",
      "sprite 1 5.000000 6.000000 2.000000 3.000000 90.000000 255 0.500000",
  };
  EXPECT_EQ(fake.log, expected);
  EXPECT_TRUE(host.errorBoxes.empty());
}

}  // namespace
