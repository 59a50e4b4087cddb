// Skeletal animation as the runner's built-ins see it: an instance's animation state (tracks, skin,
// attachments, bones), a skeleton sprite's own drawing and listing, and the runtime that hands them out.
// The runner installs the runtime over our skeletal layer (Skeleton_Runtime.h); until then the null
// runtime answers for every instance and sprite that it has no skeleton.
#pragma once

#include <cstdint>
#include <string>

class CInstance;

// The animation state of one instance showing a skeleton sprite.
class ISkeletonInstance {
 public:
  virtual ~ISkeletonInstance() = default;
  // A null name takes the first animation; track 0 becomes the current animation and its frame 0.
  virtual void SetAnimation(const char* name) = 0;
  virtual void SetAnimationExt(const char* name, int32_t track) = 0;
  virtual void SetMix(const char* from, const char* to, float duration) = 0;
  virtual void ClearTrack(int32_t track) = 0;
  // 0 when there is no such animation.
  virtual float GetAnimationDuration(const char* name) = 0;
  virtual void SetSkin(const char* name) = 0;
  // A null name clears the slot.
  virtual void SetAttachment(const char* slot, const char* name) = 0;
  virtual void CreateAttachment(const char* name, int32_t sprite, int32_t frame, float xoffset, float yoffset,
                                float xscale, float yscale, float angle) = 0;
  // "" for a bad track or when there is no name.
  virtual std::string GetAnimationName(int32_t track) = 0;
  virtual std::string GetSkinName() = 0;
  virtual std::string GetAttachmentName(const char* slot) = 0;
  // Copies between a bone and a data-structure map; false when either is missing.
  virtual bool GetBoneData(const char* bone, int32_t map) = 0;
  virtual bool SetBoneData(const char* bone, int32_t map) = 0;
  virtual bool GetBoneState(const char* bone, int32_t map) = 0;
  virtual bool SetBoneState(const char* bone, int32_t map) = 0;
  virtual void SetCollisionDraw(bool on) = 0;
};

// The skeleton of a skeleton sprite, posed on its own (no instance).
class ISkeletonSprite {
 public:
  virtual ~ISkeletonSprite() = default;
  // The sprite's own draw: the instance being drawn shows its own state, any other draw the first
  // animation at the frame.
  virtual void Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                    float alpha) = 0;
  virtual void DrawAnimation(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha) = 0;
  virtual void DrawAnimationTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                                 float yscale, float angle, uint32_t colour, float alpha) = 0;
  virtual void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                             float angle, uint32_t colour) = 0;
  // Append to a data-structure list; false when the list does not exist.
  virtual bool ListAnimations(int32_t list) = 0;
  virtual bool ListSkins(int32_t list) = 0;
  virtual bool ListSlots(int32_t list) = 0;
};

class ISkeletonRuntime {
 public:
  virtual ~ISkeletonRuntime() = default;
  // The instance's state, made on first use; null when its sprite is not a skeleton sprite.
  virtual ISkeletonInstance* InstanceState(CInstance* instance) = 0;
  // Null when the sprite does not exist or is not a skeleton sprite.
  virtual ISkeletonSprite* Sprite(int32_t sprite) = 0;
};

// The runtime in force (never null); installing null puts the null runtime back.
ISkeletonRuntime* Skeleton_Runtime();
void Skeleton_SetRuntime(ISkeletonRuntime* runtime);
// The instance's state from the runtime in force; null also for no instance.
ISkeletonInstance* Skeleton_InstanceState(CInstance* instance);
// Puts the animation on track 0 and the instance on its first frame; false (nothing changed) when the
// instance has no state.
bool Skeleton_StartAnimation(CInstance* instance, const char* name);

// Draws a skeleton sprite's frame; false (nothing drawn) for any other sprite.
bool Skeleton_DrawSprite(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha);

// The instance being drawn, whose state skeleton sprites draw with (draw_self); null outside it.
void Skeleton_SetDrawingInstance(CInstance* instance);
CInstance* Skeleton_GetDrawingInstance();
