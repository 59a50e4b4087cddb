// Shared by the data-structure tests: a fixture that starts and ends with no structure alive and fails
// a test that leaves memory-manager blocks behind, and short value helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_State.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace dstest {

using valuetest::Int32;
using valuetest::Int64;
using valuetest::Real;
using valuetest::ScopedValue;
using valuetest::Str;

class DsTest : public valuetest::ValueTest {
 protected:
  void SetUp() override {
    DS_ResetState();
    valuetest::ValueTest::SetUp();
  }
  void TearDown() override {
    DS_ResetState();
    valuetest::ValueTest::TearDown();
  }
};

// A value owned by the test: released at the end of the scope.
struct Held {
  SValue v;
  explicit Held(SValue value) : v(value) {}
  ~Held() { Value_Free(&v); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  const SValue* operator&() const { return &v; }
};

// A readable form of a value for comparisons: 1.5, "text", <kind N>.
inline std::string Show(const SValue* v) {
  if (v == nullptr) return "<none>";
  if (v->kind == VALUE_REAL) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v->val);
    return buf;
  }
  if (v->kind == VALUE_STRING) return v->str != nullptr ? "\"" + std::string(v->str) + "\"" : "<no text>";
  return "<kind " + std::to_string(v->kind) + ">";
}

inline bool HavePython() { return std::system("python3 -c 'import zlib, struct, json' >/dev/null 2>&1") == 0; }

// What a Python program prints when it reads `input` on its standard input; `status` gets its exit
// status. Program and input go through files, so neither needs quoting.
inline std::string RunPython(const std::string& program, const std::string& input, int* status,
                             const std::string& args = "") {
  test::TempDir dir;
  const std::string script = dir.File("check.py");
  const std::string data = dir.File("input");
  for (const auto& [path, text] : {std::pair{script, program}, std::pair{data, input}}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const std::string command = "python3 " + script + " " + args + " < " + data;
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  if (p == nullptr) {
    *status = -1;
    return out;
  }
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  *status = pclose(p);
  return out;
}

}  // namespace dstest
