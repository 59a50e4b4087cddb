#include "runner/Core/Core_Profiler.h"

#include <vector>

#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"

// Not a state member: ProfilerMark tests it inline at every mark site, where a call would cost.
bool g_ProfilerOn = false;

namespace {

const char* const kPhaseNames[PROFILE_PhaseCount] = {"HandleCollision",
                                                     "Collision_Instance",
                                                     "Compute_BoundingBox",
                                                     "PreciseCollision",
                                                     "HandleStep",
                                                     "HandleInstanceMovement",
                                                     "PhysicsWorldUpdate",
                                                     "UpdateActiveLists",
                                                     "HandleAlarm",
                                                     "HandleMouse",
                                                     "HandleOther",
                                                     "ParticleSystem_UpdateAll",
                                                     "DrawRoom",
                                                     "DrawTheRoom",
                                                     "GraphicsFlush",
                                                     "SpriteDraw",
                                                     "SpriteDrawSimple",
                                                     "SoundTick",
                                                     "ProcessMessages",
                                                     "Mainloop_Process",
                                                     "RoomSpeedSync",
                                                     "DoAStep",
                                                     "RoundTrip",
                                                     "ProfileCode",
                                                     "TickDebugger",
                                                     "Start_Frame",
                                                     "End_Frame"};

// The profiler's clock: the frame's own cost is left out of every reading.
int64_t Now() { return Timing_GetTime() - Core_State().profiler.ownTime; }

void ResetTree() {
  SProfiler& p = Core_State().profiler;
  p.marks.clear();
  p.nodes.clear();
  p.nodes.push_back(SProfileNode{0, 0, 0, -1, -1, 0});
  p.current = 0;
  p.stepDepth = -1;
}

int32_t FindOrAddChild(int32_t parent, uint32_t key) {
  std::vector<SProfileNode>& nodes = Core_State().profiler.nodes;
  int32_t last = -1;
  for (int32_t n = nodes[static_cast<size_t>(parent)].firstChild; n >= 0;
       n = nodes[static_cast<size_t>(n)].nextSibling) {
    if (nodes[static_cast<size_t>(n)].key == key) return n;
    last = n;
  }
  if (nodes.size() + 1 >= nodes.capacity()) nodes.reserve(nodes.capacity() * 2);
  const auto index = static_cast<int32_t>(nodes.size());
  nodes.push_back(SProfileNode{key, 0, 0, -1, -1, 0});
  if (last < 0) {
    nodes[static_cast<size_t>(parent)].firstChild = index;
  } else {
    nodes[static_cast<size_t>(last)].nextSibling = index;
  }
  return index;
}

void AppendSample(int64_t frameTime) {
  SProfiler& p = Core_State().profiler;
  std::vector<int32_t>& s = p.samples;
  std::vector<SProfileNode>& nodes = p.nodes;
  const size_t n = nodes.size();
  s.reserve(s.size() + 3 * n + 3);
  s.push_back(static_cast<int32_t>(frameTime));
  s.push_back(static_cast<int32_t>(static_cast<uint32_t>(p.lastStep)));
  s.push_back(static_cast<int32_t>(n));
  if (n <= 1) return;
  for (SProfileNode& node : nodes) {
    s.push_back(static_cast<int32_t>((node.key >> kProfileKindShift) * 100000 + (node.key & kProfileIdMask)));
    s.push_back(static_cast<int32_t>(node.frameTime));
    node.frameTime = 0;
    s.push_back(static_cast<int32_t>((static_cast<uint32_t>(node.nextSibling) & 0xFFFF) << 16 |
                                     (static_cast<uint32_t>(node.firstChild) & 0xFFFF)));
  }
}

}  // namespace

const char* CoreProfiler_PhaseName(int32_t id) {
  return id >= 0 && id < PROFILE_PhaseCount ? kPhaseNames[id] : nullptr;
}

void CoreProfiler_Start(int32_t intervalSeconds, void (*dueDump)()) {
  Profiler_Shutdown();
  SProfiler& p = Core_State().profiler;
  p.initialised = true;
  p.nodes.reserve(128);
  p.marks.reserve(10);
  ResetTree();
  p.interval = intervalSeconds;
  if (dueDump == nullptr) {
    p.sampling = true;
    p.samples.reserve(32768);
  } else {
    p.enabled = true;
    p.dueDump = dueDump;
  }
}

void Profiler_SetEnabled(bool on) {
  Core_State().profiler.enabled = on;
  if (!on) g_ProfilerOn = false;
}

void Profiler_SetPaused(bool on) {
  Core_State().profiler.paused = on;
  if (on) g_ProfilerOn = false;
}

bool CoreProfiler_IsInitialised() { return Core_State().profiler.initialised; }
bool CoreProfiler_IsEnabled() { return Core_State().profiler.enabled; }

