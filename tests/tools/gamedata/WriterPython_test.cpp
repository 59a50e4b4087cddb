// The writer's files checked by an independent parser written in Python from the format's rules: each
// fixture is written with a JSON description of what it should hold, and the script parses the file,
// checks its structure, compares the records with the description and with the dump tool's chunk table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

using namespace gamedata;

namespace {

// --- a small JSON text builder --------------------------------------------------------------------------
std::string JStr(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
std::string JNum(int64_t v) { return std::to_string(v); }
std::string JFlt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  std::string s = buf;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";  // stays a float for the comparison
  return s;
}
std::string JArr(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}
std::string JObj(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out = "{";
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + JStr(fields[i].first) + ":" + fields[i].second;
  return out + "}";
}
template <typename T, typename F>
std::string JSlots(const std::vector<std::optional<T>>& slots, F f) {
  std::vector<std::string> items;
  for (const auto& s : slots) items.push_back(s ? f(*s) : "null");
  return JArr(items);
}

// --- what each record should read back as ---------------------------------------------------------------
std::string Expect(const HeaderDef& h, uint32_t lastInstance, uint32_t lastTile, const std::vector<int32_t>& order) {
  std::vector<std::string> kept, rooms;
  for (uint32_t w : h.keptWords) kept.push_back(JNum(w));
  for (int32_t r : order) rooms.push_back(JNum(r));
  return JObj({{"version", JNum(h.version)},
               {"debug", JNum(h.debugByte)},
               {"fileName", JStr(h.fileName)},
               {"configName", JStr(h.configName)},
               {"lastInstanceId", JNum(lastInstance)},
               {"lastTileId", JNum(lastTile)},
               {"gameId", JNum(h.gameId)},
               {"keptWords", JArr(kept)},
               {"projectName", JStr(h.projectName)},
               {"windowWidth", JNum(h.windowWidth)},
               {"windowHeight", JNum(h.windowHeight)},
               {"windowFlags", JNum(h.windowFlags)},
               {"displayName", JStr(h.displayName)},
               {"value64", std::to_string(h.value64)},
               {"optionBits", std::to_string(h.optionBits)},
               {"steamAppId", JNum(h.steamAppId)},
               {"word31", JNum(h.word31)},
               {"roomOrder", JArr(rooms)}});
}

std::string Expect(const OptionsDef& o) {
  std::vector<std::string> constants;
  for (const auto& [n, v] : o.constants) constants.push_back(JArr({JStr(n), JStr(v)}));
  return JObj({{"layoutVersion", JNum(o.layoutVersion)},
               {"flags", JNum(o.flags)},
               {"scale", JNum(o.scale)},
               {"windowColour", JNum(o.windowColour)},
               {"colourDepth", JNum(o.colourDepth)},
               {"resolution", JNum(o.resolution)},
               {"frequency", JNum(o.frequency)},
               {"valueWord", JNum(o.valueWord)},
               {"priority", JNum(o.priority)},
               {"secondValue", JNum(o.secondValue)},
               {"constants", JArr(constants)}});
}

std::string Expect(const ScriptDef& s) { return JObj({{"name", JStr(s.name)}, {"codeIndex", JNum(s.codeIndex)}}); }

std::string Expect(const ObjectDef& o) {
  std::vector<std::string> points, events;
  for (const auto& [x, y] : o.physics.points) points.push_back(JArr({JFlt(x), JFlt(y)}));
  for (const EventDef& e : o.events) events.push_back(JArr({JNum(e.type), JNum(e.subtype), JNum(e.codeIndex)}));
  const PhysicsDef& p = o.physics;
  std::string physics = JObj({{"enabled", JNum(p.enabled)},
                              {"sensor", JNum(p.sensor)},
                              {"shape", JNum(p.shape)},
                              {"density", JFlt(p.density)},
                              {"restitution", JFlt(p.restitution)},
                              {"group", JNum(p.group)},
                              {"linearDamping", JFlt(p.linearDamping)},
                              {"angularDamping", JFlt(p.angularDamping)},
                              {"friction", JFlt(p.friction)},
                              {"awake", JNum(p.awake)},
                              {"kinematic", JNum(p.kinematic)},
                              {"points", JArr(points)}});
  return JObj({{"name", JStr(o.name)},
               {"sprite", JNum(o.sprite)},
               {"visible", JNum(o.visible)},
               {"solid", JNum(o.solid)},
               {"depth", JNum(o.depth)},
               {"persistent", JNum(o.persistent)},
               {"parent", JNum(o.parent)},
               {"mask", JNum(o.mask)},
               {"physics", physics},
               {"events", JArr(events)}});
}

std::string Expect(const TimelineDef& t) {
  std::vector<std::string> moments;
  for (const MomentDef& m : t.moments) moments.push_back(JArr({JNum(m.time), JNum(m.codeIndex)}));
  return JObj({{"name", JStr(t.name)}, {"moments", JArr(moments)}});
}

std::string Expect(const RoomDef& r) {
  std::vector<std::string> bgs, views, insts, tiles;
  for (size_t i = 0; i < 8; ++i) {
    RoomBackgroundDef b = i < r.backgrounds.size() ? r.backgrounds[i] : RoomBackgroundDef{};
    bgs.push_back(JArr({JNum(b.visible), JNum(b.foreground), JNum(b.background), JNum(b.x), JNum(b.y), JNum(b.htiled),
                        JNum(b.vtiled), JNum(b.hspeed), JNum(b.vspeed), JNum(b.stretch)}));
    RoomViewDef v = i < r.views.size() ? r.views[i] : RoomViewDef{};
    views.push_back(JArr({JNum(v.visible), JNum(v.viewX), JNum(v.viewY), JNum(v.viewW), JNum(v.viewH), JNum(v.portX),
                          JNum(v.portY), JNum(v.portW), JNum(v.portH), JNum(v.hborder), JNum(v.vborder), JNum(v.hspeed),
                          JNum(v.vspeed), JNum(v.follow)}));
  }
  for (const RoomInstanceDef& i : r.instances) {
    insts.push_back(JArr({JNum(i.x), JNum(i.y), JNum(i.object), JNum(i.id), JNum(i.creationCode), JFlt(i.xscale),
                          JFlt(i.yscale), JNum(i.colour), JFlt(i.rotation)}));
  }
  for (const RoomTileDef& t : r.tiles) {
    tiles.push_back(JArr({JNum(t.x), JNum(t.y), JNum(t.background), JNum(t.left), JNum(t.top), JNum(t.width),
                          JNum(t.height), JNum(t.depth), JNum(t.id), JFlt(t.xscale), JFlt(t.yscale), JNum(t.colour)}));
  }
  int flags = (r.viewsEnabled ? 1 : 0) | (r.clearViewBackground ? 2 : 0) | (r.clearDisplayBuffer ? 0 : 4);
  return JObj({{"name", JStr(r.name)},
               {"caption", JStr(r.caption)},
               {"width", JNum(r.width)},
               {"height", JNum(r.height)},
               {"speed", JNum(r.speed)},
               {"persistent", JNum(r.persistent)},
               {"colour", JNum(r.colour)},
               {"showColour", JNum(r.showColour)},
               {"creationCode", JNum(r.creationCode)},
               {"flags", JNum(flags)},
               {"physicsWorld", JNum(r.physicsWorld)},
               {"gravityX", JFlt(r.gravityX)},
               {"gravityY", JFlt(r.gravityY)},
               {"pixelsToMetres", JFlt(r.pixelsToMetres)},
               {"backgrounds", JArr(bgs)},
               {"views", JArr(views)},
               {"instances", JArr(insts)},
               {"tiles", JArr(tiles)}});
}

std::string Expect(const SpriteDef& s) {
  std::vector<std::pair<std::string, std::string>> f = {{"name", JStr(s.name)},
                                                        {"width", JNum(s.width)},
                                                        {"height", JNum(s.height)},
                                                        {"bboxLeft", JNum(s.bboxLeft)},
                                                        {"bboxRight", JNum(s.bboxRight)},
                                                        {"bboxBottom", JNum(s.bboxBottom)},
                                                        {"bboxTop", JNum(s.bboxTop)},
                                                        {"transparent", JNum(s.transparent)},
                                                        {"smooth", JNum(s.smooth)},
                                                        {"preload", JNum(s.preload)},
                                                        {"bboxMode", JNum(s.bboxMode)},
                                                        {"precise", JNum(s.precise)},
                                                        {"xOrigin", JNum(s.xOrigin)},
                                                        {"yOrigin", JNum(s.yOrigin)},
                                                        {"kind", JNum(s.kind)}};
  if (s.kind != 0) {
    f.push_back({"extendedWord60", JNum(s.extendedWord60)});
    f.push_back({"extendedWord68", JNum(s.extendedWord68)});
    return JObj(f);
  }
  std::vector<std::string> frames, masks;
  for (int32_t fr : s.frames) frames.push_back(JNum(fr));
  for (const auto& m : s.masks) {
    std::string bits;
    for (uint8_t b : m) bits += b ? '1' : '0';
    masks.push_back(JStr(bits));
  }
  f.push_back({"frames", JArr(frames)});
  f.push_back({"masks", JArr(masks)});
  return JObj(f);
}

std::string Expect(const BackgroundDef& b) {
  return JObj({{"name", JStr(b.name)},
               {"transparent", JNum(b.transparent)},
               {"smooth", JNum(b.smooth)},
               {"preload", JNum(b.preload)},
               {"texturePageEntry", JNum(b.texturePageEntry)}});
}

std::string Expect(const PathDef& p) {
  std::vector<std::string> points;
  for (const PathPointDef& pt : p.points) points.push_back(JArr({JFlt(pt.x), JFlt(pt.y), JFlt(pt.speed)}));
  return JObj({{"name", JStr(p.name)},
               {"kind", JNum(p.kind)},
               {"closed", JNum(p.closed)},
               {"precision", JNum(p.precision)},
               {"points", JArr(points)}});
}

std::string Expect(const FontDef& f) {
  std::vector<std::string> glyphs;
  for (const GlyphDef& g : f.glyphs) {
    std::vector<std::string> kerning;
    for (const auto& [o, a] : g.kerning) kerning.push_back(JArr({JNum(o), JNum(a)}));
    glyphs.push_back(JArr({JNum(g.character), JNum(g.x), JNum(g.y), JNum(g.width), JNum(g.height), JNum(g.advance),
                           JNum(g.offset), JArr(kerning)}));
  }
  return JObj({{"name", JStr(f.name)},
               {"faceName", JStr(f.faceName)},
               {"size", JNum(f.size)},
               {"bold", JNum(f.bold)},
               {"italic", JNum(f.italic)},
               {"first", JNum(f.first)},
               {"charset", JNum(f.charset)},
               {"antialias", JNum(f.antialias)},
               {"last", JNum(f.last)},
               {"texturePageEntry", JNum(f.texturePageEntry)},
               {"xscale", JFlt(f.xscale)},
               {"yscale", JFlt(f.yscale)},
               {"glyphs", JArr(glyphs)}});
}

std::string Expect(const TexturePageEntryDef& e) {
  return JArr({JNum(e.sourceX), JNum(e.sourceY), JNum(e.sourceW), JNum(e.sourceH), JNum(e.targetX), JNum(e.targetY),
               JNum(e.targetW), JNum(e.targetH), JNum(e.boundingW), JNum(e.boundingH), JNum(e.texture)});
}

// A fixture: the description kept beside the writer so the expectation can be written from it.
struct Fixture {
  Writer w;
  HeaderDef header;
  OptionsDef options;
  std::vector<std::optional<ScriptDef>> scripts;
  std::vector<std::optional<ObjectDef>> objects;
  std::vector<std::optional<TimelineDef>> timelines;
  std::vector<std::optional<RoomDef>> rooms;
  std::vector<std::optional<SpriteDef>> sprites;
  std::vector<std::optional<BackgroundDef>> backgrounds;
  std::vector<std::optional<PathDef>> paths;
  std::vector<std::optional<FontDef>> fonts;
  std::vector<std::optional<TexturePageEntryDef>> tpag;
  std::vector<std::optional<TexturePageDef>> txtr;
  std::optional<std::array<uint16_t, 256>> fontTable;
  bool optionsOmitted = false;
  bool emptyScriptsIncluded = false;  // an SCPT chunk with no entries

