// The skeletal layer on its own: atlas and skeleton texts read into data, the pose worked out by hand
// (world transforms with and without the y-down switch), sampled and cross-faded animations, the
// bounding polygons' point and segment tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/Skeleton/Skeleton_Data.h"
#include "runner/Skeleton/Skeleton_Pose.h"
#include "runner/Skeleton/Skeleton_Testing.h"
#include "tests/Skeleton/Skeleton_Fixture.h"

namespace {

SSkelAtlas Atlas(const char* text = skeltest::kAtlas) {
  SSkelAtlas atlas;
  std::string error;
  EXPECT_TRUE(Skeleton_ParseAtlas(text, std::strlen(text), nullptr, &atlas, &error)) << error;
  return atlas;
}

std::unique_ptr<SSkelData> Data(const SSkelAtlas& atlas, const char* text = skeltest::kSkeleton) {
  std::string error;
  auto data = Skeleton_ParseData(text, std::strlen(text), atlas, &error);
  EXPECT_NE(data, nullptr) << error;
  return data;
}

TEST(SkeletonAtlas, RegionsMapOntoTheirPageAndTheDecodedSizeWins) {
  SSkelAtlas atlas = Atlas();
  ASSERT_EQ(atlas.pages.size(), 1u);
  EXPECT_EQ(atlas.pages[0].name, "hero.png");
  const SSkelRegion* arm = atlas.FindRegion("arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_FLOAT_EQ(arm->u, 0.5f);
  EXPECT_FLOAT_EQ(arm->u2, 1.0f);
  EXPECT_FLOAT_EQ(arm->v2, 0.5f);

  // A page image twice the declared size halves the coordinates; the loader sees every page once.
  int calls = 0;
  SSkelAtlas big;
  ASSERT_TRUE(Skeleton_ParseAtlas(
      skeltest::kAtlas, std::strlen(skeltest::kAtlas),
      [&](SSkelPage& p) {
        ++calls;
        p.width = 128, p.height = 64, p.texture = 7;
      },
      &big, nullptr));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(big.pages[0].texture, 7);
  EXPECT_FLOAT_EQ(big.FindRegion("arm")->u, 0.25f);
}

// Pages naming one image share its one decode; a page of another name gets its own.
TEST(SkeletonAtlas, PagesOfOneNameShareOneDecode) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "page same.png 8 8\nregion r" + std::to_string(i) + " 0 0 8 8\n";
  text += "page other.png 8 8\nregion last 0 0 8 8\n";
  std::vector<std::string> decoded;
  SSkelAtlas atlas;
  ASSERT_TRUE(Skeleton_ParseAtlas(
      text.data(), text.size(),
      [&](SSkelPage& p) {
        decoded.push_back(p.name);
        p.width = p.height = 16;
        p.texture = static_cast<int32_t>(decoded.size());
      },
      &atlas, nullptr));
  EXPECT_EQ(decoded, (std::vector<std::string>{"same.png", "other.png"}));
  ASSERT_EQ(atlas.pages.size(), 51u);
  EXPECT_EQ(atlas.pages[49].texture, 1);
  EXPECT_EQ(atlas.pages[49].width, 16);
  EXPECT_FLOAT_EQ(atlas.FindRegion("r49")->u2, 0.5f);
  EXPECT_EQ(atlas.pages[50].texture, 2);
}

TEST(SkeletonAtlas, MalformedTextIsRefused) {
  const char* cases[] = {
      "",                                       // no page
      "region a 0 0 1 1\npage p.png 4 4\n",     // region before its page
      "page p.png 0 4\n",                       // empty page
      "page p.png 4\n",                         // size cut short
      "page p.png 4 4\nregion a 0 0 -1 1\n",    // negative size
      "page p.png 4 4\nregion a 0 0 1 1 flip",  // unknown flag
      "page p.png 4 4\nimage a\n",              // unknown keyword
      "page p.png 99999999999 4\n",             // number past 32 bits
  };
  for (const char* text : cases) {
    SSkelAtlas atlas;
    std::string error;
    EXPECT_FALSE(Skeleton_ParseAtlas(text, std::strlen(text), nullptr, &atlas, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SkeletonData, TheFixtureReadsWhole) {
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->bones.size(), 2u);
  EXPECT_EQ(data->bones[1].parent, 0);
  EXPECT_FLOAT_EQ(data->bones[1].x, 10);
  EXPECT_FLOAT_EQ(data->bones[0].scaleX, 1);  // missing values take their defaults
  ASSERT_EQ(data->slots.size(), 3u);
  EXPECT_FLOAT_EQ(data->slots[1].g, 0.5f);
  EXPECT_EQ(data->defaultSkin, 0);
  ASSERT_EQ(data->skins.size(), 2u);

  const SSkelAttachment* body = data->skins[0].Find(0, "body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->type, SKEL_REGION);
  // Corners bottom-left, top-left, top-right, bottom-right and their page coordinates.
  const float corners[8] = {-16, -16, -16, 16, 16, 16, 16, -16};
  const float uvs[8] = {0, 1, 0, 0, 0.5f, 0, 0.5f, 1};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(body->offset[i], corners[i]) << i;
    EXPECT_FLOAT_EQ(body->uvs[i], uvs[i]) << i;
  }
  const SSkelAttachment* arm = data->skins[0].Find(1, "arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->type, SKEL_MESH);
  EXPECT_EQ(arm->vertexCount, 3);
  EXPECT_FLOAT_EQ(arm->uvs[0], 0.5f);  // mesh coordinates are over the region: 0 is the region's left
  EXPECT_FLOAT_EQ(arm->uvs[1], 0.5f);
  EXPECT_EQ(data->skins[0].Find(2, "hit")->type, SKEL_BOUNDING_BOX);
  EXPECT_EQ(data->skins[1].Find(0, "body")->path, "arm");

  ASSERT_EQ(data->animations.size(), 2u);
  EXPECT_EQ(data->animations[0].name, "wave");
  EXPECT_FLOAT_EQ(data->animations[0].duration, 1);
  EXPECT_FLOAT_EQ(data->FindAnimation("walk")->duration, 2);
}

TEST(SkeletonData, BrokenSkeletonsAreRefusedWithAReason) {
  SSkelAtlas atlas = Atlas();
  const char* cases[] = {
      "{",
      "[]",
      R"({"bones": []})",
      R"({"bones": [{"name": "a", "x": "1"}]})",
      R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})",
      R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})",
      R"({"bones": [{"name": "a", "parent": "a"}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": [1, 1]}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": [{"name": "default", "attachments": {"s": {"x": {"width": 1, "height": 1}}}}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": [{"name": "default", "attachments": {"s": {"body": {"type": "mesh", "vertices": [0, 0],
                     "uvs": [0, 0], "triangles": [0, 0, 1]}}}}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": [{"name": "default", "attachments": {"s": {"body": {"type": "skinnedmesh",
                     "vertices": [1, 5, 0, 0, 1], "uvs": [0, 0], "triangles": [0, 0, 0]}}}}]})",
      R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": [{"name": "default", "attachments": {"s": {"b": {"type": "boundingbox",
                     "vertices": [0, 0, 1, 1]}}}}]})",
      R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "timelines": [
          {"type": "rotate", "bone": "a", "keys": [[1, 0], [0, 1]]}]}]})",
      R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "timelines": [
          {"type": "shear", "bone": "a", "keys": [[0, 0]]}]}]})",
      R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "timelines": [
          {"type": "translate", "bone": "a", "keys": [[0, 0]]}]}]})",
      R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "duration": 1, "timelines": [
          {"type": "rotate", "bone": "a", "keys": [[2, 0]]}]}]})",
      R"({"bones": [{"name": "a", "x": 1e300}]})",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_EQ(Skeleton_ParseData(text, std::strlen(text), atlas, &error), nullptr) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// One past each bound is refused with its reason; at the bound the text still reads.
