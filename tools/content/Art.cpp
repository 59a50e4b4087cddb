#include "tools/content/Art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

namespace content {

namespace {

// A stable hash of a name: every picture gets its own key colour, the same in every build.
uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

uint32_t Rgba(int r, int g, int b, int a = 255) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

uint32_t Shade(uint32_t rgba, int delta) {
  return Rgba(static_cast<int>(rgba >> 24) + delta, static_cast<int>((rgba >> 16) & 255) + delta,
              static_cast<int>((rgba >> 8) & 255) + delta, static_cast<int>(rgba & 255));
}

std::vector<int> Numbers(const std::string& s) {
  std::vector<int> out;
  std::string part;
  std::stringstream in(s);
  while (std::getline(in, part, ',')) out.push_back(std::atoi(part.c_str()));
  return out;
}

// The key colour of a recipe family, varied per picture so that no two pictures look alike.
uint32_t KeyColour(const std::string& family, const std::string& name) {
  static const std::pair<const char*, uint32_t> kBase[] = {
      {"grass", Rgba(70, 140, 60)},   {"dirt", Rgba(130, 95, 60)},    {"planks", Rgba(150, 110, 70)},
      {"bricks", Rgba(150, 70, 60)},  {"stone", Rgba(120, 120, 125)}, {"bark", Rgba(90, 65, 45)},
      {"metal", Rgba(140, 150, 160)}, {"door", Rgba(110, 70, 40)},    {"fence", Rgba(170, 140, 100)},
      {"crate", Rgba(160, 120, 60)},  {"tiles", Rgba(180, 180, 170)}};
  uint32_t base = Rgba(128, 128, 128);
  for (const auto& [f, c] : kBase) {
    if (family == f) base = c;
  }
  const uint32_t h = Hash(name);
  return Rgba(static_cast<int>(base >> 24) + static_cast<int>(h % 41) - 20,
              static_cast<int>((base >> 16) & 255) + static_cast<int>((h >> 8) % 41) - 20,
              static_cast<int>((base >> 8) & 255) + static_cast<int>((h >> 16) % 41) - 20);
}

// A texture: the key colour with a recipe-shaped pattern of lighter and darker texels.
void Texture(Image& img, const std::string& family, const std::string& name) {
  const uint32_t key = KeyColour(family, name);
  const uint32_t seed = Hash(name);
  for (int32_t y = 0; y < img.height; ++y) {
    for (int32_t x = 0; x < img.width; ++x) {
      int d = 0;
      if (family == "bricks")
        d = (y % 16 == 0 || (x + (y / 16 % 2) * 16) % 32 == 0) ? -40 : 0;
      else if (family == "planks")
        d = (x % 16 == 0) ? -45 : ((y * 7 + x * 3) % 23 == 0 ? -15 : 0);
      else if (family == "tiles")
        d = (x % 32 == 0 || y % 32 == 0) ? -50 : 0;
      else if (family == "crate")
        d = (x < 4 || y < 4 || x >= img.width - 4 || y >= img.height - 4 || x == y) ? -45 : 0;
      else if (family == "fence")
        d = (x % 16 < 4 || (y % 16) < 3) ? 0 : -60;
      else if (family == "door")
        d = (x < 3 || x >= img.width - 3 || y < 3) ? -50 : ((x / 8) % 2 ? -10 : 0);
      else {
        const uint32_t n = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^ seed;
        d = static_cast<int>((n * 2654435761u) >> 28) - 8;
        if (family == "bark") d += (x % 12 == 0) ? -30 : 0;
        if (family == "metal") d = d / 2 + ((x + y) % 16 == 0 ? 20 : 0);
      }
      img.Set(x, y, Shade(key, d * (family == "grass" || family == "dirt" || family == "stone" ? 3 : 1)));
    }
  }
}

// A face seen from the front: the upper rows carry a bright band so that a face drawn the wrong way up
// or mirrored shows at once.
void Face(Image& img, const std::string& name) {
  const uint32_t skin = KeyColour("", name);
  for (int32_t y = 0; y < img.height; ++y) {
    for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, skin);
  }
  const int32_t w = img.width, h = img.height;
  for (int32_t x = 0; x < w; ++x) img.Set(x, 0, Rgba(255, 255, 255));
  img.Set(w / 4, h / 3, Rgba(0, 0, 0));
  img.Set(w - 1 - w / 4, h / 3, Rgba(0, 0, 0));
  img.Set(w / 4 + 1, h / 3, Rgba(0, 0, 0));  // the left eye is wider: left and right differ
  for (int32_t x = w / 3; x < w - w / 3; ++x) img.Set(x, h * 2 / 3, Rgba(120, 30, 30));
}

// ---- Portraits: the 32 x 32 faces beside a conversation's lines ---------------------------------

enum class Eyes : uint8_t { kDots, kSmiling, kClosed, kSqueezed, kGlowing, kNone };
enum class Brows : uint8_t { kNone, kFrowning, kWorried, kOneRaised };
enum class Mouth : uint8_t { kFlat, kSmile, kSmallSmile, kOpen, kTight, kFrown, kTeeth, kAskew, kJagged, kNone };
enum class Extra : uint8_t { kNone, kBlush, kTear, kSweat };

struct Expression {
  const char* suffix;  // the end of the sprite's name that names it
  Eyes eyes;
  Brows brows;
  Mouth mouth;
  Extra extra;
};

// What each name the portraits carry says, drawn; an unknown one is neutral.
constexpr Expression kExpressions[] = {
    {"_Neutral", Eyes::kDots, Brows::kNone, Mouth::kFlat, Extra::kNone},
    {"_Happy", Eyes::kSmiling, Brows::kNone, Mouth::kSmile, Extra::kNone},
    {"_Delighted", Eyes::kSmiling, Brows::kNone, Mouth::kOpen, Extra::kBlush},
    {"_Smile", Eyes::kDots, Brows::kNone, Mouth::kSmile, Extra::kNone},
    {"_Pleased", Eyes::kSmiling, Brows::kNone, Mouth::kSmallSmile, Extra::kBlush},
    {"_Serious", Eyes::kDots, Brows::kFrowning, Mouth::kTight, Extra::kNone},
    {"_Cringe", Eyes::kSqueezed, Brows::kWorried, Mouth::kTeeth, Extra::kNone},
    {"_Shrug", Eyes::kDots, Brows::kOneRaised, Mouth::kAskew, Extra::kNone},
    {"_Relieved", Eyes::kClosed, Brows::kNone, Mouth::kSmallSmile, Extra::kSweat},
    {"_Meloncholy", Eyes::kDots, Brows::kWorried, Mouth::kFrown, Extra::kNone},
    {"_Very_Sad", Eyes::kClosed, Brows::kWorried, Mouth::kFrown, Extra::kTear},
    {"_Nightmare", Eyes::kGlowing, Brows::kFrowning, Mouth::kJagged, Extra::kNone},
};

// A character's own colour, from its name: a hue of its own at one saturation and brightness, so that
// every portrait reads alike.
uint32_t CharacterColour(const std::string& who) {
  const double hue = Hash(who) % 360 / 60.0, chroma = 0.42 * 0.72, low = 0.72 - chroma;
  const double second = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = chroma, g = second; break;
    case 1: r = second, g = chroma; break;
    case 2: g = chroma, b = second; break;
    case 3: g = second, b = chroma; break;
    case 4: r = second, b = chroma; break;
    default: r = chroma, b = second; break;
  }
  auto byte = [&](double v) { return static_cast<int>(std::lround((v + low) * 255)); };
  return Rgba(byte(r), byte(g), byte(b));
}

