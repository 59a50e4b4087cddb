// The module code under the 3-D built-ins, called directly: the frustum, matrices built from parts, the
// light tables, and where model files go and are found (on the file system held in memory).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "runner/File/File_Folders.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/D3DTestSupport.h"

namespace {

using test::kBundle;
using test::kSave;

class D3DFrustum : public test::D3DRecording {
 protected:
  void SetUp() override {
    test::D3DRecording::SetUp();
    Graphics_FrustumReset();
  }
  void TearDown() override {
    Graphics_FrustumReset();
    Matrix identity;
    GraphicsMatrix_Identity(&identity);
    GR_D3D_SetMatrix(MATRIX_VIEW, identity);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, identity);
    test::D3DRecording::TearDown();
  }
};

TEST_F(D3DFrustum, PlanesComeFromViewAndProjectionAndStayUntilTheNextBuild) {
  EXPECT_FALSE(Graphics_FrustumTestSphere(1, 1, 1, 1));
  EXPECT_TRUE(Graphics_FrustumTestSphere(-1, -1, -1, 0));

  // A box 200 wide, 100 high, from z 0 to 100, seen through an identity view.
  Matrix view, projection;
  GraphicsMatrix_Identity(&view);
  Matrix_BuildOrtho(&projection, 200, 100, 0, 100);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
  Graphics_FrustumBuild();
  struct Case {
    float x, y, z, r;
    bool inside;
  } cases[] = {
      {0, 0, 50, 0, true},    {99, 49, 1, 0, true},   {150, 0, 50, 10, false}, {105, 0, 50, 10, true},
      {0, 60, 50, 5, false},  {0, -56, 50, 5, false}, {0, 0, -5, 1, false},    {0, 0, -5, 6, true},
      {0, 0, 150, 10, false}, {0, 0, 105, 10, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Graphics_FrustumTestSphere(c.x, c.y, c.z, c.r), c.inside)
        << c.x << "," << c.y << "," << c.z << " r " << c.r;
  }

  // Moving the camera changes nothing until the planes are built again.
  Matrix moved;
  GraphicsMatrix_BuildTranslation(&moved, -1000, 0, 0);
  GR_D3D_SetMatrix(MATRIX_VIEW, moved);
  EXPECT_TRUE(Graphics_FrustumTestSphere(0, 0, 50, 0));
  Graphics_FrustumBuild();
  EXPECT_FALSE(Graphics_FrustumTestSphere(0, 0, 50, 0));
  EXPECT_TRUE(Graphics_FrustumTestSphere(1000, 0, 50, 0));
}

// Degenerate cameras are built as the formulas give them: a plane without a normal (from an all-zero
// projection) comes out NaN and so rejects nothing; a look-at whose eye is its target has NaN rows.
TEST_F(D3DFrustum, DegenerateInputsFollowTheFormulas) {
  Matrix zero{};
  GR_D3D_SetMatrix(MATRIX_VIEW, zero);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, zero);
  Graphics_FrustumBuild();
  for (const float r : {0.0f, -1.0f, -1000.0f}) EXPECT_TRUE(Graphics_FrustumTestSphere(5, 5, 5, r)) << r;

  Matrix look;
  const float at[3] = {1, 2, 3}, up[3] = {0, 1, 0};
  Matrix_BuildLookAt(&look, at, at, up);
  EXPECT_TRUE(std::isnan(look.m[2]) && std::isnan(look.m[14]));
}

