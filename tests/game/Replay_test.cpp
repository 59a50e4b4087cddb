// The recorded playthrough. The route in tests/game/data/replay/route.txt is played by a driver that
// turns with the mouse and walks with the keys through the platform's input seam while the runner
// records; the recording and the state checkpoints of that run are committed beside the route. CI
// replays the recording and compares every checkpoint. Setting CORVALEN_REPLAY_RECORD=1 re-records
// (the Record case), and the new files are written only when a replay matches the driver's run.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "game/GameCode.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "tests/game/ReplayChecks.h"
#include "tests/game/ReplayDriver.h"
#include "tests/game/ReplayScreen.h"

namespace {

using namespace gametest;
using namespace replay;

const std::string kDataDir = std::string(TEST_SOURCE_DIR) + "/game/data/replay";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double WrapDegrees(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

bool ConversationOpen() {
  for (const game::talk::Chat& chat : game::talk::All()) {
    if (First(chat.object) != nullptr) return true;
  }
  return false;
}

// Takes the checkpoints of a run: each room entry, each conversation's start and end, every 600 steps.
class Observer {
 public:
  void Frame(const gametest::Frame& f) {
    // Past a played-back recording's end there is no step to name.
    if (f.step < 0) return;
    for (int32_t object = game::obj::Ach_Truffle_Snout_Object; object <= game::obj::Ach_The_Glow_From_Above_Object;
         ++object) {
      for (CInstance* popup : All(object)) popups.insert(popup->id);
    }
    const bool talking = ConversationOpen();
    if (f.room != room) take(f, "entry");
    if (talking != wasTalking) take(f, talking ? "talk-start" : "talk-end");
    if (f.step > 0 && f.step % 600 == 0) take(f, "every600");
    room = f.room;
    wasTalking = talking;
    lastStep = f.step;
  }
  std::vector<Checkpoint> checkpoints;
  int32_t room = -1, lastStep = -1;

 private:
  void take(const gametest::Frame& f, const char* why) {
    checkpoints.push_back(Observe(f.step, f.room, why, static_cast<int32_t>(popups.size())));
  }
  bool wasTalking = false;
  std::set<int32_t> popups;
};

// Plays the route: after each frame it decides the input of the next step and hands it to the
// input sink as a keyboard and mouse would.
class Driver {
 public:
  explicit Driver(std::vector<Command> route) : m_route(std::move(route)) {}

  void Frame(const gametest::Frame& f) {
    std::set<int32_t> keys;
    int32_t mx = kWidth / 2;
    while (!Done() && error.empty()) {
      const Command& c = m_route[m_pc];
      if (m_start < 0) m_start = f.step, m_phase = 0;
      const int32_t elapsed = f.step - m_start;
      CInstance* p = First(game::obj::obj_player);
      const bool free = p != nullptr && SlotOf(p, game::islot::canmove) == 1;
      auto fail = [&](const std::string& what) {
        error = "route line " + std::to_string(c.line) + " (" + c.op + ") at step " + std::to_string(f.step) +
                " in room " + std::to_string(f.room) + ": " + what;
      };
      if (c.op == "room") {
        if (f.room == c.args[0]) {
          advance();
          continue;
        }
        if (elapsed > 1200) fail("never arrived");
      } else if (c.op == "wait") {
        if (elapsed >= c.args[0]) {
          advance();
          continue;
        }
      } else if (c.op == "press" || c.op == "hold") {
        const int32_t length = c.op == "press" ? 1 : static_cast<int32_t>(c.args[1]);
        if (elapsed >= length) {
          advance();
          continue;
        }
        keys.insert(static_cast<int32_t>(c.args[0]));
      } else if (c.op == "canmove") {
        if (free) {
          advance();
          continue;
        }
        if (elapsed > 3000) fail("the player never got free");
      } else if (c.op == "talk") {
        const bool open = ConversationOpen();
        if (open) m_phase = 1;
        // Some chats stay, hidden, after their last line: the player let go ends the talk too.
        if (m_phase == 1 && (!open || free)) {
          advance();
          continue;
        }
        if (!open && elapsed > 900) fail("no conversation opened");
        if (open && elapsed % 2 == 0) keys.insert(32);
      } else if (c.op == "face" || c.op == "walk" || c.op == "follow") {
        if (p == nullptr) {
          fail("no player");
          break;
        }
        const double dir = game::Get(p, game::varref::direction);
        double want = c.args[0];
        bool forward = c.op != "face";
        if (c.op == "walk") {
          const double dx = c.args[0] - p->x, dy = c.args[1] - p->y;
          // A scene that takes the player over ends the walk too.
          if (std::hypot(dx, dy) < 12 || (!free && elapsed > 0)) {
            advance();
            continue;
          }
          want = std::atan2(-dy, dx) * 180 / M_PI;
        } else if (c.op == "follow") {
          if (m_phase == 0) m_phase = 1, m_room = f.room;
          // A scene that takes the player over (a talk on the way) ends the follow too.
          if (f.room != m_room || (!free && elapsed > 0)) {
            advance();
            continue;
          }
          const int32_t object = Object_FindByName(c.name.c_str());
          CInstance* lead = object >= 0 ? First(object) : nullptr;
          if (lead == nullptr) {
            fail("no " + c.name + " to follow");
            break;
          }
          const double dx = lead->x - p->x, dy = lead->y - p->y;
          want = std::atan2(-dy, dx) * 180 / M_PI;
          if (std::hypot(dx, dy) < 40) want = dir, forward = false;
        } else if (std::fabs(WrapDegrees(want - dir)) < 0.5) {
          advance();
          continue;
        }
        // The walker turns by (centre - mouse x) / 3 * 0.8 degrees a step.
        const double turn = WrapDegrees(want - dir);
        mx = static_cast<int32_t>(std::lround(kWidth / 2 - turn * 3.75));
        mx = std::clamp(mx, 0, kWidth - 1);
        if (forward && std::fabs(turn) < 45) keys.insert('W');
        if (elapsed > 4000) fail("stuck at " + std::to_string(p->x) + "," + std::to_string(p->y));
      }
      break;
    }
    for (int32_t k : keys) {
      if (!m_held.count(k)) platform::InputSink().KeyDown(k, false);
    }
    for (int32_t k : m_held) {
      if (!keys.count(k)) platform::InputSink().KeyUp(k);
    }
    m_held = keys;
    platform::InputSink().MouseMove(mx, kHeight / 2);
  }
  bool Done() const { return m_pc >= m_route.size(); }
  int32_t Line() const { return Done() ? -1 : m_route[m_pc].line; }
  std::string error;

 private:
  void advance() {
    ++m_pc;
    m_start = -1;
  }
  std::vector<Command> m_route;
  size_t m_pc = 0;
  int32_t m_start = -1, m_phase = 0, m_room = -1;
  std::set<int32_t> m_held;
};

// Which frame of each room is kept: `room N K` takes the frame K steps after the room's first entry
// (its characters or scenery in view); a room without a line gets kFrameOffset.
constexpr int32_t kFrameOffset = 60;
inline std::map<int32_t, int32_t> ParseFrameChoice(const std::string& text) {
  std::map<int32_t, int32_t> offsets;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::string op;
    int32_t room = 0, offset = 0;
    if (words >> op >> room >> offset && op == "room") offsets[room] = offset;
  }
  return offsets;
}

// Pixel checkpoints: a frame passes when at most kFrameBound pixels differ from the stored one by more
// than kFrameFuzz percent in some channel (measured: see the README's replay section).
constexpr double kFrameFuzz = 2;
constexpr long kFrameBound = 50;

std::string FrameName(int32_t room) {
  char name[32];
  std::snprintf(name, sizeof name, "room-%02d.png", room);
  return name;
}

class Replay : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    setenv("ALSOFT_DRIVERS", "null", 1);
    // llvmpipe's rasterising may differ with its thread count: one count for every run.
    setenv("LP_NUM_THREADS", "2", 0);
    // The web service stays off: an empty setting switches the client off. Any request that is made
    // all the same reaches the watch.
    setenv("CORVALEN_SERVICE_KEY", "", 1);
    setenv("CORVALEN_SERVICE_URL", "", 1);
    requests = std::make_unique<RequestWatch>();
    ASSERT_TRUE(requests->Listening());
    screen = std::make_unique<ScopedScreen>(DefaultScreen(), &window.window);
    std::filesystem::create_directories(kOutDir);
  }
  void TearDown() override {
    screen.reset();
    requests.reset();
    unsetenv("CORVALEN_SERVICE_KEY");
    unsetenv("CORVALEN_SERVICE_URL");
    GameRun::TearDown();
  }
  // Every frame: the window is the replay's size from the first on, then the observer and `each`.
  std::function<void(const gametest::Frame&)> Probe(Observer* observer,
                                                    std::function<void(const gametest::Frame&)> each = nullptr) {
    return [this, observer, each](const gametest::Frame& f) {
      screen->Resize(kWidth, kHeight);
      observer->Frame(f);
      if (each) each(f);
    };
  }
  // The first error report since the last look (a run-time error, an error dialog, a console line
  // naming an error), with the step and room it came in; "" when none.
  std::string ErrorReport(const gametest::Frame& f) {
    std::string report;
    if (errors.errors.size() > m_errorsSeen) report = "run-time error: " + errors.errors[m_errorsSeen];
    if (report.empty() && host.errorBoxes.size() > m_boxesSeen) report = "error dialog: " + host.errorBoxes[m_boxesSeen];
    if (report.empty()) report = FirstErrorLine(console.text, &m_consoleSeen);
    m_errorsSeen = errors.errors.size();
    m_boxesSeen = host.errorBoxes.size();
    if (report.empty()) return "";
    return "step " + std::to_string(f.step) + " room " + std::to_string(f.room) + ": error report: " + report;
  }
  // Keeps one frame per room, at the step `offsets` chooses after its first entry, as PNG files in
  // `folder` (the GL device only); `taken` lists the rooms and steps.
  void KeepFrames(const std::string& folder, const std::map<int32_t, int32_t>& offsets) {
    m_frameFolder = folder;
    m_offsets = offsets;
    std::filesystem::create_directories(folder);
    screen->beforePresent = [this](platform::gfx::IDevice* device) {
      if (m_pending < 0) return;
      uint32_t w = 0, h = 0;
      const platform::gfx::SurfaceHandle back = device->GetBackBuffer();
      device->GetSurfaceSize(back, &w, &h);
      std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
      const bool read = device->ReadPixels(back, platform::gfx::Rect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)},
                                           pixels.data()) == platform::gfx::kOk;
      if (read && WritePng(m_frameFolder + "/" + FrameName(m_pending), pixels, static_cast<int>(w), static_cast<int>(h))) {
        taken.emplace_back(m_pending, m_pendingStep);
      }
      m_pending = -1;
    };
  }
  void ChooseFrame(const gametest::Frame& f) {
    if (m_frameFolder.empty()) return;
    if (!m_entered.count(f.room)) m_entered[f.room] = f.step;
    const auto it = m_offsets.find(f.room);
    if (f.step == m_entered[f.room] + (it != m_offsets.end() ? it->second : kFrameOffset)) {
      m_pending = f.room;
      m_pendingStep = f.step;
    }
  }
  // Each kept frame against the stored one of its room, in the order taken: "" or the first that
  // differs, its frame and the difference left in the build folder.
  std::string CompareFrames(const std::string& stored) {
    for (const auto& [room, step] : taken) {
      const std::string want = stored + "/" + FrameName(room), got = m_frameFolder + "/" + FrameName(room);
      const std::string where = "pixel checkpoint room " + std::to_string(room) + " step " + std::to_string(step) + ": ";
      if (!std::filesystem::exists(want)) return where + "no stored frame " + want + " (re-record)";
      const std::string diff = m_frameFolder + "/diff-" + FrameName(room);
      std::string error;
      const long differ = ComparePixels(want, got, diff, kFrameFuzz, &error);
      if (differ < 0) return where + error;
      if (differ > kFrameBound) {
        return where + std::to_string(differ) + " pixels differ (at most " + std::to_string(kFrameBound) +
               "); the frame is " + got + ", the difference " + diff;
      }
    }
    return "";
  }
  // Replays the stored recording at `path`; answers what stopped it ("" when every checkpoint of
  // `expected` matched, no error was reported and no web request made).
  std::string ReplayFile(const std::string& path, const std::vector<Checkpoint>& expected) {
    int32_t steps = 0;
    std::string error;
    const std::string raw = dir.File("replay.rec");
    if (!LoadRecording(path, raw, &steps, &error)) return error;
    Observer observer;
    size_t next = 0;
    std::string first;
    // Past the recording's end the step read stays put, so frames are counted here: a run longer
    // than the recording and a small margin ends.
    int32_t frames = 0;
    const int code = RunPlayback(raw, Probe(&observer, [&](const gametest::Frame& f) {
      if (++frames > steps + 30) Game_RequestEnd();
      for (; next < observer.checkpoints.size() && first.empty(); ++next) {
        if (next >= expected.size()) {
          first = "an extra checkpoint: " + observer.checkpoints[next].Text();
        } else {
          first = Compare(expected[next], observer.checkpoints[next]);
        }
      }
      // The watch counts a request before its transfer fails and logs the failure.
      if (first.empty() && requests->Count() > 0) {
        first = "step " + std::to_string(f.step) + " room " + std::to_string(f.room) +
                ": a web request was made: " + requests->First();
      }
      if (first.empty()) first = ErrorReport(f);
      if (!first.empty()) Game_RequestEnd();
      if (f.step >= 0) ChooseFrame(f);
    }), steps + 30);
    if (!first.empty()) return first;
    if (observer.lastStep < 0) return "the game did not run (" + std::to_string(code) + ", " + std::to_string(frames) + " frames, room " + std::to_string(observer.room) + ")";
    if (const std::string late = ErrorReport(gametest::Frame{observer.lastStep, observer.room}); !late.empty()) {
      return late;
    }
    if (requests->Count() > 0) {
      return "a web request was made: " + requests->First();
    }
    if (observer.checkpoints.size() < expected.size()) {
      return "the recording ran out in room " + std::to_string(observer.room) + " at step " +
             std::to_string(observer.lastStep) + ", before the checkpoint " + expected[observer.checkpoints.size()].Text();
    }
    return "";
  }
  // The rooms the checkpoints enter that got no frame (their stay was shorter than the offset).
  std::string RoomsWithoutFrame(const std::vector<Checkpoint>& checkpoints) const {
    std::string missing;
    std::set<int32_t> rooms;
    for (const auto& [room, step] : taken) rooms.insert(room);
    for (const Checkpoint& c : checkpoints) {
      const int32_t room = std::stoi(c.Get("room"));
      if (c.Get("why") == "entry" && rooms.insert(room).second) missing += " " + std::to_string(room);
    }
    return missing.empty() ? "" : "no frame kept in room(s)" + missing + ": choose an earlier step in frames.txt";
  }
  static std::vector<Checkpoint> ReadCheckpoints(const std::string& path) {
    std::vector<Checkpoint> list;
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty()) list.push_back(ParseCheckpoint(line));
    }
    return list;
  }
  const std::string kOutDir = std::string(REPLAY_OUT_DIR);
  std::unique_ptr<RequestWatch> requests;
  std::unique_ptr<ScopedScreen> screen;
  std::vector<std::pair<int32_t, int32_t>> taken;  // room, step of each frame kept

 private:
  size_t m_errorsSeen = 0, m_boxesSeen = 0, m_consoleSeen = 0;
  std::string m_frameFolder;
  std::map<int32_t, int32_t> m_offsets, m_entered;
  int32_t m_pending = -1, m_pendingStep = -1;
};

