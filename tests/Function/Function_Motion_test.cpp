// The Game group's rows as scripts call them in a running room: argument conversion (designators
// truncated or rounded as each row says), the results on misuse and the pending room codes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Path/Path_Main.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/VM/VM_Exec.h"
#include "tests/Instance/Instance_TestSupport.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using insttest::InstanceTest;

using valuetest::Real;
SValue Text(const char* s) { return valuetest::Str(s); }

class GameRows : public InstanceTest {
 protected:
  void SetUp() override {
    // The table earlier tests left is let go before the fixture counts the blocks in use.
    Function_Finalize();
    InstanceTest::SetUp();
    InitMotionFunctions();
    Make(0);
    Make(1, 0);
    Room_SetInstanceIdCounter(100000);
    first = Room_Add();
    second = Room_Add();
    const int32_t order[] = {first, second};
    RoomOrder_Read(order, 2);
    Room_Start(first, false);
    ASSERT_NE(Room_Current(), nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
  }
  void TearDown() override {
    Room_FreeAll();
    Function_Finalize();
    Core_State().newRoom = ROOM_CODE_NONE;
    InstanceTest::TearDown();
  }
  // The result as a real (-99 when it is not one; the result starts undefined).
  double Call(const char* name, std::vector<SValue> args, CInstance* self = nullptr) {
    return calltest::CallBuiltinReal(name, std::move(args), self);
  }
  int32_t first = -1, second = -1;
};

TEST_F(GameRows, InstancesByDesignator) {
  const double a = Call("instance_create", {Real(10), Real(20), Real(0.9)});  // object truncated to 0
  const double b = Call("instance_create", {Real(30), Real(20), Real(1)});
  EXPECT_EQ(a, 100001);
  EXPECT_EQ(b, 100002);
  EXPECT_EQ(Call("instance_create", {Real(0), Text("20"), Real(0)}), -1);
  ASSERT_FALSE(m_host.errorBoxes.empty());
  EXPECT_NE(m_host.errorBoxes.back().find("instance_create( ) error: Illegal type"), std::string::npos);
  EXPECT_EQ(Call("instance_create", {Real(0), Real(0), Real(42)}), -1);

  CInstance* self = Room_Current()->active.head;
  EXPECT_EQ(Call("instance_number", {Real(0.6)}), 1);  // rounded to object 1
  EXPECT_EQ(Call("instance_number", {Real(0)}), 2);
  EXPECT_EQ(Call("instance_number", {Real(-1)}, self), 1);
  EXPECT_EQ(Call("instance_find", {Real(0.9), Real(1.9)}), b);  // both truncated
  EXPECT_EQ(Call("instance_find", {Real(-3), Real(2)}), -4);
  EXPECT_EQ(Call("instance_exists", {Real(b)}), 1);
  EXPECT_EQ(Call("instance_exists", {Real(-4)}), 0);
  EXPECT_EQ(Call("instance_nearest", {Real(29), Real(20), Real(0.7)}), b);  // truncated to object 0
  EXPECT_EQ(Call("instance_furthest", {Real(29), Real(20), Real(-3)}), a);
  EXPECT_EQ(Call("distance_to_object", {Real(1)}, self), 20.0);

  Call("instance_deactivate_object", {Real(-1)}, self);
  EXPECT_EQ(Call("instance_number", {Real(-1)}, self), 0);
  EXPECT_EQ(Call("instance_exists", {Real(0)}), 1);
  Call("instance_activate_all", {});
  EXPECT_EQ(Call("instance_number", {Real(-3)}), 2);
}

TEST_F(GameRows, RoomsAndTheGame) {
  struct Case {
    const char* name;
    double arg;  // NaN: no argument
    int32_t code;
    bool fatal;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"room_goto", 1.4, 1, false},
      {"room_goto", 5, ROOM_CODE_ABORT, true},
      {"room_goto_next", none, 1, false},
      {"room_goto_previous", none, ROOM_CODE_ABORT, true},
      {"room_restart", none, 0, false},
      {"game_end", none, ROOM_CODE_END_GAME, false},
      {"game_restart", none, ROOM_CODE_RESTART, false},
  };
  test::ScopedErrorRecorder errors;
  for (const Case& c : cases) {
    Core_State().newRoom = ROOM_CODE_NONE;
    const size_t before = errors.errors.size();
    std::vector<SValue> args;
    if (!std::isnan(c.arg)) args.push_back(Real(c.arg));
    Call(c.name, args);
    EXPECT_EQ(Core_State().newRoom, c.code) << c.name;
    EXPECT_EQ(errors.errors.size() > before, c.fatal) << c.name;
  }
  EXPECT_EQ(Call("room_previous", {Real(first)}), -1);
  EXPECT_EQ(Call("room_previous", {Real(second)}), first);
  EXPECT_EQ(Call("room_next", {Real(second)}), -1);
  EXPECT_EQ(Call("room_next", {Real(9)}), -1);
}

