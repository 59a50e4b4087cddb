// The kit's calls drawn for real: the runner's registered built-ins on the GL device offscreen, under
// an orthographic camera looking down the z axis (a point lands on pixel (x, y) whatever its height).
// A white bar 20 long is tilted, turned and placed by each form; a wrong axis, pivot or order moves it
// off the pixels checked.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

namespace S = game::islot;

using test::RegistryHost;

constexpr int kW = static_cast<int>(test::kGlTestWidth), kH = static_cast<int>(test::kGlTestHeight);

class BoxModelGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    InitCVLFunctions();
    test::Graphics_Begin(device, kW, kH);
    GraphicsDraw_ResetState();
    D3D_SetMode3D(true);
    D3D_SetProjectionOrtho(0, 0, kW, kH, 0);
  }
  void TearDown() override {
    D3D_SetMode3D(false);
    test::Graphics_End();
    Function_Finalize();
  }
  platform::gfx::IDevice* device = nullptr;
};

TEST_F(BoxModelGl, EachFormPlacesTheBarWhereItsChainSays) {
  // One untextured block 2 x 2 x 20 standing on the origin of a figure at (32, 24).
  static const boxmodel::Row rows[] = {
      {"all", "", -1, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 16777215, 1, 0, 0, 0, 1, 1, 1}},
      {"bar", "bar.png", -1, {1, 3,        0, 0, 0, -1, 1, 24, 0,  0, 0, 1, 0, 0,  1,  1,
                              0, 16777215, 1, 0, 0, 0,  2, 2,  20, 0, 0, 0, 0, 90, 90, 0}},
  };
  boxmodel::ModelSpec spec;
  spec.rows = rows;
  struct Case {
    const char* name;
    boxmodel::Tilt tilt;
    double direction;
    bool alongY;  // the bar lies along the screen's y (else along its x)
  };
  const Case cases[] = {
      // Tilted about x through its mid-height the bar lies along y, centred on the figure.
      {"x-tilt", boxmodel::Tilt::X, 0, true},
      {"x-tilt turned 90", boxmodel::Tilt::X, 90, false},
      {"y-tilt", boxmodel::Tilt::Y, 0, false},
      {"y-tilt turned 90", boxmodel::Tilt::Y, 90, true},
      // x then y: the second turn swings the bar about y, leaving it along y.
      {"x then y", boxmodel::Tilt::XThenY, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryHost host;
    boxmodel::Create(host, nullptr, spec);
    host.builtins[game::varref::x] = 32;
    host.builtins[game::varref::y] = 24;
    host.builtins[game::varref::direction] = c.direction;
    Draw_Clear(0);
    Draw_SetColour(0x0000FF);  // red, put back after the figure
    boxmodel::Profile profile;
    profile.tilt = c.tilt;
    boxmodel::Draw(host, nullptr, nullptr, profile);
    GR_Batch_Flush();
    EXPECT_EQ(Draw_GetColour() & 0xFFFFFF, 0x0000FFu);
    // White within a step of rounding (the untextured block reads back as 0xFFFFFE); black elsewhere.
    auto white = [&](int x, int y) {
      const uint32_t p = test::GlTest_Pixel(device, x, y);
      return ((p >> 16) & 0xFF) >= 0xF0 && ((p >> 8) & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xF0;
    };
    // The centre is covered either way; 7 pixels off along one axis tells which way the bar lies.
    EXPECT_TRUE(white(32, 24));
    EXPECT_EQ(white(32, 24 - 7), c.alongY);
    EXPECT_EQ(white(32, 24 + 7), c.alongY);
    EXPECT_EQ(white(32 - 7, 24), !c.alongY);
    EXPECT_EQ(white(32 + 7, 24), !c.alongY);
    // Past the bar's ends nothing is drawn: the pivot is at its mid-height, not its base.
    EXPECT_FALSE(white(32, 24 - 13));
    EXPECT_FALSE(white(32, 24 + 13));
    EXPECT_FALSE(white(32 - 13, 24));
    EXPECT_FALSE(white(32 + 13, 24));
  }
}

}  // namespace
