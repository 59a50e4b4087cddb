// The built-in variables' registration (names by id, read-only entries) and the instance group's
// conversions: motion coupling, flags of both styles, alarms, depth, image and sprite values, the box.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_Testing.h"
#include "tests/Function/Function_BuiltInTestSupport.h"

namespace {

using builtintest::Get;
using builtintest::Id;
using builtintest::Set;

std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The registration list, written out independently of the runner's tables.
const char* const kExpectedOrder =
    "x y xprevious yprevious xstart ystart hspeed vspeed direction speed friction gravity gravity_direction "
    "object_index id alarm solid visible persistent depth bbox_left bbox_right bbox_top bbox_bottom "
    "sprite_index image_index image_single image_number sprite_width sprite_height sprite_xoffset "
    "sprite_yoffset image_xscale image_yscale image_angle image_alpha image_blend image_speed mask_index "
    "path_index path_position path_positionprevious path_speed path_scale path_orientation path_endaction "
    "timeline_index timeline_position timeline_speed timeline_running timeline_loop async_load iap_data "
    "phy_rotation phy_position_x phy_position_y phy_angular_velocity phy_linear_velocity_x "
    "phy_linear_velocity_y phy_speed_x phy_speed_y phy_angular_damping phy_linear_damping phy_bullet "
    "phy_fixed_rotation phy_active phy_mass phy_inertia phy_com_x phy_com_y phy_speed phy_dynamic "
    "phy_kinematic phy_sleeping phy_position_xprevious phy_position_yprevious phy_collision_points "
    "phy_collision_x phy_collision_y phy_col_normal_x phy_col_normal_y display_aa delta_time webgl_enabled "
    "argument_relative argument argument0 argument1 argument2 argument3 argument4 argument5 argument6 "
    "argument7 argument8 argument9 argument10 argument11 argument12 argument13 argument14 argument15 "
    "argument_count debug_mode pointer_invalid pointer_null undefined room room_first room_last "
    "transition_kind transition_steps score lives health game_id game_guid game_display_name "
    "game_project_name game_save_id working_directory temp_directory program_directory instance_count "
    "instance_id room_width room_height room_caption room_speed room_persistent background_color "
    "background_showcolor background_colour background_showcolour background_visible background_foreground "
    "background_index background_x background_y background_width background_height background_htiled "
    "background_vtiled background_xscale background_yscale background_hspeed background_vspeed "
    "background_blend background_alpha view_enabled view_current view_visible view_xview view_yview "
    "view_wview view_hview view_xport view_yport view_wport view_hport view_angle view_hborder "
    "view_vborder view_hspeed view_vspeed view_object view_surface_id mouse_x mouse_y mouse_button "
    "mouse_lastbutton keyboard_key keyboard_lastkey keyboard_lastchar keyboard_string cursor_sprite "
    "show_score show_lives show_health caption_score caption_lives caption_health fps fps_real "
    "current_time current_year current_month current_day current_weekday current_hour current_minute "
    "current_second event_type event_number event_object event_action secure_mode error_occurred "
    "error_last application_surface os_type os_device os_version os_browser browser_width browser_height";

const char* const kReadOnly =
    "object_index id bbox_left bbox_right bbox_top bbox_bottom image_number sprite_width sprite_height "
    "sprite_xoffset sprite_yoffset path_index async_load iap_data phy_mass phy_inertia phy_com_x phy_com_y "
    "phy_speed phy_dynamic phy_kinematic phy_sleeping phy_position_xprevious phy_position_yprevious "
    "phy_collision_points phy_collision_x phy_collision_y phy_col_normal_x phy_col_normal_y display_aa "
    "delta_time webgl_enabled argument_relative argument_count debug_mode pointer_invalid pointer_null "
    "undefined room_first room_last game_id game_guid game_display_name game_project_name game_save_id "
    "working_directory temp_directory program_directory instance_count instance_id background_width "
    "background_height view_current mouse_x mouse_y fps fps_real current_time current_year current_month "
    "current_day current_weekday current_hour current_minute current_second event_type event_number "
    "event_object event_action secure_mode application_surface os_type os_device os_version os_browser "
    "browser_width browser_height";

// Sprite 0: 32 x 16 with its origin at (4, 2), three frames, box covering the whole image.
bool FakeSprites(int32_t sprite, SInstanceSpriteInfo* info) {
  if (sprite != 0) return false;
  info->frames = 3;
  info->width = 32;
  info->height = 16;
  info->bboxRight = 31;
  info->bboxBottom = 15;
  info->originX = 4;
  info->originY = 2;
  return true;
}

class BuiltInVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_RegisterAll();
    m_previous = Instance_SetSpriteInfoProvider(FakeSprites);
    ChangeLists_Clear();
  }
  void TearDown() override {
    ChangeLists_Clear();
    Instance_SetSpriteInfoProvider(m_previous);
    CodeVariable_FreeBuiltIns();
  }
  CInstance self;

 private:
  InstanceSpriteInfoFn m_previous = nullptr;
};

