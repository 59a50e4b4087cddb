// The dialogs drawn in the game's window: what keys, text and clicks do to each kind, the cap on typed
// text, and on the GL device an asynchronous login typed through the window's input and delivered, with
// the dialog read back in pixels over the frame.
#include "runner/Run/Run_WindowDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Window.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"
#include "tests/support/AsyncMapsSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Units a window hands over; kKey + vk stands for a key press that types nothing (the arrows).
constexpr char16_t kKey = 0xF000;
constexpr char16_t kLeft = kKey + 37, kRight = kKey + 39;

void Feed(CDialogBox& box, const std::u16string& units) {
  for (char16_t u : units) {
    if (u >= kKey) {
      box.KeyDown(u - kKey);
    } else {
      box.Char(u);
    }
  }
}

TEST(DialogBox, KeysTextAndFocusOfEachKind) {
  struct Case {
    const char* what;
    DialogKind kind;
    const char* text;
    std::u16string units;
    DialogOutcome outcome;
    std::string typed, password;
  };
  const Case cases[] = {
      {"typing after the default, a backspace", DIALOG_INPUT, "ab", u"c\bd\r", DialogOutcome::Ok, "abd", ""},
      {"Escape cancels an input", DIALOG_INPUT, "ab", u"\x1b", DialogOutcome::Cancel, "ab", ""},
      {"control characters type nothing", DIALOG_INPUT, "", u"\x01x\x7f\r", DialogOutcome::Ok, "x", ""},
      {"a surrogate pair is one character", DIALOG_INPUT, "", u"\xD83D\xDE00!\r", DialogOutcome::Ok,
       "\xF0\x9F\x98\x80!", ""},
      {"backspace takes a whole pair", DIALOG_INPUT, "", u"a\xD83D\xDE00\b\r", DialogOutcome::Ok, "a", ""},
      {"Tab to Cancel, Enter", DIALOG_INPUT, "", u"x\t\t\r", DialogOutcome::Cancel, "x", ""},
      {"Escape does nothing in a question", DIALOG_QUESTION, "", u"\x1b", DialogOutcome::Pending, "", ""},
      {"Enter answers Yes", DIALOG_QUESTION, "", u"\r", DialogOutcome::Ok, "", ""},
      {"the right arrow moves to No", DIALOG_QUESTION, "", {kRight, u'\r'}, DialogOutcome::Cancel, "", ""},
      {"and the left arrow back", DIALOG_QUESTION, "", {kRight, kLeft, kLeft, u'\r'}, DialogOutcome::Ok, "", ""},
      {"typing in a question does nothing", DIALOG_QUESTION, "", u"yes", DialogOutcome::Pending, "", ""},
      {"Escape does nothing in a message", DIALOG_MESSAGE, "", u"\x1b", DialogOutcome::Pending, "", ""},
      {"Enter closes a message", DIALOG_MESSAGE, "", u"\r", DialogOutcome::Ok, "", ""},
      {"login: name, Tab, password", DIALOG_LOGIN, "user", u"1\tpw\r", DialogOutcome::Ok, "user1", "pw"},
      {"login: the arrows work only on buttons",
       DIALOG_LOGIN,
       "u",
       {kRight, u'\t', u'\t', kRight, u'\r'},
       DialogOutcome::Cancel,
       "u",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDialogBox box(c.kind, "caption", "prompt", c.text, "");
    Feed(box, c.units);
    EXPECT_EQ(box.Outcome(), c.outcome);
    EXPECT_EQ(box.Text(), c.typed);
    EXPECT_EQ(box.Password(), c.password);
  }
}

TEST(DialogBox, TypedTextStopsAtTheFieldsLimitInUtf16Units) {
  CDialogBox box(DIALOG_INPUT, "", "", std::string(CDialogBox::kTypedLimit - 1, 'a').c_str(), "");
  box.Char(0xD83D);  // a pair needs two units, one is left
  box.Char(0xDE00);
  box.Char(u'b');
  box.Char(u'c');
  EXPECT_EQ(box.Text(), std::string(CDialogBox::kTypedLimit - 1, 'a') + "b");
  box.Char(u'\b');
  box.Char(u'd');
  EXPECT_EQ(box.Text().back(), 'd');
  EXPECT_EQ(box.Text().size(), CDialogBox::kTypedLimit);
}

TEST(DialogBox, ClicksPressButtonsAndFocusFields) {
  CDialogBox question(DIALOG_QUESTION, "caption", "Quit?", "", "");
  SDialogLayout l = question.Layout(640, 480);
  ASSERT_EQ(l.buttonCount, 2);
  EXPECT_STREQ(l.labels[1], "No");
  question.Click(l.panel.x - 5, l.panel.y - 5, 640, 480);  // outside: nothing
  EXPECT_EQ(question.Outcome(), DialogOutcome::Pending);
  question.Click(l.buttons[1].x + 2, l.buttons[1].y + 2, 640, 480);
  EXPECT_EQ(question.Outcome(), DialogOutcome::Cancel);

  CDialogBox login(DIALOG_LOGIN, "caption", "Log in\rplease", "", "");
  l = login.Layout(640, 480);
  EXPECT_EQ(l.lines, (std::vector<std::string>{"Log in", "please"}));
  ASSERT_EQ(l.fieldCount, 2);
  EXPECT_LT(l.fields[0].y + l.fields[0].h, l.fields[1].y);
  EXPECT_LT(l.fields[1].y + l.fields[1].h, l.buttons[0].y);
  login.Click(l.fields[1].x + 1, l.fields[1].y + 1, 640, 480);
  EXPECT_EQ(login.Focus(), 1);
  login.Char(u'k');
  EXPECT_EQ(login.Password(), "k");
  EXPECT_EQ(login.Text(), "");
  // The panel stays inside a window narrower than it would like.
  l = login.Layout(100, 480);
  EXPECT_GE(l.panel.x, 0);
  EXPECT_LE(l.panel.x + l.panel.w, 100);
}

// ---- On the GL device: the provider with the overlay font, its input taken from the window ----

uint32_t Rgb(platform::gfx::IDevice* device, float x, float y) {
  GR_Batch_Flush();
  return test::GlTest_Pixel(device, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFFu;
}

// A sink standing for the game's keyboard state: what reaches it while a dialog is up.
struct GameInput : platform::IInputSink {
  std::string seen;
  void KeyDown(int32_t vk, bool) override { seen += "down" + std::to_string(vk) + " "; }
  void KeyUp(int32_t vk) override { seen += "up" + std::to_string(vk) + " "; }
  void Char(char16_t) override { seen += "char "; }
};

constexpr int32_t kWidth = 320, kHeight = 240;

class WindowDialogsOnGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    // Room for a whole login panel.
    platform::gfx::PresentParams params;
    params.width = kWidth;
    params.height = kHeight;
    device->Reset(params);
    test::Graphics_Begin(device, kWidth, kHeight);
    SOverlayHooks hooks;
    hooks.createFont = [] { return GR_CreateEmbeddedTexture(kEmbeddedGlyphSheet); };
    hooks.glyphRect = Graphics_EmbeddedGlyphRect;
    DebugOverlay_SetHooks(hooks);
    DebugOverlay_Init();
    Run_ResetState();
    RunAsync_SetMaps(&maps);
    previousSink = platform::InputSink_Set(&game);
    Run_DialogSetProvider(&dialogs);
    GR_D3D_Clear(0x404040, 1.0f, 0, 7);
  }
  void TearDown() override {
    Run_DialogSetProvider(nullptr);
    platform::InputSink_Set(previousSink);
    RunAsync_SetMaps(nullptr);
    Run_ResetState();
    DebugOverlay_Shutdown();
    DebugOverlay_SetHooks({});
    if (device != nullptr) test::Graphics_End();
  }
  void Type(const std::u16string& units) {
    for (char16_t u : units) platform::InputSink().Char(u);
  }
  // Pixels of a rectangle's inside that are not its fill colour.
  int Marked(const SDialogRect& r, uint32_t fill) {
    GR_Batch_Flush();
    const auto pixels = test::GlTest_Read(device, static_cast<int>(r.x) + 2, static_cast<int>(r.y) + 2,
                                          static_cast<int>(r.w) - 4, static_cast<int>(r.h) - 4);
    int n = 0;
    for (uint32_t p : pixels) n += (p & 0xFFFFFFu) != fill;
    return n;
  }
  platform::gfx::IDevice* device = nullptr;
  test::RecordingAsyncMaps maps;
  GameInput game;
  platform::IInputSink* previousSink = nullptr;
  WindowDialogs dialogs;
};

