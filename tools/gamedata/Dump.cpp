#include "tools/gamedata/Dump.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/GameData/GameData_Format.h"
#include "tools/gamedata/Writer.h"

namespace gamedata {

namespace {

struct BudgetExhausted {};

class Dumper {
 public:
  Dumper(const uint8_t* data, size_t size, const DumpLimits& limits) : m_v(data, size), m_limits(limits) {}

  DumpResult Run();

 private:
  void Line(int indent, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  void Error(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Reads that record a message (naming the place) when they fall outside the file.
  uint32_t W(uint64_t at, const char* what);
  int32_t S(uint64_t at, const char* what) { return static_cast<int32_t>(W(at, what)); }
  float F(uint64_t at, const char* what);
  std::string Str(uint32_t offset, const char* what);
  // A list's count, or false (with a message) when its offsets do not fit in the file.
  bool List(uint64_t at, uint32_t* count, const char* what);

  void Gen8(uint32_t data, uint32_t length);
  void Optn(uint32_t data, uint32_t length);
  void Scpt(uint32_t data);
  void Objt(uint32_t data);
  void ObjectRecord(uint32_t rec);
  void Tmln(uint32_t data);
  void Room(uint32_t data);
  void RoomRecord(uint32_t rec);
  void Sprt(uint32_t data);
  void Bgnd(uint32_t data);
  void Sond(uint32_t data);
  void Agrp(uint32_t data);
  void Extn(uint32_t data);
  void Audo(uint32_t data);
  void Path(uint32_t data);
  void Font(uint32_t data, uint32_t length);
  void Tpag(uint32_t data);
  void Txtr(uint32_t data);
  void Strg(uint32_t data);
  void Refs(uint32_t data, uint32_t length, const char* tag);
  int32_t ActionCode(uint32_t list, const char* what);

  DumpResult Listing();

  void Tick() {
    if (++m_reads > m_limits.reads || m_out.size() > m_limits.textBytes) throw BudgetExhausted{};
  }

  View m_v;
  DumpLimits m_limits;
  uint64_t m_reads = 0;
  std::string m_out;
  std::vector<std::string> m_errors;
  int m_version = gen8::kCurrentVersion;
};

void Dumper::Line(int indent, const char* fmt, ...) {
  Tick();
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  m_out.append(static_cast<size_t>(indent) * 2, ' ');
  m_out += buf;
  m_out += '\n';
}

void Dumper::Error(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  m_errors.emplace_back(buf);
  m_out += "!! ";
  m_out += buf;
  m_out += '\n';
}

uint32_t Dumper::W(uint64_t at, const char* what) {
  Tick();
  uint32_t v = 0;
  if (!m_v.U32(at, &v)) Error("%s: offset %" PRIu64 " lies outside the file", what, at);
  return v;
}

float Dumper::F(uint64_t at, const char* what) {
  float f = 0;
  if (!m_v.F32(at, &f)) Error("%s: offset %" PRIu64 " lies outside the file", what, at);
  return f;
}

std::string Dumper::Str(uint32_t offset, const char* what) {
  const char* s = nullptr;
  if (!m_v.String(offset, &s)) {
    Error("%s: string offset %u is outside the file or unterminated", what, offset);
    return "<bad string>";
  }
  if (!s) return "<none>";
  std::string q = "\"";
  size_t n = 0;
  for (; s[n] != 0 && n < 200; ++n) {
    unsigned char c = static_cast<unsigned char>(s[n]);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 32 || c == 127) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      q += esc;
    } else {
      q += static_cast<char>(c);
    }
  }
  q += s[n] != 0 ? "\"..." : "\"";
  return q;
}

bool Dumper::List(uint64_t at, uint32_t* count, const char* what) {
  Tick();
  if (!m_v.ListCount(at, count)) {
    Error("%s: list at %" PRIu64 " does not fit in the file", what, at);
    *count = 0;
    return false;
  }
  return true;
}

DumpResult Dumper::Run() {
  try {
    return Listing();
  } catch (const BudgetExhausted&) {
    Error("listing stopped: the file's records refer to one another too often to be sound");
    return {m_out, m_errors};
  }
}

DumpResult Dumper::Listing() {
  uint32_t form = 0, length = 0;
  if (!m_v.U32(0, &form) || !m_v.U32(4, &length)) {
    Error("not a game data file: %zu bytes, too short for a FORM header", m_v.size());
    return {m_out, m_errors};
  }
  if (form != kTagFORM) {
    Error("not a game data file: it starts with \"%s\", not \"FORM\"", TagName(form).c_str());
    return {m_out, m_errors};
  }
  Line(0, "FORM length %u (file %zu bytes)", length, m_v.size());
  if (static_cast<uint64_t>(length) + 8 != m_v.size()) {
    Error("FORM length %u does not match the file size %zu less 8; the runner would read no chunk", length, m_v.size());
    return {m_out, m_errors};
  }
  struct Chunk {
    uint32_t tag, data, length;
  };
  std::vector<Chunk> chunks;
  uint64_t at = 8;
  while (at < m_v.size()) {
    uint32_t tag = 0, len = 0;
    if (!m_v.U32(at, &tag) || !m_v.U32(at + 4, &len)) {
      Error("chunk header at %" PRIu64 " is cut off by the end of the file", at);
      break;
    }
    if (!m_v.Contains(at + 8, len)) {
      Error("chunk %s at %" PRIu64 " has length %u, past the end of the file", TagName(tag).c_str(), at, len);
      break;
    }
    chunks.push_back({tag, static_cast<uint32_t>(at + 8), len});
    Line(0, "chunk %s at %" PRIu64 " length %u", TagName(tag).c_str(), at, len);
    at += 8ull + len;
  }
  for (const Chunk& c : chunks) {
    if (c.length == 0) continue;
    Line(0, "[%s]", TagName(c.tag).c_str());
    switch (c.tag) {
      case kTagGEN8:
      case kTagGEN7:
      case kTagGENL: Gen8(c.data, c.length); break;
      case kTagOPTN: Optn(c.data, c.length); break;
      case kTagSCPT: Scpt(c.data); break;
      case kTagOBJT: Objt(c.data); break;
      case kTagTMLN: Tmln(c.data); break;
      case kTagROOM: Room(c.data); break;
      case kTagSPRT: Sprt(c.data); break;
      case kTagBGND: Bgnd(c.data); break;
      case kTagSOND: Sond(c.data); break;
      case kTagEXTN: Extn(c.data); break;
      case kTagAUDO: Audo(c.data); break;
      case kTagAGRP: Agrp(c.data); break;
      case kTagPATH: Path(c.data); break;
      case kTagFONT: Font(c.data, c.length); break;
      case kTagTPAG: Tpag(c.data); break;
      case kTagTXTR: Txtr(c.data); break;
      case kTagSTRG: Strg(c.data); break;
      case kTagVARI:
      case kTagFUNC: Refs(c.data, c.length, TagName(c.tag).c_str()); break;
      default: Line(1, "(%u bytes, not listed)", c.length); break;
    }
  }
  return {m_out, m_errors};
}

void Dumper::Gen8(uint32_t d, uint32_t length) {
  uint32_t w0 = W(d, "GEN8 word 0");
  m_version = static_cast<int>((w0 >> 8) & 0xFF);
  Line(1, "version %d, debug byte 0x%02x", m_version, w0 & 0xFF);
  Line(1, "file name %s", Str(W(d + 4, "GEN8 file name"), "GEN8 file name").c_str());
  Line(1, "configuration %s", Str(W(d + 8, "GEN8 configuration"), "GEN8 configuration").c_str());
  Line(1, "last instance id %u, last tile id %u", W(d + 12, "GEN8"), W(d + 16, "GEN8"));
  Line(1, "game id %u", W(d + 20, "GEN8"));
  Line(1, "project name %s", Str(W(d + 40, "GEN8 project name"), "GEN8 project name").c_str());
  if (m_version >= 8) {
    Line(1, "window %u x %u, flags 0x%x", W(d + 60, "GEN8"), W(d + 64, "GEN8"), W(d + 68, "GEN8"));
  }
  if (m_version >= 10) Line(1, "display name %s", Str(W(d + 100, "GEN8"), "GEN8 display name").c_str());
  if (m_version >= 12) Line(1, "option bits 0x%08x%08x", W(d + 116, "GEN8"), W(d + 112, "GEN8"));
  if (m_version >= 13) Line(1, "steam app id %u", W(d + 120, "GEN8"));
  uint64_t orderAt = d + 4ull * gen8::RoomOrderWord(m_version);
  uint32_t count = 0;
  if (orderAt + 4 > static_cast<uint64_t>(d) + length) {
    Error("GEN8: the room order (word %d) lies past the chunk's end", gen8::RoomOrderWord(m_version));
    return;
  }
  if (!List(orderAt, &count, "GEN8 room order")) return;
  std::string order;
  for (uint32_t i = 0; i < count; ++i) order += " " + std::to_string(static_cast<int32_t>(m_v.ListEntry(orderAt, i)));
  Line(1, "room order (%u):%s", count, order.c_str());
}

void Dumper::Optn(uint32_t d, uint32_t length) {
  int32_t w0 = S(d, "OPTN word 0");
  uint64_t constantsAt;
  if (w0 < 0) {
    uint32_t version = W(d + 4, "OPTN");
    Line(1, "new layout, version %u", version);
    if (version != optn::kLayoutVersion) {
      Line(1, "(the runner rejects this chunk: version is not %u)", optn::kLayoutVersion);
      return;
    }
    Line(1, "flags 0x%08x", W(d + 8, "OPTN"));
    Line(1, "scale %d, window colour 0x%06x", S(d + 16, "OPTN"), W(d + 20, "OPTN"));
    Line(1, "display mode %d %d %d", S(d + 24, "OPTN"), S(d + 28, "OPTN"), S(d + 32, "OPTN"));
    Line(1, "value %d, priority %d, image offset %u, second value %u", S(d + 36, "OPTN"), S(d + 40, "OPTN"),
         W(d + 52, "OPTN"), W(d + 56, "OPTN"));
    constantsAt = d + 4ull * optn::kConstantCountWord;
  } else {
    Line(1, "old layout");
    std::string words;
    for (int i = 0; i < optn::kOldConstantCountWord; ++i) words += " " + std::to_string(S(d + 4ull * i, "OPTN"));
    Line(1, "words:%s", words.c_str());
    constantsAt = d + 4ull * optn::kOldConstantCountWord;
  }
  if (constantsAt + 4 > static_cast<uint64_t>(d) + length) {
    Error("OPTN: the constant count lies past the chunk's end");
    return;
  }
  uint32_t n = W(constantsAt, "OPTN constant count");
  if (!m_v.Contains(constantsAt + 4, 8ull * n)) {
    Error("OPTN: %u constants do not fit in the file", n);
    return;
  }
  Line(1, "constants (%u)", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t p = constantsAt + 4 + 8ull * i;
    std::string name = Str(W(p, "OPTN constant"), "OPTN constant name");
    Line(2, "%s = %s", name.c_str(), Str(W(p + 4, "OPTN constant"), "OPTN constant value").c_str());
  }
}

void Dumper::Scpt(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "SCPT")) return;
  Line(1, "%u scripts", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    std::string name = Str(W(r, "SCPT record"), "SCPT name");
    Line(1, "%u %s code %d", i, name.c_str(), S(r + 4, "SCPT record"));
  }
}

