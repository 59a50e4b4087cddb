#include "runner/Skeleton/Skeleton_Pose.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPoseDegToRad = 3.14159265358979323846 / 180.0;
}

float SSkelBone::WorldRotation() const {
  return static_cast<float>(std::atan2(static_cast<double>(c), static_cast<double>(a)) / kPoseDegToRad);
}
float SSkelBone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float SSkelBone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

CSkelSkeleton::CSkelSkeleton(const SSkelData* data) : m_data(data) {
  bones.resize(data->bones.size());
  slots.resize(data->slots.size());
  SetToSetupPose();
}

void CSkelSkeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void CSkelSkeleton::SetBonesToSetupPose() {
  for (size_t i = 0; i < bones.size(); ++i) {
    const SSkelBoneData& d = m_data->bones[i];
    bones[i].x = d.x, bones[i].y = d.y, bones[i].rotation = d.rotation;
    bones[i].scaleX = d.scaleX, bones[i].scaleY = d.scaleY;
  }
}

void CSkelSkeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots.size(); ++i) {
    const SSkelSlotData& d = m_data->slots[i];
    slots[i].r = d.r, slots[i].g = d.g, slots[i].b = d.b, slots[i].a = d.a;
    slots[i].attachment = d.attachment.empty() ? nullptr : GetAttachment(static_cast<int32_t>(i), d.attachment);
  }
}

bool CSkelSkeleton::SetSkinByName(const std::string& name) {
  const int32_t skin = m_data->FindSkin(name);
  if (skin < 0) return false;
  m_skin = skin;
  return true;
}

SSkelAttachment* CSkelSkeleton::GetAttachment(int32_t slot, const std::string& name) const {
  if (m_skin >= 0)
    if (SSkelAttachment* a = m_data->skins[m_skin].Find(slot, name)) return a;
  if (m_data->defaultSkin >= 0) return m_data->skins[m_data->defaultSkin].Find(slot, name);
  return nullptr;
}

void CSkelSkeleton::UpdateWorldTransform(bool yDown) {
  // The skeleton's own frame: its position and the axis flips.
  const float fx = flipX ? -1.0f : 1.0f;
  const float fy = (flipY ? -1.0f : 1.0f) * (yDown ? -1.0f : 1.0f);
  for (size_t i = 0; i < bones.size(); ++i) {
    SSkelBone& bone = bones[i];
    const double rad = static_cast<double>(bone.rotation) * kPoseDegToRad;
    const float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    const float la = cs * bone.scaleX, lb = -sn * bone.scaleY, lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    const int32_t parent = m_data->bones[i].parent;
    if (parent < 0) {
      bone.a = fx * la, bone.b = fx * lb, bone.c = fy * lc, bone.d = fy * ld;
      bone.worldX = x + fx * bone.x;
      bone.worldY = y + fy * bone.y;
    } else {
      const SSkelBone& p = bones[parent];
      bone.a = p.a * la + p.b * lc, bone.b = p.a * lb + p.b * ld;
      bone.c = p.c * la + p.d * lc, bone.d = p.c * lb + p.d * ld;
      bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
      bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    }
  }
}

namespace {

// The key before or at the time: -1 before the first key.
int32_t KeyAt(const std::vector<float>& times, float time) {
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<int32_t>(it - times.begin()) - 1;
}

// Interpolated values of a timeline at a time (`stride` of them); false before the first key.
bool Sample(const SSkelTimeline& t, float time, float* out) {
  const int32_t k = KeyAt(t.times, time);
  if (k < 0) return false;
  const size_t s = static_cast<size_t>(t.stride);
  const float* from = &t.values[static_cast<size_t>(k) * s];
  if (static_cast<size_t>(k) + 1 >= t.times.size()) {
    std::copy(from, from + s, out);
    return true;
  }
  const float* to = from + s;
  const float t0 = t.times[k], t1 = t.times[k + 1];
  const float w = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
  for (size_t i = 0; i < s; ++i) {
    float delta = to[i] - from[i];
    // Rotations take the short way round.
    if (t.type == SKEL_TL_ROTATE) delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);
    out[i] = from[i] + delta * w;
  }
  return true;
}

float WrapAngle(float degrees) { return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f); }

}  // namespace

