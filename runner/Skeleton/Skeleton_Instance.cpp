#include "runner/Skeleton/Skeleton_Instance.h"

#include <algorithm>
#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Skeleton/Skeleton_Sprite.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr double kSkeletonDegToRad = 3.14159265358979323846 / 180.0;
// The other event scripts move bones in, between the animation and the world transform.
constexpr int32_t kAnimationUpdateEvent = 58;

// Never negative, so negative frames step forwards like positive ones.
int64_t Mod(int64_t a, int64_t r) {
  const int64_t m = a % r;
  return m < 0 ? m + r : m;
}

// Reads the map entry's real; false when the key is absent.
bool MapReal(CDS_Map* map, const char* key, float* out) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  SDsMapEntry* entry = map->Find(&k);
  Value_Free(&k);
  if (entry == nullptr) return false;
  *out = static_cast<float>(Code_GetArgReal(&entry->value, 0));
  return true;
}

}  // namespace

CSkeletonInstance::CSkeletonInstance(const SSkelData* data) : m_data(data), m_skeleton(data), m_state(data) {
  m_dataScaleX = m_data->bones[0].scaleX;
  m_dataScaleY = m_data->bones[0].scaleY;
  Setup();
}

void CSkeletonInstance::Setup() {
  m_current = nullptr;
  m_state.ClearTracks();
  if (!m_data->animations.empty()) {
    m_current = &m_data->animations[0];
    m_frame = 0;
    m_state.SetAnimation(0, m_current, true);
  }
  m_skeleton.SetSkin(m_data->defaultSkin);
  m_skeleton.SetToSetupPose();
  m_dirty = true;
}

void CSkeletonInstance::SetAnimation(const char* name) {
  const SSkelAnimation* a = nullptr;
  if (name == nullptr) {
    if (m_data->animations.empty()) return;
    a = &m_data->animations[0];
  } else {
    a = m_data->FindAnimation(name);
    if (a == nullptr) return;
  }
  m_current = a;
  m_frame = 0;
  m_state.SetAnimation(0, a, true);
}

void CSkeletonInstance::SetAnimationExt(const char* name, int32_t track) {
  if (track < 0) return;
  const SSkelAnimation* a = nullptr;
  if (name == nullptr && track == 0) {
    if (m_data->animations.empty()) return;
    a = &m_data->animations[0];
  } else if (name != nullptr) {
    a = m_data->FindAnimation(name);
  }
  if (a == nullptr) return;
  if (track == 0) {
    m_current = a;
    m_frame = 0;
  }
  m_state.SetAnimation(track, a, true);
}

void CSkeletonInstance::SetMix(const char* from, const char* to, float duration) {
  if (from != nullptr && to != nullptr) m_state.SetMix(from, to, duration);
}

// The current animation stays: its length still sets the frame count, and posing an empty track
// changes nothing.
void CSkeletonInstance::ClearTrack(int32_t track) { m_state.ClearTrack(track); }

float CSkeletonInstance::GetAnimationDuration(const char* name) {
  const SSkelAnimation* a = name != nullptr ? m_data->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    DebugConsole.Output("WARNING: Could not find animation \"%s\"\n",
                        BaseUTF8_Shown(name != nullptr ? name : "").c_str());
    return 0.0f;
  }
  return a->duration;
}

void CSkeletonInstance::SetSkin(const char* name) {
  if (name == nullptr) {
    if (m_data->defaultSkin >= 0) m_skeleton.SetSkin(m_data->defaultSkin);
  } else {
    m_skeleton.SetSkinByName(name);
  }
  m_skeleton.SetSlotsToSetupPose();
}

void CSkeletonInstance::SetAttachment(const char* slotName, const char* name) {
  if (slotName == nullptr) return;
  const int32_t slot = m_data->FindSlot(slotName);
  if (slot < 0) return;
  if (name == nullptr) {
    m_skeleton.slots[slot].attachment = nullptr;
    return;
  }
  SSkelAttachment* found = nullptr;
  for (const SSkelSkin& skin : m_data->skins) {
    if ((found = skin.Find(slot, name)) != nullptr) break;
  }
  for (size_t i = 0; found == nullptr && i < m_made.size(); ++i) {
    if (m_made[i].attachment->name == name) found = m_made[i].attachment.get();
  }
  if (found != nullptr) m_skeleton.slots[slot].attachment = found;
}