class Canvas {
 public:
  explicit Canvas(Image& img) : m_img(img) {}
  void Dot(int32_t x, int32_t y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < m_img.width && y < m_img.height) m_img.Set(x, y, c);
  }
  void Row(int32_t x0, int32_t x1, int32_t y, uint32_t c) {
    for (int32_t x = x0; x <= x1; ++x) Dot(x, y, c);
  }
  void Ellipse(double cx, double cy, double rx, double ry, uint32_t c) {
    for (int32_t y = 0; y < m_img.height; ++y) {
      for (int32_t x = 0; x < m_img.width; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Dot(x, y, c);
      }
    }
  }
  // Pixels given as rows of text, '#' in `c`, anything else left alone; the pattern's top left at x, y.
  void Pattern(int32_t x, int32_t y, std::initializer_list<const char*> rows, uint32_t c) {
    for (const char* row : rows) {
      for (int32_t i = 0; row[i] != 0; ++i) {
        if (row[i] == '#') Dot(x + i, y, c);
      }
      ++y;
    }
  }

 private:
  Image& m_img;
};

// Each eye is drawn at its own place and mirrored for the right one.
void PortraitEyes(Canvas& c, Eyes eyes, Brows brows, uint32_t ink) {
  const uint32_t red = Rgba(230, 30, 30), white = Rgba(255, 255, 255);
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t x = side == 0 ? 10 : 19;  // the eye's left column; eyes are 3 wide
    const int32_t y = 15;
    auto pattern = [&](std::initializer_list<const char*> left, std::initializer_list<const char*> right, int32_t top,
                       uint32_t colour) { c.Pattern(x, top, side == 0 ? left : right, colour); };
    switch (eyes) {
      case Eyes::kDots:
        pattern({"##", "##"}, {" ##", " ##"}, y, ink);
        c.Dot(side == 0 ? x : x + 1, y, white);
        break;
      case Eyes::kSmiling: pattern({" # ", "# #"}, {" # ", "# #"}, y, ink); break;
      case Eyes::kClosed: pattern({"# #", " # "}, {"# #", " # "}, y, ink); break;
      case Eyes::kSqueezed: pattern({"#  ", " ##", "#  "}, {"  #", "## ", "  #"}, y - 1, ink); break;
      case Eyes::kGlowing:
        pattern({"###", "###"}, {"###", "###"}, y, red);
        c.Dot(x + 1, y, Rgba(255, 200, 120));
        break;
      case Eyes::kNone: break;
    }
    switch (brows) {
      case Brows::kFrowning: pattern({"#  ", " ##"}, {"## ", "  #"}, y - 4, ink); break;
      case Brows::kWorried: pattern({" ##", "#  "}, {"## ", "  #"}, y - 4, ink); break;
      case Brows::kOneRaised:
        if (side == 0) c.Row(x, x + 2, y - 4, ink);
        if (side == 1) c.Row(x, x + 2, y - 3, ink);
        break;
      case Brows::kNone: break;
    }
  }
}

