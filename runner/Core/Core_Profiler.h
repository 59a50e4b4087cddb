// The profiler: a call tree of marks (built-in calls, code runs and the runner's phases) timed in
// microseconds with its own cost taken out, and per-frame samples for the debugger. The reports made
// from it (the "-profiledump" file, the debugger's block) are the diagnostics area's. Mark sites test
// g_ProfilerOn first, so a run without the profiler pays one byte test per mark.
#pragma once

#include <cstdint>
#include <vector>

// True only inside a frame while the profiler is enabled and not paused. A plain global rather than a
// member of Core_State(): ProfilerMark tests it inline at every mark site, where a call would cost.
// Written by the debugger's poll thread too (pausing, disabling) while the main thread waits in a box.
extern bool g_ProfilerOn;

// Mark kinds; a node's key is kind << 28 | id.
enum : int32_t { PROFILE_BUILTIN = 0, PROFILE_CODE = 1, PROFILE_PHASE = 6 };
inline constexpr int32_t kProfileKindShift = 28;
inline constexpr uint32_t kProfileIdMask = (1u << kProfileKindShift) - 1;

// Phase ids (kind 6), in the order of their names.
enum : int32_t {
  PROFILE_HandleCollision = 0,
  PROFILE_Collision_Instance,
  PROFILE_Compute_BoundingBox,
  PROFILE_PreciseCollision,
  PROFILE_HandleStep,
  PROFILE_HandleInstanceMovement,
  PROFILE_PhysicsWorldUpdate,
  PROFILE_UpdateActiveLists,
  PROFILE_HandleAlarm,
  PROFILE_HandleMouse,
  PROFILE_HandleOther,
  PROFILE_ParticleSystem_UpdateAll,
  PROFILE_DrawRoom,
  PROFILE_DrawTheRoom,
  PROFILE_GraphicsFlush,
  PROFILE_SpriteDraw,
  PROFILE_SpriteDrawSimple,
  PROFILE_SoundTick,
  PROFILE_ProcessMessages,
  PROFILE_Mainloop_Process,
  PROFILE_RoomSpeedSync,
  PROFILE_DoAStep,
  PROFILE_RoundTrip,
  PROFILE_ProfileCode,
  PROFILE_TickDebugger,
  PROFILE_Start_Frame,
  PROFILE_End_Frame,
  PROFILE_PhaseCount
};
// The name of a phase id; null outside the table.
const char* CoreProfiler_PhaseName(int32_t id);

// (Re)starts everything. With a dump callback: enabled, and the callback runs at the end of a frame
// every `intervalSeconds` (never for 0); without one: recording per-frame samples for the debugger,
// not enabled.
void CoreProfiler_Start(int32_t intervalSeconds, void (*dueDump)());
void Profiler_SetEnabled(bool on);
void Profiler_SetPaused(bool on);
bool CoreProfiler_IsInitialised();

// Opens a mark; the caller has tested g_ProfilerOn.
void Profiler_Push(int32_t kind, int32_t id);
// Closes the innermost mark; a close without an open mark is ignored (and said once).
void Profiler_Pop();
// Closes the innermost open mark; nothing while the profiler is off.
void Profiler_MarkEnd();
// The number of open marks, and closing down to such a number: a run that can be left half-way (a
// script's error) closes whatever its callees left open with its own mark.
int32_t CoreProfiler_Depth();
void CoreProfiler_PopTo(int32_t depth);

void Profiler_BeginFrame();
void Profiler_BeginStep();
void Profiler_EndStep();
void Profiler_EndFrame();
// The profiler's own cost in this frame so far (the frame pacing leaves it out of the elapsed time).
int64_t CoreProfiler_OwnTime();

void Profiler_Shutdown();
// The totals and the tree start again.
void Profiler_ResetStats();

// What the report and the debugger read.
struct SProfilerTotals {
  int32_t frameCount;
  int64_t frameTime, stepTime, frameToFrameTime, lastStepTime;
  int32_t nodeCount;
  int32_t sampleCount;
};
SProfilerTotals CoreProfiler_GetTotals();

// The call tree for the reports: node 0 is the root, children chained through their siblings.
struct SProfileNode {
  uint32_t key;
  uint64_t calls;
  int64_t total;
  int32_t firstChild;
  int32_t nextSibling;
  uint32_t frameTime;
};
const std::vector<SProfileNode>& CoreProfiler_Nodes();
// Per-frame samples since they were last cleared (sampling only).
const std::vector<int32_t>& CoreProfiler_Samples();
void CoreProfiler_ClearSamples();
bool CoreProfiler_IsSampling();
// Between the start and the end of a counted frame.
bool CoreProfiler_InFrame();

// Brackets a scope with a mark when the profiler is on at its start.
class ProfilerMark {
 public:
  ProfilerMark(int32_t kind, int32_t id) : m_open(g_ProfilerOn) {
    if (m_open) Profiler_Push(kind, id);
  }
  ~ProfilerMark() {
    if (m_open) Profiler_Pop();
  }
  ProfilerMark(const ProfilerMark&) = delete;
  ProfilerMark& operator=(const ProfilerMark&) = delete;

 private:
  bool m_open;
};
