// The title room's overlay: a 480 x 272 screen projection, then its two lines in black, opaque,
// whatever colour and alpha were left before it; no other room has one.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/LevelFixture.h"

namespace {

using namespace leveltest;

std::vector<std::vector<double>>& Projections() {
  static std::vector<std::vector<double>> calls;
  return calls;
}
std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}
TRoutine g_realOrtho = nullptr, g_realText = nullptr;
void RecordOrtho(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  std::vector<double> a;
  for (int i = 0; i < argc; ++i) a.push_back(game::Real(args[i]));
  Projections().push_back(a);
  g_realOrtho(result, self, other, argc, args);
}
void RecordText(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  if (argc == 3 && CodeValue_Kind(&args[2]) == VALUE_STRING) Texts().push_back(args[2].str);
  g_realText(result, self, other, argc, args);
}

class LevelOverlay : public GameRun {};

TEST_F(LevelOverlay, TheTitleTextIsDrawnBlackInTheCornerAndOnlyThere) {
  std::vector<Step> input = Idle(6);
  Press(&input, 13);  // Enter: on to the road
  int checkedTitle = 0, checkedRoad = 0;
  Run(
      input,
      [&](const Frame& f) {
        if (f.room == game::rm::Test_Level && f.step == 2) {
          CInstance* overlay = First(obj::obj_overlay);
          ASSERT_NE(overlay, nullptr);
          EXPECT_EQ(overlay->id, 100006);
          EXPECT_EQ(All(obj::obj_overlay).size(), 1u);
          g_realOrtho = RealBuiltin("d3d_set_projection_ortho");
          g_realText = RealBuiltin("draw_text");
          ASSERT_NE(g_realOrtho, nullptr);
          ASSERT_NE(g_realText, nullptr);
          RecordBuiltin(fnref::d3d_set_projection_ortho, "d3d_set_projection_ortho", RecordOrtho);
          RecordBuiltin(fnref::draw_text, "draw_text", RecordText);
          ScopedRecorder rec;
          Projections().clear();
          Texts().clear();
          GameLink_DrawColour(0x0000FF);
          CallBuiltin(fnref::draw_set_alpha, {0.25});
          rec.Draw(cvl_Object_obj_overlay_Draw_0, overlay);
          EXPECT_EQ(Projections(), (std::vector<std::vector<double>>{{0, 0, 480, 272, 0}}));
          EXPECT_EQ(Texts(), (std::vector<std::string>{"Press Enter to begin the game#Press L to log in to GameJolt"}));
          EXPECT_EQ(DrawColour(), 0);
          EXPECT_EQ(CallBuiltin(fnref::draw_get_alpha, {}), 1);
          ++checkedTitle;
        }
        if (f.room == game::rm::Road_To_Gloamwood) {
          EXPECT_TRUE(All(obj::obj_overlay).empty());
          ++checkedRoad;
        }
      },
      12);
  ExpectNoErrors();
  EXPECT_EQ(checkedTitle, 1);
  EXPECT_GT(checkedRoad, 0);
}

}  // namespace