void PortraitMouth(Canvas& c, Mouth mouth, uint32_t ink) {
  const uint32_t inside = Rgba(150, 40, 50), white = Rgba(250, 250, 245);
  const int32_t x = 12, y = 22;  // the mouth's box is 8 x 4
  switch (mouth) {
    case Mouth::kFlat: c.Row(x + 1, x + 6, y + 1, ink); break;
    case Mouth::kSmile: c.Pattern(x, y, {"#      #", " #    # ", "  ####  "}, ink); break;
    case Mouth::kSmallSmile: c.Pattern(x, y, {" #    # ", "  ####  "}, ink); break;
    case Mouth::kOpen:
      c.Pattern(x, y, {"########", "#      #", " #    # ", "  ####  "}, ink);
      c.Pattern(x, y, {"        ", " ###### ", "  ####  ", "        "}, inside);
      break;
    case Mouth::kTight: c.Pattern(x, y, {"        ", "  ####  ", " #    # "}, ink); break;
    case Mouth::kFrown: c.Pattern(x, y, {"  ####  ", " #    # ", "#      #"}, ink); break;
    case Mouth::kTeeth:
      c.Pattern(x, y, {"########", "#      #", "########"}, ink);
      c.Pattern(x, y, {"        ", " ## ### ", "        "}, white);
      break;
    case Mouth::kAskew: c.Pattern(x, y, {"      ##", "   ###  ", " ##     "}, ink); break;
    case Mouth::kJagged:
      c.Pattern(x, y, {"# #  # #", "########", " # ## # "}, ink);
      c.Pattern(x, y, {" # ## # ", "        ", "        "}, white);
      break;
    case Mouth::kNone: break;
  }
}

