// Skeleton JSON read in one pass of RapidJSON's event reader straight into the records. Members may
// come in any order, so each record's known members are gathered as they come and checked when the
// record closes; names that point across records (a slot's bone, a skin's slots, a timeline's target)
// are settled once the whole text is read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runner/DS/DS_JsonRead.h"
#include "runner/Skeleton/Skeleton_Data.h"

namespace {

enum FieldId : uint8_t {
  kName,
  kParent,
  kLength,
  kX,
  kY,
  kRotation,
  kScaleX,
  kScaleY,  // bones
  kBone,
  kAttachment,
  kColor,        // slots
  kAttachments,  // skins
  kType,
  kPath,
  kWidth,
  kHeight,
  kVertices,
  kUvs,
  kTriangles,  // attachments
  kTimelines,
  kDuration,  // animations
  kSlot,
  kKeys,  // timelines
  kBones,
  kSlotsKey,
  kSkins,
  kAnimations,  // the root
  kKeyTotal,
  kUnknownKey = kKeyTotal,
};

FieldId KeyOf(const char* s, size_t n) {
  static const char* const kNames[kKeyTotal] = {
      "name",       "parent",    "length",      "x",    "y",    "rotation", "scaleX", "scaleY",   "bone",
      "attachment", "color",     "attachments", "type", "path", "width",    "height", "vertices", "uvs",
      "triangles",  "timelines", "duration",    "slot", "keys", "bones",    "slots",  "skins",    "animations"};
  for (int k = 0; k < kKeyTotal; ++k) {
    if (std::strlen(kNames[k]) == n && std::memcmp(kNames[k], s, n) == 0) return static_cast<FieldId>(k);
  }
  return kUnknownKey;
}

// One member's value as it came: null counts as absent, as it always has.
struct SField {
  // kContainer: the object or array of records the member should be.
  enum : uint8_t { kAbsent, kNumber, kText, kNumbers, kContainer, kOther } kind = kAbsent;
  double number = 0;
  std::string text;
  std::vector<float> numbers;
  const char* fault = nullptr;  // for kNumbers: why the array is not all usable numbers
};

bool DataReadUsable(double d) { return std::isfinite(d) && std::fabs(d) <= 3.0e38; }

// The members of one open record.
struct SRecord {
  SField fields[kKeyTotal];
  void Reset() {
    for (SField& f : fields) {
      f.kind = SField::kAbsent;
      f.text.clear();
      f.numbers.clear();
      f.fault = nullptr;
    }
  }
};

// A timeline's keys as they came: one entry per value, keys by where they start.
struct SRawKeys {
  enum : uint8_t { kNumber, kText, kNull, kOther };
  std::vector<uint8_t> kinds;
  std::vector<double> numbers;
  std::vector<std::string> texts;  // the texts in order
  std::vector<uint32_t> starts;
  bool notArray = false;
  void Clear() {
    kinds.clear();
    numbers.clear();
    texts.clear();
    starts.clear();
    notArray = false;
  }
};

struct SPendingAttachment {
  size_t skin;
  std::string slot;
  std::string name;
  std::shared_ptr<SSkelAttachment> attachment;
  int32_t highestBone;  // skinned meshes: the highest bone index named, else -1
};

struct SPendingTimeline {
  size_t animation, timeline;
  bool onSlot;
  std::string target;
};

class CSkeletonReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CSkeletonReader> {
 public:
  CSkeletonReader(const SSkelAtlas& atlas, SSkelData* data) : atlas_(atlas), data_(*data) {}

  std::string error;

  bool Null() { return Value(SField::kAbsent, 0, nullptr, 0); }
  bool Bool(bool) { return Value(SField::kOther, 0, nullptr, 0); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    bool integer = false;
    return Number(DsJson_Number(s, n, &integer));
  }
  bool String(const char* s, rapidjson::SizeType n, bool) { return Value(SField::kText, 0, s, n); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    Frame& f = frames_.back();
    if (f.kind == kSkinSlots || f.kind == kSkinSlot) {
      f.name.assign(s, n);
    } else {
      f.key = KeyOf(s, n);
    }
    return true;
  }
  bool StartObject() { return depth_.Enter() && Open(true); }
  bool EndObject(rapidjson::SizeType) { return depth_.Leave(), Close(); }
  bool StartArray() { return depth_.Enter() && Open(false); }
  bool EndArray(rapidjson::SizeType) { return depth_.Leave(), Close(); }

