// The miscellaneous group called as compiled code calls it (through the built-in call, which pads
// missing arguments): its registration order with and without restricted mode, events performed from
// scripts and their nesting limit, the variable rows' index guard, the overlay switch, and the window
// rows over a null window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "platform/null/NullWindow.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_State.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Display/Display_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"
#include "tests/Function/Function_DateRows.h"
#include "tests/support/ObjectTestSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using regtest::Table;

// The group's rows as its description lists them, block by block.
const Table kEvents = {{"event_inherited", 0}, {"event_perform", 2}, {"event_user", 1}, {"event_perform_object", 3}};
const Table kExternal = {
    {"external_define", -1}, {"external_call", -1},   {"external_free", 1},  {"external_define0", 3},
    {"external_call0", 1},   {"external_define1", 4}, {"external_call1", 2}, {"external_define2", 5},
    {"external_call2", 3},   {"external_define3", 6}, {"external_call3", 4}, {"external_define4", 7},
    {"external_call4", 5},   {"external_define5", 3}, {"external_call5", 6}, {"external_define6", 3},
    {"external_call6", 7},   {"external_define7", 3}, {"external_call7", 8}, {"external_define8", 3},
    {"external_call8", 9},
};
const Table kMisc = {
    {"window_handle", 0},
    {"window_device", 0},
    {"show_debug_message", 1},
    {"show_debug_overlay", 1},
    {"set_program_priority", 1},
    {"set_application_title", 1},
    {"variable_global_exists", 1},
    {"variable_global_get", 1},
    {"variable_global_array_get", 2},
    {"variable_global_array2_get", 3},
    {"variable_global_set", 2},
    {"variable_global_array_set", 3},
    {"variable_global_array2_set", 4},
    {"variable_local_exists", 1},
    {"variable_local_get", 1},
    {"variable_local_array_get", 2},
    {"variable_local_array2_get", 3},
    {"variable_local_set", 2},
    {"variable_local_array_set", 3},
    {"variable_local_array2_set", 4},
    {"clipboard_has_text", 0},
    {"clipboard_set_text", 1},
    {"clipboard_get_text", 0},
};
const Table& kDates = regtest::kDateRows;

Table RegisteredByMisc() {
  const Table out = regtest::RegisteredBy(InitMiscFunctions);
  return out;
}

bool Has(const Table& table, const char* name) {
  return std::any_of(table.begin(), table.end(), [name](const auto& row) { return row.first == name; });
}

// The external-library block is there exactly when restricted mode is off; the rest keeps its order.
TEST(MiscRegistration, OrderAndCountsWithAndWithoutRestrictedMode) {
  ASSERT_EQ(kEvents.size() + kExternal.size() + kMisc.size() + kDates.size(), 97u);
  const bool steamBefore = Core_State().launch.steamEnabled;
  const bool headerBefore = GameData_State().header.steam;
  struct Mode {
    bool steamOption, headerFlag;
  };
  for (const Mode mode : {Mode{false, false}, Mode{true, false}, Mode{false, true}}) {
    Core_State().launch.steamEnabled = mode.steamOption;
    GameData_State().header.steam = mode.headerFlag;
    const bool restricted = mode.steamOption || mode.headerFlag;
    const Table got = RegisteredByMisc();
    const bool external = Has(got, "external_define");
    EXPECT_EQ(external, !restricted) << "restricted mode hides the external-library rows, and only it";
    Table expected = kEvents;
    if (external) expected.insert(expected.end(), kExternal.begin(), kExternal.end());
    expected.insert(expected.end(), kMisc.begin(), kMisc.end());
    expected.insert(expected.end(), kDates.begin(), kDates.end());
    EXPECT_EQ(got, expected) << "restricted " << restricted;
    EXPECT_EQ(got.size(), restricted ? 76u : 97u);
  }
  Core_State().launch.steamEnabled = steamBefore;
  GameData_State().header.steam = headerBefore;
}

// ---- Calls ----

using valuetest::Real;
SValue Text(const char* s) { return valuetest::Str(s); }

