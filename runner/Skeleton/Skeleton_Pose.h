// The skeletal layer's mutable side: a skeleton posed over shared data (local and world bone values, slot
// colours and attachments), an animation state with tracks and cross-fades, the bounding polygons of a
// pose and the world vertices of drawable attachments. Event, draw-order and deform timelines are not
// part of this layer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner/Skeleton/Skeleton_Data.h"

struct SSkelBone {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local
  // World transform: the 2x2 part (a b / c d) and the position.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  float WorldRotation() const;  // degrees, as seen in the skeleton's y axis
  float WorldScaleX() const;
  float WorldScaleY() const;
};

struct SSkelSlot {
  float r = 1, g = 1, b = 1, a = 1;
  SSkelAttachment* attachment = nullptr;
};

class CSkelSkeleton {
 public:
  explicit CSkelSkeleton(const SSkelData* data);

  const SSkelData& Data() const { return *m_data; }
  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Colours and attachments back to the slots' setup, the attachments looked up in the skin in force,
  // then in the default skin.
  void SetSlotsToSetupPose();
  // A y-down skeleton mirrors its y axis, so data made with y up shows upright on a y-down screen.
  void UpdateWorldTransform(bool yDown);

  // False (skin unchanged) for an unknown name.
  bool SetSkinByName(const std::string& name);
  void SetSkin(int32_t skin) { m_skin = skin; }
  int32_t Skin() const { return m_skin; }
  // In the skin in force, else in the default skin; null when neither has it.
  SSkelAttachment* GetAttachment(int32_t slot, const std::string& name) const;

  std::vector<SSkelBone> bones;
  std::vector<SSkelSlot> slots;
  float r = 1, g = 1, b = 1, a = 1;
  float x = 0, y = 0;
  bool flipX = false, flipY = false;

 private:
  const SSkelData* m_data;
  int32_t m_skin = -1;
};

class CSkelAnimationState {
 public:
  struct STrack {
    const SSkelAnimation* animation = nullptr;
    bool loop = true;
    float time = 0;
    const SSkelAnimation* previous = nullptr;
    bool previousLoop = true;
    float previousTime = 0;
    float mixTime = 0, mixDuration = 0;
  };

  explicit CSkelAnimationState(const SSkelData* data) : m_data(data) {}

  // Cross-fade length between two animations by name; false when either is unknown.
  bool SetMix(const std::string& from, const std::string& to, float duration);
  float GetMix(const SSkelAnimation* from, const SSkelAnimation* to) const;
  const std::map<std::pair<const SSkelAnimation*, const SSkelAnimation*>, float>& Mixes() const { return m_mixes; }

  // Starts the animation on the track at time 0, fading from the one it replaces when a mix is set.
  // Negative tracks are refused.
  void SetAnimation(int32_t track, const SSkelAnimation* animation, bool loop);
  void ClearTrack(int32_t track);
  void ClearTracks() { m_tracks.clear(); }
  const STrack* Track(int32_t track) const;
  int32_t TrackCount() const { return static_cast<int32_t>(m_tracks.size()); }

  void Update(float delta);
  // Applies the tracks in order over the skeleton's current values.
  void Apply(CSkelSkeleton& skeleton) const;

 private:
  const SSkelData* m_data;
  std::vector<STrack> m_tracks;
  std::map<std::pair<const SSkelAnimation*, const SSkelAnimation*>, float> m_mixes;
};

// World corners of a region (x, y pairs: bottom-left, top-left, top-right, bottom-right as in its
// offsets), and world vertices of a mesh or skinned mesh (one pair per vertex).
void Skeleton_RegionWorldVertices(const SSkelAttachment& region, const SSkelBone& bone, float* out8);
void Skeleton_MeshWorldVertices(const SSkelAttachment& mesh, const CSkelSkeleton& skeleton, const SSkelBone& bone,
                                std::vector<float>* out);

class CSkelBounds {
 public:
  // Collects the world polygons of the bounding boxes shown by the slots, and their box.
  void Update(const CSkelSkeleton& skeleton);
  bool Empty() const { return m_polygons.empty(); }
  bool ContainsPoint(float x, float y) const;
  // True when the segment crosses an edge of a polygon (closing edges included).
  bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
  const std::vector<std::vector<float>>& Polygons() const { return m_polygons; }
  float minX = 0, minY = 0, maxX = 0, maxY = 0;

 private:
  std::vector<std::vector<float>> m_polygons;
};

bool Skeleton_PolygonContains(const std::vector<float>& polygon, float x, float y);
bool Skeleton_PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2);