 private:
  enum FrameKind : uint8_t {
    kRoot,
    kBoneList,
    kBoneObject,
    kSlotList,
    kSlotObject,
    kSkinList,
    kSkinObject,
    kSkinSlots,
    kSkinSlot,
    kAttachmentObject,
    kAnimationList,
    kAnimationObject,
    kTimelineList,
    kTimelineObject,
    kKeyList,
    kKeyArray,
    kNumberList,
    kSkipped,
  };
  struct Frame {
    FrameKind kind;
    FieldId key = kUnknownKey;
    std::string name;  // skins' slot and attachment names
  };

  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }
  static std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

  // The record a member value lands in, or null.
  SRecord* RecordOf(FrameKind kind) {
    switch (kind) {
      case kBoneObject: return &bone_;
      case kSlotObject: return &slot_;
      case kSkinObject: return &skin_;
      case kAttachmentObject: return &attachment_;
      case kAnimationObject: return &animation_;
      case kTimelineObject: return &timeline_;
      case kRoot: return &root_;
      default: return nullptr;
    }
  }

  bool Number(double d) { return Value(SField::kNumber, d, nullptr, 0); }

  bool Value(uint8_t kind, double d, const char* s, size_t n) {
    if (frames_.empty()) return Fail("the skeleton text is not an object");
    Frame& f = frames_.back();
    switch (f.kind) {
      case kSkipped: return true;
      case kNumberList: {
        SField& field = *numbers_;
        if (field.fault != nullptr) return true;
        if (kind != SField::kNumber) {
          field.fault = "holds a value that is not a number";
        } else if (!DataReadUsable(d)) {
          field.fault = "is out of range";
        } else {
          field.numbers.push_back(static_cast<float>(d));
        }
        return true;
      }
      case kKeyArray: {
        const uint8_t k = kind == SField::kNumber   ? SRawKeys::kNumber
                          : kind == SField::kText   ? SRawKeys::kText
                          : kind == SField::kAbsent ? SRawKeys::kNull
                                                    : SRawKeys::kOther;
        keys_.kinds.push_back(k);
        keys_.numbers.push_back(d);
        if (k == SRawKeys::kText) keys_.texts.emplace_back(s, n);
        return true;
      }
      case kKeyList: keys_.notArray = true; return true;
      case kBoneList: return Fail("a bone is not an object");
      case kSlotList: return Fail("a slot is not an object");
      case kSkinList: return Fail("a skin is not an object");
      case kAnimationList: return Fail("an animation is not an object");
      case kTimelineList: return Fail("a timeline is not an object");
      case kSkinSlots: return Fail("a slot's attachments are not an object");
      case kSkinSlot: return Fail("an attachment is not an object");
      default: break;
    }
    if (f.key == kUnknownKey) return true;
    SField& field = RecordOf(f.kind)->fields[f.key];
    field.kind = static_cast<decltype(field.kind)>(kind);
    field.number = d;
    if (kind == SField::kText) field.text.assign(s, n);
    return true;
  }

