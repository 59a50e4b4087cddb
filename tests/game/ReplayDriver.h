// The recorded playthrough: the route (a readable list of what a player does, room by room), the
// driver that plays it through the platform's input seam while the runner records, the stored
// recording (a header naming the window size, then the runner's input records, deflated) and the
// state checkpoints compared field by field.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameIndex.h"
#include "game/Runtime.h"
#include "game/Talk/Talk.h"
#include "platform/Input.h"
#include "runner/Object/Object_Main.h"
#include "tests/game/GameHarness.h"
#include "tests/game/ReplayChecks.h"
#include "tests/game/ReplayScreen.h"
#include "tests/support/TestPaths.h"

namespace replay {

using gametest::All;
using gametest::First;
using gametest::GameRun;
using gametest::GlobalOf;
using gametest::SlotOf;

constexpr int32_t kRecordSize = 3034;
constexpr int32_t kWidth = 640, kHeight = 480;

// ---- Route --------------------------------------------------------------------------------------

// One route line: `room N` (wait to arrive in room N), `press KEY` (one step down, one up), `hold KEY
// N`, `wait N`, `walk X Y` (turn with the mouse and hold W until within reach, until a scene takes
// the player over, or until a portal changes the room), `face DEG`, `talk` (Space through the
// conversation that is open or opens next, until it closes or lets the player go), `canmove` (wait
// until the player may move), `follow NAME` (walk after the nearest instance of object NAME, staying a
// little behind, until the room changes or a scene takes the player over). Keys are named (enter,
// space, escape) or given as one capital letter.
struct Command {
  std::string op;
  std::vector<double> args;
  std::string name;
  int32_t line = 0;
};

inline int32_t KeyCode(const std::string& name) {
  static const std::map<std::string, int32_t> named = {{"enter", 13}, {"space", 32}, {"escape", 27}};
  if (auto it = named.find(name); it != named.end()) return it->second;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
  return -1;
}

// Parses the route; `error` names the first bad line.
inline std::vector<Command> ParseRoute(const std::string& text, std::string* error) {
  static const std::map<std::string, int> arity = {{"room", 1}, {"press", 1}, {"hold", 2},    {"wait", 1},  {"walk", 2},
                                                   {"face", 1}, {"talk", 0},  {"canmove", 0}, {"follow", 1}};
  std::vector<Command> route;
  std::istringstream in(text);
  std::string raw;
  for (int32_t n = 1; std::getline(in, raw); ++n) {
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    Command c;
    c.line = n;
    if (!(words >> c.op)) continue;
    const auto it = arity.find(c.op);
    if (it == arity.end()) {
      *error = "line " + std::to_string(n) + ": unknown command '" + c.op + "'";
      return {};
    }
    std::string word;
    while (words >> word) {
      if ((c.op == "press" || c.op == "hold") && c.args.empty()) {
        const int32_t key = KeyCode(word);
        if (key < 0) {
          *error = "line " + std::to_string(n) + ": unknown key '" + word + "'";
          return {};
        }
        c.args.push_back(key);
        continue;
      }
      if (c.op == "follow") {
        // Objects are known once the game is loaded: the driver looks the name up.
        c.name = word;
        c.args.push_back(-1);
        continue;
      }
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end == word.c_str() || *end != '\0') {
        *error = "line " + std::to_string(n) + ": '" + word + "' is not a number";
        return {};
      }
      c.args.push_back(v);
    }
    if (static_cast<int>(c.args.size()) != it->second) {
      *error = "line " + std::to_string(n) + ": " + c.op + " takes " + std::to_string(it->second) + " values";
      return {};
    }
    route.push_back(std::move(c));
  }
  return route;
}

// ---- Recording file ------------------------------------------------------------------------------

// "corvalen-recording 640x480 STEPS\n", then the records deflated.
inline bool SaveRecording(const std::string& raw, const std::string& path, int32_t width, int32_t height,
                          std::string* error) {
  std::ifstream in(raw, std::ios::binary);
  const std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (records.size() % kRecordSize != 0) {
    *error = "the runner's recording is not whole records";
    return false;
  }
  uLongf size = compressBound(records.size());
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(records.data()),
                records.size(), 9) != Z_OK) {
    *error = "deflate failed";
    return false;
  }
  packed.resize(size);
  std::ofstream out(path, std::ios::binary);
  out << "corvalen-recording " << width << "x" << height << " " << records.size() / kRecordSize << "\n" << packed;
  return static_cast<bool>(out);
}

