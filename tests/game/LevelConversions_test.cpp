// The evil rooms as generated: after their conversion every converted piece shows its evil texture
// and the conversion is gone; the forest's floors are drawn anew on each entry, the town's grass
// keeps its pick. Then the forest's freeze trigger turns the scenery to its nightmare skin.
#include <gtest/gtest.h>

#include <map>

#include "tests/game/LevelFixture.h"

namespace {

using namespace leveltest;

class LevelConversions : public GameRun {};

// The grass picks of the town before its conversion runs, by instance id.
std::map<int32_t, double>& PicksBefore() {
  static std::map<int32_t, double> picks;
  return picks;
}
void RecordPicksThenConvert(CInstance* self, CInstance* other) {
  for (CInstance* grass : All(obj::Gloamwood_Grass_Object_X256)) PicksBefore()[grass->id] = SlotOf(grass, islot::g);
  cvl_Object_Evil_Brightmere_Conversion_Create_0(self, other);
}

// Every instance of `object` shows background `background`; answers how many there are.
size_t ExpectAll(int32_t object, int32_t background) {
  const auto pieces = All(object);
  const int64_t want = TextureOf(background);
  EXPECT_NE(want, -1);
  for (CInstance* piece : pieces) EXPECT_EQ(TexOf(piece), want) << "object " << object << " id " << piece->id;
  return pieces.size();
}

TEST_F(LevelConversions, TheEvilForestTurnsAndDrawsNewFloorsEachEntry) {
  const int32_t walls[] = {obj::Gloamwood_Wall_Side_Object, obj::Gloamwood_Wall_UpDown_Object,
                           obj::Gloamwood_Wall_Side_Object_X256, obj::Gloamwood_Wall_UpDown_Object_X256};
  int32_t visits = 0, lastRoom = -1;
  std::vector<std::vector<double>> picks(2);
  size_t wallCount = 0, grassCount = 0, skinned = 0;
  Run(
      Idle(4),
      [&](const Frame& f) {
        const bool entered = f.room != lastRoom;
        lastRoom = f.room;
        if (f.step == 2) Command_RoomGoto(game::rm::Evil_Gloamwood);
        if (!entered) return;
        if (f.room == game::rm::Castrel_House) Command_RoomGoto(game::rm::Evil_Gloamwood);
        if (f.room != game::rm::Evil_Gloamwood) return;
        ++visits;
        EXPECT_TRUE(All(obj::Evil_Gloamwood_Conversion).empty());
        EXPECT_EQ(Instance_FindById(103028), nullptr);
        wallCount = 0;
        for (int32_t w : walls) wallCount += ExpectAll(w, bg::Evil_Gloamwood_Walls);
        grassCount = 0;
        for (int32_t kind : {obj::Gloamwood_Grass_Object, obj::Gloamwood_Grass_Object_X256}) {
          for (CInstance* grass : All(kind)) {
            const double g = SlotOf(grass, islot::g);
            ASSERT_TRUE(g >= 0 && g <= 7 && g == static_cast<int>(g)) << g;
            EXPECT_EQ(TexOf(grass), TextureOf(bg::Evil_Gloamwod_Floor_1 + static_cast<int>(g)));
            picks[visits - 1].push_back(g);
            ++grassCount;
          }
        }
        if (visits == 1) {
          Command_RoomGoto(game::rm::Castrel_House);
          return;
        }
        // The freeze trigger: every forest wall and grass piece takes the nightmare skin.
        CInstance* player = First(obj::obj_player);
        CInstance* trigger = First(obj::Nightmare_Freeze);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(trigger, nullptr);
        cvl_Object_Nightmare_Freeze_Collision_5(trigger, player);
        for (int32_t w : walls) skinned += ExpectAll(w, bg::Nightmare_Skin);
        skinned += ExpectAll(obj::Gloamwood_Grass_Object, bg::Nightmare_Skin);
        skinned += ExpectAll(obj::Gloamwood_Grass_Object_X256, bg::Nightmare_Skin);
        Game_RequestEnd();
      },
      40);
  ExpectNoErrors();
  EXPECT_EQ(visits, 2);
  EXPECT_GT(wallCount, 200u);
  EXPECT_GT(grassCount, 50u);
  EXPECT_EQ(skinned, wallCount + grassCount);
  ASSERT_EQ(picks[0].size(), picks[1].size());
  EXPECT_NE(picks[0], picks[1]);
}

TEST_F(LevelConversions, TheEvilTownTurnsItsWallsFencesAndGrassOnly) {
  Overrides()[game::code::cvl_Object_Evil_Brightmere_Conversion_Create_0] = RecordPicksThenConvert;
  PicksBefore().clear();
  bool checked = false;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step == 2) Command_RoomGoto(game::rm::Evil_Brightmere);
        if (f.room != game::rm::Evil_Brightmere || checked) return;
        checked = true;
        EXPECT_TRUE(All(obj::Evil_Brightmere_Conversion).empty());
        EXPECT_GT(ExpectAll(obj::House_Wall_Ver_Outside_Brightmere_Object, bg::Evil_Wall), 0u);
        EXPECT_GT(ExpectAll(obj::House_Wall_Hor_Outside_Brightmere_Object, bg::Evil_Wall), 0u);
        EXPECT_GT(ExpectAll(obj::Gloamwood_Grass_Object_X256, bg::Evil_Brightmere_Grass), 0u);
        EXPECT_GT(ExpectAll(obj::Gloamwood_Wall_Side_Object, bg::Dark_Evil_Gloamwood_Walls), 0u);
        EXPECT_GT(ExpectAll(obj::Gloamwood_Wall_UpDown_Object, bg::Dark_Evil_Gloamwood_Walls), 0u);
        EXPECT_GT(ExpectAll(obj::Fence_Vertical_Object, bg::Evil_Fence), 0u);
        EXPECT_GT(ExpectAll(obj::Fence_Horizontal_Object, bg::Evil_Fence), 0u);
        // The town's grass keeps the pick its own create made.
        const auto grass = All(obj::Gloamwood_Grass_Object_X256);
        ASSERT_EQ(PicksBefore().size(), grass.size());
        for (CInstance* g : grass) EXPECT_EQ(SlotOf(g, islot::g), PicksBefore()[g->id]);
        // Kinds the town's conversion leaves alone keep their own pictures.
        ExpectAll(obj::Gloamwood_Wall_Side_Object_X256, bg::Gloamwood_Walls);
        ExpectAll(obj::Gloamwood_Wall_UpDown_Object_X256, bg::Gloamwood_Walls);
        ExpectAll(obj::House_Door_Outside_Brightmere_Object, bg::Castrel_House_Door);
      },
      10);
  ExpectNoErrors();
  EXPECT_TRUE(checked);
}

}  // namespace