void CSkeletonInstance::AddRegionAttachment(const std::string& name, const SSkelAtlas& atlas, float x, float y,
                                            float xscale, float yscale, float rotation) {
  SMade made;
  made.atlas = atlas;
  auto att = std::make_unique<SSkelAttachment>();
  const SSkelRegion& region = made.atlas.regions[0];
  att->type = SKEL_REGION;
  att->name = att->path = name;
  att->width = static_cast<float>(region.width);
  att->height = static_cast<float>(region.height);
  att->x = x, att->y = y, att->scaleX = xscale, att->scaleY = yscale, att->rotation = rotation;
  att->UpdateOffset();
  att->SetRegion(region, made.atlas);
  made.attachment = std::move(att);
  m_made.push_back(std::move(made));
}

void CSkeletonInstance::CreateAttachment(const char* name, int32_t spriteIndex, int32_t frame, float xoffset,
                                         float yoffset, float xscale, float yscale, float angle) {
  CSprite* sprite = Sprite_Get(spriteIndex);
  TexturePageEntry* entry = sprite != nullptr && sprite->kind == SPRITE_BITMAP && sprite->frames > 0
                                ? sprite->Entry(sprite->WrapFrame(frame))
                                : nullptr;
  if (entry == nullptr || name == nullptr || !Texture_Exists(entry->texture)) {
    DebugConsole.Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", Sprite_GetName(spriteIndex));
    return;
  }
  double uv[4];
  GraphicsTexturePage_GetUVs(entry, uv);
  SSkelAtlas atlas;
  SSkelPage page;
  page.name = Sprite_GetName(spriteIndex);
  page.texture = entry->texture;
  float tw = 0, th = 0;
  GraphicsTexture_GetTexelSize(entry->texture, &tw, &th);
  page.width = tw > 0 ? static_cast<int32_t>(std::lround(1.0 / tw)) : sprite->width;
  page.height = th > 0 ? static_cast<int32_t>(std::lround(1.0 / th)) : sprite->height;
  atlas.pages.push_back(page);
  SSkelRegion region;
  region.name = name;
  region.u = static_cast<float>(uv[0]), region.v = static_cast<float>(uv[1]);
  region.u2 = static_cast<float>(uv[2]), region.v2 = static_cast<float>(uv[3]);
  region.width = sprite->width, region.height = sprite->height;
  atlas.regions.push_back(region);
  AddRegionAttachment(name, atlas, xoffset, yoffset, xscale, yscale, angle);
}

std::string CSkeletonInstance::GetAnimationName(int32_t track) {
  const CSkelAnimationState::STrack* t = m_state.Track(track);
  return t != nullptr && t->animation != nullptr ? t->animation->name : std::string();
}

std::string CSkeletonInstance::GetSkinName() {
  const int32_t skin = m_skeleton.Skin();
  return skin >= 0 ? m_data->skins[skin].name : std::string();
}

std::string CSkeletonInstance::GetAttachmentName(const char* slotName) {
  const int32_t slot = slotName != nullptr ? m_data->FindSlot(slotName) : -1;
  if (slot < 0 || m_skeleton.slots[slot].attachment == nullptr) return std::string();
  return m_skeleton.slots[slot].attachment->name;
}

// The root's parent is given as "" (it has none).
bool CSkeletonInstance::GetBoneData(const char* boneName, int32_t map) {
  const int32_t bone = boneName != nullptr ? m_data->FindBone(boneName) : -1;
  if (bone < 0 || DsMap_Get(map) == nullptr) return false;
  const SSkelBoneData& b = m_data->bones[bone];
  DsMap_AddReal(map, "length", b.length);
  DsMap_AddReal(map, "x", b.x);
  DsMap_AddReal(map, "y", b.y);
  DsMap_AddReal(map, "angle", b.rotation);
  DsMap_AddReal(map, "xscale", b.scaleX);
  DsMap_AddReal(map, "yscale", b.scaleY);
  DsMap_AddString(map, "parent", b.parent >= 0 ? m_data->bones[b.parent].name.c_str() : "");
  return true;
}

