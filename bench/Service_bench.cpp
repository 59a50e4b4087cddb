// Reading a 64 KiB reply of rows from the game service (the largest the client reads).
// bench/service_reply_python.py runs the same steps in Python for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "game/Service/Reply.h"

namespace {

// A keypair reply of score rows filling 64 KiB, as the service lists records.
std::string RowsReply() {
  std::string body = "success:\"true\"\r\n";
  for (int i = 0;; ++i) {
    const std::string row = "id:\"" + std::to_string(i) + "\"\r\nname:\"player " + std::to_string(i) +
                            "\"\r\nscore:\"" + std::to_string(i * 7) + " points\"\r\n";
    if (body.size() + row.size() > service::kReplyLimit) break;
    body += row;
  }
  return body;
}

void BM_ServiceParseRows64K(benchmark::State& state) {
  const std::string body = RowsReply();
  size_t fields = 0;
  for (auto _ : state) {
    const service::ReplyOutcome o = service::ParseReply(service::kRows, body);
    fields = o.fields.size();
    benchmark::DoNotOptimize(fields);
  }
  state.counters["fields"] = static_cast<double>(fields);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ServiceParseRows64K)->Unit(benchmark::kMicrosecond);

}  // namespace
