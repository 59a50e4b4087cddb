#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/content/Content.h"

namespace content {

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

class LineReader {
 public:
  LineReader(const std::string& file, int line) : m_file(file), m_line(line) {}
  [[noreturn]] void Fail(const std::string& text) const { throw ContentError(m_file, m_line, text); }
  Where At() const { return {m_file, m_line}; }

  std::vector<Token> Split(const std::string& s) const {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
      if (i >= s.size()) break;
      Token t;
      if (s[i] == '"') {
        t.quoted = true;
        ++i;
        bool closed = false;
        while (i < s.size()) {
          char c = s[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          if (c == '\\') {
            if (i >= s.size()) Fail("a text ends in a lone backslash");
            char e = s[i++];
            switch (e) {
              case 'n': t.text += '\n'; break;
              case 'r': t.text += '\r'; break;
              case '"': t.text += '"'; break;
              case '\\': t.text += '\\'; break;
              default: Fail(std::string("unknown escape \\") + e + " in a text");
            }
          } else {
            t.text += c;
          }
        }
        if (!closed) Fail("a text is not closed by a quote");
        // A text must be followed by a blank or the end of the line.
        if (i < s.size() && s[i] != ' ' && s[i] != '\t') Fail("a text runs into the next word");
      } else {
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') t.text += s[i++];
      }
      out.push_back(t);
    }
    return out;
  }

  int32_t Int(const std::string& s, const char* what) const {
    if (s.empty()) Fail(std::string("missing ") + what);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
      Fail(std::string("bad ") + what + " \"" + s + "\"");
    }
    return static_cast<int32_t>(v);
  }

  std::pair<int32_t, int32_t> Pair(const std::string& s, char sep, const char* what) const {
    const size_t at = s.find(sep);
    if (at == std::string::npos) Fail(std::string("bad ") + what + " \"" + s + "\"");
    return {Int(s.substr(0, at), what), Int(s.substr(at + 1), what)};
  }

 private:
  std::string m_file;
  int m_line;
};

// key=value words after the fixed ones; plain words (flags) map to "".
std::map<std::string, std::string> Keys(const LineReader& r, const std::vector<Token>& t, size_t from, size_t to) {
  std::map<std::string, std::string> keys;
  for (size_t i = from; i < to; ++i) {
    if (t[i].quoted) r.Fail("unexpected text \"" + t[i].text + "\"");
    const size_t eq = t[i].text.find('=');
    std::string key = eq == std::string::npos ? t[i].text : t[i].text.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : t[i].text.substr(eq + 1);
    if (keys.count(key)) r.Fail("\"" + key + "\" is given twice");
    keys[key] = value;
  }
  return keys;
}

std::string Need(const LineReader& r, std::map<std::string, std::string>& keys, const char* key) {
  auto it = keys.find(key);
  if (it == keys.end()) r.Fail(std::string("missing ") + key + "=");
  std::string v = it->second;
  keys.erase(it);
  return v;
}

std::string Take(std::map<std::string, std::string>& keys, const char* key, const std::string& otherwise = "") {
  auto it = keys.find(key);
  if (it == keys.end()) return otherwise;
  std::string v = it->second;
  keys.erase(it);
  return v;
}

void NoMore(const LineReader& r, const std::map<std::string, std::string>& keys) {
  if (!keys.empty()) r.Fail("unknown word \"" + keys.begin()->first + "\"");
}

bool IsName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

const std::map<std::string, int32_t>& EventWords() {
  static const std::map<std::string, int32_t> words = {
      {"Create", 0}, {"Destroy", 1}, {"Alarm", 2},   {"Step", 3},     {"Collision", 4},
      {"Keyboard", 5}, {"Mouse", 6}, {"Other", 7},   {"Draw", 8},     {"KeyPress", 9}, {"KeyRelease", 10}};
  return words;
}

// Places item `index` into a list indexed by position; refuses a second item at one index.
template <typename T>
void Put(const LineReader& r, std::vector<T>& list, std::vector<bool>& seen, int32_t index, T item) {
  if (index < 0 || index > 100000) r.Fail("index " + std::to_string(index) + " is out of range");
  if (static_cast<size_t>(index) >= list.size()) {
    list.resize(index + 1);
    seen.resize(index + 1, false);
  }
  if (seen[index]) r.Fail("index " + std::to_string(index) + " is given twice");
  seen[index] = true;
  list[index] = std::move(item);
}

