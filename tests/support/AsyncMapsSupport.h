// Result maps of asynchronous events recorded as text, for tests that check what a request delivers.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runner/Run/Run_Async.h"

namespace test {

// Each map as "key=value ..." in the order the keys were added; texts in single quotes.
struct RecordingAsyncMaps : IAsyncMaps {
  std::vector<std::string> maps;
  int32_t Create() override {
    maps.emplace_back();
    return static_cast<int32_t>(maps.size()) - 1;
  }
  void Add(int32_t map, const std::string& entry) {
    std::string& m = maps[static_cast<size_t>(map)];
    m += (m.empty() ? "" : " ") + entry;
  }
  void AddReal(int32_t map, const char* key, double v) override { Add(map, std::string(key) + "=" + Numeric(v)); }
  void AddText(int32_t map, const char* key, const char* v) override { Add(map, std::string(key) + "='" + v + "'"); }
  // 64-bit integers with a trailing "L"; a list of maps as "[map; map]" with each map's record.
  void AddInt64(int32_t map, const char* key, int64_t v) override {
    Add(map, std::string(key) + "=" + std::to_string(v) + "L");
  }
  void AddMapList(int32_t map, const char* key, const int32_t* listed, int32_t count) override {
    std::string text = std::string(key) + "=[";
    for (int32_t i = 0; i < count; ++i) text += (i > 0 ? "; " : "") + maps[static_cast<size_t>(listed[i])];
    Add(map, text + "]");
  }
  void Destroy(int32_t) override {}
  static std::string Numeric(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
};

}  // namespace test