  bool Open(bool object) {
    if (frames_.empty()) {
      if (!object) return Fail("the skeleton text is not an object");
      root_.Reset();
      frames_.push_back(Frame{kRoot, kUnknownKey, {}});
      return true;
    }
    Frame& f = frames_.back();
    FrameKind next = kSkipped;
    switch (f.kind) {
      case kSkipped: break;
      case kNumberList:
        if (numbers_->fault == nullptr) numbers_->fault = "holds a value that is not a number";
        break;
      case kKeyList:
        if (object) {
          keys_.notArray = true;
        } else {
          keys_.starts.push_back(static_cast<uint32_t>(keys_.kinds.size()));
          next = kKeyArray;
        }
        break;
      case kKeyArray:
        keys_.kinds.push_back(SRawKeys::kOther);
        keys_.numbers.push_back(0);
        break;
      case kBoneList:
        if (!object) return Fail("a bone is not an object");
        bone_.Reset();
        next = kBoneObject;
        break;
      case kSlotList:
        if (!object) return Fail("a slot is not an object");
        slot_.Reset();
        next = kSlotObject;
        break;
      case kSkinList:
        if (!object) return Fail("a skin is not an object");
        skin_.Reset();
        skinAttachments_.clear();
        next = kSkinObject;
        break;
      case kAnimationList:
        if (!object) return Fail("an animation is not an object");
        animation_.Reset();
        animationLines_.clear();
        animationTimelines_.clear();
        next = kAnimationObject;
        break;
      case kTimelineList:
        if (!object) return Fail("a timeline is not an object");
        timeline_.Reset();
        keys_.Clear();
        next = kTimelineObject;
        break;
      case kSkinSlots:
        if (!object) return Fail("a slot's attachments are not an object");
        next = kSkinSlot;
        break;
      case kSkinSlot:
        if (!object) return Fail("an attachment is not an object");
        attachment_.Reset();
        next = kAttachmentObject;
        break;
      default:
        next = Member(f, object);
        if (next == kNumberList) numbers_ = &RecordOf(f.kind)->fields[f.key];
        break;
    }
    frames_.push_back(Frame{next, kUnknownKey, {}});
    return true;
  }

  // What an object or array opens as the value of a record's member.
  FrameKind Member(const Frame& f, bool object) {
    if (f.key == kUnknownKey) return kSkipped;
    SField& field = RecordOf(f.kind)->fields[f.key];
    field.kind = SField::kOther;
    if (object) {
      if (f.kind == kSkinObject && f.key == kAttachments) {
        field.kind = SField::kContainer;
        return kSkinSlots;
      }
      return kSkipped;
    }
    switch (f.kind) {
      case kRoot:
        // A member named again replaces the first, as it always has.
        if (f.key == kBones) return data_.bones.clear(), boneIndex_.clear(), Listed(field, kBoneList);
        if (f.key == kSlotsKey)
          return data_.slots.clear(), slotIndex_.clear(), slotBones_.clear(), Listed(field, kSlotList);
        if (f.key == kSkins) return data_.skins.clear(), skinIndex_.clear(), pending_.clear(), Listed(field, kSkinList);
        if (f.key == kAnimations)
          return data_.animations.clear(), animationIndex_.clear(), timelines_.clear(), Listed(field, kAnimationList);
        return kSkipped;
      case kAnimationObject:
        if (f.key == kTimelines)
          return animationLines_.clear(), animationTimelines_.clear(), Listed(field, kTimelineList);
        break;
      case kTimelineObject:
        if (f.key == kKeys) return keys_.Clear(), Listed(field, kKeyList);
        break;
      default: break;
    }
    if (f.key == kColor || f.key == kVertices || f.key == kUvs || f.key == kTriangles) {
      field.kind = SField::kNumbers;
      field.numbers.clear();
      field.fault = nullptr;
      return kNumberList;
    }
    return kSkipped;
  }
  static FrameKind Listed(SField& field, FrameKind list) {
    field.kind = SField::kContainer;
    return list;
  }

  bool Close() {
    const FrameKind kind = frames_.back().kind;
    frames_.pop_back();
    switch (kind) {
      case kBoneObject: return FinishBone();
      case kSlotObject: return FinishSlot();
      case kSkinObject: return FinishSkin();
      case kAttachmentObject: return FinishAttachment(frames_[frames_.size() - 2].name, frames_.back().name);
      case kAnimationObject: return FinishAnimation();
      case kTimelineObject: return FinishTimeline();
      case kRoot: return FinishRoot();
      default: return true;
    }
  }

  // ---- Members ----

