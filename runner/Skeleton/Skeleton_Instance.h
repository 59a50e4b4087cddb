// The animation state of one instance showing a skeleton sprite: its own pose over the sprite's data,
// tracks and mixes, skin, attachments (also made from sprite frames), bone maps, and the bounding
// polygons its collisions test. Poses come from the instance's frame number, advanced by the frame
// difference at the room speed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/Instance/Instance_Skeleton.h"
#include "runner/Skeleton/Skeleton_Data.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Skeleton/Skeleton_Pose.h"

class CInstance;
class CSprite;

struct SSkeletonRect {
  int32_t left, top, right, bottom;
};

class CSkeletonInstance final : public ISkeletonInstance, public IInstanceSkeleton {
 public:
  explicit CSkeletonInstance(const SSkelData* data);
  // Keeps the data alive as long as this state (a sprite may be deleted under its instances).
  void KeepData(std::shared_ptr<const void> owner) { m_keep = std::move(owner); }

  void SetAnimation(const char* name) override;
  void SetAnimationExt(const char* name, int32_t track) override;
  void SetMix(const char* from, const char* to, float duration) override;
  void ClearTrack(int32_t track) override;
  float GetAnimationDuration(const char* name) override;
  void SetSkin(const char* name) override;
  void SetAttachment(const char* slot, const char* name) override;
  void CreateAttachment(const char* name, int32_t sprite, int32_t frame, float xoffset, float yoffset, float xscale,
                        float yscale, float angle) override;
  std::string GetAnimationName(int32_t track) override;
  std::string GetSkinName() override;
  std::string GetAttachmentName(const char* slot) override;
  bool GetBoneData(const char* bone, int32_t map) override;
  bool SetBoneData(const char* bone, int32_t map) override;
  bool GetBoneState(const char* bone, int32_t map) override;
  bool SetBoneState(const char* bone, int32_t map) override;
  void SetCollisionDraw(bool on) override { m_drawCollision = on; }
  bool CollisionDraw() const { return m_drawCollision; }

  // What the instances ask (each posed at the instance's frame and placement first).
  IInstanceSkeleton* Clone() const override;
  bool InstanceBox(CInstance* self, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override;
  bool HitsPoint(CInstance* self, float x, float y) override;
  bool HitsRectangle(CInstance* self, float x1, float y1, float x2, float y2) override;
  bool HitsEllipse(CInstance* self, float left, float top, float right, float bottom) override;
  bool HitsLine(CInstance* self, float x1, float y1, float x2, float y2) override;
  bool HitsInstance(CInstance* self, CInstance* other) override;
  int32_t FrameCount() const override;

  // Poses at the frame and placement (angle in degrees); with an instance its animation-update event
  // runs before the world transform, and the world transform is redone even when nothing changed.
  void Pose(int32_t frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance);
  // Copies another state: animation, skin, made attachments, slot attachments, mixes and the pose.
  void CopyFrom(const CSkeletonInstance& other);

  // The box of the last pose's bounds, each side rounded; false when they held no polygon.
  bool GetBoundingBox(SSkeletonRect* out) const;
  bool CollisionPoint(float x, float y) const;
  bool CollisionLine(float x1, float y1, float x2, float y2) const;
  bool CollisionRectangle(float x1, float y1, float x2, float y2) const;
  // The ellipse inside the rectangle; `x`, `y`, scales and angle place this instance for the box filter.
  bool CollisionEllipse(float left, float top, float right, float bottom, float x, float y, float xscale, float yscale,
                        float angle) const;
  bool CollisionSkeleton(const CSkeletonInstance& other) const;
  // Against a sprite instance: a pixel of the overlap of the two boxes that the other's mask (or its
  // solid frame, without masks) covers and a bounding polygon holds. Angle in degrees.
  bool CollisionSprite(const CSprite* sprite, const SSkeletonRect& otherBox, int32_t frame, float x, float y,
                       float xscale, float yscale, float angle) const;

  const CSkelSkeleton& Skeleton() const { return m_skeleton; }
  CSkelSkeleton& Skeleton() { return m_skeleton; }
  const CSkelBounds& Bounds() const { return m_bounds; }
  const CSkelAnimationState& State() const { return m_state; }
  int32_t Frame() const { return m_frame; }
  const SSkelAnimation* Current() const { return m_current; }

 private:
  struct SMade {
    std::unique_ptr<SSkelAttachment> attachment;
    SSkelAtlas atlas;
  };
  void Setup();
  void AddRegionAttachment(const std::string& name, const SSkelAtlas& atlas, float x, float y, float xscale,
                           float yscale, float rotation);

  const SSkelData* m_data;
  std::shared_ptr<const void> m_keep;
  int32_t m_frame = 0;
  bool m_drawCollision = false;
  bool m_dirty = true;  // the next pose counts as changed (after set-up or a copy)
  float m_dataScaleX = 1, m_dataScaleY = 1;
  CSkelSkeleton m_skeleton;
  CSkelBounds m_bounds;
  const SSkelAnimation* m_current = nullptr;
  CSkelAnimationState m_state;
  std::vector<SMade> m_made;
};