bool CSkeletonInstance::SetBoneData(const char* boneName, int32_t map) {
  const int32_t bone = boneName != nullptr ? m_data->FindBone(boneName) : -1;
  CDS_Map* m = DsMap_Get(map);
  if (bone < 0 || m == nullptr) return false;
  // The setup pose is the sprite's: every instance of it sees the change.
  SSkelBoneData& b = const_cast<SSkelBoneData&>(m_data->bones[bone]);
  MapReal(m, "length", &b.length);
  MapReal(m, "x", &b.x);
  MapReal(m, "y", &b.y);
  MapReal(m, "angle", &b.rotation);
  MapReal(m, "xscale", &b.scaleX);
  MapReal(m, "yscale", &b.scaleY);
  return true;
}

bool CSkeletonInstance::GetBoneState(const char* boneName, int32_t map) {
  const int32_t bone = boneName != nullptr ? m_data->FindBone(boneName) : -1;
  if (bone < 0 || DsMap_Get(map) == nullptr) return false;
  const SSkelBone& b = m_skeleton.bones[bone];
  const int32_t parent = m_data->bones[bone].parent;
  DsMap_AddReal(map, "x", b.x);
  DsMap_AddReal(map, "y", b.y);
  DsMap_AddReal(map, "angle", b.rotation);
  DsMap_AddReal(map, "xscale", b.scaleX);
  DsMap_AddReal(map, "yscale", b.scaleY);
  DsMap_AddReal(map, "worldX", b.worldX);
  DsMap_AddReal(map, "worldY", b.worldY);
  DsMap_AddReal(map, "worldAngle", b.WorldRotation());
  DsMap_AddReal(map, "worldScaleX", b.WorldScaleX());
  DsMap_AddReal(map, "worldScaleY", b.WorldScaleY());
  DsMap_AddString(map, "parent", parent >= 0 ? m_data->bones[parent].name.c_str() : "");
  return true;
}

bool CSkeletonInstance::SetBoneState(const char* boneName, int32_t map) {
  const int32_t bone = boneName != nullptr ? m_data->FindBone(boneName) : -1;
  CDS_Map* m = DsMap_Get(map);
  if (bone < 0 || m == nullptr) return false;
  SSkelBone& b = m_skeleton.bones[bone];
  MapReal(m, "x", &b.x);
  MapReal(m, "y", &b.y);
  MapReal(m, "angle", &b.rotation);
  MapReal(m, "xscale", &b.scaleX);
  MapReal(m, "yscale", &b.scaleY);
  return true;
}

void CSkeletonInstance::Pose(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                             CInstance* instance) {
  const float sx = std::fabs(xscale * m_dataScaleX), sy = std::fabs(m_dataScaleY * yscale);
  SSkelBone& root = m_skeleton.bones[0];
  const bool changed = m_dirty || frame != m_frame || x != m_skeleton.x || y != m_skeleton.y || sx != root.scaleX ||
                       sy != root.scaleY || angle != root.rotation;
  if (changed) {
    const float d = m_current != nullptr ? m_current->duration : 0.0f;
    // An animation of no length has no frames to step through (and would divide by zero).
    if (m_current != nullptr && d > 0) {
      const double r = std::trunc(static_cast<double>(Skeleton_RoomSpeed()) * d + 0.5);
      if (r > 0 && r < 2147483647.0) {
        const int64_t ri = static_cast<int64_t>(r);
        const int64_t f = Mod(frame, ri), g = Mod(m_frame, ri);
        const int64_t steps = f + (f < g ? ri : 0) - g;
        m_state.Update(static_cast<float>(static_cast<double>(steps) / r * d));
        m_state.Apply(m_skeleton);
      }
    }
    m_frame = frame;
    m_skeleton.x = x, m_skeleton.y = y;
    m_skeleton.flipX = xscale * m_dataScaleX < 0;
    m_skeleton.flipY = m_dataScaleY * yscale < 0;
    root.scaleX = sx, root.scaleY = sy, root.rotation = angle;
    m_dirty = false;
  } else if (instance == nullptr) {
    return;
  }
  if (instance != nullptr) Instance_PerformEvent(instance, instance, gamedata::EV_OTHER, kAnimationUpdateEvent);
  m_skeleton.UpdateWorldTransform(true);
  m_bounds.Update(m_skeleton);
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance& other) {
  m_data = other.m_data;
  m_keep = other.m_keep;
  m_skeleton = CSkelSkeleton(m_data);
  m_state = CSkelAnimationState(m_data);
  m_dataScaleX = m_data->bones[0].scaleX;
  m_dataScaleY = m_data->bones[0].scaleY;
  Setup();
  const CSkelAnimationState::STrack* t = other.m_state.Track(0);
  if (t != nullptr && t->animation != nullptr) {
    m_current = t->animation;
    m_frame = 0;
    m_state.SetAnimation(0, m_current, true);
  }
  if (other.m_skeleton.Skin() >= 0) m_skeleton.SetSkin(other.m_skeleton.Skin());
  m_skeleton.SetSlotsToSetupPose();
  m_made.clear();
  for (const SMade& made : other.m_made) {
    const SSkelAttachment& a = *made.attachment;
    AddRegionAttachment(a.name, made.atlas, a.x, a.y, a.scaleX, a.scaleY, a.rotation);
  }
  for (size_t i = 0; i < m_data->slots.size(); ++i) {
    const SSkelAttachment* a = other.m_skeleton.slots[i].attachment;
    if (a != nullptr) SetAttachment(m_data->slots[i].name.c_str(), a->name.c_str());
  }
  for (const auto& [pair, duration] : other.m_state.Mixes())
    m_state.SetMix(pair.first->name, pair.second->name, duration);
  m_drawCollision = other.m_drawCollision;
  // A flag, not a flipped x: -0 equals 0, so flipping would not force the pose at x = 0.
  m_dirty = true;
  const SSkelBone& root = other.m_skeleton.bones[0];
  Pose(other.m_frame, other.m_skeleton.x, other.m_skeleton.y, root.scaleX, root.scaleY, root.rotation, nullptr);
}

