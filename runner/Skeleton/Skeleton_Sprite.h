// A skeleton sprite: the skeleton data and atlas of one sprite of kind 2, read from its game data record
// or from a ".json" file with its ".atlas" beside it, and the draws that pose a temporary instance of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/Skeleton/Skeleton_Data.h"
#include "runner/Skeleton/Skeleton_Main.h"

class CSkelSkeleton;
class CSkelBounds;
struct SSkeletonRecord;

// The largest skeleton or atlas text, and page image, read from a file.
constexpr size_t kSkeletonFileLimit = 64u << 20;

class CSkeletonSprite final : public ISkeletonSprite {
 public:
  // From a game data record (texts already unscrambled); the page image comes from the record for
  // every page the atlas names. False with `Error()` set when either text does not read.
  bool LoadFromData(const SSkeletonRecord& record);
  // From "<dir>/<base>.json" and "<dir>/<base>.atlas"; page images by name beside them, the save area
  // first, then the bundle, each name decoded once, and none once the pages decoded hold as many pixels
  // as one image may (a page without an image keeps its declared size and no texture). The console gets the first region and page, then the
  // default skin or the error.
  bool LoadFromFile(const char* path);
  bool IsValid() const { return m_data != nullptr; }
  const SSkelData* Data() const { return m_data.get(); }
  // For instance states, which keep the data alive past the sprite.
  std::shared_ptr<const SSkelData> SharedData() const { return m_data; }
  const SSkelAtlas& Atlas() const { return m_atlas; }
  const std::string& Error() const { return m_error; }

  // The sprite's own draw (draw_self and the sprite draws): the instance being drawn poses and draws its
  // own state; any other draw shows the first animation at the frame.
  void Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha) override;

  void DrawAnimation(const char* animation, const char* skin, float frame, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) override;
  void DrawAnimationTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) override;
  void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour) override;
  bool ListAnimations(int32_t list) override;
  bool ListSkins(int32_t list) override;
  bool ListSlots(int32_t list) override;

 private:
  SSkelAtlas m_atlas;
  std::shared_ptr<SSkelData> m_data;
  std::string m_error;
};

// The bounds' box and polygons as lines in the current drawing colour.
void Skeleton_DrawBounds(const CSkelBounds& bounds);
// The room speed poses advance at: the current room's, 30 without a room.
int32_t Skeleton_RoomSpeed();