// Calls a built-in by name as compiled code does; the arguments stay the caller's.
SValue Call(const char* name, std::vector<SValue> args, CInstance* self = nullptr, CInstance* other = nullptr) {
  int32_t index = -1;
  EXPECT_TRUE(Function_Find(name, &index)) << name;
  SValue result = CodeValue_Undefined();
  if (index < 0) return result;
  std::vector<SValue*> pointers;
  for (SValue& v : args) pointers.push_back(&v);
  Code_State().currentBuiltin = index;
  VM_CallBuiltin(self, other, &result, static_cast<int32_t>(pointers.size()), index, pointers.data());
  return result;
}

void FreeAll(std::vector<SValue>& values) {
  for (SValue& v : values) Value_Free(&v);
}

// What a report leaves behind: its text, and after a fatal one the end of the game under way.
void ForgetErrors() {
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Code_State().errorAborting = false;
  Code_State().errorOccurred = false;
  Core_State().newRoom = ROOM_CODE_NONE;
  platform::Window().ClearQuit();
}

// ---- Events ----

using namespace objtest;
using gamedata::EV_OTHER;
using gamedata::EV_STEP;

class MiscEvents : public ObjectTest {
 protected:
  void SetUp() override {
    // What an earlier test left (a registry, a kept error text) goes before the fixture counts blocks.
    ForgetErrors();
    Function_Finalize();
    ObjectTest::SetUp();
    InitMiscFunctions();
    self.object_index = 0;
    other.object_index = 2;
  }
  void TearDown() override {
    ForgetErrors();
    Function_Finalize();
    ObjectTest::TearDown();
  }
  CInstance self, other;
};

TEST_F(MiscEvents, UserEventsAndPerformsRunOnSelfWithTheCallersOther) {
  Make(0, -1, {{EV_OTHER, 13, kCode5}, {EV_STEP, 0, kCode2}});
  Make(2);
  Call("event_user", {Real(3)}, &self, &other);  // other, subtype 13
  Call("event_perform", {Real(7), Real(13)}, &self, &other);
  Call("event_perform", {Real(3), Real(0.5)}, &self, &other);                 // 0.5 rounds to the step event 0
  Call("event_user", {Real(2)}, &self, &other);                               // nobody handles subtype 12
  Call("event_perform_object", {Real(0), Real(7), Real(13)}, &other, &self);  // obj 0's event, for obj 2's instance
  Call("event_perform_object", {Real(2), Real(7), Real(13)}, &other, &self);  // obj 2 has none
  ASSERT_EQ(Functions(), (std::vector<int>{5, 5, 2, 5}));
  EXPECT_EQ(g_trace[0].self, &self);
  EXPECT_EQ(g_trace[0].other, &other);
  EXPECT_EQ(g_trace[0].eventType, EV_OTHER);
  EXPECT_EQ(g_trace[0].eventSubtype, 13);
  EXPECT_EQ(g_trace[3].self, &other);
  EXPECT_EQ(g_trace[3].eventObject, 0);
}

TEST_F(MiscEvents, InheritedRunsTheParentsVersionFoundFromTheParentUp) {
  Make(0, -1, {{EV_STEP, 2, kCode2}});
  Make(1, 0);                             // no end step of its own
  Make(5, 1, {{EV_STEP, 2, kRunHook}});   // its grandparent has one
  Make(6, -1, {{EV_STEP, 2, kRunHook}});  // no parent at all
  g_hook = [](CInstance* s, CInstance* o) { Call("event_inherited", {}, s, o); };
  EXPECT_TRUE(PerformEvent(&self, &other, 5, EV_STEP, 2));
  EXPECT_TRUE(PerformEvent(&self, &other, 6, EV_STEP, 2));
  ASSERT_EQ(Functions(), (std::vector<int>{99, 2, 99}));
  EXPECT_EQ(g_trace[1].eventObject, 0);
  EXPECT_EQ(g_trace[1].eventType, EV_STEP);
  EXPECT_EQ(g_trace[1].eventSubtype, 2);
  EXPECT_EQ(g_trace[1].self, &self);
  EXPECT_EQ(g_trace[1].other, &other);
  EXPECT_EQ(g_trace[1].depth, 2);
}