TEST(SkeletonData, CountsPastTheirBoundsAreRefused) {
  // `count` entries made by `entry` (given its index), comma-separated.
  auto list = [](size_t count, const std::function<std::string(size_t)>& entry) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += (i ? "," : "") + entry(i);
    return s;
  };
  auto bones = [&](size_t n) {
    return "{\"bones\": [{\"name\": \"b0\"}," +
           list(n - 1, [](size_t i) { return "{\"name\": \"b" + std::to_string(i + 1) + "\", \"parent\": \"b0\"}"; }) +
           "]}";
  };
  auto withRoot = [&](const char* key, size_t n, const std::function<std::string(size_t)>& entry) {
    return std::string("{\"bones\": [{\"name\": \"root\"}], \"") + key + "\": [" + list(n, entry) + "]}";
  };
  auto slot = [](size_t i) { return "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"root\"}"; };
  auto skin = [](size_t i) { return "{\"name\": \"k" + std::to_string(i) + "\"}"; };
  auto animation = [](size_t i) { return "{\"name\": \"a" + std::to_string(i) + "\"}"; };
  const struct {
    std::string fits, over;
    const char* reason;
  } cases[] = {
      {bones(kSkelMaxBones), bones(kSkelMaxBones + 1), "too many bones"},
      {withRoot("slots", kSkelMaxSlots, slot), withRoot("slots", kSkelMaxSlots + 1, slot), "too many slots"},
      {withRoot("skins", kSkelMaxSkins, skin), withRoot("skins", kSkelMaxSkins + 1, skin), "too many skins"},
      {withRoot("animations", kSkelMaxAnimations, animation), withRoot("animations", kSkelMaxAnimations + 1, animation),
       "too many animations"},
  };
  const SSkelAtlas atlas = Atlas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string error;
    EXPECT_NE(Skeleton_ParseData(c.fits.data(), c.fits.size(), atlas, &error), nullptr) << error;
    EXPECT_EQ(Skeleton_ParseData(c.over.data(), c.over.size(), atlas, &error), nullptr);
    EXPECT_EQ(error, c.reason);
  }
  const struct {
    std::string line;
    size_t bound, first;  // `first`: how many the opening page line counts
    const char* reason;
  } atlasCases[] = {
      {"page p.png 4 4\n", kSkelMaxPages, 1, "too many pages"},
      {"region r 0 0 1 1\n", kSkelMaxRegions, 0, "too many regions"},
  };
  for (const auto& c : atlasCases) {
    SCOPED_TRACE(c.reason);
    std::string text = "page first.png 4 4\n";
    for (size_t i = c.first; i < c.bound; ++i) text += c.line;
    SSkelAtlas fits, over;
    std::string error;
    EXPECT_TRUE(Skeleton_ParseAtlas(text.data(), text.size(), nullptr, &fits, &error)) << error;
    text += c.line;
    EXPECT_FALSE(Skeleton_ParseAtlas(text.data(), text.size(), nullptr, &over, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

constexpr float kTol = 1e-4f;

TEST(SkeletonPose, WorldTransformsFollowTheParentChainAndTheYDownSwitch) {
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas);
  CSkelSkeleton sk(data.get());
  sk.x = 100, sk.y = 50;
  sk.bones[0].rotation = 90;
  sk.bones[0].scaleX = 2;
  sk.UpdateWorldTransform(false);
  // The arm 10 along the root's x axis, which is turned to +y and doubled.
  EXPECT_NEAR(sk.bones[1].worldX, 100, kTol);
  EXPECT_NEAR(sk.bones[1].worldY, 70, kTol);
  EXPECT_NEAR(sk.bones[1].WorldRotation(), 90, kTol);
  EXPECT_NEAR(sk.bones[1].WorldScaleX(), 2, kTol);
  EXPECT_NEAR(sk.bones[1].WorldScaleY(), 1, kTol);

  // y down mirrors the y axis: the same pose points up the screen.
  sk.UpdateWorldTransform(true);
  EXPECT_NEAR(sk.bones[1].worldY, 30, kTol);
  EXPECT_NEAR(sk.bones[1].WorldRotation(), -90, kTol);

  // A horizontal flip mirrors the x axis.
  sk.bones[0].rotation = 0;
  sk.bones[0].scaleX = 1;
  sk.flipX = true;
  sk.UpdateWorldTransform(true);
  EXPECT_NEAR(sk.bones[1].worldX, 90, kTol);
  EXPECT_NEAR(sk.bones[1].worldY, 50, kTol);

  // The body region's corners on the root (flipped): bottom-left lands right and, y down, low.
  float corners[8];
  Skeleton_RegionWorldVertices(*sk.slots[0].attachment, sk.bones[0], corners);
  EXPECT_NEAR(corners[0], 116, kTol);
  EXPECT_NEAR(corners[1], 66, kTol);
  EXPECT_NEAR(corners[4], 84, kTol);
  EXPECT_NEAR(corners[5], 34, kTol);
}

TEST(SkeletonPose, SkinnedVerticesBlendTheirBones) {
  const char* text = R"({"bones": [{"name": "a"}, {"name": "b", "parent": "a", "x": 10}],
      "slots": [{"name": "s", "bone": "a", "attachment": "m"}],
      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "skinnedmesh", "path": "body",
        "vertices": [2, 0, 0, 0, 0.5, 1, 0, 4, 0.5,  1, 1, 2, 0, 1], "uvs": [0, 0, 1, 1],
        "triangles": [0, 1, 1]}}}}]})";
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas, text);
  ASSERT_NE(data, nullptr);
  CSkelSkeleton sk(data.get());
  sk.bones[1].rotation = 90;
  sk.UpdateWorldTransform(false);
  std::vector<float> v;
  Skeleton_MeshWorldVertices(*sk.slots[0].attachment, sk, sk.bones[0], &v);
  // Vertex 0: half of (0, 0) on a, half of b's (0, 4) turned to (-4, 0) plus b's (10, 0).
  EXPECT_NEAR(v[0], 3, kTol);
  EXPECT_NEAR(v[1], 0, kTol);
  // Vertex 1 wholly on b: (2, 0) turned to (0, 2), then moved to (10, 2).
  EXPECT_NEAR(v[2], 10, kTol);
  EXPECT_NEAR(v[3], 2, kTol);
}

