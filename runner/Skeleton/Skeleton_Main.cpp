#include "runner/Skeleton/Skeleton_Main.h"

#include "runner/Instance/Instance.h"

namespace {

// No skeleton data: no instance has a state and no sprite a skeleton.
class CNullSkeletonRuntime final : public ISkeletonRuntime {
 public:
  ISkeletonInstance* InstanceState(CInstance*) override { return nullptr; }
  ISkeletonSprite* Sprite(int32_t) override { return nullptr; }
};

CNullSkeletonRuntime g_nullRuntime;
ISkeletonRuntime* g_runtime = &g_nullRuntime;
CInstance* g_drawingInstance = nullptr;

}  // namespace

ISkeletonRuntime* Skeleton_Runtime() { return g_runtime; }
void Skeleton_SetRuntime(ISkeletonRuntime* runtime) {
  g_runtime = runtime != nullptr ? runtime : &g_nullRuntime;
}

ISkeletonInstance* Skeleton_InstanceState(CInstance* instance) {
  return instance != nullptr ? g_runtime->InstanceState(instance) : nullptr;
}

bool Skeleton_StartAnimation(CInstance* instance, const char* name) {
  ISkeletonInstance* state = Skeleton_InstanceState(instance);
  if (state == nullptr) return false;
  state->SetAnimation(name);
  instance->image_index = 0.0f;
  return true;
}

void Skeleton_SetDrawingInstance(CInstance* instance) { g_drawingInstance = instance; }
CInstance* Skeleton_GetDrawingInstance() { return g_drawingInstance; }
