// The guide in her story forms (the road, the forest walk, the hut, the return, the clearing, idle) and
// the scenes around her: the light that carries the player off, the turning bar that shows the hidden
// enemies, and the departure. Her forms share one model and differ only in what turns it; the
// tables and profiles are here for the tests, the events are the game's code entries.
#pragma once

#include <span>

#include "game/BoxModel/BoxModel.h"

namespace guides {

// Her 27-row table: the idle figure's, but for the flank sigil, which is smaller and sits on the
// body's front face.
std::span<const boxmodel::Row> QuillamineRows();
// Her Create: the figure's textures and settings, this table, then the form's own closing stores.
boxmodel::ModelSpec QuillamineModel(std::span<const boxmodel::Store> post);

// The road form turns with the built-in `direction`; every later form with its own `moddir`.
const boxmodel::Profile& RoadProfile();
const boxmodel::Profile& ModdirProfile();
const boxmodel::StepProfile& QuillamineStep();

// The light ball: one ellipsoid, sizes only, turned by `direction` and set at (x, y, z).
const boxmodel::ModelSpec& GlimmerhandModel();
const boxmodel::Profile& GlimmerhandProfile();

// The story's fixed figures.
inline constexpr double kRoadStop = 1408;                 // the road's meeting line
inline constexpr double kRoadLead = 64;                   // she leads while the player is nearer
inline constexpr double kGuideWait = 96;                  // the forest guide waits beyond this gap
inline constexpr double kStayBehind = 512;                // the gap that earns the achievement
inline constexpr double kGlimmerStop = 5344;              // the light ball stops below this x
inline constexpr double kLightStep = 0.0166666666666667;  // a little more than 1/60 per drawn frame

}  // namespace guides
