// Room sources: a legend of one-character names for objects, maps on a 32-unit grid (a character in
// row r, column c places one instance at (32c, 32r)) and explicit placements for everything off the
// grid or with an id or creation code. Maps and placements are expanded in the order they appear.
// "ids from N" numbers a room's instances N, N + 1, ... in list order, for rooms whose ids are known by
// place (a pinned id there also fixes where its instance stands in the list).
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tools/content/Content.h"

namespace content {

namespace {

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

int32_t ToInt(const std::string& file, int line, const std::string& s, const char* what) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != 0 || v < -100000 || v > 100000000) {
    throw ContentError(file, line, std::string("bad ") + what + " \"" + s + "\"");
  }
  return static_cast<int32_t>(v);
}

}  // namespace

RoomLayout ParseRoom(const Manifest& m, const RoomItem& room, const std::string& file, const std::string& text) {
  RoomLayout layout;
  layout.file = file;
  std::map<char, int32_t> legend;
  const int32_t cols = room.width / 32 + 1, rows = room.height / 32 + 1;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  bool inMap = false;
  int mapRow = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto fail = [&](const std::string& t) -> void { throw ContentError(file, number, t); };
    if (inMap) {
      if (raw == "end") {
        inMap = false;
        continue;
      }
      if (mapRow >= rows) fail("the map has more rows than the room (" + std::to_string(rows) + ")");
      if (static_cast<int32_t>(raw.size()) > cols)
        fail("the map row is wider than the room (" + std::to_string(cols) + " cells)");
      for (size_t c = 0; c < raw.size(); ++c) {
        const char ch = raw[c];
        if (ch == '.' || ch == ' ') continue;
        auto it = legend.find(ch);
        if (it == legend.end()) fail(std::string("'") + ch + "' is not in the legend");
        PlacedInstance p;
        p.object = it->second;
        p.x = static_cast<int32_t>(c) * 32;
        p.y = mapRow * 32;
        p.at = {file, number};
        layout.instances.push_back(p);
      }
      ++mapRow;
      continue;
    }
    std::vector<std::string> w = Words(raw);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "layout") {
      if (w.size() != 2 || (w[1] != "draft" && w[1] != "complete")) fail("layout takes \"draft\" or \"complete\"");
      layout.draft = w[1] == "draft";
    } else if (w[0] == "ids") {
      if (w.size() != 3 || w[1] != "from") fail("ids takes \"from\" and the first id");
      layout.firstId = ToInt(file, number, w[2], "id");
      layout.firstIdLine = number;
      if (layout.firstId <= 100000) fail("the first id must be above 100000");
    } else if (w[0] == "legend") {
      if (w.size() != 3 || w[1].size() != 1 || w[1] == "." || w[1] == "#")
        fail("legend takes one character and an object");
      const int32_t object = m.FindObject(w[2]);
      if (object < 0) fail("\"" + w[2] + "\" is no object");
      if (legend.count(w[1][0])) fail("'" + w[1] + "' is in the legend twice");
      legend[w[1][0]] = object;
    } else if (w[0] == "map") {
      if (w.size() != 1) fail("map takes no words; its rows follow and \"end\" closes it");
      inMap = true;
      mapRow = 0;
    } else if (w[0] == "place") {
      if (w.size() < 4) fail("place takes an object, x and y");
      PlacedInstance p;
      p.object = m.FindObject(w[1]);
      if (p.object < 0) fail("\"" + w[1] + "\" is no object");
      p.x = ToInt(file, number, w[2], "x");
      p.y = ToInt(file, number, w[3], "y");
      p.at = {file, number};
      bool far = false;
      for (size_t i = 4; i < w.size(); ++i) {
        if (w[i] == "far") {
          far = true;
        } else if (w[i] == "code") {
          p.hasCode = true;
        } else if (w[i].rfind("id=", 0) == 0) {
          p.id = ToInt(file, number, w[i].substr(3), "id");
          p.pinned = true;
        } else if (w[i].rfind("scale=", 0) == 0) {
          const std::string s = w[i].substr(6);
          const size_t comma = s.find(',');
          if (comma == std::string::npos) fail("scale takes x,y");
          p.xscale = static_cast<float>(ToInt(file, number, s.substr(0, comma), "scale"));
          p.yscale = static_cast<float>(ToInt(file, number, s.substr(comma + 1), "scale"));
        } else {
          fail("unknown word \"" + w[i] + "\"");
        }
      }
      // Placements stay near the room: a little outside is how exits and edges are made; "far" marks
      // one put further out on purpose.
      if (!far && (p.x < -256 || p.y < -256 || p.x > room.width + 256 || p.y > room.height + 256)) {
        fail("the placement lies far outside the room");
      }
      layout.instances.push_back(p);
    } else {
      fail("unknown line \"" + w[0] + "\"");
    }
  }
  if (inMap) throw ContentError(file, number, "a map is not closed by \"end\"");
  return layout;
}

