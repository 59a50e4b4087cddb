// The conversation engine played headless on the generated game: how starters start a talk, and the
// shared Create, Draw and Space on a fixture conversation put behind one conversation object's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Talk/Talk.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GameHarness.h"
#include "tests/game/TalkRecording.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using namespace gametest;
using talktest::Rec;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;
namespace code = game::code;
namespace talk = game::talk;
using game::lines::Line;

constexpr int32_t kEnter = 13;

class TalkStart : public GameRun {};

// The guard sees only its own conversation; the player is stopped only when asked.
TEST_F(TalkStart, GuardsItsOwnObjectAndStopsThePlayerOnRequest) {
  std::vector<Step> input = Idle(3);
  Press(&input, kEnter);
  std::vector<int32_t> ids;
  std::vector<double> canmove;
  std::vector<size_t> counts;
  Run(
      input,
      [&](const Frame& f) {
        if (f.room != 1 || !ids.empty()) return;
        CInstance* player = First(obj::obj_player);
        ASSERT_NE(player, nullptr);
        ids.push_back(talk::Start(player, obj::Door_Locked_Chat, 0));
        canmove.push_back(SlotOf(player, islot::canmove));
        ids.push_back(talk::Start(player, obj::Door_Locked_Chat));
        ids.push_back(talk::Start(player, obj::Find_Gem));
        canmove.push_back(SlotOf(player, islot::canmove));
        ids.push_back(talk::Start(player, obj::Door_Locked_Chat, talk::kStopPlayer));
        counts = {All(obj::Door_Locked_Chat).size(), All(obj::Find_Gem).size()};
      },
      20);
  ExpectNoErrors();
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_GE(ids[0], 100000);
  EXPECT_EQ(ids[1], -1);
  EXPECT_GT(ids[2], ids[0]);
  EXPECT_GT(ids[3], ids[2]);
  EXPECT_EQ(canmove, (std::vector<double>{1, 0}));
  EXPECT_EQ(counts, (std::vector<size_t>{2, 1}));
}

// ---- A fixture conversation behind Door_Locked_Chat's three events --------------------------------

talk::Chat g_chat;
std::vector<Line> g_lines;
struct AfterDraw {
  int32_t frame;
  double count, cameradirection;
  uint32_t colour;
  double cameraX, cameraY;  // where the camera stood when the box drew
  Matrix view, projection;  // the device's after the box
};
std::vector<AfterDraw> g_afterDraw;
bool g_onDevice = false;

void FixtureCreate(CInstance* self, CInstance*) { talk::Create(self, g_chat); }
void FixtureDraw(CInstance* self, CInstance*) {
  CInstance* camera = First(obj::obj_camera);
  const double cx = camera != nullptr ? camera->x : -1, cy = camera != nullptr ? camera->y : -1;
  // The headless run has no device and keeps no matrices; a recording one holds them for the box.
  platform::gfx::RecordingDevice device;
  std::unique_ptr<test::ScopedDevice> onRecorder;
  if (g_onDevice) onRecorder = std::make_unique<test::ScopedDevice>(&device);
  Rec().inChat = true;
  talk::Draw(self, g_chat);
  Rec().inChat = false;
  AfterDraw after{Rec().frame,
                  SlotOf(self, islot::count),
                  GlobalOf(gslot::cameradirection),
                  Draw_GetColour() & 0xFFFFFFu,
                  cx,
                  cy,
                  {},
                  {}};
  GR_D3D_GetMatrix(MATRIX_VIEW, &after.view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &after.projection);
  onRecorder.reset();
  g_afterDraw.push_back(after);
}
void FixtureSpace(CInstance* self, CInstance*) { talk::Space(self, g_chat); }
void FixtureEnd(CInstance* self) {
  SetSlotOf(First(obj::obj_player), islot::canmove, 1);
  GameLink_Destroy(self);
}

