// The skeleton sprite built-ins: they check their arguments and forward to the calling instance's
// animation state, or to a skeleton sprite for the direct draws and the lists.
#include <cmath>

#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Instance/Instance.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

using drawargs::F;
using drawargs::Round;
bool IsString(const SValue* args, int i) { return Value_Kind(&args[i]) == VALUE_STRING; }
bool IsReal(const SValue* args, int i) { return Value_Kind(&args[i]) == VALUE_REAL; }
// A name argument; a value that is not a string names nothing (its payload is no text to read).
const char* Name(const SValue* args, int i) { return IsString(args, i) ? args[i].str : nullptr; }

ISkeletonInstance* State(CInstance* self) {
  return self != nullptr ? Skeleton_Runtime()->InstanceState(self) : nullptr;
}

// Reports and answers false when the count or a kind is wrong.
bool Check(bool ok, const char* message) {
  if (!ok) Code_Error_Report(message, false);
  return ok;
}

void F_SkeletonAnimationSet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 1, "skeleton_animation_set: Illegal argument count") ||
      !Check(IsString(args, 0), "skeleton_animation_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  state->SetAnimation(args[0].str);
  self->image_index = 0.0f;
  Value_SetReal(result, 1.0);
}

// skeleton_animation_get and skeleton_animation_get_ext: the track is read only when given.
void F_SkeletonAnimationGet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  const int32_t track = argc > 0 ? Round(args, 0) : 0;
  ISkeletonInstance* state = State(self);
  Value_SetString(result, state != nullptr ? state->GetAnimationName(track).c_str() : "");
}

void F_SkeletonAnimationMix(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 3, "skeleton_animation_mix: Illegal argument count")) return;
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  state->SetMix(Name(args, 0), Name(args, 1), F(args, 2));
  Value_SetReal(result, 1.0);
}

void F_SkeletonAnimationSetExt(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 2, "skeleton_animation_set: Illegal argument count") ||
      !Check(IsString(args, 0) && IsReal(args, 1), "skeleton_animation_set_ext: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  state->SetAnimationExt(args[0].str, Round(args, 1));
  Value_SetReal(result, 1.0);
}

void F_SkeletonAnimationGetDuration(SValue* result, CInstance* self, CInstance*, int32_t, SValue* args) {
  Value_SetReal(result, 0.0);
  if (ISkeletonInstance* state = State(self)) {
    Value_SetReal(result, state->GetAnimationDuration(Name(args, 0)));
  }
}

void F_SkeletonAnimationClear(SValue* result, CInstance* self, CInstance*, int32_t, SValue* args) {
  Value_SetReal(result, -1.0);
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  state->ClearTrack(Round(args, 0));
  Value_SetReal(result, 0.0);
}

void F_SkeletonSkinSet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 1, "skeleton_skin_set: Illegal argument count") ||
      !Check(IsString(args, 0), "skeleton_skin_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  state->SetSkin(args[0].str);
  Value_SetReal(result, 1.0);
}

void F_SkeletonSkinGet(SValue* result, CInstance* self, CInstance*, int32_t, SValue*) {
  ISkeletonInstance* state = State(self);
  Value_SetString(result, state != nullptr ? state->GetSkinName().c_str() : "");
}

void F_SkeletonAttachmentSet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 2, "skeleton_attachment_set: Illegal argument count") ||
      !Check(IsString(args, 0), "skeleton_attachment_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  const char* attachment = nullptr;
  if (IsReal(args, 1)) {
    const int32_t sprite = Round(args, 1);
    if (Sprite_Exists(sprite)) attachment = Sprite_GetName(sprite);
  } else {
    attachment = Name(args, 1);
  }
  state->SetAttachment(args[0].str, attachment);
  Value_SetReal(result, 1.0);
}

void F_SkeletonAttachmentGet(SValue* result, CInstance* self, CInstance*, int32_t, SValue* args) {
  ISkeletonInstance* state = State(self);
  Value_SetString(result, state != nullptr ? state->GetAttachmentName(Name(args, 0)).c_str() : "");
}

void F_SkeletonAttachmentCreate(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 8, "skeleton_attachment_create: Illegal argument count")) return;
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  const int32_t sprite = Round(args, 1), frame = Round(args, 2);
  if (Sprite_Exists(sprite) && frame >= 0) {
    state->CreateAttachment(Name(args, 0), sprite, frame, F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7));
  }
  Value_SetReal(result, 1.0);
}

void F_SkeletonCollisionDrawSet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 1, "skeleton_collision_draw_set: Illegal argument count") ||
      !Check(IsReal(args, 0), "skeleton_collision_draw_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  state->SetCollisionDraw(args[0].val > 0.5);
  Value_SetReal(result, 1.0);
}

using BoneOp = bool (ISkeletonInstance::*)(const char*, int32_t);