// A recipe's numbers: "texel:R,G,B,A" and "chatbox:R,G,B/R,G,B" carry colours whose parts lie in 0..255.
void CheckColours(const LineReader& r, const std::string& art) {
  const size_t colon = art.find(':');
  const std::string family = art.substr(0, colon);
  if (family != "texel" && family != "chatbox") return;
  const std::string arg = colon == std::string::npos ? "" : art.substr(colon + 1);
  std::vector<std::string> groups;
  std::stringstream in(arg);
  for (std::string g; std::getline(in, g, '/');) groups.push_back(g);
  const size_t wantGroups = family == "texel" ? 1 : 2, wantParts = family == "texel" ? 4 : 3;
  if (groups.size() != wantGroups) r.Fail("art=" + art + ": " + family + " takes " + (family == "texel" ? "R,G,B,A" : "R,G,B/R,G,B"));
  for (const std::string& g : groups) {
    std::vector<std::string> parts;
    std::stringstream p(g);
    for (std::string part; std::getline(p, part, ',');) parts.push_back(part);
    if (parts.size() != wantParts) r.Fail("art=" + art + ": a colour has " + std::to_string(wantParts) + " parts");
    for (const std::string& part : parts) {
      const int32_t v = r.Int(part, "colour part");
      if (v < 0 || v > 255) r.Fail("art=" + art + ": colour parts lie in 0..255");
    }
  }
}

}  // namespace

int32_t Manifest::FindObject(const std::string& name) const {
  for (const ObjectItem& o : objects) {
    if (o.name == name) return o.index;
  }
  return -1;
}
int32_t Manifest::FindSprite(const std::string& name) const {
  for (const SpriteItem& s : sprites) {
    if (s.name == name) return s.index;
  }
  return -1;
}
int32_t Manifest::FindSound(const std::string& name) const {
  for (const SoundItem& s : sounds) {
    if (s.name == name) return s.index;
  }
  return -1;
}
int32_t Manifest::FindRoom(const std::string& name) const {
  for (const RoomItem& s : rooms) {
    if (s.name == name) return s.index;
  }
  return -1;
}

