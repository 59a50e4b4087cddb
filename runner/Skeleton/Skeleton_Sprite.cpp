#include "runner/Skeleton/Skeleton_Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Skeleton/Skeleton_Instance.h"
#include "runner/Skeleton/Skeleton_Record.h"

// Defined below, used before.
void Skeleton_DrawSlots(const CSkelSkeleton& skeleton, uint32_t colour, float alpha);
float Skeleton_FrameForTime(float time, float duration);

namespace {

// Atlas pages are PNG images: a page in any other format is left without a texture, as one that does
// not decode.
int32_t TextureFromImage(const uint8_t* bytes, size_t length, int32_t* width, int32_t* height) {
  int32_t w = -1, h = -1;
  uint32_t* pixels = Image_ReadPNG(bytes, length, &w, &h);
  if (pixels == nullptr) return -1;
  *width = w;
  *height = h;
  const int32_t texture = Texture_CreateFromPixels(w, h, pixels, w * h * 4);
  MemoryManager_Free(pixels);
  return texture;
}

// The save area first, then the bundle.
uint8_t* ReadScriptFile(const std::string& name, size_t* size) {
  std::string path;
  if (File_SaveFileExists(name.c_str()) && File_ResolveSave(name.c_str(), &path)) {
    if (uint8_t* bytes = File_ReadWholeAt(path.c_str(), kSkeletonFileLimit, size)) return bytes;
  }
  if (File_ResolveBundle(name.c_str(), &path)) return File_ReadWholeAt(path.c_str(), kSkeletonFileLimit, size);
  return nullptr;
}

// The temporary pose of the sprite's own draws.
void PoseAndDraw(const SSkelData* data, const char* animation, const char* skin, float frame, float x, float y,
                 float xscale, float yscale, float angle, uint32_t colour, float alpha, bool slots, bool bounds) {
  CSkeletonInstance temp(data);
  if (animation == nullptr) {
    if (!data->animations.empty()) temp.SetAnimation(nullptr);
  } else {
    // An unknown name leaves no animation: the setup pose shows.
    if (data->FindAnimation(animation) != nullptr)
      temp.SetAnimation(animation);
    else
      temp.ClearTrack(0);
  }
  if (slots) temp.SetSkin(skin);
  temp.Pose(Base_TruncToInt32(frame), x, y, xscale, yscale, angle, nullptr);
  if (slots) Skeleton_DrawSlots(temp.Skeleton(), colour, alpha);
  if (bounds) Skeleton_DrawBounds(temp.Bounds());
}

}  // namespace

bool CSkeletonSprite::LoadFromData(const SSkeletonRecord& record) {
  m_data.reset();
  m_error.clear();
  // Every page the atlas lists takes the record's one image, decoded again for each.
  auto loader = [&record](SSkelPage& page) {
    if (record.page == nullptr || record.pageLength == 0) return;
    int32_t w = 0, h = 0;
    page.texture = TextureFromImage(record.page, record.pageLength, &w, &h);
    if (page.texture >= 0) page.width = record.pageWidth, page.height = record.pageHeight;
  };
  if (!Skeleton_ParseAtlas(record.atlas.data(), record.atlas.size(), loader, &m_atlas, &m_error)) return false;
  m_data = Skeleton_ParseData(record.json.data(), record.json.size(), m_atlas, &m_error);
  return m_data != nullptr;
}

