// Fixtures of the display tests: the display, window and surface families registered alone so that
// built-ins can be called by name, over a null window with settable displays.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/null/NullWindow.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Run/Run_Loop.h"

namespace test {

class DisplayBuiltins {
 public:
  DisplayBuiltins() {
    Function_Finalize();
    Function_RegisterDisplay();
    Function_RegisterScreenRead();
    Function_RegisterSurface();
  }
  ~DisplayBuiltins() { Function_Finalize(); }
  DisplayBuiltins(const DisplayBuiltins&) = delete;
  DisplayBuiltins& operator=(const DisplayBuiltins&) = delete;

  SValue Call(const char* name, std::initializer_list<double> reals) {
    std::vector<SValue> args;
    for (double r : reals) {
      SValue v{};
      CodeValue_SetReal(&v, r);
      args.push_back(v);
    }
    return CallValues(name, args);
  }
  // The arguments belong to the caller (strings among them are freed by it).
  SValue CallValues(const char* name, std::vector<SValue> args) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = CodeValue_Undefined();
    if (id < 0) return result;
    Code_State().currentBuiltin = id;
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
    return result;
  }
  double Real(const char* name, std::initializer_list<double> reals = {}) {
    SValue r = Call(name, reals);
    EXPECT_EQ(CodeValue_Kind(&r), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double value = r.val;
    Value_Free(&r);
    return value;
  }
};

inline SValue Text(const char* s) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, s);
  return v;
}

// The display state at its start with a null window of 640 x 480 installed.
class NullDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display_ResetWindowState();
    Display_State().deviceResetCountdown = 0;
    ASSERT_TRUE(null.window.Create(640, 480, "game"));
  }
  void TearDown() override {
    Display_ResetWindowState();
    Display_State().deviceResetCountdown = 0;
  }
  platform::ScopedNullWindow null;
};

}  // namespace test
