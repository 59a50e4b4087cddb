#include "runner/Skeleton/Skeleton_Main.h"

#include "runner/Instance/Instance.h"
#include "runner/Skeleton/Skeleton_State.h"

ISkeletonRuntime* Skeleton_Runtime() { return Skeleton_State().runtime; }
void Skeleton_SetRuntime(ISkeletonRuntime* runtime) {
  SSkeletonState& s = Skeleton_State();
  s.runtime = runtime != nullptr ? runtime : &s.nullRuntime;
}

ISkeletonInstance* Skeleton_InstanceState(CInstance* instance) {
  return instance != nullptr ? Skeleton_State().runtime->InstanceState(instance) : nullptr;
}

bool Skeleton_StartAnimation(CInstance* instance, const char* name) {
  ISkeletonInstance* state = Skeleton_InstanceState(instance);
  if (state == nullptr) return false;
  state->SetAnimation(name);
  instance->image_index = 0.0f;
  return true;
}

void Skeleton_SetDrawingInstance(CInstance* instance) { Skeleton_State().drawingInstance = instance; }
CInstance* Skeleton_GetDrawingInstance() { return Skeleton_State().drawingInstance; }

bool Skeleton_DrawSprite(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) {
  ISkeletonSprite* skeleton = Skeleton_State().runtime->Sprite(sprite);
  if (skeleton == nullptr) return false;
  skeleton->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
  return true;
}
