// The skeleton sprite built-ins: they check their arguments and forward to the calling instance's
// animation state, or to a skeleton sprite for the direct draws and the lists.
#include <string>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

// Reports and answers false when the count or a kind is wrong.
bool SkeletonCheck(bool ok, const char* message) {
  if (!ok) Code_ReportError("%s", message);
  return ok;
}

// Names are read only from strings: another kind names nothing (its payload is no text to read).
BUILTIN(F_SkeletonAnimationSet) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 1, "skeleton_animation_set: Illegal argument count") ||
      !SkeletonCheck(a.IsString(0), "skeleton_animation_set: Illegal argument type")) {
    return;
  }
  if (Skeleton_StartAnimation(self, a.TextOrNull(0))) CodeValue_SetReal(result, 1.0);
}

// skeleton_animation_get and skeleton_animation_get_ext: the track is read only when given.
BUILTIN(F_SkeletonAnimationGet) {
  const BuiltinArgs a(argc, args);
  const int32_t track = a.Has(0) ? a.Raw(0).Round() : 0;
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  CodeValue_SetString(result, state != nullptr ? state->GetAnimationName(track).c_str() : "");
}

BUILTIN(F_SkeletonAnimationMix) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 3, "skeleton_animation_mix: Illegal argument count")) return;
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  if (state == nullptr) return;
  state->SetMix(a.TextOrNull(0), a.TextOrNull(1), a.Raw(2).Single());
  CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_SkeletonAnimationSetExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 2, "skeleton_animation_set: Illegal argument count") ||
      !SkeletonCheck(a.IsString(0) && a.IsReal(1), "skeleton_animation_set_ext: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  if (state == nullptr) return;
  state->SetAnimationExt(a.TextOrNull(0), a.Raw(1).Round());
  CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_SkeletonAnimationGetDuration) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (ISkeletonInstance* state = Skeleton_InstanceState(self)) {
    CodeValue_SetReal(result, state->GetAnimationDuration(a.TextOrNull(0)));
  }
}

// Its row names its own result: 0, with or without an animation state.
BUILTIN(F_SkeletonAnimationClear) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (ISkeletonInstance* state = Skeleton_InstanceState(self)) state->ClearTrack(a.Raw(0).Round());
}

BUILTIN(F_SkeletonSkinSet) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 1, "skeleton_skin_set: Illegal argument count") ||
      !SkeletonCheck(a.IsString(0), "skeleton_skin_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  if (state == nullptr) return;
  state->SetSkin(a.TextOrNull(0));
  CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_SkeletonSkinGet) {
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  CodeValue_SetString(result, state != nullptr ? state->GetSkinName().c_str() : "");
}

// The attachment is a name, or a sprite whose name is used (an unknown sprite clears the slot).
BUILTIN(F_SkeletonAttachmentSet) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 2, "skeleton_attachment_set: Illegal argument count") ||
      !SkeletonCheck(a.IsString(0), "skeleton_attachment_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  if (state == nullptr) return;
  const char* attachment = nullptr;
  if (a.IsReal(1)) {
    const int32_t sprite = a.Raw(1).Round();
    if (Sprite_Exists(sprite)) attachment = Sprite_GetName(sprite);
  } else {
    attachment = a.TextOrNull(1);
  }
  state->SetAttachment(a.TextOrNull(0), attachment);
  CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_SkeletonAttachmentGet) {
  const BuiltinArgs a(argc, args);
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  CodeValue_SetString(result, state != nullptr ? state->GetAttachmentName(a.TextOrNull(0)).c_str() : "");
}

BUILTIN(F_SkeletonAttachmentCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 8, "skeleton_attachment_create: Illegal argument count")) return;
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  if (state == nullptr) return;
  const int32_t sprite = a.Raw(1).Round(), frame = a.Raw(2).Round();
  if (Sprite_Exists(sprite) && frame >= 0) {
    state->CreateAttachment(a.TextOrNull(0), sprite, frame, a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                            a.Raw(6).Single(), a.Raw(7).Single());
  }
  CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_SkeletonCollisionDrawSet) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 1, "skeleton_collision_draw_set: Illegal argument count") ||
      !SkeletonCheck(a.IsReal(0), "skeleton_collision_draw_set: Illegal argument type")) {
    return;
  }
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  if (state == nullptr) return;
  state->SetCollisionDraw(a.Raw(0).FlagAboveHalf());
  CodeValue_SetReal(result, 1.0);
}

using BoneOp = bool (ISkeletonInstance::*)(const char*, int32_t);

void Bone(SValue* result, CInstance* self, const BuiltinArgs& a, const char* countMessage, BoneOp op) {
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(a.Count() == 2, countMessage)) return;
  // 1 when the bone's data was copied, else 0: also without an animation state, where nothing is.
  ISkeletonInstance* state = Skeleton_InstanceState(self);
  CodeValue_SetReal(result, state != nullptr && (state->*op)(a.TextOrNull(0), a.Raw(1).Round()) ? 1.0 : 0.0);
}