TEST_F(BuiltInVariables, NamesAreRegisteredInOrderAndAgainFromEmpty) {
  const std::vector<std::string> expected = Words(kExpectedOrder);
  ASSERT_EQ(CodeVariable_BuiltInCount(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Variable_GetBuiltInName(static_cast<int32_t>(i)), expected[i]) << "id " << i;
  }
  EXPECT_EQ(Id("webgl_enabled"), kInstanceVariableCount - 1);
  // Registering again starts from an empty table: the same ids, no duplicates.
  Variable_RegisterAll();
  EXPECT_EQ(CodeVariable_BuiltInCount(), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(Id("argument_relative"), kInstanceVariableCount);
}

TEST_F(BuiltInVariables, ReadOnlyVariablesRefuseWritesAndTheRestHaveSetters) {
  const std::vector<std::string> readOnly = Words(kReadOnly);
  for (const std::string& name : readOnly) {
    EXPECT_FALSE(Set(&self, name.c_str(), 1.0)) << name;
  }
  // A few read-write ones across both groups, to show the refusal is per entry.
  for (const char* name : {"x", "image_index", "timeline_loop", "score", "cursor_sprite", "argument3"}) {
    EXPECT_TRUE(Set(&self, name, 1.0)) << name;
  }
}

TEST_F(BuiltInVariables, DirectionSpeedAndComponentsStayCoupled) {
  ASSERT_TRUE(Set(&self, "direction", -90));
  EXPECT_EQ(Get(&self, "direction"), 270);
  ASSERT_TRUE(Set(&self, "speed", 2));
  EXPECT_EQ(Get(&self, "hspeed"), 0);
  EXPECT_EQ(Get(&self, "vspeed"), 2);

  ASSERT_TRUE(Set(&self, "hspeed", 3));
  ASSERT_TRUE(Set(&self, "vspeed", -4));
  EXPECT_EQ(Get(&self, "speed"), 5);
  EXPECT_NEAR(Get(&self, "direction"), 53.1301, 1e-3);

  ASSERT_TRUE(Set(&self, "direction", 450));
  EXPECT_EQ(Get(&self, "direction"), 90);
  EXPECT_EQ(Get(&self, "hspeed"), 0);
  EXPECT_EQ(Get(&self, "vspeed"), -5);
  // A direction no loop could wrap still ends in range.
  ASSERT_TRUE(Set(&self, "direction", 1e20));
  EXPECT_GE(Get(&self, "direction"), 0);
  EXPECT_LT(Get(&self, "direction"), 360);

  // Friction and gravity are only stored.
  ASSERT_TRUE(Set(&self, "gravity", 0.5));
  ASSERT_TRUE(Set(&self, "friction", 0.25));
  EXPECT_EQ(Get(&self, "gravity"), 0.5);
  EXPECT_EQ(Get(&self, "speed"), 5);
}

TEST_F(BuiltInVariables, PositionsAreFloatsAndMoveTheBox) {
  ASSERT_TRUE(Set(&self, "sprite_index", 0));
  ASSERT_TRUE(Set(&self, "x", 100.3));
  EXPECT_EQ(Get(&self, "x"), static_cast<double>(100.3f));
  ASSERT_TRUE(Set(&self, "y", 50));
  EXPECT_EQ(Get(&self, "bbox_left"), 96);  // 100.3 - 4, rounded
  EXPECT_EQ(Get(&self, "bbox_top"), 48);
  EXPECT_EQ(Get(&self, "bbox_right"), 127);
  EXPECT_EQ(Get(&self, "bbox_bottom"), 63);
  // The box is recomputed on the read after a move, not kept from before.
  ASSERT_TRUE(Set(&self, "x", 10));
  EXPECT_EQ(Get(&self, "bbox_left"), 6);
  ASSERT_TRUE(Set(&self, "image_xscale", 2));  // the origin scales too
  EXPECT_EQ(Get(&self, "bbox_left"), 2);
  EXPECT_EQ(Get(&self, "bbox_right"), 2 + 64 - 1);

  ASSERT_TRUE(Set(&self, "xstart", 1.1));
  EXPECT_EQ(Get(&self, "xstart"), static_cast<double>(1.1f));
}

TEST_F(BuiltInVariables, FlagsFollowTheirStyle) {
  struct Case {
    const char* name;
    double value;
    double reads;
  };
  const Case cases[] = {
      {"visible", -1, 1},           {"visible", 0.5, 0},
      {"visible", 0.6, 1},          {"solid", 2.5, 1},
      {"persistent", 0.4, 0},       {"timeline_running", -1, 0},
      {"timeline_running", 0.6, 1}, {"timeline_running", 0.5, 0},
      {"timeline_loop", 1.5, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Set(&self, c.name, c.value));
    EXPECT_EQ(Get(&self, c.name), c.reads) << c.name << " = " << c.value;
  }
}

TEST_F(BuiltInVariables, RoundedFieldsRoundHalvesToEven) {
  struct Case {
    const char* name;
    int32_t index;
    double value;
    double reads;
  };
  const Case cases[] = {
      {"alarm", 3, 2.5, 2},           {"alarm", 3, 3.5, 4},           {"alarm", 12, 5, 5},
      {"path_endaction", 0, 1.5, 2},  {"timeline_index", 0, -0.5, 0}, {"mask_index", 0, 0.5, 0},
      {"image_blend", 0, 255.5, 256},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Set(&self, c.name, c.value, c.index));
    const int32_t readAt = c.index == 12 ? 0 : c.index;
    EXPECT_EQ(Get(&self, c.name, readAt), c.reads) << c.name << "[" << c.index << "] = " << c.value;
  }
  // Alarm indexes outside 0..11 address alarm 0, both ways.
  EXPECT_EQ(self.alarm[0], 5);
  EXPECT_EQ(Get(&self, "alarm", -1), 5);
  EXPECT_EQ(Get(&self, "alarm", 11), -1);
}

