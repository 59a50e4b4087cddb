// Chunk bodies, layout and the final patch pass.
#include <algorithm>
#include <cstring>

#include "tools/gamedata/Writer_Internal.h"

namespace gamedata {

namespace {

// The file order of the chunks (the dispatcher takes any order; some readers need earlier chunks).
constexpr uint32_t kFileOrder[] = {kTagGEN8, kTagOPTN, kTagEXTN, kTagSOND, kTagAGRP, kTagSPRT, kTagBGND, kTagPATH,
                                   kTagSCPT, kTagSHDR, kTagFONT, kTagTMLN, kTagOBJT, kTagROOM, kTagDAFL, kTagTPAG,
                                   kTagCODE, kTagVARI, kTagFUNC, kTagSTRG, kTagTXTR, kTagAUDO};

// Texture page images start at multiples of this, as the original files do; it is not required.
constexpr uint32_t kImageAlign = 128;

uint32_t FloatBits(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

template <typename T>
bool Contains(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

void ChunkBody::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void ChunkBody::F32(float v) { U32(FloatBits(v)); }
void ChunkBody::U16(uint16_t v) {
  data.push_back(static_cast<uint8_t>(v));
  data.push_back(static_cast<uint8_t>(v >> 8));
}
void ChunkBody::S16(int16_t v) { U16(static_cast<uint16_t>(v)); }
void ChunkBody::Align(uint32_t n) {
  while (data.size() % n != 0) data.push_back(0);
}
void ChunkBody::PatchU32(uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t WriterBuild::Intern(const std::string& text) {
  auto [it, added] = m_stringIds.emplace(text, static_cast<uint32_t>(m_strings.size()));
  if (added) m_strings.push_back(&it->first);
  return it->second;
}

int32_t WriterBuild::ChunkIndex(uint32_t tag) const {
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    if (m_chunks[i].tag == tag) return static_cast<int32_t>(i);
  }
  return -1;
}

std::vector<uint8_t> WriterBuild::Run() {
  Check();

  // Which chunks the file holds, in file order; raw chunks with other tags go last.
  auto has = [this](uint32_t tag) {
    if (Contains(m_w.m_omitted, tag)) return false;
    for (const auto& raw : m_w.m_raw) {
      if (raw.first == tag) return true;
    }
    if (Contains(m_w.m_included, tag)) return true;
    switch (tag) {
      case kTagGEN8:
      case kTagOPTN:
      case kTagCODE:
      case kTagVARI:
      case kTagFUNC:
      case kTagSTRG: return true;
      case kTagSCPT: return !m_w.m_scripts.empty();
      case kTagOBJT: return !m_w.m_objects.empty();
      case kTagTMLN: return !m_w.m_timelines.empty();
      case kTagROOM: return !m_w.m_rooms.empty();
      case kTagSPRT: return !m_w.m_sprites.empty();
      case kTagBGND: return !m_w.m_backgrounds.empty();
      case kTagPATH: return !m_w.m_paths.empty();
      case kTagFONT: return !m_w.m_fonts.empty() || m_w.m_fontTable.has_value();
      case kTagTPAG: return !m_w.m_tpag.empty();
      case kTagTXTR: return !m_w.m_txtr.empty();
      case kTagSOND: return !m_w.m_sounds.empty();
      case kTagAGRP: return !m_w.m_audioGroups.empty();
      case kTagEXTN: return !m_w.m_extensions.empty();
      case kTagAUDO: return !m_w.m_audio.empty();
      default: return false;
    }
  };
  for (uint32_t tag : kFileOrder) {
    if (has(tag)) m_chunks.push_back(ChunkBody{tag, {}, {}});
  }
  std::vector<bool> raw(m_chunks.size(), false);
  for (const auto& [tag, bytes] : m_w.m_raw) {
    int32_t i =
        Contains(std::vector<uint32_t>(std::begin(kFileOrder), std::end(kFileOrder)), tag) ? ChunkIndex(tag) : -1;
    if (i < 0) {
      m_chunks.push_back(ChunkBody{tag, bytes, {}});
      raw.push_back(true);
    } else {
      m_chunks[i].data = bytes;
      raw[i] = true;
    }
  }
  auto build = [&](uint32_t tag, void (WriterBuild::*fn)(ChunkBody&)) {
    int32_t i = ChunkIndex(tag);
    if (i >= 0 && !raw[i]) (this->*fn)(m_chunks[i]);
  };
  // Entries first: sprite, background and font records point into TPAG.
  build(kTagTPAG, &WriterBuild::BuildTPAG);
  build(kTagGEN8, &WriterBuild::BuildGEN8);
  build(kTagOPTN, &WriterBuild::BuildOPTN);
  build(kTagSPRT, &WriterBuild::BuildSPRT);
  build(kTagBGND, &WriterBuild::BuildBGND);
  build(kTagPATH, &WriterBuild::BuildPATH);
  build(kTagSCPT, &WriterBuild::BuildSCPT);
  build(kTagFONT, &WriterBuild::BuildFONT);
  build(kTagTMLN, &WriterBuild::BuildTMLN);
  build(kTagOBJT, &WriterBuild::BuildOBJT);
  build(kTagROOM, &WriterBuild::BuildROOM);
  build(kTagSOND, &WriterBuild::BuildSOND);
  build(kTagAGRP, &WriterBuild::BuildAGRP);
  build(kTagEXTN, &WriterBuild::BuildEXTN);
  build(kTagAUDO, &WriterBuild::BuildAUDO);
  build(kTagSTRG, &WriterBuild::BuildSTRG);

  // Layout: chunk headers back to back; TXTR is built once its place is known, to align its images.
  std::vector<uint32_t> base(m_chunks.size(), 0);
  uint64_t at = 8;
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    base[i] = static_cast<uint32_t>(at + 8);
    if (m_chunks[i].tag == kTagTXTR && !raw[i]) BuildTXTR(m_chunks[i], base[i]);
    if (!raw[i]) m_chunks[i].Align(4);
    at += 8 + m_chunks[i].data.size();
    if (at > 0xFFFFFFFFull) throw WriterError("game data writer: the file would exceed 4 GiB");
  }

  const int32_t strg = ChunkIndex(kTagSTRG);
  std::vector<uint8_t> out;
  out.reserve(at);
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(kTagFORM);
  put(static_cast<uint32_t>(at - 8));
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    ChunkBody& c = m_chunks[i];
    for (const ChunkBody::Fixup& f : c.fixups) {
      uint32_t value = f.toString ? base[strg] + m_stringOffsets[f.target] : base[f.chunk] + f.target;
      c.PatchU32(f.at, value);
    }
    put(c.tag);
    put(static_cast<uint32_t>(c.data.size()));
    out.insert(out.end(), c.data.begin(), c.data.end());
  }
  return out;
}

void WriterBuild::BuildGEN8(ChunkBody& c) {
  const HeaderDef& h = m_w.m_header;
  c.U32(static_cast<uint32_t>(h.version) << 8 | h.debugByte);
  c.StringRef(Intern(h.fileName));
  c.StringRef(Intern(h.configName));
  c.U32(LastInstanceId());
  c.U32(LastTileId());
  c.U32(h.gameId);
  for (uint32_t w : h.keptWords) c.U32(w);
  c.StringRef(Intern(h.projectName));
  for (int i = 11; i <= 14; ++i) c.U32(0);
  c.U32(h.windowWidth);
  c.U32(h.windowHeight);
  c.U32(h.windowFlags);
  for (int i = 18; i <= 24; ++i) c.U32(0);
  c.StringRef(Intern(h.displayName));
  c.U32(static_cast<uint32_t>(h.value64));
  c.U32(static_cast<uint32_t>(h.value64 >> 32));
  c.U32(static_cast<uint32_t>(h.optionBits));
  c.U32(static_cast<uint32_t>(h.optionBits >> 32));
  c.U32(h.steamAppId);
  c.U32(h.word31);
  std::vector<int32_t> order = RoomOrder();
  c.U32(static_cast<uint32_t>(order.size()));
  for (int32_t r : order) c.S32(r);
}

void WriterBuild::BuildOPTN(ChunkBody& c) {
  const OptionsDef& o = m_w.m_options;
  c.U32(optn::kNewLayoutMarker);
  c.U32(o.layoutVersion);
  c.U32(o.flags);
  c.U32(0);
  c.S32(o.scale);
  c.U32(o.windowColour);
  c.S32(o.colourDepth);
  c.S32(o.resolution);
  c.S32(o.frequency);
  c.S32(o.valueWord);
  c.S32(o.priority);
  c.U32(0);
  c.U32(0);
  c.U32(0);  // image offset: none
  c.U32(o.secondValue);
  c.U32(static_cast<uint32_t>(o.constants.size()));
  for (const auto& [name, value] : o.constants) {
    c.StringRef(Intern(name));
    c.StringRef(Intern(value));
  }
}

// A list header whose entries are patched as the records are written: returns the entry positions.
static std::vector<uint32_t> ListHeader(ChunkBody& c, size_t count) {
  c.U32(static_cast<uint32_t>(count));
  std::vector<uint32_t> entries(count);
  for (size_t i = 0; i < count; ++i) entries[i] = c.Placeholder();
  return entries;
}

void WriterBuild::BuildEXTN(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  auto text = [&](const std::string& t) {
    if (t.empty()) {
      c.U32(0);
    } else {
      c.StringRef(Intern(t));
    }
  };
  std::vector<uint32_t> packages = ListHeader(c, m_w.m_extensions.size());
  for (size_t i = 0; i < m_w.m_extensions.size(); ++i) {
    if (!m_w.m_extensions[i]) continue;
    const ExtensionPackageDef& p = *m_w.m_extensions[i];
    c.PointAt(packages[i], self, c.Pos());
    text(p.tag);
    text(p.name);
    text(p.note);
    std::vector<uint32_t> files = ListHeader(c, p.files.size());
    for (size_t j = 0; j < p.files.size(); ++j) {
      const ExtensionFileDef& f = p.files[j];
      c.PointAt(files[j], self, c.Pos());
      text(f.fileName);
      text(f.finalFunction);
      text(f.initFunction);
      c.S32(f.kind);
      std::vector<uint32_t> functions = ListHeader(c, f.functions.size());
      for (size_t k = 0; k < f.functions.size(); ++k) {
        const ExtensionFunctionDef& fn = f.functions[k];
        c.PointAt(functions[k], self, c.Pos());
        text(fn.name);
        c.S32(fn.id);
        c.S32(fn.kindCode);
        c.S32(fn.returnKind);
        text(fn.externalName);
        c.U32(static_cast<uint32_t>(fn.argKinds.size()));
        for (int32_t kind : fn.argKinds) c.S32(kind);
      }
    }
  }
}

void WriterBuild::BuildSCPT(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_scripts.size());
  for (size_t i = 0; i < m_w.m_scripts.size(); ++i) {
    if (!m_w.m_scripts[i]) continue;
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(m_w.m_scripts[i]->name));
    c.S32(m_w.m_scripts[i]->codeIndex);
  }
}