Manifest ParseManifest(const std::string& file, const std::string& text) {
  Manifest m;
  m.file = file;
  std::vector<bool> seenScript, seenSprite, seenBackground, seenFont, seenSound, seenObject, seenRoom;
  std::set<std::string> builtinNames, variableNames;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    LineReader r(file, number);
    std::vector<Token> t = r.Split(raw);
    if (t.empty() || (!t[0].quoted && t[0].text[0] == '#')) continue;
    const std::string kind = t[0].text;
    // Every item says where it comes from in its last word.
    if (t.back().quoted || (t.back().text != "given" && t.back().text != "invented")) {
      r.Fail("the line must end with \"given\" or \"invented\"");
    }
    const bool given = t.back().text == "given";
    const size_t end = t.size() - 1;
    auto word = [&](size_t i, const char* what) -> std::string {
      if (i >= end || t[i].quoted) r.Fail(std::string("missing ") + what);
      return t[i].text;
    };
    auto name = [&](size_t i, const char* what) -> std::string {
      std::string n = word(i, what);
      if (!IsName(n)) r.Fail(std::string("bad ") + what + " \"" + n + "\"");
      return n;
    };

    if (kind == "header" || kind == "option") {
      auto keys = Keys(r, t, 1, end);
      auto& target = kind == "header" ? m.header : m.options;
      for (auto& [k, v] : keys) {
        target[k] = v;
        if (!given) m.headerInvented.push_back(kind + " " + k + "=" + v);
      }
    } else if (kind == "font-source") {
      m.fontSource = word(1, "font file");
    } else if (kind == "font-licence") {
      // Kept with the source for the record; the build does not read it.
    } else if (kind == "script") {
      ScriptItem s{r.Int(word(1, "index"), "index"), name(2, "script name"), given, false, r.At()};
      if (end != 3) r.Fail("unexpected words after the script name");
      Put(r, m.scripts, seenScript, s.index, s);
    } else if (kind == "sprite") {
      SpriteItem s;
      s.index = r.Int(word(1, "index"), "index");
      s.name = name(2, "sprite name");
      auto keys = Keys(r, t, 3, end);
      std::tie(s.width, s.height) = r.Pair(Need(r, keys, "size"), 'x', "size");
      std::tie(s.originX, s.originY) = r.Pair(Take(keys, "origin", "0,0"), ',', "origin");
      const std::string box = Take(keys, "bbox");
      if (!box.empty()) {
        std::vector<int32_t> v;
        std::stringstream ss(box);
        std::string part;
        while (std::getline(ss, part, ',')) v.push_back(r.Int(part, "bounding box"));
        if (v.size() != 4) r.Fail("bbox takes left,top,right,bottom");
        s.hasBox = true;
        s.boxLeft = v[0], s.boxTop = v[1], s.boxRight = v[2], s.boxBottom = v[3];
        if (s.boxLeft < 0 || s.boxTop < 0 || s.boxRight >= s.width || s.boxBottom >= s.height ||
            s.boxLeft > s.boxRight || s.boxTop > s.boxBottom) {
          r.Fail("the bounding box lies outside the sprite");
        }
      }
      if (keys.count("precise")) s.precise = true, keys.erase("precise");
      if (keys.count("maskbox")) s.maskIsBox = true, keys.erase("maskbox");
      s.art = Need(r, keys, "art");
      CheckColours(r, s.art);
      NoMore(r, keys);
      if (s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096) r.Fail("bad sprite size");
      s.given = given;
      s.at = r.At();
      Put(r, m.sprites, seenSprite, s.index, s);
    } else if (kind == "background") {
      BackgroundItem b;
      b.index = r.Int(word(1, "index"), "index");
      b.name = name(2, "background name");
      auto keys = Keys(r, t, 3, end);
      std::tie(b.width, b.height) = r.Pair(Need(r, keys, "size"), 'x', "size");
      b.art = Need(r, keys, "art");
      CheckColours(r, b.art);
      const std::string page = Take(keys, "page");
      if (!page.empty() && page != "own") r.Fail("page= takes only \"own\"");
      b.ownPage = page == "own";
      NoMore(r, keys);
      if (b.width <= 0 || b.height <= 0 || b.width > 2048 || b.height > 2048) r.Fail("bad background size");
      b.given = given;
      b.at = r.At();
      Put(r, m.backgrounds, seenBackground, b.index, b);
    } else if (kind == "font") {
      FontItem f;
      f.index = r.Int(word(1, "index"), "index");
      f.name = name(2, "font name");
      auto keys = Keys(r, t, 3, end);
      f.size = r.Int(Need(r, keys, "size"), "size");
      f.antialias = r.Int(Take(keys, "antialias", "0"), "antialias");
      f.first = r.Int(Take(keys, "first", "32"), "first character");
      f.last = r.Int(Take(keys, "last", "127"), "last character");
      NoMore(r, keys);
      if (f.size < 4 || f.size > 72 || f.first < 32 || f.last > 255 || f.first > f.last) r.Fail("bad font");
      f.given = given;
      f.at = r.At();
      Put(r, m.fonts, seenFont, f.index, f);
    } else if (kind == "sound") {
      SoundItem s;
      s.index = r.Int(word(1, "index"), "index");
      s.name = name(2, "sound name");
      auto keys = Keys(r, t, 3, end);
      const std::string k = Need(r, keys, "kind");
      if (k != "wav" && k != "ogg") r.Fail("kind= is wav or ogg");
      s.wav = k == "wav";
      s.art = Need(r, keys, "art");
      {
        const size_t colon = s.art.find(':');
        const std::string family = s.art.substr(0, colon), arg = colon == std::string::npos ? "" : s.art.substr(colon + 1);
        const bool known = (family == "voice" && IsName(arg)) ||
                           (family == "effect" && (arg == "thud" || arg == "step" || arg == "fall" || arg == "sting")) ||
                           (family == "music" && (arg == "quba" || arg == "town" || arg == "pasta"));
        if (!known) r.Fail("art=" + s.art + ": a sound is voice:WHO, effect:thud|step|fall|sting or music:quba|town|pasta");
      }
      NoMore(r, keys);
      s.given = given;
      s.at = r.At();
      Put(r, m.sounds, seenSound, s.index, s);
    } else if (kind == "object") {
      ObjectItem o;
      o.index = r.Int(word(1, "index"), "index");
      o.name = name(2, "object name");
      auto keys = Keys(r, t, 3, end);
      o.parent = Take(keys, "parent");
      o.sprite = Take(keys, "sprite");
      o.mask = Take(keys, "mask");
      o.depth = r.Int(Take(keys, "depth", "0"), "depth");
      const std::string flags = Need(r, keys, "flags");
      if (flags != "none") {
        std::stringstream ss(flags);
        std::string f;
        while (std::getline(ss, f, ',')) {
          if (f == "visible") o.visible = true;
          else if (f == "solid") o.solid = true;
          else if (f == "persistent") o.persistent = true;
          else r.Fail("unknown flag \"" + f + "\"");
        }
      }
      const std::string events = Need(r, keys, "events");
      NoMore(r, keys);
      if (events != "none") {
        std::stringstream ss(events);
        std::string e;
        while (std::getline(ss, e, ',')) {
          EventItem ev;
          const size_t us = e.find('_');
          ev.word = us == std::string::npos ? e : e.substr(0, us);
          auto it = EventWords().find(ev.word);
          if (it == EventWords().end()) r.Fail("unknown event \"" + e + "\"");
          ev.type = it->second;
          ev.subtype = us == std::string::npos ? 0 : r.Int(e.substr(us + 1), "event subtype");
          if (ev.subtype < 0) r.Fail("bad event subtype in \"" + e + "\"");
          // The code table follows the record order: types ascending, subtypes descending.
          if (!o.events.empty()) {
            const EventItem& p = o.events.back();
            if (p.type > ev.type || (p.type == ev.type && p.subtype <= ev.subtype)) {
              r.Fail("event \"" + e + "\" is out of the record order (types ascending, subtypes descending)");
            }
          }
          o.events.push_back(ev);
        }
      }
      o.given = given;
      o.at = r.At();
      Put(r, m.objects, seenObject, o.index, o);
    } else if (kind == "room") {
      RoomItem ro;
      ro.index = r.Int(word(1, "index"), "index");
      ro.name = name(2, "room name");
      auto keys = Keys(r, t, 3, end);
      std::tie(ro.width, ro.height) = r.Pair(Need(r, keys, "size"), 'x', "size");
      ro.colour = static_cast<uint32_t>(r.Int(Need(r, keys, "colour"), "colour"));
      ro.speed = r.Int(Take(keys, "speed", "60"), "speed");
      const std::string code = Need(r, keys, "code");
      if (code != "yes" && code != "no") r.Fail("code= is yes or no");
      ro.hasCode = code == "yes";
      NoMore(r, keys);
      if (ro.width <= 0 || ro.height <= 0 || ro.width > 16384 || ro.height > 16384) {
        r.Fail("a room's size must lie between 1 and 16384");
      }
      ro.given = given;
      ro.at = r.At();
      Put(r, m.rooms, seenRoom, ro.index, ro);
    } else if (kind == "pin") {
      if (end != 6) r.Fail("pin takes id, room, object, x, y");
      PinItem p{r.Int(word(1, "id"), "id"), name(2, "room"), name(3, "object"), r.Int(word(4, "x"), "x"),
                r.Int(word(5, "y"), "y"), r.At()};
      if (p.id < 100001) r.Fail("instance ids start at 100001");
      m.pins.push_back(p);
    } else if (kind == "count") {
      if (end != 4) r.Fail("count takes room, object, number");
      CountItem c{name(1, "room"), word(2, "object"), r.Int(word(3, "count"), "count"), r.At()};
      if (c.object != "*" && !IsName(c.object)) r.Fail("bad object \"" + c.object + "\"");
      m.counts.push_back(c);
    } else if (kind == "order") {
      if (end != 5 || word(3, "before") != "before") r.Fail("order takes room, first, \"before\", second");
      OrderItem o{word(1, "room"), name(2, "object"), name(4, "object"), r.At()};
      m.orders.push_back(o);
    } else if (kind == "sequence") {
      SequenceItem s{name(1, "room"), {}, r.At()};
      for (size_t i = 2; i < end; ++i) s.objects.push_back(name(i, "object"));
      m.sequences.push_back(s);
    } else if (kind == "var") {
      if (end != 3) r.Fail("var takes a kind and a name");
      const std::string k = word(1, "kind");
      if (k != "b" && k != "g" && k != "i") r.Fail("a variable kind is b, g or i");
      VariableItem v{k[0], name(2, "variable name"), given, r.At()};
      if (!variableNames.insert(v.name).second) r.Fail("variable \"" + v.name + "\" is listed twice");
      m.variables.push_back(v);
    } else if (kind == "builtin") {
      if (end != 2) r.Fail("builtin takes a name");
      std::string n = name(1, "built-in name");
      if (!builtinNames.insert(n).second) r.Fail("built-in \"" + n + "\" is listed twice");
      m.builtins.push_back(n);
    } else if (kind == "line") {
      LineItem l;
      l.chat = name(1, "conversation");
      l.part = r.Int(word(2, "part"), "part");
      size_t textAt = 0;
      for (size_t i = 3; i < end; ++i) {
        if (t[i].quoted) {
          if (textAt) r.Fail("a line has one text");
          textAt = i;
        }
      }
      if (!textAt) r.Fail("the line's text is missing");
      std::vector<Token> rest(t.begin() + 3, t.begin() + textAt);
      rest.insert(rest.end(), t.begin() + textAt + 1, t.begin() + end);
      auto keys = Keys(r, rest, 0, rest.size());
      l.length = r.Int(Need(r, keys, "length"), "length");
      l.clip = Need(r, keys, "clip");
      l.avatar = Need(r, keys, "avatar");
      if (keys.count("odd")) l.odd = true, keys.erase("odd");
      NoMore(r, keys);
      l.text = t[textAt].text;
      // The stored length is the text's, except on the lines marked as differing on purpose.
      const int32_t actual = static_cast<int32_t>(l.text.size());
      if (!l.odd && actual != l.length) {
        r.Fail("the text has " + std::to_string(actual) + " characters, the stored length says " +
               std::to_string(l.length));
      }
      if (l.odd && actual == l.length) r.Fail("a line marked odd must store another length than its text's");
      for (const LineItem& other : m.lines) {
        if (other.chat == l.chat && other.part == l.part) r.Fail("part " + std::to_string(l.part) + " of " + l.chat + " is given twice");
      }
      l.given = given;
      l.at = r.At();
      m.lines.push_back(l);
    } else {
      r.Fail("unknown item \"" + kind + "\"");
    }
  }

  // Index gaps get placeholders, so that every later index keeps its place.
  auto where = [&](const char* what) { return Where{file, 0}; (void)what; };
  for (size_t i = 0; i < m.sprites.size(); ++i) {
    if (seenSprite[i]) continue;
    SpriteItem& s = m.sprites[i];
    s.index = static_cast<int32_t>(i), s.name = "spr_placeholder_" + std::to_string(i), s.width = s.height = 16;
    s.art = "pattern", s.placeholder = true, s.at = where("sprite");
  }
  for (size_t i = 0; i < m.backgrounds.size(); ++i) {
    if (seenBackground[i]) continue;
    BackgroundItem& b = m.backgrounds[i];
    b.index = static_cast<int32_t>(i), b.name = "bg_placeholder_" + std::to_string(i), b.width = b.height = 16;
    b.art = "pattern", b.placeholder = true, b.at = where("background");
  }
  for (size_t i = 0; i < m.sounds.size(); ++i) {
    if (seenSound[i]) continue;
    SoundItem& s = m.sounds[i];
    s.index = static_cast<int32_t>(i), s.name = "snd_placeholder_" + std::to_string(i), s.art = "effect:step";
    s.placeholder = true, s.at = where("sound");
  }
  for (size_t i = 0; i < m.objects.size(); ++i) {
    if (seenObject[i]) continue;
    ObjectItem& o = m.objects[i];
    o.index = static_cast<int32_t>(i), o.name = "obj_placeholder_" + std::to_string(i), o.visible = true;
    o.placeholder = true, o.at = where("object");
  }
  for (size_t i = 0; i < m.scripts.size(); ++i) {
    if (!seenScript[i]) throw ContentError(file, 0, "script " + std::to_string(i) + " is missing (scripts may not leave gaps)");
  }
  for (size_t i = 0; i < m.rooms.size(); ++i) {
    if (!seenRoom[i]) throw ContentError(file, 0, "room " + std::to_string(i) + " is missing (rooms may not leave gaps)");
  }
  for (size_t i = 0; i < m.fonts.size(); ++i) {
    if (!seenFont[i]) throw ContentError(file, 0, "font " + std::to_string(i) + " is missing (fonts may not leave gaps)");
  }

  // Names are unique within each kind and every reference names something that exists.
  auto unique = [&](const auto& list, const char* what) {
    std::set<std::string> names;
    for (const auto& item : list) {
      if (!names.insert(item.name).second) throw ContentError(file, item.at.line, std::string(what) + " name \"" + item.name + "\" is used twice");
    }
  };
  unique(m.sprites, "sprite");
  unique(m.backgrounds, "background");
  unique(m.sounds, "sound");
  unique(m.objects, "object");
  unique(m.rooms, "room");
  unique(m.scripts, "script");
  unique(m.fonts, "font");
  for (const ObjectItem& o : m.objects) {
    auto refObject = [&](const std::string& n, const char* what) {
      if (!n.empty() && m.FindObject(n) < 0) throw ContentError(file, o.at.line, std::string(what) + " \"" + n + "\" is no object");
    };
    refObject(o.parent, "parent");
    if (!o.sprite.empty() && m.FindSprite(o.sprite) < 0) throw ContentError(file, o.at.line, "sprite \"" + o.sprite + "\" is no sprite");
    if (!o.mask.empty() && m.FindSprite(o.mask) < 0) throw ContentError(file, o.at.line, "mask \"" + o.mask + "\" is no sprite");
    for (const EventItem& e : o.events) {
      if (e.type == 4 && (e.subtype >= static_cast<int32_t>(m.objects.size()) || m.objects[e.subtype].placeholder)) {
        throw ContentError(file, o.at.line, "collision with object " + std::to_string(e.subtype) + ", which does not exist");
      }
    }
    // A parent chain must end.
    std::set<std::string> chain{o.name};
    for (std::string p = o.parent; !p.empty(); p = m.objects[m.FindObject(p)].parent) {
      if (!chain.insert(p).second) throw ContentError(file, o.at.line, "the parents of \"" + o.name + "\" form a loop");
    }
  }
  for (const PinItem& p : m.pins) {
    if (m.FindRoom(p.room) < 0) throw ContentError(file, p.at.line, "room \"" + p.room + "\" does not exist");
    if (m.FindObject(p.object) < 0) throw ContentError(file, p.at.line, "object \"" + p.object + "\" does not exist");
    for (const PinItem& q : m.pins) {
      if (&q != &p && q.id == p.id) throw ContentError(file, p.at.line, "id " + std::to_string(p.id) + " is pinned twice");
    }
  }
  for (const CountItem& c : m.counts) {
    if (m.FindRoom(c.room) < 0) throw ContentError(file, c.at.line, "room \"" + c.room + "\" does not exist");
    if (c.object != "*" && m.FindObject(c.object) < 0) throw ContentError(file, c.at.line, "object \"" + c.object + "\" does not exist");
  }
  for (const OrderItem& o : m.orders) {
    if (o.room != "*" && m.FindRoom(o.room) < 0) throw ContentError(file, o.at.line, "room \"" + o.room + "\" does not exist");
    if (m.FindObject(o.first) < 0 || m.FindObject(o.second) < 0) throw ContentError(file, o.at.line, "order names an object that does not exist");
  }
  for (const SequenceItem& s : m.sequences) {
    if (m.FindRoom(s.room) < 0) throw ContentError(file, s.at.line, "room \"" + s.room + "\" does not exist");
    for (const std::string& n : s.objects) {
      if (m.FindObject(n) < 0) throw ContentError(file, s.at.line, "object \"" + n + "\" does not exist");
    }
  }
  for (const LineItem& l : m.lines) {
    if (m.FindObject(l.chat) < 0) throw ContentError(file, l.at.line, "conversation \"" + l.chat + "\" is no object");
    if (l.clip != "-" && m.FindSound(l.clip) < 0) throw ContentError(file, l.at.line, "clip \"" + l.clip + "\" is no sound");
    if (l.avatar != "keep" && m.FindSprite(l.avatar) < 0) throw ContentError(file, l.at.line, "avatar \"" + l.avatar + "\" is no sprite");
  }
  if (m.fontSource.empty()) throw ContentError(file, 0, "no font-source is given");
  return m;
}

std::string ReadTextFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file, 0, "cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteIfChanged(const std::string& file, const std::string& bytes) {
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream s;
      s << in.rdbuf();
      if (s.str() == bytes) return false;
    }
  }
  const std::string temp = file + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw ContentError(file, 0, "cannot be written");
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) throw ContentError(file, 0, "cannot be written");
  return true;
}

}  // namespace content