  bool Num(const SRecord& r, FieldId k, const char* key, float* out, bool required = false) {
    const SField& f = r.fields[k];
    if (f.kind == SField::kAbsent) return required ? Fail("missing number " + Quoted(key)) : true;
    if (f.kind != SField::kNumber) return Fail(Quoted(key) + " is not a number");
    if (!DataReadUsable(f.number)) return Fail(Quoted(key) + " is out of range");
    *out = static_cast<float>(f.number);
    return true;
  }
  bool Text(const SRecord& r, FieldId k, const char* key, std::string* out, bool required) {
    const SField& f = r.fields[k];
    if (f.kind == SField::kAbsent) return required ? Fail("missing text " + Quoted(key)) : true;
    if (f.kind != SField::kText) return Fail(Quoted(key) + " is not text");
    *out = f.text;
    return true;
  }
  bool Numbers(SRecord& r, FieldId k, const char* key, std::vector<float>* out, bool required) {
    SField& f = r.fields[k];
    if (f.kind == SField::kAbsent) return required ? Fail("missing array " + Quoted(key)) : true;
    if (f.kind != SField::kNumbers) return Fail(Quoted(key) + " is not an array");
    if (f.fault != nullptr) return Fail(Quoted(key) + " " + f.fault);
    *out = std::move(f.numbers);
    return true;
  }
  // An array of records: present as an array, or absent when optional.
  bool Listed(const SRecord& r, FieldId k, const char* key, bool required) {
    const SField& f = r.fields[k];
    if (f.kind == SField::kAbsent) return required ? Fail("missing array " + Quoted(key)) : true;
    return f.kind == SField::kContainer ? true : Fail(Quoted(key) + " is not an array");
  }

  // ---- Records ----

  bool FinishBone() {
    SSkelBoneData bone;
    std::string parent;
    if (!Text(bone_, kName, "name", &bone.name, true) || !Text(bone_, kParent, "parent", &parent, false) ||
        !Num(bone_, kLength, "length", &bone.length) || !Num(bone_, kX, "x", &bone.x) ||
        !Num(bone_, kY, "y", &bone.y) || !Num(bone_, kRotation, "rotation", &bone.rotation) ||
        !Num(bone_, kScaleX, "scaleX", &bone.scaleX) || !Num(bone_, kScaleY, "scaleY", &bone.scaleY))
      return false;
    const auto index = static_cast<int32_t>(data_.bones.size());
    if (!boneIndex_.emplace(bone.name, index).second) return Fail("bone \"" + bone.name + "\" named twice");
    if (index == 0) {
      if (!parent.empty()) return Fail("the root bone has a parent");
    } else {
      // Parents come first, so posing walks the bones once in order.
      const auto p = boneIndex_.find(parent);
      if (p == boneIndex_.end() || p->second == index)
        return Fail("bone \"" + bone.name + "\" has no earlier parent \"" + parent + "\"");
      bone.parent = p->second;
    }
    data_.bones.push_back(std::move(bone));
    return true;
  }

  bool FinishSlot() {
    SSkelSlotData slot;
    std::string bone;
    std::vector<float> colour;
    if (!Text(slot_, kName, "name", &slot.name, true) || !Text(slot_, kBone, "bone", &bone, true) ||
        !Text(slot_, kAttachment, "attachment", &slot.attachment, false) ||
        !Numbers(slot_, kColor, "color", &colour, false))
      return false;
    if (!slotIndex_.emplace(slot.name, static_cast<int32_t>(data_.slots.size())).second)
      return Fail("slot \"" + slot.name + "\" named twice");
    if (!colour.empty()) {
      if (colour.size() != 4) return Fail("a slot colour has four values");
      slot.r = colour[0], slot.g = colour[1], slot.b = colour[2], slot.a = colour[3];
    }
    slotBones_.push_back(std::move(bone));
    data_.slots.push_back(std::move(slot));
    return true;
  }

  bool FinishAttachment(const std::string& slot, const std::string& name) {
    auto att = std::make_shared<SSkelAttachment>();
    int32_t highestBone = -1;
    if (!ReadAttachment(name, att.get(), &highestBone)) return false;
    skinAttachments_.push_back({0, slot, name, std::move(att), highestBone});
    return true;
  }

