// The graphics area's reset: what its modules own goes back to the device and the memory manager, and
// every setting is as a fresh process has it.
#include "runner/Graphics/Graphics_State.h"

#include <gtest/gtest.h>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Runner/Runner_Hooks.h"
#include "tests/support/GraphicsFixture.h"

using platform::gfx::RecOp;

TEST(GraphicsState, ResetFreesWhatTheModulesOwnAndRestoresTheStartUpValues) {
  const int64_t blocks = MemoryManager_BlocksInUse();
  platform::gfx::RecordingDevice device;
  test::Graphics_Begin(&device, 64, 64);
  const uint32_t white = 0xFFFFFFFFu;
  const int32_t texture = Texture_CreateFromPixels(1, 1, &white, 4);
  const int32_t surface = Surface_Create(8, 8, -1);
  ASSERT_TRUE(Surface_SetTarget(0, surface));
  const int32_t model = Model3D_Create();
  const float block[10] = {0, 0, 0, 1, 1, 1, 1, 1};
  Model3D_AddCommand(model, MODEL_BLOCK, block);
  Model3D_Draw(model, 0, 0, 0, -1);
  ASSERT_TRUE(GraphicsVertexFormat_BeginBuild());
  GraphicsVertexFormat_BuildAdd(VF_FLOAT3, VF_POSITION);
  const int32_t format = GraphicsVertexFormat_EndBuild();
  ASSERT_TRUE(GraphicsVertexFormat_BeginBuild());  // left half built
  const int32_t buffer = VertexBuffer_Create(16);
  ASSERT_TRUE(Texture_Draw(texture, 4, 4));
  Draw_SetColour(0x123456);
  Graphics_Set3DMode(true);
  Graphics_SetDrawDepth(5.0f);
  Graphics_SetCornerIds(true);
  ASSERT_TRUE(GR_StackPush());
  Graphics_LightsDefineAmbient(0x404040);
  ASSERT_GT(MemoryManager_BlocksInUse(), blocks);

  Graphics_ResetState();

  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  EXPECT_EQ(device.Count(RecOp::ReleaseTexture), device.Count(RecOp::CreateTexture));
  EXPECT_EQ(device.LiveVertexBuffers(), 0u);
  EXPECT_EQ(device.Count(RecOp::ReleaseVertexDeclaration), device.Count(RecOp::CreateVertexDeclaration));
  EXPECT_EQ(Graphics_GetDevice(), nullptr);
  EXPECT_EQ(GraphicsTexture_Count(), 0);
  EXPECT_EQ(Graphics_GetWhiteTexture(), -1);
  EXPECT_FALSE(Surface_Exists(surface));
  EXPECT_EQ(GraphicsSurface_GetTarget(0), -1);
  EXPECT_EQ(GraphicsModel3D_Get(model), nullptr);
  EXPECT_EQ(VertexFormat_Get(format), nullptr);
  EXPECT_TRUE(GraphicsVertexFormat_BeginBuild());
  VertexFormat_FreeAll();
  EXPECT_EQ(VertexBuffer_Get(buffer), nullptr);
  EXPECT_EQ(GraphicsVertexPool_Count(), 0u);
  EXPECT_EQ(GraphicsDraw_GetDeviceColour(), 0xFF000000u);
  EXPECT_FALSE(Graphics_Get3DMode());
  EXPECT_EQ(Graphics_GetDrawDepth(), 0.0f);
  EXPECT_FALSE(Graphics_GetCornerIds());
  EXPECT_TRUE(GR_StackIsEmpty());
  EXPECT_EQ(Graphics_LightsGetShaderState().ambient, 0u);
  // The reset forgets the seams the start-up wires; the test program wires them again for the tests after.
  Runner_InstallHooks();
}
