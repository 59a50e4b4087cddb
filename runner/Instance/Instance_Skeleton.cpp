#include "runner/Instance/Instance_Skeleton.h"

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Sprite/Sprite_Main.h"

IInstanceSkeleton* Instance_Skeleton(CInstance* instance) {
  if (instance->skeleton != nullptr) return instance->skeleton;
  // Every collision asks: only a skeleton sprite goes up to the skeleton area.
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  if (sprite == nullptr || sprite->kind != SPRITE_SKELETON) return nullptr;
  const auto make = Instance_State().hooks.makeSkeleton;
  if (make == nullptr) return nullptr;
  instance->skeleton = make(instance);
  return instance->skeleton;
}
