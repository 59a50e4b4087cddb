#include "runner/Instance/Instance.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "runner/Base/Base_Hook.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_Skeleton.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Sprite/Sprite_Main.h"

template <>
SLinkedListNode<CInstance>*& MemoryLinkedList_Chain<CInstance>(CInstance* item) {
  return item->listNodes;
}

namespace {

// Angles convert with pi as a 32-bit float, as every motion computation does.
constexpr double kPi = static_cast<double>(3.1415927410125732f);
constexpr double kInstanceDegToRad = kPi / 180.0;
constexpr double kSnap = 0.0001;

// Within 0.0001 of an integer: that integer (never -0, so "exactly 0" compares and prints as 0).
float InstanceSnap(double v) {
  const double nearest = std::round(v);
  if (std::fabs(v - nearest) < kSnap) return static_cast<float>(nearest + 0.0);
  return static_cast<float>(v);
}

}  // namespace

InstanceSpriteInfoFn Instance_SetSpriteInfoProvider(InstanceSpriteInfoFn provider) {
  return std::exchange(Instance_State().spriteInfo, provider);
}

bool Instance_GetSpriteInfo(int32_t sprite, SInstanceSpriteInfo* info) {
  *info = SInstanceSpriteInfo{};
  if (const InstanceSpriteInfoFn provider = Instance_State().spriteInfo) return provider(sprite, info);
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return false;
  info->frames = s->frames;
  info->width = s->width;
  info->height = s->height;
  info->bboxLeft = s->bboxLeft;
  info->bboxTop = s->bboxTop;
  info->bboxRight = s->bboxRight;
  info->bboxBottom = s->bboxBottom;
  info->originX = s->originX;
  info->originY = s->originY;
  info->precise = s->precise;
  return true;
}

// ---- Lifetime ----------------------------------------------------------------------------------------

CInstance::CInstance(float nx, float ny, int32_t newId, int32_t objectIndex, bool addToObject) {
  creation_stamp = Instance_PassCounter();
  // Fields an unknown object does not set stay zero.
  sprite_index = 0;
  mask_index = 0;
  object_index = 0;
  SetObjectIndex(objectIndex, addToObject);
  x = xstart = xprevious = nx;
  y = ystart = yprevious = ny;
  id = newId;
  image_index = 0.0f;
  image_speed = 1.0f;
  image_xscale = image_yscale = 1.0f;
  image_angle = 0.0f;
  image_alpha = 1.0f;
  image_blend = 0xFFFFFF;
  gravity_direction = 270.0f;
  for (int32_t& a : alarm) a = -1;
  path_index = -1;
  path_scale = 1.0f;
  timeline_index = -1;
  timeline_speed = 1.0f;
  bbox_dirty = 1;
  MakeVariableStorage();
}

void CInstance::MakeVariableStorage() {
  const int32_t count = Code_GameInstanceSlotCount();
  if (count > 0) {
    // Zero bytes are the real 0.
    slots = static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * static_cast<size_t>(count)));
    slot_count = count;
  } else {
    variables = new CVariableList();
  }
}

void CInstance::FreeVariableStorage() {
  delete variables;
  variables = nullptr;
  if (slots != nullptr) {
    for (int32_t i = 0; i < slot_count; ++i) Value_Free(&slots[i]);
    MEM_FREE(slots);
    slots = nullptr;
  }
  slot_count = 0;
}

void Instance_SetHooks(const Instance_Hooks& hooks) { Instance_State().hooks = hooks; }

void CInstance::Free() {
  if (object != nullptr) object->RemoveInstance(this);
  // A change not yet applied leaves the instance in its old object's lists.
  if (previous_object != nullptr && previous_object != object) previous_object->RemoveInstance(this);
  previous_object = nullptr;
  Instance_ForgetPending(this);
  const Instance_Hooks& hooks = Instance_State().hooks;
  if (physics_object != nullptr && CORVALEN_HOOK(Instance, hooks, freeBody)) {
    hooks.freeBody(this);
  }
  physics_object = nullptr;
  FreeVariableStorage();
  DropSkeleton();
}