int32_t Dumper::ActionCode(uint32_t list, const char* what) {
  uint32_t count = 0;
  if (!List(list, &count, what)) return -1;
  if (count == 0) return -1;
  uint32_t action = m_v.ListEntry(list, 0);
  if (!m_v.Contains(action, 4ull * kActionWords)) {
    Error("%s: action record at %u does not fit in the file", what, action);
    return -1;
  }
  return S(action + 4ull * kActionCodeIndexWord, what);
}

void Dumper::Objt(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "OBJT")) return;
  Line(1, "%u objects", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    Line(1, "%u %s", i, Str(W(r, "OBJT record"), "OBJT name").c_str());
    ObjectRecord(r);
  }
}

void Dumper::ObjectRecord(uint32_t r) {
  const char* w = "OBJT record";
  Line(2, "sprite %d visible %u solid %u depth %d persistent %u parent %d mask %d", S(r + 4, w), W(r + 8, w),
       W(r + 12, w), S(r + 16, w), W(r + 20, w), S(r + 24, w), S(r + 28, w));
  uint64_t at = r + 32;
  if (m_version > 5) {
    uint32_t points = W(r + 64, w);
    Line(2, "physics %u sensor %u shape %d density %g restitution %g group %d damping %g %g points %u", W(r + 32, w),
         W(r + 36, w), S(r + 40, w), F(r + 44, w), F(r + 48, w), S(r + 52, w), F(r + 56, w), F(r + 60, w), points);
    at = r + 68;
    if (m_version >= 9) {
      Line(2, "friction %g awake %u kinematic %u", F(r + 68, w), W(r + 72, w), W(r + 76, w));
      at = r + 80;
    }
    if (!m_v.Contains(at, 8ull * points)) {
      Error("OBJT: %u physics points do not fit in the file", points);
      return;
    }
    std::string pts;
    for (uint32_t p = 0; p < points; ++p) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " (%g, %g)", F(at + 8ull * p, w), F(at + 8ull * p + 4, w));
      pts += buf;
    }
    if (points) Line(2, "points%s", pts.c_str());
    at += 8ull * points;
  }
  uint32_t rows = 0;
  if (!List(at, &rows, "OBJT event rows")) return;
  // The loader reads no more rows than there are event types; a list that refers to itself would
  // otherwise be listed count times count.
  if (rows > static_cast<uint32_t>(EV_ROW_COUNT)) {
    Error("OBJT: %u event rows, more than the %d event types", rows, static_cast<int>(EV_ROW_COUNT));
    return;
  }
  for (uint32_t row = 0; row < rows; ++row) {
    uint32_t list = m_v.ListEntry(at, row);
    uint32_t events = 0;
    if (!List(list, &events, "OBJT event list")) continue;
    for (uint32_t e = 0; e < events; ++e) {
      uint32_t ev = m_v.ListEntry(list, e);
      int32_t subtype = S(ev, "OBJT event record");
      Line(2, "event %u/%d code %d", row, subtype, ActionCode(ev + 4, "OBJT action list"));
    }
  }
}