void NumberAndCheck(const Manifest& m, std::vector<RoomLayout>& rooms) {
  // Pinned ids: each at its object, room and place, and no id twice.
  std::set<int32_t> used;
  for (size_t r = 0; r < rooms.size(); ++r) {
    for (const PlacedInstance& p : rooms[r].instances) {
      if (!p.pinned) continue;
      if (!used.insert(p.id).second)
        throw ContentError(p.at.file, p.at.line, "id " + std::to_string(p.id) + " is placed twice");
      const PinItem* pin = nullptr;
      for (const PinItem& q : m.pins) {
        if (q.id == p.id) pin = &q;
      }
      if (pin == nullptr)
        throw ContentError(p.at.file, p.at.line, "id " + std::to_string(p.id) + " is not pinned in the manifest");
      if (pin->room != m.rooms[r].name || pin->object != m.objects[p.object].name) {
        throw ContentError(p.at.file, p.at.line,
                           "id " + std::to_string(p.id) + " belongs to " + pin->object + " in " + pin->room +
                               ", not to " + m.objects[p.object].name + " in " + m.rooms[r].name);
      }
      if (pin->x != p.x || pin->y != p.y) {
        throw ContentError(p.at.file, p.at.line,
                           "id " + std::to_string(p.id) + " must stand at (" + std::to_string(pin->x) + ", " +
                               std::to_string(pin->y) + ")");
      }
    }
  }
  for (const PinItem& pin : m.pins) {
    if (!used.count(pin.id))
      throw ContentError(m.file, pin.at.line, "pinned id " + std::to_string(pin.id) + " is not placed in " + pin.room);
  }
  // Rooms numbered from a first id: each pin must sit where the numbering gives it its id, and the whole
  // range is kept from the other rooms.
  std::map<int32_t, const RoomLayout*> rangeOwner;
  for (RoomLayout& room : rooms) {
    if (room.firstId == 0) continue;
    for (size_t i = 0; i < room.instances.size(); ++i) {
      PlacedInstance& p = room.instances[i];
      const int32_t id = room.firstId + static_cast<int32_t>(i);
      if (p.pinned && p.id != id) {
        throw ContentError(p.at.file, p.at.line,
                           "id " + std::to_string(p.id) + " stands as instance " + std::to_string(i + 1) +
                               ", which the room numbers " + std::to_string(id));
      }
      if (!p.pinned && used.count(id)) {
        throw ContentError(room.file, room.firstIdLine,
                           "the ids from " + std::to_string(room.firstId) + " run into id " + std::to_string(id) +
                               ", which is pinned elsewhere");
      }
      if (rangeOwner.count(id)) {
        throw ContentError(
            room.file, room.firstIdLine,
            "the ids from " + std::to_string(room.firstId) + " overlap those of " + rangeOwner[id]->file);
      }
      rangeOwner[id] = &room;
      p.id = id;
    }
  }
  for (const auto& [id, owner] : rangeOwner) used.insert(id);
  // Everything else takes the next id that no pin or numbered room holds.
  int32_t next = 100001;
  for (RoomLayout& room : rooms) {
    if (room.firstId != 0) continue;
    for (PlacedInstance& p : room.instances) {
      if (p.pinned) continue;
      while (used.count(next)) ++next;
      p.id = next++;
    }
  }

  for (size_t r = 0; r < rooms.size(); ++r) {
    const RoomItem& ri = m.rooms[r];
    const RoomLayout& room = rooms[r];
    std::map<int32_t, int32_t> counts;
    for (const PlacedInstance& p : room.instances) ++counts[p.object];
    for (const CountItem& c : m.counts) {
      if (c.room != ri.name || room.draft) continue;
      const int32_t have =
          c.object == "*" ? static_cast<int32_t>(room.instances.size()) : counts[m.FindObject(c.object)];
      if (have != c.count) {
        throw ContentError(room.file, 0,
                           "holds " + std::to_string(have) + " " + (c.object == "*" ? "instances" : c.object) +
                               ", the manifest (line " + std::to_string(c.at.line) + ") says " +
                               std::to_string(c.count));
      }
    }
    for (const OrderItem& o : m.orders) {
      if (o.room != "*" && o.room != ri.name) continue;
      const int32_t a = m.FindObject(o.first), b = m.FindObject(o.second);
      int32_t lastA = -1;
      for (size_t i = 0; i < room.instances.size(); ++i) {
        if (room.instances[i].object == a) lastA = static_cast<int32_t>(i);
      }
      for (size_t i = 0; i < room.instances.size(); ++i) {
        if (room.instances[i].object == b && static_cast<int32_t>(i) < lastA) {
          const PlacedInstance& p = room.instances[i];
          throw ContentError(
              p.at.file, p.at.line,
              o.second + " must come after every " + o.first + " (manifest line " + std::to_string(o.at.line) + ")");
        }
      }
    }
    for (const SequenceItem& s : m.sequences) {
      if (s.room != ri.name) continue;
      bool same = s.objects.size() == room.instances.size();
      for (size_t i = 0; same && i < s.objects.size(); ++i)
        same = m.FindObject(s.objects[i]) == room.instances[i].object;
      if (!same)
        throw ContentError(
            room.file, 0,
            "the instances are not in the order of the manifest's sequence (line " + std::to_string(s.at.line) + ")");
    }
  }
}