TEST(D3DMatrix, BuildFromPartsIsRotationsYXZThenScaleThenTranslation) {
  struct Case {
    float x, y, z, xr, yr, zr, xs, ys, zs;
  } cases[] = {
      {0, 0, 0, 30, 50, 70, 1, 1, 1},
      {5, -6, 7, -45, 120, 10, 2, 3, 0.5f},
      {0, 0, 0, 90, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Matrix built, ry, rx, rz, scale, translation, m;
    GraphicsMatrix_BuildFromParts(&built, c.x, c.y, c.z, c.xr, c.yr, c.zr, c.xs, c.ys, c.zs);
    Matrix_BuildRotationY(&ry, c.yr);
    Matrix_BuildRotationX(&rx, c.xr);
    Matrix_BuildRotationZ(&rz, c.zr);
    GraphicsMatrix_BuildScaling(&scale, c.xs, c.ys, c.zs);
    GraphicsMatrix_BuildTranslation(&translation, c.x, c.y, c.z);
    Matrix_Multiply(&m, ry, rx);
    Matrix_Multiply(&m, m, rz);
    Matrix_Multiply(&m, m, scale);
    Matrix_Multiply(&m, m, translation);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(built.m[i], m.m[i], 1e-5) << i;
  }
}

// A translation added to the world is the world times the translation, bit for bit, whatever the world
// was left as: the identity set_identity leaves, a world set since, or one moved since; with offsets
// of every kind, -0, infinities, NaN and a denormal among them. The device is given the same matrix.
using D3DWorld = test::D3DRecording;

TEST_F(D3DWorld, AnAddedTranslationIsTheProductBitForBit) {
  const float offsets[][3] = {
      {0, 0, -5.25f}, {100, 2528, 0},   {0, 0, 0},         {-0.0f, 1, 2}, {1, -0.0f, 0},
      {0, 0, -0.0f},  {INFINITY, 0, 0}, {0, -INFINITY, 0}, {0, 0, NAN},   {1e-40f, 0, 0},
  };
  auto bits = [](const float* m) {
    std::array<uint32_t, 16> b;
    std::memcpy(b.data(), m, sizeof b);
    return b;
  };
  for (const auto& t : offsets) {
    for (const char* before : {"identity", "scaled", "moved"}) {
      GR_TransformSetIdentity();
      if (std::strcmp(before, "scaled") == 0) GR_TransformSetScaling(2, 3, 4);
      if (std::strcmp(before, "moved") == 0) GR_TransformAddTranslation(1, 2, 3);
      Matrix world, move, expected, got;
      GR_D3D_GetMatrix(MATRIX_WORLD, &world);
      GraphicsMatrix_BuildTranslation(&move, t[0], t[1], t[2]);
      Matrix_Multiply(&expected, world, move);
      GR_TransformAddTranslation(t[0], t[1], t[2]);
      GR_D3D_GetMatrix(MATRIX_WORLD, &got);
      SCOPED_TRACE(testing::Message() << before << " by " << t[0] << ", " << t[1] << ", " << t[2]);
      EXPECT_EQ(bits(got.m), bits(expected.m));
      EXPECT_EQ(bits(device.State().world), bits(expected.m));
    }
  }
}

using D3DLights = test::D3DRecording;

TEST_F(D3DLights, IndicesOutsideTheEightSlotsChangeNothing) {
  const ShaderLightState before = Graphics_LightsGetShaderState();
  for (int32_t index : {-1, 8, 9, INT32_MIN}) {
    EXPECT_FALSE(Graphics_LightsDefineDirection(index, 1, 0, 0, 0xFFFFFF)) << index;
    EXPECT_FALSE(Graphics_LightsDefinePoint(index, 1, 2, 3, 4, 0xFFFFFF)) << index;
    EXPECT_FALSE(Graphics_LightsEnable(index, true)) << index;
  }
  EXPECT_EQ(std::memcmp(&before, &Graphics_LightsGetShaderState(), sizeof before), 0);
  EXPECT_TRUE(device.calls.empty());
}

TEST_F(D3DLights, ADirectionalLightAndAPointLightShareASlotInTurn) {
  const ShaderLightState& s = Graphics_LightsGetShaderState();
  ASSERT_TRUE(Graphics_LightsDefineDirection(7, 0, 3, 4, 0x336699));
  EXPECT_FLOAT_EQ(s.direction[7][1], -0.6f);
  EXPECT_FLOAT_EQ(s.direction[7][2], -0.8f);
  EXPECT_FLOAT_EQ(s.colour[7][0], 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(s.colour[7][2], 0x33 / 255.0f);
  EXPECT_EQ(s.colour[7][3], 1.0f);
  EXPECT_EQ(device.State().lights[7].direction.y, 0.6f);
  // Redefined as a point light the direction is cleared, and the other way round.
  ASSERT_TRUE(Graphics_LightsDefinePoint(7, 1, 2, 3, 50, 0));
  EXPECT_EQ(s.direction[7][1], 0.0f);
  EXPECT_EQ(s.direction[7][3], 0.0f);
  EXPECT_EQ(s.positionRange[7][3], 50.0f);
  ASSERT_TRUE(Graphics_LightsDefineDirection(7, 1, 0, 0, 0));
  EXPECT_EQ(s.positionRange[7][0], 0.0f);
  EXPECT_EQ(s.positionRange[7][3], 0.0f);
  ASSERT_TRUE(Graphics_LightsEnable(7, true));
  EXPECT_EQ(s.enabled[7], 1.0f);
  ASSERT_TRUE(Graphics_LightsEnable(7, false));
  EXPECT_EQ(s.enabled[7], 0.0f);
}

// The device-side cores: a light index is taken modulo 8, colours arrive as BGR integers, a point
// light's linear attenuation is 1 / range (0 for range 0), and the ambient call also sets the white
// material.
TEST_F(D3DLights, DeviceCoresTakeTheIndexModuloEightAndFillTheLight) {
  const platform::gfx::DeviceState& d = device.State();
  GR_DefineDirectionalLight(9, 0, 0, 1, 0x336699);
  const platform::gfx::Light& one = d.lights[1];
  EXPECT_EQ(one.type, static_cast<uint32_t>(platform::gfx::LIGHT_DIRECTIONAL));
  EXPECT_FLOAT_EQ(one.diffuse.r, 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(one.diffuse.g, 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(one.diffuse.b, 0x33 / 255.0f);
  EXPECT_EQ(one.diffuse.a, 0.0f);
  EXPECT_EQ(one.direction.z, 1.0f);
  GR_DefinePointLight(-6, 1, 2, 3, 40, 0xFF);  // -6 & 7 is 2
  const platform::gfx::Light& two = d.lights[2];
  EXPECT_EQ(two.type, static_cast<uint32_t>(platform::gfx::LIGHT_POINT));
  EXPECT_EQ(two.position.y, 2.0f);
  EXPECT_EQ(two.range, 40.0f);
  EXPECT_EQ(two.attenuation0, 1.0f);
  EXPECT_FLOAT_EQ(two.attenuation1, 1.0f / 40.0f);
  EXPECT_EQ(two.attenuation2, 0.0f);
  GR_DefinePointLight(10, 0, 0, 0, 0, 0xFF);
  EXPECT_EQ(d.lights[2].attenuation1, 0.0f);
  GR_EnableLight(11, true);
  EXPECT_EQ(d.lightsEnabled, 1u << 3);
  GR_SetAmbientLight(0x11223344);
  EXPECT_EQ(d.renderStates[platform::gfx::RS_AMBIENT], 0x11443322u);
  EXPECT_EQ(d.material.diffuse.r, 1.0f);
  EXPECT_EQ(d.material.emissive.g, 0.0f);
  EXPECT_EQ(d.material.power, 1.0f);
}

// Model files on the file system held in memory: the save area and the bundle of test::MemoryFileFixture.
class D3DModelFiles : public test::MemoryFileFixture {
 protected:
  ~D3DModelFiles() override { GraphicsModel3D_FreeAll(); }
  int32_t ModelWithOneVertex() {
    const int32_t id = Model3D_Create();
    const float values[10] = {1, 2, 3};
    Model3D_AddCommand(id, MODEL_VERTEX, values);
    return id;
  }
  static constexpr const char* kModelText = "100\r\n1\r\n2 4 5 6 0 0 0 0 0 0 0\r\n";
};

TEST_F(D3DModelFiles, SavesGoIntoTheSaveAreaWithTheirFolders) {
  const int32_t id = ModelWithOneVertex();
  ASSERT_TRUE(GraphicsModel3D_SaveFile(id, "models/deep/one.txt"));
  const auto text = fs.Contents(kSave + "models/deep/one.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->rfind("100\r\n1\r\n2     1.0000     2.0000     3.0000", 0), 0u) << *text;
  // A backslash separates folders too.
  ASSERT_TRUE(GraphicsModel3D_SaveFile(id, "models\\two.txt"));
  EXPECT_TRUE(fs.Contents(kSave + "models/two.txt").has_value());
  EXPECT_FALSE(GraphicsModel3D_SaveFile(id + 100, "none.txt"));  // no such model
}

TEST_F(D3DModelFiles, NamesThatLeaveTheirFolderAreRefusedForSavingAndFinding) {
  const int32_t id = ModelWithOneVertex();
  fs.AddFile("/home/user/.local/share/escaped.txt", kModelText);
  fs.AddFile("/home/user/escaped.txt", kModelText);
  // Files the resolvers alone would reach: the names are refused before that.
  fs.AddFile(kSave + "abs.txt", kModelText);
  fs.AddFile(kBundle + "abs.txt", kModelText);
  fs.AddFile(kSave + "inside.txt", kModelText);
  const auto before = fs.Paths();
  std::string path = "stale";
  for (const char* name : {"../escaped.txt", "a/../../escaped.txt", "..\\escaped.txt", "a/../inside.txt",
                           "/home/user/.local/share/Proj/abs.txt", "/opt/game/abs.txt", ""}) {
    EXPECT_FALSE(GraphicsModel3D_SaveFile(id, name)) << name;
    EXPECT_FALSE(GraphicsModel3D_FindFile(name, &path)) << name;
    EXPECT_TRUE(path.empty()) << name;
  }
  EXPECT_FALSE(GraphicsModel3D_SaveFile(id, nullptr));
  EXPECT_FALSE(GraphicsModel3D_FindFile(nullptr, &path));
  EXPECT_EQ(fs.Paths(), before);
  EXPECT_TRUE(console.text.empty()) << console.text;
}

TEST_F(D3DModelFiles, TheSaveAreaIsSearchedBeforeTheBundle) {
  fs.AddFile(kBundle + "shipped.txt", kModelText);
  fs.AddFile(kBundle + "both.txt", kModelText);
  fs.AddFile(kSave + "both.txt", kModelText);
  fs.AddFolder(kSave + "folder.txt");
  std::string path;
  ASSERT_TRUE(GraphicsModel3D_FindFile("both.txt", &path));
  EXPECT_EQ(path, kSave + "both.txt");
  ASSERT_TRUE(GraphicsModel3D_FindFile("shipped.txt", &path));
  EXPECT_EQ(path, kBundle + "shipped.txt");
  EXPECT_FALSE(GraphicsModel3D_FindFile("missing.txt", &path));
  EXPECT_FALSE(GraphicsModel3D_FindFile("folder.txt", &path));  // a folder is no model file

  // What was found loads through the same file system.
  const int32_t id = Model3D_Create();
  ASSERT_TRUE(GraphicsModel3D_FindFile("shipped.txt", &path));
  ASSERT_TRUE(Model3D_Load(id, path.c_str()));
  ASSERT_EQ(GraphicsModel3D_Get(id)->commandCount, 1);
  EXPECT_EQ(GraphicsModel3D_Get(id)->commands[0].values[1].f, 5.0f);

  // Without a save area the bundle still answers, and a read reports no refused save.
  File_SetSaveArea(nullptr);
  ASSERT_TRUE(GraphicsModel3D_FindFile("both.txt", &path));
  EXPECT_EQ(path, kBundle + "both.txt");
  EXPECT_TRUE(console.text.empty()) << console.text;
}

TEST_F(D3DModelFiles, ScriptCommandsRoundIntegersAndCloseFromAHalf) {
  const int32_t id = Model3D_Create();
  const double cylinder[10] = {0.25, 0, 0, 1, 1, 1, 1, 1, 0.5, 24.5};
  GraphicsModel3D_AddScriptCommand(id, MODEL_CYLINDER, cylinder);
  const double colour[10] = {1, 2, 3, 255.5, 0.5};
  GraphicsModel3D_AddScriptCommand(id, MODEL_VERTEX_COLOUR, colour);
  const double open[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0.49, 3.5};
  GraphicsModel3D_AddScriptCommand(id, MODEL_CONE, open);
  const Model3D* m = GraphicsModel3D_Get(id);
  ASSERT_EQ(m->commandCount, 3);
  EXPECT_EQ(m->commands[0].values[0].f, 0.25f);
  EXPECT_EQ(m->commands[0].values[8].i, 1);
  EXPECT_EQ(m->commands[0].values[9].i, 24);
  EXPECT_EQ(m->commands[1].values[3].i, 256);
  EXPECT_EQ(m->commands[1].values[4].f, 0.5f);
  EXPECT_EQ(m->commands[2].values[8].i, 0);
  EXPECT_EQ(m->commands[2].values[9].i, 4);
}

}  // namespace