void Dumper::Tmln(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "TMLN")) return;
  Line(1, "%u time lines", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    uint32_t moments = W(r + 4, "TMLN record");
    Line(1, "%u %s, %u moments", i, Str(W(r, "TMLN record"), "TMLN name").c_str(), moments);
    if (!m_v.Contains(r + 8ull, 8ull * moments)) {
      Error("TMLN: %u moments do not fit in the file", moments);
      continue;
    }
    for (uint32_t m = 0; m < moments; ++m) {
      int32_t time = S(r + 8 + 8ull * m, "TMLN moment");
      uint32_t list = W(r + 12 + 8ull * m, "TMLN moment");
      Line(2, "moment %d code %d", time, list == 0 ? -1 : ActionCode(list, "TMLN action list"));
    }
  }
}

void Dumper::Room(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "ROOM")) return;
  Line(1, "%u rooms", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    Line(1, "%u %s caption %s", i, Str(W(r, "ROOM record"), "ROOM name").c_str(),
         Str(W(r + 4, "ROOM record"), "ROOM caption").c_str());
    RoomRecord(r);
  }
}

void Dumper::RoomRecord(uint32_t r) {
  const char* w = "ROOM record";
  Line(2, "size %d x %d speed %d persistent %u colour 0x%06x show %u creation code %d flags 0x%x", S(r + 8, w),
       S(r + 12, w), S(r + 16, w), W(r + 20, w), W(r + 24, w), W(r + 28, w), S(r + 32, w), W(r + 36, w));
  if (m_version > 5) {
    Line(2, "physics world %u gravity %g %g scale %g", W(r + 56, w), F(r + 76, w), F(r + 80, w), F(r + 84, w));
  }
  uint32_t list = W(r + 40, w), n = 0;
  if (List(list, &n, "ROOM backgrounds")) {
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t b = m_v.ListEntry(list, i);
      const char* bw = "ROOM background";
      Line(2, "background %u: visible %u fore %u index %d at %d,%d tiled %u %u speed %d %d stretch %u", i, W(b, bw),
           W(b + 4, bw), S(b + 8, bw), S(b + 12, bw), S(b + 16, bw), W(b + 20, bw), W(b + 24, bw), S(b + 28, bw),
           S(b + 32, bw), W(b + 36, bw));
    }
  }
  list = W(r + 44, w);
  if (List(list, &n, "ROOM views")) {
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t v = m_v.ListEntry(list, i);
      const char* vw = "ROOM view";
      Line(2, "view %u: visible %u view %d,%d %dx%d port %d,%d %dx%d border %d %d speed %d %d follow %d", i, W(v, vw),
           S(v + 4, vw), S(v + 8, vw), S(v + 12, vw), S(v + 16, vw), S(v + 20, vw), S(v + 24, vw), S(v + 28, vw),
           S(v + 32, vw), S(v + 36, vw), S(v + 40, vw), S(v + 44, vw), S(v + 48, vw), S(v + 52, vw));
    }
  }
  list = W(r + 48, w);
  if (List(list, &n, "ROOM instances")) {
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t p = m_v.ListEntry(list, i);
      const char* iw = "ROOM instance";
      Line(2, "instance %u: at %d,%d object %d id %d code %d scale %g %g colour 0x%08x angle %g", i, S(p, iw),
           S(p + 4, iw), S(p + 8, iw), S(p + 12, iw), S(p + 16, iw), F(p + 20, iw), F(p + 24, iw), W(p + 28, iw),
           F(p + 32, iw));
    }
  }
  list = W(r + 52, w);
  if (List(list, &n, "ROOM tiles")) {
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t t = m_v.ListEntry(list, i);
      const char* tw = "ROOM tile";
      Line(2, "tile %u: at %d,%d background %d part %d,%d %dx%d depth %d id %d scale %g %g colour 0x%08x", i, S(t, tw),
           S(t + 4, tw), S(t + 8, tw), S(t + 12, tw), S(t + 16, tw), S(t + 20, tw), S(t + 24, tw), S(t + 28, tw),
           S(t + 32, tw), F(t + 36, tw), F(t + 40, tw), W(t + 44, tw));
    }
  }
}

