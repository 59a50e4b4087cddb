// The dialogs through a scripted provider: blocking answers, asynchronous requests shown one at a
// time oldest first and delivered with their exact result maps, the headless policy, and the texts.
#include "runner/Run/Run_Interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "tests/support/AsyncMapsSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Strings = std::vector<std::string>;

using RecordingMaps = test::RecordingAsyncMaps;

// Records what comes on screen; blocking answers are set beforehand.
struct ScriptedDialogs : IDialogProvider {
  Strings shown;
  bool yes = true;
  bool ok = true;
  std::string typed;
  void Open(const SDialogView& v) override {
    shown.push_back(std::to_string(v.id) + ":" + std::to_string(v.kind) + ":" + v.prompt + ":" + v.defaultText + ":" +
                    v.password);
  }
  void Message(const char*, const char* text) override { shown.push_back(std::string("message:") + text); }
  bool Question(const char* caption, const char* text) override {
    shown.push_back(std::string("question:") + caption + ":" + text);
    return yes;
  }
  bool Input(const char*, const char* prompt, const char* def, std::string* out) override {
    shown.push_back(std::string("input:") + prompt + ":" + def);
    if (ok) *out = typed;
    return ok;
  }
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Run_ResetState();
    RunAsync_SetMaps(&maps);
    Run_DialogSetProvider(&provider);
  }
  void TearDown() override {
    Run_DialogSetProvider(nullptr);
    RunAsync_SetMaps(nullptr);
    Run_ResetState();
  }
  RecordingMaps maps;
  ScriptedDialogs provider;
  test::ScopedTestHost host;
};

TEST_F(Dialogs, AsynchronousInputsOneAtATimeOldestFirst) {
  const int32_t first = Run_DialogQueue(DIALOG_INPUT, "Username:", "");
  const int32_t second = Run_DialogQueue(DIALOG_INPUT, "Token:", "abc");
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(provider.shown, (Strings{std::to_string(first) + ":0:Username:::"}));
  Async_ProcessAll();  // nothing answered yet
  EXPECT_TRUE(maps.maps.empty());
  EXPECT_FALSE(Run_DialogAnswer(second, true, "x"));  // not on screen yet
  ASSERT_TRUE(Run_DialogAnswer(first, true, "alice"));
  Async_ProcessAll();
  ASSERT_EQ(maps.maps.size(), 1u);
  EXPECT_EQ(maps.maps[0], "id=" + std::to_string(first) + " result='alice' value=0 status=1");
  ASSERT_EQ(provider.shown.size(), 2u);  // the second comes up once the first is delivered
  EXPECT_EQ(provider.shown[1], std::to_string(second) + ":0:Token::abc:");
  ASSERT_TRUE(Run_DialogAnswer(second, false, "ignored"));
  Async_ProcessAll();
  ASSERT_EQ(maps.maps.size(), 2u);
  EXPECT_EQ(maps.maps[1], "id=" + std::to_string(second) + " result='' value=0 status=0");
  EXPECT_EQ(Run_DialogQueueLength(), 0);
}

TEST_F(Dialogs, ResultMapsOfEachKind) {
  struct Case {
    DialogKind kind;
    bool ok;
    std::string text, password, map;
  };
  const Case cases[] = {
      {DIALOG_INPUT, true, "2.5", "", "result='2.5' value=2.5 status=1"},
      {DIALOG_QUESTION, true, "", "", "result='1' value=1 status=1"},
      {DIALOG_QUESTION, false, "", "", "result='' value=0 status=0"},
      {DIALOG_MESSAGE, true, "", "", "status=1"},
      {DIALOG_LOGIN, true, "ab", "cd", "username='ab' password='cd' status=3"},
      {DIALOG_LOGIN, true, "", "cd", "username='' password='cd' status=0"},
      {DIALOG_LOGIN, false, "ab", "cd", "username='' password='' status=0"},
  };
  for (const Case& c : cases) {
    maps.maps.clear();
    const int32_t id = Run_DialogQueue(c.kind, "p", "user", "secret");
    ASSERT_TRUE(Run_DialogAnswer(id, c.ok, c.text, c.password));
    Async_ProcessAll();
    ASSERT_EQ(maps.maps.size(), 1u);
    EXPECT_EQ(maps.maps[0], "id=" + std::to_string(id) + " " + c.map);
  }
  EXPECT_EQ(provider.shown.back(), std::to_string(Run_State().async.nextRequestId - 1) + ":3:p:user:secret");
}

TEST_F(Dialogs, HeadlessNeverBlocks) {
  Run_DialogSetProvider(nullptr);
  EXPECT_FALSE(Run_DialogShowQuestion("Would you like to end the game?"));
  std::string typed = "kept";
  EXPECT_FALSE(Run_DialogGetString("Name", "x", &typed));
  EXPECT_EQ(typed, "kept");
  EXPECT_EQ(Run_DialogGetInteger("n", "8", 8), 8);
  Run_DialogShowMessage("hello");
  // Each asynchronous kind is answered at once: message OK, the others cancelled.
  for (DialogKind kind : {DIALOG_MESSAGE, DIALOG_QUESTION, DIALOG_INPUT, DIALOG_LOGIN})
    Run_DialogQueue(kind, "p", "d", "pw");
  Async_ProcessAll();
  EXPECT_EQ(maps.maps, (Strings{"id=0 status=1", "id=1 result='' value=0 status=0", "id=2 result='' value=0 status=0",
                                "id=3 username='' password='' status=0"}));
}