  bool ReadAttachment(const std::string& name, SSkelAttachment* out, int32_t* highestBone) {
    SRecord& a = attachment_;
    std::string type = "region";
    if (!Text(a, kType, "type", &type, false)) return false;
    out->name = name;
    out->path = name;
    if (!Text(a, kPath, "path", &out->path, false)) return false;
    if (type == "region") {
      out->type = SKEL_REGION;
      if (!Num(a, kX, "x", &out->x) || !Num(a, kY, "y", &out->y) || !Num(a, kRotation, "rotation", &out->rotation) ||
          !Num(a, kScaleX, "scaleX", &out->scaleX) || !Num(a, kScaleY, "scaleY", &out->scaleY) ||
          !Num(a, kWidth, "width", &out->width, true) || !Num(a, kHeight, "height", &out->height, true))
        return false;
      out->UpdateOffset();
    } else if (type == "boundingbox") {
      out->type = SKEL_BOUNDING_BOX;
      if (!Numbers(a, kVertices, "vertices", &out->vertices, true)) return false;
      if (out->vertices.size() % 2 != 0 || out->vertices.size() < 6)
        return Fail("a bounding box needs three or more x, y pairs");
      out->vertexCount = static_cast<int32_t>(out->vertices.size() / 2);
      return true;
    } else if (type == "mesh" || type == "skinnedmesh") {
      out->type = type == "mesh" ? SKEL_MESH : SKEL_SKINNED_MESH;
      std::vector<float> triangles;
      if (!Numbers(a, kVertices, "vertices", &out->vertices, true) || !Numbers(a, kUvs, "uvs", &out->uvs, true) ||
          !Numbers(a, kTriangles, "triangles", &triangles, true))
        return false;
      if (out->uvs.size() % 2 != 0 || out->uvs.empty()) return Fail("mesh texture coordinates come in pairs");
      out->vertexCount = static_cast<int32_t>(out->uvs.size() / 2);
      if (out->type == SKEL_MESH) {
        if (out->vertices.size() != out->uvs.size()) return Fail("a mesh has one x, y pair per coordinate pair");
      } else {
        // Walk the weighted groups: each vertex has its count, then (bone, x, y, weight) per bone. The
        // bones are checked against the skeleton once it is all read.
        size_t at = 0;
        for (int32_t v = 0; v < out->vertexCount; ++v) {
          if (at >= out->vertices.size()) return Fail("skinned mesh vertices end early");
          const float count = out->vertices[at++];
          if (count < 1 || count > 8 || count != std::floor(count)) return Fail("a vertex has 1 to 8 bones");
          for (int32_t k = 0; k < static_cast<int32_t>(count); ++k, at += 4) {
            if (at + 4 > out->vertices.size()) return Fail("skinned mesh vertices end early");
            const float bone = out->vertices[at];
            if (bone < 0 || bone != std::floor(bone) || bone > 2.0e9f)
              return Fail("a skinned vertex names an unknown bone");
            *highestBone = std::max(*highestBone, static_cast<int32_t>(bone));
          }
        }
        if (at != out->vertices.size()) return Fail("skinned mesh has values past its last vertex");
      }
      if (triangles.empty() || triangles.size() % 3 != 0) return Fail("mesh triangles come in threes");
      for (float t : triangles) {
        if (t < 0 || t >= static_cast<float>(out->vertexCount) || t != std::floor(t))
          return Fail("a mesh triangle names a vertex it does not have");
        out->triangles.push_back(static_cast<uint16_t>(t));
      }
      if (out->vertexCount > 65535) return Fail("a mesh has too many vertices");
    } else {
      return Fail("unknown attachment type \"" + type + "\"");
    }
    const SSkelRegion* region = atlas_.FindRegion(out->path);
    if (region == nullptr) return Fail("attachment \"" + name + "\" wants region \"" + out->path + "\"");
    out->SetRegion(*region, atlas_);
    return true;
  }