void Dumper::Sprt(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "SPRT")) return;
  Line(1, "%u sprites", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const char* w = "SPRT record";
    int32_t width = S(r + 4, w), height = S(r + 8, w);
    Line(1, "%u %s", i, Str(W(r, w), "SPRT name").c_str());
    Line(2,
         "size %d x %d bbox l %d r %d b %d t %d transparent %u smooth %u preload %u mode %d precise %u "
         "origin %d,%d",
         width, height, S(r + 12, w), S(r + 16, w), S(r + 20, w), S(r + 24, w), W(r + 28, w), W(r + 32, w),
         W(r + 36, w), S(r + 40, w), W(r + 44, w), S(r + 48, w), S(r + 52, w));
    int32_t frames = S(r + 56, w);
    if (frames == -1) {
      const int32_t kind = S(r + 64, w);
      Line(2, "extended record: kind %d (words %u %u)", kind, W(r + 60, w), W(r + 68, w));
      uint32_t head = 0;
      if (kind == 1 && m_v.U32(r + 72ull, &head)) {
        // The block's header: version (4 without the top bit), shared JPEG tables, item count.
        const bool versioned = (head & 0x80000000u) != 0;
        const uint64_t tables = versioned ? head & 0x7FFFFFFFu : head;
        int32_t version = 4;
        if (versioned && !m_v.S32(r + 76ull, &version)) version = -1;
        const uint64_t itemsAt = r + 76ull + (versioned ? 4 : 0) + ((tables + 3) & ~3ull);
        int32_t items = 0;
        if (m_v.S32(itemsAt, &items)) {
          Line(2, "vector block: version %d, %" PRIu64 " bytes of shared tables, %d items", version, tables, items);
        } else {
          // The runner keeps such a sprite without frames, so this is no damage to the file.
          Line(2, "vector block: cut short");
        }
      }
      continue;
    }
    if (frames < 0 || !m_v.Contains(r + 60ull, 4ull * static_cast<uint32_t>(frames))) {
      Error("SPRT: %d frames do not fit in the file", frames);
      continue;
    }
    std::string list;
    for (int32_t f = 0; f < frames; ++f) list += " " + std::to_string(W(r + 60 + 4ull * f, w));
    Line(2, "frames (%d):%s", frames, list.c_str());
    uint64_t masksAt = r + 60 + 4ull * frames;
    int32_t masks = S(masksAt, w);
    if (masks > 0) {
      uint64_t bytes = (width > 0 && height > 0) ? ((static_cast<uint64_t>(width) + 7) / 8) * height : 0;
      if (!m_v.Contains(masksAt + 4, bytes * static_cast<uint64_t>(masks))) {
        Error("SPRT: %d masks of %d x %d do not fit in the file", masks, width, height);
        continue;
      }
      uint64_t solid = 0;
      for (uint64_t b = 0; b < bytes * masks; ++b) solid += __builtin_popcount(m_v.base()[masksAt + 4 + b]);
      Line(2, "masks %d (%" PRIu64 " solid pixels)", masks, solid);
    } else {
      Line(2, "masks %d", masks);
    }
  }
}