  void Finish() {
    w.SetHeader(header);
    if (optionsOmitted) {
      w.Omit(kTagOPTN);
    } else {
      w.SetOptions(options);
    }
    auto add = [this](auto& slots, uint32_t tag, auto fn) {
      for (const auto& s : slots) s ? (void)(w.*fn)(*s) : (void)w.AddEmptySlot(tag);
    };
    add(scripts, kTagSCPT, &Writer::AddScript);
    add(objects, kTagOBJT, &Writer::AddObject);
    add(timelines, kTagTMLN, &Writer::AddTimeline);
    add(rooms, kTagROOM, &Writer::AddRoom);
    add(sprites, kTagSPRT, &Writer::AddSprite);
    add(backgrounds, kTagBGND, &Writer::AddBackground);
    add(paths, kTagPATH, &Writer::AddPath);
    add(fonts, kTagFONT, &Writer::AddFont);
    add(tpag, kTagTPAG, &Writer::AddTexturePageEntry);
    add(txtr, kTagTXTR, &Writer::AddTexturePage);
    if (fontTable) w.SetFontCharacterTable(*fontTable);
  }

  // `lastInstance`/`lastTile`/`order`: what the header should hold once the writer filled in the defaults.
  std::string Expectation(uint32_t lastInstance, uint32_t lastTile, const std::vector<int32_t>& order) const {
    std::vector<std::pair<std::string, std::string>> f = {{"header", Expect(header, lastInstance, lastTile, order)}};
    if (!optionsOmitted) f.push_back({"options", Expect(options)});
    auto list = [&f](const char* key, const auto& slots, bool written = false) {
      bool absent = slots.empty() && !written;
      f.push_back({key, absent ? "null" : JSlots(slots, [](const auto& d) { return Expect(d); })});
    };
    list("scripts", scripts, emptyScriptsIncluded);
    list("objects", objects);
    list("timelines", timelines);
    list("rooms", rooms);
    list("sprites", sprites);
    list("backgrounds", backgrounds);
    list("paths", paths);
    list("fonts", fonts);
    list("tpag", tpag);
    if (!txtr.empty()) {
      f.push_back({"txtr", JSlots(txtr, [](const TexturePageDef& p) { return JObj({{"flags", JNum(p.flags)}}); })});
      f.push_back({"txtrImages", JSlots(txtr, [](const TexturePageDef& p) {
                     std::string hex;
                     char buf[4];
                     for (uint8_t b : p.image) {
                       std::snprintf(buf, sizeof buf, "%02x", b);
                       hex += buf;
                     }
                     return JStr(hex);
                   })});
    }
    if (!fonts.empty() || fontTable) {
      std::vector<std::string> table;
      for (int i = 0; i < 256; ++i) table.push_back(JNum(fontTable ? (*fontTable)[i] : i));
      f.push_back({"fontTable", JArr(table)});
    } else {
      f.push_back({"fontTable", "null"});
    }
    return JObj(f);
  }
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Objects, scripts, time lines and rooms with everything set away from the defaults.
void CoreFixture(Fixture& f) {
  f.header.debugByte = 0;
  f.header.fileName = "game.gmx";
  f.header.configName = "Release";
  f.header.lastInstanceId = 100200;
  f.header.lastTileId = 10000050;
  f.header.gameId = 1234567;
  f.header.keptWords = {6, 7, 8, 9};
  f.header.projectName = "Quill and \"Quote\"";
  f.header.windowWidth = 1024;
  f.header.windowHeight = 768;
  f.header.windowFlags = gen8::kFlagResizable | gen8::kFlagShowCursor;
  f.header.displayName = "Tëst Gäme";
  f.header.value64 = 0x123456789ABCDEF0ull;
  f.header.optionBits = 4;
  f.header.steamAppId = 0;
  f.header.word31 = 31;
  f.header.roomOrder = std::vector<int32_t>{2, 0};
  f.options.flags = optn::kFlagFreezeInactive | optn::kFlagNewAudio | optn::kFlagUnsetVariablesAreErrors;
  f.options.scale = -1;
  f.options.windowColour = 0x123456;
  f.options.colourDepth = 1;
  f.options.resolution = 2;
  f.options.frequency = 3;
  f.options.valueWord = 9;
  f.options.priority = 10;
  f.options.secondValue = 0;
  f.options.constants = {{"VersionMajor", "1"}, {"VersionMinor", "2"}, {"Empty", ""}};
  f.scripts = {ScriptDef{"scr_first", 0}, std::nullopt, ScriptDef{"scr_third", 1}};
  ObjectDef parent;
  parent.name = "obj_parent";
  parent.events = {{EV_CREATE, 0, 2}};
  ObjectDef child;
  child.name = "obj_child";
  child.sprite = 3;
  child.visible = false;
  child.solid = true;
  child.depth = -50;
  child.persistent = true;
  child.parent = 0;
  child.mask = 7;
  child.physics = {true, true, 0, 0.25f, 0.75f, -2, 0.125f, 0.5f, 0.3f, false, true, {{1.5f, -2.5f}, {8.0f, 0.0f}}};
  // Rows out of order and subtypes ascending: the file must hold them per row, subtypes descending.
  child.events = {{EV_KEYPRESS, 37, 3}, {EV_ALARM, 0, 4},     {EV_ALARM, 11, 5}, {EV_ALARM, 3, 6},   {EV_STEP, 2, 7},
                  {EV_STEP, 0, 8},      {EV_COLLISION, 0, 9}, {EV_DRAW, 64, 10}, {EV_TRIGGER, 5, 11}};
  f.objects = {parent, std::nullopt, child};
  f.timelines = {TimelineDef{"tl_main", {{30, 12}, {10, 13}, {20, -1}}}, TimelineDef{"tl_empty", {}}};
  RoomDef first;
  first.name = "rm_first";
  first.caption = "First";
  first.width = 800;
  first.height = 600;
  first.speed = 60;
  first.persistent = true;
  first.colour = 0x00FF00;
  first.showColour = false;
  first.creationCode = 14;
  first.viewsEnabled = true;
  first.clearViewBackground = true;
  first.clearDisplayBuffer = false;
  first.backgrounds = {{true, true, 1, -5, 6, false, true, 2, -3, true}};
  first.views = {{true, 10, 20, 320, 240, 0, 0, 640, 480, 64, 48, 4, 5, 2}};
  first.instances = {{16, 32, 2, 100001, 15, 2.0f, -1.0f, 0x80FF0000u, 45.5f}, {0, 0, 0, 100200, -1}};
  first.tiles = {{1, 2, 0, 3, 4, 5, 6, 7, 10000001, 0.5f, 2.0f, 0x7F00FF00u}, {8, 9, 0, 0, 0, 16, 16, -1, 10000050}};
  first.physicsWorld = true;
  first.gravityX = 1.5f;
  first.gravityY = -9.75f;
  first.pixelsToMetres = 0.05f;
  RoomDef bare;
  bare.name = "rm_bare";
  f.rooms = {first, std::nullopt, bare};
}

// Every resource record, with an empty slot in each list.
void ResourceFixture(Fixture& f) {
  f.txtr = {TexturePageDef{3, {0x89, 'P', 'N', 'G', 1, 2, 3}}, std::nullopt,
            TexturePageDef{0, {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}}};
  f.tpag = {TexturePageEntryDef{0, 0, 9, 3, 1, 2, 9, 3, 10, 5, 0}, std::nullopt,
            TexturePageEntryDef{-1, 32767, -32768, 4, 5, 6, 7, 8, 9, 10, 2},
            TexturePageEntryDef{16, 16, 32, 32, 0, 0, 32, 32, 32, 32, 0}};
  SpriteDef masked;
  masked.name = "spr_masked";
  masked.width = 9;  // rows of two bytes: the ninth pixel is the top bit of the second byte
  masked.height = 3;
  masked.bboxLeft = 1;
  masked.bboxRight = 8;
  masked.bboxBottom = 2;
  masked.bboxTop = 0;
  masked.transparent = false;
  masked.smooth = true;
  masked.preload = false;
  masked.bboxMode = 2;
  masked.precise = true;
  masked.xOrigin = 4;
  masked.yOrigin = -1;
  masked.frames = {0, -1, 2};
  masked.masks = {{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                  std::vector<uint8_t>(27, 0)};
  SpriteDef bare;
  bare.name = "spr_bare";
  SpriteDef vector;
  vector.name = "spr_vector";
  vector.kind = 1;
  vector.extendedWord60 = 60;
  vector.extendedWord68 = 68;
  vector.kindData = {1, 2, 3, 4, 5};
  f.sprites = {masked, std::nullopt, bare, vector};
  f.backgrounds = {BackgroundDef{"bg_tiles", true, true, false, 3}, std::nullopt, BackgroundDef{"bg_none"}};
  f.paths = {PathDef{"path_square", 1, false, 8, {{0, 0, 100}, {100.5f, 0, 50}, {100, -100, 0}}}, std::nullopt,
             PathDef{"path_empty", 5, true, 12, {}}};
  FontDef font;
  font.name = "fnt_main";
  font.faceName = "Arial";
  font.size = 14;
  font.bold = true;
  font.italic = false;
  font.first = 32;
  font.charset = 1;
  font.antialias = 3;
  font.last = 0x263A;
  font.texturePageEntry = 0;
  font.xscale = 0.5f;
  font.yscale = 2.0f;
  font.glyphs = {{'B', 10, 0, 8, 12, 9, -1, {{'A', -2}, {'V', 1}}},
                 {'A', 0, 0, 9, 12, 10, 0, {}},
                 {0x263A, 20, 0, 12, 12, 13, 1, {}}};
  FontDef plain;
  plain.name = "fnt_plain";
  f.fonts = {font, std::nullopt, plain};
  std::array<uint16_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint16_t>(i < 128 ? i : 0x400 + i);
  f.fontTable = table;
}

bool HavePython() { return std::system("python3 -c 'import json, struct' >/dev/null 2>&1") == 0; }

std::string DumpTool() {
  const std::string dump = test::BesideTests("gamedata_dump");
  return std::filesystem::exists(dump) ? dump : "";
}

}  // namespace

TEST(GameDataWriterPython, IndependentParserAgreesWithEveryFixture) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;

