// The cores of the built-ins that create, destroy, change, copy and re-sprite instances, and of the
// simple moves. Built-in functions, drag-and-drop actions and compiled game code call them directly.
#pragma once

#include <cstdint>

#include "runner/Room/Room_InstanceCommands.h"

class CInstance;

// The new instance, made by the current room, after its create event; null when the object does not
// exist or no room is current.
CInstance* Command_InstanceCreate(int32_t objectIndex, float x, float y);
// Performs the destroy event once and marks the instance; the removal pass frees it.
void Command_InstanceDestroy(CInstance* instance);
void Command_InstanceChange(CInstance* instance, int32_t objectIndex, bool performEvents);
// instance_copy: a new instance of self's object at self's position, made a copy of self under its own
// new id and queued for depth ordering; with performCreate its create event runs.
CInstance* RoomCommand_InstanceCopy(CInstance* self, bool performCreate);
void Command_InstanceSetSprite(CInstance* instance, int32_t sprite);

// Entry points compiled game code calls directly: the new id (-1 when the object does not exist), and
// the destroy command.
int32_t Instance_CreateAt(float x, float y, int32_t objectIndex);
void Instance_Destroy(CInstance* instance);

void Command_MoveSnap(CInstance* instance, float hsnap, float vsnap);
// Wraps round the current room's edges (nothing without a current room).
void Command_MoveWrap(CInstance* instance, bool horizontal, bool vertical);
void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed);
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(float x, float y, int32_t objectIndex, bool performEvents);
