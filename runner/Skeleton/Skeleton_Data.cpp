#include "runner/Skeleton/Skeleton_Data.h"

#include <json-c/json.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

const SSkelRegion* SSkelAtlas::FindRegion(const std::string& name) const {
  const int32_t at = m_regionIndex.Find(regions, name);
  return at < 0 ? nullptr : &regions[static_cast<size_t>(at)];
}

namespace {

// One whitespace-separated word; false at the end of the line.
bool Word(std::istringstream& line, std::string* out) { return static_cast<bool>(line >> *out); }

bool Int(std::istringstream& line, int32_t* out) {
  std::string w;
  if (!Word(line, &w) || w.empty() || w.size() > 9) return false;
  int32_t v = 0;
  size_t i = 0;
  const bool negative = w[0] == '-';
  if (negative) i = 1;
  if (i == w.size()) return false;
  for (; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return false;
    v = v * 10 + (w[i] - '0');
  }
  *out = negative ? -v : v;
  return true;
}

}  // namespace

bool Skel_ParseAtlas(const char* text, size_t length, const SkelPageLoader& loader, SSkelAtlas* out,
                     std::string* error) {
  SSkelAtlas atlas;
  std::istringstream in(std::string(text, length));
  std::string raw;
  int32_t lineNo = 0;
  auto fail = [&](const char* what) {
    if (error) *error = "atlas line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream line(raw);
    std::string keyword;
    if (!Word(line, &keyword) || keyword[0] == '#') continue;
    if (keyword == "page") {
      SSkelPage page;
      if (!Word(line, &page.name) || !Int(line, &page.width) || !Int(line, &page.height) || page.width <= 0 ||
          page.height <= 0)
        return fail("page wants a name and a positive width and height");
      if (atlas.pages.size() == kSkelMaxPages) return fail("too many pages");
      atlas.pages.push_back(page);
    } else if (keyword == "region") {
      if (atlas.pages.empty()) return fail("region before any page");
      SSkelRegion r;
      r.page = static_cast<int32_t>(atlas.pages.size()) - 1;
      if (!Word(line, &r.name) || !Int(line, &r.x) || !Int(line, &r.y) || !Int(line, &r.width) ||
          !Int(line, &r.height) || r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0)
        return fail("region wants a name, x, y, width and height");
      std::string flag;
      if (Word(line, &flag)) {
        if (flag != "rotate") return fail("unknown region flag");
        r.rotate = true;
      }
      if (atlas.regions.size() == kSkelMaxRegions) return fail("too many regions");
      atlas.regions.push_back(r);
    } else {
      return fail("unknown keyword");
    }
  }
  if (atlas.pages.empty()) {
    lineNo = 0;
    return fail("no page");
  }
  // An image named by several pages is made once: decoding is what costs.
  std::unordered_map<std::string, size_t> made;
  for (size_t i = 0; i < atlas.pages.size(); ++i) {
    SSkelPage& page = atlas.pages[i];
    const int32_t declaredW = page.width, declaredH = page.height;
    page.width = page.height = 0;
    const auto [first, isNew] = made.emplace(page.name, i);
    if (!isNew) {
      const SSkelPage& same = atlas.pages[first->second];
      page.texture = same.texture;
      if (same.texture >= 0) page.width = same.width, page.height = same.height;
    } else if (loader) {
      loader(page);
    }
    if (page.width <= 0 || page.height <= 0) page.width = declaredW, page.height = declaredH;
  }
  // Texture coordinates over the page's real size (the declared one when no image came).
  for (SSkelRegion& r : atlas.regions) {
    const SSkelPage& p = atlas.pages[r.page];
    const float w = r.rotate ? static_cast<float>(r.height) : static_cast<float>(r.width);
    const float h = r.rotate ? static_cast<float>(r.width) : static_cast<float>(r.height);
    r.u = static_cast<float>(r.x) / p.width;
    r.v = static_cast<float>(r.y) / p.height;
    r.u2 = (static_cast<float>(r.x) + w) / p.width;
    r.v2 = (static_cast<float>(r.y) + h) / p.height;
  }
  *out = std::move(atlas);
  return true;
}

