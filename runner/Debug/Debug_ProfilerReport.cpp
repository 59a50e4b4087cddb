#include "runner/Debug/Debug_ProfilerReport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Debug/Debug_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/GameData/GameData.h"

// Defined below, used before.
void Profiler_Dump();

namespace {

constexpr size_t kMaxLine = 1021;
constexpr size_t kMaxPath = 1024;


// A bare file name goes into the save area; one with a folder part is the developer's own path. Without
// a save area, or when the path would not fit, the bare name stays (the working folder).
std::string ResolveDumpPath(const char* file) {
  const std::string name = file;
  if (name.find_first_of("/\\") != std::string::npos || File_SaveArea().empty()) return name;
  std::string path;
  return File_ResolveSave(file, &path, kMaxPath) ? path : name;
}

void BuildCodeNames() {
  SReport& report = Debug_State().report;
  if (report.namesBuilt) return;
  report.namesBuilt = true;
  report.codeNames.clear();
  for (int32_t i = 0; i < Code_Count(); ++i) {
    const CCode* code = Code_GetByIndex(i);
    if (code == nullptr || code->index < 0) continue;
    const auto index = static_cast<size_t>(code->index);
    if (index >= report.codeNames.size()) report.codeNames.resize(index + 1);
    report.codeNames[index] = code->name != nullptr ? code->name : "";
  }
}

std::string EntryName(uint32_t key) {
  const auto kind = static_cast<int32_t>(key >> kProfileKindShift);
  const auto id = static_cast<int32_t>(key & kProfileIdMask);
  if (kind == PROFILE_PHASE && id < PROFILE_PhaseCount) return std::string("[") + CoreProfiler_PhaseName(id) + "]";
  if (kind == PROFILE_BUILTIN && id < CodeFunction_Count()) return CodeFunction_GetEntry(id).name;
  const std::vector<std::string>& codeNames = Debug_State().report.codeNames;
  if (kind == PROFILE_CODE && static_cast<size_t>(id) < codeNames.size()) {
    return codeNames[static_cast<size_t>(id)];
  }
  return "<?>";
}

// One report line: at most 1021 characters, then the line end.
void WriteLine(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLine(std::string* out, const char* format, ...) {
  char line[kMaxLine + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  out->append(line);
  out->push_back('\n');
}

double Ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

void ProfilerReportWriteValue(IBuffer* buffer, int32_t type, double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  buffer->Write(type, &v);
}

}  // namespace

void Profiler_Init(const char* file, int32_t intervalSeconds) {
  SReport& report = Debug_State().report;
  report = SReport{};
  if (file == nullptr) {
    CoreProfiler_Start(intervalSeconds, nullptr);
    return;
  }
  report.dumping = true;
  report.dumpFile = ResolveDumpPath(file);
  report.inSaveArea = report.dumpFile != file;
  CoreProfiler_Start(intervalSeconds, Profiler_Dump);
}

void Profiler_Dump() {
  const SReport& r = Debug_State().report;
  DebugConsole.Output("Dumping profile data to %s\n", r.dumpFile.c_str());
  BuildCodeNames();

  struct Entry {
    uint32_t key;
    uint64_t calls;
    int64_t total;
  };
  std::vector<Entry> entries;
  std::unordered_map<uint32_t, size_t> byKey;
  const std::vector<SProfileNode>& nodes = CoreProfiler_Nodes();
  for (size_t i = 1; i < nodes.size(); ++i) {
    const SProfileNode& node = nodes[i];
    const auto [at, added] = byKey.try_emplace(node.key, entries.size());
    if (added) {
      entries.push_back(Entry{node.key, node.calls, node.total});
    } else {
      entries[at->second].calls += node.calls;
      entries[at->second].total += node.total;
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.total > b.total; });

  std::string report;
  const char* game = CoreOptions_GameFile();
  const SProfilerTotals t = CoreProfiler_GetTotals();
  const double frames = t.frameCount;
  WriteLine(&report, "%s (%s)\n", game != nullptr ? game : "", "Win32");
  WriteLine(&report, "%-30s %d", "Frame Count:", t.frameCount);
  WriteLine(&report, "%-30s %d", "Frame total ms:", static_cast<int32_t>(t.frameTime / 1000));
  WriteLine(&report, "%-30s %.2f", "Average frame time(ms):", Ratio(static_cast<double>(t.frameTime) / 1000, frames));
  WriteLine(&report, "%-30s %.2f", "Average step time(ms):", Ratio(static_cast<double>(t.stepTime) / 1000, frames));
  WriteLine(&report, "%s", "");
  WriteLine(&report, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  for (const Entry& e : entries) {
    const auto total = static_cast<double>(e.total);
    const auto calls = static_cast<double>(e.calls);
    WriteLine(&report, "%-50s %-12.3f %-12.3f %.3f", EntryName(e.key).c_str(), Ratio(total, frames) / 1000,
              Ratio(total, calls) / 1000, Ratio(calls, frames));
  }
  // Replaced whole, so a reader never sees half a report. The save area is made as every write into it
  // makes it (a fresh machine has none yet); a folder the user named is reported missing, not made.
  if (!File_WriteWholeAt(r.dumpFile.c_str(), report.data(), report.size(), /*makeFolders=*/r.inSaveArea)) {
    DebugConsole.Output("...FAILED to open file\n");
  }
}

void DebugProfiler_DumpAtEnd() {
  const SReport& report = Debug_State().report;
  if (CoreProfiler_IsInitialised() && report.dumping && !report.dumpFile.empty()) Profiler_Dump();
}

const char* DebugProfiler_DumpFileName() { return Debug_State().report.dumpFile.c_str(); }

void Profiler_WriteDebugBlock(IBuffer* reply) {
  const SProfilerTotals t = CoreProfiler_GetTotals();
  if (CoreProfiler_InFrame() || t.frameCount == 0) {
    ProfilerReportWriteValue(reply, eBuffer_S32, 0);
    return;
  }
  const std::vector<SProfileNode>& nodes = CoreProfiler_Nodes();
  ProfilerReportWriteValue(reply, eBuffer_S32, t.frameCount);
  ProfilerReportWriteValue(reply, eBuffer_F32, static_cast<double>(t.frameTime) / 1000);
  ProfilerReportWriteValue(reply, eBuffer_F32, static_cast<double>(t.stepTime) / 1000);
  ProfilerReportWriteValue(reply, eBuffer_F32, static_cast<double>(t.frameToFrameTime) / 1000);
  ProfilerReportWriteValue(reply, eBuffer_S32, static_cast<double>(nodes.size()));
  if (nodes.size() > 1) {
    for (const SProfileNode& node : nodes) {
      ProfilerReportWriteValue(reply, eBuffer_U32,
                               (node.key >> kProfileKindShift) * 100000 + (node.key & kProfileIdMask));
      ProfilerReportWriteValue(reply, eBuffer_U32, static_cast<double>(static_cast<uint32_t>(node.calls)));
      ProfilerReportWriteValue(reply, eBuffer_U32, static_cast<double>(static_cast<uint32_t>(node.total)));
      ProfilerReportWriteValue(reply, eBuffer_S32, node.firstChild);
      ProfilerReportWriteValue(reply, eBuffer_S32, node.nextSibling);
    }
  }
  if (CoreProfiler_IsSampling()) {
    // The samples run to the end of the reply: no count before them.
    ProfilerReportWriteValue(reply, eBuffer_U32, 1);
    const std::vector<int32_t>& samples = CoreProfiler_Samples();
    if (!samples.empty()) reply->WriteRaw(samples.data(), static_cast<int32_t>(samples.size()), 4);
    CoreProfiler_ClearSamples();
  } else {
    ProfilerReportWriteValue(reply, eBuffer_U32, 0);
  }
  Profiler_ResetStats();
}
