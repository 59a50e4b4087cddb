// Physics for rooms: a world per room that replaces the ordinary motion, bodies for instances made from
// fixture definitions, collision events by object pairs. The library stays inside this area; the rest
// of the runner sees the world, the physics object and the fixture definition only by name.
#pragma once

#include <cstdint>

struct SValue;
class CInstance;
class CRoom;
class CPhysicsWorld;
class CPhysicsFixture;
class CPhysicsObject;

// ---- Room and instance seams (installed as hooks by the runner) -----------------------------------------

// A world for a room whose record asks for one: the room's scale, its speed as update speed, its gravity.
void Physics_RoomCreateWorld(CRoom* room);
// A world like the source room's (no bodies), when it has one.
void Physics_RoomCopyWorld(CRoom* room, const CRoom& source);
void Physics_RoomFreeWorld(CRoom* room);
// The instance's body from its object's physics settings, in the room's world (nothing without one).
void Physics_InstanceCreateBody(CInstance* instance, CRoom* room);
// The instance's body and physics object destroyed against their own world.
void Physics_InstanceFree(CInstance* instance);
// After an object change: the old body goes, a new one is made in the current room's world.
void Physics_InstanceRecreateBody(CInstance* instance);
// One frame of the current room's world; false when the room has none (the ordinary motion runs).
bool Physics_StepCurrentRoom(bool pathsActive);

// Debug mode asks for the library's assertions as error reports. The library here has no hook for them
// (its assertions are the C library's), so this says so once; every input the library asserts on is
// checked before it gets there.
void Physics_InstallAssertHandler();

// ---- Worlds -----------------------------------------------------------------------------------------------

CPhysicsWorld* Physics_CreateWorld(float scale, int32_t updateSpeed);
// The current room's world, or null.
CPhysicsWorld* Physics_CurrentWorld();

// ---- Fixture definitions ------------------------------------------------------------------------------

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);

// ---- The phy_* variables ------------------------------------------------------------------------------

// The variables in their registration order.
enum EPhysicsVariable : int32_t {
  PHY_ROTATION,
  PHY_POSITION_X,
  PHY_POSITION_Y,
  PHY_ANGULAR_VELOCITY,
  PHY_LINEAR_VELOCITY_X,
  PHY_LINEAR_VELOCITY_Y,
  PHY_SPEED_X,
  PHY_SPEED_Y,
  PHY_ANGULAR_DAMPING,
  PHY_LINEAR_DAMPING,
  PHY_BULLET,
  PHY_FIXED_ROTATION,
  PHY_ACTIVE,
  PHY_MASS,
  PHY_INERTIA,
  PHY_COM_X,
  PHY_COM_Y,
  PHY_SPEED,
  PHY_DYNAMIC,
  PHY_KINEMATIC,
  PHY_SLEEPING,
  PHY_POSITION_XPREVIOUS,
  PHY_POSITION_YPREVIOUS,
  PHY_COLLISION_POINTS,
  PHY_COLLISION_X,
  PHY_COLLISION_Y,
  PHY_COL_NORMAL_X,
  PHY_COL_NORMAL_Y,
};
// False (value untouched) without a body, or without a world where units are converted.
bool Physics_GetVariable(CInstance* instance, int32_t which, int32_t index, double* value);
bool Physics_SetVariable(CInstance* instance, int32_t which, double value);
