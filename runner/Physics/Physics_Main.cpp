// The runner's seams into physics: worlds made, copied and freed with rooms, bodies made and freed with
// instances, the frame's step, and the phy_* variables.
#include "runner/Physics/Physics_Main.h"

#include <cmath>
#include <cstdio>

#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_Console.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Object_Main.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Room/Room_Main.h"
#include "runner/Sprite/Sprite_Main.h"

void Physics_InstallAssertHandler() {
  SPhysicsState& s = Physics_State();
  if (s.assertHookReported) return;
  s.assertHookReported = true;
  DebugConsole.Output("Physics: the library offers no assertion hook; its inputs are checked instead\n");
}

// ---- Worlds ---------------------------------------------------------------------------------------------

CPhysicsWorld* Physics_CreateWorld(float scale, int32_t updateSpeed) { return new CPhysicsWorld(scale, updateSpeed); }

void Physics_FreeWorld(CPhysicsWorld* world) { delete world; }

CPhysicsWorld* Physics_CurrentWorld() {
  CRoom* room = Room_Current();
  return room != nullptr ? room->physicsWorld : nullptr;
}

void Physics_RoomCreateWorld(CRoom* room) {
  if (room->physicsWorld != nullptr) return;
  room->physicsWorld = Physics_CreateWorld(room->pixelsToMetres, room->speed);
  room->physicsWorld->SetGravity(static_cast<float>(room->gravityX), static_cast<float>(room->gravityY));
}

void Physics_RoomCopyWorld(CRoom* room, const CRoom& source) {
  Physics_RoomFreeWorld(room);
  if (source.physicsWorld != nullptr) {
    room->physicsWorld = new CPhysicsWorld(*source.physicsWorld);
  } else if (source.usesPhysics != 0) {
    Physics_RoomCreateWorld(room);
  }
}

void Physics_RoomFreeWorld(CRoom* room) {
  delete room->physicsWorld;
  room->physicsWorld = nullptr;
}

bool Physics_StepCurrentRoom(bool pathsActive) {
  CRoom* room = Room_Current();
  if (room == nullptr || room->physicsWorld == nullptr) return false;
  room->physicsWorld->Update(room->speed, pathsActive);
  return true;
}

// ---- Instances ------------------------------------------------------------------------------------------

void Physics_InstanceFree(CInstance* instance) {
  CPhysicsObject* object = instance->physics_object;
  if (object == nullptr) return;
  // Against the object's own world, never the current room's.
  object->world->DestroyObject(object);
  instance->physics_object = nullptr;
}

void Physics_InstanceCreateBody(CInstance* instance, CRoom* room) {
  const CObject* o = instance->object;
  if (o == nullptr || o->usesPhysics == 0 || room == nullptr || room->physicsWorld == nullptr) return;
  if (!Sprite_Exists(instance->sprite_index)) return;
  CPhysicsWorld* world = room->physicsWorld;
  const float k = world->scale;
  const char* name = Object_GetName(instance->object_index);
  if (name == nullptr) name = "<undefined>";
  char text[1024];
  CPhysicsFixture* fixture = PhysicsFixture_Create();
  float ox = 0.0f;
  float oy = 0.0f;
  if (o->shape == 0) {
    float s = 1.0f;
    if (std::fabs(instance->image_xscale - instance->image_yscale) < 0.0001f) {
      s = instance->image_xscale;
    } else {
      std::snprintf(text, sizeof text,
                    "Image scale for physics object using circle collision should not vary across axes: %s\n", name);
      Code_Error_Show(text, false);
    }
    if (o->pointCount < 2 || o->points == nullptr) {
      std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", name);
      Code_Error_Show(text, false);
      fixture->SetCircleShape(0.0f);
    } else {
      ox = -o->points[0] * s;
      oy = -o->points[1] * s;
      fixture->SetCircleShape(o->points[2] * k * s);
    }
  } else {
    fixture->SetPolygonShape();
    const float xs = instance->image_xscale;
    const float ys = instance->image_yscale;
    const bool mirrored = xs * ys < 0.0f;
    for (int32_t i = 0; i < o->pointCount; ++i) {
      const int32_t p = mirrored ? o->pointCount - 1 - i : i;
      fixture->AddPoint(o->points[2 * p] * k * xs, o->points[2 * p + 1] * k * ys);
    }
  }
  fixture->def.isSensor = o->sensor != 0;
  fixture->def.filter.groupIndex = static_cast<int16_t>(o->group);
  fixture->def.density = o->density;
  fixture->def.restitution = o->restitution;
  fixture->def.friction = o->friction;
  fixture->linearDamping = o->linearDamping;
  fixture->angularDamping = o->angularDamping;
  fixture->awake = o->awake != 0;
  fixture->kinematic = o->kinematic != 0;
  world->BindFixture(fixture, instance, ox, oy);
  PhysicsFixture_Delete(fixture->id);
}

