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
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

const std::map<std::string, int32_t>& EventWords() {
  static const std::map<std::string, int32_t> words = {
      {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3},     {"Collision", 4},  {"Keyboard", 5},
      {"Mouse", 6},  {"Other", 7},   {"Draw", 8},  {"KeyPress", 9}, {"KeyRelease", 10}};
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
  if (groups.size() != wantGroups)
    r.Fail("art=" + art + ": " + family + " takes " + (family == "texel" ? "R,G,B,A" : "R,G,B/R,G,B"));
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

namespace {

// One manifest line as its reader sees it: the words, the kind, whether the design gives it, and
// the reader of its line for messages.
struct Item {
  const LineReader& r;
  const std::vector<Token>& t;
  std::string kind;
  size_t end;  // the last word, "given" or "invented", is not the item's
  bool given;

  std::string Word(size_t i, const char* what) const {
    if (i >= end || t[i].quoted) r.Fail(std::string("missing ") + what);
    return t[i].text;
  }
  std::string Name(size_t i, const char* what) const {
    std::string n = Word(i, what);
    if (!IsName(n)) r.Fail(std::string("bad ") + what + " \"" + n + "\"");
    return n;
  }
  int32_t Int(size_t i, const char* what) const { return r.Int(Word(i, what), what); }
  std::map<std::string, std::string> KeysFrom(size_t from) const { return Keys(r, t, from, end); }
};

// The manifest being read, with what the readers keep from line to line.
struct Reading {
  Manifest m;
  std::vector<bool> seenScript, seenSprite, seenBackground, seenFont, seenSound, seenObject, seenRoom;
  std::set<std::string> builtinNames, variableNames;
};

using KeyWords = std::map<std::string, std::string>;

// A line of an indexed item, "KIND INDEX NAME key=value ... given|invented": `fill` reads the item's
// own words (and checks what it reads); the item then takes its origin and its place in `list`.
template <typename T, typename Fill>
void ReadIndexed(const Item& it, std::vector<T>& list, std::vector<bool>& seen, const char* what, Fill&& fill) {
  T item;
  item.index = it.Int(1, "index");
  item.name = it.Name(2, what);
  KeyWords keys = it.KeysFrom(3);
  fill(item, keys);
  item.given = it.given;
  item.at = it.r.At();
  Put(it.r, list, seen, item.index, item);
}

void ReadSettings(const Item& it, Reading& in) {
  auto& target = it.kind == "header" ? in.m.header : in.m.options;
  for (auto& [k, v] : it.KeysFrom(1)) {
    target[k] = v;
    if (!it.given) in.m.headerInvented.push_back(it.kind + " " + k + "=" + v);
  }
}

void ReadFontSource(const Item& it, Reading& in) { in.m.fontSource = it.Word(1, "font file"); }

// Kept with the source for the record; the build does not read it.
void ReadFontLicence(const Item&, Reading&) {}

void ReadScript(const Item& it, Reading& in) {
  ScriptItem s{it.Int(1, "index"), it.Name(2, "script name"), it.given, false, it.r.At()};
  if (it.end != 3) it.r.Fail("unexpected words after the script name");
  Put(it.r, in.m.scripts, in.seenScript, s.index, s);
}

// A sprite's texts are the words its picture carries: a badge takes two, its title and its line.
void ReadSprite(const Item& line, Reading& in) {
  std::vector<Token> words, rest;
  for (size_t i = 0; i < line.t.size(); ++i) (i < line.end && line.t[i].quoted ? words : rest).push_back(line.t[i]);
  const Item it{line.r, rest, line.kind, line.end - words.size(), line.given};
  ReadIndexed<SpriteItem>(it, in.m.sprites, in.seenSprite, "sprite name", [&](SpriteItem& s, KeyWords& keys) {
    const LineReader& r = it.r;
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
      if (s.boxLeft < 0 || s.boxTop < 0 || s.boxRight >= s.width || s.boxBottom >= s.height || s.boxLeft > s.boxRight ||
          s.boxTop > s.boxBottom) {
        r.Fail("the bounding box lies outside the sprite");
      }
    }
    if (keys.count("precise")) s.precise = true, keys.erase("precise");
    if (keys.count("maskbox")) s.maskIsBox = true, keys.erase("maskbox");
    s.art = Need(r, keys, "art");
    CheckColours(r, s.art);
    NoMore(r, keys);
    for (const Token& w : words) s.words.push_back(w.text);
    const size_t wanted = s.art == "badge" ? 2 : 0;
    if (s.words.size() != wanted) {
      r.Fail(wanted != 0 ? "a badge takes two texts, its title and its line"
                         : "unexpected text \"" + s.words[0] + "\"");
    }
    if (s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096) r.Fail("bad sprite size");
  });
}

void ReadBackground(const Item& it, Reading& in) {
  ReadIndexed<BackgroundItem>(it, in.m.backgrounds, in.seenBackground, "background name",
                              [&](BackgroundItem& b, KeyWords& keys) {
                                const LineReader& r = it.r;
                                std::tie(b.width, b.height) = r.Pair(Need(r, keys, "size"), 'x', "size");
                                b.art = Need(r, keys, "art");
                                CheckColours(r, b.art);
                                const std::string page = Take(keys, "page");
                                if (!page.empty() && page != "own") r.Fail("page= takes only \"own\"");
                                b.ownPage = page == "own";
                                const std::string preload = Take(keys, "preload", "yes");
                                if (preload != "yes" && preload != "no") r.Fail("preload= is yes or no");
                                b.preload = preload == "yes";
                                NoMore(r, keys);
                                if (b.width <= 0 || b.height <= 0 || b.width > 2048 || b.height > 2048)
                                  r.Fail("bad background size");
                              });
}

void ReadFont(const Item& it, Reading& in) {
  ReadIndexed<FontItem>(it, in.m.fonts, in.seenFont, "font name", [&](FontItem& f, KeyWords& keys) {
    const LineReader& r = it.r;
    f.size = r.Int(Need(r, keys, "size"), "size");
    f.antialias = r.Int(Take(keys, "antialias", "0"), "antialias");
    f.first = r.Int(Take(keys, "first", "32"), "first character");
    f.last = r.Int(Take(keys, "last", "127"), "last character");
    NoMore(r, keys);
    if (f.size < 4 || f.size > 72 || f.first < 32 || f.last > 255 || f.first > f.last) r.Fail("bad font");
  });
}

void ReadSound(const Item& it, Reading& in) {
  ReadIndexed<SoundItem>(it, in.m.sounds, in.seenSound, "sound name", [&](SoundItem& s, KeyWords& keys) {
    const LineReader& r = it.r;
    const std::string k = Need(r, keys, "kind");
    if (k != "wav" && k != "ogg") r.Fail("kind= is wav or ogg");
    s.wav = k == "wav";
    s.art = Need(r, keys, "art");
    const size_t colon = s.art.find(':');
    const std::string family = s.art.substr(0, colon), arg = colon == std::string::npos ? "" : s.art.substr(colon + 1);
    const bool known = (family == "voice" && IsName(arg)) ||
                       (family == "effect" && (arg == "thud" || arg == "step" || arg == "fall" || arg == "sting")) ||
                       (family == "music" && (arg == "quba" || arg == "town" || arg == "pasta"));
    if (!known) r.Fail("art=" + s.art + ": a sound is voice:WHO, effect:thud|step|fall|sting or music:quba|town|pasta");
    NoMore(r, keys);
  });
}

// "Create,Step_0,Collision_5": each event word with its subtype, in the record order.
std::vector<EventItem> Events(const LineReader& r, const std::string& events) {
  std::vector<EventItem> list;
  if (events == "none") return list;
  std::stringstream ss(events);
  std::string e;
  while (std::getline(ss, e, ',')) {
    EventItem ev;
    const size_t us = e.find('_');
    ev.word = us == std::string::npos ? e : e.substr(0, us);
    auto found = EventWords().find(ev.word);
    if (found == EventWords().end()) r.Fail("unknown event \"" + e + "\"");
    ev.type = found->second;
    ev.subtype = us == std::string::npos ? 0 : r.Int(e.substr(us + 1), "event subtype");
    if (ev.subtype < 0) r.Fail("bad event subtype in \"" + e + "\"");
    // The code table follows the record order: types ascending, subtypes descending.
    if (!list.empty()) {
      const EventItem& p = list.back();
      if (p.type > ev.type || (p.type == ev.type && p.subtype <= ev.subtype)) {
        r.Fail("event \"" + e + "\" is out of the record order (types ascending, subtypes descending)");
      }
    }
    list.push_back(ev);
  }
  return list;
}

void ReadObject(const Item& it, Reading& in) {
  ReadIndexed<ObjectItem>(it, in.m.objects, in.seenObject, "object name", [&](ObjectItem& o, KeyWords& keys) {
    const LineReader& r = it.r;
    o.parent = Take(keys, "parent");
    o.sprite = Take(keys, "sprite");
    o.mask = Take(keys, "mask");
    o.depth = r.Int(Take(keys, "depth", "0"), "depth");
    const std::string flags = Need(r, keys, "flags");
    if (flags != "none") {
      std::stringstream ss(flags);
      std::string f;
      while (std::getline(ss, f, ',')) {
        if (f == "visible")
          o.visible = true;
        else if (f == "solid")
          o.solid = true;
        else if (f == "persistent")
          o.persistent = true;
        else
          r.Fail("unknown flag \"" + f + "\"");
      }
    }
    const std::string events = Need(r, keys, "events");
    NoMore(r, keys);
    o.events = Events(r, events);
  });
}

void ReadRoom(const Item& it, Reading& in) {
  ReadIndexed<RoomItem>(it, in.m.rooms, in.seenRoom, "room name", [&](RoomItem& ro, KeyWords& keys) {
    const LineReader& r = it.r;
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
  });
}

void ReadPin(const Item& it, Reading& in) {
  if (it.end != 6) it.r.Fail("pin takes id, room, object, x, y");
  PinItem p{it.Int(1, "id"), it.Name(2, "room"), it.Name(3, "object"), it.Int(4, "x"), it.Int(5, "y"), it.r.At()};
  if (p.id < 100001) it.r.Fail("instance ids start at 100001");
  in.m.pins.push_back(p);
}

void ReadCount(const Item& it, Reading& in) {
  if (it.end != 4) it.r.Fail("count takes room, object, number");
  CountItem c{it.Name(1, "room"), it.Word(2, "object"), it.Int(3, "count"), it.r.At()};
  if (c.object != "*" && !IsName(c.object)) it.r.Fail("bad object \"" + c.object + "\"");
  in.m.counts.push_back(c);
}

void ReadOrder(const Item& it, Reading& in) {
  if (it.end != 5 || it.Word(3, "before") != "before") it.r.Fail("order takes room, first, \"before\", second");
  in.m.orders.push_back(OrderItem{it.Word(1, "room"), it.Name(2, "object"), it.Name(4, "object"), it.r.At()});
}

void ReadSequence(const Item& it, Reading& in) {
  SequenceItem s{it.Name(1, "room"), {}, it.r.At()};
  for (size_t i = 2; i < it.end; ++i) s.objects.push_back(it.Name(i, "object"));
  in.m.sequences.push_back(s);
}

void ReadVariable(const Item& it, Reading& in) {
  if (it.end != 3) it.r.Fail("var takes a kind and a name");
  const std::string k = it.Word(1, "kind");
  if (k != "b" && k != "g" && k != "i") it.r.Fail("a variable kind is b, g or i");
  VariableItem v{k[0], it.Name(2, "variable name"), it.given, it.r.At()};
  if (!in.variableNames.insert(v.name).second) it.r.Fail("variable \"" + v.name + "\" is listed twice");
  in.m.variables.push_back(v);
}

void ReadBuiltin(const Item& it, Reading& in) {
  if (it.end != 2) it.r.Fail("builtin takes a name");
  std::string n = it.Name(1, "built-in name");
  if (!in.builtinNames.insert(n).second) it.r.Fail("built-in \"" + n + "\" is listed twice");
  in.m.builtins.push_back(n);
}

void ReadLine(const Item& it, Reading& in) {
  const LineReader& r = it.r;
  const std::vector<Token>& t = it.t;
  LineItem l;
  l.chat = it.Name(1, "conversation");
  l.part = it.Int(2, "part");
  size_t textAt = 0;
  for (size_t i = 3; i < it.end; ++i) {
    if (t[i].quoted) {
      if (textAt) r.Fail("a line has one text");
      textAt = i;
    }
  }
  if (!textAt) r.Fail("the line's text is missing");
  std::vector<Token> rest(t.begin() + 3, t.begin() + textAt);
  rest.insert(rest.end(), t.begin() + textAt + 1, t.begin() + it.end);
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
  for (const LineItem& other : in.m.lines) {
    if (other.chat == l.chat && other.part == l.part)
      r.Fail("part " + std::to_string(l.part) + " of " + l.chat + " is given twice");
  }
  l.given = it.given;
  l.at = r.At();
  in.m.lines.push_back(l);
}

using ItemReader = void (*)(const Item&, Reading&);

const std::map<std::string, ItemReader>& Readers() {
  static const std::map<std::string, ItemReader> readers = {
      {"header", ReadSettings},
      {"option", ReadSettings},
      {"font-source", ReadFontSource},
      {"font-licence", ReadFontLicence},
      {"script", ReadScript},
      {"sprite", ReadSprite},
      {"background", ReadBackground},
      {"font", ReadFont},
      {"sound", ReadSound},
      {"object", ReadObject},
      {"room", ReadRoom},
      {"pin", ReadPin},
      {"count", ReadCount},
      {"order", ReadOrder},
      {"sequence", ReadSequence},
      {"var", ReadVariable},
      {"builtin", ReadBuiltin},
      {"line", ReadLine},
  };
  return readers;
}

// Index gaps get placeholders, so that every later index keeps its place; scripts, rooms and fonts
// may not leave gaps.
void FillGaps(Reading& in) {
  Manifest& m = in.m;
  const Where nowhere{m.file, 0};
  for (size_t i = 0; i < m.sprites.size(); ++i) {
    if (in.seenSprite[i]) continue;
    SpriteItem& s = m.sprites[i];
    s.index = static_cast<int32_t>(i), s.name = "spr_placeholder_" + std::to_string(i), s.width = s.height = 16;
    s.art = "pattern", s.placeholder = true, s.at = nowhere;
  }
  for (size_t i = 0; i < m.backgrounds.size(); ++i) {
    if (in.seenBackground[i]) continue;
    BackgroundItem& b = m.backgrounds[i];
    b.index = static_cast<int32_t>(i), b.name = "bg_placeholder_" + std::to_string(i), b.width = b.height = 16;
    b.art = "pattern", b.placeholder = true, b.at = nowhere;
  }
  for (size_t i = 0; i < m.sounds.size(); ++i) {
    if (in.seenSound[i]) continue;
    SoundItem& s = m.sounds[i];
    s.index = static_cast<int32_t>(i), s.name = "snd_placeholder_" + std::to_string(i), s.art = "effect:step";
    s.placeholder = true, s.at = nowhere;
  }
  for (size_t i = 0; i < m.objects.size(); ++i) {
    if (in.seenObject[i]) continue;
    ObjectItem& o = m.objects[i];
    o.index = static_cast<int32_t>(i), o.name = "obj_placeholder_" + std::to_string(i), o.visible = true;
    o.placeholder = true, o.at = nowhere;
  }
  const std::pair<const std::vector<bool>*, const char*> whole[] = {
      {&in.seenScript, "script"}, {&in.seenRoom, "room"}, {&in.seenFont, "font"}};
  for (const auto& [seen, what] : whole) {
    for (size_t i = 0; i < seen->size(); ++i) {
      if (!(*seen)[i]) {
        throw ContentError(
            m.file, 0, std::string(what) + " " + std::to_string(i) + " is missing (" + what + "s may not leave gaps)");
      }
    }
  }
}

// Names are unique within each kind and every reference names something that exists.
void CheckReferences(const Manifest& m) {
  const std::string& file = m.file;
  auto unique = [&](const auto& list, const char* what) {
    std::set<std::string> names;
    for (const auto& item : list) {
      if (!names.insert(item.name).second)
        throw ContentError(file, item.at.line, std::string(what) + " name \"" + item.name + "\" is used twice");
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
      if (!n.empty() && m.FindObject(n) < 0)
        throw ContentError(file, o.at.line, std::string(what) + " \"" + n + "\" is no object");
    };
    refObject(o.parent, "parent");
    if (!o.sprite.empty() && m.FindSprite(o.sprite) < 0)
      throw ContentError(file, o.at.line, "sprite \"" + o.sprite + "\" is no sprite");
    if (!o.mask.empty() && m.FindSprite(o.mask) < 0)
      throw ContentError(file, o.at.line, "mask \"" + o.mask + "\" is no sprite");
    for (const EventItem& e : o.events) {
      if (e.type == 4 && (e.subtype >= static_cast<int32_t>(m.objects.size()) || m.objects[e.subtype].placeholder)) {
        throw ContentError(file, o.at.line,
                           "collision with object " + std::to_string(e.subtype) + ", which does not exist");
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
      if (&q != &p && q.id == p.id)
        throw ContentError(file, p.at.line, "id " + std::to_string(p.id) + " is pinned twice");
    }
  }
  for (const CountItem& c : m.counts) {
    if (m.FindRoom(c.room) < 0) throw ContentError(file, c.at.line, "room \"" + c.room + "\" does not exist");
    if (c.object != "*" && m.FindObject(c.object) < 0)
      throw ContentError(file, c.at.line, "object \"" + c.object + "\" does not exist");
  }
  for (const OrderItem& o : m.orders) {
    if (o.room != "*" && m.FindRoom(o.room) < 0)
      throw ContentError(file, o.at.line, "room \"" + o.room + "\" does not exist");
    if (m.FindObject(o.first) < 0 || m.FindObject(o.second) < 0)
      throw ContentError(file, o.at.line, "order names an object that does not exist");
  }
  for (const SequenceItem& s : m.sequences) {
    if (m.FindRoom(s.room) < 0) throw ContentError(file, s.at.line, "room \"" + s.room + "\" does not exist");
    for (const std::string& n : s.objects) {
      if (m.FindObject(n) < 0) throw ContentError(file, s.at.line, "object \"" + n + "\" does not exist");
    }
  }
  for (const LineItem& l : m.lines) {
    if (m.FindObject(l.chat) < 0) throw ContentError(file, l.at.line, "conversation \"" + l.chat + "\" is no object");
    if (l.clip != "-" && m.FindSound(l.clip) < 0)
      throw ContentError(file, l.at.line, "clip \"" + l.clip + "\" is no sound");
    if (l.avatar != "keep" && m.FindSprite(l.avatar) < 0)
      throw ContentError(file, l.at.line, "avatar \"" + l.avatar + "\" is no sprite");
  }
  if (m.fontSource.empty()) throw ContentError(file, 0, "no font-source is given");
}

}  // namespace

Manifest ParseManifest(const std::string& file, const std::string& text) {
  Reading in;
  in.m.file = file;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    LineReader r(file, number);
    std::vector<Token> t = r.Split(raw);
    if (t.empty() || (!t[0].quoted && t[0].text[0] == '#')) continue;
    // Every item says where it comes from in its last word.
    if (t.back().quoted || (t.back().text != "given" && t.back().text != "invented")) {
      r.Fail("the line must end with \"given\" or \"invented\"");
    }
    const auto reader = Readers().find(t[0].text);
    if (reader == Readers().end()) r.Fail("unknown item \"" + t[0].text + "\"");
    reader->second(Item{r, t, t[0].text, t.size() - 1, t.back().text == "given"}, in);
  }
  FillGaps(in);
  CheckReferences(in.m);
  return std::move(in.m);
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
