// The platform module's rows as scripts call them: their argument checks and reports, the phone-tile
// log lines, the release-mode switch, the GUI mouse's range, address opening through a launcher that
// records argument vectors, the UTF-16 digest and the console stubs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Process.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/IO/IO_Main.h"
#include "runner/Run/Run_State.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/TestSupport.h"

namespace {

SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}
SValue Text(const char* t) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, t);
  return v;
}

class RecordingLauncher final : public platform::IProcessLauncher {
 public:
  int64_t Start(const std::vector<std::string>& argv, const std::string&) override {
    starts.push_back(argv);
    return 1;
  }
  bool Running(int64_t) override { return false; }
  std::vector<std::vector<std::string>> starts;
};

class QovoRows : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Finalize();
    Qovo_RegisterFunctions();
    m_previous = platform::ProcessLauncher_Set(&launcher);
  }
  void TearDown() override {
    platform::ProcessLauncher_Set(m_previous);
    Function_Finalize();
    VirtualKey_DeleteAll();
  }
  std::string Call(const char* name, std::vector<SValue> args) {
    SValue r = calltest::CallBuiltin(name, std::move(args));
    std::string out = CodeValue_Kind(&r) == VALUE_STRING ? std::string(r.str)
                      : CodeValue_Kind(&r) == VALUE_REAL ? std::to_string(static_cast<long long>(r.val))
                                                         : "undefined";
    Value_Free(&r);
    return out;
  }

  RecordingLauncher launcher;
  test::ScopedTestHost host;
  test::ScopedErrorRecorder errors;
  test::ScopedConsoleCapture console;

 private:
  platform::IProcessLauncher* m_previous = nullptr;
};

TEST_F(QovoRows, ServiceRowsCheckTheirArguments) {
  const struct {
    const char* name;
    std::vector<double> reals;
    const char* error;  // "" for none
  } cases[] = {
      {"ads_move", {0, 0, 5}, "Illegal advertising slot number"},
      {"ads_move", {0, 0, -1}, "Illegal advertising slot number"},
      {"ads_move", {0, 0, 4}, ""},
      {"ads_disable", {5}, "Illegal advertising slot number"},
      {"ads_enable", {1, 2, 3}, ""},
      {"virtual_key_show", {0}, "Illegal virtual key handle"},
      {"virtual_key_delete", {129}, "Illegal virtual key handle"},
      {"code_is_compiled", {}, ""},
  };
  for (const auto& c : cases) {
    errors.errors.clear();
    std::vector<SValue> args;
    for (double d : c.reals) args.push_back(Real(d));
    Call(c.name, std::move(args));
    if (*c.error == '\0') {
      EXPECT_TRUE(errors.errors.empty()) << c.name;
    } else {
      ASSERT_EQ(errors.errors.size(), 1u) << c.name;
      EXPECT_NE(errors.errors[0].find(c.error), std::string::npos) << c.name << ": " << errors.errors[0];
    }
  }
  errors.errors.clear();
  EXPECT_EQ(Call("shop_leave_rating", {Text("a"), Text("b"), Real(1), Text("d")}), "0");
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Illegal argument type"), std::string::npos);

  EXPECT_EQ(Call("virtual_key_add", {Real(1), Real(2), Real(30), Real(40), Real(65)}), "1");
  errors.errors.clear();
  Call("virtual_key_show", {Real(1)});
  Call("virtual_key_delete", {Real(1)});
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(QovoRows, FixedAnswersOfTheServicesThisPlatformLacks) {
  const struct {
    const char* name;
    const char* result;
  } cases[] = {{"url_get_domain", "localhost"},
               {"facebook_status", "IDLE"},
               {"display_get_dpi_x", "96"},
               {"code_is_compiled", "1"},
               {"xboxone_get_user_count", "-1"},
               {"Qovo_GetDevice", "-1"},
               {"device_ios_get_image", "-1"},
               {"extension_stubfunc_string", ""},
               {"vaultkeepIsLoaded", ""},
               {"qvg_player_restarted", "0"},
               {"os_is_paused", "0"}};
  for (const auto& c : cases) EXPECT_EQ(Call(c.name, {}), c.result) << c.name;
  EXPECT_EQ(Call("md5_string_unicode", {Text("abc")}), "ce1473cf80c6b3fda8e3dfc006adc315");
  EXPECT_EQ(Call("md5_string_utf8", {Text("abc")}), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("base64_encode", {Real(3)}), "");
  // Device 10 is no device: the row leaves its result alone.
  EXPECT_EQ(Call("device_mouse_x_to_gui", {Real(10)}), "undefined");
  EXPECT_EQ(Call("device_mouse_raw_x", {Real(10)}), "0");
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(QovoRows, PhoneTilesLogWhetherTheirArgumentsMatch) {
  Call("winphone_tile_count", {Text("three")});
  Call("winphone_tile_count", {Real(3)});
  Call("winphone_tile_wide_content", {Real(1), Real(2)});
  Call("winphone_tile_cycle_images", {});
  EXPECT_EQ(console.text,
            "incorrect arguments to winphone_tile_count( count )\n"
            "Windows Phone functionality not supported on this platform\n"
            "incorrect arguments to winphone_tile_wide_content( content, index )\n"
            "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_NE(errors.errors[0].find("Illegal argument type"), std::string::npos);
  EXPECT_NE(errors.errors[1].find("Illegal argument count"), std::string::npos);
}

TEST_F(QovoRows, ReleaseModeNeedsARealAndAnalyticsPairsAreChecked) {
  Run_State().releaseMode = false;
  Call("cvl_release_mode", {Text("on")});
  EXPECT_FALSE(Run_State().releaseMode);
  Call("cvl_release_mode", {Real(0.6)});
  EXPECT_TRUE(Run_State().releaseMode);
  Call("cvl_release_mode", {Real(0.5)});
  EXPECT_FALSE(Run_State().releaseMode);
  Call("analytics_event_ext", {Text("level"), Text("score"), Real(3), Text("trailing")});
  Call("analytics_event_ext", {Text("level"), Real(3), Text("score")});
  ASSERT_EQ(host.errorBoxes.size(), 2u);
  EXPECT_NE(host.errorBoxes[0].find("Too few arguments to cvl_release_mode()"), std::string::npos);
  EXPECT_NE(host.errorBoxes[1].find("malformed analytics parameter must be string, number pair"), std::string::npos);
}

TEST_F(QovoRows, UrlFormsOpenTheirFirstArgumentAsAnArgumentVector) {
  Call("url_open", {Text("https://example.com/?q=a;b")});
  Call("url_open_ext", {Text("http://example.com"), Text("_blank")});
  Call("Qovo_OpenURL_full", {Text("mailto:a@example.com"), Real(0), Real(0)});
  Call("url_open", {Text("`reboot`")});
  Call("url_open", {Real(1)});
  ASSERT_EQ(launcher.starts.size(), 3u);
  EXPECT_EQ(launcher.starts[0], (std::vector<std::string>{"xdg-open", "https://example.com/?q=a;b"}));
  EXPECT_EQ(launcher.starts[1][1], "http://example.com");
  EXPECT_EQ(launcher.starts[2][1], "mailto:a@example.com");
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Illegal argument type"), std::string::npos);
}

}  // namespace
