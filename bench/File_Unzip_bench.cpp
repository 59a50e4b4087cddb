// Unpacking an archive of 1,000 small files (made by Python's zipfile, deflated) into a folder of the
// save area on the real disk, next to Python's own zipfile.extractall of the same archive, timed by
// Python itself so its start-up is not counted.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/File/File_Zip.h"

namespace {

constexpr int kFiles = 1000;

struct Archive {
  std::string root;  // the save area: the archive and the folders unpacked into
  std::vector<uint8_t> bytes;
  ~Archive() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
};

// The archive: files of 0.5 to 4 KB of varied text in 20 folders.
const Archive& TheArchive() {
  static const Archive archive = [] {
    Archive a;
    std::string pattern = "/tmp/corvalen_unzip_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    a.root = pattern;
    const std::string script =
        "import random, sys, zipfile\n"
        "random.seed(7)\n"
        "words = ['level', 'score', 'player', 'enemy', 'door', 'key', 'map', '0', '17', 'true']\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for i in range(" +
        std::to_string(kFiles) +
        "):\n"
        "        n = random.randint(100, 800)\n"
        "        z.writestr('d%02d/f%04d.txt' % (i % 20, i), ' '.join(random.choice(words) for _ in range(n)))\n";
    const std::string zipPath = a.root + "/data.zip";
    const std::string command = "python3 -c \"$CORVALEN_SCRIPT\" " + zipPath;
    setenv("CORVALEN_SCRIPT", script.c_str(), 1);
    if (std::system(command.c_str()) != 0) std::abort();
    std::ifstream in(zipPath, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    a.bytes.assign(text.begin(), text.end());
    return a;
  }();
  return archive;
}

void BM_Unzip1000Files(benchmark::State& state) {
  const Archive& archive = TheArchive();
  CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
  File_SetSaveArea(archive.root.c_str());
  const std::string folder = archive.root + "/out/";
  for (auto _ : state) {
    const int32_t written = File_UnzipBytes(archive.bytes.data(), archive.bytes.size(), folder);
    if (written != kFiles) state.SkipWithError("not every file was written");
    state.PauseTiming();
    platform::FileSystem().RemoveTree(folder.c_str());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  File_ResetFolders();
}
BENCHMARK(BM_Unzip1000Files)->Unit(benchmark::kMillisecond);

// Python's zipfile on the same archive: each iteration's time is the one Python measured for one
// extractall into a fresh folder.
void BM_Unzip1000Files_PythonZipfile(benchmark::State& state) {
  const Archive& archive = TheArchive();
  const std::string script =
      "import shutil, sys, time, zipfile\n"
      "root, rounds = sys.argv[1], int(sys.argv[2])\n"
      "for i in range(rounds):\n"
      "    start = time.perf_counter()\n"
      "    with zipfile.ZipFile(root + '/data.zip') as z:\n"
      "        z.extractall(root + '/py')\n"
      "    print(time.perf_counter() - start)\n"
      "    shutil.rmtree(root + '/py')\n";
  setenv("CORVALEN_SCRIPT", script.c_str(), 1);
  constexpr int kRounds = 10;
  const std::string command = "python3 -c \"$CORVALEN_SCRIPT\" " + archive.root + " " + std::to_string(kRounds);
  std::vector<double> times;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    double seconds = 0;
    while (std::fscanf(pipe, "%lf", &seconds) == 1) times.push_back(seconds);
    pclose(pipe);
  }
  if (times.empty()) {
    state.SkipWithError("python3 did not run");
    return;
  }
  size_t next = 0;
  for (auto _ : state) state.SetIterationTime(times[next++ % times.size()]);
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Unzip1000Files_PythonZipfile)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
