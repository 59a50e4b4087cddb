// The writer's refusals: everything here would make a file the runner misreads or mis-runs.
#include <algorithm>
#include <set>

#include "tools/gamedata/Writer_Internal.h"

namespace gamedata {

namespace {

[[noreturn]] void Fail(const std::string& message) { throw WriterError("game data writer: " + message); }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void CheckText(const std::string& text, const std::string& what) {
  if (text.find('\0') != std::string::npos) Fail(what + " holds a NUL byte; string fields end at the first NUL");
}

}  // namespace

std::vector<int32_t> WriterBuild::RoomOrder() const {
  if (m_w.m_header.roomOrder) return *m_w.m_header.roomOrder;
  std::vector<int32_t> order;
  for (size_t i = 0; i < m_w.m_rooms.size(); ++i) {
    if (m_w.m_rooms[i]) order.push_back(static_cast<int32_t>(i));
  }
  return order;
}

uint32_t WriterBuild::LastInstanceId() const {
  if (m_w.m_header.lastInstanceId) return *m_w.m_header.lastInstanceId;
  int64_t last = 100000;
  for (const auto& r : m_w.m_rooms) {
    if (!r) continue;
    for (const RoomInstanceDef& i : r->instances) last = std::max<int64_t>(last, i.id);
  }
  return static_cast<uint32_t>(last);
}

uint32_t WriterBuild::LastTileId() const {
  if (m_w.m_header.lastTileId) return *m_w.m_header.lastTileId;
  int64_t last = 10000000;
  for (const auto& r : m_w.m_rooms) {
    if (!r) continue;
    for (const RoomTileDef& t : r->tiles) last = std::max<int64_t>(last, t.id);
  }
  return static_cast<uint32_t>(last);
}

void WriterBuild::Check() const {
  const HeaderDef& h = m_w.m_header;
  if (h.version != gen8::kCurrentVersion) {
    Fail("header version " + std::to_string(h.version) + " requested; this writer writes version " +
         std::to_string(gen8::kCurrentVersion) + " only (other versions change the record layouts)");
  }
  CheckText(h.fileName, "the header's file name");
  CheckText(h.configName, "the header's configuration name");
  CheckText(h.projectName, "the header's project name");
  CheckText(h.displayName, "the header's display name");
  for (const auto& [name, value] : m_w.m_options.constants) {
    CheckText(name, "option constant " + Quoted(name));
    CheckText(value, "the value of option constant " + Quoted(name));
  }
  for (uint32_t tag : m_w.m_omitted) {
    if (tag == kTagSTRG) Fail("STRG cannot be left out: every string field points into it");
  }
  for (const auto& [tag, bytes] : m_w.m_raw) {
    if (tag == kTagSTRG) Fail("STRG cannot be given raw: every string field points into it");
    if (tag == kTagTPAG && !m_w.m_tpag.empty()) Fail("a raw TPAG chunk and texture page entries were both given");
    if (bytes.size() > 0x7FFFFFFFu) Fail("raw chunk " + TagName(tag) + " is too large");
  }
  for (const auto& s : m_w.m_scripts) {
    if (s) CheckText(s->name, "a script name");
  }
  CheckCodes();
  CheckObjects();
  CheckRooms();
  CheckResources();
}

void WriterBuild::CheckCodes() const {
  const int32_t count = m_w.m_codeCount;
  auto check = [count](int32_t index, bool noneAllowed, const std::string& where) {
    if (noneAllowed && index == -1) return;
    if (index < 0)
      Fail(where + " has code index " + std::to_string(index) + (noneAllowed ? " (only -1 means none)" : ""));
    if (count >= 0 && index >= count) {
      Fail(where + " has code index " + std::to_string(index) + ", past the code table of " + std::to_string(count) +
           " entries");
    }
  };
  for (size_t i = 0; i < m_w.m_scripts.size(); ++i) {
    if (m_w.m_scripts[i]) check(m_w.m_scripts[i]->codeIndex, false, "script " + Quoted(m_w.m_scripts[i]->name));
  }
  for (const auto& o : m_w.m_objects) {
    if (!o) continue;
    for (const EventDef& e : o->events) {
      check(e.codeIndex, false,
            "object " + Quoted(o->name) + " event " + std::to_string(e.type) + "/" + std::to_string(e.subtype));
    }
  }
  for (const auto& r : m_w.m_rooms) {
    if (!r) continue;
    check(r->creationCode, true, "room " + Quoted(r->name));
    for (const RoomInstanceDef& i : r->instances) {
      check(i.creationCode, true, "instance " + std::to_string(i.id) + " of room " + Quoted(r->name));
    }
  }
  for (const auto& t : m_w.m_timelines) {
    if (!t) continue;
    for (const MomentDef& m : t->moments) {
      check(m.codeIndex, true, "time line " + Quoted(t->name) + " moment " + std::to_string(m.time));
    }
  }
  if (m_w.m_canonicalOrder) {
    std::vector<CodeTableEntry> table = m_w.CodeTable();
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i].codeIndex != static_cast<int32_t>(i)) {
        Fail("code table entry " + std::to_string(i) + " (" + table[i].name + ") has code index " +
             std::to_string(table[i].codeIndex) + "; the compiled code table needs " + std::to_string(i));
      }
    }
  }
}