void CInstance::CopyFrom(const CInstance* other, bool addToObject) {
  if (other == this || other == nullptr) return;
  if (object != nullptr) object->RemoveInstance(this);
  carried_over = 0;
  id = other->id;
  sprite_index = other->sprite_index;
  DropSkeleton();
  if (other->skeleton != nullptr) skeleton = other->skeleton->Clone();
  image_index = other->image_index;
  image_speed = other->image_speed;
  image_xscale = other->image_xscale;
  image_yscale = other->image_yscale;
  image_angle = other->image_angle;
  image_alpha = other->image_alpha;
  image_blend = other->image_blend;
  mask_index = other->mask_index;
  depth = other->depth;
  mask_precise = other->mask_precise;
  x = other->x;
  y = other->y;
  xstart = other->xstart;
  ystart = other->ystart;
  xprevious = other->xprevious;
  yprevious = other->yprevious;
  direction = other->direction;
  speed = other->speed;
  friction = other->friction;
  gravity_direction = other->gravity_direction;
  gravity = other->gravity;
  hspeed = other->hspeed;
  vspeed = other->vspeed;
  bbox_dirty = other->bbox_dirty;
  bbox_left = other->bbox_left;
  bbox_top = other->bbox_top;
  bbox_right = other->bbox_right;
  bbox_bottom = other->bbox_bottom;
  visible = other->visible;
  solid = other->solid;
  persistent = other->persistent;
  object_index = other->object_index;
  object = other->object;
  if (addToObject && object != nullptr) object->AddInstance(this);
  std::memcpy(alarm, other->alarm, sizeof(alarm));

  if (other->variables != nullptr) {
    if (variables == nullptr) variables = new CVariableList();
    variables->CopyFrom(*other->variables);
  } else if (variables != nullptr) {
    variables->Clear();
  }
  if (slots != nullptr && other->slots != nullptr) {
    const int32_t n = slot_count < other->slot_count ? slot_count : other->slot_count;
    for (int32_t i = 0; i < n; ++i) Value_Copy(&slots[i], &other->slots[i]);
  }

  marked_for_removal = other->marked_for_removal;
  deactivated = other->deactivated;
  path_index = other->path_index;
  path_position = other->path_position;
  path_positionprevious = other->path_positionprevious;
  path_speed = other->path_speed;
  path_scale = other->path_scale;
  path_orientation = other->path_orientation;
  path_endaction = other->path_endaction;
  path_origin_x = other->path_origin_x;
  path_origin_y = other->path_origin_y;
  timeline_index = other->timeline_index;
  timeline_positionprevious = other->timeline_positionprevious;
  timeline_position = other->timeline_position;
  timeline_speed = other->timeline_speed;
  timeline_running = other->timeline_running;
  timeline_loop = other->timeline_loop;
  creation_code = other->creation_code;
  outside_room = other->outside_room;
  // Skeleton state is not built, so there is none to copy.
}

// ---- Object, sprite, mask, depth ---------------------------------------------------------------------

namespace {
void TakeFromObject(CInstance* instance, const CObject* o) {
  instance->mask_index = o->maskIndex;
  instance->depth = static_cast<float>(o->depth);
  instance->solid = o->IsSolid() ? 1 : 0;
  instance->visible = o->IsVisible() ? 1 : 0;
  instance->persistent = o->IsPersistent() ? 1 : 0;
}
}  // namespace

void CInstance::SetObjectIndex(int32_t objectIndex, bool addToObject) {
  object_index = objectIndex;
  if (object != nullptr) object->RemoveInstance(this);
  if (objectIndex == -1) object_index = 0;
  object = Object_Get(objectIndex);
  if (object == nullptr) return;
  if (addToObject) object->AddInstance(this);
  TakeFromObject(this, object);
  SetSpriteIndex(object->spriteIndex);
  bbox_dirty = 1;
}