TEST(SkeletonAnimation, TimelinesSampleLinearlyLoopAndHoldTheirEnd) {
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas);
  const SSkelAnimation& wave = *data->FindAnimation("wave");
  const SSkelAnimation& walk = *data->FindAnimation("walk");
  struct Case {
    const SSkelAnimation* animation;
    float time;
    bool loop;
    float armRotation, rootX, armG;
    bool bodyShown;
  } cases[] = {
      {&wave, 0.5f, true, 45, 0, 0.5f, true},
      {&wave, 1.25f, true, 22.5f, 0, 0.5f, true},  // looped back to 0.25
      {&wave, 3.0f, false, 90, 0, 0.5f, true},     // held at the end
      {&walk, 0.5f, true, 0, 5, 0.75f, true},
      {&walk, 1.5f, true, 0, 15, 0.25f, false},  // the body is switched off at 1
  };
  for (const Case& c : cases) {
    CSkelSkeleton sk(data.get());
    Skeleton_ApplyAnimation(*c.animation, c.time, c.loop, 1.0f, sk);
    EXPECT_NEAR(sk.bones[1].rotation, c.armRotation, kTol) << c.animation->name << " " << c.time;
    EXPECT_NEAR(sk.bones[0].x, c.rootX, kTol) << c.animation->name << " " << c.time;
    EXPECT_NEAR(sk.slots[1].g, c.armG, kTol) << c.animation->name << " " << c.time;
    EXPECT_EQ(sk.slots[0].attachment != nullptr, c.bodyShown) << c.animation->name << " " << c.time;
  }
}