CodePlan PlanCode(const Manifest& m, const std::vector<RoomLayout>& rooms) {
  CodePlan plan;
  auto add = [&](const std::string& name, bool script) {
    plan.entries.push_back({name, script});
    return static_cast<int32_t>(plan.entries.size() - 1);
  };
  for (const ScriptItem& s : m.scripts) plan.scriptCode.push_back(add("cvl_Script_" + s.name, true));
  for (const ObjectItem& o : m.objects) {
    std::vector<int32_t> codes;
    for (const EventItem& e : o.events) {
      codes.push_back(add("cvl_Object_" + o.name + "_" + e.word + "_" + std::to_string(e.subtype), false));
    }
    plan.objectEventCode.push_back(codes);
  }
  for (size_t r = 0; r < m.rooms.size(); ++r) {
    const RoomItem& ri = m.rooms[r];
    plan.roomCode.push_back(ri.hasCode ? add("cvl_Room_" + ri.name + "_Create", false) : -1);
    std::vector<int32_t> codes;
    for (const PlacedInstance& p : rooms[r].instances) {
      if (!p.hasCode) {
        codes.push_back(-1);
        continue;
      }
      const int32_t at = static_cast<int32_t>(plan.entries.size());
      codes.push_back(add("cvl_RoomCC_" + ri.name + "_" + std::to_string(at) + "_Create", false));
    }
    plan.instanceCode.push_back(codes);
  }
  return plan;
}

void MarkNative(CodePlan& plan, const std::string& file, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string name, extra;
    if (!(words >> name)) continue;
    bool invented = false;
    if (words >> extra) {
      std::string more;
      if (extra != "invented" || (words >> more)) throw ContentError(file, number, "one code name per line");
      invented = true;
    }
    auto it =
        std::find_if(plan.entries.begin(), plan.entries.end(), [&](const CodeEntry& e) { return e.name == name; });
    if (it == plan.entries.end()) throw ContentError(file, number, "no code entry named " + name);
    if (it->native) throw ContentError(file, number, name + " is already native");
    it->native = true;
    it->invented = invented;
  }
}

}  // namespace content