void CInstance::ChangeObject(int32_t objectIndex) {
  Instance_State().pendingObjectChanges.AddUnique(this);
  if (previous_object == nullptr) previous_object = object;
  object_index = objectIndex;
  object = Object_Get(objectIndex);
  if (object != nullptr) {
    TakeFromObject(this, object);
    SetSpriteIndex(object->spriteIndex);
    Instance_QueueDepthChange(this);
    const Instance_Hooks& hooks = Instance_State().hooks;
    if (CORVALEN_HOOK(Instance, hooks, recreateBody)) hooks.recreateBody(this);
    bbox_dirty = 1;
  }
}

void CInstance::ApplyObjectChange() {
  if (previous_object != nullptr) previous_object->RemoveInstance(this);
  previous_object = nullptr;
  if (object != nullptr) object->AddInstance(this);
  if (deactivated == 0) {
    CInstanceList* list = Instance_ActiveList();
    if (list != nullptr && list->Contains(this)) {
      list->Remove(this);
      list->InsertByDepth(this);
    }
  }
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  sprite_index = sprite;
  SInstanceSpriteInfo info;
  const bool exists = Instance_GetSpriteInfo(sprite, &info);
  if (exists) {
    DropSkeleton();  // made again for the new sprite on first use
  }
  bbox_dirty = 1;
  const int32_t frames = exists ? info.frames : 0;
  if (std::trunc(image_index) >= static_cast<float>(frames)) image_index = 0.0f;
}

void CInstance::SetMaskIndex(int32_t mask) {
  if (mask == mask_index) return;
  mask_index = mask;
  bbox_dirty = 1;
}

void CInstance::SetDepth(float newDepth) {
  depth = newDepth;
  Instance_QueueDepthChange(this);
}

void CInstance::DropSkeleton() {
  delete skeleton;
  skeleton = nullptr;
}

int32_t CInstance::GetImageNumber() const {
  SInstanceSpriteInfo info;
  if (!Instance_GetSpriteInfo(sprite_index, &info)) return 0;
  // A skeleton sprite counts the frames of its current animation at the room speed.
  if (IInstanceSkeleton* state = Instance_Skeleton(const_cast<CInstance*>(this))) {
    const int32_t frames = state->FrameCount();
    if (frames >= 0) return frames;
  }
  return info.frames;
}

// ---- Position and motion -----------------------------------------------------------------------------

void CInstance::SetPosition(float nx, float ny) {
  if (nx == x && ny == y) return;
  x = nx;
  y = ny;
  bbox_dirty = 1;
}

void CInstance::SetDirection(float d) {
  // Huge values would never leave the wrapping loops (1e20 - 360 == 1e20): they are brought into range
  // first (an infinite one has no remainder and becomes NaN, which the loops and the fmod keep, as they
  // keep a NaN given). Ordinary values take the loops unchanged.
  if (!(std::fabs(d) <= 360.0f * 1024.0f)) d = std::fmod(d, 360.0f);
  while (d < 0.0f) d += 360.0f;
  while (d > 360.0f) d -= 360.0f;
  direction = std::fmod(d, 360.0f);
  ComputeHVSpeed();
}

void CInstance::SetSpeed(float s) {
  if (s == speed) return;
  speed = s;
  ComputeHVSpeed();
}

void CInstance::SetHspeed(float h) {
  if (h == hspeed) return;
  hspeed = h;
  ComputeSpeedDirection();
}

void CInstance::SetVspeed(float v) {
  if (v == vspeed) return;
  vspeed = v;
  ComputeSpeedDirection();
}

void CInstance::AddMotion(float dir, float spd) {
  const double r = static_cast<double>(dir) * kInstanceDegToRad;
  hspeed = static_cast<float>(hspeed + spd * std::cos(r));
  vspeed = static_cast<float>(vspeed - spd * std::sin(r));
  ComputeSpeedDirection();
}

void CInstance::ComputeHVSpeed() {
  const double r = static_cast<double>(direction) * kInstanceDegToRad;
  hspeed = InstanceSnap(static_cast<float>(speed * std::cos(r)));
  vspeed = InstanceSnap(static_cast<float>(-speed * std::sin(r)));
  bbox_dirty = 1;
}