void WriterBuild::CheckObjects() const {
  const auto& objects = m_w.m_objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    const ObjectDef& o = *objects[i];
    CheckText(o.name, "an object name");
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const EventDef& e : o.events) {
      std::string where =
          "object " + Quoted(o.name) + " event " + std::to_string(e.type) + "/" + std::to_string(e.subtype);
      if (e.type < 0 || e.type >= EV_ROW_COUNT) Fail(where + ": event types run from 0 to 11");
      // Subtypes are key codes, alarm numbers or object indices: all below 100000.
      if (e.subtype < 0 || e.subtype >= 100000) Fail(where + ": the subtype must lie in 0..99999");
      if (!seen.insert({e.type, e.subtype}).second) Fail(where + " is given twice");
    }
    // A parent cycle would make every inherited event lookup loop forever.
    std::set<int32_t> chain{static_cast<int32_t>(i)};
    int32_t p = o.parent;
    while (p >= 0 && p < 100000 && static_cast<size_t>(p) < objects.size() && objects[p]) {
      if (!chain.insert(p).second) Fail("object " + Quoted(o.name) + " is its own ancestor (parent cycle)");
      p = objects[p]->parent;
    }
  }
}

void WriterBuild::CheckRooms() const {
  const auto& rooms = m_w.m_rooms;
  const uint32_t lastInstance = LastInstanceId();
  const uint32_t lastTile = LastTileId();
  for (int32_t r : RoomOrder()) {
    if (r < 0 || static_cast<size_t>(r) >= rooms.size() || !rooms[r]) {
      Fail("the room order names room " + std::to_string(r) + ", which does not exist");
    }
  }
  for (const auto& room : rooms) {
    if (!room) continue;
    const RoomDef& d = *room;
    CheckText(d.name, "a room name");
    CheckText(d.caption, "the caption of room " + Quoted(d.name));
    if (d.backgrounds.size() > rec::kRoomLayerCount || d.views.size() > rec::kRoomLayerCount) {
      Fail("room " + Quoted(d.name) + " has more than 8 backgrounds or views; the runner reads 8");
    }
    std::set<int32_t> ids;
    for (const RoomInstanceDef& i : d.instances) {
      if (!ids.insert(i.id).second)
        Fail("room " + Quoted(d.name) + " places instance id " + std::to_string(i.id) + " twice");
      if (i.id > 0 && static_cast<uint32_t>(i.id) > lastInstance) {
        Fail("room " + Quoted(d.name) + " places instance id " + std::to_string(i.id) +
             " above the header's last instance id " + std::to_string(lastInstance) + " (new ids would collide)");
      }
    }
    for (const RoomTileDef& t : d.tiles) {
      if (t.id > 0 && static_cast<uint32_t>(t.id) > lastTile) {
        Fail("room " + Quoted(d.name) + " places tile id " + std::to_string(t.id) +
             " above the header's last tile id " + std::to_string(lastTile) + " (new ids would collide)");
      }
    }
  }
}

