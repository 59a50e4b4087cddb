// Every built-in, in the order that fixes its index, with its argument count: game data and compiled
// code name built-ins by index, so the whole list must not move when bindings move between files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

regtest::Table ReadRows(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return regtest::ParseRows(text.c_str());
}

TEST(AllRegistration, EveryBuiltInKeepsItsIndexAndCount) {
  const regtest::Table expected = ReadRows(test::SourcePath("Function/data/builtins.txt"));
  ASSERT_FALSE(expected.empty());
  const regtest::Table registered = regtest::RegisteredBy(InitCVLFunctions);
  ASSERT_EQ(registered.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(registered[i], expected[i]) << "built-in index " << i;
  }
}

}  // namespace