void Dumper::Bgnd(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "BGND")) return;
  Line(1, "%u backgrounds", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const char* w = "BGND record";
    Line(1, "%u %s transparent %u smooth %u preload %u entry %u", i, Str(W(r, w), "BGND name").c_str(), W(r + 4, w),
         W(r + 8, w), W(r + 12, w), W(r + 16, w));
  }
}

void Dumper::Sond(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "SOND")) return;
  Line(1, "%u sounds", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const char* w = "SOND record";
    const uint32_t volume = W(r + 20, w), pan = W(r + 24, w);
    float v = 0.0f, p = 0.0f;
    std::memcpy(&v, &volume, 4);
    std::memcpy(&p, &pan, 4);
    Line(1, "%u %s kind %d type %s file %s effects %u volume %g pan %g group %d wave %d", i,
         Str(W(r, w), "SOND name").c_str(), static_cast<int32_t>(W(r + 4, w)), Str(W(r + 8, w), "SOND type").c_str(),
         Str(W(r + 12, w), "SOND file").c_str(), W(r + 16, w), static_cast<double>(v), static_cast<double>(p),
         static_cast<int32_t>(W(r + 28, w)), static_cast<int32_t>(W(r + 32, w)));
  }
}

void Dumper::Agrp(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "AGRP")) return;
  Line(1, "%u audio groups", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    Line(1, "%u %s", i, Str(W(r, "AGRP record"), "AGRP name").c_str());
  }
}