bool CSkeletonSprite::LoadFromFile(const char* path) {
  m_data.reset();
  m_error.clear();
  if (path == nullptr) return false;
  const std::string p(path);
  const size_t slash = p.find_last_of("/\\");
  const size_t dot = p.find_last_of('.');
  const size_t baseAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string dir = p.substr(0, baseAt);
  const std::string base =
      p.substr(baseAt, dot == std::string::npos || dot < baseAt ? std::string::npos : dot - baseAt);

  size_t size = 0;
  // An atlas that cannot be read ends the load quietly: only the skeleton's reader reports.
  uint8_t* atlasText = ReadScriptFile(dir + base + ".atlas", &size);
  if (atlasText == nullptr) {
    m_error = "no atlas " + dir + base + ".atlas";
    return false;
  }
  int64_t pixels = 0;
  auto loader = [&dir, &pixels](SSkelPage& page) {
    // Decoding is what costs: the pages together may hold what one image may.
    if (pixels >= Image_MaxPixels()) {
      DebugConsole.Output("Error: page %s is past the atlas's pixel budget\n", page.name.c_str());
      return;
    }
    size_t length = 0;
    uint8_t* bytes = ReadScriptFile(dir + page.name, &length);
    if (bytes == nullptr) return;
    int32_t w = 0, h = 0;
    page.texture = TextureFromImage(bytes, length, &w, &h);
    if (page.texture >= 0) page.width = w, page.height = h, pixels += int64_t{w} * h;
    MEM_FREE(bytes);
  };
  const bool atlasOk = Skeleton_ParseAtlas(reinterpret_cast<const char*>(atlasText), size, loader, &m_atlas, &m_error);
  MEM_FREE(atlasText);
  if (!atlasOk) return false;
  if (!m_atlas.regions.empty()) {
    const SSkelRegion& r = m_atlas.regions[0];
    DebugConsole.Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
  }
  const SSkelPage& page = m_atlas.pages[0];
  DebugConsole.Output("First page name: %s, size: %d, %d\n", page.name.c_str(), page.width, page.height);
  uint8_t* json = ReadScriptFile(dir + base + ".json", &size);
  if (json == nullptr) {
    m_error = "no skeleton " + dir + base + ".json";
  } else {
    m_data = Skeleton_ParseData(reinterpret_cast<const char*>(json), size, m_atlas, &m_error);
    MEM_FREE(json);
  }
  if (m_data == nullptr) {
    DebugConsole.Output("Error: %s\n", m_error.c_str());
    return false;
  }
  DebugConsole.Output("Default skin name: %s\n",
                      m_data->defaultSkin >= 0 ? m_data->skins[m_data->defaultSkin].name.c_str() : "");
  return true;
}

void CSkeletonSprite::Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                           float alpha) {
  if (!IsValid()) return;
  CInstance* instance = Skeleton_GetDrawingInstance();
  auto* state = static_cast<CSkeletonInstance*>(Skeleton_InstanceState(instance));
  if (state != nullptr) {
    state->Pose(frame, x, y, xscale, yscale, angle, instance);
    Skeleton_DrawSlots(state->Skeleton(), colour, alpha);
    if (state->CollisionDraw()) Skeleton_DrawBounds(state->Bounds());
    return;
  }
  DrawAnimation(nullptr, nullptr, static_cast<float>(frame), x, y, xscale, yscale, angle, colour, alpha);
}

void CSkeletonSprite::DrawAnimation(const char* animation, const char* skin, float frame, float x, float y,
                                    float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  if (!IsValid()) return;
  PoseAndDraw(m_data.get(), animation, skin, frame, x, y, xscale, yscale, angle, colour, alpha, true, false);
}

void CSkeletonSprite::DrawAnimationTime(const char* animation, const char* skin, float time, float x, float y,
                                        float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  if (!IsValid()) return;
  const SSkelAnimation* a = animation != nullptr         ? m_data->FindAnimation(animation)
                            : m_data->animations.empty() ? nullptr
                                                         : &m_data->animations[0];
  const float frame = Skeleton_FrameForTime(time, a != nullptr ? a->duration : 0.0f);
  PoseAndDraw(m_data.get(), animation, skin, frame, x, y, xscale, yscale, angle, colour, alpha, true, false);
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t) {
  if (!IsValid()) return;
  PoseAndDraw(m_data.get(), animation, nullptr, frame, x, y, xscale, yscale, angle, 0, 1, false, true);
}

namespace {
bool AppendText(int32_t list, const std::string& text) {
  CDS_List* l = DS_State().lists.Get(list);
  if (l == nullptr) return false;
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, text.c_str());
  l->Add(&v);
  Value_Free(&v);
  return true;
}
}  // namespace

bool CSkeletonSprite::ListAnimations(int32_t list) {
  if (DS_State().lists.Get(list) == nullptr) return false;
  for (const SSkelAnimation& a : m_data->animations) AppendText(list, a.name);
  return true;
}

bool CSkeletonSprite::ListSkins(int32_t list) {
  if (DS_State().lists.Get(list) == nullptr) return false;
  for (const SSkelSkin& s : m_data->skins) AppendText(list, s.name);
  return true;
}

