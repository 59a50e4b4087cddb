// Particle systems drawn by the room between its instances and tiles by depth, read back as pixels.
#include <gtest/gtest.h>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Scene/Scene_Room.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace gamedata;
using test::kBlack;
using test::kBlue;
using test::kRed;
constexpr uint32_t kGreen = test::kGreen;

class RoomParticles : public test::GameDrawing {
 protected:
  void SetUp() override {
    test::GameDrawing::SetUp();
    Particle_ResetState();
    Particle_InitShapeTextures();
    square = ParticleType_Create();
    ParticleType_Shape(square, 2);
    ParticleType_Size(square, 0.125f, 0.125f, 0, 0);  // 8 x 8
    ParticleType_Colour1(square, 0x00FF00);
  }
  void TearDown() override {
    Particle_ResetState();
    test::GameDrawing::TearDown();
  }
  // A system at the depth with one green square centred on (x, y).
  int32_t SystemAt(float depth, float x, float y) {
    const int32_t s = ParticleSystem_Create();
    ParticleSystem_Depth(s, depth);
    Particles_Create(s, x, y, square, 1);
    return s;
  }
  int32_t square = -1;
};

RoomInstanceDef Placed(int32_t x, int32_t y, int32_t id) {
  RoomInstanceDef d;
  d.object = 0, d.x = x, d.y = y, d.id = id;
  return d;
}

RoomTileDef Tile(int32_t x, int32_t y, int32_t depth, int32_t id) {
  RoomTileDef t;
  t.x = x, t.y = y, t.depth = depth, t.id = id;
  t.left = 8, t.width = 8, t.height = 8;
  return t;
}

TEST_F(RoomParticles, SystemsInterleaveWithInstancesAndTilesByDepth) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.name = "room_particles";
  room.width = 64, room.height = 48;
  room.colour = 0x000000;
  room.instances = {Placed(4, 4, 100001), Placed(36, 4, 100002)};
  room.tiles = {Tile(20, 4, 5, 10000001), Tile(52, 4, 10, 10000002)};
  w.AddRoom(room);
  Load(w);
  Room_Start(0, true);
  Instance_TableFind(100002)->depth = -10;
  SystemAt(0, 8, 8);       // equal to the first instance: drawn after it
  SystemAt(5, 24, 8);      // equal to the first tile: drawn before it
  SystemAt(-5, 40, 8);     // deeper than the second instance: under it
  SystemAt(3, 56, 8);      // shallower than the second tile: over it
  SystemAt(-2e8f, 8, 30);  // at -1e8 or below: never drawn by the room
  const int32_t hidden = SystemAt(1, 24, 30);
  ParticleSystem_AutomaticDraw(hidden, false);
  Scene_DrawScreen();
  GR_Batch_Flush();

  EXPECT_EQ(Pixel(8, 8), kGreen);
  EXPECT_EQ(Pixel(24, 8), kBlue);
  EXPECT_EQ(Pixel(40, 8), kRed);
  EXPECT_EQ(Pixel(56, 8), kGreen);
  EXPECT_EQ(Pixel(8, 30), kBlack);
  EXPECT_EQ(Pixel(24, 30), kBlack);
}

}  // namespace
