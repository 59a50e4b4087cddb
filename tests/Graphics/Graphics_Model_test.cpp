// 3-D models: recording into plain lists, replay, recolouring, and the model text file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "runner/Graphics/Graphics_Testing.h"
#include "tests/support/D3DTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

using namespace platform::gfx;

namespace {

class D3DModel : public test::D3DRecording {
 protected:
  int32_t NewModel() { return Model3D_Create(); }
  void Add(int32_t id, int32_t kind, std::initializer_list<float> values) {
    float v[10] = {};
    int i = 0;
    for (float f : values) v[i++] = f;
    Model3D_AddCommand(id, kind, v);
  }
  void Vertex(int32_t id, float x, float y) { Add(id, MODEL_VERTEX, {x, y, 0}); }
};

TEST_F(D3DModel, StripsAndLineStripsAreRecordedAsLists) {
  const int32_t strip = NewModel(), lines = NewModel();
  Add(strip, MODEL_BEGIN, {pr_trianglestrip});
  for (int i = 0; i < 5; ++i) Vertex(strip, static_cast<float>(i), static_cast<float>(i * i));
  Add(strip, MODEL_END, {});
  Add(lines, MODEL_BEGIN, {pr_linestrip});
  for (int i = 0; i < 4; ++i) Vertex(lines, static_cast<float>(i), 0);
  Add(lines, MODEL_END, {});
  Model3D_Draw(strip, 0, 0, 0, -1);
  Model3D_Draw(lines, 0, 0, 0, -1);
  ASSERT_EQ(device.draws.size(), 2u);
  EXPECT_EQ(device.draws[0].type, PT_TRIANGLELIST);
  const auto t = Vertices(device.draws[0]);
  ASSERT_EQ(t.size(), 9u);
  const int expected[9] = {0, 1, 2, 3, 2, 1, 2, 3, 4};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i].x, static_cast<float>(expected[i])) << i;
  EXPECT_EQ(device.draws[1].type, PT_LINELIST);
  const auto l = Vertices(device.draws[1]);
  ASSERT_EQ(l.size(), 6u);
  const int pairs[6] = {0, 1, 1, 2, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l[i].x, static_cast<float>(pairs[i])) << i;
}

TEST_F(D3DModel, SecondDrawReplaysWithoutRunningTheCommands) {
  const int32_t id = NewModel();
  Add(id, MODEL_BLOCK, {0, 0, 0, 1, 1, 1, 1, 1});
  const uint64_t before = GraphicsModel3D_Recordings();
  Model3D_Draw(id, 10, 20, 30, -1);
  Model3D_Draw(id, 10, 20, 30, -1);
  EXPECT_EQ(GraphicsModel3D_Recordings(), before + 1);
  ASSERT_EQ(device.draws.size(), 2u);
  EXPECT_EQ(device.draws[1].primitiveCount, 12u);
  EXPECT_EQ(device.draws[1].texture.id, 0u);  // texture -1: a batch without a texture
  // One static buffer, made on the first replay.
  EXPECT_EQ(device.Count(RecOp::CreateVertexBuffer), 1u);
  // The world transform is moved for the replay and put back after it.
  EXPECT_EQ(device.State().world[12], 0.0f);
  bool moved = false;
  for (const RecCall& c : device.calls) moved |= c.op == RecOp::SetTransform && c.a == TS_WORLD;
  EXPECT_TRUE(moved);
  // Another texture handle records again.
  const int32_t texture = Texture_Create(8, 8, false);
  Model3D_Draw(id, 0, 0, 0, texture);
  EXPECT_EQ(GraphicsModel3D_Recordings(), before + 2);
  EXPECT_EQ(device.draws.back().texture, Texture_GetDeviceTexture(texture)->texture);
}