void CInstance::ComputeSpeedDirection() {
  float dir;
  if (hspeed == 0.0f) {
    dir = vspeed > 0.0f ? 270.0f : (vspeed < 0.0f ? 90.0f : 0.0f);
  } else {
    const float d = static_cast<float>(std::atan2(static_cast<double>(vspeed), hspeed) * 180.0 / kPi);
    dir = d <= 0.0f ? -d : 360.0f - d;
  }
  direction = std::fmod(InstanceSnap(dir), 360.0f);
  const double h = hspeed;
  const double v = vspeed;
  speed = InstanceSnap(static_cast<float>(std::sqrt(h * h + v * v)));
  bbox_dirty = 1;
}

void CInstance::ApplyFrictionGravity() {
  if (friction != 0.0f) {
    const float candidate = speed > 0.0f ? speed - friction : speed + friction;
    if ((speed > 0.0f && candidate < 0.0f) || (speed < 0.0f && candidate > 0.0f)) {
      speed = 0.0f;
      ComputeHVSpeed();
    } else if (speed != 0.0f && candidate != speed) {
      speed = candidate;
      ComputeHVSpeed();
    }
  }
  if (gravity != 0.0f) AddMotion(gravity_direction, gravity);
}

void CInstance::SetImageXScale(float s) {
  if (s == image_xscale) return;
  image_xscale = s;
  bbox_dirty = 1;
}

void CInstance::SetImageYScale(float s) {
  if (s == image_yscale) return;
  image_yscale = s;
  bbox_dirty = 1;
}

void CInstance::SetImageAngle(float a) {
  if (a == image_angle) return;
  image_angle = a;
  bbox_dirty = 1;
}

int32_t CInstance::GetAlarm(int32_t i) const { return i >= 0 && i < INSTANCE_ALARM_COUNT ? alarm[i] : -1; }

void CInstance::SetAlarm(int32_t i, int32_t value) {
  if (i >= 0 && i < INSTANCE_ALARM_COUNT) alarm[i] = value;
}

// ---- Bounding box ------------------------------------------------------------------------------------

namespace {
// The right and bottom edges are one less than the rounded far side. A position out of int range rounds
// to the indefinite value; one less than that wraps as the x86 subtraction does, never overflowing.
int32_t OneLess(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) - 1u); }
}  // namespace

void CInstance::ComputeBoundingBox() {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_Compute_BoundingBox);
  SInstanceSpriteInfo s;
  const int32_t maskSprite = mask_index < 0 ? sprite_index : mask_index;
  // A skeleton's posed box is set by the collision tests (Instance_Collision), not here.
  if (!Instance_GetSpriteInfo(maskSprite, &s)) {
    bbox_left = bbox_right = Base_TruncToInt32(x);
    bbox_top = bbox_bottom = Base_TruncToInt32(y);
    mask_precise = 0;
    bbox_dirty = 0;
    return;
  }
  const double xs = image_xscale;
  const double ys = image_yscale;
  if (image_angle == 0.0f) {
    int32_t left = Base_RoundToInt32((s.bboxLeft - s.originX) * xs + x);
    int32_t right = Base_RoundToInt32((s.bboxRight - s.bboxLeft + 1) * xs + left);
    if (right < left) std::swap(left, right);
    int32_t top = Base_RoundToInt32((s.bboxTop - s.originY) * ys + y);
    int32_t bottom = Base_RoundToInt32((s.bboxBottom - s.bboxTop + 1) * ys + top);
    if (bottom < top) std::swap(top, bottom);
    bbox_left = left;
    bbox_right = OneLess(right);
    bbox_top = top;
    bbox_bottom = OneLess(bottom);
  } else {
    const int32_t l = s.bboxLeft < s.bboxRight ? s.bboxLeft : s.bboxRight;
    const int32_t r = s.bboxLeft < s.bboxRight ? s.bboxRight : s.bboxLeft;
    const int32_t t = s.bboxTop < s.bboxBottom ? s.bboxTop : s.bboxBottom;
    const int32_t b = s.bboxTop < s.bboxBottom ? s.bboxBottom : s.bboxTop;
    const double x1 = (l - s.originX) * xs;
    const double x2 = (r - s.originX + 1) * xs;
    const double y1 = (t - s.originY) * ys;
    const double y2 = (b - s.originY + 1) * ys;
    const double a = image_angle * kInstanceDegToRad;
    const double c = std::cos(a);
    const double sn = std::sin(a);
    auto lo = [](double p, double q) { return p < q ? p : q; };
    auto hi = [](double p, double q) { return p < q ? q : p; };
    bbox_left = Base_RoundToInt32(x + lo(c * x1, c * x2) + lo(sn * y1, sn * y2));
    bbox_right = OneLess(Base_RoundToInt32(x + hi(c * x1, c * x2) + hi(sn * y1, sn * y2)));
    bbox_top = Base_RoundToInt32(y + lo(c * y1, c * y2) - hi(sn * x1, sn * x2));
    bbox_bottom = OneLess(Base_RoundToInt32(y + hi(c * y1, c * y2) - lo(sn * x1, sn * x2)));
  }
  mask_precise = s.precise ? 1 : 0;
  bbox_dirty = 0;
}

