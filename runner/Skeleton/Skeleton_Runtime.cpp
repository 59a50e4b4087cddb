#include "runner/Skeleton/Skeleton_Runtime.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/GameData/GameData.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Skeleton/Skeleton_Instance.h"
#include "runner/Skeleton/Skeleton_Record.h"
#include "runner/Skeleton/Skeleton_Sprite.h"
#include "runner/Skeleton/Skeleton_State.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

// The skeleton of a sprite, read on first use; an entry is stale once its slot holds another sprite.
CSkeletonSprite* SpriteSkeleton(int32_t index) {
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr || sprite->kind != SPRITE_SKELETON) return nullptr;
  auto& cache = Skeleton_State().sprites;
  auto it = cache.find(index);
  if (it != cache.end() && it->second.sprite == sprite)
    return it->second.skeleton->IsValid() ? it->second.skeleton.get() : nullptr;
  if (sprite->record == 0) return nullptr;
  SSkeletonSpriteEntry entry;
  entry.sprite = sprite;
  entry.skeleton = std::make_unique<CSkeletonSprite>();
  SSkeletonRecord record;
  if (Skeleton_ReadRecord(GameData_View(), sprite->record, &record)) entry.skeleton->LoadFromData(record);
  CSkeletonSprite* out = entry.skeleton->IsValid() ? entry.skeleton.get() : nullptr;
  cache[index] = std::move(entry);
  return out;
}

// A new state for an instance whose sprite's skeleton reads; null otherwise.
CSkeletonInstance* MakeState(CInstance* instance) {
  CSkeletonSprite* sprite = SpriteSkeleton(instance->sprite_index);
  if (sprite == nullptr) return nullptr;
  auto* state = new CSkeletonInstance(sprite->Data());
  state->KeepData(sprite->SharedData());
  return state;
}

// The instance's state, made and attached on first use.
CSkeletonInstance* StateOf(CInstance* instance) {
  if (instance->skeleton == nullptr) instance->skeleton = MakeState(instance);
  return static_cast<CSkeletonInstance*>(instance->skeleton);
}

class CLayerRuntime final : public ISkeletonRuntime {
 public:
  ISkeletonInstance* InstanceState(CInstance* instance) override { return StateOf(instance); }
  ISkeletonSprite* Sprite(int32_t sprite) override { return SpriteSkeleton(sprite); }
};

CLayerRuntime layerRuntime;

}  // namespace

IInstanceSkeleton* Skeleton_MakeInstanceState(CInstance* instance) { return MakeState(instance); }

// The instances' questions: each poses this state (the instance's own) at its frame and placement.
IInstanceSkeleton* CSkeletonInstance::Clone() const {
  auto* state = new CSkeletonInstance(&Skeleton().Data());
  state->CopyFrom(*this);
  return state;
}

namespace {

void PoseAt(CSkeletonInstance* state, const CInstance* self) {
  state->Pose(Base_TruncToInt32(std::floor(self->image_index)), self->x, self->y, self->image_xscale,
              self->image_yscale, self->image_angle, nullptr);
}

}  // namespace

bool CSkeletonInstance::InstanceBox(CInstance* self, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  PoseAt(this, self);
  SSkeletonRect r;
  if (!GetBoundingBox(&r)) return false;
  *left = r.left, *top = r.top, *right = r.right, *bottom = r.bottom;
  return true;
}
bool CSkeletonInstance::HitsPoint(CInstance* self, float x, float y) {
  PoseAt(this, self);
  return CollisionPoint(x, y);
}
bool CSkeletonInstance::HitsRectangle(CInstance* self, float x1, float y1, float x2, float y2) {
  PoseAt(this, self);
  return CollisionRectangle(x1, y1, x2, y2);
}
bool CSkeletonInstance::HitsEllipse(CInstance* self, float left, float top, float right, float bottom) {
  PoseAt(this, self);
  return CollisionEllipse(left, top, right, bottom, self->x, self->y, self->image_xscale, self->image_yscale,
                          self->image_angle);
}
bool CSkeletonInstance::HitsLine(CInstance* self, float x1, float y1, float x2, float y2) {
  PoseAt(this, self);
  return CollisionLine(x1, y1, x2, y2);
}
bool CSkeletonInstance::HitsInstance(CInstance* self, CInstance* other) {
  PoseAt(this, self);
  if (CSkeletonInstance* o = StateOf(other)) {
    PoseAt(o, other);
    return CollisionSkeleton(*o);
  }
  const SSkeletonRect box{other->bbox_left, other->bbox_top, other->bbox_right, other->bbox_bottom};
  return CollisionSprite(Sprite_Get(Instance_MaskSprite(other)), box, Base_TruncToInt32(std::floor(other->image_index)),
                         other->x, other->y, other->image_xscale, other->image_yscale, other->image_angle);
}

int32_t CSkeletonInstance::FrameCount() const {
  const float d = Current() != nullptr ? Current()->duration : 0.0f;
  return Base_TruncToInt32(static_cast<double>(d) * Skeleton_RoomSpeed() + 0.5);
}

void Skeleton_InstallRuntime() { Skeleton_SetRuntime(&layerRuntime); }

bool Skeleton_IsSkeletonFile(const char* file) {
  if (file == nullptr) return false;
  const size_t n = std::strlen(file);
  return n >= 5 && strncasecmp(file + n - 5, ".json", 5) == 0;
}

namespace {

// The sprite in slot `index` becomes the skeleton's: a skeleton sprite about the origin.
void Adopt(CSprite* sprite, int32_t index, std::unique_ptr<CSkeletonSprite> skeleton, int32_t xOrigin,
           int32_t yOrigin) {
  sprite->kind = SPRITE_SKELETON;
  sprite->frames = kSkeletonFrameCount;
  sprite->originX = xOrigin, sprite->originY = yOrigin;
  SSkeletonSpriteEntry entry;
  entry.sprite = sprite;
  entry.skeleton = std::move(skeleton);
  Skeleton_State().sprites[index] = std::move(entry);
}

}  // namespace

int32_t Skeleton_AddSpriteFromFile(const char* path, int32_t xOrigin, int32_t yOrigin) {
  auto skeleton = std::make_unique<CSkeletonSprite>();
  if (!skeleton->LoadFromFile(path)) return -1;
  auto* sprite = new CSprite();
  const std::string name = "__newsprite" + std::to_string(Sprite_Count());
  const int32_t index = Sprite_Add(sprite, name.c_str());
  Adopt(sprite, index, std::move(skeleton), xOrigin, yOrigin);
  return index;
}

bool Skeleton_ReplaceSpriteFromFile(int32_t index, const char* path, int32_t xOrigin, int32_t yOrigin) {
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return false;
  auto skeleton = std::make_unique<CSkeletonSprite>();
  if (!skeleton->LoadFromFile(path)) return false;
  sprite->Clear();
  Adopt(sprite, index, std::move(skeleton), xOrigin, yOrigin);
  return true;
}