void Skeleton_ApplyAnimation(const SSkelAnimation& animation, float time, bool loop, float alpha,
                             CSkelSkeleton& skeleton) {
  if (loop && animation.duration > 0) {
    time = std::fmod(time, animation.duration);
    if (time < 0) time += animation.duration;
  }
  const SSkelData& data = skeleton.Data();
  for (const SSkelTimeline& t : animation.timelines) {
    if (t.type == SKEL_TL_ATTACHMENT) {
      // Attachments switch, they do not blend: the incoming animation wins from half-way.
      const int32_t k = KeyAt(t.times, time);
      if (k < 0 || alpha < 0.5f) continue;
      const std::string& name = t.names[k];
      skeleton.slots[t.target].attachment = name.empty() ? nullptr : skeleton.GetAttachment(t.target, name);
      continue;
    }
    float v[4];
    if (!Sample(t, time, v)) continue;
    if (t.type == SKEL_TL_COLOUR) {
      SSkelSlot& s = skeleton.slots[t.target];
      s.r += (v[0] - s.r) * alpha, s.g += (v[1] - s.g) * alpha;
      s.b += (v[2] - s.b) * alpha, s.a += (v[3] - s.a) * alpha;
      continue;
    }
    // Bone keys are relative to the setup pose: added for rotation and position, multiplied for scale.
    SSkelBone& bone = skeleton.bones[t.target];
    const SSkelBoneData& setup = data.bones[t.target];
    switch (t.type) {
      case SKEL_TL_ROTATE: bone.rotation += WrapAngle(setup.rotation + v[0] - bone.rotation) * alpha; break;
      case SKEL_TL_TRANSLATE:
        bone.x += (setup.x + v[0] - bone.x) * alpha;
        bone.y += (setup.y + v[1] - bone.y) * alpha;
        break;
      case SKEL_TL_SCALE:
        bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
        bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
        break;
      default: break;
    }
  }
}

bool CSkelAnimationState::SetMix(const std::string& from, const std::string& to, float duration) {
  const SSkelAnimation* a = m_data->FindAnimation(from);
  const SSkelAnimation* b = m_data->FindAnimation(to);
  if (a == nullptr || b == nullptr) return false;
  m_mixes[{a, b}] = duration;
  return true;
}

float CSkelAnimationState::GetMix(const SSkelAnimation* from, const SSkelAnimation* to) const {
  auto it = m_mixes.find({from, to});
  return it == m_mixes.end() ? 0.0f : it->second;
}

void CSkelAnimationState::SetAnimation(int32_t track, const SSkelAnimation* animation, bool loop) {
  if (track < 0 || track > 1023) return;
  if (static_cast<size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(track) + 1);
  STrack& t = m_tracks[track];
  const float mix = t.animation != nullptr ? GetMix(t.animation, animation) : 0.0f;
  if (mix > 0) {
    t.previous = t.animation, t.previousLoop = t.loop, t.previousTime = t.time;
    t.mixTime = 0, t.mixDuration = mix;
  } else {
    t.previous = nullptr;
    t.mixTime = t.mixDuration = 0;
  }
  t.animation = animation;
  t.loop = loop;
  t.time = 0;
}

void CSkelAnimationState::ClearTrack(int32_t track) {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return;
  m_tracks[track] = STrack();
}

const CSkelAnimationState::STrack* CSkelAnimationState::Track(int32_t track) const {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
  return &m_tracks[track];
}

void CSkelAnimationState::Update(float delta) {
  for (STrack& t : m_tracks) {
    if (t.animation == nullptr) continue;
    t.time += delta;
    if (t.previous != nullptr) {
      t.previousTime += delta;
      t.mixTime += delta;
      if (t.mixTime >= t.mixDuration) t.previous = nullptr;
    }
  }
}

void CSkelAnimationState::Apply(CSkelSkeleton& skeleton) const {
  for (const STrack& t : m_tracks) {
    if (t.animation == nullptr) continue;
    if (t.previous != nullptr) {
      Skeleton_ApplyAnimation(*t.previous, t.previousTime, t.previousLoop, 1.0f, skeleton);
      Skeleton_ApplyAnimation(*t.animation, t.time, t.loop, t.mixTime / t.mixDuration, skeleton);
    } else {
      Skeleton_ApplyAnimation(*t.animation, t.time, t.loop, 1.0f, skeleton);
    }
  }
}

