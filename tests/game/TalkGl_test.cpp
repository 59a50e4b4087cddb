// A conversation box drawn for real: the game on the GL device through SDL's offscreen driver, as the
// main program starts it, and the back buffer read after the box has typed its whole line.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/Talk/Talk.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GlReadBack.h"

namespace {

using namespace gametest;
namespace obj = game::obj;

class TalkGl : public GlReadBack {};

// The pink border and white inside of the box across the top, the face at its left, dark letters in
// it, and the 3-D view below it.
TEST_F(TalkGl, APinkBoxWithDarkTextOverThe3DView) {
  RunOnGl(
      [&](const Frame& f) {
        if (f.step == 1) Command_RoomGoto(1);
        if (f.step == 10 && f.room == 1) {
          game::talk::Start(First(obj::obj_player), obj::Door_Locked_Chat);
          ReadAfter(70);  // 27 characters at half a character a frame, and some
        }
      },
      100);
  ExpectNoErrors();
  ASSERT_TRUE(HavePixels()) << console.text;
  auto at = [](double x, double y) { return At(x, y); };
  const uint32_t pink = 0xFF80C0, white = 0xFFFFFF;
  EXPECT_EQ(at(470, 0.5), pink);
  EXPECT_EQ(at(240, 35.5), pink);
  EXPECT_EQ(at(470, 18), white);
  int32_t dark = 0, face = 0;
  for (double y = 4; y < 16; y += 0.5) {
    for (double x = 36; x < 260; x += 0.5) {
      const uint32_t c = at(x, y);
      if (((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96) ++dark;
    }
  }
  for (double y = 3; y < 33; ++y) {
    for (double x = 3; x < 33; ++x) face += at(x, y) != white && at(x, y) != pink;
  }
  EXPECT_GT(dark, 100);
  EXPECT_GT(face, 200);
  // Below the strip the room's view shows, none of it the box.
  int32_t box = 0;
  for (double x = 0; x < 480; x += 4) box += at(x, 150) == pink || at(x, 150) == white;
  EXPECT_LT(box, 10);
}

}  // namespace
