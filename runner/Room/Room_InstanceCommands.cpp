#include "runner/Room/Room_InstanceCommands.h"

#include <cstdio>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_State.h"

const char* Command_MessageWithNumber(const char* text, int32_t n) {
  char* message = Room_State().message;
  std::snprintf(message, sizeof(SRoomState::message), "%s%d", text != nullptr ? text : "", n);
  return message;
}

CInstance* Command_InstanceCreate(int32_t objectIndex, float x, float y) {
  if (!Object_Exists(objectIndex)) {
    Code_Error_Report(Command_MessageWithNumber("Creating instance for non-existing object: ", objectIndex), false);
    return nullptr;
  }
  CRoom* room = Room_Current();
  if (room == nullptr) return nullptr;
  CInstance* instance = room->CreateInstance(x, y, objectIndex);
  if (instance == nullptr) return nullptr;
  Instance_PerformEvent(instance, instance, gamedata::EV_CREATE, 0);
  instance->create_performed = 1;
  return instance;
}

int32_t Instance_CreateAt(float x, float y, int32_t objectIndex) {
  const CInstance* made = Command_InstanceCreate(objectIndex, x, y);
  return made != nullptr ? made->id : -1;
}

void Instance_Destroy(CInstance* instance) { Command_InstanceDestroy(instance); }

void Command_InstanceDestroy(CInstance* instance) {
  if (instance == nullptr || instance->destroy_started != 0) return;
  instance->destroy_started = 1;
  Instance_PerformEvent(instance, instance, gamedata::EV_DESTROY, 0);
  instance->marked_for_removal = 1;
}

void Command_InstanceChange(CInstance* instance, int32_t objectIndex, bool performEvents) {
  if (instance == nullptr) return;
  if (!Object_Exists(objectIndex)) {
    Code_Error_Report(Command_MessageWithNumber("Asking to change into non-existing object: ", objectIndex), false);
    return;
  }
  if (instance->object_index == objectIndex) return;
  if (performEvents && instance->destroy_started == 0) {
    Instance_PerformEvent(instance, instance, gamedata::EV_DESTROY, 0);
  }
  instance->ChangeObject(objectIndex);
  if (performEvents) Instance_PerformEvent(instance, instance, gamedata::EV_CREATE, 0);
}

CInstance* RoomCommand_InstanceCopy(CInstance* self, bool performCreate) {
  CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return nullptr;
  CInstance* copy = room->CreateInstance(self->x, self->y, self->object_index);
  if (copy == nullptr) return nullptr;
  const int32_t newId = copy->id;
  copy->CopyFrom(self, true);
  copy->id = newId;
  Instance_QueueDepthChange(copy);
  if (performCreate) {
    Instance_PerformEvent(copy, copy, gamedata::EV_CREATE, 0);
    copy->create_performed = 1;
  }
  return copy;
}

void Command_InstanceSetSprite(CInstance* instance, int32_t sprite) {
  if (instance == nullptr) return;
  SInstanceSpriteInfo info;
  if (Instance_GetSpriteInfo(sprite, &info)) {
    instance->SetSpriteIndex(sprite);
  } else {
    Code_Error_Report(Command_MessageWithNumber("Setting instance to non-existing sprite: ", sprite), false);
  }
}

void Command_MoveSnap(CInstance* instance, float hsnap, float vsnap) {
  if (instance == nullptr) return;
  float nx = instance->x;
  float ny = instance->y;
  if (hsnap > 0.0f) nx = static_cast<float>(Base_RoundHalfEven(nx / static_cast<double>(hsnap)) * hsnap);
  if (vsnap > 0.0f) ny = static_cast<float>(Base_RoundHalfEven(ny / static_cast<double>(vsnap)) * vsnap);
  instance->SetPosition(nx, ny);
}

void Command_MoveWrap(CInstance* instance, bool horizontal, bool vertical) {
  const CRoom* room = Room_Current();
  if (instance == nullptr || room == nullptr) return;
  SInstanceSpriteInfo info;
  const bool known = Instance_GetSpriteInfo(instance->sprite_index, &info);
  const float w = known ? static_cast<float>(info.width) * instance->image_xscale : 0.0f;
  const float h = known ? static_cast<float>(info.height) * instance->image_yscale : 0.0f;
  const auto roomWidth = static_cast<float>(room->width);
  const auto roomHeight = static_cast<float>(room->height);
  if (horizontal) {
    if (instance->hspeed < 0.0f && instance->x < 0.0f) {
      instance->SetPosition(roomWidth + instance->x + w, instance->y);
    }
    if (instance->hspeed > 0.0f && instance->x >= roomWidth) {
      instance->SetPosition(instance->x - roomWidth - w, instance->y);
    }
  }
  if (vertical) {
    if (instance->vspeed < 0.0f && instance->y < 0.0f) {
      instance->SetPosition(instance->x, roomHeight + instance->y + h);
    }
    if (instance->vspeed > 0.0f && instance->y >= roomHeight) {
      instance->SetPosition(instance->x, instance->y - roomHeight - h);
    }
  }
}

void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed) {
  if (instance == nullptr) return;
  instance->SetHspeed(x - instance->x);
  instance->SetVspeed(y - instance->y);
  instance->SetSpeed(speed);
}

void Command_PositionDestroy(float x, float y) {
  Instance_ForEachInRoom([&](CInstance* q) {
    if (q->destroy_started == 0 && Instance_CollisionPoint(q, x, y, true)) Command_InstanceDestroy(q);
    return true;
  });
}

void Command_PositionChange(float x, float y, int32_t objectIndex, bool performEvents) {
  if (!Object_Exists(objectIndex)) {
    Code_Error_Report(Command_MessageWithNumber("Asking to change into non-existing object: ", objectIndex), false);
    return;
  }
  Instance_ForEachInRoom([&](CInstance* q) {
    if (Instance_CollisionPoint(q, x, y, true)) Command_InstanceChange(q, objectIndex, performEvents);
    return true;
  });
}