TEST(ReplayRoute, ParsesCommandsAndNamesTheFirstBadLine) {
  std::string error;
  const auto route = ParseRoute("# comment\nroom 0\npress enter\nwalk 10.5 -3 # there\nhold W 20\ntalk\n", &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(route.size(), 5u);
  EXPECT_EQ(route[1].args, std::vector<double>{13});
  EXPECT_EQ(route[2].args, (std::vector<double>{10.5, -3}));
  EXPECT_EQ(route[3].args, (std::vector<double>{87, 20}));
  EXPECT_EQ(route[2].line, 4);
  const std::pair<const char*, const char*> bad[] = {
      {"room 1\njump 3\n", "line 2: unknown command 'jump'"},
      {"press shift\n", "line 1: unknown key 'shift'"},
      {"walk 3\n", "line 1: walk takes 2 values"},
      {"wait x\n", "line 1: 'x' is not a number"},
  };
  for (const auto& [text, message] : bad) {
    error.clear();
    EXPECT_TRUE(ParseRoute(text, &error).empty()) << text;
    EXPECT_EQ(error, message);
  }
}

TEST(ReplayCheckpoint, ComparesPositionsWithinAHundredthAndTheRestExactly) {
  const Checkpoint want = ParseCheckpoint("step=5 room=1 why=entry x=10.000 dir=90.000 canmove=1.000");
  EXPECT_EQ(Compare(want, ParseCheckpoint("step=5 room=1 why=entry x=10.009 dir=89.995 canmove=1.000")), "");
  EXPECT_EQ(Compare(want, ParseCheckpoint("step=5 room=1 why=entry x=10.020 dir=90.000 canmove=1.000")),
            "step 5 room 1: field x, expected 10.000, got x=10.020");
  EXPECT_EQ(Compare(want, ParseCheckpoint("step=5 room=1 why=entry x=10.000 dir=90.000 canmove=0.000")),
            "step 5 room 1: field canmove, expected 1.000, got canmove=0.000");
}

// The whole recording, every checkpoint.
// On the GL device the frame kept in each room matches the stored one too.
TEST_F(Replay, TheRecordingPassesEveryCheckpoint) {
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty());
  const bool pixels = screen->kind == Screen::kGl;
  if (pixels) KeepFrames(kOutDir + "/frames", ParseFrameChoice(ReadText(kDataDir + "/frames.txt")));
  ASSERT_EQ(ReplayFile(kDataDir + "/recording.bin", expected), "");
  ExpectNoErrors();
  if (!pixels) return;
  EXPECT_EQ(RoomsWithoutFrame(expected), "");
  EXPECT_EQ(CompareFrames(kDataDir + "/frames"), "");
}