void SSkelAttachment::UpdateOffset() {
  const float hw = width / 2, hh = height / 2;
  const float lx[4] = {-hw, -hw, hw, hw}, ly[4] = {-hh, hh, hh, -hh};
  const double rad = static_cast<double>(rotation) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  for (int i = 0; i < 4; ++i) {
    const float px = lx[i] * scaleX, py = ly[i] * scaleY;
    offset[i * 2] = px * c - py * s + x;
    offset[i * 2 + 1] = px * s + py * c + y;
  }
}

void SSkelAttachment::SetRegion(const SSkelRegion& region, const SSkelAtlas& atlas) {
  page = region.page;
  texture = atlas.pages[region.page].texture;
  if (type == SKEL_REGION) {
    // Corners bottom-left, top-left, top-right, bottom-right; a rotated region lies a quarter turn
    // clockwise on its page.
    if (region.rotate)
      uvs = {region.u, region.v, region.u2, region.v, region.u2, region.v2, region.u, region.v2};
    else
      uvs = {region.u, region.v2, region.u, region.v, region.u2, region.v, region.u2, region.v2};
  } else {
    // Mesh texture coordinates are given over the region: map them onto the page.
    for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
      uvs[i] = region.u + uvs[i] * (region.u2 - region.u);
      uvs[i + 1] = region.v + uvs[i + 1] * (region.v2 - region.v);
    }
  }
}

SSkelAttachment* SSkelSkin::Find(int32_t slot, const std::string& name) const {
  auto it = attachments.find({slot, name});
  return it == attachments.end() ? nullptr : it->second.get();
}

int32_t SSkelData::FindBone(const std::string& name) const { return m_boneIndex.Find(bones, name); }
int32_t SSkelData::FindSlot(const std::string& name) const { return m_slotIndex.Find(slots, name); }
int32_t SSkelData::FindSkin(const std::string& name) const { return m_skinIndex.Find(skins, name); }
const SSkelAnimation* SSkelData::FindAnimation(const std::string& name) const {
  const int32_t at = m_animationIndex.Find(animations, name);
  return at < 0 ? nullptr : &animations[static_cast<size_t>(at)];
}

namespace {

struct Reader {
  std::string error;
  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  static json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
  }
  // An optional finite number; a present value of another kind fails.
  bool Num(json_object* o, const char* key, float* out, bool required = false) {
    json_object* v = Get(o, key);
    if (v == nullptr) return required ? Fail(std::string("missing number \"") + key + "\"") : true;
    if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
      return Fail(std::string("\"") + key + "\" is not a number");
    const double d = json_object_get_double(v);
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(std::string("\"") + key + "\" is out of range");
    *out = static_cast<float>(d);
    return true;
  }
  bool Text(json_object* o, const char* key, std::string* out, bool required) {
    json_object* v = Get(o, key);
    if (v == nullptr || json_object_is_type(v, json_type_null))
      return required ? Fail(std::string("missing text \"") + key + "\"") : true;
    if (!json_object_is_type(v, json_type_string)) return Fail(std::string("\"") + key + "\" is not text");
    out->assign(json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)));
    return true;
  }
  // An array (missing: empty when optional).
  bool Array(json_object* o, const char* key, json_object** out, bool required) {
    json_object* v = Get(o, key);
    *out = nullptr;
    if (v == nullptr) return required ? Fail(std::string("missing array \"") + key + "\"") : true;
    if (!json_object_is_type(v, json_type_array)) return Fail(std::string("\"") + key + "\" is not an array");
    *out = v;
    return true;
  }
  bool Numbers(json_object* o, const char* key, std::vector<float>* out, bool required) {
    json_object* arr = nullptr;
    if (!Array(o, key, &arr, required)) return false;
    if (arr == nullptr) return true;
    const size_t n = json_object_array_length(arr);
    out->resize(n);
    for (size_t i = 0; i < n; ++i) {
      json_object* v = json_object_array_get_idx(arr, i);
      if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
        return Fail(std::string("\"") + key + "\" holds a value that is not a number");
      const double d = json_object_get_double(v);
      if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(std::string("\"") + key + "\" is out of range");
      (*out)[i] = static_cast<float>(d);
    }
    return true;
  }
  static bool IsObject(json_object* o) { return o != nullptr && json_object_is_type(o, json_type_object); }
};

