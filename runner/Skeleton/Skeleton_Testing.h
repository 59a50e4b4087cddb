// The functions of Skeleton that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Skeleton/Skeleton_Pose.h"
#include "runner/Skeleton/Skeleton_Sprite.h"

// Samples an animation at a time (looped or held at its end) over the skeleton, each value moved
// `alpha` of the way from the current one to the sampled one.
void Skeleton_ApplyAnimation(const SSkelAnimation& animation, float time, bool loop, float alpha,
                             CSkelSkeleton& skeleton);

// The vertex colour of a slot: each channel the product of slot, skeleton and draw colour, clamped to a
// byte before packing (0xAARRGGBB; `colour` is 0xBBGGRR).
uint32_t Skeleton_SlotColour(float slotR, float slotG, float slotB, float slotA, const CSkelSkeleton& skeleton,
                             uint32_t colour, float alpha);
// Every slot's attachment into the drawing batch, in draw order.
void Skeleton_DrawSlots(const CSkelSkeleton& skeleton, uint32_t colour, float alpha);
// draw_skeleton_time's frame for a time in seconds (0 for an animation of no length).
float Skeleton_FrameForTime(float time, float duration);
