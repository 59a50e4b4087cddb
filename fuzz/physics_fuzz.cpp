// Drives the physics world with whatever numbers the bytes spell (NaN, infinities, negatives, huge
// speeds, short chains, coincident points): nothing may crash and no library assertion may fire.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/Code/Code_Value.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_Script.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Room/Room_Main.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_at < m_size; }
  uint8_t U8() { return m_at < m_size ? m_data[m_at++] : 0; }
  float F32() {
    uint8_t b[4] = {U8(), U8(), U8(), U8()};
    float f;
    std::memcpy(&f, b, 4);
    return f;
  }
  b2Vec2 Vec() {
    const float x = F32();
    return b2Vec2(x, F32());
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

CRoom* TheRoom() {
  static CRoom* room = [] {
    // As the runner installs them: a freed instance takes its body with it.
    Instance_SetHooks({.freeBody = Physics_InstanceFree, .recreateBody = Physics_InstanceRecreateBody});
    auto* r = new CRoom();
    std::vector<CRoom*> rooms{r};
    Room_ReplaceRunning(&rooms, 0);
    return r;
  }();
  return room;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  CRoom* room = TheRoom();
  room->speed = 1 + in.U8() % 120;
  room->physicsWorld = Physics_CreateWorld(in.F32(), 1 + in.U8());
  CPhysicsWorld* world = room->physicsWorld;
  std::vector<CInstance*> instances;
  for (int i = 0; i < 4; ++i) instances.push_back(new CInstance(in.F32(), in.F32(), 100001 + i, -1, false));
  CPhysicsFixture* fixture = PhysicsFixture_Create();
  PhysicsScript_ParticleSetParameter("x", 0, 3000);
  std::vector<int32_t> joints;
  int budget = 64;
  while (in.More() && budget-- > 0) {
    CInstance* a = instances[in.U8() % instances.size()];
    CInstance* b = instances[in.U8() % instances.size()];
    switch (in.U8() % 16) {
      case 0: {
        fixture = PhysicsFixture_Create();
        switch (in.U8() % 5) {
          case 0: fixture->SetCircleShape(in.F32()); break;
          case 1: fixture->SetBoxShape(in.F32(), in.F32()); break;
          case 2: fixture->SetEdgeShape(in.F32(), in.F32(), in.F32(), in.F32()); break;
          case 3: fixture->SetPolygonShape(); break;
          default: fixture->SetChainShape(in.U8() & 1); break;
        }
        break;
      }
      case 1: PhysicsScript_FixtureAddPoint(fixture->id, in.F32(), in.F32()); break;
      case 2:
        PhysicsScript_FixtureSetDensity(fixture->id, in.F32());
        fixture->kinematic = in.U8() & 1;
        fixture->def.isSensor = in.U8() & 1;
        break;
      case 3: world->BindFixture(fixture, a, in.F32(), in.F32()); break;
      case 4: Physics_SetVariable(a, in.U8() % (PHY_ACTIVE + 1), in.F32()); break;
      case 5: {
        double v = 0.0;
        Physics_GetVariable(a, in.U8() % (PHY_COL_NORMAL_Y + 1), in.U8(), &v);
        break;
      }
      case 6:
        PhysicsScript_ApplyForce(a, in.F32(), in.F32(), in.F32(), in.F32());
        PhysicsScript_ApplyLocalImpulse(a, in.F32(), in.F32(), in.F32(), in.F32());
        PhysicsScript_ApplyTorque(a, in.F32());
        PhysicsScript_ApplyAngularImpulse(a, in.F32());
        break;
      case 7: {
        const SPhysicsJointArgs who{a, b, static_cast<double>(a->id), static_cast<double>(b->id)};
        int32_t id = -1;
        switch (in.U8() % 9) {
          case 0: id = PhysicsScript_JointDistance(who, in.F32(), in.F32(), in.F32(), in.F32(), in.U8() & 1); break;
          case 1: id = PhysicsScript_JointRope(who, in.F32(), in.F32(), in.F32(), in.F32(), in.F32(), false); break;
          case 2:
            id = PhysicsScript_JointRevolute(who, in.F32(), in.F32(), in.F32(), in.F32(), in.U8() & 1, in.F32(),
                                             in.F32(), in.U8() & 1, false);
            break;
          case 3:
            id = PhysicsScript_JointPrismatic(who, in.F32(), in.F32(), in.F32(), in.F32(), in.F32(), in.F32(),
                                              in.U8() & 1, in.F32(), in.F32(), in.U8() & 1, false);
            break;
          case 4:
            id = PhysicsScript_JointPulley(who, in.F32(), in.F32(), in.F32(), in.F32(), in.F32(), in.F32(), in.F32(),
                                           in.F32(), in.F32(), false);
            break;
          case 5:
            id = PhysicsScript_JointWheel(who, in.F32(), in.F32(), in.F32(), in.F32(), in.U8() & 1, in.F32(), in.F32(),
                                          in.F32(), in.F32(), false);
            break;
          case 6: id = PhysicsScript_JointWeld(who, in.F32(), in.F32(), in.F32(), in.F32(), in.F32(), false); break;
          case 7: id = PhysicsScript_JointFriction(who, in.F32(), in.F32(), in.F32(), in.F32(), false); break;
          default:
            if (joints.size() >= 2) {
              id = PhysicsScript_JointGear(who, joints[in.U8() % joints.size()], joints[in.U8() % joints.size()],
                                           in.F32());
            }
            break;
        }
        if (id > 0) joints.push_back(id);
        break;
      }
      case 8:
        if (!joints.empty()) {
          const int32_t id = joints[in.U8() % joints.size()];
          PhysicsScript_JointSetValue(id, in.U8() % 27 - 1, in.F32());
          double v = 0.0;
          PhysicsScript_JointGetValue(id, in.U8() % 27 - 1, &v);
          PhysicsScript_JointEnableMotor(id, in.U8() & 1);
        }
        break;
      case 9:
        if (!joints.empty()) PhysicsScript_JointDelete(joints[in.U8() % joints.size()]);
        break;
      case 10:
        world->updateSpeed = static_cast<int32_t>(in.U8()) * (in.U8() % 4 == 0 ? 10000 : 1);
        world->iterations = in.U8() % 12;
        world->SetGravity(in.F32(), in.F32());
        Physics_StepCurrentRoom(in.U8() & 1);
        break;
      case 11:
        PhysicsScript_SetFixtureProperty(a, in.U8() % 3, in.U8() % 4, in.F32());
        PhysicsScript_MassProperties(a, in.F32(), in.F32(), in.F32(), in.F32());
        PhysicsScript_RemoveFixture(a, a->id, in.U8() % 4);
        break;
      case 12: PhysicsScript_TestOverlap(a, in.F32(), in.F32(), in.F32(), b->id); break;
      case 13: {
        SValue r;
        switch (in.U8() % 8) {
          case 0:
            PhysicsScript_ParticleCreate(&r, in.U8(), in.F32(), in.F32(), in.F32(), in.F32(), in.U8(), in.F32(),
                                         in.U8() % 3);
            break;
          case 1:
            PhysicsScript_ParticleGroupBegin(in.U8(), in.U8(), in.F32(), in.F32(), in.F32(), in.F32(), in.F32(),
                                             in.F32(), in.U8(), in.F32(), in.F32(), in.U8() % 3);
            break;
          case 2: PhysicsScript_ParticleGroupCircle(in.F32()); break;
          case 3: PhysicsScript_ParticleGroupBox(in.F32(), in.F32()); break;
          case 4: PhysicsScript_ParticleGroupPolygon(); break;
          case 5: PhysicsScript_ParticleGroupAddPoint(in.F32(), in.F32()); break;
          case 6: PhysicsScript_ParticleGroupEnd(&r); break;
          default:
            // Any radius, density, damping or gravity scale; the count stays small enough to step quickly.
            PhysicsScript_ParticleSetParameter("x", 1 + in.U8() % 4, in.F32());
            break;
        }
        break;
      }
      case 14: {
        SValue r;
        const int32_t slot = in.U8() % 8 - 1;
        switch (in.U8() % 6) {
          case 0: PhysicsScript_ParticleGroupJoin(slot, in.U8() % 8 - 1); break;
          case 1: PhysicsScript_ParticleGroupDelete(slot); break;
          case 2: PhysicsScript_ParticleDelete(in.U8() - 1); break;
          case 3: PhysicsScript_ParticleDeleteCircle(in.F32(), in.F32(), in.F32()); break;
          case 4: PhysicsScript_ParticleDeleteBox(in.F32(), in.F32(), in.F32(), in.F32()); break;
          default:
            PhysicsScript_ParticleGroupStat(&r, "x", in.U8() % 12, slot);
            PhysicsScript_ParticleSetCategoryFlags(in.U8() % 3, in.U8());
            break;
        }
        break;
      }
      default:
        // An instance freed while its world lives, as a destroyed instance is.
        a->Free();
        break;
    }
  }
  for (CInstance* i : instances) {
    i->Free();
    delete i;
  }
  Physics_RoomFreeWorld(room);
  Physics_ResetState();
  return 0;
}