// ---- Saved-game record -------------------------------------------------------------------------------

namespace {

void InstancePut(IBuffer* buffer, int32_t type, double v) {
  SValue scratch = CodeValue_Undefined();
  scratch.kind = VALUE_REAL;
  scratch.val = v;
  buffer->Write(type, &scratch);
}

// Reads typed numbers and remembers the first failure; a value that does not lie whole before the
// buffer's end (or would wrap round) fails instead of reading past it.
class InstanceReader {
 public:
  explicit InstanceReader(IBuffer* buffer) : m_buffer(buffer) {}

  double Number(int32_t type) {
    if (!m_ok) return 0.0;
    const int32_t n = Buffer_TypeSize(type);
    const int64_t align = m_buffer->Alignment() > 0 ? m_buffer->Alignment() : 1;
    const int64_t phase = m_buffer->Phase();
    const int64_t at = ((m_buffer->Position() + phase + align - 1) / align) * align - phase;
    if (at < 0 || at + n > m_buffer->Size()) {
      m_ok = false;
      return 0.0;
    }
    SValue scratch = CodeValue_Undefined();
    if (m_buffer->Read(type, &scratch) != 0 || CodeValue_Kind(&scratch) != VALUE_REAL) m_ok = false;
    const double v = CodeValue_Kind(&scratch) == VALUE_REAL ? scratch.val : 0.0;
    Value_Free(&scratch);
    return m_ok ? v : 0.0;
  }
  int32_t S32() { return Base_TruncToInt32(Number(eBuffer_S32)); }
  uint32_t U32() { return static_cast<uint32_t>(Number(eBuffer_U32)); }
  float F32() { return static_cast<float>(Number(eBuffer_F32)); }
  uint8_t Flag() { return Number(eBuffer_S32) != 0.0 ? 1 : 0; }
  bool Ok() const { return m_ok; }
  void Fail() { m_ok = false; }

 private:
  IBuffer* m_buffer;
  bool m_ok = true;
};

}  // namespace