// Unpacks a stored recording into the runner's form at `raw`; refuses another window size than the
// replay's, and a damaged file.
inline bool LoadRecording(const std::string& path, const std::string& raw, int32_t* steps, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "no recording at " + path;
    return false;
  }
  std::string header;
  std::getline(in, header);
  int32_t w = 0, h = 0, n = 0;
  if (std::sscanf(header.c_str(), "corvalen-recording %dx%d %d", &w, &h, &n) != 3 || n <= 0) {
    *error = "not a recording: '" + header + "'";
    return false;
  }
  if (w != kWidth || h != kHeight) {
    *error = "the recording was made in a " + std::to_string(w) + "x" + std::to_string(h) +
             " window, the replay uses " + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    return false;
  }
  const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string records(static_cast<size_t>(n) * kRecordSize, '\0');
  uLongf size = records.size();
  if (uncompress(reinterpret_cast<Bytef*>(records.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 packed.size()) != Z_OK ||
      size != records.size()) {
    *error = "the recording's records are damaged";
    return false;
  }
  std::ofstream out(raw, std::ios::binary);
  out << records;
  *steps = n;
  return static_cast<bool>(out);
}

// ---- Checkpoints ---------------------------------------------------------------------------------

// A checkpoint: its fields in order, each "name=value".
struct Checkpoint {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string Text() const {
    std::string s;
    for (const auto& [k, v] : fields) s += (s.empty() ? "" : " ") + k + "=" + v;
    return s;
  }
  std::string Get(const std::string& name) const {
    for (const auto& [k, v] : fields) {
      if (k == name) return v;
    }
    return "";
  }
};

inline Checkpoint ParseCheckpoint(const std::string& line) {
  Checkpoint c;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    c.fields.emplace_back(word.substr(0, eq), eq == std::string::npos ? "" : word.substr(eq + 1));
  }
  return c;
}

inline std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// Positions and the direction match within 0.01; everything else exactly. Answers "" or what
// differs: the step, room, field, expected and got.
inline std::string Compare(const Checkpoint& want, const Checkpoint& got) {
  static const std::set<std::string> approximate = {"x", "y", "z", "dir"};
  const std::string where = "step " + want.Get("step") + " room " + want.Get("room") + ": ";
  if (want.fields.size() != got.fields.size()) {
    return where + "field count, expected " + std::to_string(want.fields.size()) + ", got " +
           std::to_string(got.fields.size()) + " (" + got.Text() + ")";
  }
  for (size_t i = 0; i < want.fields.size(); ++i) {
    const auto& [name, expected] = want.fields[i];
    const auto& [gotName, value] = got.fields[i];
    bool same = name == gotName && expected == value;
    if (!same && name == gotName && approximate.count(name)) {
      char* e1 = nullptr;
      char* e2 = nullptr;
      const double a = std::strtod(expected.c_str(), &e1), b = std::strtod(value.c_str(), &e2);
      same = *e1 == '\0' && *e2 == '\0' && std::fabs(a - b) <= 0.01;
    }
    if (!same) return where + "field " + name + ", expected " + expected + ", got " + gotName + "=" + value;
  }
  return "";
}

// What the game's state is now, for a checkpoint of kind `why`; `popups` counts the achievement
// pop-ups created so far.
inline Checkpoint Observe(int32_t step, int32_t room, const std::string& why, int32_t popups) {
  namespace gs = game::gslot;
  Checkpoint c;
  auto add = [&](const char* k, const std::string& v) { c.fields.emplace_back(k, v); };
  add("step", std::to_string(step));
  add("room", std::to_string(room));
  add("why", why);
  CInstance* p = First(game::obj::obj_player);
  if (p != nullptr) {
    add("x", Num(p->x));
    add("y", Num(p->y));
    add("z", Num(SlotOf(p, game::islot::z)));
    add("dir", Num(game::Get(p, game::varref::direction)));
    add("canmove", Num(SlotOf(p, game::islot::canmove)));
  } else {
    for (const char* k : {"x", "y", "z", "dir", "canmove"}) add(k, "-");
  }
  const std::pair<const char*, int32_t> flags[] = {{"pastaon", gs::pastaon},
                                                   {"enteredbright", gs::enteredbright},
                                                   {"havegem", gs::havegem},
                                                   {"gavegem", gs::gavegem},
                                                   {"haveCRANK", gs::haveCRANK},
                                                   {"havekey", gs::havekey},
                                                   {"checkpointroom", gs::checkpointroom}};
  for (const auto& [k, slot] : flags) add(k, Num(GlobalOf(slot)));
  std::string ach;
  for (int32_t slot : {gs::staybehind, gs::youdied, gs::youdiedother, gs::hamletofsmallbeginnings, gs::trufflesnoute,
                       gs::cinderwalker, gs::bleachedribs, gs::thekitlingfromhome, gs::theglowfromabove}) {
    ach += GlobalOf(slot) != 0 ? '1' : '0';
  }
  add("achievements", ach);
  add("popups", std::to_string(popups));
  std::string music;
  CInstance* self = p != nullptr ? p : First(game::obj::Credits_Object);
  for (const auto& [name, sound] : {std::pair<const char*, int32_t>{"bgm_quba", game::snd::bgm_quba},
                                    {"Town_Melody", game::snd::Town_Melody},
                                    {"Pasta_Town", game::snd::Pasta_Town}}) {
    if (self != nullptr && game::Call(self, game::fnref::audio_is_playing, {static_cast<double>(sound)}) != 0) {
      music += (music.empty() ? "" : ",") + std::string(name);
    }
  }
  add("music", music.empty() ? "-" : music);
  return c;
}

