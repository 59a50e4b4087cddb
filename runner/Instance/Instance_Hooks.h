// What the instances call above themselves; start-up installs it, and resets keep it.
#pragma once

#include <cstdint>

class CInstance;
class CSkeletonInstance;

struct Instance_Hooks {
  // The physics area's part in instances.
  void (*freeBody)(CInstance* instance) = nullptr;      // the body and physics object, against their world
  void (*recreateBody)(CInstance* instance) = nullptr;  // after an object change
  // The skeleton area's part: frees an instance's skeleton state and copies one for a copied instance,
  // and answers the collision tests of an instance showing a skeleton sprite, each posing it at its
  // frame and placement first (without them no instance ever has a skeleton).
  void (*skeletonFree)(CSkeletonInstance* state) = nullptr;
  CSkeletonInstance* (*skeletonCopy)(const CSkeletonInstance* state) = nullptr;
  // The posed skeleton's box; false when the instance has no skeleton state or its bounds are empty.
  bool (*skeletonBox)(CInstance* self, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = nullptr;
  bool (*skeletonPoint)(CInstance* self, float x, float y) = nullptr;
  bool (*skeletonRectangle)(CInstance* self, float x1, float y1, float x2, float y2) = nullptr;
  bool (*skeletonEllipse)(CInstance* self, float left, float top, float right, float bottom) = nullptr;
  bool (*skeletonLine)(CInstance* self, float x1, float y1, float x2, float y2) = nullptr;
  // Against another instance: its skeleton when it has one, else its precise sprite mask.
  bool (*skeletonOther)(CInstance* self, CInstance* other) = nullptr;
  // The frame count of an instance showing a skeleton sprite (its current animation's length at the
  // room speed); -1 for any other instance.
  int32_t (*skeletonImageNumber)(CInstance* self) = nullptr;
};
void Instance_SetHooks(const Instance_Hooks& hooks);