TEST_F(WindowDialogsOnGl, AnAsynchronousLoginIsDrawnTypedIntoAndDelivered) {
  const int32_t id = Run_DialogQueue(DIALOG_LOGIN, "Log in", "me", "");
  ASSERT_NE(dialogs.Active(), nullptr);
  EXPECT_EQ(&platform::InputSink(), static_cast<platform::IInputSink*>(&dialogs));

  dialogs.DrawOverlay();
  const SDialogLayout l = dialogs.Active()->Layout(kWidth, kHeight);
  EXPECT_EQ(Rgb(device, l.title.x + l.title.w - 2, l.title.y + 1), 0x2F5F9Fu);  // the title bar
  EXPECT_EQ(Rgb(device, 0, kHeight - 1), 0x404040u);                            // the frame around it untouched
  const SDialogRect field = l.fields[0];
  ASSERT_LT(field.y + field.h, static_cast<float>(kHeight));
  const int before = Marked(field, 0xFFFFFFu);

  // Typed through the window's input: the game sees none of it, but a key let go reaches it.
  Type(u"WWW");
  platform::InputSink().KeyUp(87);
  EXPECT_EQ(game.seen, "up87 ");
  dialogs.DrawOverlay();
  EXPECT_GT(Marked(field, 0xFFFFFFu), before);

  Type(u"\tsecret\r");
  EXPECT_EQ(dialogs.Active(), nullptr);
  EXPECT_EQ(&platform::InputSink(), static_cast<platform::IInputSink*>(&game));
  Async_ProcessAll();
  ASSERT_EQ(maps.maps.size(), 1u);
  EXPECT_EQ(maps.maps[0], "id=" + std::to_string(id) + " username='meWWW' password='secret' status=6");
}