void Dumper::Extn(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "EXTN")) return;
  Line(1, "%u packages", n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t p = m_v.ListEntry(d, i);
    if (p == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const char* w = "EXTN package";
    Line(1, "%u %s tag %s", i, Str(W(p + 4, w), "EXTN package name").c_str(), Str(W(p, w), "EXTN tag").c_str());
    uint32_t files = 0;
    if (!List(p + 12, &files, "EXTN files")) continue;
    for (uint32_t j = 0; j < files; ++j) {
      const uint32_t f = m_v.ListEntry(p + 12, j);
      if (f == 0) continue;
      const char* fw = "EXTN file";
      Line(2, "file %s kind %d init %s final %s", Str(W(f, fw), "EXTN file name").c_str(), S(f + 12, fw),
           Str(W(f + 8, fw), "EXTN init").c_str(), Str(W(f + 4, fw), "EXTN final").c_str());
      uint32_t functions = 0;
      if (!List(f + 16, &functions, "EXTN functions")) continue;
      for (uint32_t k = 0; k < functions; ++k) {
        const uint32_t r = m_v.ListEntry(f + 16, k);
        const char* rw = "EXTN function";
        Line(3, "%s id %d external %s arguments %u returns %d", Str(W(r, rw), "EXTN function name").c_str(),
             S(r + 4, rw), Str(W(r + 16, rw), "EXTN external name").c_str(), W(r + 20, rw), S(r + 12, rw));
      }
    }
  }
}

void Dumper::Audo(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "AUDO")) return;
  Line(1, "%u audio entries", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const uint32_t length = W(r, "AUDO entry");
    if (!m_v.Contains(r + 4ull, length)) {
      Error("AUDO entry %u: %u bytes at %u run past the end of the file", i, length, r + 4);
      continue;
    }
    std::string kind;
    for (uint32_t k = 0; k < 4 && k < length; ++k) {
      const uint8_t ch = m_v.base()[r + 4 + k];
      kind += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : '.';
    }
    Line(1, "%u %u bytes %s", i, length, kind.c_str());
  }
}

void Dumper::Path(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "PATH")) return;
  Line(1, "%u paths", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const char* w = "PATH record";
    uint32_t points = W(r + 16, w);
    Line(1, "%u %s kind %d closed %u precision %d points %u", i, Str(W(r, w), "PATH name").c_str(), S(r + 4, w),
         W(r + 8, w), S(r + 12, w), points);
    if (!m_v.Contains(r + 20ull, 12ull * points)) {
      Error("PATH: %u points do not fit in the file", points);
      continue;
    }
    for (uint32_t p = 0; p < points; ++p) {
      uint64_t at = r + 20 + 12ull * p;
      Line(2, "(%g, %g) speed %g", F(at, w), F(at + 4, w), F(at + 8, w));
    }
  }
}