void PortraitExtra(Canvas& c, Extra extra) {
  switch (extra) {
    case Extra::kBlush:
      c.Row(7, 9, 20, Rgba(240, 130, 150));
      c.Row(22, 24, 20, Rgba(240, 130, 150));
      break;
    case Extra::kTear: c.Pattern(10, 18, {"#", "#", "##"}, Rgba(90, 170, 255)); break;
    case Extra::kSweat: c.Pattern(25, 8, {" #", "###", "###", " # "}, Rgba(150, 210, 255)); break;
    case Extra::kNone: break;
  }
}

// A head with two ears on a ground of the character's own colour: the colour comes from the name less
// its expression, so every portrait of one character shares it and the face alone tells them apart.
void PortraitHead(Canvas& c, uint32_t fur, uint32_t ground, uint32_t outline) {
  for (int32_t y = 0; y < 32; ++y) c.Row(0, 31, y, Shade(ground, -y * 2));
  for (const double ex : {8.5, 23.5}) {
    c.Ellipse(ex, 8, 4.5, 6.5, outline);
    c.Ellipse(ex, 8, 3.5, 5.5, fur);
    c.Ellipse(ex, 8.5, 1.5, 3.5, Shade(fur, 45));
  }
  c.Ellipse(16, 18, 12.5, 11.5, outline);
  c.Ellipse(16, 18, 11.5, 10.5, fur);
  c.Ellipse(16, 23, 6, 4, Shade(fur, 30));  // the muzzle
}

void Skull(Canvas& c) {
  const uint32_t bone = Rgba(232, 226, 205), dark = Rgba(20, 18, 22);
  for (int32_t y = 0; y < 32; ++y) c.Row(0, 31, y, Rgba(40 - y / 2, 36 - y / 2, 48 - y / 2));
  c.Ellipse(16, 14, 11, 10, bone);
  c.Ellipse(16, 24, 7, 5, bone);
  c.Ellipse(11.5, 15, 3, 3.5, dark);
  c.Ellipse(20.5, 15, 3, 3.5, dark);
  c.Pattern(15, 19, {"##", "##"}, dark);
  c.Pattern(11, 24, {"# # # # # #", "###########"}, dark);
}

void KeyPicture(Canvas& c) {
  const uint32_t gold = Rgba(220, 180, 60), dark = Rgba(110, 80, 20);
  for (int32_t y = 0; y < 32; ++y) c.Row(0, 31, y, Rgba(60, 50, 70));
  c.Ellipse(10, 16, 6.5, 6.5, dark);
  c.Ellipse(10, 16, 5.5, 5.5, gold);
  c.Ellipse(10, 16, 2.5, 2.5, Rgba(60, 50, 70));
  c.Pattern(16, 15, {"###############", "###############", "        ## # ##", "        ## # ##"}, gold);
}

