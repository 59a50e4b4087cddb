// The external rows' own checks: argument counts and kinds of external_define and their messages, and
// the answers of definitions that fail and calls that are refused (no library is needed for these).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_State.h"
#include "runner/File/File_Folders.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::Real;
using valuetest::Str;

std::vector<SValue> Define(int32_t n, int32_t textAt = -1, int32_t extra = 0) {
  std::vector<SValue> args = {Str("nolib.so"), Str("f"), Real(0), Real(0), Real(n)};
  for (int32_t i = 0; i < n + extra; ++i) args.push_back(Real(i == textAt ? 1 : 0));
  return args;
}

TEST(ExternalRows, DefinitionChecksReportTheirTextAndLeaveTheResult) {
  Function_Finalize();
  Function_RegisterExternal();
  File_ResetFolders();
  test::ScopedTestHost host;
  const struct {
    const char* what;
    std::vector<SValue> args;
    const char* message;
    double result;  // -99: not set
  } cases[] = {
      {"too few", {Str("a"), Str("f"), Real(0), Real(0)}, "Wrong number of arguments to external_define()", -99},
      {"count not n + 5", Define(2, -1, 1), "Wrong number of arguments to external_define()", -99},
      {"17 arguments", Define(17), "DLL functions can have at most 16 arguments", -99},
      {"a text among 5", Define(5, 3), "DLL functions with more than 4 arguments cannot have string arguments", -99},
      {"no such library", Define(2, 1), "Error defining an external function.", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedConsoleCapture console;
    EXPECT_EQ(calltest::CallBuiltinReal("external_define", c.args), c.result);
    EXPECT_NE(console.text.find(c.message), std::string::npos) << console.text;
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorOccurred = Code_State().errorAborting = Code_State().codeErrorFlag = false;
  }
  test::ScopedConsoleCapture console;
  EXPECT_EQ(calltest::CallBuiltinReal("external_define0", {Str("nolib.so"), Str("f"), Real(0)}), -1);
  EXPECT_NE(console.text.find("Error defining an external function."), std::string::npos);
  EXPECT_EQ(calltest::CallBuiltinReal("external_call", {Real(5), Real(1)}), 0);
  EXPECT_EQ(calltest::CallBuiltinReal("external_call2", {Real(0), Real(1), Str("x")}), 0);
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Code_State().errorOccurred = Code_State().errorAborting = Code_State().codeErrorFlag = false;
  Core_State().newRoom = ROOM_CODE_NONE;
  Extension_ResetState();
  Function_Finalize();
}

}  // namespace
