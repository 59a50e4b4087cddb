// Per family, each failure a built-in reports and whether the script goes on after it or the game ends,
// on the text game (sprite 0 from the game file, 1 a vector sprite, 2 a skeleton sprite; background 0;
// font 0; object 0) with every group registered. Index 99 names nothing in any table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Path/Path_Main.h"
#include "tests/support/TextFixture.h"

namespace {

using test::Real;
using test::Str;

struct Row {
  const char* name;
  std::vector<SValue> args;
  const char* message;
  const char* kind;  // "goes on" or "ends"
};

class ErrorKinds : public test::TextGame {
 protected:
  void SetUp() override {
    Start(&recording);
    Function_Finalize();
    InitCVLFunctions();
  }
  void TearDown() override {
    Path_FreeAll();
    test::TextGame::TearDown();
  }
  // Every row is called on its own; its one error must hold its message and be of its kind.
  void Check(std::vector<Row> rows) {
    for (Row& row : rows) {
      test::ScopedErrorKinds errors;
      Call(row.name, std::move(row.args));
      EXPECT_EQ(errors.KindOf(row.message), row.kind) << row.name << ": " << row.message;
    }
  }
  platform::gfx::RecordingDevice recording{64, 48};
};

TEST_F(ErrorKinds, SpriteRows) {
  const std::vector<SValue> box = {Real(0), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0)};
  auto with = [&](double sprite, std::vector<SValue> rest) {
    std::vector<SValue> args = {Real(sprite)};
    for (SValue& v : rest) args.push_back(v);
    return args;
  };
  Check({
      {"sprite_set_precise",
       {Real(1), Real(1)},
       "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
       "goes on"},
      {"sprite_set_alpha_from_sprite",
       {Real(1), Real(0)},
       "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite",
       "goes on"},
      {"sprite_set_alpha_from_sprite",
       {Real(0), Real(1)},
       "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
       "vector sprite",
       "goes on"},
      {"sprite_set_alpha_from_sprite",
       {Real(0), Real(0)},
       "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
       "goes on"},
      {"sprite_collision_mask", with(99, box), "Trying to save non-existing sprite bitmap.", "goes on"},
      {"sprite_collision_mask", with(1, box), "sprite_collision_mask: not supported for vector sprites", "goes on"},
      {"sprite_add_from_screen",
       {Real(99), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0)},
       "Trying to add to non-existing sprite.",
       "goes on"},
      {"sprite_add_from_screen",
       {Real(1), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0)},
       "sprite_add_from_screen: not supported with vector sprites",
       "goes on"},
      {"sprite_add_from_surface",
       {Real(99), Real(0), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0)},
       "Trying to add to non-existing sprite.",
       "goes on"},
      {"sprite_add_from_surface",
       {Real(1), Real(0), Real(0), Real(0), Real(1), Real(1), Real(0), Real(0)},
       "sprite_add_from_surface: not supported with vector sprites",
       "goes on"},
      {"sprite_replace",
       {Real(99), Str("a.png"), Real(1), Real(0), Real(0), Real(0), Real(0)},
       "Trying to replace non-existing sprite.",
       "goes on"},
      {"sprite_replace",
       {Real(0), Str("a.png"), Real(1), Real(0), Real(0), Real(0), Real(0), Real(0)},
       "sprite_replace: illegal argument count",
       "goes on"},
      {"sprite_replace",
       {Real(0), Real(5), Real(1), Real(0), Real(0), Real(0), Real(0)},
       "sprite_replace: illegal argument type",
       "goes on"},
      {"sprite_delete", {Real(99)}, "Trying to delete non-existing sprite.", "goes on"},
      {"sprite_duplicate", {Real(99)}, "Trying to duplicate non-existing sprite.", "goes on"},
      {"sprite_duplicate", {Real(1)}, "sprite_duplicate: not supported for vector sprites", "goes on"},
      {"sprite_duplicate", {Real(2)}, "sprite_duplicate: not supported for skeleton based sprites", "goes on"},
      {"sprite_assign", {Real(99), Real(0)}, "Cannot assign to non-existing sprite", "goes on"},
      {"sprite_assign", {Real(0), Real(99)}, "Cannot assign from non-existing sprite", "goes on"},
      {"sprite_assign",
       {Real(1), Real(0)},
       "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite",
       "goes on"},
      {"sprite_assign",
       {Real(0), Real(1)},
       "sprite_assign: not supported for vector sprites - source sprite is a vector sprite",
       "goes on"},
      {"sprite_assign",
       {Real(2), Real(0)},
       "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
       "goes on"},
      {"sprite_assign",
       {Real(0), Real(2)},
       "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite",
       "goes on"},
      {"sprite_merge", {Real(99), Real(0)}, "Trying to merge to non-existing sprite.", "goes on"},
      {"sprite_merge", {Real(0), Real(99)}, "Trying to merge from non-existing sprite.", "goes on"},
      {"sprite_merge",
       {Real(1), Real(0)},
       "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite",
       "goes on"},
      {"sprite_merge",
       {Real(0), Real(1)},
       "sprite_merge: not supported for vector sprites - source sprite is a vector sprite",
       "goes on"},
      {"sprite_merge",
       {Real(2), Real(0)},
       "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
       "goes on"},
      {"sprite_merge",
       {Real(0), Real(2)},
       "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite",
       "goes on"},
      {"sprite_merge",
       {Real(0), Real(0)},
       "sprite_merge() requires the destination sprite to have been duplicated",
       "goes on"},
      {"sprite_save", {Real(99), Real(0), Str("a.png")}, "Trying to save non-existing sprite bitmap.", "goes on"},
      {"sprite_save", {Real(0), Real(0), Str("")}, "Trying to save sprite bitmap to empty image file name.", "goes on"},
      {"sprite_save", {Real(1), Real(0), Str("a.png")}, "sprite_save: not supported for vector sprites", "goes on"},
      {"sprite_save_strip", {Real(99), Str("a.png")}, "Trying to save non-existing sprite bitmap.", "goes on"},
      {"sprite_save_strip", {Real(1), Str("a.png")}, "sprite_save_strip: not supported for vector sprites", "goes on"},
      {"sprite_get_texture", {Real(99), Real(0)}, "Trying to get texture from non-existing sprite.", "goes on"},
      {"sprite_get_texture", {Real(1), Real(0)}, "sprite_get_texture: not supported for vector sprites", "goes on"},
      {"sprite_get_uvs", {Real(99), Real(0)}, "Trying to get texture from non-existing sprite.", "goes on"},
  });
}

