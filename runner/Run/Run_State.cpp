#include "runner/Run/Run_State.h"

#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_SaveLoad.h"

namespace detail {

// Made before main (the kept texts' set has no constant constructor); no other file's start-up code
// reaches it.
SRunState runState;

}  // namespace detail

void Run_ResetState() {
  SRunState& s = detail::runState;
  RunAsync_FreeAll();
  RunGame_ClearPendingLoad();
  RunScore_Free();
  for (char* caption : {s.game.captionScore, s.game.captionLives, s.game.captionHealth}) MEM_FREE(caption);
  s.game = SRunGameState{};
  s.events = SRunEventsState{};
  s.async.asyncLoad = -1;
  s.async.iapData = -1;
  s.async.networkMap = -1;
  s.async.maps = &s.async.noMaps;
  s.hooks = Run_Hooks{};
  s.async.nextRequestId = 0;
  s.bufferAsync = SBufferAsyncState{};
  s.loop = SRunLoopState{};
  s.interaction = SRunInteractionState{};
  s.interaction.provider = &s.interaction.headless;
  s.score.emptyName = "<nobody>";
  s.score.emptyNameMissing = false;
}