TEST(SkeletonAnimation, RotationsTakeTheShortWayRound) {
  const char* text = R"({"bones": [{"name": "a", "rotation": 10}], "animations": [{"name": "x", "timelines": [
      {"type": "rotate", "bone": "a", "keys": [[0, 170], [1, -170]]}]}]})";
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas, text);
  CSkelSkeleton sk(data.get());
  Skeleton_ApplyAnimation(data->animations[0], 0.5f, false, 1.0f, sk);
  // Half-way from 170 to -170 through 180, plus the setup 10.
  const float r = std::fmod(sk.bones[0].rotation + 540.0f, 360.0f) - 180.0f;
  EXPECT_NEAR(r, -170, kTol);
}

TEST(SkeletonAnimation, AMixCrossFadesFromTheAnimationItReplaces) {
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas);
  CSkelAnimationState state(data.get());
  EXPECT_FALSE(state.SetMix("wave", "nothing", 1));
  ASSERT_TRUE(state.SetMix("wave", "walk", 0.5f));
  state.SetAnimation(0, data->FindAnimation("wave"), true);
  state.Update(0.5f);  // the arm at 45
  state.SetAnimation(0, data->FindAnimation("walk"), true);
  state.Update(0.25f);  // half-way through the fade: wave at 0.75 (67.5), walk at 0.25

  CSkelSkeleton sk(data.get());
  state.Apply(sk);
  // walk keys no rotation, so the arm keeps wave's; the root moves half of walk's 2.5.
  EXPECT_NEAR(sk.bones[1].rotation, 67.5f, kTol);
  EXPECT_NEAR(sk.bones[0].x, 1.25f, kTol);

  state.Update(0.25f);  // the fade is over: only walk applies
  CSkelSkeleton after(data.get());
  state.Apply(after);
  EXPECT_NEAR(after.bones[1].rotation, 0, kTol);
  EXPECT_NEAR(after.bones[0].x, 5, kTol);
  EXPECT_EQ(state.Track(0)->previous, nullptr);

  // Without a mix the new animation cuts in; clearing a track empties it, and bad tracks are ignored.
  state.SetAnimation(0, data->FindAnimation("wave"), true);
  EXPECT_EQ(state.Track(0)->previous, nullptr);
  state.SetAnimation(-1, data->FindAnimation("wave"), true);
  EXPECT_EQ(state.TrackCount(), 1);
  state.ClearTrack(0);
  EXPECT_EQ(state.Track(0)->animation, nullptr);
}