TEST_F(BuiltInVariables, DepthQueuesOnlyARealChange) {
  self.depth = 10;
  ASSERT_TRUE(Set(&self, "depth", 10));
  EXPECT_EQ(Instance_State().depthChanges.Count(), 0);
  ASSERT_TRUE(Set(&self, "depth", -5));
  EXPECT_EQ(Get(&self, "depth"), -5);
  ASSERT_EQ(Instance_State().depthChanges.Count(), 1);
  EXPECT_EQ(Instance_State().depthChanges[0], &self);
}

TEST_F(BuiltInVariables, ImageSingleImageIndexAndSpriteValues) {
  ASSERT_TRUE(Set(&self, "image_single", 3));
  EXPECT_EQ(Get(&self, "image_index"), 3);
  EXPECT_EQ(Get(&self, "image_speed"), 0);
  EXPECT_EQ(Get(&self, "image_single"), 3);
  ASSERT_TRUE(Set(&self, "image_single", -1));
  EXPECT_EQ(Get(&self, "image_speed"), 1);
  EXPECT_EQ(Get(&self, "image_single"), -1);
  // image_index is stored as given; wrapping is the animation step's business.
  ASSERT_TRUE(Set(&self, "image_index", 7.25));
  EXPECT_EQ(Get(&self, "image_index"), 7.25);

  // Without a sprite the sprite values are 0.
  EXPECT_EQ(Get(&self, "sprite_width"), 0);
  EXPECT_EQ(Get(&self, "image_number"), 0);
  ASSERT_TRUE(Set(&self, "sprite_index", 0.4));  // rounds to sprite 0
  EXPECT_EQ(Get(&self, "image_number"), 3);
  // Choosing a sprite resets an image index beyond its frames.
  EXPECT_EQ(Get(&self, "image_index"), 0);
  ASSERT_TRUE(Set(&self, "image_xscale", -1));
  ASSERT_TRUE(Set(&self, "image_yscale", 0.5));
  EXPECT_EQ(Get(&self, "sprite_width"), -32);
  EXPECT_EQ(Get(&self, "sprite_height"), 8);
  EXPECT_EQ(Get(&self, "sprite_xoffset"), -4);
  EXPECT_EQ(Get(&self, "sprite_yoffset"), 1);
}

