// Surface pixels read back into a buffer on the GL device (offscreen): a surface cleared to one colour
// lands row by row with the gap left untouched.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

TEST(BufferSurface, RowsLandWithTheirGapAndRefuseWhatDoesNotFit) {
  platform::gfx::IDevice* gl = test::GlTest_Device();
  if (gl == nullptr) GTEST_SKIP() << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
  test::Graphics_Begin(gl, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
  const int32_t surface = Surface_Create(3, 2, -1);
  ASSERT_TRUE(Surface_SetTarget(0, surface));
  Draw_ClearAlpha(0x3366CC, 1.0f);  // 0xBBGGRR: red CC, green 66, blue 33
  ASSERT_TRUE(Surface_ResetTarget());

  // 2 offset bytes, then 2 rows of 12 bytes 5 apart: 2 + 12 + 5 + 12 = 31 bytes.
  IBuffer fits(31, eBuffer_Fixed, 1);
  std::fill(fits.GetDataPtr(), fits.GetDataPtr() + 31, 0xEE);
  ASSERT_TRUE(Buffer_GetSurface(&fits, surface, 2, 5));
  const std::vector<uint8_t> pixel{0x33, 0x66, 0xCC, 0xFF};  // as the texture read-back gives it
  std::vector<uint8_t> expected(2, 0xEE);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 3; ++x) expected.insert(expected.end(), pixel.begin(), pixel.end());
    if (row == 0) expected.insert(expected.end(), 5, 0xEE);
  }
  EXPECT_EQ(std::vector<uint8_t>(fits.GetDataPtr(), fits.GetDataPtr() + 31), expected);

  IBuffer small(30, eBuffer_Fixed, 1);
  EXPECT_FALSE(Buffer_GetSurface(&small, surface, 2, 5));
  EXPECT_FALSE(Buffer_GetSurface(&fits, surface, -1, 0));
  EXPECT_FALSE(Buffer_GetSurface(&fits, 999, 0, 0));
  Surface_Free(surface, true);
  test::Graphics_End();
}

}  // namespace