TEST(SkeletonBounds, PolygonsFollowTheBonesAndAnswerPointsAndSegments) {
  SSkelAtlas atlas = Atlas();
  auto data = Data(atlas);
  CSkelSkeleton sk(data.get());
  sk.x = 100, sk.y = 100;
  sk.bones[0].rotation = 45;
  sk.UpdateWorldTransform(true);
  CSkelBounds bounds;
  bounds.Update(sk);
  ASSERT_EQ(bounds.Polygons().size(), 1u);
  // The 20 x 20 square turned 45 degrees: a diamond reaching 14.14 from the centre.
  EXPECT_NEAR(bounds.minX, 100 - 14.1421f, 1e-3f);
  EXPECT_NEAR(bounds.maxY, 100 + 14.1421f, 1e-3f);
  EXPECT_TRUE(bounds.ContainsPoint(100, 100));
  EXPECT_TRUE(bounds.ContainsPoint(113, 100));
  EXPECT_FALSE(bounds.ContainsPoint(109, 109));  // inside the square's box, outside the diamond
  EXPECT_TRUE(bounds.IntersectsSegment(90, 90, 120, 120));
  EXPECT_FALSE(bounds.IntersectsSegment(120, 80, 130, 90));
  EXPECT_FALSE(bounds.IntersectsSegment(99, 99, 101, 101));  // wholly inside crosses no edge

  sk.slots[2].attachment = nullptr;
  bounds.Update(sk);
  EXPECT_TRUE(bounds.Empty());
  EXPECT_FALSE(bounds.ContainsPoint(100, 100));
}

}  // namespace