TEST_F(Replay, ARecordingCutInHalfFailsNamingTheRoomItEndedIn) {
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  int32_t steps = 0;
  std::string error;
  const std::string raw = dir.File("whole.rec");
  ASSERT_TRUE(LoadRecording(kDataDir + "/recording.bin", raw, &steps, &error)) << error;
  std::filesystem::resize_file(raw, static_cast<uintmax_t>(steps / 2) * kRecordSize);
  const std::string cut = dir.File("cut.bin");
  ASSERT_TRUE(SaveRecording(raw, cut, kWidth, kHeight, &error)) << error;
  const std::string result = ReplayFile(cut, expected);
  // The room it ended in is the one the last checkpoint before the cut was taken in.
  std::string room;
  for (const auto& c : expected) {
    if (std::stoi(c.Get("step")) <= steps / 2 - 1) room = c.Get("room");
  }
  ASSERT_FALSE(room.empty());
  const std::string ran = "the recording ran out in room " + room + " at step " + std::to_string(steps / 2 - 1) + ", before";
  EXPECT_EQ(result.substr(0, ran.size()), ran) << result;
}

// With the road's trigger line doing nothing the player walks on past the meeting spot: the first
// checkpoint after the line is met differs, and the failure names it.
void Nothing(CInstance*, CInstance*) {}
TEST_F(Replay, ARoadWithoutItsTriggerLineFailsInTheRoad) {
  Overrides()[game::code::cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5] = Nothing;
  const auto expected = ReadCheckpoints(kDataDir + "/checkpoints.txt");
  const std::string result = ReplayFile(kDataDir + "/recording.bin", expected);
  EXPECT_TRUE(result.rfind("step ", 0) == 0 && result.find(" room 1: field ") != std::string::npos) << result;
}