void Portrait(Image& img, const std::string& name) {
  Canvas c(img);
  if (name == "Bones_Avatar") return Skull(c);
  if (name == "Key_Avatar") return KeyPicture(c);
  if (name == "Empty_Avatar") {  // a narrator's line: the frame stays empty
    for (int32_t y = 0; y < 32; ++y) c.Row(0, 31, y, Rgba(30, 30, 36));
    return;
  }
  Expression e = kExpressions[0];
  std::string who = name;
  for (const Expression& x : kExpressions) {
    const std::string suffix = x.suffix;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      e = x;
      who = name.substr(0, name.size() - suffix.size());
    }
  }
  const bool nightmare = name.rfind("Nightmare_", 0) == 0 || e.eyes == Eyes::kGlowing;
  const uint32_t own = CharacterColour(who);
  if (nightmare) {
    // The nightmares: a black head on a dark red ground, glowing eyes; the eyes alone for the one that
    // is only eyes in the dark.
    const bool onlyEyes = name == "Nightmare_Eyes";
    for (int32_t y = 0; y < 32; ++y) c.Row(0, 31, y, onlyEyes ? Rgba(0, 0, 0) : Rgba(70 - y, 10, 16));
    if (!onlyEyes) PortraitHead(c, Rgba(24, 20, 26), Rgba(70, 10, 16), Rgba(0, 0, 0));
    PortraitEyes(c, Eyes::kGlowing, onlyEyes ? Brows::kNone : Brows::kFrowning, Rgba(0, 0, 0));
    if (!onlyEyes) PortraitMouth(c, Mouth::kJagged, Rgba(0, 0, 0));
    return;
  }
  const uint32_t fur = Shade(own, 40), ground = Shade(own, -50), ink = Rgba(30, 20, 20);
  PortraitHead(c, fur, ground, Shade(own, -90));
  PortraitEyes(c, e.eyes, e.brows, ink);
  PortraitMouth(c, e.mouth, ink);
  PortraitExtra(c, e.extra);
}

// A figure standing on its origin, on a transparent ground.
void Billboard(Image& img, const std::string& kind, const std::string& name) {
  const uint32_t c = KeyColour(kind == "tree" || kind == "darktree" ? "grass" : kind == "fire" ? "" : "stone", name);
  const int32_t w = img.width, h = img.height;
  for (int32_t y = 0; y < h; ++y) {
    const double t = static_cast<double>(y) / h;  // 0 at the top
    const int32_t half = kind == "tree" || kind == "darktree"
                             ? (t < 0.75 ? static_cast<int32_t>(w / 2 * (0.2 + 0.8 * t / 0.75)) : w / 10)
                             : static_cast<int32_t>(w / 2 * t);
    for (int32_t x = w / 2 - half; x < w / 2 + half + (w % 2); ++x) {
      if (x >= 0 && x < w) img.Set(x, y, (kind == "tree" || kind == "darktree") && t >= 0.75 ? Rgba(90, 60, 30) : c);
    }
  }
}

// Text drawn onto a picture with FreeType, each glyph's coverage blended over what is there.
class Lettering {
 public:
  explicit Lettering(const std::string& fontFile) : m_file(fontFile) {
    if (FT_Init_FreeType(&m_lib) != 0) throw ContentError(fontFile, 0, "FreeType cannot start");
    if (FT_New_Face(m_lib, fontFile.c_str(), 0, &m_face) != 0) {
      FT_Done_FreeType(m_lib);
      throw ContentError(fontFile, 0, "is no font FreeType can read");
    }
  }
  ~Lettering() {
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_lib);
  }
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  // The width of `text` at `pixels` pixels high.
  int32_t Width(const std::string& text, int32_t pixels) {
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels));
    int32_t width = 0;
    for (unsigned char c : text) {
      if (FT_Load_Char(m_face, c, FT_LOAD_DEFAULT) == 0) width += static_cast<int32_t>(m_face->glyph->advance.x >> 6);
    }
    return width;
  }
  // Draws `text` with its baseline at `baseline`, starting at `x`.
  void Draw(Image& img, const std::string& text, int32_t pixels, int32_t x, int32_t baseline, uint32_t rgb) {
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels));
    for (unsigned char c : text) {
      if (FT_Load_Char(m_face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = m_face->glyph;
      for (uint32_t row = 0; row < g->bitmap.rows; ++row) {
        for (uint32_t col = 0; col < g->bitmap.width; ++col) {
          const int32_t px = x + g->bitmap_left + static_cast<int32_t>(col);
          const int32_t py = baseline - g->bitmap_top + static_cast<int32_t>(row);
          if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
          Blend(img, px, py, rgb, g->bitmap.buffer[row * g->bitmap.pitch + col]);
        }
      }
      x += static_cast<int32_t>(g->advance.x >> 6);
    }
  }

 private:
  static void Blend(Image& img, int32_t x, int32_t y, uint32_t rgb, uint8_t cover) {
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    for (int i = 0; i < 3; ++i) {
      const int fg = static_cast<int>((rgb >> (24 - 8 * i)) & 255);
      p[i] = static_cast<uint8_t>((p[i] * (255 - cover) + fg * cover + 127) / 255);
    }
  }
  std::string m_file;
  FT_Library m_lib = nullptr;
  FT_Face m_face = nullptr;
};

