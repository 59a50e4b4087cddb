// Changes scripts make to stored rooms: the tile colour from an alpha, layers and views by index (only
// 0..7), and the creation code text, which copies keep for themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runner/Room/Room_Main.h"

namespace {

TEST(RoomEdit, TileAlphaIsClampedScaledAndTruncatedIntoTheTopByte) {
  const struct {
    double alpha;
    uint32_t colour;
  } cases[] = {
      {0.5, 0x7FFFFFFFu},
      {2.0, 0xFFFFFFFFu},
      {1.0, 0xFFFFFFFFu},
      {0.999, 0xFEFFFFFFu},
      {0.0, 0x00FFFFFFu},
      {-3.0, 0x00FFFFFFu},
      {std::numeric_limits<double>::quiet_NaN(), 0x00FFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(Room_TileColourFromAlpha(c.alpha), c.colour) << c.alpha;
}

TEST(RoomEdit, LayersAndViewsChangeOnlyInsideTheEight) {
  CRoom room;
  room.backgrounds[2]->blend = 0x123456;
  room.SetBackgroundLayer(2, true, true, 7, 1.5f, -2.5f, false, true, 0.25f, -1.0f, 0.5f);
  const SRoomBackground& b = *room.backgrounds[2];
  EXPECT_EQ(b.visible, 1);
  EXPECT_EQ(b.foreground, 1);
  EXPECT_EQ(b.index, 7);
  EXPECT_FLOAT_EQ(b.x, 1.5f);
  EXPECT_FLOAT_EQ(b.y, -2.5f);
  EXPECT_EQ(b.htiled, 0);
  EXPECT_EQ(b.vtiled, 1);
  EXPECT_FLOAT_EQ(b.vspeed, -1.0f);
  EXPECT_FLOAT_EQ(b.alpha, 0.5f);
  EXPECT_EQ(b.blend, 0x123456u);  // kept
  room.backgrounds[3]->xscale = 3.0f;
  room.SetBackgroundLayer(3, false, false, 0, 0, 0, false, false, 0, 0, 1);
  EXPECT_FLOAT_EQ(room.backgrounds[3]->xscale, 1.0f);
  for (int32_t outside : {-1, 8}) {
    room.SetBackgroundLayer(outside, true, true, 1, 0, 0, true, true, 0, 0, 1);  // nothing to write
    room.SetView(outside, true, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0);
  }

  room.views[7]->angle = 30.0f;
  room.SetView(7, true, 10, 20, 300, 200, 1, 2, 600, 400, 5, 6, -1, 3, 100001);
  const SRoomView& v = *room.views[7];
  EXPECT_EQ(v.visible, 1);
  EXPECT_FLOAT_EQ(v.viewX, 10.0f);
  EXPECT_FLOAT_EQ(v.viewH, 200.0f);
  EXPECT_EQ(v.portW, 600);
  EXPECT_EQ(v.hborder, 5);
  EXPECT_EQ(v.hspeed, -1);
  EXPECT_EQ(v.follow, 100001);
  EXPECT_FLOAT_EQ(v.angle, 30.0f);  // kept
}

TEST(RoomEdit, CodeTextIsCopiedAndCopiesOwnTheirs) {
  CRoom room;
  room.NewDefinition();
  char text[] = "x = 1";
  room.SetCode(text);
  text[0] = 'y';
  EXPECT_STREQ(room.creationCodeText, "x = 1");
  {
    CRoom copy;
    copy.CopyFrom(room, false);
    room.SetCode("z = 2");  // the copy's text must not be the block freed here
    EXPECT_STREQ(copy.creationCodeText, "x = 1");
  }
  room.SetCode(nullptr);
  EXPECT_STREQ(room.creationCodeText, "");
  room.SetCaption("Title");
  EXPECT_STREQ(room.caption, "Title");
}

}  // namespace
