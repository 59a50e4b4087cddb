#include "runner/Scene/Scene_State.h"

namespace {
SSceneState g_state;
}  // namespace

SSceneState& Scene_State() { return g_state; }

void Scene_ResetState() { g_state = SSceneState{}; }