bool CSkeletonSprite::ListSlots(int32_t list) {
  CDS_List* l = DS_State().lists.Get(list);
  if (l == nullptr) return false;
  for (const SSkelSlotData& s : m_data->slots) {
    const SDsPair pairs[3] = {{"name", 0, s.name.c_str()},
                              {"bone", 0, m_data->bones[s.bone].name.c_str()},
                              {"attachment", 0, s.attachment.empty() ? "(none)" : s.attachment.c_str()}};
    const int32_t map = DsMap_CreateFromPairs(3, pairs);
    SValue v = CodeValue_Undefined();
    CodeValue_SetReal(&v, map);
    l->Add(&v);
  }
  return true;
}

uint32_t Skeleton_SlotColour(float slotR, float slotG, float slotB, float slotA, const CSkelSkeleton& sk,
                             uint32_t colour, float alpha) {
  // Each channel clamped: an alpha or colour above 1 must not spill into the next byte.
  auto byte = [](float v) {
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f)) return 0u;
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
  };
  const uint32_t a = byte(slotA * sk.a * alpha);
  const uint32_t r = byte(slotR * sk.r * static_cast<float>(colour & 0xFF) / 255.0f);
  const uint32_t g = byte(slotG * sk.g * static_cast<float>((colour >> 8) & 0xFF) / 255.0f);
  const uint32_t b = byte(slotB * sk.b * static_cast<float>((colour >> 16) & 0xFF) / 255.0f);
  return a << 24 | r << 16 | g << 8 | b;
}

void Skeleton_DrawSlots(const CSkelSkeleton& sk, uint32_t colour, float alpha) {
  const SSkelData& data = sk.Data();
  const float z = Graphics_GetDrawDepth();
  std::vector<float> world;
  for (size_t i = 0; i < sk.slots.size(); ++i) {
    const SSkelSlot& slot = sk.slots[i];
    const SSkelAttachment* a = slot.attachment;
    if (a == nullptr || a->type == SKEL_BOUNDING_BOX) continue;
    const uint32_t c = Skeleton_SlotColour(slot.r, slot.g, slot.b, slot.a, sk, colour, alpha);
    const SSkelBone& bone = sk.bones[data.slots[i].bone];
    DeviceTexture* texture = a->texture >= 0 ? Texture_GetDeviceTexture(a->texture) : nullptr;
    if (a->type == SKEL_REGION) {
      float corners[8];
      Skeleton_RegionWorldVertices(*a, bone, corners);
      auto* out = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
      if (out == nullptr) continue;
      static constexpr int kOrder[6] = {1, 2, 3, 3, 0, 1};
      for (int k = 0; k < 6; ++k) {
        const int at = kOrder[k];
        out[k] = SVertexPosColourUV{corners[at * 2], corners[at * 2 + 1], z, c, a->uvs[at * 2], a->uvs[at * 2 + 1]};
      }
      continue;
    }
    Skeleton_MeshWorldVertices(*a, sk, bone, &world);
    const uint32_t count = static_cast<uint32_t>(a->triangles.size());
    auto* out = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, count));
    if (out == nullptr) continue;
    for (uint32_t k = 0; k < count; ++k) {
      const uint16_t at = a->triangles[k];
      out[k] = SVertexPosColourUV{world[at * 2], world[at * 2 + 1], z, c, a->uvs[at * 2], a->uvs[at * 2 + 1]};
    }
  }
}

void Skeleton_DrawBounds(const CSkelBounds& b) {
  if (b.Empty()) return;
  Draw_Line(b.minX, b.minY, b.minX, b.maxY);
  Draw_Line(b.minX, b.maxY, b.maxX, b.maxY);
  Draw_Line(b.maxX, b.maxY, b.maxX, b.minY);
  Draw_Line(b.maxX, b.minY, b.minX, b.minY);
  for (const auto& p : b.Polygons()) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      Draw_Line(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1]);
    }
  }
}

int32_t Skeleton_RoomSpeed() {
  const CRoom* room = Room_Current();
  return room != nullptr ? room->speed : 30;
}

float Skeleton_FrameForTime(float time, float duration) {
  if (!(duration > 0)) return 0.0f;
  const double s = Skeleton_RoomSpeed();
  const double frame = std::trunc(std::trunc(s * duration + 0.5) * (time / duration) + 0.5);
  // Past the int range a frame would not convert; such times wrap to the range's edge.
  return static_cast<float>(std::clamp(frame, -2147483520.0, 2147483520.0));
}
