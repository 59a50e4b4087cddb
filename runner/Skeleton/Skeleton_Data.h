// The skeletal layer's read-only data: the texture atlas (pages and regions, from our atlas text) and the
// skeleton data (bones, slots, skins with attachments, animations with timelines, from our JSON schema).
// Both formats are described in the README's design section. Nothing here draws or touches a device: a
// page's texture comes from the callback the caller gives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What one skeleton may hold. Each list is looked up by name in constant time, so time grows with the
// text; the bounds keep a pose's per-frame walk and the pages' decoding in proportion.
inline constexpr size_t kSkelMaxPages = 256;
inline constexpr size_t kSkelMaxRegions = 65536;
inline constexpr size_t kSkelMaxBones = 65536;
inline constexpr size_t kSkelMaxSlots = 65536;
inline constexpr size_t kSkelMaxSkins = 65536;
inline constexpr size_t kSkelMaxAnimations = 65536;

// Names to positions in a list that only grows: each look-up first takes in what was appended since
// the last, so the readers that append and look up as they go need not know the index is there. The
// first of a repeated name keeps its position, as a walk from the front finds it. Main thread only.
class CSkelNameIndex {
 public:
  template <class Item>
  int32_t Find(const std::vector<Item>& items, const std::string& name) const {
    if (m_indexed > items.size()) m_positions.clear(), m_indexed = 0;
    for (; m_indexed < items.size(); ++m_indexed)
      m_positions.emplace(items[m_indexed].name, static_cast<int32_t>(m_indexed));
    const auto it = m_positions.find(name);
    return it == m_positions.end() ? -1 : it->second;
  }

 private:
  mutable std::unordered_map<std::string, int32_t> m_positions;
  mutable size_t m_indexed = 0;
};

struct SSkelPage {
  std::string name;
  int32_t width = 0, height = 0;
  int32_t texture = -1;  // the renderer's texture id, -1 when the image could not be made
};

struct SSkelRegion {
  std::string name;
  int32_t page = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  float u = 0, v = 0, u2 = 0, v2 = 0;
  bool rotate = false;
};

struct SSkelAtlas {
  std::vector<SSkelPage> pages;
  std::vector<SSkelRegion> regions;
  const SSkelRegion* FindRegion(const std::string& name) const;

 private:
  CSkelNameIndex m_regionIndex;
};

// Makes the texture of a page named in the atlas text: sets its texture and, from the decoded image, its
// width and height. The declared size stays when the callback leaves them at 0.
using SkelPageLoader = std::function<void(SSkelPage& page)>;

// Parses atlas text; false (with `error`) for a malformed line, a region before any page, a page size
// that is not positive, or more pages or regions than the bounds allow. The loader runs once per page
// name: later pages of the same name share the first one's texture and size. A null loader leaves
// every page without a texture.
bool Skeleton_ParseAtlas(const char* text, size_t length, const SkelPageLoader& loader, SSkelAtlas* out,
                         std::string* error);

enum : int32_t {
  SKEL_REGION = 0,
  SKEL_BOUNDING_BOX = 1,
  SKEL_MESH = 2,
  SKEL_SKINNED_MESH = 3,
};

struct SSkelAttachment {
  int32_t type = SKEL_REGION;
  std::string name, path;
  // Region: placement on its bone and size; `offset` holds the four local corners (x, y pairs) in the
  // order bottom-left, top-left, top-right, bottom-right, and `uvs` their texture coordinates.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  float offset[8] = {};
  // Region: 8 values; meshes: one pair per vertex.
  std::vector<float> uvs;
  // Bounding box and mesh: x, y pairs on the slot's bone. Skinned mesh: per vertex its bone count, then
  // that many (bone, x, y, weight) groups.
  std::vector<float> vertices;
  int32_t vertexCount = 0;
  std::vector<uint16_t> triangles;
  int32_t page = -1;  // region and meshes: the atlas page drawn from (-1: none)
  int32_t texture = -1;
  // Recomputes `offset` from the placement and size (after they change).
  void UpdateOffset();
  // Sets the texture coordinates and page from an atlas region.
  void SetRegion(const SSkelRegion& region, const SSkelAtlas& atlas);
};

struct SSkelBoneData {
  std::string name;
  int32_t parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SSkelSlotData {
  std::string name;
  int32_t bone = 0;
  float r = 1, g = 1, b = 1, a = 1;
  std::string attachment;  // the setup attachment; "" for none
};

struct SSkelSkin {
  std::string name;
  // (slot index, attachment name) -> attachment
  std::map<std::pair<int32_t, std::string>, std::shared_ptr<SSkelAttachment>> attachments;
  SSkelAttachment* Find(int32_t slot, const std::string& name) const;
};

enum : int32_t {
  SKEL_TL_ROTATE = 0,
  SKEL_TL_TRANSLATE = 1,
  SKEL_TL_SCALE = 2,
  SKEL_TL_ATTACHMENT = 3,
  SKEL_TL_COLOUR = 4,
};

struct SSkelTimeline {
  int32_t type = SKEL_TL_ROTATE;
  int32_t target = 0;  // bone index, or slot index for attachment and colour timelines
  int32_t stride = 1;  // values per key after the time
  std::vector<float> times;
  std::vector<float> values;       // `stride` values per key
  std::vector<std::string> names;  // attachment timelines: the name per key ("" clears)
};

struct SSkelAnimation {
  std::string name;
  float duration = 0;
  std::vector<SSkelTimeline> timelines;
};

struct SSkelData {
  std::vector<SSkelBoneData> bones;
  std::vector<SSkelSlotData> slots;
  std::vector<SSkelSkin> skins;
  int32_t defaultSkin = -1;
  std::vector<SSkelAnimation> animations;

  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  int32_t FindSkin(const std::string& name) const;
  const SSkelAnimation* FindAnimation(const std::string& name) const;

 private:
  CSkelNameIndex m_boneIndex, m_slotIndex, m_skinIndex, m_animationIndex;
};

// Reads skeleton JSON against the atlas (region and mesh paths name its regions). Null with `error` for
// text that is not JSON, a missing or misplaced required field, a reference to an unknown bone, slot or
// region, a parent that does not come before its child, inconsistent vertex data, or more bones, slots,
// skins or animations than the bounds allow.
std::unique_ptr<SSkelData> Skeleton_ParseData(const char* text, size_t length, const SSkelAtlas& atlas,
                                              std::string* error);