bool CSkeletonInstance::GetBoundingBox(SSkeletonRect* out) const {
  if (m_bounds.Empty()) return false;
  out->left = Base_TruncToInt32(m_bounds.minX + 0.5);
  out->top = Base_TruncToInt32(m_bounds.minY + 0.5);
  out->right = Base_TruncToInt32(m_bounds.maxX + 0.5);
  out->bottom = Base_TruncToInt32(m_bounds.maxY + 0.5);
  return true;
}

bool CSkeletonInstance::CollisionPoint(float x, float y) const { return m_bounds.ContainsPoint(x, y); }

// A line wholly inside a polygon crosses no edge; its start tells (collision tests clip lines to the
// box, which often leaves them inside).
bool CSkeletonInstance::CollisionLine(float x1, float y1, float x2, float y2) const {
  return m_bounds.IntersectsSegment(x1, y1, x2, y2) || m_bounds.ContainsPoint(x1, y1);
}

bool CSkeletonInstance::CollisionRectangle(float x1, float y1, float x2, float y2) const {
  if (m_bounds.IntersectsSegment(x1, y1, x2, y2) || m_bounds.IntersectsSegment(x1, y1, x2, y1) ||
      m_bounds.IntersectsSegment(x2, y1, x2, y2) || m_bounds.IntersectsSegment(x2, y2, x1, y2) ||
      m_bounds.IntersectsSegment(x1, y2, x1, y1))
    return true;
  // No edge crosses: either one holds the other wholly, or they are apart.
  if (m_bounds.ContainsPoint(x1, y1)) return true;
  const float l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  for (const auto& p : m_bounds.Polygons())
    if (p[0] >= l && p[0] <= r && p[1] >= t && p[1] <= b) return true;
  return false;
}

