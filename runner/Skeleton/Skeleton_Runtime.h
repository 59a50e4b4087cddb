// The runtime over our skeletal layer: skeleton sprites read from their game data records on first use
// or added from files, and each instance's state kept on the instance.
#pragma once

#include <cstdint>

class CInstance;
class CSkeletonInstance;

// Installs the runtime over our skeletal layer.
void Skeleton_InstallRuntime();
// The instances' part in skeletons (start-up hands them to the instances): an instance's state freed
// and copied, and the collision tests of an instance showing a skeleton sprite, each posing it at its
// frame and placement first. A test answers false, and the box is not written, for an instance without
// a skeleton state; the frame count is -1 then.
void Skeleton_FreeState(CSkeletonInstance* state);
CSkeletonInstance* Skeleton_CopyState(const CSkeletonInstance* other);
bool Skeleton_InstanceBox(CInstance* self, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
bool Skeleton_InstancePoint(CInstance* self, float x, float y);
bool Skeleton_InstanceRectangle(CInstance* self, float x1, float y1, float x2, float y2);
bool Skeleton_InstanceEllipse(CInstance* self, float l, float t, float r, float b);
bool Skeleton_InstanceLine(CInstance* self, float x1, float y1, float x2, float y2);
bool Skeleton_InstanceOther(CInstance* self, CInstance* other);
int32_t Skeleton_InstanceImageNumber(CInstance* self);
// sprite_add of a ".json" file: a new skeleton sprite "__newsprite<index>" about the origin; its index,
// or -1 (no slot taken) when the skeleton or its atlas does not read.
int32_t Skeleton_AddSpriteFromFile(const char* path, int32_t xOrigin, int32_t yOrigin);
// sprite_replace of a ".json" file: the sprite in slot `index` becomes that skeleton sprite; false (the
// sprite untouched) when there is no such sprite or the skeleton or its atlas does not read.
bool Skeleton_ReplaceSpriteFromFile(int32_t index, const char* path, int32_t xOrigin, int32_t yOrigin);
// Whether a file name names a skeleton (".json", any letter case).
bool Skeleton_IsSkeletonFile(const char* file);
