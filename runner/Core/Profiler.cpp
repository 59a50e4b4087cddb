#include "runner/Core/Profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Value.h"
#include "runner/Core/Console.h"
#include "runner/GameData/GameData.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Runner/Runner.h"

bool g_ProfilerOn = false;

namespace {

constexpr int32_t kKindShift = 28;
constexpr uint32_t kIdMask = (1u << kKindShift) - 1;
constexpr size_t kMaxLine = 1021;
constexpr size_t kMaxPath = 1024;

struct SProfileNode {
  uint32_t key;
  uint64_t calls;
  int64_t total;
  int32_t firstChild;
  int32_t nextSibling;
  uint32_t frameTime;
};

struct SProfileMark {
  int32_t kind;
  int32_t id;
  int32_t node;
  int64_t start;
};

struct SProfiler {
  int64_t ownTime = 0;
  std::vector<SProfileMark> marks;
  std::vector<SProfileNode> nodes;
  int32_t current = 0;
  bool initialised = false, enabled = false, paused = false, inFrame = false, sampling = false,
       dumping = false;
  std::string dumpFile;
  bool dumpTimeNoted = false;
  int64_t lastDump = 0;
  int32_t interval = 0;
  int64_t frameStart = 0;
  int32_t frameCount = 0;
  int64_t totalFrame = 0, totalStep = 0, totalFrameToFrame = 0;
  int64_t stepStart = 0, lastStep = 0;
  // Depth of the mark stack below the step's own mark, -1 while no step mark is open.
  int32_t stepDepth = -1;
  bool namesBuilt = false;
  std::vector<std::string> codeNames;
  std::vector<int32_t> samples;
  bool reportedUnbalanced = false;
};
SProfiler g_profiler;

const char* const kPhaseNames[PROFILE_PhaseCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision",
    "HandleStep", "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists",
    "HandleAlarm", "HandleMouse", "HandleOther", "ParticleSystem_UpdateAll",
    "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process",
    "RoomSpeedSync", "DoAStep", "RoundTrip", "ProfileCode",
    "TickDebugger", "Start_Frame", "End_Frame"};

// The profiler's clock: the frame's own cost is left out of every reading.
int64_t Now() { return Timing_GetTime() - g_profiler.ownTime; }

void ResetTree() {
  g_profiler.marks.clear();
  g_profiler.nodes.clear();
  g_profiler.nodes.push_back(SProfileNode{0, 0, 0, -1, -1, 0});
  g_profiler.current = 0;
  g_profiler.stepDepth = -1;
}

int32_t FindOrAddChild(int32_t parent, uint32_t key) {
  std::vector<SProfileNode>& nodes = g_profiler.nodes;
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

// A bare file name goes into the save folder; one with a folder part is the developer's own path.
std::string ResolveDumpPath(const char* file) {
  const std::string name = file;
  if (name.find_first_of("/\\") != std::string::npos) return name;
  const char* save = Runner_GetSaveDirectory();
  if (save == nullptr || save[0] == '\0') return name;
  std::string path = save;
  if (path.back() != '/') path += '/';
  path += name;
  // A path cut to fit would name another file: keep the bare name instead.
  return path.size() < kMaxPath ? path : name;
}

void AppendSample(int64_t frameTime) {
  std::vector<int32_t>& s = g_profiler.samples;
  std::vector<SProfileNode>& nodes = g_profiler.nodes;
  const size_t n = nodes.size();
  s.reserve(s.size() + 3 * n + 3);
  s.push_back(static_cast<int32_t>(frameTime));
  s.push_back(static_cast<int32_t>(static_cast<uint32_t>(g_profiler.lastStep)));
  s.push_back(static_cast<int32_t>(n));
  if (n <= 1) return;
  for (SProfileNode& node : nodes) {
    s.push_back(static_cast<int32_t>((node.key >> kKindShift) * 100000 + (node.key & kIdMask)));
    s.push_back(static_cast<int32_t>(node.frameTime));
    node.frameTime = 0;
    s.push_back(static_cast<int32_t>((static_cast<uint32_t>(node.nextSibling) & 0xFFFF) << 16 |
                                     (static_cast<uint32_t>(node.firstChild) & 0xFFFF)));
  }
}

void BuildCodeNames() {
  if (g_profiler.namesBuilt) return;
  g_profiler.namesBuilt = true;
  g_profiler.codeNames.clear();
  for (int32_t i = 0; i < Code_Count(); ++i) {
    const CCode* code = Code_GetByIndex(i);
    if (code == nullptr || code->index < 0) continue;
    const auto index = static_cast<size_t>(code->index);
    if (index >= g_profiler.codeNames.size()) g_profiler.codeNames.resize(index + 1);
    g_profiler.codeNames[index] = code->name != nullptr ? code->name : "";
  }
}

std::string EntryName(uint32_t key) {
  const auto kind = static_cast<int32_t>(key >> kKindShift);
  const auto id = static_cast<int32_t>(key & kIdMask);
  if (kind == PROFILE_PHASE && id < PROFILE_PhaseCount) return std::string("[") + kPhaseNames[id] + "]";
  if (kind == PROFILE_BUILTIN && id < Function_Count()) return Function_GetEntry(id).name;
  if (kind == PROFILE_CODE && static_cast<size_t>(id) < g_profiler.codeNames.size()) {
    return g_profiler.codeNames[static_cast<size_t>(id)];
  }
  return "<?>";
}

// One report line: at most 1021 characters, then the line end.
void WriteLine(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLine(std::FILE* file, const char* format, ...) {
  char line[kMaxLine + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  std::fputs(line, file);
  std::fputc('\n', file);
}

double Ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

void WriteValue(IBuffer* buffer, int32_t type, double d) {
  SValue v = Value_Undefined();
  Value_SetReal(&v, d);
  buffer->Write(type, &v);
}

}  // namespace

const char* Profiler_PhaseName(int32_t id) {
  return id >= 0 && id < PROFILE_PhaseCount ? kPhaseNames[id] : nullptr;
}

void Profiler_Init(const char* file, int32_t intervalSeconds) {
  Profiler_Shutdown();
  SProfiler& p = g_profiler;
  p.initialised = true;
  p.nodes.reserve(128);
  p.marks.reserve(10);
  ResetTree();
  p.interval = intervalSeconds;
  if (file == nullptr) {
    p.sampling = true;
    p.samples.reserve(32768);
  } else {
    p.dumping = true;
    p.enabled = true;
    p.dumpFile = ResolveDumpPath(file);
  }
}

void Profiler_SetEnabled(bool on) {
  g_profiler.enabled = on;
  if (!on) g_ProfilerOn = false;
}

void Profiler_SetPaused(bool on) {
  g_profiler.paused = on;
  if (on) g_ProfilerOn = false;
}

bool Profiler_IsInitialised() { return g_profiler.initialised; }
bool Profiler_IsEnabled() { return g_profiler.enabled; }
bool Profiler_IsPaused() { return g_profiler.paused; }

void Profiler_Push(int32_t kind, int32_t id) {
  SProfiler& p = g_profiler;
  if (!p.initialised) return;
  const int64_t entered = Timing_GetTime();
  const uint32_t key = static_cast<uint32_t>(kind) << kKindShift | (static_cast<uint32_t>(id) & kIdMask);
  p.current = FindOrAddChild(p.current, key);
  p.marks.push_back(SProfileMark{kind, id, p.current, 0});
  const int64_t left = Timing_GetTime();
  p.ownTime += left - entered;
  p.marks.back().start = left - p.ownTime;
}

void Profiler_Pop() {
  SProfiler& p = g_profiler;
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

int32_t Profiler_Depth() { return static_cast<int32_t>(g_profiler.marks.size()); }

void Profiler_PopTo(int32_t depth) {
  if (depth < 0) depth = 0;
  while (static_cast<int32_t>(g_profiler.marks.size()) > depth) Profiler_Pop();
}

void Profiler_BeginFrame() {
  SProfiler& p = g_profiler;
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
  SProfiler& p = g_profiler;
  p.stepDepth = -1;
  if (!g_ProfilerOn) return;
  p.stepStart = Now();
  p.lastStep = 0;
  p.stepDepth = static_cast<int32_t>(p.marks.size());
  Profiler_Push(PROFILE_PHASE, PROFILE_DoAStep);
}

void Profiler_EndStep() {
  SProfiler& p = g_profiler;
  if (p.stepDepth < 0) return;
  // Marks the step left open (a pass left early) close with it.
  Profiler_PopTo(p.stepDepth);
  p.stepDepth = -1;
  // A step paused half-way belongs to a frame that is not counted.
  if (!g_ProfilerOn) return;
  p.lastStep = Now() - p.stepStart;
  p.totalStep += p.lastStep;
}

void Profiler_EndFrame() {
  SProfiler& p = g_profiler;
  p.inFrame = false;
  if (!g_ProfilerOn) return;
  p.frameCount += 1;
  const int64_t frameTime = Now() - p.frameStart;
  p.totalFrame += frameTime;
  if (p.sampling) AppendSample(frameTime);
  if (p.dumping && p.interval > 0) {
    const int64_t now = Timing_GetTime();
    if (!p.dumpTimeNoted) {
      p.dumpTimeNoted = true;
      p.lastDump = now;
    } else if (now - p.lastDump >= static_cast<int64_t>(p.interval) * 1000000) {
      Profiler_Dump();
      p.lastDump = now;
    }
  }
}

int64_t Profiler_OwnTime() { return g_profiler.ownTime; }

void Profiler_Dump() {
  SProfiler& p = g_profiler;
  DebugConsole.Output("Dumping profile data to %s\n", p.dumpFile.c_str());
  std::FILE* file = p.dumpFile.empty() ? nullptr : std::fopen(p.dumpFile.c_str(), "w");
  if (file == nullptr) {
    DebugConsole.Output("...FAILED to open file\n");
    return;
  }
  BuildCodeNames();

  struct Entry {
    uint32_t key;
    uint64_t calls;
    int64_t total;
  };
  std::vector<Entry> entries;
  std::unordered_map<uint32_t, size_t> byKey;
  for (size_t i = 1; i < p.nodes.size(); ++i) {
    const SProfileNode& node = p.nodes[i];
    const auto [at, added] = byKey.try_emplace(node.key, entries.size());
    if (added) {
      entries.push_back(Entry{node.key, node.calls, node.total});
    } else {
      entries[at->second].calls += node.calls;
      entries[at->second].total += node.total;
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.total > b.total; });

  const char* game = GameData_FileName();
  const double frames = p.frameCount;
  WriteLine(file, "%s (%s)\n", game != nullptr ? game : "", "Win32");
  WriteLine(file, "%-30s %d", "Frame Count:", p.frameCount);
  WriteLine(file, "%-30s %d", "Frame total ms:", static_cast<int32_t>(p.totalFrame / 1000));
  WriteLine(file, "%-30s %.2f",
            "Average frame time(ms):", Ratio(static_cast<double>(p.totalFrame) / 1000, frames));
  WriteLine(file, "%-30s %.2f",
            "Average step time(ms):", Ratio(static_cast<double>(p.totalStep) / 1000, frames));
  WriteLine(file, "%s", "");
  WriteLine(file, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  for (const Entry& e : entries) {
    const auto total = static_cast<double>(e.total);
    const auto calls = static_cast<double>(e.calls);
    WriteLine(file, "%-50s %-12.3f %-12.3f %.3f", EntryName(e.key).c_str(), Ratio(total, frames) / 1000,
              Ratio(total, calls) / 1000, Ratio(calls, frames));
  }
  std::fclose(file);
}

void Profiler_DumpAtEnd() {
  if (g_profiler.initialised && g_profiler.dumping && !g_profiler.dumpFile.empty()) Profiler_Dump();
}

void Profiler_Shutdown() {
  g_profiler = SProfiler{};
  g_ProfilerOn = false;
}

void Profiler_WriteDebugBlock(IBuffer* reply) {
  SProfiler& p = g_profiler;
  if (p.inFrame || p.frameCount == 0) {
    WriteValue(reply, eBuffer_S32, 0);
    return;
  }
  WriteValue(reply, eBuffer_S32, p.frameCount);
  WriteValue(reply, eBuffer_F32, static_cast<double>(p.totalFrame) / 1000);
  WriteValue(reply, eBuffer_F32, static_cast<double>(p.totalStep) / 1000);
  WriteValue(reply, eBuffer_F32, static_cast<double>(p.totalFrameToFrame) / 1000);
  WriteValue(reply, eBuffer_S32, static_cast<double>(p.nodes.size()));
  if (p.nodes.size() > 1) {
    for (const SProfileNode& node : p.nodes) {
      WriteValue(reply, eBuffer_U32, (node.key >> kKindShift) * 100000 + (node.key & kIdMask));
      WriteValue(reply, eBuffer_U32, static_cast<double>(static_cast<uint32_t>(node.calls)));
      WriteValue(reply, eBuffer_U32, static_cast<double>(static_cast<uint32_t>(node.total)));
      WriteValue(reply, eBuffer_S32, node.firstChild);
      WriteValue(reply, eBuffer_S32, node.nextSibling);
    }
  }
  if (p.sampling) {
    // The samples run to the end of the reply: no count before them.
    WriteValue(reply, eBuffer_U32, 1);
    if (!p.samples.empty()) reply->WriteRaw(p.samples.data(), static_cast<int32_t>(p.samples.size()), 4);
    p.samples.clear();
  } else {
    WriteValue(reply, eBuffer_U32, 0);
  }
  Profiler_ResetStats();
}

void Profiler_ResetStats() {
  SProfiler& p = g_profiler;
  p.frameCount = 0;
  p.totalFrame = p.totalStep = p.totalFrameToFrame = 0;
  ResetTree();
}

SProfilerTotals Profiler_GetTotals() {
  const SProfiler& p = g_profiler;
  return SProfilerTotals{p.frameCount,
                         p.totalFrame,
                         p.totalStep,
                         p.totalFrameToFrame,
                         p.lastStep,
                         static_cast<int32_t>(p.nodes.size()),
                         static_cast<int32_t>(p.samples.size())};
}

const char* Profiler_DumpFileName() { return g_profiler.dumpFile.c_str(); }