// An action list {1, offset} followed by its one action record, laid out as the original files hold it.
void WriterBuild::ActionList(ChunkBody& c, int32_t codeIndex) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  c.U32(1);
  c.LocalRef(self, c.Pos() + 4);
  const uint32_t empty = Intern("");
  c.U32(1);
  c.U32(603);
  c.U32(7);
  c.U32(0);
  c.U32(0);
  c.U32(1);
  c.U32(2);
  c.StringRef(empty);
  c.S32(codeIndex);  // word 8, the only word the runner reads
  c.U32(1);
  c.S32(-1);
  c.U32(0);
  c.U32(0);
  c.U32(0);
  c.U32(0);  // flag
  c.U32(0);  // offset (0 while the flag is 0)
  c.U32(0);  // flag
}

void WriterBuild::BuildOBJT(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_objects.size());
  for (size_t i = 0; i < m_w.m_objects.size(); ++i) {
    if (!m_w.m_objects[i]) continue;
    const ObjectDef& o = *m_w.m_objects[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(o.name));
    c.S32(o.sprite);
    c.U32(o.visible);
    c.U32(o.solid);
    c.S32(o.depth);
    c.U32(o.persistent);
    c.S32(o.parent);
    c.S32(o.mask);
    const PhysicsDef& p = o.physics;
    c.U32(p.enabled);
    c.U32(p.sensor);
    c.S32(p.shape);
    c.F32(p.density);
    c.F32(p.restitution);
    c.S32(p.group);
    c.F32(p.linearDamping);
    c.F32(p.angularDamping);
    c.U32(static_cast<uint32_t>(p.points.size()));
    c.F32(p.friction);
    c.U32(p.awake);
    c.U32(p.kinematic);
    for (const auto& [x, y] : p.points) {
      c.F32(x);
      c.F32(y);
    }
    c.U32(EV_ROW_COUNT);
    uint32_t rows = c.Pos();
    for (int r = 0; r < EV_ROW_COUNT; ++r) c.U32(0);
    for (int r = 0; r < EV_ROW_COUNT; ++r) {
      // Subtypes descending within a row: the compiled code table lists a row's events in this order.
      std::vector<EventDef> row;
      for (const EventDef& e : o.events) {
        if (e.type == r) row.push_back(e);
      }
      std::sort(row.begin(), row.end(), [](const EventDef& a, const EventDef& b) { return a.subtype > b.subtype; });
      c.PointAt(rows + 4 * r, self, c.Pos());
      std::vector<uint32_t> events = ListHeader(c, row.size());
      for (size_t e = 0; e < row.size(); ++e) {
        c.PointAt(events[e], self, c.Pos());
        c.S32(row[e].subtype);
        ActionList(c, row[e].codeIndex);
      }
    }
  }
}