// A user event that performs itself: 32 nested performs run, the 33rd is a fatal error that ends
// the game.
TEST_F(MiscEvents, TheThirtyThirdNestedPerformEndsTheGame) {
  Make(0, -1, {{EV_OTHER, 10, kRunHook}});
  g_hook = [](CInstance* s, CInstance* o) { Call("event_user", {Real(0)}, s, o); };
  try {
    Call("event_user", {Real(0)}, &self, &other);
    ADD_FAILURE() << "the game went on";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, -1);
  }
  EXPECT_EQ(g_trace.size(), 32u);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("PerformEvent recursion depth failure - check for infinite loops, "
                                      "check objects for parenting"),
            std::string::npos)
      << m_host.errorBoxes[0];
  EXPECT_EQ(InstanceEvent_Depth(), 0);
}

// ---- Variables: the index guard (the rest runs in the script suite) ----

class MiscVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Finalize();
    InitMiscFunctions();
    Variable_PrepareGlobals();
  }
  void TearDown() override {
    ForgetErrors();
    Variable_PrepareGlobals();
    Function_Finalize();
  }
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
};

TEST_F(MiscVariables, IndexesOf32000AreReportedAndNothingIsReadOrWritten) {
  struct Refused {
    const char* name;
    std::vector<double> indexes;
  };
  const Refused refused[] = {
      {"variable_global_array_get", {32000}},        {"variable_global_array2_get", {32000, 0}},
      {"variable_global_array2_get", {0, 32000}},    {"variable_global_array_set", {32000}},
      {"variable_global_array2_set", {0, 32000.4}},  {"variable_local_array_get", {32000}},
      {"variable_local_array2_set", {32000, 32000}},
  };
  CInstance self;
  self.variables = new CVariableList();
  for (const Refused& r : refused) {
    host.errorBoxes.clear();
    std::vector<SValue> args{Text("never_named")};
    for (double i : r.indexes) args.push_back(Real(i));
    args.push_back(Real(7));  // the value of a set
    SValue result = Call(r.name, args, &self);
    EXPECT_EQ(CodeValue_Kind(&result), static_cast<uint32_t>(VALUE_UNDEFINED)) << r.name;
    ASSERT_EQ(host.errorBoxes.size(), 1u) << r.name;
    EXPECT_NE(host.errorBoxes[0].find("Array index >= 32000"), std::string::npos) << host.errorBoxes[0];
    EXPECT_TRUE(host.errorBoxCanIgnore[0]) << "the report is not fatal";
    FreeAll(args);
  }
  // Refused before the name is looked at: it never became a known variable, as any other use makes it.
  EXPECT_EQ(Code_Variable_FindUser("never_named"), -1);
  std::vector<SValue> named{Text("named_by_exists")};
  EXPECT_EQ(Call("variable_local_exists", named, &self).val, 1);
  EXPECT_GE(Code_Variable_FindUser("named_by_exists"), 0);
  FreeAll(named);
  EXPECT_EQ(self.variables->Count(), 0);
  EXPECT_EQ(CodeVariable_Globals()->Count(), 0);
  delete self.variables;

  // The last ones in range go through: [0, 31999] and [31999, 31999].
  host.errorBoxes.clear();
  std::vector<SValue> args{Text("edge"), Real(31999), Real(5)};
  Call("variable_global_array_set", args);
  std::vector<SValue> args2{Text("edge"), Real(31999), Real(31999), Real(6)};
  Call("variable_global_array2_set", args2);
  SValue one = Call("variable_global_array2_get", {Text("edge"), Real(0), Real(31999)});
  SValue two = Call("variable_global_array2_get", {Text("edge"), Real(31999), Real(31999)});
  EXPECT_EQ(one.val, 5);
  EXPECT_EQ(two.val, 6);
  EXPECT_TRUE(host.errorBoxes.empty());
  FreeAll(args);
  FreeAll(args2);
}

