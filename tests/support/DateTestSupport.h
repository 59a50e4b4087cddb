// For the date tests: environment variables (TZ, the locale's) set for one scope, and Python's calendar
// code as the reference (tests/Core/data/date_oracle.py).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Base/Base_Testing.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

namespace test {

// Sets (or, for null, removes) an environment variable until the end of the scope, then restores it.
// The C library reads TZ once and keeps it, and the case maps the locale's variables: tzset() and
// Base_CaseMapReadEnvironment() after each change make them read them again.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (m_had) m_old = old;
    Put(value);
  }
  ~ScopedEnv() { Put(m_had ? m_old.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Put(const char* value) {
    if (value != nullptr) {
      setenv(m_name.c_str(), value, 1);
    } else {
      unsetenv(m_name.c_str());
    }
    tzset();
    Base_CaseMapReadEnvironment();
  }
  std::string m_name;
  std::string m_old;
  bool m_had = false;
};

inline bool HavePythonZoneinfo() {
  return std::system("python3 -c 'import zoneinfo; zoneinfo.ZoneInfo(\"America/New_York\")' >/dev/null 2>&1") == 0;
}

// The oracle's answers to the queries, one line each, in this process's environment (TZ, locale).
inline std::vector<std::string> AskPythonDates(const std::vector<std::string>& queries) {
  const TempDir dir;
  const std::string file = dir.File("queries.txt");
  {
    std::ofstream out(file);
    for (const std::string& q : queries) out << q << "\n";
  }
  const std::string command = "python3 " + test::SourcePath("Core/data/date_oracle.py") + " " + file;
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  EXPECT_EQ(pclose(pipe), 0) << "the date oracle failed";
  EXPECT_EQ(lines.size(), queries.size()) << "the date oracle answered too few lines";
  lines.resize(queries.size());
  return lines;
}

}  // namespace test