// An achievement's badge: a dark plate with a gold rim, a medal in the picture's own colour on the
// left, and beside it "ACHIEVEMENT" over the badge's title and its line, each made smaller until it
// fits.
void Badge(Image& img, const SpriteItem& s, const std::string& fontFile) {
  const int32_t w = img.width, h = img.height;
  const uint32_t gold = Rgba(224, 176, 48), plate = Rgba(28, 30, 40), medal = KeyColour("", s.name);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      img.Set(x, y, rim ? gold : Shade(plate, -y / 8));
    }
  }
  // The medal: a disc with a gold ring and a five-pointed star.
  const double cx = h / 2.0, cy = h / 2.0, radius = h / 2.0 - 8;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < h; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
      if (d > radius) continue;
      // Inside the star: its radius swings between the inner and the outer one with the angle.
      const double angle = std::atan2(dx, -dy), sector = std::fmod(angle + 2 * M_PI, 2 * M_PI / 5) / (2 * M_PI / 5);
      const double reach = radius * (0.4 + 0.45 * std::fabs(sector - 0.5) * 2);
      img.Set(x, y, d > radius - 3 ? gold : d < reach * 0.85 ? Shade(gold, 20) : medal);
    }
  }
  Lettering text(fontFile);
  const int32_t left = h + 2, room = w - left - 8;
  auto fitted = [&](const std::string& words, int32_t size) {
    while (size > 8 && text.Width(words, size) > room) --size;
    return size;
  };
  text.Draw(img, "ACHIEVEMENT", 10, left, 17, gold);
  text.Draw(img, s.words[0], fitted(s.words[0], 16), left, 36, Rgba(255, 255, 255));
  text.Draw(img, s.words[1], fitted(s.words[1], 11), left, 53, Rgba(200, 204, 216));
}

}  // namespace

Image DrawSprite(const SpriteItem& s, const std::string& fontFile) {
  Image img(s.width, s.height);
  const std::string& art = s.art;
  const size_t colon = art.find(':');
  const std::string family = art.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : art.substr(colon + 1);
  if (family == "texel") {
    const std::vector<int> v = Numbers(arg);
    for (int32_t y = 0; y < img.height; ++y) {
      for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, Rgba(v[0], v[1], v[2], v[3]));
    }
  } else if (family == "billboard") {
    Billboard(img, arg, s.name);
  } else if (family == "chatbox") {
    // border/fill: the 2-texel frame and the colour inside it
    const size_t slash = arg.find('/');
    const std::vector<int> border = Numbers(arg.substr(0, slash)), fill = Numbers(arg.substr(slash + 1));
    for (int32_t y = 0; y < img.height; ++y) {
      for (int32_t x = 0; x < img.width; ++x) {
        const bool edge = x < 2 || y < 2 || x >= img.width - 2 || y >= img.height - 2;
        img.Set(x, y, edge ? Rgba(border[0], border[1], border[2]) : Rgba(fill[0], fill[1], fill[2]));
      }
    }
  } else if (family == "avatar") {
    Portrait(img, s.name);
  } else if (family == "badge") {
    Badge(img, s, fontFile);
  } else {
    Texture(img, family, s.name);
  }
  return img;
}