void CInstance::WriteToBuffer(IBuffer* buffer) {
  UpdateBoundingBox();
  InstancePut(buffer, eBuffer_S32, id);
  InstancePut(buffer, eBuffer_S32, deactivated);
  InstancePut(buffer, eBuffer_S32, object_index);
  InstancePut(buffer, eBuffer_S32, sprite_index);
  for (float f : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) {
    InstancePut(buffer, eBuffer_F32, f);
  }
  InstancePut(buffer, eBuffer_U32, image_blend);
  InstancePut(buffer, eBuffer_S32, mask_index);
  InstancePut(buffer, eBuffer_F32, depth);
  InstancePut(buffer, eBuffer_S32, mask_precise);
  for (float f : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity,
                  hspeed, vspeed}) {
    InstancePut(buffer, eBuffer_F32, f);
  }
  for (int32_t i : {bbox_left, bbox_right, bbox_top, bbox_bottom}) InstancePut(buffer, eBuffer_S32, i);
  for (uint8_t b : {visible, solid, persistent}) InstancePut(buffer, eBuffer_S32, b);
  for (int32_t a : alarm) InstancePut(buffer, eBuffer_S32, a);
  InstancePut(buffer, eBuffer_S32, marked_for_removal);
  InstancePut(buffer, eBuffer_S32, path_index);
  for (float f : {path_position, path_positionprevious, path_speed, path_scale, path_orientation}) {
    InstancePut(buffer, eBuffer_F32, f);
  }
  InstancePut(buffer, eBuffer_S32, path_endaction);
  InstancePut(buffer, eBuffer_F32, path_origin_x);
  InstancePut(buffer, eBuffer_F32, path_origin_y);
  InstancePut(buffer, eBuffer_S32, timeline_index);
  for (float f : {timeline_positionprevious, timeline_position, timeline_speed}) InstancePut(buffer, eBuffer_F32, f);
  for (uint8_t b : {timeline_running, timeline_loop, outside_room}) InstancePut(buffer, eBuffer_S32, b);
  if (variables != nullptr) {
    variables->Save(buffer);
  } else {
    InstancePut(buffer, eBuffer_S32, slot_count);
    for (int32_t i = 0; i < slot_count; ++i) Value_WriteToBuffer(&slots[i], buffer);
  }
}

bool CInstance::ReadFromBuffer(IBuffer* buffer, bool addToObject) {
  InstanceReader in(buffer);
  id = in.S32();
  deactivated = in.Flag();
  const int32_t objectIndex = in.S32();
  if (!in.Ok()) return false;
  SetObjectIndex(objectIndex, deactivated == 0 && addToObject);
  sprite_index = in.S32();
  image_index = in.F32();
  image_speed = in.F32();
  image_xscale = in.F32();
  image_yscale = in.F32();
  image_angle = in.F32();
  image_alpha = in.F32();
  image_blend = in.U32();
  mask_index = in.S32();
  depth = in.F32();
  mask_precise = in.Flag();
  for (float* f : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction, &gravity_direction,
                   &gravity, &hspeed, &vspeed}) {
    *f = in.F32();
  }
  bbox_left = in.S32();
  bbox_right = in.S32();
  bbox_top = in.S32();
  bbox_bottom = in.S32();
  visible = in.Flag();
  solid = in.Flag();
  persistent = in.Flag();
  for (int32_t& a : alarm) a = in.S32();
  marked_for_removal = in.Flag();
  path_index = in.S32();
  for (float* f : {&path_position, &path_positionprevious, &path_speed, &path_scale, &path_orientation}) {
    *f = in.F32();
  }
  path_endaction = in.S32();
  path_origin_x = in.F32();
  path_origin_y = in.F32();
  timeline_index = in.S32();
  timeline_positionprevious = in.F32();
  timeline_position = in.F32();
  timeline_speed = in.F32();
  timeline_running = in.Flag();
  timeline_loop = in.Flag();
  outside_room = in.Flag();
  if (!in.Ok()) return false;

  if (variables != nullptr) return variables->Load(buffer);
  int32_t stored;
  // Every stored value takes at least its 4-byte kind word.
  if (!Code_Variable_ReadCount(buffer, 4, &stored)) return false;
  if (stored != slot_count) {
    DebugConsole.Output("WARNING! game_load variable mismatch - unpredictable results!\n");
  }
  for (int32_t i = 0; i < stored; ++i) {
    if (i < slot_count) {
      Value_Free(&slots[i]);
      if (!Value_ReadFromBuffer(&slots[i], buffer)) return false;
    } else {
      // Values past this instance's slots are read only to keep the position right.
      SValue discard = CodeValue_Undefined();
      const bool read = Value_ReadFromBuffer(&discard, buffer);
      Value_Free(&discard);
      if (!read) return false;
    }
  }
  return true;
}

void Instance_ForgetObject(CObject* object) {
  for (auto* node = object->instances.first; node != nullptr; node = node->next) {
    if (node->item->object == object) node->item->object = nullptr;
  }
}
