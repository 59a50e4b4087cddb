// The record of one live copy of an object in the running room: what moves, animates, collides and
// receives events. The motion fields are kept in step (hspeed/vspeed with speed/direction) by the
// setters; the bounding box is recomputed lazily when `bbox_dirty` is set.
#pragma once

#include <cstdint>

#include "runner/Memory/Memory_LinkedList.h"

struct SValue;
class CVariableList;
class CObject;
class CCode;
class IBuffer;
class CPhysicsObject;
class IInstanceSkeleton;
class CInstanceList;

inline constexpr int32_t INSTANCE_ALARM_COUNT = 12;

// The step's deferred-change queues (Instance_List.h); each instance keeps its slot in every one.
enum : int32_t {
  INSTANCE_QUEUE_OBJECT_CHANGES = 0,
  INSTANCE_QUEUE_DEPTH_CHANGES = 1,
  INSTANCE_QUEUE_ACTIVATIONS = 2,
  INSTANCE_QUEUE_COUNT = 3,
};


// The object lists an instance is in find its nodes through the SLinkedListItem base.
class CInstance : public SLinkedListItem<CInstance> {
 public:
  // A blank record (no object, no variable storage): tests and the saved-game reader fill it.
  CInstance() = default;
  // A new instance of `objectIndex` at (x, y), stamped with the pass counter, taking its flags, sprite,
  // mask and depth from the object, with zero-filled compiled slots or an empty variable list.
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObject);
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  // Releases what the instance owns; the record itself stays with the caller. Safe to call twice.
  void Free();
  // Becomes a copy of `other` (including its id: callers that want their own id restore it).
  void CopyFrom(const CInstance* other, bool addToObject);

  void SetObjectIndex(int32_t objectIndex, bool addToObject);
  // instance_change's core: the object lists and the room list follow at ApplyObjectChange.
  void ChangeObject(int32_t objectIndex);
  void ApplyObjectChange();
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t mask);
  // Stores the depth and queues the room list's reordering (the `depth` variable's setter).
  void SetDepth(float newDepth);
  // Frees the skeleton state; the next use makes it anew.
  void DropSkeleton();
  int32_t GetImageNumber() const;

  void SetPosition(float nx, float ny);
  void SetDirection(float d);
  void SetSpeed(float s);
  void SetHspeed(float h);
  void SetVspeed(float v);
  void AddMotion(float dir, float spd);
  void ApplyFrictionGravity();
  void ComputeHVSpeed();
  void ComputeSpeedDirection();
  void SetImageXScale(float s);
  void SetImageYScale(float s);
  void SetImageAngle(float a);

  int32_t GetAlarm(int32_t i) const;
  void SetAlarm(int32_t i, int32_t value);

  void ComputeBoundingBox();
  // Readers of the box go through this: it recomputes first when the box is stale.
  void UpdateBoundingBox() {
    if (bbox_dirty != 0) ComputeBoundingBox();
  }

  void WriteToBuffer(IBuffer* buffer);
  // False when the bytes are cut short or malformed: the instance then keeps what was read so far and
  // the caller discards it.
  bool ReadFromBuffer(IBuffer* buffer, bool addToObject);

  // Not marked destroyed.
  bool IsLive() const { return marked_for_removal == 0; }
  // Live and not deactivated.
  bool IsLiveActive() const { return marked_for_removal == 0 && deactivated == 0; }

  SValue* slots = nullptr;  // compiled code's instance variables, or null when `variables` is used
  uint8_t bbox_dirty = 1;
  uint8_t visible = 0;
  uint8_t solid = 0;
  uint8_t persistent = 0;
  uint8_t marked_for_removal = 0;
  uint8_t deactivated = 0;
  uint8_t destroy_started = 0;
  uint8_t carried_over = 0;
  uint8_t create_performed = 0;
  int64_t creation_stamp = 0;  // the pass counter when made; passes skip instances newer than themselves
  int32_t id = 0;
  int32_t object_index = -1;
  CObject* object = nullptr;
  CPhysicsObject* physics_object = nullptr;
  IInstanceSkeleton* skeleton = nullptr;  // see Instance_Skeleton
  int32_t sprite_index = -1;
  float image_index = 0.0f;
  float image_speed = 1.0f;
  float image_xscale = 1.0f;
  float image_yscale = 1.0f;
  float image_angle = 0.0f;
  float image_alpha = 1.0f;
  uint32_t image_blend = 0xFFFFFF;
  int32_t mask_index = -1;  // below 0: the sprite's mask
  uint8_t mask_precise = 0;
  float x = 0.0f;
  float y = 0.0f;
  float xstart = 0.0f;
  float ystart = 0.0f;
  float xprevious = 0.0f;
  float yprevious = 0.0f;
  float direction = 0.0f;  // degrees in [0, 360), counter-clockwise from pointing right
  float speed = 0.0f;
  float friction = 0.0f;
  float gravity_direction = 270.0f;
  float gravity = 0.0f;
  float hspeed = 0.0f;
  float vspeed = 0.0f;    // screen y grows downwards
  int32_t bbox_left = 0;  // box edges are inclusive
  int32_t bbox_top = 0;
  int32_t bbox_right = 0;
  int32_t bbox_bottom = 0;
  int32_t alarm[INSTANCE_ALARM_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  CVariableList* variables = nullptr;  // when there are no compiled slots
  int32_t path_index = -1;
  float path_position = 0.0f;
  float path_positionprevious = 0.0f;
  float path_speed = 0.0f;
  float path_scale = 1.0f;
  float path_orientation = 0.0f;
  int32_t path_endaction = 0;
  float path_origin_x = 0.0f;
  float path_origin_y = 0.0f;
  int32_t timeline_index = -1;
  float timeline_positionprevious = 0.0f;
  float timeline_position = 0.0f;
  float timeline_speed = 1.0f;
  uint8_t timeline_running = 0;
  uint8_t timeline_loop = 0;
  uint8_t outside_room = 0;
  CCode* creation_code = nullptr;
  CObject* previous_object = nullptr;  // the object before a pending object change
  uint8_t mouse_over = 0;
  CInstance* next = nullptr;  // links of the room's instance list
  CInstance* prev = nullptr;
  float depth = 0.0f;
  float list_depth = 0.0f;  // the depth the instance was last inserted into the room's list under

  // The slot count `slots` was made with (compiled slots are all one size; kept to bound reads).
  int32_t slot_count = 0;
  // The room list the instance is linked into (active or deactivated, of whichever room), or null.
  CInstanceList* room_list = nullptr;
  // Its slot in each deferred-change queue; meaningful only while the queue holds it there.
  int32_t queue_slots[INSTANCE_QUEUE_COUNT] = {};

 private:
  void MakeVariableStorage();
  void FreeVariableStorage();
};

// Makes the object's instances stop pointing at it (the object is being deleted).
void Instance_ForgetObject(CObject* object);

// What the instance record needs to know of a sprite: the sprite table's own facts, unless a provider
// is installed (tests describe sprites that way).
struct SInstanceSpriteInfo {
  int32_t frames = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bboxLeft = 0;  // inclusive, in sprite pixels
  int32_t bboxTop = 0;
  int32_t bboxRight = 0;
  int32_t bboxBottom = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  bool precise = false;
};
// False when the sprite does not exist.
using InstanceSpriteInfoFn = bool (*)(int32_t sprite, SInstanceSpriteInfo* info);
// The sprite's facts through the provider, else from the sprite table.
bool Instance_GetSpriteInfo(int32_t sprite, SInstanceSpriteInfo* info);
