#include "tools/gamedata/Writer.h"

#include <algorithm>
#include <cstring>

#include "runner/GameData/GameData_Scramble.h"
#include "tools/gamedata/Writer_Internal.h"

namespace gamedata {

std::vector<uint8_t> SkeletonKindData(const std::string& json, const std::string& atlas,
                                      const std::vector<uint8_t>& page, int32_t pageWidth, int32_t pageHeight) {
  std::vector<uint8_t> out;
  for (uint32_t v :
       {static_cast<uint32_t>(json.size()), static_cast<uint32_t>(atlas.size()), static_cast<uint32_t>(page.size()),
        static_cast<uint32_t>(pageWidth), static_cast<uint32_t>(pageHeight)}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  for (const std::string* text : {&json, &atlas}) {
    const size_t at = out.size();
    out.insert(out.end(), text->begin(), text->end());
    GameData_Scramble(out.data() + at, text->size());
  }
  out.insert(out.end(), page.begin(), page.end());
  return out;
}

std::vector<uint8_t> RawPageImage(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
  for (uint32_t v : {width, height, 0u}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  for (uint32_t p : argb) {
    out.insert(out.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                           static_cast<uint8_t>(p >> 24)});
  }
  return out;
}

namespace {

const char* EventWord(int32_t type) {
  static const char* const kWords[EV_ROW_COUNT] = {"Create", "Destroy", "Alarm", "Step",     "Collision",  "Keyboard",
                                                   "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease", "Trigger"};
  return type >= 0 && type < EV_ROW_COUNT ? kWords[type] : "Unknown";
}

template <typename T>
int32_t Append(std::vector<std::optional<T>>& slots, const T& def) {
  slots.emplace_back(def);
  return static_cast<int32_t>(slots.size() - 1);
}

}  // namespace

std::string TagName(uint32_t tag) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    s[i] = (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

Writer::Writer() = default;

int32_t Writer::AddScript(const ScriptDef& script) { return Append(m_scripts, script); }
int32_t Writer::AddObject(const ObjectDef& object) { return Append(m_objects, object); }
int32_t Writer::AddTimeline(const TimelineDef& timeline) { return Append(m_timelines, timeline); }
int32_t Writer::AddRoom(const RoomDef& room) { return Append(m_rooms, room); }
int32_t Writer::AddSprite(const SpriteDef& sprite) { return Append(m_sprites, sprite); }
int32_t Writer::AddBackground(const BackgroundDef& background) { return Append(m_backgrounds, background); }
int32_t Writer::AddPath(const PathDef& path) { return Append(m_paths, path); }
int32_t Writer::AddFont(const FontDef& font) { return Append(m_fonts, font); }
int32_t Writer::AddTexturePageEntry(const TexturePageEntryDef& entry) { return Append(m_tpag, entry); }
int32_t Writer::AddTexturePage(const TexturePageDef& page) { return Append(m_txtr, page); }
int32_t Writer::AddSound(const SoundDef& sound) { return Append(m_sounds, sound); }
int32_t Writer::AddExtension(const ExtensionPackageDef& package) { return Append(m_extensions, package); }
int32_t Writer::AddAudio(std::vector<uint8_t> image) { return Append(m_audio, std::move(image)); }
int32_t Writer::AddAudioGroup(const std::string& name) { return Append(m_audioGroups, name); }

std::vector<uint8_t> AudioGroupFile(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  out.insert(out.end(), {'F', 'O', 'R', 'M'});
  u32(0);
  out.insert(out.end(), {'A', 'U', 'D', 'O'});
  u32(0);
  u32(static_cast<uint32_t>(images.size()));
  const size_t list = out.size();
  for (size_t i = 0; i < images.size(); ++i) u32(0);
  for (size_t i = 0; i < images.size(); ++i) {
    while (out.size() % 4 != 0) out.push_back(0);
    put32(list + 4 * i, static_cast<uint32_t>(out.size()));
    u32(static_cast<uint32_t>(images[i].size()));
    out.insert(out.end(), images[i].begin(), images[i].end());
  }
  put32(4, static_cast<uint32_t>(out.size() - 8));
  put32(12, static_cast<uint32_t>(out.size() - 16));
  return out;
}

int32_t Writer::AddEmptySlot(uint32_t tag) {
  auto empty = [](auto& slots) {
    slots.emplace_back(std::nullopt);
    return static_cast<int32_t>(slots.size() - 1);
  };
  switch (tag) {
    case kTagSCPT: return empty(m_scripts);
    case kTagOBJT: return empty(m_objects);
    case kTagTMLN: return empty(m_timelines);
    case kTagROOM: return empty(m_rooms);
    case kTagSPRT: return empty(m_sprites);
    case kTagBGND: return empty(m_backgrounds);
    case kTagPATH: return empty(m_paths);
    case kTagFONT: return empty(m_fonts);
    case kTagTPAG: return empty(m_tpag);
    case kTagTXTR: return empty(m_txtr);
    case kTagSOND: return empty(m_sounds);
    case kTagAUDO: return empty(m_audio);
    default: throw WriterError("AddEmptySlot: " + TagName(tag) + " is not a list chunk");
  }
}

void Writer::AddRawChunk(uint32_t tag, std::vector<uint8_t> bytes) {
  if (tag == kTagFORM) throw WriterError("AddRawChunk: FORM is the container, not a chunk");
  m_raw.emplace_back(tag, std::move(bytes));
}

void Writer::Omit(uint32_t tag) { m_omitted.push_back(tag); }
void Writer::Include(uint32_t tag) { m_included.push_back(tag); }

std::vector<CodeTableEntry> Writer::CodeTable() const {
  std::vector<CodeTableEntry> table;
  for (const auto& s : m_scripts) {
    if (s) table.push_back({"cvl_Script_" + s->name, s->codeIndex});
  }
  for (const auto& o : m_objects) {
    if (!o) continue;
    std::vector<EventDef> events = o->events;
    std::stable_sort(events.begin(), events.end(), [](const EventDef& a, const EventDef& b) {
      return a.type != b.type ? a.type < b.type : a.subtype > b.subtype;
    });
    for (const EventDef& e : events) {
      table.push_back(
          {"cvl_Object_" + o->name + "_" + EventWord(e.type) + "_" + std::to_string(e.subtype), e.codeIndex});
    }
  }
  // Rooms of the room order first, then any room the order leaves out, so every code index is listed.
  std::vector<int32_t> rooms;
  std::vector<bool> seen(m_rooms.size(), false);
  if (m_header.roomOrder) {
    for (int32_t r : *m_header.roomOrder) {
      if (r >= 0 && static_cast<size_t>(r) < m_rooms.size() && !seen[r]) {
        seen[r] = true;
        rooms.push_back(r);
      }
    }
  }
  for (size_t r = 0; r < m_rooms.size(); ++r) {
    if (!seen[r]) rooms.push_back(static_cast<int32_t>(r));
  }
  for (int32_t r : rooms) {
    if (!m_rooms[r]) continue;
    const RoomDef& room = *m_rooms[r];
    if (room.creationCode >= 0) table.push_back({"cvl_Room_" + room.name + "_Create", room.creationCode});
    for (const RoomInstanceDef& inst : room.instances) {
      if (inst.creationCode < 0) continue;
      table.push_back(
          {"cvl_RoomCC_" + room.name + "_" + std::to_string(inst.creationCode) + "_Create", inst.creationCode});
    }
  }
  for (const auto& t : m_timelines) {
    if (!t) continue;
    std::vector<MomentDef> moments = t->moments;
    std::stable_sort(moments.begin(), moments.end(),
                     [](const MomentDef& a, const MomentDef& b) { return a.time < b.time; });
    for (const MomentDef& m : moments) {
      if (m.codeIndex >= 0) {
        table.push_back({"cvl_Timeline_" + t->name + "_" + std::to_string(m.time), m.codeIndex});
      }
    }
  }
  return table;
}

std::vector<uint8_t> Writer::Build() const { return WriterBuild(*this).Run(); }

bool Writer::TryBuild(std::vector<uint8_t>* out, std::string* error) const {
  try {
    *out = Build();
    return true;
  } catch (const WriterError& e) {
    if (error) *error = e.what();
    return false;
  }
}

bool FindChunk(const std::vector<uint8_t>& file, uint32_t tag, uint32_t* dataOffset, uint32_t* dataLength) {
  View view(file.data(), file.size());
  uint32_t form = 0, length = 0;
  if (!view.U32(0, &form) || form != kTagFORM || !view.U32(4, &length)) return false;
  uint64_t end = std::min<uint64_t>(file.size(), 8ull + length);
  uint64_t at = 8;
  while (at + 8 <= end) {
    uint32_t t = 0, len = 0;
    view.U32(at, &t);
    view.U32(at + 4, &len);
    if (at + 8 + len > end) return false;
    if (t == tag) {
      *dataOffset = static_cast<uint32_t>(at + 8);
      *dataLength = len;
      return true;
    }
    at += 8ull + len;
  }
  return false;
}

}  // namespace gamedata
