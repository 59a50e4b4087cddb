// The data file: every manifest item becomes its record at its index, pictures are drawn and packed on
// texture pages, rooms take their expanded layouts.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/content/Art.h"
#include "tools/content/Audio.h"
#include "tools/content/Content.h"
#include "tools/gamedata/Writer.h"

namespace content {

namespace {

using gamedata::Writer;

// Encodes RGBA pixels as a PNG in memory, at a fixed compression level so that builds repeat.
std::vector<uint8_t> EncodePng(const Image& img) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw ContentError("(png)", 0, "cannot encode a texture page");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < img.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(img.pixels.data() + static_cast<size_t>(y) * img.width * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Shelf packing on square pages. A picture drawn repeated gets a page of its own, exactly its size, so
// that wrapped texture coordinates repeat the picture and never a neighbour's texels. On shared pages
// every picture is framed by one texel copied from its edge, so that filtering at a face's edge (a
// 1x1 colour above all) blends the picture with itself, not with its neighbour or the empty page.
class Packer {
 public:
  static constexpr int32_t kPage = 1024;
  static constexpr int32_t kGap = 2;  // the two frames between neighbours

  struct Place {
    int32_t page, x, y;
  };

  Place Add(const Image& img, bool ownPage) {
    if (ownPage) {
      m_pages.push_back(img);  // the shared page being filled stays open
      return {static_cast<int32_t>(m_pages.size() - 1), 0, 0};
    }
    if (m_open >= 0 && m_x + img.width + 1 > kPage) {
      m_x = 1;
      m_y += m_shelf + kGap;
      m_shelf = 0;
    }
    if (m_open < 0 || m_y + img.height + 1 > kPage) {
      m_pages.push_back(Image(kPage, kPage));
      m_open = static_cast<int32_t>(m_pages.size() - 1);
      m_x = m_y = 1;
      m_shelf = 0;
    }
    Image& page = m_pages[m_open];
    for (int32_t y = -1; y <= img.height; ++y) {
      for (int32_t x = -1; x <= img.width; ++x) {
        const int32_t sx = std::clamp(x, 0, img.width - 1), sy = std::clamp(y, 0, img.height - 1);
        std::memcpy(&page.pixels[(static_cast<size_t>(m_y + y) * kPage + m_x + x) * 4],
                    &img.pixels[(static_cast<size_t>(sy) * img.width + sx) * 4], 4);
      }
    }
    Place p{m_open, m_x, m_y};
    m_x += img.width + kGap;
    m_shelf = std::max(m_shelf, img.height);
    return p;
  }

  std::vector<Image>& Pages() { return m_pages; }

 private:
  std::vector<Image> m_pages;
  int32_t m_open = -1;
  int32_t m_x = 1, m_y = 1, m_shelf = 0;
};

int32_t AddEntry(Writer& w, const Packer::Place& p, int32_t width, int32_t height) {
  gamedata::TexturePageEntryDef e;
  e.sourceX = static_cast<int16_t>(p.x), e.sourceY = static_cast<int16_t>(p.y);
  e.sourceW = e.targetW = e.boundingW = static_cast<int16_t>(width);
  e.sourceH = e.targetH = e.boundingH = static_cast<int16_t>(height);
  e.texture = static_cast<int16_t>(p.page);
  return w.AddTexturePageEntry(e);
}

int32_t Number(const std::map<std::string, std::string>& keys, const char* key, int32_t otherwise) {
  auto it = keys.find(key);
  return it == keys.end() ? otherwise : std::atoi(it->second.c_str());
}

}  // namespace

BuildResult BuildGame(const Manifest& m, const std::vector<RoomLayout>& rooms, const CodePlan& plan,
                      const BuildOptions& options) {
  BuildResult result;
  Writer w;

  gamedata::HeaderDef h;
  h.fileName = m.header.count("name") ? m.header.at("name") : "game";
  h.projectName = h.fileName;
  h.displayName = m.header.count("display") ? m.header.at("display") : h.fileName;
  h.gameId = static_cast<uint32_t>(Number(m.header, "game", 0));
  h.steamAppId = static_cast<uint32_t>(Number(m.header, "steam", 0));
  if (m.header.count("window")) {
    const std::string& s = m.header.at("window");
    h.windowWidth = static_cast<uint32_t>(std::atoi(s.c_str()));
    h.windowHeight = static_cast<uint32_t>(std::atoi(s.c_str() + s.find('x') + 1));
  }
  int32_t highest = 100000;
  for (const RoomLayout& r : rooms) {
    for (const PlacedInstance& p : r.instances) highest = std::max(highest, p.id);
  }
  const int32_t lastId = Number(m.header, "lastid", highest);
  if (lastId < highest) {
    throw ContentError(m.file, 0,
                       "the header's last id " + std::to_string(lastId) + " is below the highest placed id " +
                           std::to_string(highest));
  }
  h.lastInstanceId = static_cast<uint32_t>(lastId);
  w.SetHeader(h);
  gamedata::OptionsDef o;
  o.windowColour = static_cast<uint32_t>(Number(m.options, "colour", 0));
  // The game plays through the audio engine (its sounds are streamed Oggs and WAVs), not the legacy layer.
  o.flags |= gamedata::optn::kFlagNewAudio;
  // Mouse look reads a pointer the game no longer holds once another window has the focus.
  if (Number(m.options, "freeze", 0) != 0) o.flags |= gamedata::optn::kFlagFreezeInactive;
  w.SetOptions(o);
  w.SetCodeCount(static_cast<int32_t>(plan.entries.size()));
  w.SetRequireCanonicalCodeOrder(true);

  Packer packer;
  for (const SpriteItem& s : m.sprites) {
    Image img = DrawSprite(s, m.fontSource);
    gamedata::SpriteDef d;
    d.name = s.name;
    d.width = s.width, d.height = s.height;
    d.xOrigin = s.originX, d.yOrigin = s.originY;
    d.bboxLeft = s.hasBox ? s.boxLeft : 0;
    d.bboxTop = s.hasBox ? s.boxTop : 0;
    d.bboxRight = s.hasBox ? s.boxRight : s.width - 1;
    d.bboxBottom = s.hasBox ? s.boxBottom : s.height - 1;
    d.precise = s.precise;
    d.bboxMode = s.hasBox ? 2 : 0;
    d.frames.push_back(AddEntry(w, packer.Add(img, false), s.width, s.height));
    d.masks.push_back(SpriteMask(s, img));
    w.AddSprite(d);
  }
  for (const BackgroundItem& b : m.backgrounds) {
    Image img = DrawBackground(b);
    gamedata::BackgroundDef d;
    d.name = b.name;
    d.preload = b.preload;
    d.texturePageEntry = AddEntry(w, packer.Add(img, b.ownPage), b.width, b.height);
    w.AddBackground(d);
  }
  for (const FontItem& f : m.fonts) {
    FontPicture pic = DrawFont(f, m.fontSource);
    gamedata::FontDef d;
    d.name = f.name;
    d.faceName = "DejaVu Sans";
    d.size = f.size;
    d.first = static_cast<uint16_t>(f.first);
    d.last = f.last;
    d.antialias = f.antialias;
    d.glyphs = pic.glyphs;
    d.texturePageEntry = AddEntry(w, packer.Add(pic.image, false), pic.image.width, pic.image.height);
    w.AddFont(d);
  }
  for (Image& page : packer.Pages()) {
    gamedata::TexturePageDef t;
    t.image = EncodePng(page);
    w.AddTexturePage(t);
  }

  // Sounds: a voice clip speaks the first line that starts it, lasting at least as long as that line
  // takes to appear; effects and music are synthesized. WAVs go into the file, Oggs beside the program.
  AudioOptions audio;
  audio.cacheDir = options.cacheDir;
  audio.espeak = options.espeak;
  for (const SoundItem& s : m.sounds) {
    const size_t colon = s.art.find(':');
    const std::string family = s.art.substr(0, colon), arg = colon == std::string::npos ? "" : s.art.substr(colon + 1);
    Pcm pcm;
    if (!options.audio) {
      pcm.samples.assign(2205, 0);  // a tenth of a second of silence
    } else if (family == "voice") {
      const LineItem* line = nullptr;
      for (const LineItem& l : m.lines) {
        if (l.clip == s.name) {
          line = &l;
          break;
        }
      }
      std::string text = line != nullptr ? line->text : s.name;
      if (line == nullptr) {
        for (char& c : text) c = c == '_' ? ' ' : c;
        result.invented.push_back("sound " + s.name + ": no line starts it; it speaks its name");
      }
      pcm = Speak(arg, text, line != nullptr ? 0.05 * line->length + 0.3 : 0.5, audio);
    } else if (family == "music") {
      pcm = Music(arg);
    } else {
      pcm = Effect(arg, s.name);
    }
    gamedata::SoundDef d;
    d.name = s.name;
    if (s.wav) {
      d.kind = 101;
      d.type = ".wav";
      d.fileName = s.name + ".wav";
      d.waveIndex = w.AddAudio(WaveImage(pcm));
    } else {
      d.kind = 100;
      d.type = ".ogg";
      d.fileName = s.name + ".ogg";
      // The stream serial is the sound's index: fixed, and distinct between files.
      result.oggFiles.emplace_back(d.fileName, EncodeVorbis(pcm, 0x436f0000u + static_cast<uint32_t>(s.index), audio));
    }
    w.AddSound(d);
  }

  for (size_t i = 0; i < m.scripts.size(); ++i) {
    w.AddScript({m.scripts[i].name, plan.scriptCode[i]});
  }
  for (size_t i = 0; i < m.objects.size(); ++i) {
    const ObjectItem& ob = m.objects[i];
    gamedata::ObjectDef d;
    d.name = ob.name;
    d.sprite = ob.sprite.empty() ? -1 : m.FindSprite(ob.sprite);
    d.mask = ob.mask.empty() ? -1 : m.FindSprite(ob.mask);
    d.parent = ob.parent.empty() ? -100 : m.FindObject(ob.parent);
    d.visible = ob.visible, d.solid = ob.solid, d.persistent = ob.persistent;
    d.depth = ob.depth;
    for (size_t e = 0; e < ob.events.size(); ++e) {
      d.events.push_back({ob.events[e].type, ob.events[e].subtype, plan.objectEventCode[i][e]});
    }
    w.AddObject(d);
  }
  for (size_t r = 0; r < m.rooms.size(); ++r) {
    const RoomItem& ri = m.rooms[r];
    gamedata::RoomDef d;
    d.name = ri.name;
    d.width = ri.width, d.height = ri.height;
    d.speed = ri.speed;
    d.colour = ri.colour;
    d.creationCode = plan.roomCode[r];
    for (size_t i = 0; i < rooms[r].instances.size(); ++i) {
      const PlacedInstance& p = rooms[r].instances[i];
      gamedata::RoomInstanceDef inst;
      inst.x = p.x, inst.y = p.y;
      inst.object = p.object;
      inst.id = p.id;
      inst.creationCode = plan.instanceCode[r][i];
      inst.xscale = p.xscale, inst.yscale = p.yscale;
      d.instances.push_back(inst);
    }
    w.AddRoom(d);
  }

  std::string error;
  if (!w.TryBuild(&result.dataFile, &error)) throw ContentError(m.file, 0, "the data file cannot be built: " + error);
  return result;
}

}  // namespace content
