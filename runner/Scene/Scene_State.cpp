#include "runner/Scene/Scene_State.h"

namespace detail {
constinit SSceneState sceneState;
}  // namespace detail

void Scene_ResetState() { detail::sceneState = SSceneState{}; }