TEST_F(ErrorKinds, BackgroundFontAndTextureRows) {
  Check({
      {"background_replace",
       {Real(99), Str("a.png"), Real(0), Real(0)},
       "Trying to replace non-existing background.",
       "goes on"},
      {"background_delete", {Real(99)}, "Trying to delete non-existing background.", "goes on"},
      {"background_duplicate", {Real(99)}, "Trying to duplicate non-existing background.", "goes on"},
      {"background_assign", {Real(99), Real(0)}, "Error assigning a background.", "goes on"},
      {"background_save", {Real(99), Str("a.png")}, "Trying to save non-existing background bitmap.", "goes on"},
      {"background_save", {Real(0), Str("")}, "Trying to save background bitmap to empty image file name.", "goes on"},
      {"background_get_texture", {Real(99)}, "Trying to get texture from non-existing background.", "goes on"},
      {"background_get_uvs", {Real(99)}, "Trying to get texture from non-existing background.", "goes on"},
      {"font_add_sprite",
       {Real(99), Real(32), Real(0), Real(0)},
       "Trying to create font from non-existing sprite.",
       "goes on"},
      {"font_add_sprite_ext",
       {Real(99), Str("ab"), Real(0), Real(0)},
       "Trying to create font from non-existing sprite.",
       "goes on"},
      {"font_replace_sprite",
       {Real(99), Real(0), Real(32), Real(0), Real(0)},
       "Trying to replace non-existing font.",
       "goes on"},
      {"font_replace_sprite",
       {Real(0), Real(99), Real(32), Real(0), Real(0)},
       "Trying to replace font from non-existing sprite.",
       "goes on"},
      {"font_delete", {Real(99)}, "Trying to delete non-existing font.", "goes on"},
      {"font_get_texture", {Real(99)}, "trying to get texture from non-existing font", "goes on"},
      {"font_get_uvs", {Real(99)}, "trying to get texture from non-existing font", "goes on"},
  });
}