void WriterBuild::BuildTMLN(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_timelines.size());
  for (size_t i = 0; i < m_w.m_timelines.size(); ++i) {
    if (!m_w.m_timelines[i]) continue;
    const TimelineDef& t = *m_w.m_timelines[i];
    std::vector<MomentDef> moments = t.moments;
    std::stable_sort(moments.begin(), moments.end(),
                     [](const MomentDef& a, const MomentDef& b) { return a.time < b.time; });
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(t.name));
    c.U32(static_cast<uint32_t>(moments.size()));
    std::vector<uint32_t> slots;
    for (const MomentDef& m : moments) {
      c.S32(m.time);
      slots.push_back(c.Placeholder());
    }
    // A moment's offset points straight at its action list; 0 is a moment without action.
    for (size_t m = 0; m < moments.size(); ++m) {
      if (moments[m].codeIndex < 0) continue;
      c.PointAt(slots[m], self, c.Pos());
      ActionList(c, moments[m].codeIndex);
    }
  }
}

void WriterBuild::BuildROOM(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_rooms.size());
  for (size_t i = 0; i < m_w.m_rooms.size(); ++i) {
    if (!m_w.m_rooms[i]) continue;
    const RoomDef& r = *m_w.m_rooms[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(r.name));
    c.StringRef(Intern(r.caption));
    c.S32(r.width);
    c.S32(r.height);
    c.S32(r.speed);
    c.U32(r.persistent);
    c.U32(r.colour);
    c.U32(r.showColour);
    c.S32(r.creationCode);
    c.U32((r.viewsEnabled ? rec::kRoomFlagViewsEnabled : 0) |
          (r.clearViewBackground ? rec::kRoomFlagClearViewBackground : 0) |
          (r.clearDisplayBuffer ? 0 : rec::kRoomFlagNoClearDisplayBuffer));
    const uint32_t lists = c.Placeholder();
    c.Placeholder();
    c.Placeholder();
    c.Placeholder();
    c.U32(r.physicsWorld);
    for (int w = 15; w <= 18; ++w) c.U32(0);
    c.F32(r.gravityX);
    c.F32(r.gravityY);
    c.F32(r.pixelsToMetres);

    // The four sub-lists use the generic list form {count, record offsets}.
    c.PointAt(lists, self, c.Pos());
    std::vector<uint32_t> bg = ListHeader(c, rec::kRoomLayerCount);
    for (int b = 0; b < rec::kRoomLayerCount; ++b) {
      RoomBackgroundDef d = static_cast<size_t>(b) < r.backgrounds.size() ? r.backgrounds[b] : RoomBackgroundDef{};
      c.PointAt(bg[b], self, c.Pos());
      c.U32(d.visible);
      c.U32(d.foreground);
      c.S32(d.background);
      c.S32(d.x);
      c.S32(d.y);
      c.U32(d.htiled);
      c.U32(d.vtiled);
      c.S32(d.hspeed);
      c.S32(d.vspeed);
      c.U32(d.stretch);
    }
    c.PointAt(lists + 4, self, c.Pos());
    std::vector<uint32_t> views = ListHeader(c, rec::kRoomLayerCount);
    for (int v = 0; v < rec::kRoomLayerCount; ++v) {
      RoomViewDef d = static_cast<size_t>(v) < r.views.size() ? r.views[v] : RoomViewDef{};
      c.PointAt(views[v], self, c.Pos());
      c.U32(d.visible);
      for (int32_t w : {d.viewX, d.viewY, d.viewW, d.viewH, d.portX, d.portY, d.portW, d.portH, d.hborder, d.vborder,
                        d.hspeed, d.vspeed, d.follow}) {
        c.S32(w);
      }
    }
    c.PointAt(lists + 8, self, c.Pos());
    std::vector<uint32_t> insts = ListHeader(c, r.instances.size());
    for (size_t n = 0; n < r.instances.size(); ++n) {
      const RoomInstanceDef& d = r.instances[n];
      c.PointAt(insts[n], self, c.Pos());
      c.S32(d.x);
      c.S32(d.y);
      c.S32(d.object);
      c.S32(d.id);
      c.S32(d.creationCode);
      c.F32(d.xscale);
      c.F32(d.yscale);
      c.U32(d.colour);
      c.F32(d.rotation);
    }
    c.PointAt(lists + 12, self, c.Pos());
    std::vector<uint32_t> tiles = ListHeader(c, r.tiles.size());
    for (size_t n = 0; n < r.tiles.size(); ++n) {
      const RoomTileDef& d = r.tiles[n];
      c.PointAt(tiles[n], self, c.Pos());
      for (int32_t w : {d.x, d.y, d.background, d.left, d.top, d.width, d.height, d.depth, d.id}) c.S32(w);
      c.F32(d.xscale);
      c.F32(d.yscale);
      c.U32(d.colour);
    }
  }
}

