// Start-up from the game's application id, on the platform's own backend (no client library) and on a
// fake one: the lines written, the id file, failures that stay final, the pump and shut-down.
#include "runner/Steam/Steam_Layer.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/Steam/Steam_Services.h"
#include "runner/Steam/Steam_Testing.h"
#include "tests/Steam/Steam_TestSupport.h"

namespace {

class SteamLayerTest : public test::SteamFixture {};

TEST_F(SteamLayerTest, ApplicationIdZeroDoesNothingAtAll) {
  Steam_SetBackend(nullptr);
  GameData_State().header.steamAppId = 0;
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(console.text, "");
  EXPECT_FALSE(fs.Contents("/opt/game/steam_appid.txt").has_value());
  // Not even a failure was recorded: the layer is simply unused.
  Steam_Init();
  EXPECT_EQ(console.text, "");
}

TEST_F(SteamLayerTest, WithoutAClientLibraryTheStartFailsOnceWithItsLines) {
  Steam_SetBackend(nullptr);
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(console.text,
            "steamfile:/opt/game/steam_appid.txt\n"
            "Steam_Init\n"
            "ERROR: Failed to load steam_api.dll error 126\n"
            "SteamInit failed: Error loading steam_api.dll\n");
  EXPECT_EQ(fs.Contents("/opt/game/steam_appid.txt").value_or("<none>"), "480");
  console.text.clear();
  Steam_Init();
  EXPECT_EQ(console.text, "Steam already initialised\n");
  Steam_Shutdown();
  EXPECT_EQ(console.text, "Steam already initialised\n");
}

TEST_F(SteamLayerTest, FailedStartsReportEveryCauseAndUnload) {
  const struct {
    const char* what;
    int32_t appId;
    void (*script)(test::FakeSteamBackend&);
    const char* lines;
  } cases[] = {
      {"missing entry points", 480,
       [](test::FakeSteamBackend& f) {
         f.missing = {{"SteamUGC", 127}, {"SteamAPI_RegisterCallResult", 127}};
       },
       "steamfile:/opt/game/steam_appid.txt\nSteam_Init\n"
       "ERROR: Failed to find function SteamUGC error 127\n"
       "ERROR: Failed to find function SteamAPI_RegisterCallResult error 127\n"
       "SteamInit failed: Failed to find steam api functions\n"},
      {"client not running, negative id", -7, [](test::FakeSteamBackend& f) { f.initOk = false; },
       "Steam_Init\nSteamAPI_Init() failed\n"
       "SteamInit failed: Steam must be running to play this game (SteamAPI_Init() failed)\n"},
  };
  for (const auto& c : cases) {
    Steam_ResetState();
    fake = test::FakeSteamBackend{};
    Steam_SetBackend(&fake);
    c.script(fake);
    fs.RemoveFile("/opt/game/steam_appid.txt");
    GameData_State().header.steamAppId = c.appId;
    console.text.clear();
    Steam_Init();
    EXPECT_FALSE(Steam_IsInitialised()) << c.what;
    EXPECT_EQ(console.text, c.lines) << c.what;
    EXPECT_EQ(fake.calls.back(), "Unload") << c.what;
    EXPECT_EQ(fs.Contents("/opt/game/steam_appid.txt").has_value(), c.appId > 0) << c.what;
  }
}

TEST_F(SteamLayerTest, UnwritableIdFileIsReportedAndTheStartGoesOn) {
  fs.programPath = "/missing/runner";
  Steam_Init();
  EXPECT_TRUE(Steam_IsInitialised());
  EXPECT_NE(console.text.find("Failed to open /missing/steam_appid.txt\n"), std::string::npos) << console.text;
}

TEST_F(SteamLayerTest, StartPumpAndShutDown) {
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"Load", "Init", "RequestCurrentStats", "HookScreenshots 1"}));
  ASSERT_NE(fake.warningHook, nullptr);
  console.text.clear();
  fake.warningHook(1, "careful %s\n");
  EXPECT_EQ(console.text, "careful %s\n");

  // Results arrive only inside the pump.
  fake.pending.push_back([](ISteamEvents* e) { e->OverlayActivated(true); });
  EXPECT_EQ(SteamOverlay_Active(), 0);
  Steam_Update();
  EXPECT_EQ(SteamOverlay_Active(), 1);

  console.text.clear();
  fake.calls.clear();
  Steam_Shutdown();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(console.text, "Steam_Shutdown\n");
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"Shutdown", "Unload"}));
  Steam_Shutdown();
  EXPECT_EQ(fake.calls.size(), 2u);
}

TEST_F(SteamLayerTest, UserQueries) {
  fake.steamId = 0x0110000112345678ull;
  Steam_Init();
  EXPECT_EQ(Steam_GetUserSteamID(), 0x0110000112345678ull);
  EXPECT_EQ(Steam_GetUserAccountID(), 0x12345678u);
  EXPECT_EQ(Steam_GetAppID(), 480u);
  EXPECT_TRUE(Steam_IsUserLoggedOn());
}

}  // namespace