bool CSkeletonInstance::CollisionEllipse(float left, float top, float right, float bottom, float x, float y,
                                         float xscale, float yscale, float angle) const {
  if (m_bounds.Empty()) return false;
  const int32_t l = Base_TruncToInt32(left), t = Base_TruncToInt32(top);
  const int32_t r = Base_TruncToInt32(right), b = Base_TruncToInt32(bottom);
  const int32_t cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  const int32_t i0 = Base_TruncToInt32(std::max(static_cast<float>(l), m_bounds.minX));
  const int32_t i1 = Base_TruncToInt32(std::min(static_cast<float>(r), m_bounds.maxX));
  const int32_t j0 = Base_TruncToInt32(std::max(static_cast<float>(t), m_bounds.minY));
  const int32_t j1 = Base_TruncToInt32(std::min(static_cast<float>(b), m_bounds.maxY));
  const float boxW = m_bounds.maxX - m_bounds.minX, boxH = m_bounds.maxY - m_bounds.minY;
  const bool plain = xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
  const double a = angle * kSkeletonDegToRad, ca = std::cos(a), sa = std::sin(a);
  // A zero half-size leaves only the centre line (the formula would divide by it).
  auto term = [](int32_t d, int32_t radius) {
    if (radius == 0) return d == 0 ? 0.0 : 2.0;
    const double q = static_cast<double>(d) / radius;
    return q * q;
  };
  for (int32_t i = i0; i <= i1; ++i) {
    for (int32_t j = j0; j <= j1; ++j) {
      if (term(i - cx, rx) + term(j - cy, ry) > 1.0) continue;
      double bx, by;
      if (plain) {
        bx = i - std::trunc(m_bounds.minX - 0.5f);
        by = j - std::trunc(m_bounds.minY - 0.5f);
      } else {
        const double dx = i - x, dy = j - y;
        bx = std::floor((dx * ca - dy * sa) / xscale + (x - m_bounds.minX));
        by = std::floor((dx * sa + dy * ca) / yscale + (y - m_bounds.minY));
      }
      if (bx < 0 || bx >= boxW || by < 0 || by >= boxH) continue;
      if (m_bounds.ContainsPoint(static_cast<float>(i), static_cast<float>(j))) return true;
    }
  }
  return false;
}

bool CSkeletonInstance::CollisionSkeleton(const CSkeletonInstance& other) const {
  for (const auto& p : other.m_bounds.Polygons()) {
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      if (m_bounds.IntersectsSegment(p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1])) return true;
    }
    // One polygon wholly inside another crosses no edge.
    if (m_bounds.ContainsPoint(p[0], p[1])) return true;
  }
  for (const auto& p : m_bounds.Polygons())
    if (other.m_bounds.ContainsPoint(p[0], p[1])) return true;
  return false;
}

bool CSkeletonInstance::CollisionSprite(const CSprite* sprite, const SSkeletonRect& box, int32_t frame, float x,
                                        float y, float xscale, float yscale, float angle) const {
  if (sprite == nullptr || sprite->frames <= 0 || m_bounds.Empty() || xscale == 0 || yscale == 0) return false;
  const SSpriteMasks* masks = sprite->Masks();
  const std::vector<uint8_t>* mask = nullptr;
  if (masks != nullptr && masks->frames > 0 && !masks->masks.empty()) {
    const int32_t count = static_cast<int32_t>(masks->masks.size());
    int32_t f = frame % count;
    if (f < 0) f += count;
    mask = &masks->masks[f];
  }
  const int32_t i0 = std::max(Base_TruncToInt32(m_bounds.minX), box.left);
  const int32_t i1 = std::min(Base_TruncToInt32(m_bounds.maxX), box.right);
  const int32_t j0 = std::max(Base_TruncToInt32(m_bounds.minY), box.top);
  const int32_t j1 = std::min(Base_TruncToInt32(m_bounds.maxY), box.bottom);
  const double a = angle * kSkeletonDegToRad, ca = std::cos(a), sa = std::sin(a);
  for (int32_t i = i0; i <= i1; ++i) {
    for (int32_t j = j0; j <= j1; ++j) {
      const double dx = i - x, dy = j - y;
      const double fx = (dx * ca - dy * sa) / xscale + sprite->originX;
      const double fy = (dx * sa + dy * ca) / yscale + sprite->originY;
      // Truncated towards zero: a position less than a pixel left of or above the sprite reads its
      // first column or row.
      if (!(fx > -1 && fx < sprite->width && fy > -1 && fy < sprite->height)) continue;
      const int32_t mx = Base_TruncToInt32(fx), my = Base_TruncToInt32(fy);
      if (mask != nullptr) {
        const size_t at = static_cast<size_t>(my) * static_cast<size_t>(sprite->width) + static_cast<size_t>(mx);
        if (at >= mask->size() || (*mask)[at] == 0) continue;
      }
      if (m_bounds.ContainsPoint(static_cast<float>(i), static_cast<float>(j))) return true;
    }
  }
  return false;
}
