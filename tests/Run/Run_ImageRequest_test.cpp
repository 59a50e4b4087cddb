// Sprites and backgrounds from addresses, fetched from a loopback HTTP server: the slot comes at once,
// the picture fills it when the download ends, and the image-loaded event carries its map.
#include "runner/Run/Run_ImageRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Background/Background_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Network/Network_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Testing.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_State.h"
#include "tests/support/AsyncMapsSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

class ImageRequests : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new test::PeerProcess({test::kPeerDir + "http_replies.py"}); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  ImageRequests() { RunAsync_SetMaps(&maps); }
  ~ImageRequests() override {
    RunAsync_FreeAll();
    RunAsync_SetMaps(nullptr);
    Sprite_ResetState();
    Background_ResetState();
    Network_ResetState();
  }
  static std::string Url(const std::string& path) { return "http://127.0.0.1:" + server->First() + path; }

  // Steps until `count` image-loaded maps were delivered and answers them; the download's progress
  // maps are left out.
  std::vector<std::string> Await(size_t count) {
    std::vector<std::string> loaded;
    test::WaitFor([&] {
      Async_ProcessAll();
      loaded.clear();
      for (const std::string& m : maps.maps) {
        if (m.rfind("filename=", 0) == 0) loaded.push_back(m);
      }
      return loaded.size() >= count;
    });
    return loaded;
  }

  static test::PeerProcess* server;
  test::RecordingAsyncMaps maps;
};

test::PeerProcess* ImageRequests::server = nullptr;

TEST_F(ImageRequests, ASpriteFromAnAddressFillsItsSlotWhenThePictureArrives) {
  SSpriteLoadOptions options;
  options.frames = 2;
  options.xOrigin = 1;
  const int32_t index = Run_ImageRequestAddSprite(Url("/red.png").c_str(), options);
  ASSERT_GE(index, 0);
  ASSERT_NE(Sprite_Get(index), nullptr);
  EXPECT_EQ(Sprite_Get(index)->frames, 0);  // empty until the data arrives
  const std::vector<std::string> loaded = Await(1);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], "filename='" + Url("/red.png") + "' id=" + std::to_string(index) + " http_status=200 status=0");
  const CSprite* sprite = Sprite_Get(index);
  EXPECT_EQ(sprite->frames, 2);  // the 6 x 2 strip cut in two
  EXPECT_EQ(sprite->width, 3);
  EXPECT_EQ(sprite->height, 2);
  EXPECT_EQ(sprite->originX, 1);
}

TEST_F(ImageRequests, MissingAndUndecodablePicturesLeaveTheirSlotsAsTheyWere) {
  const int32_t sprite = Run_ImageRequestAddSprite(Url("/nothing.png").c_str(), {});
  const int32_t background = Run_ImageRequestAddBackground(Url("/body").c_str(), {});
  ASSERT_GE(sprite, 0);
  ASSERT_GE(background, 0);
  EXPECT_FALSE(Run_ImageRequestReplaceSprite(sprite, Url("/red.png").c_str(), {}));  // answered later
  const std::vector<std::string> loaded = Await(3);
  ASSERT_EQ(loaded.size(), 3u);
  std::vector<std::string> statuses;
  for (const std::string& m : loaded) statuses.push_back(m.substr(m.find(" http_status=")));
  std::sort(statuses.begin(), statuses.end());
  // The empty reply brought no data; the 404 brought its text, which is no picture.
  EXPECT_EQ(statuses, (std::vector<std::string>{" http_status=200 status=-1", " http_status=200 status=0",
                                                " http_status=404 status=0"}));
  EXPECT_EQ(Background_Get(background)->width, 0);
  EXPECT_EQ(Sprite_Get(sprite)->width, 6);  // the replace filled it after all
}

// The picture is decoded on the download's worker, not in the step that delivers it: a decoder's
// complaint about a cut picture is written from another thread than the one that steps.
TEST_F(ImageRequests, APictureIsDecodedOffTheSteppingThread) {
  struct Line {
    std::thread::id thread;
    std::string text;
  };
  static std::vector<Line> lines;
  lines.clear();
  CoreConsole_SetStdoutSink(
      [](const char* t, size_t n, void*) {
        lines.push_back({std::this_thread::get_id(), {t, n}});
      },
      nullptr);
  const int32_t index = Run_ImageRequestAddSprite(Url("/cut.png").c_str(), {});
  ASSERT_GE(index, 0);
  const std::vector<std::string> loaded = Await(1);
  CoreConsole_SetStdoutSink(nullptr, nullptr);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(Sprite_Get(index)->frames, 0);
  const auto complaint =
      std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.text.rfind("libpng error", 0) == 0; });
  ASSERT_NE(complaint, lines.end());
  EXPECT_NE(complaint->thread, std::this_thread::get_id());
  // The slot's own failure is still reported where the slot is filled.
  const auto failed = std::find_if(lines.begin(), lines.end(), [](const Line& l) {
    return l.text.rfind("Failed to decode data in Sprite_Add", 0) == 0;
  });
  ASSERT_NE(failed, lines.end());
  EXPECT_EQ(failed->thread, std::this_thread::get_id());
}

TEST_F(ImageRequests, NamesThatAreNoAddressesLoadFromFilesAtOnceAndRefusedAddressesLeaveNoSlot) {
  EXPECT_FALSE(Run_ImageRequestIsUrl("HTTP://x"));
  EXPECT_FALSE(Run_ImageRequestIsUrl("ftp://x"));
  EXPECT_TRUE(Run_ImageRequestIsUrl("https://x"));
  const int32_t before = Sprite_Count();
  EXPECT_EQ(Run_ImageRequestAddSprite("missing.png", {}), -1);
  EXPECT_EQ(Sprite_Count(), before);
  EXPECT_TRUE(maps.maps.empty());
}

}  // namespace