// The road's trigger line, met once in room 1, does its own work and one thing more.
CompiledEventFn& TriggerExtra() {
  static CompiledEventFn extra;
  return extra;
}
void TriggerAndMore(CInstance* self, CInstance* other) {
  cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5(self, other);
  if (TriggerExtra()) TriggerExtra()(self, other);
}

TEST_F(Replay, AnErrorReportFailsNamingItsStep) {
  Overrides()[game::code::cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5] = TriggerAndMore;
  TriggerExtra() = [](CInstance* self, CInstance*) { game::Call(self, game::fnref::draw_sprite, {-5.0, 0.0, 0.0, 0.0}); };
  const std::string result = ReplayFile(kDataDir + "/recording.bin", ReadCheckpoints(kDataDir + "/checkpoints.txt"));
  TriggerExtra() = nullptr;
  EXPECT_TRUE(result.rfind("step ", 0) == 0) << result;
  EXPECT_NE(result.find(" room 1: error report: "), std::string::npos) << result;
  EXPECT_NE(result.find("non-existing sprite"), std::string::npos) << result;
  errors.errors.clear();
  host.errorBoxes.clear();
}

// A request made all the same reaches the watch on loopback and fails the replay.
TEST_F(Replay, AWebRequestFailsTheReplay) {
  Overrides()[game::code::cvl_Object_Trigger_Move_To_Quillamine_Pos_1_Collision_5] = TriggerAndMore;
  TriggerExtra() = [](CInstance* self, CInstance*) {
    game::Call(self, game::fnref::http_get, {"http://service.invalid/login"});
  };
  const std::string result = ReplayFile(kDataDir + "/recording.bin", ReadCheckpoints(kDataDir + "/checkpoints.txt"));
  TriggerExtra() = nullptr;
  EXPECT_NE(result.find(" room 1: a web request was made: "), std::string::npos) << result;
  EXPECT_NE(result.find("GET http://service.invalid/login HTTP/1.1"), std::string::npos) << result;
}