Image DrawBackground(const BackgroundItem& b) {
  Image img(b.width, b.height);
  const size_t colon = b.art.find(':');
  const std::string family = b.art.substr(0, colon);
  if (family == "texel") {
    const std::vector<int> v = Numbers(b.art.substr(colon + 1));
    for (int32_t y = 0; y < img.height; ++y) {
      for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, Rgba(v[0], v[1], v[2], v[3]));
    }
  } else if (family == "face" || family == "sigil") {
    Face(img, b.name);
  } else if (family == "flat") {
    const uint32_t c = KeyColour("", b.name);
    for (int32_t y = 0; y < img.height; ++y) {
      for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, c);
    }
  } else {
    Texture(img, family, b.name);
  }
  return img;
}

std::vector<uint8_t> SpriteMask(const SpriteItem& s, const Image& img) {
  std::vector<uint8_t> mask(static_cast<size_t>(s.width) * s.height, 0);
  const int32_t left = s.hasBox ? s.boxLeft : 0, top = s.hasBox ? s.boxTop : 0;
  const int32_t right = s.hasBox ? s.boxRight : s.width - 1, bottom = s.hasBox ? s.boxBottom : s.height - 1;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      mask[static_cast<size_t>(y) * s.width + x] = (s.precise && !s.maskIsBox) ? (img.Alpha(x, y) > 0 ? 1 : 0) : 1;
    }
  }
  return mask;
}

namespace {

// The spacing of a one-bit glyph: its ink's place after the pen and the pen's advance. The hinter's
// shapes are kept but not its spacing, which snaps each side of a letter on its own and so leaves no
// column between some letters ("at", "re") and two between others ("ki"). Here each side takes the
// face's own (unhinted) bearing, the left one counted as a column from 0.05 and the right one only from
// 0.8. A side that barely overhangs its cell (f, K: -0.15 to -0.2) or barely keeps inside it (A, V:
// 0.06) still leaves its neighbour a column, and the wide sides of H, I, M, N (0.78) do not make two;
// between two glyphs the blank columns are within -0.85 to 1.15 columns of the face's gap, and every
// two letters of the game's lines stand one column apart. `design` is the unhinted outline's metrics
// (26.6 pixels), `linearAdvance` its advance (16.16).
struct MonoSpacing {
  int32_t offset = 0, advance = 0;
};
MonoSpacing MonoSpacingOf(const FT_Glyph_Metrics& design, FT_Fixed linearAdvance, int32_t inkWidth) {
  const double left = design.horiBearingX / 64.0;
  const double right = linearAdvance / 65536.0 - (design.horiBearingX + design.width) / 64.0;
  MonoSpacing s;
  s.offset = static_cast<int32_t>(std::floor(left + 0.95));
  const int32_t after = static_cast<int32_t>(std::ceil(right - 0.8));
  s.advance = std::max(1, s.offset + inkWidth + after);
  return s;
}

// The first and last column of a one-bit bitmap with ink in it; {0, -1} when it has none.
std::pair<int32_t, int32_t> MonoInk(const FT_Bitmap& bm) {
  int32_t first = 0, last = -1;
  for (uint32_t x = 0; x < bm.width; ++x) {
    for (uint32_t y = 0; y < bm.rows; ++y) {
      if ((bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8))) == 0) continue;
      if (last < 0) first = static_cast<int32_t>(x);
      last = static_cast<int32_t>(x);
      break;
    }
  }
  return {first, last};
}

}  // namespace