void Skeleton_RegionWorldVertices(const SSkelAttachment& region, const SSkelBone& bone, float* out8) {
  for (int i = 0; i < 4; ++i) {
    const float lx = region.offset[i * 2], ly = region.offset[i * 2 + 1];
    out8[i * 2] = lx * bone.a + ly * bone.b + bone.worldX;
    out8[i * 2 + 1] = lx * bone.c + ly * bone.d + bone.worldY;
  }
}

void Skeleton_MeshWorldVertices(const SSkelAttachment& mesh, const CSkelSkeleton& skeleton, const SSkelBone& bone,
                                std::vector<float>* out) {
  out->resize(static_cast<size_t>(mesh.vertexCount) * 2);
  const std::vector<float>& v = mesh.vertices;
  if (mesh.type != SKEL_SKINNED_MESH) {
    for (int32_t i = 0; i < mesh.vertexCount; ++i) {
      const float lx = v[i * 2], ly = v[i * 2 + 1];
      (*out)[i * 2] = lx * bone.a + ly * bone.b + bone.worldX;
      (*out)[i * 2 + 1] = lx * bone.c + ly * bone.d + bone.worldY;
    }
    return;
  }
  size_t at = 0;
  for (int32_t i = 0; i < mesh.vertexCount; ++i) {
    float wx = 0, wy = 0;
    const int32_t count = static_cast<int32_t>(v[at++]);
    for (int32_t k = 0; k < count; ++k, at += 4) {
      const SSkelBone& b = skeleton.bones[static_cast<size_t>(v[at])];
      const float lx = v[at + 1], ly = v[at + 2], w = v[at + 3];
      wx += (lx * b.a + ly * b.b + b.worldX) * w;
      wy += (lx * b.c + ly * b.d + b.worldY) * w;
    }
    (*out)[i * 2] = wx, (*out)[i * 2 + 1] = wy;
  }
}

void CSkelBounds::Update(const CSkelSkeleton& skeleton) {
  m_polygons.clear();
  minX = minY = 3.0e38f;
  maxX = maxY = -3.0e38f;
  const SSkelData& data = skeleton.Data();
  for (size_t i = 0; i < skeleton.slots.size(); ++i) {
    const SSkelAttachment* att = skeleton.slots[i].attachment;
    if (att == nullptr || att->type != SKEL_BOUNDING_BOX) continue;
    std::vector<float> polygon;
    Skeleton_MeshWorldVertices(*att, skeleton, skeleton.bones[data.slots[i].bone], &polygon);
    for (size_t k = 0; k < polygon.size(); k += 2) {
      minX = std::min(minX, polygon[k]), maxX = std::max(maxX, polygon[k]);
      minY = std::min(minY, polygon[k + 1]), maxY = std::max(maxY, polygon[k + 1]);
    }
    m_polygons.push_back(std::move(polygon));
  }
  if (m_polygons.empty()) minX = minY = maxX = maxY = 0;
}

bool Skeleton_PolygonContains(const std::vector<float>& p, float x, float y) {
  const size_t n = p.size() / 2;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = p[i * 2], yi = p[i * 2 + 1], xj = p[j * 2], yj = p[j * 2 + 1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

bool Skeleton_PolygonIntersectsSegment(const std::vector<float>& p, float x1, float y1, float x2, float y2) {
  const size_t n = p.size() / 2;
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double ax = p[j * 2], ay = p[j * 2 + 1], ex = p[i * 2] - ax, ey = p[i * 2 + 1] - ay;
    const double denom = dx * ey - dy * ex;
    if (denom == 0) continue;  // parallel edges do not count as crossing
    const double s = ((ax - x1) * ey - (ay - y1) * ex) / denom;
    const double t = ((ax - x1) * dy - (ay - y1) * dx) / denom;
    if (s >= 0 && s <= 1 && t >= 0 && t <= 1) return true;
  }
  return false;
}

bool CSkelBounds::ContainsPoint(float x, float y) const {
  for (const auto& p : m_polygons)
    if (Skeleton_PolygonContains(p, x, y)) return true;
  return false;
}

bool CSkelBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (const auto& p : m_polygons)
    if (Skeleton_PolygonIntersectsSegment(p, x1, y1, x2, y2)) return true;
  return false;
}
