// The runtime over our skeletal layer: skeleton sprites read from their game data records on first use
// or added from files, and each instance's state kept on the instance.
#pragma once

#include <cstdint>

// Installs the runtime and the instances' hooks that free and copy their states.
void Skeleton_InstallRuntime();
// sprite_add of a ".json" file: a new skeleton sprite "__newsprite<index>" about the origin; its index,
// or -1 (no slot taken) when the skeleton or its atlas does not read.
int32_t Skeleton_AddSpriteFromFile(const char* path, int32_t xOrigin, int32_t yOrigin);
// sprite_replace of a ".json" file: the sprite in slot `index` becomes that skeleton sprite; false (the
// sprite untouched) when there is no such sprite or the skeleton or its atlas does not read.
bool Skeleton_ReplaceSpriteFromFile(int32_t index, const char* path, int32_t xOrigin, int32_t yOrigin);
// Whether a file name names a skeleton (".json", any letter case).
bool Skeleton_IsSkeletonFile(const char* file);