void WriterBuild::TexturePageRef(ChunkBody& c, int32_t entry) {
  if (entry < 0) {
    c.U32(0);
    return;
  }
  const int32_t tpag = ChunkIndex(kTagTPAG);
  if (tpag < 0 || static_cast<size_t>(entry) >= m_tpagOffsets.size()) {
    throw WriterError("game data writer: texture page entries are named but the writer writes no TPAG chunk");
  }
  c.LocalRef(static_cast<uint32_t>(tpag), m_tpagOffsets[entry]);
}

void WriterBuild::BuildSPRT(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_sprites.size());
  for (size_t i = 0; i < m_w.m_sprites.size(); ++i) {
    if (!m_w.m_sprites[i]) continue;
    const SpriteDef& s = *m_w.m_sprites[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(s.name));
    for (int32_t w : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop}) c.S32(w);
    c.U32(s.transparent);
    c.U32(s.smooth);
    c.U32(s.preload);
    c.S32(s.bboxMode);
    c.U32(s.precise);
    c.S32(s.xOrigin);
    c.S32(s.yOrigin);
    if (s.kind != 0) {
      c.S32(-1);
      c.U32(s.extendedWord60);
      c.S32(s.kind);
      c.U32(s.extendedWord68);
      c.Bytes(s.kindData);
      c.Align(4);
      continue;
    }
    c.U32(static_cast<uint32_t>(s.frames.size()));
    for (int32_t f : s.frames) TexturePageRef(c, f);
    c.U32(static_cast<uint32_t>(s.masks.size()));
    // Rows of ceil(width / 8) bytes, the first pixel in the top bit of a row's first byte.
    const size_t rowBytes = (static_cast<size_t>(s.width) + 7) / 8;
    for (const auto& mask : s.masks) {
      for (int32_t y = 0; y < s.height; ++y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int32_t x = 0; x < s.width; ++x) {
          if (mask[static_cast<size_t>(y) * s.width + x]) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        c.Bytes(row);
      }
    }
    c.Align(4);
  }
}