void Physics_InstanceRecreateBody(CInstance* instance) {
  Physics_InstanceFree(instance);
  if (instance->object != nullptr && instance->object->usesPhysics != 0) {
    Physics_InstanceCreateBody(instance, Room_Current());
  }
}

// ---- Variables ------------------------------------------------------------------------------------------

namespace {

float RoomSpeed() {
  CRoom* room = Room_Current();
  return room != nullptr ? static_cast<float>(room->speed) : 0.0f;
}

bool NeedsWorld(int32_t which) {
  switch (which) {
    case PHY_POSITION_X:
    case PHY_POSITION_Y:
    case PHY_LINEAR_VELOCITY_X:
    case PHY_LINEAR_VELOCITY_Y:
    case PHY_SPEED_X:
    case PHY_SPEED_Y:
    case PHY_COM_X:
    case PHY_COM_Y:
    case PHY_SPEED:
    case PHY_POSITION_XPREVIOUS:
    case PHY_POSITION_YPREVIOUS:
    case PHY_COLLISION_POINTS:
    case PHY_COLLISION_X:
    case PHY_COLLISION_Y:
    case PHY_COL_NORMAL_X:
    case PHY_COL_NORMAL_Y: return true;
    default: return false;
  }
}

}  // namespace

bool Physics_GetVariable(CInstance* instance, int32_t which, int32_t index, double* value) {
  CPhysicsObject* object = instance != nullptr ? instance->physics_object : nullptr;
  if (object == nullptr || object->body == nullptr) return false;
  CPhysicsWorld* world = Physics_CurrentWorld();
  if (NeedsWorld(which) && world == nullptr) return false;
  const b2Body* body = object->body;
  const float s = world != nullptr ? world->scale : 1.0f;
  const float r = RoomSpeed();
  const b2Vec2 v = body->GetLinearVelocity();
  float f = 0.0f;
  switch (which) {
    case PHY_ROTATION:
      f = static_cast<float>(static_cast<double>(body->GetAngle()) * 180.0 / static_cast<double>(kPhysicsPi));
      break;
    case PHY_POSITION_X: f = body->GetPosition().x / s; break;
    case PHY_POSITION_Y: f = body->GetPosition().y / s; break;
    case PHY_ANGULAR_VELOCITY:
      f = static_cast<float>(static_cast<double>(body->GetAngularVelocity()) * 180.0 / static_cast<double>(kPhysicsPi));
      break;
    case PHY_LINEAR_VELOCITY_X: f = v.x / s; break;
    case PHY_LINEAR_VELOCITY_Y: f = v.y / s; break;
    case PHY_SPEED_X: f = v.x / s / r; break;
    case PHY_SPEED_Y: f = v.y / s / r; break;
    case PHY_ANGULAR_DAMPING: f = body->GetAngularDamping(); break;
    case PHY_LINEAR_DAMPING: f = body->GetLinearDamping(); break;
    case PHY_BULLET: f = body->IsBullet() ? 1.0f : 0.0f; break;
    case PHY_FIXED_ROTATION: f = body->IsFixedRotation() ? 1.0f : 0.0f; break;
    case PHY_ACTIVE: f = body->IsEnabled() ? 1.0f : 0.0f; break;
    case PHY_MASS: f = body->GetMass(); break;
    case PHY_INERTIA: f = body->GetInertia(); break;
    case PHY_COM_X: f = body->GetWorldCenter().x / s; break;
    case PHY_COM_Y: f = body->GetWorldCenter().y / s; break;
    case PHY_SPEED: {
      const float vx = v.x / s / r;
      const float vy = v.y / s / r;
      f = std::sqrt(vx * vx + vy * vy);
      break;
    }
    case PHY_DYNAMIC: f = body->GetType() == b2_dynamicBody ? 1.0f : 0.0f; break;
    case PHY_KINEMATIC: f = body->GetType() == b2_kinematicBody ? 1.0f : 0.0f; break;
    case PHY_SLEEPING: f = body->IsAwake() ? 0.0f : 1.0f; break;
    case PHY_POSITION_XPREVIOUS: f = object->previousX / s; break;
    case PHY_POSITION_YPREVIOUS: f = object->previousY / s; break;
    case PHY_COLLISION_POINTS: f = static_cast<float>(world->GetCollisionPointCount(instance)); break;
    case PHY_COLLISION_X:
    case PHY_COLLISION_Y: {
      float x = 0.0f;
      float y = 0.0f;
      if (!world->GetCollisionPoint(instance, index, &x, &y)) return false;
      f = which == PHY_COLLISION_X ? x : y;
      break;
    }
    case PHY_COL_NORMAL_X:
    case PHY_COL_NORMAL_Y: {
      float x = 0.0f;
      float y = 0.0f;
      if (!world->GetCollisionNormal(instance, index, &x, &y)) return false;
      f = which == PHY_COL_NORMAL_X ? x : y;
      break;
    }
    default: return false;
  }
  *value = f;
  return true;
}

