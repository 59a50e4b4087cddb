// Throughput of the checksums and digests over a 1 MiB block (compare with Python's zlib.crc32 and
// hashlib on the same size), and of typed writes into data buffers.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/Buffer/Buffer_Fast.h"
#include "runner/Bytes/Bytes_CRC32.h"
#include "runner/Bytes/Bytes_Digest.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Value.h"

namespace {

std::vector<uint8_t> Block() {
  std::vector<uint8_t> data(1 << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return data;
}

void BM_Bytes_CRC32(benchmark::State& state) {
  const std::vector<uint8_t> data = Block();
  for (auto _ : state) benchmark::DoNotOptimize(CRC32_Buffer(data.data(), static_cast<int64_t>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Bytes_CRC32);

void BM_Bytes_MD5(benchmark::State& state) {
  const std::vector<uint8_t> data = Block();
  char out[33];
  for (auto _ : state) {
    Bytes_MD5Text(data.data(), static_cast<int64_t>(data.size()), out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Bytes_MD5);

void BM_Bytes_SHA1(benchmark::State& state) {
  const std::vector<uint8_t> data = Block();
  char out[41];
  for (auto _ : state) {
    Bytes_SHA1Text(data.data(), static_cast<int64_t>(data.size()), out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Bytes_SHA1);

// 10^7 unsigned bytes written one by one, as a script's buffer_write loop does them, into a fixed
// buffer (aligned path) and a fast buffer.
template <bool kFast>
void BM_Buffer_WriteU8(benchmark::State& state) {
  constexpr int32_t kCount = 10'000'000;
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, 200);
  for (auto _ : state) {
    IBuffer* b = kFast ? static_cast<IBuffer*>(new Buffer_Fast(kCount, 1)) : new IBuffer(kCount, eBuffer_Fixed, 1);
    for (int32_t i = 0; i < kCount; ++i) b->Write(eBuffer_U8, &v);
    benchmark::DoNotOptimize(b->GetDataPtr()[kCount - 1]);
    delete b;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_Buffer_WriteU8<false>)->Name("BM_Buffer_WriteU8_Fixed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Buffer_WriteU8<true>)->Name("BM_Buffer_WriteU8_Fast")->Unit(benchmark::kMillisecond);

}  // namespace
