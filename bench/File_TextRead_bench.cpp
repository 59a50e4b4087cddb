// Reading a text file the way the text built-ins do, through the reader that takes the file in pieces:
// a file of 4 MiB in lines of 10 to 200 bytes (the common case, line by line, with a number read from
// each), and one line of 64 MiB read in parts of 16 MiB. The file is held by the in-memory file system,
// so the figures are the reader's own work and not the disk's; the anchor is std::getline over the same
// lines held in a std::istringstream.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

#include "platform/null/MemoryFileSystem.h"
#include "runner/File/File_TextReader.h"

namespace {

std::string Lines(size_t size) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(10, 200);
  std::string text;
  while (text.size() < size) {
    text += std::to_string(random() % 100000) + " ";
    text.append(static_cast<size_t>(length(random)), 'a' + static_cast<char>(random() % 26));
    text += (random() % 2 == 0) ? "\r\n" : "\n";
  }
  return text;
}

void BM_TextReadLines(benchmark::State& state) {
  platform::ScopedMemoryFileSystem memory;
  const std::string text = Lines(size_t{4} << 20);
  memory.fs.AddFile("/lines.txt", text);
  const bool fold = state.range(0) != 0;
  for (auto _ : state) {
    auto reader = FileTextReader::Open("/lines.txt", fold);
    size_t bytes = 0;
    double number = 0;
    bool cut = false;
    while (!reader->Eof()) {
      reader->ReadReal(&number, SIZE_MAX);
      bytes += reader->TakeLine(SIZE_MAX, &cut).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextReadLines)->Arg(0)->Arg(1)->ArgName("fold")->Unit(benchmark::kMillisecond);

void BM_StdGetlineLines(benchmark::State& state) {
  const std::string text = Lines(size_t{4} << 20);
  for (auto _ : state) {
    std::istringstream in(text);
    std::string line;
    size_t bytes = 0;
    while (std::getline(in, line)) bytes += line.size() + 1;
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StdGetlineLines)->Unit(benchmark::kMillisecond);

void BM_TextReadLongLine(benchmark::State& state) {
  platform::ScopedMemoryFileSystem memory;
  const size_t size = size_t{64} << 20;
  memory.fs.AddFile("/long.txt", std::string(size, 'x') + "\n");
  for (auto _ : state) {
    auto reader = FileTextReader::Open("/long.txt", false);
    size_t bytes = 0;
    bool cut = false;
    while (!reader->Eof()) bytes += reader->TakeLine(size_t{16} << 20, &cut).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_TextReadLongLine)->Unit(benchmark::kMillisecond);

}  // namespace