TEST_F(BuiltInVariables, PathPositionsClampAndOtherPathFieldsAreStored) {
  const struct {
    double value;
    double reads;
  } cases[] = {{-0.5, 0}, {0.25, 0.25}, {1.5, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Set(&self, "path_position", c.value));
    ASSERT_TRUE(Set(&self, "path_positionprevious", c.value));
    EXPECT_EQ(Get(&self, "path_position"), c.reads);
    EXPECT_EQ(Get(&self, "path_positionprevious"), c.reads);
  }
  ASSERT_TRUE(Set(&self, "path_speed", -3));
  ASSERT_TRUE(Set(&self, "path_scale", 2.5));
  EXPECT_EQ(Get(&self, "path_speed"), -3);
  EXPECT_EQ(Get(&self, "path_scale"), 2.5);
  EXPECT_EQ(Get(&self, "path_index"), -1);
}

TEST_F(BuiltInVariables, WithoutAnInstanceOrABodyAccessesFail) {
  SValue v = CodeValue_Undefined();
  EXPECT_FALSE(Variable_GetValue(nullptr, Id("x"), ARRAY_INDEX_NONE, &v));
  CodeValue_SetReal(&v, 1);
  EXPECT_FALSE(Variable_SetValue(nullptr, Id("x"), ARRAY_INDEX_NONE, &v));
  // No instance has a physics body yet.
  for (const char* name : {"phy_rotation", "phy_speed_x", "phy_active", "phy_mass", "phy_collision_x"}) {
    EXPECT_FALSE(Variable_GetValue(&self, Id(name), 0, &v)) << name;
    EXPECT_FALSE(Variable_SetValue(&self, Id(name), 0, &v)) << name;
  }
  Value_Free(&v);
  // The runner values of the group need no instance.
  EXPECT_EQ(Get(nullptr, "webgl_enabled"), 1);
  EXPECT_EQ(Get(nullptr, "async_load"), -1);
}

TEST_F(BuiltInVariables, ValuesThatHoldNoNumberAssignZero) {
  self.x = 7;
  ASSERT_TRUE(builtintest::SetText(&self, "x", "12"));
  EXPECT_EQ(Get(&self, "x"), 0);
  SValue v = CodeValue_Undefined();
  CodeValue_SetInt32(&v, 9);
  ASSERT_TRUE(Variable_SetValue(&self, Id("y"), ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(self.y, 9);
  Value_Free(&v);
}

}  // namespace