  bool FinishSkin() {
    SSkelSkin skin;
    if (!Text(skin_, kName, "name", &skin.name, true)) return false;
    const SField& attachments = skin_.fields[kAttachments];
    if (attachments.kind != SField::kAbsent && attachments.kind != SField::kContainer)
      return Fail("a skin's attachments are not an object");
    if (!skinIndex_.emplace(skin.name, data_.skins.size()).second)
      return Fail("skin \"" + skin.name + "\" named twice");
    for (SPendingAttachment& p : skinAttachments_) {
      p.skin = data_.skins.size();
      pending_.push_back(std::move(p));
    }
    skinAttachments_.clear();
    data_.skins.push_back(std::move(skin));
    return true;
  }

  bool FinishTimeline() {
    SSkelTimeline tl;
    std::string type, target;
    if (!Text(timeline_, kType, "type", &type, true)) return false;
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
    if (kind == std::end(kinds)) return Fail("unknown timeline type \"" + type + "\"");
    tl.type = kind->type;
    tl.stride = kind->stride;
    if (!Text(timeline_, kind->onSlot ? kSlot : kBone, kind->onSlot ? "slot" : "bone", &target, true)) return false;
    if (!Listed(timeline_, kKeys, "keys", true)) return false;
    if (keys_.notArray) return Fail("a key is not an array");
    const size_t n = keys_.starts.size();
    if (n == 0) return Fail("a timeline needs a key");
    const size_t want = 1 + static_cast<size_t>(kind->type == SKEL_TL_ATTACHMENT ? 1 : kind->stride);
    tl.times.reserve(n);
    tl.values.reserve(n * static_cast<size_t>(kind->stride));
    size_t text = 0;
    for (size_t i = 0; i < n; ++i) {
      const size_t from = keys_.starts[i];
      const size_t to = i + 1 < n ? keys_.starts[i + 1] : keys_.kinds.size();
      if (to - from != want) return Fail("a key has the wrong number of values");
      for (size_t j = 0; j < want; ++j) {
        const uint8_t k = keys_.kinds[from + j];
        if (kind->type == SKEL_TL_ATTACHMENT && j == 1) {
          if (k == SRawKeys::kNull) {
            tl.names.emplace_back();
          } else if (k == SRawKeys::kText) {
            tl.names.push_back(std::move(keys_.texts[text++]));
          } else {
            return Fail("an attachment key names no attachment");
          }
          continue;
        }
        if (k == SRawKeys::kText) ++text;
        if (k != SRawKeys::kNumber) return Fail("a key holds a value that is not a number");
        const double d = keys_.numbers[from + j];
        if (!DataReadUsable(d)) return Fail("a key value is out of range");
        if (j == 0) {
          if (d < 0 || (!tl.times.empty() && d < tl.times.back())) return Fail("key times go backwards");
          tl.times.push_back(static_cast<float>(d));
        } else {
          tl.values.push_back(static_cast<float>(d));
        }
      }
    }
    animationTimelines_.push_back({0, 0, kind->onSlot, std::move(target)});
    animationLines_.push_back(std::move(tl));
    return true;
  }

  bool FinishAnimation() {
    SSkelAnimation anim;
    if (!Text(animation_, kName, "name", &anim.name, true)) return false;
    if (!Listed(animation_, kTimelines, "timelines", false)) return false;
    if (!animationIndex_.emplace(anim.name, data_.animations.size()).second)
      return Fail("animation \"" + anim.name + "\" named twice");
    for (size_t i = 0; i < animationLines_.size(); ++i) {
      anim.duration = std::max(anim.duration, animationLines_[i].times.back());
      timelines_.push_back(
          {data_.animations.size(), i, animationTimelines_[i].onSlot, std::move(animationTimelines_[i].target)});
    }
    anim.timelines = std::move(animationLines_);
    animationLines_.clear();
    animationTimelines_.clear();
    // An explicit duration may only lengthen the animation past its last key.
    float duration = anim.duration;
    if (!Num(animation_, kDuration, "duration", &duration)) return false;
    if (duration < anim.duration) return Fail("an animation is shorter than its keys");
    anim.duration = duration;
    data_.animations.push_back(std::move(anim));
    return true;
  }