bool Physics_SetVariable(CInstance* instance, int32_t which, double value) {
  CPhysicsObject* object = instance != nullptr ? instance->physics_object : nullptr;
  if (object == nullptr || object->body == nullptr) return false;
  CPhysicsWorld* world = Physics_CurrentWorld();
  b2Body* body = object->body;
  const float f = static_cast<float>(value);
  const bool converts = which == PHY_POSITION_X || which == PHY_POSITION_Y || which == PHY_LINEAR_VELOCITY_X ||
                        which == PHY_LINEAR_VELOCITY_Y || which == PHY_SPEED_X || which == PHY_SPEED_Y;
  if (converts && world == nullptr) return false;
  const float s = world != nullptr ? world->scale : 1.0f;
  const b2Vec2 p = body->GetPosition();
  const b2Vec2 v = body->GetLinearVelocity();
  switch (which) {
    case PHY_ROTATION: object->SetRotation(f); break;
    case PHY_POSITION_X: object->SetPosition(f * s, p.y); break;
    case PHY_POSITION_Y: object->SetPosition(p.x, f * s); break;
    case PHY_ANGULAR_VELOCITY: object->SetAngularVelocity(f); break;
    case PHY_LINEAR_VELOCITY_X: object->SetLinearVelocity(f * s, v.y); break;
    case PHY_LINEAR_VELOCITY_Y: object->SetLinearVelocity(v.x, f * s); break;
    case PHY_SPEED_X: object->SetLinearVelocity(f * s * RoomSpeed(), v.y); break;
    case PHY_SPEED_Y: object->SetLinearVelocity(v.x, f * s * RoomSpeed()); break;
    // The library asserts on a negative or NaN damping; such a value is ignored.
    case PHY_ANGULAR_DAMPING:
      if (f >= 0.0f && std::isfinite(f)) body->SetAngularDamping(f);
      break;
    case PHY_LINEAR_DAMPING:
      if (f >= 0.0f && std::isfinite(f)) body->SetLinearDamping(f);
      break;
    case PHY_BULLET: body->SetBullet(value > 0.5); break;
    case PHY_FIXED_ROTATION: body->SetFixedRotation(value > 0.5); break;
    case PHY_ACTIVE: body->SetEnabled(value > 0.5); break;
    default: return false;
  }
  return true;
}