// One face picture painted over in a copy of the data file: the guide's head looks different, and
// nothing else does, so the state checkpoints pass and a pixel checkpoint fails.
TEST_F(Replay, ARecolouredFaceFailsAPixelCheckpointOnly) {
  if (screen->kind != Screen::kGl) GTEST_SKIP() << "pixel checkpoints are kept on the GL device";
  CompiledGameLink built{};
  CompiledGame_FillLinkRecord(&built);
  ASSERT_NE(built.gameData, nullptr);
  DataOverride().assign(built.gameData, built.gameData + built.gameDataSize);
  const uint8_t blue[4] = {0, 0, 255, 255};
  std::string error;
  ASSERT_TRUE(RecolourBackground(&DataOverride(), game::bg::Quillamine_Face, blue, &error)) << error;
  KeepFrames(kOutDir + "/recoloured", ParseFrameChoice(ReadText(kDataDir + "/frames.txt")));
  ASSERT_EQ(ReplayFile(kDataDir + "/recording.bin", ReadCheckpoints(kDataDir + "/checkpoints.txt")), "");
  const std::string result = CompareFrames(kDataDir + "/frames");
  EXPECT_EQ(result.rfind("pixel checkpoint room ", 0), 0u) << result;
  EXPECT_NE(result.find("pixels differ"), std::string::npos) << result;
}