  // Settles the names that point across records, in the order the records always were.
  bool FinishRoot() {
    if (!Listed(root_, kBones, "bones", true) || !Listed(root_, kSlotsKey, "slots", false) ||
        !Listed(root_, kSkins, "skins", false) || !Listed(root_, kAnimations, "animations", false))
      return false;
    if (data_.bones.empty()) return Fail("a skeleton needs a root bone");
    for (size_t i = 0; i < data_.slots.size(); ++i) {
      const auto b = boneIndex_.find(slotBones_[i]);
      if (b == boneIndex_.end())
        return Fail("slot \"" + data_.slots[i].name + "\" on unknown bone \"" + slotBones_[i] + "\"");
      data_.slots[i].bone = b->second;
    }
    for (SPendingAttachment& p : pending_) {
      const auto s = slotIndex_.find(p.slot);
      if (s == slotIndex_.end()) return Fail("skin names unknown slot \"" + p.slot + "\"");
      if (p.highestBone >= static_cast<int32_t>(data_.bones.size()))
        return Fail("a skinned vertex names an unknown bone");
      data_.skins[p.skin].attachments[{s->second, p.name}] = std::move(p.attachment);
    }
    if (root_.fields[kSkins].kind != SField::kAbsent) data_.defaultSkin = data_.FindSkin("default");
    for (const SPendingTimeline& t : timelines_) {
      const auto& index = t.onSlot ? slotIndex_ : boneIndex_;
      const auto found = index.find(t.target);
      if (found == index.end()) return Fail("timeline names unknown \"" + t.target + "\"");
      data_.animations[t.animation].timelines[t.timeline].target = found->second;
    }
    if (data_.bones.size() > kSkelMaxBones) return Fail("too many bones");
    if (data_.slots.size() > kSkelMaxSlots) return Fail("too many slots");
    if (data_.skins.size() > kSkelMaxSkins) return Fail("too many skins");
    if (data_.animations.size() > kSkelMaxAnimations) return Fail("too many animations");
    // A setup attachment must exist in some skin, else posing would show a name with nothing behind it:
    // one walk over every skin's attachments.
    std::vector<bool> found(data_.slots.size());
    for (const SSkelSkin& skin : data_.skins) {
      for (const auto& [key, attachment] : skin.attachments) {
        if (key.second == data_.slots[static_cast<size_t>(key.first)].attachment)
          found[static_cast<size_t>(key.first)] = true;
      }
    }
    for (size_t i = 0; i < data_.slots.size(); ++i) {
      const SSkelSlotData& s = data_.slots[i];
      if (!s.attachment.empty() && !found[i])
        return Fail("slot \"" + s.name + "\" has no attachment \"" + s.attachment + "\"");
    }
    finished_ = true;
    return true;
  }

 public:
  bool Finished() const { return finished_; }

 private:
  const SSkelAtlas& atlas_;
  SSkelData& data_;
  std::vector<Frame> frames_;
  CJsonDepth depth_;
  SRecord root_, bone_, slot_, skin_, attachment_, animation_, timeline_;
  SField* numbers_ = nullptr;  // the member an open number array fills
  SRawKeys keys_;
  std::unordered_map<std::string, int32_t> boneIndex_, slotIndex_;
  std::unordered_map<std::string, size_t> skinIndex_, animationIndex_;
  std::vector<std::string> slotBones_;  // each slot's bone name
  std::vector<SPendingAttachment> skinAttachments_, pending_;
  std::vector<SPendingTimeline> animationTimelines_, timelines_;
  std::vector<SSkelTimeline> animationLines_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<SSkelData> Skeleton_ParseData(const char* text, size_t length, const SSkelAtlas& atlas,
                                              std::string* error) {
  auto data = std::make_unique<SSkelData>();
  CSkeletonReader reader(atlas, data.get());
  const bool read = DsJson_Read(text, length, reader);
  if (read && reader.Finished()) return data;
  if (error != nullptr) *error = !reader.error.empty() ? reader.error : "the skeleton text is not JSON";
  return nullptr;
}
