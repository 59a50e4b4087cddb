// The constants of each level-piece family, one row per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/GameIndex.h"

namespace game::level {

// An upright wall: from (x, y) along x or y for `length`, from the ground up to `height`, its
// background's picture repeated along and up.
struct WallMember {
  int32_t object;
  int32_t background;
  double length, height;
  double repeatAlong, repeatUp;
  bool alongX;
};

inline constexpr WallMember kWalls[] = {
    {obj::Castrel_House_Wall_Side_Object, bg::Castrel_House_Wall, 32, 32, 1, 1, false},
    {obj::Castrel_House_Wall_UpDown_Object, bg::Castrel_House_Wall, 32, 32, 1, 1, true},
    {obj::Castrel_House_Door_Inside_Object, bg::Castrel_House_Door, 32, 32, 1, 1, true},
    {obj::Abandoned_Wall_Hor, bg::Abandoned_House_Wall, 32, 32, 3, 3, true},
    {obj::Abandoned_Wall_Ver, bg::Abandoned_House_Wall, 32, 32, 3, 3, false},
    {obj::Fireplace_Wall_Hor, bg::Fireplace, 32, 32, 8, 8, true},
    {obj::Fireplace_Wall_Ver, bg::Fireplace, 32, 32, 8, 8, false},
    {obj::Gloamwood_Wall_Side_Object, bg::Gloamwood_Walls, 64, 64, 1, 1, false},
    {obj::Gloamwood_Wall_UpDown_Object, bg::Gloamwood_Walls, 64, 64, 1, 1, true},
    {obj::Gloamwood_Wall_Side_Object_X256, bg::Gloamwood_Walls, 256, 64, 4, 1, false},
    {obj::Gloamwood_Wall_UpDown_Object_X256, bg::Gloamwood_Walls, 256, 64, 4, 1, true},
    {obj::Ombrisa_Hut_Wall, bg::Ombrisa_Hut, 256, 256, 1, 1, true},
    {obj::Light_Wall_Object, bg::Light, 64, 64, 1, 1, true},
    {obj::Fence_Vertical_Object, bg::Fence, 64, 32, 1, 1, false},
    {obj::Fence_Horizontal_Object, bg::Fence, 64, 32, 1, 1, true},
    {obj::House_Door_Outside_Brightmere_Object, bg::Castrel_House_Door, 64, 64, 1, 1, true},
    {obj::Regular_House_Door_Outside_Brightmere_Object, bg::Closed_Door, 64, 64, 1, 1, true},
    {obj::Pasta_House_Door_Outside_Brightmere_Object, bg::Pasta_Closed_Door, 64, 64, 1, 1, true},
    {obj::House_Wall_Ver_Outside_Brightmere_Object, bg::Outside_Wall, 64, 64, 1, 1, false},
    {obj::House_Wall_Hor_Outside_Brightmere_Object, bg::Outside_Wall, 64, 64, 1, 1, true},
    {obj::Wall_Invisible_Vertical_Object, bg::Blank, 64, 64, 1, 1, false},
    {obj::Wall_Invisible_Horizontal_Object, bg::Blank, 64, 64, 1, 1, true},
};

// A floor: the level rectangle (x, y)..(x + width, y + height) drawn at the constant `drawZ` (not
// the piece's z), its texture repeated `repeat` times each way. Grass picks its background at random
// from the eight starting at `background`.
struct FloorMember {
  int32_t object;
  int32_t background;
  double width, height, drawZ, repeat;
  bool randomGrass;
};

inline constexpr FloorMember kFloors[] = {
    {obj::Castrel_House_Floor_Object, bg::Castrel_House_Floor, 256, 256, 0, 16, false},
    {obj::Abandoned_Floor_Object, bg::Abandoned_House_Floor, 256, 256, 0, 16, false},
    {obj::Fireplace_Floor_Object, bg::Fire_Floor, 32, 64, 0, 1, false},
    {obj::Grass_Object, bg::Grass_Floor_1, 256, 256, 0, 1, true},
    {obj::Gloamwood_Grass_Object, bg::Gloamwood_Grass_1, 64, 64, 0, 1, true},
    {obj::Gloamwood_Grass_Object_X256, bg::Gloamwood_Grass_1, 256, 256, 0, 1, true},
    {obj::Gloamwood_Dirt_Object, bg::Gloamwood_Dirt, 256, 256, 0, 1, false},
    {obj::Gloamwood_Dirt_Object_X64, bg::Gloamwood_Dirt, 64, 64, 0, 1, false},
    {obj::Gloamwood_Path_Object, bg::Gloamwood_Path, 256, 256, 0, 1, false},
    {obj::Wood_Plank_Ver_Object, bg::Wood_Plank_Ver, 64, 256, 1, 1, false},
    {obj::Wood_Plank_Hor_Object, bg::Wood_Plank_Hor, 256, 64, 1, 1, false},
    {obj::Dirt_Path_Hor_Object, bg::Dirt_Path_Hor, 256, 256, 0, 1, false},
    {obj::Dirt_Path_Ver_Object, bg::Dirt_Path_Ver, 256, 256, 0, 1, false},
    {obj::Dirt_Path_Inter_1_Object, bg::Dirt_Path_Inter_1, 256, 256, 0, 1, false},
};

// An upright picture turned to face along the camera's heading: the sprite it shows.
struct BillboardMember {
  int32_t object;
  int32_t sprite;
};

inline constexpr BillboardMember kBillboards[] = {
    {obj::obj_deco1, spr::spr_stalagmite1},
    {obj::Fire_Fireplace_Object, spr::Fire_Fireplace},
    {obj::Non_Gloamwood_Tree_Object, spr::Tree_Non_Gloamwood},
    {obj::Tree_Gloamwood_Object, spr::Tree_Gloamwood},
};

template <typename Member, std::size_t N>
constexpr const Member& Find(const Member (&table)[N], int32_t object) {
  for (const Member& m : table) {
    if (m.object == object) return m;
  }
  std::abort();  // not a constant expression: an object missing from its table does not compile
}

template <int32_t Object>
inline constexpr const WallMember& kWall = Find(kWalls, Object);
template <int32_t Object>
inline constexpr const FloorMember& kFloor = Find(kFloors, Object);
template <int32_t Object>
inline constexpr const BillboardMember& kBillboard = Find(kBillboards, Object);

}  // namespace game::level
