// The room-changing commands: the pending room code, and the fatal errors that end the game.
#include "runner/Room/Room_Commands.h"
#include "runner/Core/Core_State.h"

#include "tests/support/RoomTestSupport.h"

namespace {

using namespace gamedata;
using roomtest::RoomTest;

class RoomCommands : public RoomTest {
 protected:
  // Rooms 0, 1, 2; the order runs 2, 0, 1.
  void LoadOrdered() {
    Writer w = roomtest::BaseWriter();
    HeaderDef header;
    header.roomOrder = std::vector<int32_t>{2, 0, 1};
    w.SetHeader(header);
    for (const char* name : {"rm_a", "rm_b", "rm_c"}) {
      RoomDef r;
      r.name = name;
      w.AddRoom(r);
    }
    Load(w);
  }
  test::ScopedErrorRecorder errors;
};

TEST_F(RoomCommands, GotoSetsThePendingRoomOrEndsTheGame) {
  LoadOrdered();
  Room_Start(0, false);
  Core_State().transitionKind = 3;  // as a loaded saved game can leave it
  Command_RoomGoto(1);
  EXPECT_EQ(Core_State().newRoom, 1);
  EXPECT_EQ(Core_State().transitionKind, 0) << "a room change has no transition";
  EXPECT_TRUE(errors.errors.empty());
  Command_RoomGoto(7);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Unexisting room number: 7"), std::string::npos);
  Core_State().transitionKind = 3;
  Command_RoomRestart();
  EXPECT_EQ(Core_State().newRoom, 0);
  EXPECT_EQ(Core_State().transitionKind, 0);
}

TEST_F(RoomCommands, NextAndPreviousFollowTheRoomOrder) {
  LoadOrdered();
  Room_Start(0, false);
  Command_RoomGotoNext();
  EXPECT_EQ(Core_State().newRoom, 1);
  Command_RoomGotoPrevious();
  EXPECT_EQ(Core_State().newRoom, 2);
  EXPECT_TRUE(errors.errors.empty());

  Room_Change(1);  // the last room
  Command_RoomGotoNext();
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Moving to next room after the last room."), std::string::npos);

  Room_Change(2);  // the first room
  Command_RoomGotoPrevious();
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_NE(errors.errors[1].find("Moving to previous room before the first room."), std::string::npos);
}

TEST_F(RoomCommands, RestartWithoutARoomEndsTheGame) {
  LoadOrdered();
  Command_RoomRestart();
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  EXPECT_EQ(errors.errors.size(), 1u);
}

}  // namespace