void Profiler_Push(int32_t kind, int32_t id) {
  SProfiler& p = Core_State().profiler;
  if (!p.initialised) return;
  const int64_t entered = Timing_GetTime();
  const uint32_t key = static_cast<uint32_t>(kind) << kProfileKindShift | (static_cast<uint32_t>(id) & kProfileIdMask);
  p.current = FindOrAddChild(p.current, key);
  p.marks.push_back(SProfileMark{kind, id, p.current, 0});
  const int64_t left = Timing_GetTime();
  p.ownTime += left - entered;
  p.marks.back().start = left - p.ownTime;
}

void Profiler_Pop() {
  SProfiler& p = Core_State().profiler;
  if (p.marks.empty()) {
    // Every push site closes its mark on every path; a stray close must not corrupt the tree.
    if (!p.reportedUnbalanced) DebugConsole.Output("Profiler: a mark was closed that was never opened\n");
    p.reportedUnbalanced = true;
    return;
  }
  const SProfileMark mark = p.marks.back();
  p.marks.pop_back();
  const int64_t elapsed = Now() - mark.start;
  SProfileNode& node = p.nodes[static_cast<size_t>(mark.node)];
  node.calls += 1;
  node.total += elapsed;
  node.frameTime += static_cast<uint32_t>(elapsed);
  p.current = p.marks.empty() ? 0 : p.marks.back().node;
}

void Profiler_MarkEnd() {
  if (!g_ProfilerOn) return;
  Profiler_Pop();
}

int32_t CoreProfiler_Depth() { return static_cast<int32_t>(Core_State().profiler.marks.size()); }

void CoreProfiler_PopTo(int32_t depth) {
  if (depth < 0) depth = 0;
  while (static_cast<int32_t>(Core_State().profiler.marks.size()) > depth) Profiler_Pop();
}

void Profiler_BeginFrame() {
  SProfiler& p = Core_State().profiler;
  if (!p.initialised || !p.enabled || p.paused) {
    g_ProfilerOn = false;
    p.frameStart = 0;
    return;
  }
  g_ProfilerOn = true;
  p.inFrame = true;
  p.ownTime = 0;
  p.marks.clear();
  p.current = 0;
  p.stepDepth = -1;
  const int64_t now = Now();
  if (p.frameStart != 0) p.totalFrameToFrame += now - p.frameStart;
  p.frameStart = now;
}

void Profiler_BeginStep() {
  SProfiler& p = Core_State().profiler;
  p.stepDepth = -1;
  if (!g_ProfilerOn) return;
  p.stepStart = Now();
  p.lastStep = 0;
  p.stepDepth = static_cast<int32_t>(p.marks.size());
  Profiler_Push(PROFILE_PHASE, PROFILE_DoAStep);
}

void Profiler_EndStep() {
  SProfiler& p = Core_State().profiler;
  if (p.stepDepth < 0) return;
  // Marks the step left open (a pass left early) close with it.
  CoreProfiler_PopTo(p.stepDepth);
  p.stepDepth = -1;
  // A step paused half-way belongs to a frame that is not counted.
  if (!g_ProfilerOn) return;
  p.lastStep = Now() - p.stepStart;
  p.totalStep += p.lastStep;
}

void Profiler_EndFrame() {
  SProfiler& p = Core_State().profiler;
  p.inFrame = false;
  if (!g_ProfilerOn) return;
  p.frameCount += 1;
  const int64_t frameTime = Now() - p.frameStart;
  p.totalFrame += frameTime;
  if (p.sampling) AppendSample(frameTime);
  if (p.dueDump != nullptr && p.interval > 0) {
    const int64_t now = Timing_GetTime();
    if (!p.dumpTimeNoted) {
      p.dumpTimeNoted = true;
      p.lastDump = now;
    } else if (now - p.lastDump >= static_cast<int64_t>(p.interval) * 1000000) {
      p.dueDump();
      p.lastDump = now;
    }
  }
}

int64_t CoreProfiler_OwnTime() { return Core_State().profiler.ownTime; }

void Profiler_Shutdown() {
  Core_State().profiler = SProfiler{};
  g_ProfilerOn = false;
}

void Profiler_ResetStats() {
  SProfiler& p = Core_State().profiler;
  p.frameCount = 0;
  p.totalFrame = p.totalStep = p.totalFrameToFrame = 0;
  ResetTree();
}

SProfilerTotals CoreProfiler_GetTotals() {
  const SProfiler& p = Core_State().profiler;
  return SProfilerTotals{p.frameCount,
                         p.totalFrame,
                         p.totalStep,
                         p.totalFrameToFrame,
                         p.lastStep,
                         static_cast<int32_t>(p.nodes.size()),
                         static_cast<int32_t>(p.samples.size())};
}

const std::vector<SProfileNode>& CoreProfiler_Nodes() { return Core_State().profiler.nodes; }

const std::vector<int32_t>& CoreProfiler_Samples() { return Core_State().profiler.samples; }

void CoreProfiler_ClearSamples() { Core_State().profiler.samples.clear(); }

bool CoreProfiler_IsSampling() { return Core_State().profiler.sampling; }

bool CoreProfiler_InFrame() { return Core_State().profiler.inFrame; }
