// Virtual keys: touches (the left mouse button is pointer 0) turn screen rectangles into key or button
// presses, "options.ini" defines them, saved games carry them, and the shown ones are drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Constant.h"
#include "runner/File/File_IniFile.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_Testing.h"

namespace {

class IOVirtualKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_Reset();
    IO_Init();
    IO_StartFrame();
  }
  void TearDown() override { IO_Reset(); }

  struct State {
    bool down, pressed, released;
    bool operator==(const State&) const = default;
  };
  static State Key(int32_t k) { return {IO_KeyDown(k), IO_KeyPressed(k), IO_KeyReleased(k)}; }
  // One step with the left button held at (x, y), or released there.
  static void Step(bool touching, int32_t x = 0, int32_t y = 0) {
    if (touching && !IO_State().raw.buttonDown[0]) IO_RawMouseDown(1, x, y);
    if (!touching && IO_State().raw.buttonDown[0]) IO_RawMouseUp(1, x, y);
    IO_RawMouseMove(x, y);
    IO_StartFrame();
  }
  static std::vector<uint8_t> Saved() {
    IBuffer buffer;
    IO_SaveVirtualKeys(&buffer);
    return {buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetUsedSize()};
  }
};

TEST_F(IOVirtualKeysTest, TouchedKeyIsPressedThenHeldThenReleased) {
  const int32_t handle = IOVirtualKey_Add(10, 10, 20, 20, 65);
  ASSERT_EQ(handle, 1);
  const State pressed{false, true, false}, held{true, false, false}, released{false, false, true};
  Step(true, 15, 15);
  EXPECT_EQ(Key(65), pressed);
  Step(true, 29, 29);  // right and bottom edges are exclusive: 29 is the last inside
  EXPECT_EQ(Key(65), held);
  Step(true, 10, 10);
  EXPECT_EQ(Key(65), held);
  Step(false, 10, 10);
  EXPECT_EQ(Key(65), released);
  Step(true, 30, 15);  // outside
  EXPECT_EQ(Key(65), (State{false, false, false}));
}

TEST_F(IOVirtualKeysTest, OnlyTheFirst32EntriesReact) {
  for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(IOVirtualKey_Add(1000, 1000, 1, 1, 66), i + 1);
  const int32_t handle = IOVirtualKey_Add(0, 0, 100, 100, 65);
  ASSERT_EQ(handle, 33);
  Step(true, 5, 5);
  EXPECT_FALSE(IO_KeyPressed(65));
  Step(true, 5, 5);
  EXPECT_FALSE(IO_KeyDown(65));
  // Freed below 32, the same rectangle reacts.
  ASSERT_TRUE(IOVirtualKey_DeleteHandle(handle));
  VirtualKey_Delete(3);
  EXPECT_EQ(IOVirtualKey_Add(0, 0, 100, 100, 65), 4);
  Step(false);
  Step(true, 5, 5);
  EXPECT_TRUE(IO_KeyPressed(65));
}

TEST_F(IOVirtualKeysTest, KeylessEntryActsAsAMouseButtonOfDeviceZero) {
  VirtualKey* k = IOVirtualKey_Get(0);
  *k = VirtualKey{VIRTUAL_KEY_IN_USE, 0, 0, 0, 50, 50, 50, 50, 0, 0, 0, 2};
  Step(true, 5, 5);
  EXPECT_TRUE(IO_ButtonPressed(2, 0));
  EXPECT_FALSE(IO_ButtonDown(2, 0));
  Step(true, 5, 5);
  EXPECT_TRUE(IO_ButtonDown(2, 0));
}

TEST_F(IOVirtualKeysTest, TouchesAreMappedIntoGuiCoordinates) {
  IOVirtualKey_Add(100, 100, 10, 10, 65);
  // The window is twice the GUI size and the GUI starts 4 pixels in.
  const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 4, 4, 0, 1};
  IO_SetWindowToGUI(m);
  Step(true, 195, 195);  // GUI (101, 101)
  EXPECT_TRUE(IO_KeyPressed(65));
  Step(false);
  Step(true, 190, 190);  // GUI (99, 99)
  EXPECT_FALSE(IO_KeyPressed(65));
}

