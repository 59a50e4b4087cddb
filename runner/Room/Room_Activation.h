// Finding, counting and (de)activating the running room's instances by designator: -1 self, -2 other,
// -3 all, -4 noone, 0..99999 an object with its descendants, 100000 and above an instance id.
//
// Deactivation only flags an instance and lists it for the step's activation pass; it stays in its
// room list until the runner applies the list between event groups, so every walk here skips by flag.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Bytecode.h"  // the DESIGNATOR_* values

class CInstance;

// Whether the designator names a live instance; an object counts its instances activated in this step.
bool Instance_Exists(const CInstance* self, const CInstance* other, int32_t designator);
// instance_number: self and other count 1 when live; the rest as the count command.
int32_t Room_InstanceCount(const CInstance* self, const CInstance* other, int32_t designator);
// The n-th live instance of the designator (from 0); null when there is none.
CInstance* Room_InstanceFind(int32_t designator, int32_t n);

void RoomInstance_Deactivate(CInstance* instance);
void RoomInstance_Activate(CInstance* instance);

// Deactivates every live instance; with `notMe` a live self is activated again.
void Room_DeactivateAll(CInstance* self, bool notMe);
void Room_DeactivateObject(CInstance* self, CInstance* other, int32_t designator);
// Live instances touching the rectangle (inside) or wholly outside it (not inside) are deactivated. The
// edges are strict: an instance on the edge touches it.
void Room_DeactivateRegion(CInstance* self, double left, double top, double width, double height, bool inside,
                           bool notMe);
void Room_ActivateAll();
void Room_ActivateObject(CInstance* self, CInstance* other, int32_t designator);
void Room_ActivateRegion(double left, double top, double width, double height, bool inside);