TEST_F(Dialogs, BlockingFormsAskTheProvider) {
  Run_DialogSetCaption(nullptr);
  provider.yes = true;
  EXPECT_TRUE(Run_DialogShowQuestion("Quit?"));
  provider.yes = false;
  EXPECT_FALSE(Run_DialogShowQuestion("Quit?"));
  EXPECT_EQ(provider.shown[0], "question:Made with Corvalen: Vexlor:Quit?");
  provider.typed = "42.5";
  EXPECT_EQ(Run_DialogGetInteger("n", "7", 7), 42.5);
  provider.ok = false;
  EXPECT_EQ(Run_DialogGetInteger("n", "8", 8), 8);
}

TEST_F(Dialogs, TypedTextIsCappedAtTheEditFieldsLimit) {
  // 4,095 units of "a" and then a character that takes two units: it no longer fits whole.
  const std::string snow = "\xF0\x9F\x8C\xA8";  // U+1F328, a surrogate pair in UTF-16
  provider.typed = std::string(4095, 'a') + snow;
  std::string typed;
  ASSERT_TRUE(Run_DialogGetString("p", "", &typed));
  EXPECT_EQ(typed, std::string(4095, 'a'));
  provider.typed = std::string(4094, 'a') + snow + "b";
  ASSERT_TRUE(Run_DialogGetString("p", "", &typed));
  EXPECT_EQ(typed, std::string(4094, 'a') + snow);
  const int32_t id = Run_DialogQueue(DIALOG_INPUT, "p", "");
  ASSERT_TRUE(Run_DialogAnswer(id, true, std::string(5000, 'x')));
  Async_ProcessAll();
  ASSERT_EQ(maps.maps.size(), 1u);
  EXPECT_EQ(maps.maps[0].find("result='" + std::string(4096, 'x') + "'"), maps.maps[0].find("result="));
  EXPECT_EQ(maps.maps[0].find(std::string(4097, 'x')), std::string::npos);
}

// A default text (a login's user name and password too) goes into the dialog's buffer of 8,193 bytes:
// a longer one is cut there, before a character that would not fit whole.
TEST_F(Dialogs, DefaultTextsAreCutAtTheBuffersSize) {
  const std::string e = "\xC3\xA9";  // two bytes
  const struct {
    std::string given, shown;
  } cases[] = {
      {std::string(8193, 'a'), std::string(8193, 'a')},
      {std::string(9000, 'a'), std::string(8193, 'a')},
      {std::string(8192, 'a') + e, std::string(8192, 'a')},
      {std::string(8191, 'a') + e + "b", std::string(8191, 'a') + e},
  };
  for (const auto& c : cases) {
    provider.shown.clear();
    std::string typed;
    provider.ok = false;
    Run_DialogGetString("p", c.given.c_str(), &typed);
    const int32_t input = Run_DialogQueue(DIALOG_INPUT, "p", c.given.c_str());
    ASSERT_TRUE(Run_DialogAnswer(input, false, ""));
    Async_ProcessAll();
    Run_DialogQueue(DIALOG_LOGIN, "", c.given.c_str(), c.given.c_str());
    ASSERT_EQ(provider.shown.size(), 3u);
    EXPECT_EQ(provider.shown[0], "input:p:" + c.shown) << c.given.size();
    EXPECT_EQ(provider.shown[1], std::to_string(input) + ":0:p:" + c.shown + ":") << c.given.size();
    EXPECT_EQ(provider.shown[2], std::to_string(input + 1) + ":3::" + c.shown + ":" + c.shown) << c.given.size();
    RunAsync_FreeAll();
  }
}

TEST_F(Dialogs, UnansweredRequestsGoWithTheirQueue) {
  Run_DialogQueue(DIALOG_LOGIN, "", "user", "secret");
  Run_DialogQueue(DIALOG_INPUT, "p", "");
  RunAsync_FreeAll();
  EXPECT_EQ(Run_DialogQueueLength(), 0);
}

TEST(InteractionText, HashesAndNumbers) {
  EXPECT_EQ(Run_InteractionHashToNewline("a#b\\#c"), "a\rb#c");
  EXPECT_EQ(Run_InteractionHashToNewline(nullptr), "");
  EXPECT_EQ(Run_InteractionNumberText(3), "3");
  EXPECT_EQ(Run_InteractionNumberText(2.5), "2.50");
  EXPECT_EQ(Run_InteractionNumberText(-0.125), "-0.12");
  // Far beyond any fixed buffer: written whole.
  EXPECT_EQ(Run_InteractionNumberText(1e300).size(), 304u);
}

}  // namespace
