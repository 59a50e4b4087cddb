// The cursor sprite drawn over the GUI layer at the mouse's window position, in a room drawn on the GL
// device.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/IO/IO_Main.h"
#include "runner/Run/Run_Score.h"
#include "runner/Scene/Scene_Room.h"
#include "tests/support/GameFixture.h"

namespace {

using test::kGreen;
using test::kRed;

class CursorDrawing : public test::GameDrawing {
 protected:
  void TearDown() override {
    Display_State().cursorSprite = -1;
    IO_Shutdown();
    Display_ResetWindowState();
    test::GameDrawing::TearDown();
  }
};

TEST_F(CursorDrawing, CursorSpriteFollowsTheMouseOverTheGuiLayer) {
  gamedata::Writer w = test::SquaresWriter();
  gamedata::RoomDef room;
  room.width = 64, room.height = 48;
  room.colour = 0x00FF00;
  w.AddRoom(room);
  Load(w);
  IO_Init();
  platform::InputSink().MouseMove(20, 10);
  IO_StartFrame();
  // A GUI size of its own scales the GUI layer, never the cursor.
  Display_SetGUISize(32, 24);
  Display_State().cursorSprite = 0;
  Room_Start(0, true);
  Scene_DrawScreen();
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(19, 10), kGreen);
  EXPECT_EQ(Pixel(20, 10), kRed);
  EXPECT_EQ(Pixel(27, 17), kRed);
  EXPECT_EQ(Pixel(28, 17), kGreen);
  // No cursor sprite: nothing over the room.
  Display_State().cursorSprite = -1;
  Scene_DrawScreen();
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(20, 10), kGreen);
}

TEST_F(CursorDrawing, WindowPointsMapToTheRoomThroughTheViewThatHoldsThem) {
  gamedata::Writer w = test::SquaresWriter();
  gamedata::RoomDef room;
  room.width = 128, room.height = 96;  // twice the 64 x 48 window
  w.AddRoom(room);
  Load(w);
  Room_Start(0, true);
  int32_t rx = 0, ry = 0;
  Display_ConvertToRoom(10, 20, &rx, &ry);  // no views: the room scaled over the window
  EXPECT_EQ(rx, 20);
  EXPECT_EQ(ry, 40);
  // Two views side by side; the right one shows (200, 0) at half scale.
  CRoom* running = Room_Current();
  running->views[0]->visible = running->views[1]->visible = 1;
  Display_SetView(0, 0, 0, 32, 48, 0, 0, 32, 48, 0, -1);
  Display_SetView(1, 32, 0, 32, 48, 200, 0, 64, 96, 0, -1);
  Display_ConvertToRoom(10, 20, &rx, &ry);
  EXPECT_EQ(rx, 10);
  EXPECT_EQ(ry, 20);
  Display_ConvertToRoom(40, 20, &rx, &ry);
  EXPECT_EQ(rx, 216);
  EXPECT_EQ(ry, 40);
  // A view hidden since it was drawn no longer takes the point.
  running->views[1]->visible = 0;
  Display_ConvertToRoom(40, 20, &rx, &ry);
  EXPECT_EQ(rx, 40);
  running->views[1]->visible = 1;
  // A view drawing into a surface never takes the mouse.
  Display_SetView(1, 32, 0, 32, 48, 200, 0, 64, 96, 0, 3);
  Display_ConvertToRoom(40, 20, &rx, &ry);
  EXPECT_EQ(rx, 40);                        // through view 0, outside it: its result stays
  EXPECT_EQ(Display_GetViewMouseX(5), -1);  // an inactive view maps nothing
  // Devices other than the mouse sit at the window origin, which maps into the room like any point.
  running->views[1]->visible = 0;
  Display_SetView(0, 0, 0, 32, 48, 50, 60, 32, 48, 0, -1);
  struct Case {
    int32_t device, x, y;
  } cases[] = {{3, 50, 60}, {9, 50, 60}, {10, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Display_GetMouseRoomX(c.device), c.x) << c.device;
    EXPECT_EQ(Display_GetMouseRoomY(c.device), c.y) << c.device;
  }
}

}  // namespace
