#include "runner/Run/Run_ImageRequest.h"

#include <cstring>
#include <string>

#include "runner/Background/Background_Main.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/Image/Image_Load.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Http.h"
#include "runner/Run/Run_State.h"
#include "runner/Skeleton/Skeleton_Runtime.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr int32_t kImageLoadedSubtype = 60;

// What a finished download needs to fill its slot.
struct SImageTarget {
  bool sprite = true;
  int32_t index = -1;
  std::string url;
  SSpriteLoadOptions spriteOptions;
  SBackgroundLoadOptions backgroundOptions;
  CBitmap32 image;  // decoded on the download's worker, read once the worker has ended
};

// On the worker: the picture is decoded there, so no step waits for a large one.
void ImageRequestDecode(SImageTarget* target, SHttpTransfer& transfer) {
  if (transfer.httpStatus == 200 && !transfer.data.empty()) {
    target->image = Image_DecodeBitmap(transfer.data.data(), transfer.data.size(), ImageFallback::None);
  }
}

int32_t ImageRequestComplete(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad) {
  auto* r = static_cast<HTTP_REQ_CONTEXT_FULL*>(request);
  auto* target = static_cast<SImageTarget*>(userData);
  const HttpBody& data = r->transfer->data;
  IAsyncMaps& maps = *Run_State().async.maps;
  const int32_t map = maps.Create();
  maps.AddText(map, "filename", target->url.c_str());
  maps.AddReal(map, "id", target->index);
  maps.AddReal(map, "http_status", r->httpStatus);
  maps.AddReal(map, "status", data.empty() ? -1 : 0);
  *asyncLoad = map;
  if (r->httpStatus != 200 || data.empty()) return kImageLoadedSubtype;
  const CBitmap32& image = target->image;
  if (target->sprite) {
    CSprite* sprite = Sprite_Get(target->index);
    const SSpriteLoadOptions& o = target->spriteOptions;
    const bool loaded = sprite != nullptr && image.IsValid() &&
                        sprite->LoadStrip(image, o.frames, o.precise, o.removeBackground, o.smooth, o.preload,
                                          o.xOrigin, o.yOrigin, !o.removeBackground);
    if (!loaded) DebugConsole.Output("Failed to decode data in Sprite_Add %s\n", BaseUTF8_Shown(target->url).c_str());
  } else if (CBackground* background = Background_Get(target->index); background != nullptr && image.IsValid()) {
    const SBackgroundLoadOptions& o = target->backgroundOptions;
    background->CreateFromBitmap(image, o.removeBackground, o.smooth, o.preload, !o.removeBackground);
  }
  return kImageLoadedSubtype;
}

void Cleanup(HTTP_REQ_CONTEXT* request) {
  delete static_cast<SImageTarget*>(request->userData);
  request->userData = nullptr;
}

bool ImageRequestStart(SImageTarget* target) {
  const auto decode = [target](SHttpTransfer& transfer) { ImageRequestDecode(target, transfer); };
  if (LoadSave_HttpGet(target->url.c_str(), ImageRequestComplete, Cleanup, target, decode)) return true;
  delete target;
  return false;
}

}  // namespace

bool Run_ImageRequestIsUrl(const char* name) {
  return name != nullptr && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

int32_t Run_ImageRequestAddSprite(const char* name, const SSpriteLoadOptions& o) {
  if (!Run_ImageRequestIsUrl(name)) {
    // A ".json" file is a skeleton, or else tried as an image.
    if (Skeleton_IsSkeletonFile(name)) {
      const int32_t skeleton = Skeleton_AddSpriteFromFile(name, o.xOrigin, o.yOrigin);
      if (skeleton >= 0) return skeleton;
    }
    return Sprite_AddFromFile(name, o.frames, o.precise, o.removeBackground, o.smooth, o.preload, o.xOrigin, o.yOrigin);
  }
  auto* target = new SImageTarget{true, Sprite_AddEmpty(), name, o, {}, {}};
  const int32_t index = target->index;
  if (ImageRequestStart(target)) return index;
  Sprite_Delete(index);  // a refused address leaves no empty slot behind
  return -1;
}

int32_t Run_ImageRequestAddBackground(const char* name, const SBackgroundLoadOptions& o) {
  if (!Run_ImageRequestIsUrl(name)) return Background_AddFromFile(name, o.removeBackground, o.smooth, o.preload);
  auto* target = new SImageTarget{false, Background_AddEmpty(), name, {}, o, {}};
  const int32_t index = target->index;
  if (ImageRequestStart(target)) return index;
  Background_Delete(index);
  return -1;
}

bool Run_ImageRequestReplaceSprite(int32_t index, const char* name, const SSpriteLoadOptions& o) {
  if (!Run_ImageRequestIsUrl(name)) {
    // As when adding: a ".json" file is a skeleton, or else tried as an image.
    if (Skeleton_IsSkeletonFile(name) && Skeleton_ReplaceSpriteFromFile(index, name, o.xOrigin, o.yOrigin)) return true;
    return Sprite_ReplaceFromFile(index, name, o.frames, o.precise, o.removeBackground, o.smooth, o.preload, o.xOrigin,
                                  o.yOrigin);
  }
  if (Sprite_Get(index) != nullptr) ImageRequestStart(new SImageTarget{true, index, name, o, {}, {}});
  return false;
}

bool Run_ImageRequestReplaceBackground(int32_t index, const char* name, const SBackgroundLoadOptions& o) {
  if (!Run_ImageRequestIsUrl(name))
    return Background_ReplaceFromFile(index, name, o.removeBackground, o.smooth, o.preload);
  if (Background_Get(index) != nullptr) ImageRequestStart(new SImageTarget{false, index, name, {}, o, {}});
  return false;
}