bool ReadBones(Reader& r, json_object* root, SSkelData& data) {
  json_object* bones = nullptr;
  if (!r.Array(root, "bones", &bones, true)) return false;
  const size_t n = json_object_array_length(bones);
  if (n == 0) return r.Fail("a skeleton needs a root bone");
  for (size_t i = 0; i < n; ++i) {
    json_object* b = json_object_array_get_idx(bones, i);
    if (!Reader::IsObject(b)) return r.Fail("a bone is not an object");
    SSkelBoneData bone;
    std::string parent;
    if (!r.Text(b, "name", &bone.name, true) || !r.Text(b, "parent", &parent, false) ||
        !r.Num(b, "length", &bone.length) || !r.Num(b, "x", &bone.x) || !r.Num(b, "y", &bone.y) ||
        !r.Num(b, "rotation", &bone.rotation) || !r.Num(b, "scaleX", &bone.scaleX) ||
        !r.Num(b, "scaleY", &bone.scaleY))
      return false;
    if (data.FindBone(bone.name) >= 0) return r.Fail("bone \"" + bone.name + "\" named twice");
    if (i == 0) {
      if (!parent.empty()) return r.Fail("the root bone has a parent");
    } else {
      // Parents come first, so posing walks the bones once in order.
      bone.parent = data.FindBone(parent);
      if (bone.parent < 0) return r.Fail("bone \"" + bone.name + "\" has no earlier parent \"" + parent + "\"");
    }
    data.bones.push_back(std::move(bone));
  }
  return true;
}

bool ReadSlots(Reader& r, json_object* root, SSkelData& data) {
  json_object* slots = nullptr;
  if (!r.Array(root, "slots", &slots, false)) return false;
  if (slots == nullptr) return true;
  for (size_t i = 0, n = json_object_array_length(slots); i < n; ++i) {
    json_object* s = json_object_array_get_idx(slots, i);
    if (!Reader::IsObject(s)) return r.Fail("a slot is not an object");
    SSkelSlotData slot;
    std::string bone;
    std::vector<float> colour;
    if (!r.Text(s, "name", &slot.name, true) || !r.Text(s, "bone", &bone, true) ||
        !r.Text(s, "attachment", &slot.attachment, false) || !r.Numbers(s, "color", &colour, false))
      return false;
    if (data.FindSlot(slot.name) >= 0) return r.Fail("slot \"" + slot.name + "\" named twice");
    slot.bone = data.FindBone(bone);
    if (slot.bone < 0) return r.Fail("slot \"" + slot.name + "\" on unknown bone \"" + bone + "\"");
    if (!colour.empty()) {
      if (colour.size() != 4) return r.Fail("a slot colour has four values");
      slot.r = colour[0], slot.g = colour[1], slot.b = colour[2], slot.a = colour[3];
    }
    data.slots.push_back(std::move(slot));
  }
  return true;
}