// ---- Driver --------------------------------------------------------------------------------------

inline double WrapDegrees(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

inline bool ConversationOpen() {
  for (const game::talk::Chat& chat : game::talk::All()) {
    if (First(chat.object) != nullptr) return true;
  }
  return false;
}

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
          if (m_phase == 0) m_phase = 1, m_room = f.room;
          // A scene that takes the player over, or a portal, ends the walk too.
          if (std::hypot(dx, dy) < 12 || (!free && elapsed > 0) || f.room != m_room) {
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
  // The key that ends the game ends the run before the driver sees the step after it.
  bool EndedByLastKey() const { return m_pc + 1 == m_route.size() && m_route[m_pc].op == "press" && m_start >= 0; }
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

// ---- The replay's test fixture -------------------------------------------------------------------

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

inline std::string FrameName(int32_t room) {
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
    if (report.empty() && host.errorBoxes.size() > m_boxesSeen)
      report = "error dialog: " + host.errorBoxes[m_boxesSeen];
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
      const bool read =
          device->ReadPixels(back, platform::gfx::Rect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)},
                             pixels.data()) == platform::gfx::kOk;
      if (read &&
          WritePng(m_frameFolder + "/" + FrameName(m_pending), pixels, static_cast<int>(w), static_cast<int>(h))) {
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
      const std::string where =
          "pixel checkpoint room " + std::to_string(room) + " step " + std::to_string(step) + ": ";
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
    outlived = false;
    const int code = RunPlayback(raw,
                                 Probe(&observer,
                                       [&](const gametest::Frame& f) {
                                         if (++frames > steps + 30) {
                                           outlived = true;
                                           Game_RequestEnd();
                                         }
                                         for (; next < observer.checkpoints.size() && first.empty(); ++next) {
                                           if (next >= expected.size()) {
                                             first = "an extra checkpoint: " + observer.checkpoints[next].Text();
                                           } else {
                                             first = Compare(expected[next], observer.checkpoints[next]);
                                           }
                                         }
                                         // The watch counts a request before its transfer fails and logs the failure.
                                         if (first.empty() && requests->Count() > 0) {
                                           first = "step " + std::to_string(f.step) + " room " +
                                                   std::to_string(f.room) +
                                                   ": a web request was made: " + requests->First();
                                         }
                                         if (first.empty()) first = ErrorReport(f);
                                         if (!first.empty()) Game_RequestEnd();
                                         if (f.step >= 0) ChooseFrame(f);
                                       }),
                                 steps + 30);
    exitCode = code;
    if (!first.empty()) return first;
    if (observer.lastStep < 0)
      return "the game did not run (" + std::to_string(code) + ", " + std::to_string(frames) + " frames, room " +
             std::to_string(observer.room) + ")";
    if (const std::string late = ErrorReport(gametest::Frame{observer.lastStep, observer.room}); !late.empty()) {
      return late;
    }
    if (requests->Count() > 0) {
      return "a web request was made: " + requests->First();
    }
    if (observer.checkpoints.size() < expected.size()) {
      return "the recording ran out in room " + std::to_string(observer.room) + " at step " +
             std::to_string(observer.lastStep) + ", before the checkpoint " +
             expected[observer.checkpoints.size()].Text();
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
  // Frames and differences of a failed pixel checkpoint are left here.
  const std::string kOutDir = test::BuildPath("replay");
  // How the last replay ended: the game's exit status, and whether it ran past the recording and was
  // ended by the replay.
  int exitCode = -1;
  bool outlived = false;
  std::unique_ptr<RequestWatch> requests;
  std::unique_ptr<ScopedScreen> screen;
  std::vector<std::pair<int32_t, int32_t>> taken;  // room, step of each frame kept

 private:
  size_t m_errorsSeen = 0, m_boxesSeen = 0, m_consoleSeen = 0;
  std::string m_frameFolder;
  std::map<int32_t, int32_t> m_offsets, m_entered;
  int32_t m_pending = -1, m_pendingStep = -1;
};

}  // namespace replay