TEST_F(WindowDialogsOnGl, RequestsComeUpOneAtATimeAndAnUnseenWindowAnswersAtOnce) {
  const int32_t first = Run_DialogQueue(DIALOG_QUESTION, "One?", "");
  const int32_t second = Run_DialogQueue(DIALOG_INPUT, "Two", "x");
  Type(u"\r");
  Async_ProcessAll();
  ASSERT_NE(dialogs.Active(), nullptr);  // the second, once the first is delivered
  EXPECT_EQ(dialogs.Active()->Kind(), DIALOG_INPUT);
  Type(u"\x1b");
  Async_ProcessAll();
  ASSERT_EQ(maps.maps.size(), 2u);
  EXPECT_EQ(maps.maps[0], "id=" + std::to_string(first) + " result='1' value=1 status=1");
  EXPECT_EQ(maps.maps[1], "id=" + std::to_string(second) + " result='' value=0 status=0");

  // On a window nobody sees (offscreen), the headless answers come at once and nothing blocks.
  WindowDialogs unseen([] { return false; });
  Run_DialogSetProvider(&unseen);
  EXPECT_FALSE(Run_DialogShowQuestion("Quit?"));
  Run_DialogShowMessage("hello");
  Run_DialogQueue(DIALOG_MESSAGE, "m", "");
  EXPECT_EQ(unseen.Active(), nullptr);
  Async_ProcessAll();
  ASSERT_EQ(maps.maps.size(), 3u);
  EXPECT_EQ(maps.maps[2].substr(maps.maps[2].find(' ') + 1), "status=1");
}

// A window whose message pump types one queued unit a pump, as a player would while a dialog waits;
// a close can be asked for instead.
class TypingWindow final : public platform::IWindow {
 public:
  bool Create(int32_t, int32_t, const char*) override { return true; }
  void ProcessMessages() override {
    ++pumps;
    if (!queued.empty()) {
      const char16_t unit = queued.front();
      queued.erase(0, 1);
      platform::InputSink().Char(unit);
    }
  }
  void PostQuit() override { quit = true; }
  bool QuitRequested() const override { return quit; }
  void ClearQuit() override { quit = false; }
  void Focus() override {}
  bool Visible() const override { return true; }
  bool Active() const override { return true; }
  bool Exists() const override { return true; }
  void Destroy() override {}
  std::u16string queued;
  int pumps = 0;
  bool quit = false;
};

TEST_F(WindowDialogsOnGl, BlockingFormsHoldTheLoopUntilAnsweredOrTheWindowCloses) {
  TypingWindow window;
  platform::IWindow* previous = platform::Window_Set(&window);
  std::string typed;
  window.queued =
      u"ab\b\x01"
      u"c\r";
  EXPECT_TRUE(Run_DialogGetString("Name?", "x", &typed));
  EXPECT_EQ(typed, "xac");
  EXPECT_EQ(window.pumps, 6);  // one pump a unit: the dialog waited for each
  window.queued = u"\t\r";     // Tab to No
  EXPECT_FALSE(Run_DialogShowQuestion("Quit?"));
  window.queued = u"\x1b\r";  // Escape does nothing in a question; Enter is Yes
  EXPECT_TRUE(Run_DialogShowQuestion("Quit?"));
  // Input reached the game again once each dialog was answered.
  EXPECT_EQ(&platform::InputSink(), static_cast<platform::IInputSink*>(&game));
  // A closed window ends the wait with the cancelling answer; the close stays asked for.
  window.quit = true;
  EXPECT_FALSE(Run_DialogShowQuestion("Quit?"));
  EXPECT_TRUE(window.QuitRequested());
  platform::Window_Set(previous);
}

}  // namespace
