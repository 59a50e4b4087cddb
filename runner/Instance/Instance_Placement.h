// The search and placement commands built on the collision tests: the first instance of a set that
// meets a point, shape or place, counts, nearest and furthest instances, free-place tests, moving to
// or out of contact, bouncing, and destroying or changing what lies at a point.
//
// A set is -3 (every instance of the room, in list order), an id of 100000 or more (that instance) or
// an object index (the instances of the object and its descendants). The searches skip marked and
// deactivated instances; `notMe` also skips the caller.
#pragma once

#include <cstdint>

class CInstance;

inline constexpr int32_t COLLISION_SET_ALL = -3;
inline constexpr int32_t COLLISION_FIRST_ID = 100000;

// A set as scripts give it: -1 names the caller and -2 the other instance (noone, -4, when there is
// none); any other value is the set itself.
int32_t InstanceCommand_ResolveSet(int32_t set, const CInstance* self, const CInstance* other);

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t set, bool precise, bool notMe);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t set,
                                      bool precise, bool notMe);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t set, bool precise,
                                    bool notMe);
// The ellipse of the circle's bounding square.
CInstance* InstanceCommand_CollisionCircle(CInstance* self, float x, float y, float radius, int32_t set, bool precise,
                                           bool notMe);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t set, bool precise,
                                 bool notMe);
int32_t Command_InstanceNumber(int32_t set);
CInstance* Command_InstancePosition(float x, float y, int32_t set);
CInstance* Command_InstanceNearest(float x, float y, int32_t set);
CInstance* Command_InstanceFurthest(float x, float y, int32_t set);
// The first instance `self` would meet at (floor x, floor y); self is left where it was.
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t set);
bool Command_PlaceEmpty(CInstance* self, float x, float y);
// Free of solid instances.
bool Command_PlaceFree(CInstance* self, float x, float y);
bool Command_PlaceMeeting(CInstance* self, int32_t set, float x, float y);
// Steps of one pixel in `direction` (degrees) until the next would meet something (solid instances,
// or any with `all`), at most `maxDistance` steps (1000 when that is 0 or less).
void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
// Steps until the place is free; returns whether it is.
bool Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
// Into contact with solid instances when the place is free, else out of them (the default distance).
void InstanceCommand_MoveContactOrOutside(CInstance* self, float direction);
void Command_MoveBounce(CInstance* self, bool precise, bool all);
bool Command_PositionMeeting(float x, float y, int32_t set);