class TalkEngine : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    g_afterDraw.clear();
    g_onDevice = false;
    g_chat = talk::Chat{};
    g_chat.object = obj::Door_Locked_Chat;
    g_chat.end = FixtureEnd;
    Overrides()[code::cvl_Object_Door_Locked_Chat_Create_0] = FixtureCreate;
    Overrides()[code::cvl_Object_Door_Locked_Chat_Draw_0] = FixtureDraw;
    Overrides()[code::cvl_Object_Door_Locked_Chat_KeyPress_32] = FixtureSpace;
  }
  void Lines(std::vector<Line> lines) {
    g_lines = std::move(lines);
    for (size_t k = 0; k < g_lines.size(); ++k) g_lines[k].part = static_cast<int32_t>(k);
    g_chat.lines = g_lines;
  }
  // Goes to `room`, starts the fixture there and runs `script` in every later frame before its drawing
  // with the frame's number counted from the start and the conversation (null once it is gone). The
  // start comes in the drawing pass, so frame 1 draws the box first.
  void Play(int32_t room, const std::function<void(int32_t, CInstance*)>& script, int32_t frames,
            bool recordProjections = true) {
    int32_t start = -1;
    Run(
        {},
        [&](const Frame& f) {
          Rec().frame = f.step;
          if (f.step == 1) {
            talktest::Install(recordProjections);
            Command_RoomGoto(room);
            return;
          }
          if (start < 0) {
            if (f.room != room || f.step < 3) return;
            start = f.step;
            Rec().frame = 0;
            Rec().audio.clear();
            ASSERT_GE(talk::Start(First(obj::obj_player), obj::Door_Locked_Chat), 0);
          }
          Rec().frame = f.step - start;
          script(f.step - start, First(obj::Door_Locked_Chat));
        },
        frames + 10);
    ExpectNoErrors();
    ASSERT_GE(start, 0);
  }
  static void Press(CInstance* chat) { Table()[code::cvl_Object_Door_Locked_Chat_KeyPress_32].function(chat, chat); }
  // The text the box showed in each frame, from the start frame on.
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& t : Rec().texts) {
      if (t.frame >= 0) {
        if (out.size() <= static_cast<size_t>(t.frame)) out.resize(t.frame + 1);
        out[t.frame] = t.text;
      }
    }
    return out;
  }
};