bool ReadAttachment(Reader& r, json_object* a, const std::string& name, const SSkelData& data,
                    const SSkelAtlas& atlas, SSkelAttachment* out) {
  std::string type = "region";
  if (!r.Text(a, "type", &type, false)) return false;
  out->name = name;
  out->path = name;
  if (!r.Text(a, "path", &out->path, false)) return false;
  if (type == "region") {
    out->type = SKEL_REGION;
    if (!r.Num(a, "x", &out->x) || !r.Num(a, "y", &out->y) || !r.Num(a, "rotation", &out->rotation) ||
        !r.Num(a, "scaleX", &out->scaleX) || !r.Num(a, "scaleY", &out->scaleY) ||
        !r.Num(a, "width", &out->width, true) || !r.Num(a, "height", &out->height, true))
      return false;
    out->UpdateOffset();
  } else if (type == "boundingbox") {
    out->type = SKEL_BOUNDING_BOX;
    if (!r.Numbers(a, "vertices", &out->vertices, true)) return false;
    if (out->vertices.size() % 2 != 0 || out->vertices.size() < 6)
      return r.Fail("a bounding box needs three or more x, y pairs");
    out->vertexCount = static_cast<int32_t>(out->vertices.size() / 2);
    return true;
  } else if (type == "mesh" || type == "skinnedmesh") {
    out->type = type == "mesh" ? SKEL_MESH : SKEL_SKINNED_MESH;
    std::vector<float> triangles;
    if (!r.Numbers(a, "vertices", &out->vertices, true) || !r.Numbers(a, "uvs", &out->uvs, true) ||
        !r.Numbers(a, "triangles", &triangles, true))
      return false;
    if (out->uvs.size() % 2 != 0 || out->uvs.empty()) return r.Fail("mesh texture coordinates come in pairs");
    out->vertexCount = static_cast<int32_t>(out->uvs.size() / 2);
    if (out->type == SKEL_MESH) {
      if (out->vertices.size() != out->uvs.size()) return r.Fail("a mesh has one x, y pair per coordinate pair");
    } else {
      // Walk the weighted groups: each vertex has its count, then (bone, x, y, weight) per bone.
      size_t at = 0;
      for (int32_t v = 0; v < out->vertexCount; ++v) {
        if (at >= out->vertices.size()) return r.Fail("skinned mesh vertices end early");
        const float count = out->vertices[at++];
        if (count < 1 || count > 8 || count != std::floor(count)) return r.Fail("a vertex has 1 to 8 bones");
        for (int32_t k = 0; k < static_cast<int32_t>(count); ++k, at += 4) {
          if (at + 4 > out->vertices.size()) return r.Fail("skinned mesh vertices end early");
          const float bone = out->vertices[at];
          if (bone < 0 || bone >= static_cast<float>(data.bones.size()) || bone != std::floor(bone))
            return r.Fail("a skinned vertex names an unknown bone");
        }
      }
      if (at != out->vertices.size()) return r.Fail("skinned mesh has values past its last vertex");
    }
    if (triangles.empty() || triangles.size() % 3 != 0) return r.Fail("mesh triangles come in threes");
    for (float t : triangles) {
      if (t < 0 || t >= static_cast<float>(out->vertexCount) || t != std::floor(t))
        return r.Fail("a mesh triangle names a vertex it does not have");
      out->triangles.push_back(static_cast<uint16_t>(t));
    }
    if (out->vertexCount > 65535) return r.Fail("a mesh has too many vertices");
  } else {
    return r.Fail("unknown attachment type \"" + type + "\"");
  }
  const SSkelRegion* region = atlas.FindRegion(out->path);
  if (region == nullptr) return r.Fail("attachment \"" + name + "\" wants region \"" + out->path + "\"");
  out->SetRegion(*region, atlas);
  return true;
}

