// The functions of Instance that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"

// Installs the provider (null: none) and returns the previous one.
InstanceSpriteInfoFn Instance_SetSpriteInfoProvider(InstanceSpriteInfoFn provider);

// Whether the integer point lies in the ellipse inscribed in the box {l, t, r, b}. A box one pixel
// wide or high has a zero half size; that axis then only asks whether the point lies within the box.
bool Ellipse_ContainsPoint(int32_t l, int32_t t, int32_t r, int32_t b, int32_t px, int32_t py);

// The handler for (type, subtype) in the object or its nearest ancestor (for collisions also against
// the other object's ancestors); `found` is the object whose table held it. Null when none.
CEvent* Event_Find(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* found);
// Nested performs running now (0 outside events).
int32_t InstanceEvent_Depth();