// What the movement rows leave on the caller: each case runs one row on a fresh instance with a 32 x 32
// box at (40, 40) following a path at speed 3, and reads back one field.
TEST_F(GameRows, MovementRowsLeaveTheCallerSo) {
  const int32_t path = Path_Add();
  Path_Get(path)->AddPoint(0, 0, 100);
  Path_Get(path)->AddPoint(100, 0, 100);
  const int32_t grid =
      static_cast<int32_t>(Call("mp_grid_create", {Real(0), Real(0), Real(8), Real(8), Real(16), Real(16)}));
  struct Case {
    const char* what;
    bool destroyFirst;  // the caller destroys itself before the row
    const char* name;
    std::vector<double> args;
    std::function<double(CInstance*)> read;
    double expected;
  };
  const auto cell = [&](int h, int v) {
    return [=, this](CInstance*) { return Call("mp_grid_get_cell", {Real(grid), Real(h), Real(v)}); };
  };
  const Case cases[] = {
      {"path_end stops the path", false, "path_end", {}, [](CInstance* q) { return q->path_index; }, -1},
      {"path_end stops the speed", false, "path_end", {}, [](CInstance* q) { return q->path_speed; }, 0},
      {"grid marks self", false, "mp_grid_add_instances", {double(grid), -1, 0}, cell(3, 3), -1},
      {"grid marks a destroyed self", true, "mp_grid_add_instances", {double(grid), -1, 0}, cell(3, 3), -1},
      {"wrap at margin 0", false, "move_wrap", {1, 0, 0}, [](CInstance* q) { return q->x; }, 40},
  };
  for (const Case& c : cases) {
    Call("mp_grid_clear_all", {Real(grid)});
    const double id = Call("instance_create", {Real(40), Real(40), Real(0)});
    CInstance* self = Instance_World().FindById(static_cast<int32_t>(id));
    ASSERT_NE(self, nullptr);
    self->sprite_index = 0;
    self->SetPosition(40, 40);
    Call("path_start", {Real(path), Real(3), Real(0), Real(0)}, self);
    ASSERT_EQ(self->path_speed, 3.0f) << c.what;
    if (c.destroyFirst) Call("instance_destroy", {}, self);
    std::vector<SValue> args;
    for (double v : c.args) args.push_back(Real(v));
    Call(c.name, args, self);
    EXPECT_EQ(c.read(self), c.expected) << c.what;
  }
  Call("mp_grid_destroy", {Real(grid)});
  Path_FreeAll();
}

// Only the meeting tests read -1 and -2 as the caller and the other instance; the searches take them as
// an object index that does not exist and find nothing. Both instances share a 32 x 32 box at (40, 40).
TEST_F(GameRows, SelfAndOtherNameInstancesOnlyInTheMeetingTests) {
  CInstance* made[2] = {};
  for (CInstance*& q : made) {
    q = Instance_World().FindById(static_cast<int32_t>(Call("instance_create", {Real(40), Real(40), Real(0)})));
    ASSERT_NE(q, nullptr);
    q->sprite_index = 0;
    q->SetPosition(40, 40);
  }
  CInstance* me = made[0];
  const double them = made[1]->id;
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  };
  const Case cases[] = {
      {"collision_point", {50, 50, -2, 0, 0}, -4},
      {"collision_rectangle", {45, 45, 55, 55, -2, 0, 0}, -4},
      {"collision_ellipse", {45, 45, 55, 55, -2, 0, 0}, -4},
      {"collision_circle", {50, 50, 5, -2, 0, 0}, -4},
      {"collision_line", {45, 45, 55, 55, -2, 0, 0}, -4},
      {"instance_position", {50, 50, -2}, -4},
      {"instance_place", {40, 40, -2}, -4},
      {"position_meeting", {50, 50, -2}, 1},
      {"place_meeting", {40, 40, -2}, 1},
      {"collision_point", {50, 50, them, 0, 0}, them},
      {"instance_place", {40, 40, them}, them},
  };
  for (const Case& c : cases) {
    std::vector<SValue> args;
    for (double v : c.args) args.push_back(Real(v));
    SValue result = calltest::CallBuiltin(c.name, std::move(args), me, made[1]);
    EXPECT_EQ(result.val, c.expected) << c.name << " (row " << (&c - cases) << ")";
    Value_Free(&result);
  }
}

TEST_F(GameRows, SaveAndLoadIgnoreTheWrongKindAndAnswerMinusOne) {
  Core_State().newRoom = ROOM_CODE_NONE;
  EXPECT_EQ(Call("game_save", {Real(3)}), -1);
  EXPECT_EQ(Call("game_load", {Real(3)}), -1);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_EQ(Call("game_save_buffer", {Text("x")}), -1);
  {
    // The warning names the id the script gave.
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Call("game_load_buffer", {Real(7)}), -1);  // no buffer table: nothing queued
    EXPECT_EQ(console.text, "WARNING: No buffer available for 7\n");
  }
  EXPECT_EQ(Call("game_load", {Text("save.dat")}), -1);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_LOAD_GAME);
  RunGame_ClearPendingLoad();
  EXPECT_EQ(Call("transition_define", {Real(1), Real(2)}), -1);
  EXPECT_EQ(Call("transition_exists", {Real(1)}), -1);
}

}  // namespace