TEST_F(IOVirtualKeysTest, HandlesAddDeleteShowAndAFullTable) {
  EXPECT_EQ(IOVirtualKey_Add(0, 0, 1, 1, 256), 0);  // not a key
  EXPECT_EQ(IOVirtualKey_Add(0, 0, 1, 1, -1), 0);
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS; ++i) ASSERT_EQ(IOVirtualKey_Add(i, 0, 1, 1, 65), i + 1);
  EXPECT_EQ(IOVirtualKey_Add(0, 0, 1, 1, 65), 0);
  EXPECT_EQ(VirtualKey_FindFree(), -1);
  for (int32_t bad : {0, -1, 129}) {
    EXPECT_FALSE(IOVirtualKey_Show(bad, true)) << bad;
    EXPECT_FALSE(IOVirtualKey_DeleteHandle(bad)) << bad;
  }
  EXPECT_TRUE(IOVirtualKey_Show(128, true));
  EXPECT_EQ(IOVirtualKey_Get(127)->flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN);
  EXPECT_TRUE(IOVirtualKey_Show(128, false));
  EXPECT_EQ(IOVirtualKey_Get(127)->flags, VIRTUAL_KEY_IN_USE);
  EXPECT_TRUE(IOVirtualKey_DeleteHandle(50));
  // A handle of the table's range stays good once its key is gone: deleting or hiding it again is
  // no error (that would end the game).
  EXPECT_TRUE(IOVirtualKey_DeleteHandle(50));
  EXPECT_TRUE(IOVirtualKey_Show(50, false));
  EXPECT_EQ(IOVirtualKey_Get(49)->flags, 0);
  EXPECT_EQ(VirtualKey_FindFree(), 49);
  VirtualKey_DeleteAll();
  EXPECT_EQ(VirtualKey_FindFree(), 0);
  EXPECT_EQ(IOVirtualKey_Get(5)->index, 5);
  EXPECT_EQ(IOVirtualKey_Get(128), nullptr);
}

TEST_F(IOVirtualKeysTest, OptionsFileDefinesButtons) {
  Code_Constant_Init();
  IniFile ini;
  ASSERT_TRUE(
      ini.OpenFromString("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=6\nTEXTURE=pad.png\n"
                         "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=1\nV=2\nKEY=VK_SPACE\n"
                         "[IO_BUTTON_1]\nKEY=A\n"
                         "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
                         "[IO_BUTTON_3]\nKEY=VK_NOSUCHKEY\nBUTTON=left\n"
                         "[IO_BUTTON_4]\nKEY=\" x\"\n"
                         "[IO_BUTTON_5]\nKEY=VK_LSHIFT\n"));
  IO_ReadVirtualButtonOptions(ini);
  Code_Constant_Finalize();
  EXPECT_STREQ(IO_VirtualButtonTexture(), "pad.png");
  const VirtualKey* k0 = IOVirtualKey_Get(0);
  EXPECT_EQ(k0->flags, VIRTUAL_KEY_IN_USE);
  EXPECT_EQ(k0->x, 10);
  EXPECT_EQ(k0->y, 20);
  EXPECT_EQ(k0->right, 40);
  EXPECT_EQ(k0->bottom, 60);
  EXPECT_EQ(k0->u, 1);
  EXPECT_EQ(k0->v, 2);
  struct Expect {
    int32_t key, button;
  };
  const Expect expected[] = {{32, 0}, {65, 0}, {0, 2}, {0, 0}, {0, 0}, {160, 0}};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(IOVirtualKey_Get(i)->key, expected[i].key) << i;
    EXPECT_EQ(IOVirtualKey_Get(i)->button, expected[i].button) << i;
    EXPECT_EQ(IOVirtualKey_Get(i)->flags, VIRTUAL_KEY_IN_USE) << i;
  }
  EXPECT_EQ(VirtualKey_FindFree(), 6);
}

