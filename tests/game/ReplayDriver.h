// The recorded playthrough: the route (a readable list of what a player does, room by room), the
// driver that plays it through the platform's input seam while the runner records, the stored
// recording (a header naming the window size, then the runner's input records, deflated) and the
// state checkpoints compared field by field.
#pragma once

#include <zlib.h>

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
#include "tests/game/GameHarness.h"

namespace replay {

using gametest::First;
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
  static const std::map<std::string, int> arity = {{"room", 1}, {"press", 1}, {"hold", 2}, {"wait", 1},
                                                   {"walk", 2}, {"face", 1},  {"talk", 0}, {"canmove", 0}, {"follow", 1}};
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
    *error = "the recording was made in a " + std::to_string(w) + "x" + std::to_string(h) + " window, the replay uses " +
             std::to_string(kWidth) + "x" + std::to_string(kHeight);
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
  const std::pair<const char*, int32_t> flags[] = {
      {"pastaon", gs::pastaon}, {"enteredbright", gs::enteredbright}, {"havegem", gs::havegem},
      {"gavegem", gs::gavegem}, {"haveCRANK", gs::haveCRANK},         {"havekey", gs::havekey},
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
                                    {"Town_Melody", game::snd::Town_Melody}, {"Pasta_Town", game::snd::Pasta_Town}}) {
    if (self != nullptr && game::Call(self, game::fnref::audio_is_playing, {static_cast<double>(sound)}) != 0) {
      music += (music.empty() ? "" : ",") + std::string(name);
    }
  }
  add("music", music.empty() ? "-" : music);
  return c;
}

}  // namespace replay