void WriterBuild::BuildBGND(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_backgrounds.size());
  for (size_t i = 0; i < m_w.m_backgrounds.size(); ++i) {
    if (!m_w.m_backgrounds[i]) continue;
    const BackgroundDef& b = *m_w.m_backgrounds[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(b.name));
    c.U32(b.transparent);
    c.U32(b.smooth);
    c.U32(b.preload);
    TexturePageRef(c, b.texturePageEntry);
  }
}

// Sound records are 36 bytes: name, kind, type, file name, effects, volume, pan, group, wave index.
void WriterBuild::BuildSOND(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_sounds.size());
  for (size_t i = 0; i < m_w.m_sounds.size(); ++i) {
    if (!m_w.m_sounds[i]) continue;
    const SoundDef& s = *m_w.m_sounds[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(s.name));
    c.S32(s.kind);
    c.StringRef(Intern(s.type));
    c.StringRef(Intern(s.fileName));
    c.S32(s.effects);
    c.F32(s.volume);
    c.F32(s.pan);
    c.S32(s.group);
    c.S32(s.waveIndex);
  }
}

// Each group record starts with its name.
void WriterBuild::BuildAGRP(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_audioGroups.size());
  for (size_t i = 0; i < m_w.m_audioGroups.size(); ++i) {
    if (!m_w.m_audioGroups[i]) continue;
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(*m_w.m_audioGroups[i]));
  }
}

