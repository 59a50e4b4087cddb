// A nightmare drawn for real on the GL device offscreen: its face picture shows on the head's -y face
// only; the cover block in the skin hides the head's five other faces.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/BoxModel/BoxModel.h"
#include "game/Enemies/Enemies.h"
#include "game/GameIndex.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

constexpr int kW = static_cast<int>(test::kGlTestWidth), kH = static_cast<int>(test::kGlTestHeight);

int32_t g_face = -1, g_skin = -1;
void TwoTextures(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetReal(result, args[0].val == game::bg::Nightmare_Face ? g_face : g_skin);
}

class EnemiesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    InitCVLFunctions();
    test::Graphics_Begin(device, kW, kH);
    GraphicsDraw_ResetState();
    const uint32_t face[4] = {0xFFE02020u, 0xFFE02020u, 0xFFE02020u, 0xFFE02020u};
    const uint32_t skin[4] = {0xFF20E020u, 0xFF20E020u, 0xFF20E020u, 0xFF20E020u};
    g_face = Texture_CreateFromPixels(2, 2, face, sizeof face);
    g_skin = Texture_CreateFromPixels(2, 2, skin, sizeof skin);
    Function_Replace("background_get_texture", TwoTextures);
  }
  void TearDown() override {
    D3D_SetMode3D(false);
    test::Graphics_End();
    Function_Finalize();
  }
  // The centre pixel seen from `from` looking at `to`, after `draw`.
  template <typename F>
  uint32_t Look(const float from[3], const float to[3], F draw) {
    D3D_SetMode3D(true);
    GR_TransformSetIdentity();
    const float up[3] = {0, 0, 1};
    D3D_SetProjectionExt(from, to, up, 40, static_cast<float>(kW) / kH, 1, 1000);
    Draw_Clear(0);
    Draw_SetColour(0xFFFFFF);
    Draw_SetAlpha(1);
    draw();
    GR_Batch_Flush();
    return test::GlTest_Pixel(device, kW / 2, kH / 2);
  }
  platform::gfx::IDevice* device = nullptr;
};

TEST_F(EnemiesGl, TheFaceShowsOnTheHeadsMinusYFaceOnly) {
  test::RegistryHost host;
  boxmodel::Create(host, nullptr, enemies::Kit(enemies::Enemy::Tamberlin).model);
  CodeValue_SetReal(&host.slots[game::islot::moddir], 0);
  host.builtins[game::varref::x] = 0;
  host.builtins[game::varref::y] = 0;
  auto enemy = [&] { boxmodel::Draw(host, nullptr, nullptr, enemies::Kit(enemies::Enemy::Tamberlin).draw); };
  // The two pictures as seen head-on, for reference.
  const float refFrom[3] = {0, -40, 0}, refTo[3] = {0, 0, 0};
  const uint32_t faceColour = Look(refFrom, refTo, [] { GR_DrawBlock(-50, -1, -50, 50, 1, 50, g_face, 1, 1); });
  const uint32_t skinColour = Look(refFrom, refTo, [] { GR_DrawBlock(-50, -1, -50, 50, 1, 50, g_skin, 1, 1); });
  ASSERT_NE(faceColour, skinColour);
  // The head spans x -2..2, y -5.5..-1.5, z 8.5..12.5; each view aims at its middle.
  struct View {
    const char* name;
    float from[3];
    bool face;
  };
  const View views[] = {{"from -y", {0, -40, 10.5f}, true},
                        {"from +x", {40, -3.5f, 10.5f}, false},
                        {"from -x", {-40, -3.5f, 10.5f}, false},
                        {"from above", {0, 16.5f, 60}, false},
                        {"from +y, over the body", {0, 40, 14}, false}};
  const float head[3] = {0, -3.5f, 10.5f};
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(Look(v.from, head, enemy), v.face ? faceColour : skinColour);
  }
}

}  // namespace
