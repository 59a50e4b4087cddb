// Physics frames against the library stepped directly on the same scene, and the contact stack's share
// of a frame with many touching pairs.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Physics/Physics_Testing.h"

namespace {

// `count` dynamic boxes (1 m) in a grid above a static ground, in our world.
struct Scene {
  explicit Scene(int count, int32_t updateSpeed) : world(Physics_CreateWorld(0.1f, updateSpeed)) {
    ground = new CInstance(500.0f, 1000.0f, 100000, -1, false);
    Bind(ground, 500.0f, 10.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
      auto* box = new CInstance(50.0f + static_cast<float>(i % 20) * 45.0f, 100.0f + static_cast<float>(i / 20) * 45.0f,
                                100001 + i, -1, false);
      Bind(box, 5.0f, 5.0f, 1.0f);
      boxes.push_back(box);
    }
    // No objects here: every pair collides, as in the library's own scene.
    for (b2Body* b = world->world.GetBodyList(); b != nullptr; b = b->GetNext()) {
      for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        f->GetUserData().pointer = Physics_PackFilter(1, 1);
        f->Refilter();
      }
    }
  }
  ~Scene() {
    Physics_FreeWorld(world);
    for (CInstance* i : boxes) {
      i->Free();
      delete i;
    }
    ground->Free();
    delete ground;
    Physics_ResetState();
  }
  void Bind(CInstance* instance, float hw, float hh, float density) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(hw * 0.1f, hh * 0.1f);
    f->def.density = density;
    world->BindFixture(f, instance, 0.0f, 0.0f);
    PhysicsFixture_Delete(f->id);
  }
  CPhysicsWorld* world;
  CInstance* ground;
  std::vector<CInstance*> boxes;
};

// The same boxes in a bare library world.
struct LibraryScene {
  explicit LibraryScene(int count) : world(b2Vec2(0.0f, 10.0f)) {
    b2BodyDef def;
    def.position.Set(50.0f, 100.0f);
    b2PolygonShape shape;
    shape.SetAsBox(50.0f, 1.0f);
    world.CreateBody(&def)->CreateFixture(&shape, 0.0f);
    def.type = b2_dynamicBody;
    shape.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < count; ++i) {
      def.position.Set(5.0f + static_cast<float>(i % 20) * 4.5f, 10.0f + static_cast<float>(i / 20) * 4.5f);
      world.CreateBody(&def)->CreateFixture(&shape, 1.0f);
    }
  }
  b2World world;
};

// 200 boxes falling onto the ground, piling up and settling: one frame at update speed 60, room speed 60.
// Argument 1 keeps every body awake (a pile that never settles), 0 lets them sleep.
void KeepAwake(b2World& world, bool awake) {
  for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) b->SetSleepingAllowed(!awake);
}

void BM_PhysicsFrame200Boxes(benchmark::State& state) {
  Scene scene(200, 60);
  KeepAwake(scene.world->world, state.range(0) != 0);
  for (int i = 0; i < 600; ++i) scene.world->Update(60, false);  // a settled pile, as the library's below
  for (auto _ : state) scene.world->Update(60, false);
}
BENCHMARK(BM_PhysicsFrame200Boxes)->Arg(0)->Arg(1);

void BM_PhysicsLibraryStep200Boxes(benchmark::State& state) {
  LibraryScene scene(200);
  KeepAwake(scene.world, state.range(0) != 0);
  for (int i = 0; i < 600; ++i) scene.world.Step(1.0f / 60.0f, 10, 10);
  for (auto _ : state) scene.world.Step(1.0f / 60.0f, 10, 10);
}
BENCHMARK(BM_PhysicsLibraryStep200Boxes)->Arg(0)->Arg(1);

// 1,000 touching pairs (each box resting on its own static pad) and 4 sub-steps: the frame with the
// contact stack and the dispatch, and the library's four steps alone.
struct Pairs {
  Pairs() : world(Physics_CreateWorld(0.1f, 240)) {
    for (int i = 0; i < 1000; ++i) {
      const float x = static_cast<float>(i % 50) * 40.0f;
      const float y = static_cast<float>(i / 50) * 40.0f;
      auto* pad = new CInstance(x, y + 15.0f, 100000 + 2 * i, -1, false);
      auto* box = new CInstance(x, y, 100001 + 2 * i, -1, false);
      Bind(pad, 0.0f);
      Bind(box, 1.0f);
      instances.push_back(pad);
      instances.push_back(box);
    }
    // Everything collides with everything here: the filter words allow all pairs.
    for (b2Body* b = world->world.GetBodyList(); b != nullptr; b = b->GetNext()) {
      for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        f->GetUserData().pointer = Physics_PackFilter(1, 1);
        f->Refilter();
      }
    }
    for (int i = 0; i < 30; ++i) world->Update(60, false);
  }
  ~Pairs() {
    Physics_FreeWorld(world);
    for (CInstance* i : instances) {
      i->Free();
      delete i;
    }
    Physics_ResetState();
  }
  void Bind(CInstance* instance, float density) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(0.5f, 0.5f);
    f->def.density = density;
    world->BindFixture(f, instance, 0.0f, 0.0f);
    PhysicsFixture_Delete(f->id);
    instance->physics_object->body->SetSleepingAllowed(false);
  }
  CPhysicsWorld* world;
  std::vector<CInstance*> instances;
};

void BM_PhysicsFrame1000Pairs4SubSteps(benchmark::State& state) {
  Pairs pairs;
  for (auto _ : state) pairs.world->Update(60, false);
}
BENCHMARK(BM_PhysicsFrame1000Pairs4SubSteps);

void BM_PhysicsLibrary1000Pairs4Steps(benchmark::State& state) {
  Pairs pairs;
  pairs.world->world.SetContactListener(nullptr);
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) pairs.world->world.Step(1.0f / 240.0f, 10, 10);
  }
}
BENCHMARK(BM_PhysicsLibrary1000Pairs4Steps);

}  // namespace