TEST_F(IOVirtualKeysTest, SavedBlockReadsBackToTheSameBytes) {
  IOVirtualKey_Add(1, 2, 3, 4, 65);
  IOVirtualKey_Add(-5, 6, 700, 8, 255);
  IOVirtualKey_Show(2, true);
  IOVirtualKey_Get(100)->flags = VIRTUAL_KEY_IN_USE;
  IOVirtualKey_Get(100)->button = 3;
  const std::vector<uint8_t> first = Saved();
  ASSERT_EQ(first.size(), 8u + 128u * 44u);
  int32_t word;
  std::memcpy(&word, first.data(), 4);
  EXPECT_EQ(word, 851);

  VirtualKey_DeleteAll();
  IBuffer in(first.data() == nullptr ? nullptr : const_cast<uint8_t*>(first.data()), static_cast<int32_t>(first.size()),
             false);
  ASSERT_TRUE(IO_LoadVirtualKeys(&in));
  EXPECT_EQ(Saved(), first);
  EXPECT_EQ(IOVirtualKey_Get(1)->x, -5);
  EXPECT_EQ(IOVirtualKey_Get(1)->right, 695);
}

TEST_F(IOVirtualKeysTest, BadSavedBlocksAreRefusedAndChangeNothing) {
  IOVirtualKey_Add(1, 2, 3, 4, 65);
  std::vector<uint8_t> good = Saved();
  VirtualKey_DeleteAll();
  IOVirtualKey_Add(9, 9, 9, 9, 66);  // what the running game has
  const std::vector<uint8_t> running = Saved();

  auto refused = [&](std::vector<uint8_t> bytes, const char* why) {
    IBuffer in(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()), false);
    EXPECT_FALSE(IO_LoadVirtualKeys(&in)) << why;
    EXPECT_EQ(Saved(), running) << why;
  };
  // Cut short anywhere, including inside the last entry.
  for (size_t n = 0; n < good.size(); n += (n < 64 || n > good.size() - 64) ? 1 : 37) {
    refused(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)), "short");
  }
  std::vector<uint8_t> v = good;
  v[0] = 0x52;  // 850
  refused(v, "version");
  v = good;
  v[4] = 129;
  refused(v, "count above 128");
  v = good;
  v[4] = 0xFF, v[5] = 0xFF, v[6] = 0xFF, v[7] = 0xFF;
  refused(v, "negative count");
  v = good;
  const size_t keyField = 8 + 4 + 8 * 4;
  v[keyField] = 0x00, v[keyField + 1] = 0x01;  // key 256
  refused(v, "key outside the tables");

  // Fewer entries than the table: only those are filled.
  v = std::vector<uint8_t>(good.begin(), good.begin() + 8 + 44);
  v[4] = 1;
  IBuffer in(v.data(), static_cast<int32_t>(v.size()), false);
  ASSERT_TRUE(IO_LoadVirtualKeys(&in));
  EXPECT_EQ(IOVirtualKey_Get(0)->key, 65);
}

TEST_F(IOVirtualKeysTest, ShownKeysBecomeTwoTrianglesInTheWindow) {
  IOVirtualKey_Add(10, 20, 10, 10, 65);
  IOVirtualKey_Add(0, 0, 5, 5, 66);  // not shown
  IOVirtualKey_Add(50, 50, 50, 50, 67);
  IOVirtualKey_Show(1, true);
  IOVirtualKey_Show(3, true);
  SVirtualKeyVertex v[16];
  // GUI 100 x 100 into a 240 x 100 window letterboxed by 20 on each side.
  ASSERT_EQ(IO_VirtualKeyVertices(100, 100, 240, 100, 20, 0, v, 16), 12);
  const float expected[6][2] = {{40, 20}, {60, 20}, {60, 30}, {60, 30}, {40, 30}, {40, 20}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].z, 0.5f);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
  EXPECT_FLOAT_EQ(v[6].x, 120);
  EXPECT_FLOAT_EQ(v[8].y, 100);
  EXPECT_EQ(IO_VirtualKeyVertices(0, 100, 240, 100, 0, 0, v, 16), 0);

  static int32_t drawn;
  drawn = 0;
  const SVirtualKeyRenderer renderer{[](int32_t* rw, int32_t* rh, int32_t* ww, int32_t* wh, int32_t* ox, int32_t* oy) {
                                       *rw = *rh = *ww = *wh = 100;
                                       *ox = *oy = 0;
                                     },
                                     [](const SVirtualKeyVertex*, int32_t count) { drawn += count; }};
  IO_SetVirtualKeyRenderer(&renderer);
  IO_DrawVirtualKeys();
  EXPECT_EQ(drawn, 12);
  VirtualKey_DeleteAll();
  IO_DrawVirtualKeys();
  EXPECT_EQ(drawn, 12);
  IO_SetVirtualKeyRenderer(nullptr);
}

}  // namespace
