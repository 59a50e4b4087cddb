// The GUI size built-ins on the GL device: the GUI layer being drawn takes the new size at once.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Display/Display_Testing.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Scene/Scene_Testing.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/ValueTestSupport.h"

namespace {

class GuiSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = test::GlTest_Device();
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    Display_ResetWindowState();
    test::Graphics_Begin(gl, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
    GraphicsDraw_ResetState();
    Function_Finalize();
    Qovo_RegisterFunctions();
  }
  void TearDown() override {
    Function_Finalize();
    GraphicsDraw_ResetState();
    test::Graphics_End();
    Display_ResetWindowState();
  }
  platform::gfx::IDevice* gl = nullptr;
};

// Each setter is called while the GUI layer is drawn 1:1 on the 64 x 48 window; a rectangle over GUI
// units 1..2 drawn right after it covers window pixels 2..5 once two pixels make one unit.
TEST_F(GuiSizeTest, TheSettersRecomputeTheGuiLayerAtOnce) {
  struct Row {
    const char* name;
    std::vector<double> args;
  };
  const Row rows[] = {
      {"display_set_gui_size", {32, 24}},
      {"display_set_gui_maximise", {2, 2}},
  };
  for (const Row& row : rows) {
    Display_ResetWindowState();
    Draw_Clear(0x000000);
    Scene_SetGUILayer();
    std::vector<SValue> args;
    for (double d : row.args) args.push_back(valuetest::Real(d));
    SValue result = calltest::CallBuiltin(row.name, args);
    Value_Free(&result);
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(1.0f, 1.0f, 2.0f, 2.0f, false);
    GR_Batch_Flush();
    const std::vector<uint32_t> p = test::GlTest_Read(gl, 0, 0, 8, 8);
    auto at = [&](int px, int py) { return p[static_cast<size_t>(py) * 8 + px]; };
    EXPECT_EQ(at(1, 1), 0xFF000000u) << row.name;
    EXPECT_EQ(at(2, 2), 0xFFFF0000u) << row.name;
    EXPECT_EQ(at(5, 5), 0xFFFF0000u) << row.name;
    EXPECT_EQ(at(6, 6), 0xFF000000u) << row.name;
  }
}

}  // namespace
