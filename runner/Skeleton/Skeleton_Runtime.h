// The runtime over our skeletal layer: skeleton sprites read from their game data records on first use
// or added from files, and each instance's state kept on the instance.
#pragma once

#include <cstdint>

class CInstance;
class IInstanceSkeleton;

// Installs the runtime over our skeletal layer.
void Skeleton_InstallRuntime();
// The hook the instances make their skeleton state with: a new state for an instance whose sprite's
// skeleton reads, else null.
IInstanceSkeleton* Skeleton_MakeInstanceState(CInstance* instance);
// sprite_add of a ".json" file: a new skeleton sprite "__newsprite<index>" about the origin; its index,
// or -1 (no slot taken) when the skeleton or its atlas does not read.
int32_t Skeleton_AddSpriteFromFile(const char* path, int32_t xOrigin, int32_t yOrigin);
// sprite_replace of a ".json" file: the sprite in slot `index` becomes that skeleton sprite; false (the
// sprite untouched) when there is no such sprite or the skeleton or its atlas does not read.
bool Skeleton_ReplaceSpriteFromFile(int32_t index, const char* path, int32_t xOrigin, int32_t yOrigin);
// Whether a file name names a skeleton (".json", any letter case).
bool Skeleton_IsSkeletonFile(const char* file);