void Bone(SValue* result, CInstance* self, int32_t argc, SValue* args, const char* countMessage, BoneOp op) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 2, countMessage)) return;
  ISkeletonInstance* state = State(self);
  if (state == nullptr) return;
  Value_SetReal(result, (state->*op)(Name(args, 0), Round(args, 1)) ? 1.0 : 0.0);
}

void F_SkeletonBoneDataGet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Bone(result, self, argc, args, "skeleton_bone_data_get: Illegal argument count",
       &ISkeletonInstance::GetBoneData);
}
void F_SkeletonBoneDataSet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Bone(result, self, argc, args, "skeleton_bone_data_set: Illegal argument count",
       &ISkeletonInstance::SetBoneData);
}
void F_SkeletonBoneStateGet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Bone(result, self, argc, args, "skeleton_bone_data_get: Illegal argument count",
       &ISkeletonInstance::GetBoneState);
}
void F_SkeletonBoneStateSet(SValue* result, CInstance* self, CInstance*, int32_t argc, SValue* args) {
  Bone(result, self, argc, args, "skeleton_bone_data_set: Illegal argument count",
       &ISkeletonInstance::SetBoneState);
}

uint32_t Truncated(const SValue* args, int i) { return drawargs::ColourTrunc(args, i); }

void F_DrawSkeleton(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 11, "draw_skeleton: Illegal argument count")) return;
  if (ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(Round(args, 0))) {
    skeleton->DrawAnimation(Name(args, 1), Name(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), Truncated(args, 9), F(args, 10));
  }
}

void F_DrawSkeletonTime(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 11, "draw_skeleton: Illegal argument count")) return;
  if (ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(Round(args, 0))) {
    skeleton->DrawAnimationTime(Name(args, 1), Name(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                F(args, 7), F(args, 8), Truncated(args, 9), F(args, 10));
  }
}

void F_DrawSkeletonCollision(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (!Check(argc == 9, "draw_skeleton_collision: Illegal argument count")) return;
  if (ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(Round(args, 0))) {
    skeleton->DrawCollision(Name(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), Truncated(args, 8));
  }
}

using ListOp = bool (ISkeletonSprite::*)(int32_t);

void List(SValue* result, int32_t argc, SValue* args, const char* prefix, ListOp op) {
  Value_SetReal(result, -1.0);
  const std::string name(prefix);
  if (!Check(argc == 2, (name + ": Illegal argument count").c_str())) return;
  ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(Round(args, 0));
  if (!Check(skeleton != nullptr, (name + ": Sprite is not a Skeleton").c_str())) return;
  Check((skeleton->*op)(Round(args, 1)), "Data structure with index does not exist.");
}

void F_SkeletonAnimationList(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  List(result, argc, args, "skeleton_animation_list", &ISkeletonSprite::ListAnimations);
}
void F_SkeletonSkinList(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  List(result, argc, args, "skeleton_skin_list", &ISkeletonSprite::ListSkins);
}
void F_SkeletonSlotData(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  List(result, argc, args, "skeleton_slot_map", &ISkeletonSprite::ListSlots);
}

}  // namespace

void Function_RegisterSkeleton() {
  Function_Add("skeleton_animation_set", F_SkeletonAnimationSet, 1);
  Function_Add("skeleton_animation_get", F_SkeletonAnimationGet, 0);
  Function_Add("skeleton_animation_mix", F_SkeletonAnimationMix, 3);
  Function_Add("skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2);
  Function_Add("skeleton_animation_get_ext", F_SkeletonAnimationGet, 1);
  Function_Add("skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1);
  Function_Add("skeleton_animation_clear", F_SkeletonAnimationClear, 1);
  Function_Add("skeleton_skin_set", F_SkeletonSkinSet, 1);
  Function_Add("skeleton_skin_get", F_SkeletonSkinGet, 0);
  Function_Add("skeleton_attachment_set", F_SkeletonAttachmentSet, 2);
  Function_Add("skeleton_attachment_get", F_SkeletonAttachmentGet, 1);
  Function_Add("skeleton_attachment_create", F_SkeletonAttachmentCreate, 8);
  Function_Add("skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1);
  Function_Add("skeleton_bone_data_get", F_SkeletonBoneDataGet, 2);
  Function_Add("skeleton_bone_data_set", F_SkeletonBoneDataSet, 2);
  Function_Add("skeleton_bone_state_get", F_SkeletonBoneStateGet, 2);
  Function_Add("skeleton_bone_state_set", F_SkeletonBoneStateSet, 2);
  Function_Add("draw_skeleton", F_DrawSkeleton, 11);
  Function_Add("draw_skeleton_time", F_DrawSkeletonTime, 11);
  Function_Add("draw_skeleton_collision", F_DrawSkeletonCollision, 9);
  Function_Add("skeleton_animation_list", F_SkeletonAnimationList, 2);
  Function_Add("skeleton_skin_list", F_SkeletonSkinList, 2);
  Function_Add("skeleton_slot_data", F_SkeletonSlotData, 2);
}
