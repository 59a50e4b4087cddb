// An instance's skeleton state as the instances see it. The skeleton area, a floor above, makes it and
// answers for it; an instance holds it, copies and frees it, and asks it the collision questions and the
// frame count of an instance showing a skeleton sprite, each posing it at the instance's frame and
// placement first.
#pragma once

#include <cstdint>

class CInstance;

class IInstanceSkeleton {
 public:
  virtual ~IInstanceSkeleton() = default;
  // A copy for a copied instance.
  virtual IInstanceSkeleton* Clone() const = 0;
  // The posed skeleton's box; false when its bounds are empty.
  virtual bool InstanceBox(CInstance* self, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = 0;
  virtual bool HitsPoint(CInstance* self, float x, float y) = 0;
  virtual bool HitsRectangle(CInstance* self, float x1, float y1, float x2, float y2) = 0;
  virtual bool HitsEllipse(CInstance* self, float left, float top, float right, float bottom) = 0;
  virtual bool HitsLine(CInstance* self, float x1, float y1, float x2, float y2) = 0;
  // Against another instance: its skeleton when it has one, else its precise sprite mask.
  virtual bool HitsInstance(CInstance* self, CInstance* other) = 0;
  // The current animation's length in frames at the room speed.
  virtual int32_t FrameCount() const = 0;
};

// The instance's skeleton state: the one it holds, else one made for it (through the skeleton area's
// hook) when its sprite is a skeleton sprite; null when there is none.
IInstanceSkeleton* Instance_Skeleton(CInstance* instance);