struct Pressed {
  int32_t frame;
  double part, count;
  bool operator==(const Pressed&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Pressed& p) {
  return o << "{" << p.frame << ", " << p.part << ", " << p.count << "}";
}

// Half a character a frame, taken to the nearest with ties to even; a press completes a typing line
// and advances a complete one; an even line is whole a frame before it is complete; an empty line
// goes on one press; "#" and CR LF break the box's text in two.
TEST_F(TalkEngine, TypesCompletesAndAdvancesLineByLine) {
  Lines({{0, 0, 10, -1, 55, "abcdefghij"},
         {0, 0, 4, -1, -1, "abcd"},
         {0, 0, 0, -1, -1, ""},
         {0, 0, 4, -1, -1, "ab#c"},
         {0, 0, 6, -1, -1, "ab\r\ncd"}});
  const std::set<int32_t> pressAt = {11, 12, 19, 20, 21, 22, 23, 32, 33};
  std::vector<Pressed> presses;
  double canmoveAfter = -1;
  bool goneAfter = false;
  Play(
      1,
      [&](int32_t t, CInstance* chat) {
        if (t == 34) {
          canmoveAfter = SlotOf(First(obj::obj_player), islot::canmove);
          goneAfter = chat == nullptr;
        }
        if (!pressAt.count(t) || chat == nullptr) return;
        Press(chat);
        presses.push_back({t, SlotOf(chat, islot::part), SlotOf(chat, islot::count)});
      },
      40);
  const std::vector<std::string> shown = Shown();
  ASSERT_GE(shown.size(), 33u);
  std::vector<size_t> lengths;
  for (int32_t t = 1; t <= 10; ++t) lengths.push_back(shown[t].size());
  EXPECT_EQ(lengths, (std::vector<size_t>{0, 1, 2, 2, 2, 3, 4, 4, 4, 5}));
  EXPECT_EQ(shown[11], "abcdefghij");
  EXPECT_EQ(shown[18], "abcd");  // count 3.5: whole, not yet complete
  EXPECT_EQ(shown[20], "");
  EXPECT_EQ(presses, (std::vector<Pressed>{{11, 0, 10},
                                           {12, 1, 0},
                                           {19, 1, 4},  // completes only
                                           {20, 2, 0},
                                           {21, 3, 0},  // the empty line goes on one press
                                           {22, 3, 4},
                                           {23, 4, 0},
                                           {32, 4, 6},
                                           {33, 5, 0}}));
  std::map<std::string, int32_t> rows;
  for (const auto& t : Rec().texts) rows[t.text] = t.rows;
  EXPECT_EQ(rows["ab"], 1);
  EXPECT_EQ(rows["ab#c"], 2);
  EXPECT_EQ(rows["ab\r\ncd"], 2);
  EXPECT_EQ(canmoveAfter, 1);
  EXPECT_TRUE(goneAfter);
}

double SlowStep(CInstance*) { return 0.1; }

// At 0.1 a frame a line of 7 is complete after 70 frames (the sum falls short of 7 within the
// tolerance) and still typing after 69.
TEST_F(TalkEngine, ATenthAFrameCompletesSevenInSeventyFrames) {
  Lines({{0, 0, 7, -1, 23, "FOREVER"}, {0, 0, 7, -1, -1, "FOREVER"}, {0, 0, 0, -1, -1, ""}});
  g_chat.stepOf = SlowStep;
  std::vector<Pressed> presses;
  Play(
      1,
      [&](int32_t t, CInstance* chat) {
        if ((t == 71 || t == 140) && chat != nullptr) {
          presses.push_back({t, SlotOf(chat, islot::part), SlotOf(chat, islot::count)});
          Press(chat);
          presses.push_back({t, SlotOf(chat, islot::part), SlotOf(chat, islot::count)});
        }
      },
      150);
  ASSERT_EQ(presses.size(), 4u);
  EXPECT_LT(presses[0].count, 7);
  EXPECT_NEAR(presses[0].count, 7, 1e-12);
  EXPECT_EQ(presses[1], (Pressed{71, 1, 0}));
  EXPECT_NEAR(presses[2].count, 6.9, 1e-9);
  EXPECT_EQ(presses[3], (Pressed{140, 1, 7}));
  EXPECT_EQ(Shown()[70], "FOREVER");
}

// A line stops the clip before it only while that plays, unless its rule names another sound (stopped
// without the test when the rule says so) or nothing.
TEST_F(TalkEngine, ALineStopsTheClipBeforeItOnlyWhilePlaying) {
  Lines({{0, 0, 0, 10, 55, ""},
         {0, 0, 0, 11, -1, ""},
         {0, 0, 0, 12, -1, ""},
         {0, 0, 0, -1, -1, ""},
         {0, 0, 0, 13, -1, ""},
         {0, 0, 0, 14, -1, ""}});
  static const talk::StopRule kRules[] = {{4, 77, true}, {5, -1, false}};
  g_chat.stops = kRules;
  Play(
      1,
      [&](int32_t t, CInstance* chat) {
        if (t == 2) Rec().playing.erase(11);  // line 1's clip has ended
        if (t >= 1 && t <= 5 && chat != nullptr) Press(chat);
      },
      10);
  EXPECT_EQ(Rec().audio, (std::vector<std::string>{"play 10", "stop 10", "play 11", "play 12", "stop 12", "stop 77",
                                                   "play 13", "play 14"}));
}

// The box in 2-D over the whole window, then the player's view again: from the camera at the player's
// eye height (25 higher in the house for the first form only), 10 ahead along its facing and tilt, up
// along z (the second form's long up vector in the house); the camera's heading follows the player
// and the colour is white after the box. The second form draws its text black in the first font.
struct ViewCase {
  talk::Form form;
  int32_t room;
  double raise, up;
};
class TalkView : public TalkEngine, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TalkView, SetsThePlayersViewAfterTheBox) {
  const ViewCase c = GetParam();
  Lines({{0, 0, 3, -1, 55, "abc"}});
  g_chat.form = c.form;
  g_chat.font = 1;
  g_chat.colour = 255;
  struct Seen {
    double cx, cy, x, y, z, zdelta, ztilt, dir;
  } seen{};
  Play(
      c.room,
      [&](int32_t t, CInstance*) {
        CInstance* p = First(obj::obj_player);
        CInstance* camera = First(obj::obj_camera);
        if (t != 4 || p == nullptr || camera == nullptr) return;
        p->SetDirection(30);
        SetSlotOf(p, islot::z, 10);
        SetSlotOf(p, islot::zdelta, 20);
        SetSlotOf(p, islot::ztilt, 15);
        seen = {0, 0, p->x, p->y, 10, 20, 15, 30};
      },
      8);
  const AfterDraw* after = nullptr;
  for (const auto& a : g_afterDraw) after = a.frame == 4 ? &a : after;
  ASSERT_NE(after, nullptr);
  seen.cx = after->cameraX, seen.cy = after->cameraY;
  const auto ortho = talktest::ChatCalls(4, "ortho");
  const auto ext = talktest::ChatCalls(4, "ext");
  ASSERT_EQ(ortho.size(), 1u);
  EXPECT_EQ(ortho[0].args, (std::vector<double>{0, 0, 480, 272, 0}));
  ASSERT_EQ(ext.size(), 1u);
  const double kPi = 3.14159265358979323846, d = seen.dir * kPi / 180, tilt = seen.ztilt * kPi / 180;
  const double expected[13] = {seen.cx,
                               seen.cy,
                               seen.z + c.raise + seen.zdelta,
                               seen.x + 10 * std::cos(d),
                               seen.y - 10 * std::sin(d),
                               seen.z - 10 * std::sin(tilt) + seen.zdelta,
                               0,
                               0,
                               c.up,
                               75,
                               1.76,
                               1,
                               1000};
  ASSERT_EQ(ext[0].args.size(), 13u);
  for (int k = 0; k < 13; ++k) EXPECT_NEAR(ext[0].args[k], expected[k], 1e-4) << "argument " << k;
  const auto sprites = talktest::ChatCalls(4, "sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].args, (std::vector<double>{game::spr::Chatbox_Pink, 0, 0, 0}));
  EXPECT_EQ(sprites[1].args, (std::vector<double>{55, 0, 2, 2}));
  EXPECT_EQ(after->colour, 16777215u);
  EXPECT_NEAR(after->cameradirection, seen.dir - 90, 1e-9);
  const bool second = c.form == talk::Form::kSecond;
  for (const auto& t : Rec().texts) {
    EXPECT_EQ(t.colour, second ? 0u : 255u);
    EXPECT_EQ(t.font, second ? 0 : 1);
  }
}
INSTANTIATE_TEST_SUITE_P(TalkEngine, TalkView,
                         ::testing::Values(ViewCase{talk::Form::kFirst, 1, 0, 1},
                                           ViewCase{talk::Form::kFirst, 6, 25, 1},
                                           ViewCase{talk::Form::kSecond, 1, 0, 1},
                                           ViewCase{talk::Form::kSecond, 6, 0, 99999},
                                           ViewCase{talk::Form::kPlain, 6, 0, 1}));

// The view the device holds after the box, against a left-handed look-at and a 75-degree perspective
// computed here: the first form raises the eye in the house, and the second form's long up vector
// there gives the same view as elsewhere.
class TalkDeviceView : public TalkEngine, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TalkDeviceView, LeavesThePlayersViewOnTheDevice) {
  const ViewCase c = GetParam();
  Lines({{0, 0, 3, -1, 55, "abc"}});
  g_chat.form = c.form;
  g_onDevice = true;
  double px = 0, py = 0;
  Play(
      c.room,
      [&](int32_t t, CInstance*) {
        CInstance* p = First(obj::obj_player);
        if (t != 4 || p == nullptr) return;
        p->SetDirection(30);
        SetSlotOf(p, islot::z, 10);
        SetSlotOf(p, islot::zdelta, 20);
        SetSlotOf(p, islot::ztilt, 15);
        px = p->x, py = p->y;
      },
      8, false);
  const AfterDraw* after = nullptr;
  for (const auto& a : g_afterDraw) after = a.frame == 4 ? &a : after;
  ASSERT_NE(after, nullptr);
  const double kPi = 3.14159265358979323846, d = 30 * kPi / 180, tilt = 15 * kPi / 180;
  const double eye[3] = {after->cameraX, after->cameraY, 10 + c.raise + 20};
  const double at[3] = {px + 10 * std::cos(d), py - 10 * std::sin(d), 10 - 10 * std::sin(tilt) + 20};
  auto normal = [](double v[3]) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= n;
  };
  double z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  normal(z);
  double x[3] = {-z[1], z[0], 0};  // up (0, 0, 1) x z
  normal(x);
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  auto dot = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double view[16] = {x[0], y[0], z[0], 0, x[1],         y[1],         z[1],         0,
                           x[2], y[2], z[2], 0, -dot(x, eye), -dot(y, eye), -dot(z, eye), 1};
  const double s = 1 / std::tan(75 * kPi / 360);
  const double projection[16] = {s / 1.76, 0, 0, 0, 0, s, 0, 0, 0, 0, 1000.0 / 999, 1, 0, 0, -1000.0 / 999, 0};
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(after->view.m[k], view[k], 2e-3 * std::max(1.0, std::fabs(view[k]))) << "view " << k;
    // 12 and 13 carry the device's half-pixel shift of its port, none of the box's doing.
    if (k != 12 && k != 13) {
      EXPECT_NEAR(after->projection.m[k], projection[k], 1e-4) << "projection " << k;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(TalkEngine, TalkDeviceView,
                         ::testing::Values(ViewCase{talk::Form::kFirst, 1, 0, 1},
                                           ViewCase{talk::Form::kFirst, 6, 25, 1},
                                           ViewCase{talk::Form::kSecond, 6, 0, 99999},
                                           ViewCase{talk::Form::kPlain, 6, 0, 1}));

// Without a player the 2-D view stays for the rest of the frame and the heading is left alone.
TEST_F(TalkEngine, WithoutAPlayerThe2DViewStays) {
  Lines({{0, 0, 3, -1, 55, "abc"}});
  Play(
      1,
      [&](int32_t t, CInstance*) {
        if (t != 3) return;
        for (CInstance* p : All(obj::obj_player)) GameLink_Destroy(p);
        CodeValue_SetReal(&Code_GameGlobals()[gslot::cameradirection], 1234);
      },
      8);
  EXPECT_EQ(talktest::ChatCalls(5, "ortho").size(), 1u);
  EXPECT_TRUE(talktest::ChatCalls(5, "ext").empty());
  ASSERT_FALSE(g_afterDraw.empty());
  EXPECT_EQ(g_afterDraw.back().cameradirection, 1234);
}

// A complete line keeps typing while it waits: near the end of the integer range the text is still
// whole, and past it (after some 2.3 years of waiting) the conversion to a length is safe: no error.
TEST_F(TalkEngine, ALineWaitingAtTheIntegerLimitStillShowsWhole) {
  Lines({{0, 0, 3, -1, 55, "abc"}});
  Play(
      1,
      [&](int32_t t, CInstance* chat) {
        if (t == 3 && chat != nullptr) SetSlotOf(chat, islot::count, 2e9);
        if (t == 5 && chat != nullptr) SetSlotOf(chat, islot::count, 3e9);
      },
      8);
  const std::vector<std::string> shown = Shown();
  ASSERT_GT(shown.size(), 5u);
  EXPECT_EQ(shown[3], "abc");
  bool seen = false;
  for (const auto& a : g_afterDraw) seen = seen || (a.frame == 5 && a.count == 3e9 + 0.5);
  EXPECT_TRUE(seen);
}

}  // namespace