BUILTIN(F_SkeletonBoneDataGet) {
  Bone(result, self, BuiltinArgs(argc, args), "skeleton_bone_data_get: Illegal argument count",
       &ISkeletonInstance::GetBoneData);
}
BUILTIN(F_SkeletonBoneDataSet) {
  Bone(result, self, BuiltinArgs(argc, args), "skeleton_bone_data_set: Illegal argument count",
       &ISkeletonInstance::SetBoneData);
}
BUILTIN(F_SkeletonBoneStateGet) {
  Bone(result, self, BuiltinArgs(argc, args), "skeleton_bone_data_get: Illegal argument count",
       &ISkeletonInstance::GetBoneState);
}
BUILTIN(F_SkeletonBoneStateSet) {
  Bone(result, self, BuiltinArgs(argc, args), "skeleton_bone_data_set: Illegal argument count",
       &ISkeletonInstance::SetBoneState);
}

BUILTIN(F_DrawSkeleton) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 11, "draw_skeleton: Illegal argument count")) return;
  if (ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(a.Raw(0).Round())) {
    skeleton->DrawAnimation(a.TextOrNull(1), a.TextOrNull(2), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                            a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(), a.Raw(9).ColourTrunc(),
                            a.Raw(10).Single());
  }
}

BUILTIN(F_DrawSkeletonTime) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 11, "draw_skeleton: Illegal argument count")) return;
  if (ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(a.Raw(0).Round())) {
    skeleton->DrawAnimationTime(a.TextOrNull(1), a.TextOrNull(2), a.Raw(3).Single(), a.Raw(4).Single(),
                                a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(),
                                a.Raw(9).ColourTrunc(), a.Raw(10).Single());
  }
}

BUILTIN(F_DrawSkeletonCollision) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!SkeletonCheck(argc == 9, "draw_skeleton_collision: Illegal argument count")) return;
  if (ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(a.Raw(0).Round())) {
    skeleton->DrawCollision(a.TextOrNull(1), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                            a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).ColourTrunc());
  }
}

using ListOp = bool (ISkeletonSprite::*)(int32_t);

void ListNames(SValue* result, const BuiltinArgs& a, const char* prefix, ListOp op) {
  CodeValue_SetReal(result, -1.0);
  const std::string name(prefix);
  if (!SkeletonCheck(a.Count() == 2, (name + ": Illegal argument count").c_str())) return;
  ISkeletonSprite* skeleton = Skeleton_Runtime()->Sprite(a.Raw(0).Round());
  if (!SkeletonCheck(skeleton != nullptr, (name + ": Sprite is not a Skeleton").c_str())) return;
  SkeletonCheck((skeleton->*op)(a.Raw(1).Round()), "Data structure with index does not exist.");
}

BUILTIN(F_SkeletonAnimationList) {
  ListNames(result, BuiltinArgs(argc, args), "skeleton_animation_list", &ISkeletonSprite::ListAnimations);
}
BUILTIN(F_SkeletonSkinList) {
  ListNames(result, BuiltinArgs(argc, args), "skeleton_skin_list", &ISkeletonSprite::ListSkins);
}
BUILTIN(F_SkeletonSlotData) {
  ListNames(result, BuiltinArgs(argc, args), "skeleton_slot_map", &ISkeletonSprite::ListSlots);
}

constexpr SBuiltinEntry kSkeletonBuiltins[] = {
    {"skeleton_animation_set", F_SkeletonAnimationSet, 1},
    {"skeleton_animation_get", F_SkeletonAnimationGet, 0},
    {"skeleton_animation_mix", F_SkeletonAnimationMix, 3},
    {"skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2},
    {"skeleton_animation_get_ext", F_SkeletonAnimationGet, 1},
    {"skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1},
    {"skeleton_animation_clear", F_SkeletonAnimationClear, 1},
    {"skeleton_skin_set", F_SkeletonSkinSet, 1},
    {"skeleton_skin_get", F_SkeletonSkinGet, 0},
    {"skeleton_attachment_set", F_SkeletonAttachmentSet, 2},
    {"skeleton_attachment_get", F_SkeletonAttachmentGet, 1},
    {"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8},
    {"skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1},
    {"skeleton_bone_data_get", F_SkeletonBoneDataGet, 2},
    {"skeleton_bone_data_set", F_SkeletonBoneDataSet, 2},
    {"skeleton_bone_state_get", F_SkeletonBoneStateGet, 2},
    {"skeleton_bone_state_set", F_SkeletonBoneStateSet, 2},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
    {"skeleton_animation_list", F_SkeletonAnimationList, 2},
    {"skeleton_skin_list", F_SkeletonSkinList, 2},
    {"skeleton_slot_data", F_SkeletonSlotData, 2},
};

}  // namespace

void Function_RegisterSkeleton() { Function_AddTable(kSkeletonBuiltins); }
