// Feeds arbitrary bytes to the skeleton readers: atlas text up to the first zero byte, skeleton JSON
// after it (both may come from a sprite_add'ed file). Data they accept must pose, animate, bound and
// yield world vertices without reading outside what it holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Skeleton/Skeleton_Data.h"
#include "runner/Skeleton/Skeleton_Pose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* zero = std::memchr(data, 0, size);
  const size_t atlasLength = zero != nullptr ? static_cast<const uint8_t*>(zero) - data : size;
  SSkelAtlas atlas;
  std::string error;
  if (!Skeleton_ParseAtlas(
          text, atlasLength, [](SSkelPage& p) { p.texture = 1; }, &atlas, &error))
    return 0;
  const size_t jsonAt = std::min(size, atlasLength + 1);
  auto skeleton = Skeleton_ParseData(text + jsonAt, size - jsonAt, atlas, &error);
  if (skeleton == nullptr) return 0;

  CSkelSkeleton sk(skeleton.get());
  CSkelAnimationState state(skeleton.get());
  for (size_t i = 0; i < skeleton->skins.size(); ++i) {
    sk.SetSkin(static_cast<int32_t>(i));
    sk.SetSlotsToSetupPose();
  }
  for (size_t i = 0; i < skeleton->animations.size(); ++i) {
    if (i > 0) state.SetMix(skeleton->animations[i - 1].name, skeleton->animations[i].name, 0.5f);
    state.SetAnimation(static_cast<int32_t>(i % 3), &skeleton->animations[i], true);
    state.Update(0.3f);
    state.Apply(sk);
  }
  sk.UpdateWorldTransform(true);
  CSkelBounds bounds;
  bounds.Update(sk);
  bounds.ContainsPoint(0, 0);
  bounds.IntersectsSegment(-100, -100, 100, 100);
  std::vector<float> world;
  for (size_t i = 0; i < sk.slots.size(); ++i) {
    const SSkelAttachment* a = sk.slots[i].attachment;
    if (a == nullptr) continue;
    const SSkelBone& bone = sk.bones[skeleton->slots[i].bone];
    if (a->type == SKEL_REGION) {
      float corners[8];
      Skeleton_RegionWorldVertices(*a, bone, corners);
    } else if (a->type == SKEL_MESH || a->type == SKEL_SKINNED_MESH) {
      Skeleton_MeshWorldVertices(*a, sk, bone, &world);
      for (uint16_t t : a->triangles)
        if (static_cast<size_t>(t) * 2 + 1 >= world.size() || static_cast<size_t>(t) * 2 + 1 >= a->uvs.size())
          __builtin_trap();
    }
  }
  return 0;
}