TEST_F(D3DModel, OnlyVerticesThatTookTheDrawColourAreRecoloured) {
  const int32_t plain = NewModel(), fixed = NewModel();
  Add(plain, MODEL_BEGIN, {pr_pointlist});
  Vertex(plain, 0, 0);
  Add(plain, MODEL_VERTEX_COLOUR, {1, 0, 0, static_cast<float>(0x0000FF), 1});
  Add(plain, MODEL_END, {});
  Add(fixed, MODEL_BEGIN, {pr_pointlist});
  Add(fixed, MODEL_VERTEX_COLOUR, {1, 0, 0, static_cast<float>(0x00FF00), 1});
  Add(fixed, MODEL_END, {});
  Draw_SetColour(0x0000FF);  // the same red as the explicit vertex
  Model3D_Draw(plain, 0, 0, 0, -1);
  Model3D_Draw(fixed, 0, 0, 0, -1);
  const uint64_t recordings = GraphicsModel3D_Recordings();
  Draw_SetColour(0xFF0000);  // blue
  device.ClearLog();
  Model3D_Draw(plain, 0, 0, 0, -1);
  Model3D_Draw(fixed, 0, 0, 0, -1);
  EXPECT_EQ(GraphicsModel3D_Recordings(), recordings);
  ASSERT_EQ(device.draws.size(), 2u);
  const auto p = Vertices(device.draws[0]);
  EXPECT_EQ(p[0].colour, 0xFF0000FEu);                          // recoloured blue, bit 0 clear
  EXPECT_EQ(p[1].colour, 0xFFFF0001u);                          // explicit red keeps its colour and mark
  EXPECT_EQ(Vertices(device.draws[1])[0].colour, 0xFF01FF01u);  // red's low bit set too
  // A recoloured batch makes its buffer again; an unchanged one is reused.
  EXPECT_EQ(device.Count(RecOp::CreateVertexBuffer), 1u);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(D3DModel, SavedTextMatchesAnIndependentlyFormattedReference) {
  const int32_t id = NewModel();
  Add(id, MODEL_BEGIN, {4});
  Add(id, MODEL_VERTEX_COLOUR, {1.5f, -2.25f, 3, 16777215, 0.5f});
  Add(id, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, {-1000.125f, 0.0001f, 12345.5f, 0, 0, 1, 0.25f, 0.75f, 255, 1});
  Add(id, MODEL_END, {});
  Add(id, MODEL_CYLINDER, {0, 0, 0, 32, 32, 64, 1, 2, 1, 24});
  Add(id, MODEL_ELLIPSOID, {-5, -5, -5, 5, 5, 5, 1, 1, 16});
  test::TempDir dir;
  ASSERT_TRUE(Model3D_Save(id, dir.File("m.txt").c_str()));
  const std::string reference = ReadAll(test::SourcePath("Graphics/data/model_reference.txt"));
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(ReadAll(dir.File("m.txt")), reference);

  // Loading gives the same commands back, integer fields as integers.
  const int32_t loaded = NewModel();
  ASSERT_TRUE(Model3D_Load(loaded, dir.File("m.txt").c_str()));
  const Model3D* a = GraphicsModel3D_Get(id);
  const Model3D* b = GraphicsModel3D_Get(loaded);
  ASSERT_EQ(b->commandCount, a->commandCount);
  for (int32_t k = 0; k < a->commandCount; ++k) {
    EXPECT_EQ(b->commands[k].kind, a->commands[k].kind);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b->commands[k].values[i].i, a->commands[k].values[i].i) << k << " " << i;
  }
  EXPECT_EQ(b->commands[4].values[8].i, 1);
  EXPECT_EQ(b->commands[4].values[9].i, 24);
}

TEST_F(D3DModel, LoadRefusesOtherHeadersAndReadsMissingLinesAsEmpty) {
  test::TempDir dir;
  const int32_t id = NewModel();
  Add(id, MODEL_BLOCK, {0, 0, 0, 1, 1, 1, 1, 1});
  WriteAll(dir.File("bad.txt"), "101\r\n1\r\n10 0 0 0 1 1 1 1 1 0 0\r\n");
  EXPECT_FALSE(Model3D_Load(id, dir.File("bad.txt").c_str()));
  EXPECT_EQ(GraphicsModel3D_Get(id)->commandCount, 0);
  EXPECT_FALSE(Model3D_Load(id, dir.File("missing.txt").c_str()));

  // LF, CR and NUL all end lines; blank lines are skipped; a short line keeps the previous line's later
  // values; the count is the file's, and a line it lacks counts as empty (a copy of the last command).
  WriteAll(dir.File("m.txt"), std::string("100\n5\r\r\n10 1 2 3 4 5 6 7 8 9 10\n\n14 -1") + std::string(1, '\0') +
                                  "11 0 0 0 1 1 1 1 1 1.9 24.7");
  ASSERT_TRUE(Model3D_Load(id, dir.File("m.txt").c_str()));
  const Model3D* m = GraphicsModel3D_Get(id);
  ASSERT_EQ(m->commandCount, 5);
  for (int32_t k = 3; k < 5; ++k) {
    EXPECT_EQ(m->commands[k].kind, 11);
    EXPECT_EQ(m->commands[k].values[9].i, 24);
  }
  EXPECT_EQ(m->commands[0].kind, MODEL_BLOCK);
  EXPECT_EQ(m->commands[0].values[9].f, 10.0f);
  EXPECT_EQ(m->commands[1].kind, MODEL_WALL);
  EXPECT_EQ(m->commands[1].values[0].f, -1.0f);
  EXPECT_EQ(m->commands[1].values[1].f, 2.0f);
  EXPECT_EQ(m->commands[2].values[8].i, 1);  // truncated
  EXPECT_EQ(m->commands[2].values[9].i, 24);

  // Each command is 44 bytes, from a file of a few: a count of more than a model may hold is refused,
  // and leaves the model empty; a count at the bound loads, its missing lines as empty ones.
  WriteAll(dir.File("many.txt"), "100\n4194305\n0\n");
  EXPECT_FALSE(Model3D_Load(id, dir.File("many.txt").c_str()));
  EXPECT_EQ(GraphicsModel3D_Get(id)->commandCount, 0);
  WriteAll(dir.File("many.txt"), "100\n4194304\n0\n");
  ASSERT_TRUE(Model3D_Load(id, dir.File("many.txt").c_str()));
  EXPECT_EQ(GraphicsModel3D_Get(id)->commandCount, 1 << 22);
}

TEST_F(D3DModel, IdsAreReusedAndBadIdsIgnored) {
  const int32_t a = NewModel(), b = NewModel();
  EXPECT_EQ(b, a + 1);
  Model3D_Destroy(a);
  EXPECT_EQ(GraphicsModel3D_Get(a), nullptr);
  EXPECT_EQ(NewModel(), a);
  for (int32_t bad : {-1, 1000}) {
    Model3D_Clear(bad);
    Model3D_Destroy(bad);
    Model3D_Draw(bad, 0, 0, 0, -1);
    Add(bad, MODEL_END, {});
  }
  for (int i = 0; i < 40; ++i) NewModel();  // the table grows past several 16-slot steps
  EXPECT_NE(GraphicsModel3D_Get(b), nullptr);
}

}  // namespace