bool ReadSkins(Reader& r, json_object* root, const SSkelAtlas& atlas, SSkelData& data) {
  json_object* skins = nullptr;
  if (!r.Array(root, "skins", &skins, false)) return false;
  if (skins == nullptr) return true;
  for (size_t i = 0, n = json_object_array_length(skins); i < n; ++i) {
    json_object* s = json_object_array_get_idx(skins, i);
    if (!Reader::IsObject(s)) return r.Fail("a skin is not an object");
    SSkelSkin skin;
    if (!r.Text(s, "name", &skin.name, true)) return false;
    if (data.FindSkin(skin.name) >= 0) return r.Fail("skin \"" + skin.name + "\" named twice");
    json_object* slots = Reader::Get(s, "attachments");
    if (slots != nullptr) {
      if (!Reader::IsObject(slots)) return r.Fail("a skin's attachments are not an object");
      json_object_object_foreach(slots, slotName, entries) {
        const int32_t slot = data.FindSlot(slotName);
        if (slot < 0) return r.Fail(std::string("skin names unknown slot \"") + slotName + "\"");
        if (!Reader::IsObject(entries)) return r.Fail("a slot's attachments are not an object");
        json_object_object_foreach(entries, attachmentName, a) {
          if (!Reader::IsObject(a)) return r.Fail("an attachment is not an object");
          auto att = std::make_shared<SSkelAttachment>();
          if (!ReadAttachment(r, a, attachmentName, data, atlas, att.get())) return false;
          skin.attachments[{slot, attachmentName}] = std::move(att);
        }
      }
    }
    data.skins.push_back(std::move(skin));
  }
  data.defaultSkin = data.FindSkin("default");
  return true;
}

bool ReadTimeline(Reader& r, json_object* t, const SSkelData& data, SSkelTimeline* out) {
  std::string type, target;
  if (!r.Text(t, "type", &type, true)) return false;
  static const struct {
    const char* name;
    int32_t type, stride;
    bool onSlot;
  } kinds[] = {{"rotate", SKEL_TL_ROTATE, 1, false},
               {"translate", SKEL_TL_TRANSLATE, 2, false},
               {"scale", SKEL_TL_SCALE, 2, false},
               {"attachment", SKEL_TL_ATTACHMENT, 0, true},
               {"color", SKEL_TL_COLOUR, 4, true}};
  const auto* kind = std::begin(kinds);
  while (kind != std::end(kinds) && type != kind->name) ++kind;
  if (kind == std::end(kinds)) return r.Fail("unknown timeline type \"" + type + "\"");
  out->type = kind->type;
  out->stride = kind->stride;
  if (kind->onSlot) {
    if (!r.Text(t, "slot", &target, true)) return false;
    out->target = data.FindSlot(target);
  } else {
    if (!r.Text(t, "bone", &target, true)) return false;
    out->target = data.FindBone(target);
  }
  if (out->target < 0) return r.Fail("timeline names unknown \"" + target + "\"");
  json_object* keys = nullptr;
  if (!r.Array(t, "keys", &keys, true)) return false;
  const size_t n = json_object_array_length(keys);
  if (n == 0) return r.Fail("a timeline needs a key");
  out->times.reserve(n);
  out->values.reserve(n * static_cast<size_t>(kind->stride));
  for (size_t i = 0; i < n; ++i) {
    json_object* k = json_object_array_get_idx(keys, i);
    if (!json_object_is_type(k, json_type_array)) return r.Fail("a key is not an array");
    const size_t want = 1 + static_cast<size_t>(kind->type == SKEL_TL_ATTACHMENT ? 1 : kind->stride);
    if (json_object_array_length(k) != want) return r.Fail("a key has the wrong number of values");
    for (size_t j = 0; j < want; ++j) {
      json_object* v = json_object_array_get_idx(k, j);
      if (kind->type == SKEL_TL_ATTACHMENT && j == 1) {
        if (v == nullptr || json_object_is_type(v, json_type_null)) {
          out->names.emplace_back();
        } else if (json_object_is_type(v, json_type_string)) {
          out->names.emplace_back(json_object_get_string(v));
        } else {
          return r.Fail("an attachment key names no attachment");
        }
        continue;
      }
      if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
        return r.Fail("a key holds a value that is not a number");
      const double d = json_object_get_double(v);
      if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return r.Fail("a key value is out of range");
      if (j == 0) {
        if (d < 0 || (!out->times.empty() && d < out->times.back())) return r.Fail("key times go backwards");
        out->times.push_back(static_cast<float>(d));
      } else {
        out->values.push_back(static_cast<float>(d));
      }
    }
  }
  return true;
}