TEST_F(Replay, ARecordingStampedWithAnotherWindowSizeIsRefused) {
  std::string text = ReadText(kDataDir + "/recording.bin");
  const std::string stamp = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  text.replace(text.find(stamp), stamp.size(), "800x600");
  const std::string path = dir.File("other.bin");
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(ReplayFile(path, {}), "the recording was made in a 800x600 window, the replay uses 640x480");
}

// The replay's figures: per room, the main thread's CPU time of each frame's step (from the frame's
// start to its room drawing: input, every event pass, motion) and of its draw (from there to its
// present), median and 95th percentile. CORVALEN_REPLAY_MEASURE=1 runs it and prints the table.
using Clock = std::chrono::steady_clock;
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
struct FrameTimes {
  std::map<int32_t, std::vector<double>> step, draw;
  double frameStart = -1, drawStart = -1;
  int32_t room = -1;
  SFrameListener chained;
  void (*drawRoom)() = nullptr;
};
FrameTimes& Times() {
  static FrameTimes times;
  return times;
}
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

TEST_F(Replay, Measure) {
  if (getenv("CORVALEN_REPLAY_MEASURE") == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_MEASURE=1 to measure";
  Times() = FrameTimes{};
  bool installed = false;
  screen->afterPresent = [] {
    FrameTimes& t = Times();
    if (t.drawStart >= 0 && t.room >= 0) t.draw[t.room].push_back(ThreadCpuMs() - t.drawStart);
    t.drawStart = -1;
  };
  const auto wall = Clock::now();
  Observer observer;
  int32_t steps = 0;
  std::string error;
  const std::string raw = dir.File("measure.rec");
  ASSERT_TRUE(LoadRecording(kDataDir + "/recording.bin", raw, &steps, &error)) << error;
  int32_t frames = 0;
  RunPlayback(raw, Probe(&observer, [&](const gametest::Frame& f) {
    // Past the recording's end the step read stays put: frames are counted.
    if (++frames > steps) Game_RequestEnd();
    Times().room = f.room;
    if (installed) return;
    // Start-up installs the frame listener and the room drawing: both are chained once the game runs.
    installed = true;
    Times().chained = Graphics_State().frame.listener;
    GR_SetFrameListener({[] {
                           Times().frameStart = ThreadCpuMs();
                           if (Times().chained.begin) Times().chained.begin();
                         },
                         [] {
                           if (Times().chained.end) Times().chained.end();
                         }});
    Times().drawRoom = Run_State().loop.hooks.drawRoom;
    Run_State().loop.hooks.drawRoom = [] {
      FrameTimes& t = Times();
      t.drawStart = ThreadCpuMs();
      if (t.frameStart >= 0 && t.room >= 0) t.step[t.room].push_back(t.drawStart - t.frameStart);
      t.drawRoom();
    };
  }), steps);
  const double seconds = std::chrono::duration<double>(Clock::now() - wall).count();
  std::fprintf(stderr, "replay on %s: %.1f s wall\nroom  frames  step median  step p95  draw median  draw p95  (ms)\n",
               ScreenName(screen->kind), seconds);
  for (const auto& [room, times] : Times().step) {
    const auto& draws = Times().draw[room];
    std::fprintf(stderr, "%4d  %6zu  %11.2f  %8.2f  %11.2f  %8.2f\n", room, times.size(), Quantile(times, 0.5),
                 Quantile(times, 0.95), Quantile(draws, 0.5), Quantile(draws, 0.95));
  }
}

// Re-records after a deliberate change: drives the route while the runner records into a staging
// folder; RecordCheck then replays the new recording in a fresh run and writes recording and
// checkpoints beside the route only when the replay matches the driver's run step for step.
const std::string kStaging = "replay-new";

TEST_F(Replay, Record) {
  if (getenv("CORVALEN_REPLAY_RECORD") == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_RECORD=1 to re-record";
  std::string error;
  Driver driver(ParseRoute(ReadText(kDataDir + "/route.txt"), &error));
  ASSERT_EQ(error, "");
  Observer observer;
  const std::string raw = dir.File("drive.rec");
  int32_t last = 0;
  const char* trace = getenv("CORVALEN_REPLAY_TRACE");
  RunRecording(raw, Probe(&observer, [&](const gametest::Frame& f) {
    driver.Frame(f);
    last = f.step;
    if (trace != nullptr && f.step % 30 == 0) {
      // The player and one object named in the variable, for writing a route.
      CInstance* p = First(game::obj::obj_player);
      const int32_t object = Object_FindByName(trace);
      CInstance* q = object >= 0 ? First(object) : nullptr;
      std::fprintf(stderr, "step %d room %d line %d player %.1f %.1f dir %.1f canmove %g | %s %.1f %.1f\n", f.step, f.room,
                   driver.Line(), p ? p->x : -1, p ? p->y : -1, p ? game::Get(p, game::varref::direction) : -1,
                   p ? SlotOf(p, game::islot::canmove) : -1, trace, q ? q->x : -1, q ? q->y : -1);
    }
    if (driver.error.empty()) driver.error = ErrorReport(f);
    if (!driver.error.empty() || driver.Done()) Game_RequestEnd();
  }), 100000);
  ASSERT_EQ(driver.error, "");
  ASSERT_TRUE(driver.Done()) << "the route was not finished at step " << last;
  ExpectNoErrors();
  std::filesystem::create_directories(kStaging);
  ASSERT_TRUE(SaveRecording(raw, kStaging + "/recording.bin", kWidth, kHeight, &error)) << error;
  std::ofstream out(kStaging + "/checkpoints.txt", std::ios::binary);
  for (const Checkpoint& c : observer.checkpoints) out << c.Text() << "\n";
}

TEST_F(Replay, RecordCheck) {
  if (getenv("CORVALEN_REPLAY_RECORD") == nullptr) GTEST_SKIP() << "set CORVALEN_REPLAY_RECORD=1 to re-record";
  ASSERT_EQ(screen->kind, Screen::kGl) << "frames are kept on the GL device: re-record in the normal build";
  const auto expected = ReadCheckpoints(kStaging + "/checkpoints.txt");
  ASSERT_FALSE(expected.empty()) << "no new recording: Record did not finish";
  std::filesystem::remove_all(kStaging + "/frames");
  std::filesystem::create_directories(kStaging + "/frames");
  KeepFrames(kStaging + "/frames", ParseFrameChoice(ReadText(kDataDir + "/frames.txt")));
  ASSERT_EQ(ReplayFile(kStaging + "/recording.bin", expected), "") << "the replay of the new recording differs";
  ExpectNoErrors();
  ASSERT_EQ(RoomsWithoutFrame(expected), "");
  for (const char* name : {"recording.bin", "checkpoints.txt"}) {
    std::filesystem::copy_file(kStaging + "/" + name, kDataDir + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The frames of the rooms this recording reaches, and no others.
  std::filesystem::remove_all(kDataDir + "/frames");
  std::filesystem::create_directories(kDataDir + "/frames");
  for (const auto& [room, step] : taken) {
    std::filesystem::copy_file(kStaging + "/frames/" + FrameName(room), kDataDir + "/frames/" + FrameName(room));
  }
  std::filesystem::remove_all(kStaging);
}

}  // namespace
