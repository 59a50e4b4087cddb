// The moves and measures of one instance that look at the running room or carry their own rule:
// random placement, snapping test, wrapping with a margin, distances to a point and to instances, and
// the neighbours of a room in the room order.
#pragma once

#include <cstdint>

class CInstance;

// Up to 100 random places (floored to multiples of the snaps when they are above 0) keeping the box in
// the room; the first free one is taken. A range with no room to move uses its start without a draw.
void Room_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap);
// Whether x and y lie within 0.001 of multiples of the snaps (a snap of 0 or less accepts anything).
bool Room_PlaceSnapped(const CInstance* self, double hsnap, double vsnap);
// Out past one edge by more than the margin: in again at the other, keeping the overshoot.
void Room_MoveWrapMargin(CInstance* self, bool horizontal, bool vertical, float margin);
// From the instance's box to the point (0 inside it).
double Room_DistanceToPoint(CInstance* self, double x, double y);
// The smallest distance between the boxes of self and of the designated live instances; 1000000 when
// there is none.
double Room_DistanceToObject(CInstance* self, CInstance* other, int32_t designator);
// The room before (after) this one in the room order; -1 when it is missing or the first (last).
int32_t Room_PreviousOf(int32_t room);
int32_t Room_NextOf(int32_t room);