void WriterBuild::CheckResources() const {
  // A sound whose image lives in the file must name an AUDO entry; an Ogg beside the game needs its name.
  for (size_t i = 0; i < m_w.m_sounds.size(); ++i) {
    if (!m_w.m_sounds[i]) continue;
    const SoundDef& s = *m_w.m_sounds[i];
    // A sound of a group other than 0 names an entry of its group's own file.
    const bool inGroupFile = s.group != 0 && !m_w.m_audioGroups.empty();
    const bool inFile = !inGroupFile && (s.kind == 0 || s.kind == 101 || s.kind == 102 || s.kind == 103);
    if (inFile &&
        (s.waveIndex < 0 || static_cast<size_t>(s.waveIndex) >= m_w.m_audio.size() || !m_w.m_audio[s.waveIndex])) {
      Fail("sound " + Quoted(s.name) + " names audio entry " + std::to_string(s.waveIndex) + ", which does not exist");
    }
    if (s.kind == 100 && s.fileName.empty())
      Fail("sound " + Quoted(s.name) + " is streamed from a file but names none");
  }
  const auto& tpag = m_w.m_tpag;
  auto checkEntry = [&tpag](int32_t entry, const std::string& where) {
    if (entry == -1) return;
    if (entry < 0 || static_cast<size_t>(entry) >= tpag.size() || !tpag[entry]) {
      Fail(where + " names texture page entry " + std::to_string(entry) + ", which does not exist");
    }
  };
  for (size_t i = 0; i < tpag.size(); ++i) {
    if (!tpag[i]) continue;
    int16_t page = tpag[i]->texture;
    if (page < 0 || (!m_w.m_txtr.empty() && static_cast<size_t>(page) >= m_w.m_txtr.size())) {
      Fail("texture page entry " + std::to_string(i) + " names texture page " + std::to_string(page) +
           ", which does not exist");
    }
  }
  for (const auto& s : m_w.m_sprites) {
    if (!s) continue;
    std::string where = "sprite " + Quoted(s->name);
    CheckText(s->name, "a sprite name");
    if (s->kind == 0) {
      if (!s->kindData.empty()) Fail(where + " is a bitmap sprite but carries kind data");
      for (int32_t f : s->frames) checkEntry(f, where);
      if (!s->masks.empty() && (s->width <= 0 || s->height <= 0)) Fail(where + " has masks but no size");
      for (const auto& m : s->masks) {
        if (m.size() != static_cast<size_t>(s->width) * static_cast<size_t>(s->height)) {
          Fail(where + " has a mask of " + std::to_string(m.size()) + " pixels; width x height is " +
               std::to_string(static_cast<int64_t>(s->width) * s->height));
        }
      }
    } else if (s->kind == 1 || s->kind == 2) {
      if (!s->frames.empty() || !s->masks.empty()) {
        Fail(where + " is a vector or skeleton sprite; its frames and masks come from its kind data");
      }
    } else {
      Fail(where + " has kind " + std::to_string(s->kind) + "; kinds are 0 bitmap, 1 vector, 2 skeleton");
    }
  }
  for (const auto& b : m_w.m_backgrounds) {
    if (!b) continue;
    CheckText(b->name, "a background name");
    checkEntry(b->texturePageEntry, "background " + Quoted(b->name));
  }
  for (const auto& p : m_w.m_paths) {
    if (p) CheckText(p->name, "a path name");
  }
  for (const auto& f : m_w.m_fonts) {
    if (!f) continue;
    std::string where = "font " + Quoted(f->name);
    CheckText(f->name, "a font name");
    CheckText(f->faceName, "the face name of " + where);
    checkEntry(f->texturePageEntry, where);
    if (f->antialias < -1 || f->antialias > 254)
      Fail(where + " has antialias " + std::to_string(f->antialias) + "; 0..254 or -1");
    std::set<uint16_t> chars;
    for (const GlyphDef& g : f->glyphs) {
      if (!chars.insert(g.character).second) {
        Fail(where + " has two glyphs for character " + std::to_string(g.character) + " (lookups bisect)");
      }
      if (g.kerning.size() > 32767) Fail(where + " has too many kerning pairs on one glyph");
    }
  }
  for (const auto& t : m_w.m_timelines) {
    if (!t) continue;
    CheckText(t->name, "a time line name");
    std::set<int32_t> times;
    for (const MomentDef& m : t->moments) {
      if (!times.insert(m.time).second) {
        Fail("time line " + Quoted(t->name) + " has two moments at time " + std::to_string(m.time));
      }
    }
  }
}

}  // namespace gamedata