void Dumper::Font(uint32_t d, uint32_t length) {
  if (length < rec::kFontCharacterTableBytes + 4) {
    Error("FONT: %u bytes cannot hold a list and the 512-byte character table", length);
    return;
  }
  uint32_t n = 0;
  if (!List(d, &n, "FONT")) return;
  Line(1, "%u fonts", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    const char* w = "FONT record";
    uint32_t packed = W(r + 20, w);
    Line(1, "%u %s face %s", i, Str(W(r, w), "FONT name").c_str(), Str(W(r + 4, w), "FONT face").c_str());
    Line(2, "size %d bold %u italic %u first %u charset %u antialias byte %u last %d entry %u scale %g %g", S(r + 8, w),
         W(r + 12, w), W(r + 16, w), packed & 0xFFFF, (packed >> 16) & 0xFF, packed >> 24, S(r + 24, w), W(r + 28, w),
         F(r + 32, w), F(r + 36, w));
    uint32_t glyphs = 0;
    if (!List(r + 40, &glyphs, "FONT glyphs")) continue;
    for (uint32_t g = 0; g < glyphs; ++g) {
      uint32_t at = m_v.ListEntry(r + 40, g);
      if (!m_v.Contains(at, rec::kGlyphBytes)) {
        Error("FONT: glyph record at %u does not fit in the file", at);
        continue;
      }
      const uint8_t* p = m_v.base() + at;
      auto s16 = [p](int k) { return static_cast<int16_t>(p[2 * k] | p[2 * k + 1] << 8); };
      Line(2, "glyph %u at %d,%d %dx%d advance %d offset %d kerning %d", static_cast<uint16_t>(s16(0)), s16(1), s16(2),
           s16(3), s16(4), s16(5), s16(6), s16(7));
    }
  }
  const uint8_t* t = m_v.base() + d + length - rec::kFontCharacterTableBytes;
  std::string head;
  for (int k = 0; k < 8; ++k) head += " " + std::to_string(t[2 * k] | t[2 * k + 1] << 8);
  Line(1, "character table:%s ...", head.c_str());
}

void Dumper::Tpag(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "TPAG")) return;
  Line(1, "%u texture page entries", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    if (!m_v.Contains(r, rec::kTexturePageEntryBytes)) {
      Error("TPAG: entry at %u does not fit in the file", r);
      continue;
    }
    const uint8_t* p = m_v.base() + r;
    auto s16 = [p](int k) { return static_cast<int16_t>(p[2 * k] | p[2 * k + 1] << 8); };
    Line(1, "%u at %u: source %d,%d %dx%d target %d,%d %dx%d bounds %dx%d page %d", i, r, s16(0), s16(1), s16(2),
         s16(3), s16(4), s16(5), s16(6), s16(7), s16(8), s16(9), s16(10));
  }
}

void Dumper::Txtr(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "TXTR")) return;
  Line(1, "%u texture pages", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    if (r == 0) {
      Line(1, "%u (empty)", i);
      continue;
    }
    uint32_t image = W(r + 4, "TXTR record");
    char magic[5] = "????";
    if (m_v.Contains(image, 4)) {
      for (int k = 0; k < 4; ++k) {
        uint8_t c = m_v.base()[image + k];
        magic[k] = (c >= 32 && c < 127) ? static_cast<char>(c) : '.';
      }
    } else {
      Error("TXTR: image offset %u of page %u lies outside the file", image, i);
    }
    Line(1, "%u flags 0x%x image at %u \"%s\"", i, W(r, "TXTR record"), image, magic);
  }
}

void Dumper::Strg(uint32_t d) {
  uint32_t n = 0;
  if (!List(d, &n, "STRG")) return;
  Line(1, "%u strings", n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = m_v.ListEntry(d, i);
    uint32_t len = W(r, "STRG record");
    std::string text = Str(r + 4, "STRG text");
    const char* s = nullptr;
    if (m_v.String(r + 4, &s) && s && std::strlen(s) != len) {
      Error("STRG: string %u has length word %u but %zu bytes before its NUL", i, len, std::strlen(s));
    }
    Line(1, "%u %s", i, text.c_str());
  }
}

void Dumper::Refs(uint32_t d, uint32_t length, const char* tag) {
  Line(1, "%u records", length / 12);
  for (uint32_t i = 0; i + 12 <= length; i += 12) {
    Line(1, "%s refs %u first %u", Str(W(d + i, tag), tag).c_str(), W(d + i + 4, tag), W(d + i + 8, tag));
  }
}

}  // namespace

DumpResult Dump(const uint8_t* data, size_t size, const DumpLimits& limits) { return Dumper(data, size, limits).Run(); }

}  // namespace gamedata