TEST_F(MiscVariables, APlainSetMakesTheGlobalAOneElementArray) {
  std::vector<SValue> args{Text("score"), Real(5)};
  Call("variable_global_set", args);
  SValue got = Call("variable_global_get", {Text("score")});
  EXPECT_EQ(CodeValue_Kind(&got), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(got.val, 5);
  SValue whole = CodeValue_Undefined();
  ASSERT_TRUE(CodeVariable_Globals()->Get(Code_Variable_Find("score"), ARRAY_INDEX_NONE, &whole));
  ASSERT_EQ(CodeValue_Kind(&whole), static_cast<uint32_t>(VALUE_ARRAY));
  ASSERT_EQ(whole.arr->rowCount, 1);
  EXPECT_EQ(whole.arr->rows[0].length, 1);
  Value_Free(&whole);
  FreeAll(args);
}

// ---- The overlay switch ----

TEST(MiscOverlay, OnlyOneRealSwitchesTheFrameTimeBitAndTheOthersStay) {
  Function_Finalize();
  InitMiscFunctions();
  int32_t& flags = Core_State().launch.debugOverlayFlags;
  const int32_t before = flags;
  flags = OVERLAY_AUDIO | OVERLAY_FPS;
  Call("show_debug_overlay", {Real(0.5)});
  EXPECT_EQ(flags, OVERLAY_AUDIO);
  Call("show_debug_overlay", {Real(0.6)});
  EXPECT_EQ(flags, OVERLAY_AUDIO | OVERLAY_FPS);
  std::vector<SValue> text{Text("0")};
  Call("show_debug_overlay", text);
  Call("show_debug_overlay", {Real(0), Real(0)});
  EXPECT_EQ(flags, OVERLAY_AUDIO | OVERLAY_FPS) << "a string or two arguments change nothing";
  FreeAll(text);
  flags = before;
  Function_Finalize();
}

// ---- The window rows ----

TEST(MiscWindow, TitleClipboardHandleAndDevice) {
  Function_Finalize();
  InitMiscFunctions();
  Display_ResetWindowState();
  platform::ScopedNullWindow null;
  ASSERT_TRUE(null.window.Create(64, 48, "game"));
  Display_SetCaption("kept caption");

  std::vector<SValue> title{Text("Grüße")};
  Call("set_application_title", title);
  EXPECT_EQ(null.window.Caption(), "Grüße");
  EXPECT_STREQ(Display_GetCaption(), "kept caption") << "window_get_caption keeps its own";
  Call("set_application_title", {Real(3)});
  EXPECT_EQ(null.window.Caption(), "Grüße");
  FreeAll(title);

  EXPECT_EQ(Call("clipboard_has_text", {}).val, 0);
  SValue got = Call("clipboard_get_text", {});
  ASSERT_EQ(CodeValue_Kind(&got), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_STREQ(got.str, "");
  Value_Free(&got);
  std::vector<SValue> text{Text("snow ❄ 雪")}, empty{Text("")};
  SValue set = Call("clipboard_set_text", text);
  EXPECT_EQ(CodeValue_Kind(&set), static_cast<uint32_t>(VALUE_UNDEFINED)) << "no result for a text";
  set = Call("clipboard_set_text", empty);
  EXPECT_EQ(CodeValue_Kind(&set), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(set.val, 0);
  EXPECT_EQ(Call("clipboard_has_text", {}).val, 1);
  got = Call("clipboard_get_text", {});
  EXPECT_STREQ(got.str, "snow ❄ 雪") << "the empty text left the clipboard alone";
  Value_Free(&got);
  FreeAll(text);
  FreeAll(empty);

  SValue handle = Call("window_handle", {});
  EXPECT_EQ(CodeValue_Kind(&handle), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(handle.ptr, nullptr) << "a headless window has no system handle";
  platform::gfx::RecordingDevice device;
  gfx::IDevice* previous = Graphics_GetDevice();
  Graphics_SetDevice(&device);
  SValue dev = Call("window_device", {});
  EXPECT_EQ(CodeValue_Kind(&dev), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(dev.ptr, static_cast<void*>(static_cast<platform::gfx::IDevice*>(&device)));
  Graphics_SetDevice(previous);
  Display_ResetWindowState();
  Function_Finalize();
}

}  // namespace