  Fixture core;
  CoreFixture(core);
  core.w.SetCodeCount(16);
  core.Finish();
  WriteFile(dir.File("core.win"), core.w.Build());
  WriteFile(dir.File("core.expect.json"), core.Expectation(100200, 10000050, {2, 0}));

  Fixture resources;
  ResourceFixture(resources);
  resources.Finish();
  WriteFile(dir.File("resources.win"), resources.w.Build());
  WriteFile(dir.File("resources.expect.json"), resources.Expectation(100000, 10000000, {}));

  // Nothing added: the header, the options and the empty code chunks only; ids from the defaults.
  Fixture minimal;
  minimal.Finish();
  WriteFile(dir.File("minimal.win"), minimal.w.Build());
  WriteFile(dir.File("minimal.expect.json"), minimal.Expectation(100000, 10000000, {}));

  // No OPTN; an empty SCPT asked for; ids taken from the largest placed ones.
  Fixture sparse;
  sparse.optionsOmitted = true;
  RoomDef room;
  room.name = "rm_only";
  room.instances = {{0, 0, 0, 123456}};
  room.tiles = {{0, 0, 0, 0, 0, 1, 1, 0, 20000000}};
  sparse.rooms = {room};
  sparse.w.Include(kTagSCPT);
  sparse.emptyScriptsIncluded = true;
  sparse.Finish();
  WriteFile(dir.File("sparse.win"), sparse.w.Build());
  WriteFile(dir.File("sparse.expect.json"), sparse.Expectation(123456, 20000000, {0}));

  std::string dump = DumpTool();
  std::string cmd = "python3 " + test::SourcePath("tools/gamedata/check_gamedata.py") + " --selftest ";
  if (!dump.empty()) cmd += "--dump '" + dump + "' ";
  cmd += "'" + dir.path() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  int status = pclose(p);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("4 files checked, 0 problems"), std::string::npos) << output;
  EXPECT_FALSE(dump.empty()) << "gamedata_dump was not built beside the test program; its chunk table "
                                "was not compared";
}