// Each entry is a 32-bit length and the file image, kept 4-byte aligned.
void WriterBuild::BuildAUDO(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_audio.size());
  for (size_t i = 0; i < m_w.m_audio.size(); ++i) {
    if (!m_w.m_audio[i]) continue;
    c.PointAt(entries[i], self, c.Pos());
    c.U32(static_cast<uint32_t>(m_w.m_audio[i]->size()));
    c.Bytes(*m_w.m_audio[i]);
    c.Align(4);
  }
}

void WriterBuild::BuildPATH(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_paths.size());
  for (size_t i = 0; i < m_w.m_paths.size(); ++i) {
    if (!m_w.m_paths[i]) continue;
    const PathDef& p = *m_w.m_paths[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(p.name));
    c.S32(p.kind);
    c.U32(p.closed);
    c.S32(p.precision);
    c.U32(static_cast<uint32_t>(p.points.size()));
    for (const PathPointDef& pt : p.points) {
      c.F32(pt.x);
      c.F32(pt.y);
      c.F32(pt.speed);
    }
  }
}

void WriterBuild::BuildFONT(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_fonts.size());
  for (size_t i = 0; i < m_w.m_fonts.size(); ++i) {
    if (!m_w.m_fonts[i]) continue;
    const FontDef& f = *m_w.m_fonts[i];
    c.PointAt(entries[i], self, c.Pos());
    c.StringRef(Intern(f.name));
    c.StringRef(Intern(f.faceName));
    c.S32(f.size);
    c.U32(f.bold);
    c.U32(f.italic);
    c.U32(static_cast<uint32_t>(f.first) | static_cast<uint32_t>(f.charset) << 16 |
          static_cast<uint32_t>(f.antialias + 1) << 24);
    c.S32(f.last);
    TexturePageRef(c, f.texturePageEntry);
    c.F32(f.xscale);
    c.F32(f.yscale);
    std::vector<GlyphDef> glyphs = f.glyphs;
    std::sort(glyphs.begin(), glyphs.end(),
              [](const GlyphDef& a, const GlyphDef& b) { return a.character < b.character; });
    std::vector<uint32_t> slots = ListHeader(c, glyphs.size());
    for (size_t g = 0; g < glyphs.size(); ++g) {
      const GlyphDef& d = glyphs[g];
      c.PointAt(slots[g], self, c.Pos());
      c.U16(d.character);
      for (int16_t v : {d.x, d.y, d.width, d.height, d.advance, d.offset}) c.S16(v);
      c.S16(static_cast<int16_t>(d.kerning.size()));
      for (const auto& [other, amount] : d.kerning) {
        c.S16(other);
        c.S16(amount);
      }
    }
  }
  // The character table closes the chunk: the runner reads it at the chunk's end less 512 bytes.
  c.Align(4);
  for (int k = 0; k < 256; ++k) c.U16(m_w.m_fontTable ? (*m_w.m_fontTable)[k] : static_cast<uint16_t>(k));
}