TEST_F(ErrorKinds, PathScriptTimeLineObjectAndRoomRows) {
  const double path = CallReal("path_add", {});
  const double a = CallReal("object_add", {}), b = CallReal("object_add", {});
  CallReal("object_set_parent", {Real(b), Real(a)});
  Check({
      {"path_duplicate", {Real(99)}, "Trying to duplicate non-existing path.", "goes on"},
      {"path_assign", {Real(99), Real(path)}, "Error assigning a path.", "goes on"},
      {"path_append", {Real(99), Real(path)}, "Appending to non-existing path.", "goes on"},
      {"path_append", {Real(path), Real(99)}, "Appending a non-existing path.", "goes on"},
      {"path_delete", {Real(99)}, "Trying to delete non-existing path.", "goes on"},
      {"draw_path", {Real(99), Real(0), Real(0), Real(1)}, "Trying to drawn non-existing path.", "goes on"},
      {"script_execute", {Real(99)}, "Trying to execute non-existing script.", "goes on"},
      {"timeline_delete", {Real(99)}, "Trying to delete non-existing timeline.", "goes on"},
      {"object_set_parent", {Real(a), Real(99)}, "Setting a non-existing parent.", "goes on"},
      {"object_set_parent", {Real(a), Real(b)}, "Creating a cycle in the parent relation.", "goes on"},
      {"object_delete", {Real(99)}, "Trying to delete non-existing object.", "goes on"},
      {"room_duplicate", {Real(99)}, "Trying to duplicate non-existing room.", "goes on"},
      {"room_assign", {Real(99), Real(0)}, "Error assigning a room.", "goes on"},
      {"room_tile_add",
       {Real(0), Real(99), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(10)},
       "Background does not exist.",
       "goes on"},
  });
  // A path assigned to itself is named, then failed like any other assignment.
  test::ScopedErrorKinds errors;
  Call("path_assign", {Real(path), Real(path)});
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"goes on: ERROR: Can not assign a path to itself!",
                                                      "goes on: Error assigning a path."}));
}

TEST_F(ErrorKinds, MotionPlanningAndSoundActionRows) {
  Room_Start(0, true);
  CInstance* self = Room_Current()->CreateInstance(0.0f, 0.0f, 0);
  ASSERT_NE(self, nullptr);
  auto on = [&](const char* name, std::vector<SValue> args) {
    test::ScopedErrorKinds errors;
    const SValue result = Call(name, std::move(args), self);
    // A missing path leaves the result as the call found it.
    EXPECT_EQ(result.val, -999.0) << name;
    return errors.KindOf("Trying to assign to a non-existing path.");
  };
  for (const char* name : {"mp_linear_path", "mp_linear_path_object"}) {
    EXPECT_EQ(on(name, {Real(99), Real(10), Real(10), Real(1), Real(0)}), "goes on") << name;
  }
  for (const char* name : {"mp_potential_path", "mp_potential_path_object"}) {
    EXPECT_EQ(on(name, {Real(99), Real(10), Real(10), Real(1), Real(4), Real(0)}), "goes on") << name;
  }
  const double grid = CallReal("mp_grid_create", {Real(0), Real(0), Real(4), Real(4), Real(8), Real(8)});
  const double path = CallReal("path_add", {});
  EXPECT_EQ(on("mp_grid_path", {Real(grid), Real(99), Real(0), Real(0), Real(8), Real(8), Real(0)}), "goes on");
  Check({
      {"mp_grid_path",
       {Str("grid"), Real(path), Real(0), Real(0), Real(8), Real(8), Real(0)},
       "argument 1 incorrect type expecting a Number",
       "ends"},
      {"action_sound", {Real(99), Real(0)}, "Trying to play non-existing sound.", "goes on"},
      {"action_end_sound", {Real(99)}, "Trying to stop non-existing sound.", "goes on"},
      {"action_replace_sound", {Real(99), Str("a.wav")}, "Trying to replace non-existing resource.", "goes on"},
  });
}

TEST_F(ErrorKinds, ArgumentCheckRows) {
  Check({
      {"audio_play_sound", {Real(0), Real(1)}, "Illegal argument count", "goes on"},
      {"audio_play_sound", {Str("0"), Real(1), Real(0)}, "Illegal argument type", "goes on"},
      {"audio_create_stream", {Real(5)}, "Illegal argument type", "goes on"},
      {"os_powersave_enable", {}, "Illegal argument count", "goes on"},
      {"ads_disable", {Real(5)}, "Illegal advertising slot number", "goes on"},
      {"virtual_key_show", {Str("0")}, "Illegal argument", "goes on"},
      {"virtual_key_show", {Real(0)}, "Illegal virtual key handle", "goes on"},
      {"iap_enumerate_products", {Real(99)}, "Data structure with index does not exist.", "goes on"},
      {"iap_event_queue", {}, "IAP routine has been deprecated", "ends"},
      {"surface_create", {Real(0), Real(10)}, "Invalid surface dimensions", "goes on"},
      {"surface_create_ext", {Str("a"), Real(1), Real(1)}, "surface_create_ext() not supported", "goes on"},
      {"surface_save", {Real(99), Str("a.png")}, "Trying to use non-existing surface.", "goes on"},
      {"screen_save", {Str("")}, "Trying to save screen to empty image file name.", "goes on"},
      {"network_create_socket", {Real(2)}, "Error: Bluetooth not yet implemented", "goes on"},
  });
}

}  // namespace