FontPicture DrawFont(const FontItem& f, const std::string& fontFile) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw ContentError(fontFile, 0, "FreeType cannot start");
  if (FT_New_Face(lib, fontFile.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    throw ContentError(fontFile, 0, "is no font FreeType can read");
  }
  // At 72 dots per inch a size is in pixels, as the runner takes a font's size when it loads one.
  FT_Set_Char_Size(face, f.size * 64, 0, 72, 72);
  const int32_t ascent = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  // The descender rounded to the nearest pixel rather than out to the next: a faint last row of 'g' or
  // 'y' is not worth a taller line.
  const FT_Pos descender = -FT_MulFix(face->descender, face->size->metrics.y_scale);
  const int32_t lineHeight = ascent + static_cast<int32_t>((descender + 32) >> 6);
  const FT_Int32 flags =
      f.antialias == 0 ? (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : FT_LOAD_RENDER;

  struct Cell {
    gamedata::GlyphDef g;
    std::vector<uint8_t> cover;
    int32_t left = 0, top = 0, w = 0, h = 0;
  };
  std::vector<Cell> cells;
  for (int32_t ch = f.first; ch <= f.last; ++ch) {
    FT_Glyph_Metrics design{};
    FT_Fixed linearAdvance = 0;
    if (f.antialias == 0 &&
        FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      design = face->glyph->metrics;
      linearAdvance = face->glyph->linearHoriAdvance;
    }
    if (FT_Load_Char(face, static_cast<FT_ULong>(ch), flags) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Cell c;
    c.g.character = static_cast<uint16_t>(ch);
    c.g.advance = static_cast<int16_t>(slot->advance.x >> 6);
    c.left = std::max(0, slot->bitmap_left);
    // Columns of the bitmap before `skip` are not drawn: a one-bit glyph's cell holds its ink alone,
    // placed by the glyph's offset.
    int32_t skip = 0, width = static_cast<int32_t>(bm.width);
    if (f.antialias == 0) {
      const auto [first, last] = MonoInk(bm);
      if (last >= 0) {
        const MonoSpacing spacing = MonoSpacingOf(design, linearAdvance, last - first + 1);
        c.g.offset = static_cast<int16_t>(spacing.offset);
        c.g.advance = static_cast<int16_t>(spacing.advance);
        c.left = 0, skip = first, width = last - first + 1;
      }
    }
    c.w = std::max<int32_t>(width + c.left, 1);
    c.h = lineHeight;
    c.top = ascent - slot->bitmap_top;
    c.cover.assign(static_cast<size_t>(c.w) * c.h, 0);
    for (uint32_t y = 0; y < bm.rows; ++y) {
      for (uint32_t x = static_cast<uint32_t>(skip); x < bm.width; ++x) {
        const int32_t ty = c.top + static_cast<int32_t>(y), tx = c.left + static_cast<int32_t>(x) - skip;
        if (ty < 0 || ty >= c.h || tx >= c.w) continue;
        uint8_t v = 0;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          v = (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        } else {
          v = bm.buffer[y * bm.pitch + x];
        }
        c.cover[static_cast<size_t>(ty) * c.w + tx] = v;
      }
    }
    cells.push_back(std::move(c));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  // Rows of glyphs 256 texels wide, 1 texel apart.
  const int32_t pageWidth = 256;
  int32_t x = 0, y = 0;
  for (Cell& c : cells) {
    if (x + c.w > pageWidth) x = 0, y += lineHeight + 1;
    c.g.x = static_cast<int16_t>(x), c.g.y = static_cast<int16_t>(y);
    c.g.width = static_cast<int16_t>(c.w), c.g.height = static_cast<int16_t>(c.h);
    x += c.w + 1;
  }
  FontPicture pic;
  pic.image = Image(pageWidth, y + lineHeight);
  for (const Cell& c : cells) {
    for (int32_t cy = 0; cy < c.h; ++cy) {
      for (int32_t cx = 0; cx < c.w; ++cx) {
        const uint8_t a = c.cover[static_cast<size_t>(cy) * c.w + cx];
        pic.image.Set(c.g.x + cx, c.g.y + cy, Rgba(255, 255, 255, a));
      }
    }
    pic.glyphs.push_back(c.g);
  }
  return pic;
}

}  // namespace content
