#include "runner/Skeleton/Skeleton_Data.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

const SSkelRegion* SSkelAtlas::FindRegion(const std::string& name) const {
  const int32_t at = m_regionIndex.Find(regions, name);
  return at < 0 ? nullptr : &regions[static_cast<size_t>(at)];
}

namespace {

// One whitespace-separated word; false at the end of the line.
bool Word(std::istringstream& line, std::string* out) { return static_cast<bool>(line >> *out); }

bool DataInt(std::istringstream& line, int32_t* out) {
  std::string w;
  if (!Word(line, &w) || w.empty() || w.size() > 9) return false;
  int32_t v = 0;
  size_t i = 0;
  const bool negative = w[0] == '-';
  if (negative) i = 1;
  if (i == w.size()) return false;
  for (; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return false;
    v = v * 10 + (w[i] - '0');
  }
  *out = negative ? -v : v;
  return true;
}

}  // namespace

bool Skeleton_ParseAtlas(const char* text, size_t length, const SkelPageLoader& loader, SSkelAtlas* out,
                         std::string* error) {
  SSkelAtlas atlas;
  std::istringstream in(std::string(text, length));
  std::string raw;
  int32_t lineNo = 0;
  auto fail = [&](const char* what) {
    if (error) *error = "atlas line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream line(raw);
    std::string keyword;
    if (!Word(line, &keyword) || keyword[0] == '#') continue;
    if (keyword == "page") {
      SSkelPage page;
      if (!Word(line, &page.name) || !DataInt(line, &page.width) || !DataInt(line, &page.height) || page.width <= 0 ||
          page.height <= 0)
        return fail("page wants a name and a positive width and height");
      if (atlas.pages.size() == kSkelMaxPages) return fail("too many pages");
      atlas.pages.push_back(page);
    } else if (keyword == "region") {
      if (atlas.pages.empty()) return fail("region before any page");
      SSkelRegion r;
      r.page = static_cast<int32_t>(atlas.pages.size()) - 1;
      if (!Word(line, &r.name) || !DataInt(line, &r.x) || !DataInt(line, &r.y) || !DataInt(line, &r.width) ||
          !DataInt(line, &r.height) || r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0)
        return fail("region wants a name, x, y, width and height");
      std::string flag;
      if (Word(line, &flag)) {
        if (flag != "rotate") return fail("unknown region flag");
        r.rotate = true;
      }
      if (atlas.regions.size() == kSkelMaxRegions) return fail("too many regions");
      atlas.regions.push_back(r);
    } else {
      return fail("unknown keyword");
    }
  }
  if (atlas.pages.empty()) {
    lineNo = 0;
    return fail("no page");
  }
  // An image named by several pages is made once: decoding is what costs.
  std::unordered_map<std::string, size_t> made;
  for (size_t i = 0; i < atlas.pages.size(); ++i) {
    SSkelPage& page = atlas.pages[i];
    const int32_t declaredW = page.width, declaredH = page.height;
    page.width = page.height = 0;
    const auto [first, isNew] = made.emplace(page.name, i);
    if (!isNew) {
      const SSkelPage& same = atlas.pages[first->second];
      page.texture = same.texture;
      if (same.texture >= 0) page.width = same.width, page.height = same.height;
    } else if (loader) {
      loader(page);
    }
    if (page.width <= 0 || page.height <= 0) page.width = declaredW, page.height = declaredH;
  }
  // Texture coordinates over the page's real size (the declared one when no image came).
  for (SSkelRegion& r : atlas.regions) {
    const SSkelPage& p = atlas.pages[r.page];
    const float w = r.rotate ? static_cast<float>(r.height) : static_cast<float>(r.width);
    const float h = r.rotate ? static_cast<float>(r.width) : static_cast<float>(r.height);
    r.u = static_cast<float>(r.x) / p.width;
    r.v = static_cast<float>(r.y) / p.height;
    r.u2 = (static_cast<float>(r.x) + w) / p.width;
    r.v2 = (static_cast<float>(r.y) + h) / p.height;
  }
  *out = std::move(atlas);
  return true;
}

void SSkelAttachment::UpdateOffset() {
  const float hw = width / 2, hh = height / 2;
  const float lx[4] = {-hw, -hw, hw, hw}, ly[4] = {-hh, hh, hh, -hh};
  const double rad = static_cast<double>(rotation) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  for (int i = 0; i < 4; ++i) {
    const float px = lx[i] * scaleX, py = ly[i] * scaleY;
    offset[i * 2] = px * c - py * s + x;
    offset[i * 2 + 1] = px * s + py * c + y;
  }
}

void SSkelAttachment::SetRegion(const SSkelRegion& region, const SSkelAtlas& atlas) {
  page = region.page;
  texture = atlas.pages[region.page].texture;
  if (type == SKEL_REGION) {
    // Corners bottom-left, top-left, top-right, bottom-right; a rotated region lies a quarter turn
    // clockwise on its page.
    if (region.rotate)
      uvs = {region.u, region.v, region.u2, region.v, region.u2, region.v2, region.u, region.v2};
    else
      uvs = {region.u, region.v2, region.u, region.v, region.u2, region.v, region.u2, region.v2};
  } else {
    // Mesh texture coordinates are given over the region: map them onto the page.
    for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
      uvs[i] = region.u + uvs[i] * (region.u2 - region.u);
      uvs[i + 1] = region.v + uvs[i + 1] * (region.v2 - region.v);
    }
  }
}

SSkelAttachment* SSkelSkin::Find(int32_t slot, const std::string& name) const {
  auto it = attachments.find({slot, name});
  return it == attachments.end() ? nullptr : it->second.get();
}

int32_t SSkelData::FindBone(const std::string& name) const { return m_boneIndex.Find(bones, name); }
int32_t SSkelData::FindSlot(const std::string& name) const { return m_slotIndex.Find(slots, name); }
int32_t SSkelData::FindSkin(const std::string& name) const { return m_skinIndex.Find(skins, name); }
const SSkelAnimation* SSkelData::FindAnimation(const std::string& name) const {
  const int32_t at = m_animationIndex.Find(animations, name);
  return at < 0 ? nullptr : &animations[static_cast<size_t>(at)];
}