bool ReadAnimations(Reader& r, json_object* root, SSkelData& data) {
  json_object* animations = nullptr;
  if (!r.Array(root, "animations", &animations, false)) return false;
  if (animations == nullptr) return true;
  for (size_t i = 0, n = json_object_array_length(animations); i < n; ++i) {
    json_object* a = json_object_array_get_idx(animations, i);
    if (!Reader::IsObject(a)) return r.Fail("an animation is not an object");
    SSkelAnimation anim;
    if (!r.Text(a, "name", &anim.name, true)) return false;
    if (data.FindAnimation(anim.name) != nullptr) return r.Fail("animation \"" + anim.name + "\" named twice");
    json_object* timelines = nullptr;
    if (!r.Array(a, "timelines", &timelines, false)) return false;
    if (timelines != nullptr) anim.timelines.reserve(json_object_array_length(timelines));
    for (size_t j = 0, m = timelines ? json_object_array_length(timelines) : 0; j < m; ++j) {
      json_object* t = json_object_array_get_idx(timelines, j);
      if (!Reader::IsObject(t)) return r.Fail("a timeline is not an object");
      SSkelTimeline tl;
      if (!ReadTimeline(r, t, data, &tl)) return false;
      anim.duration = std::max(anim.duration, tl.times.back());
      anim.timelines.push_back(std::move(tl));
    }
    // An explicit duration may only lengthen the animation past its last key.
    float duration = anim.duration;
    if (!r.Num(a, "duration", &duration)) return false;
    if (duration < anim.duration) return r.Fail("an animation is shorter than its keys");
    anim.duration = duration;
    data.animations.push_back(std::move(anim));
  }
  return true;
}

// The checks over the skeleton once read: its counts within the bounds, and each slot's setup attachment
// in some skin (else posing would show a name with nothing behind it), found in one walk over every
// skin's attachments.
bool CheckWhole(Reader& r, const SSkelData& data) {
  if (data.bones.size() > kSkelMaxBones) return r.Fail("too many bones");
  if (data.slots.size() > kSkelMaxSlots) return r.Fail("too many slots");
  if (data.skins.size() > kSkelMaxSkins) return r.Fail("too many skins");
  if (data.animations.size() > kSkelMaxAnimations) return r.Fail("too many animations");
  std::vector<bool> found(data.slots.size());
  for (const SSkelSkin& skin : data.skins) {
    for (const auto& [key, attachment] : skin.attachments) {
      const SSkelSlotData& slot = data.slots[static_cast<size_t>(key.first)];
      if (key.second == slot.attachment) found[static_cast<size_t>(key.first)] = true;
    }
  }
  for (size_t i = 0; i < data.slots.size(); ++i) {
    const SSkelSlotData& s = data.slots[i];
    if (!s.attachment.empty() && !found[i])
      return r.Fail("slot \"" + s.name + "\" has no attachment \"" + s.attachment + "\"");
  }
  return true;
}

}  // namespace

std::unique_ptr<SSkelData> Skel_ParseData(const char* text, size_t length, const SSkelAtlas& atlas,
                                          std::string* error) {
  Reader r;
  json_tokener* tok = json_tokener_new();
  json_object* root = nullptr;
  if (length <= static_cast<size_t>(INT32_MAX))
    root = json_tokener_parse_ex(tok, text, static_cast<int>(length));
  const bool whole = root != nullptr && json_tokener_get_error(tok) == json_tokener_success;
  json_tokener_free(tok);
  auto data = std::make_unique<SSkelData>();
  bool ok = false;
  if (!whole) {
    r.Fail("the skeleton text is not JSON");
  } else if (!Reader::IsObject(root)) {
    r.Fail("the skeleton text is not an object");
  } else {
    ok = ReadBones(r, root, *data) && ReadSlots(r, root, *data) && ReadSkins(r, root, atlas, *data) &&
         ReadAnimations(r, root, *data) && CheckWhole(r, *data);
  }
  if (root != nullptr) json_object_put(root);
  if (!ok) {
    if (error) *error = r.error;
    return nullptr;
  }
  return data;
}