void WriterBuild::BuildTPAG(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_w.m_tpag.size());
  m_tpagOffsets.assign(m_w.m_tpag.size(), 0);
  for (size_t i = 0; i < m_w.m_tpag.size(); ++i) {
    if (!m_w.m_tpag[i]) continue;
    const TexturePageEntryDef& e = *m_w.m_tpag[i];
    m_tpagOffsets[i] = c.Pos();
    c.PointAt(entries[i], self, c.Pos());
    for (int16_t v : {e.sourceX, e.sourceY, e.sourceW, e.sourceH, e.targetX, e.targetY, e.targetW, e.targetH,
                      e.boundingW, e.boundingH, e.texture}) {
      c.S16(v);
    }
    c.Align(4);
  }
}

void WriterBuild::BuildTXTR(ChunkBody& c, uint32_t dataBase) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  const auto& pages = m_w.m_txtr;
  std::vector<uint32_t> entries = ListHeader(c, pages.size());
  std::vector<uint32_t> imageSlots(pages.size(), 0);
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i]) continue;
    c.PointAt(entries[i], self, c.Pos());
    c.U32(pages[i]->flags);
    imageSlots[i] = c.Placeholder();
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i]) continue;
    while ((dataBase + c.Pos()) % kImageAlign != 0) c.data.push_back(0);
    c.PointAt(imageSlots[i], self, c.Pos());
    c.Bytes(pages[i]->image);
  }
}

void WriterBuild::BuildSTRG(ChunkBody& c) {
  const uint32_t self = static_cast<uint32_t>(&c - m_chunks.data());
  std::vector<uint32_t> entries = ListHeader(c, m_strings.size());
  m_stringOffsets.assign(m_strings.size(), 0);
  for (size_t i = 0; i < m_strings.size(); ++i) {
    const std::string& s = *m_strings[i];
    c.PointAt(entries[i], self, c.Pos());
    c.U32(static_cast<uint32_t>(s.size()));
    m_stringOffsets[i] = c.Pos();
    c.data.insert(c.data.end(), s.begin(), s.end());
    c.data.push_back(0);
    c.Align(4);
  }
}

}  // namespace gamedata
