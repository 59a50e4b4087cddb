// The evil rooms' look: a conversion placed after every piece it converts visits each converted kind
// in turn (a `with` over the object, which sees this step's creations too), gives each piece its
// evil texture and then removes itself. The evil forest draws every grass piece a new floor at random.
#include <cstddef>

#include "game/GameCode.h"
#include "game/Level/Pieces.h"

using namespace game;
using namespace game::level;

namespace {

constexpr int32_t kEvilFloor = -1;  // in place of a background: the forest's random evil floor

struct Swap {
  int32_t object;
  int32_t background;
};

constexpr Swap kEvilGloamwood[] = {
    {obj::Gloamwood_Wall_Side_Object, bg::Evil_Gloamwood_Walls},
    {obj::Gloamwood_Wall_UpDown_Object, bg::Evil_Gloamwood_Walls},
    {obj::Gloamwood_Wall_Side_Object_X256, bg::Evil_Gloamwood_Walls},
    {obj::Gloamwood_Wall_UpDown_Object_X256, bg::Evil_Gloamwood_Walls},
    {obj::Gloamwood_Grass_Object, kEvilFloor},
    {obj::Gloamwood_Grass_Object_X256, kEvilFloor},
};

constexpr Swap kEvilBrightmere[] = {
    {obj::House_Wall_Ver_Outside_Brightmere_Object, bg::Evil_Wall},
    {obj::House_Wall_Hor_Outside_Brightmere_Object, bg::Evil_Wall},
    {obj::Gloamwood_Grass_Object_X256, bg::Evil_Brightmere_Grass},
    {obj::Gloamwood_Wall_Side_Object, bg::Dark_Evil_Gloamwood_Walls},
    {obj::Gloamwood_Wall_UpDown_Object, bg::Dark_Evil_Gloamwood_Walls},
    {obj::Fence_Vertical_Object, bg::Evil_Fence},
    {obj::Fence_Horizontal_Object, bg::Evil_Fence},
};

template <std::size_t N>
void Convert(CInstance* self, const Swap (&swaps)[N]) {
  for (const Swap& s : swaps) {
    for (CInstance* piece : Targets(s.object, self)) {
      if (s.background == kEvilFloor) {
        PickGrass(piece, bg::Evil_Gloamwod_Floor_1);
      } else {
        SetTexture(piece, s.background);
      }
    }
  }
  GameLink_Destroy(self);
}

}  // namespace

void cvl_Object_Evil_Gloamwood_Conversion_Create_0(CInstance* self, CInstance*) { Convert(self, kEvilGloamwood); }
void cvl_Object_Evil_Brightmere_Conversion_Create_0(CInstance* self, CInstance*) { Convert(self, kEvilBrightmere); }
