// Vertex formats and script vertex buffers: building formats, both writer sets, submitting (within
// what was written), freezing, creation from data buffers, and triangles on the GL device.
#include "runner/Graphics/Graphics_VertexBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/ShaderTestSupport.h"

using namespace platform::gfx;
using test::Real;

namespace {

class VertexBuffers : public ::testing::Test {
 protected:
  void SetUp() override { test::Graphics_Begin(&device, 640, 480); }
  const Code_Hooks installed = Code_State().hooks;
  void TearDown() override {
    GraphicsVertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Code_SetHooks(installed);
    test::Graphics_End();
  }
  double Call(const char* name, std::vector<SValue> args = {}) { return calls.Call(name, std::move(args)); }
  int32_t Format(std::initializer_list<const char*> adds) {
    Call("vertex_format_begin");
    for (const char* add : adds) Call(add);
    return static_cast<int32_t>(Call("vertex_format_end"));
  }
  // Expects the call to report `text` (fatal or not) and clears the report.
  void ExpectError(const std::string& text) {
    EXPECT_TRUE(test::Has(calls.LastError(), text)) << "wanted: " << text << "\ngot: " << calls.LastError();
    calls.ClearErrors();
  }
  RecordingDevice device;
  test::ScriptBuiltins calls;
};

TEST_F(VertexBuffers, FormatsLayOutElementsAndDeclarations) {
  const int32_t id =
      Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_textcoord"});
  const VertexFormat* f = VertexFormat_Get(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(id, kVertexFormatIdBase);
  EXPECT_EQ(f->stride, 24);
  ASSERT_EQ(f->elements.size(), 3u);
  EXPECT_EQ(f->elements[1].offset, 12);
  EXPECT_EQ(f->elements[2].offset, 16);
  EXPECT_EQ(f->mask, 7u);
  const auto* decl = device.Declaration(f->declaration);
  ASSERT_NE(decl, nullptr);
  ASSERT_EQ(decl->size(), 4u);
  EXPECT_EQ((*decl)[0].usage, DECLUSAGE_POSITION);
  EXPECT_EQ((*decl)[0].type, DECLTYPE_FLOAT3);
  EXPECT_EQ((*decl)[1].usage, DECLUSAGE_COLOR);
  EXPECT_EQ((*decl)[1].type, DECLTYPE_D3DCOLOR);
  EXPECT_EQ((*decl)[2].usage, DECLUSAGE_TEXCOORD);
  EXPECT_EQ((*decl)[2].offset, 16);
  EXPECT_EQ((*decl)[3].stream, 0xFF);
  EXPECT_EQ((*decl)[3].type, DECLTYPE_UNUSED);

  const VertexFormat* two = VertexFormat_Get(
      Format({"vertex_format_add_position_3d", "vertex_format_add_textcoord", "vertex_format_add_textcoord"}));
  const auto* decl2 = device.Declaration(two->declaration);
  EXPECT_EQ((*decl2)[1].usageIndex, 0);
  EXPECT_EQ((*decl2)[2].usageIndex, 1);
  EXPECT_EQ(VertexFormat_Get(kVertexFormatIdBase + 2), nullptr);
  EXPECT_EQ(VertexFormat_Get(5), nullptr);
}

TEST_F(VertexBuffers, FormatBuilderErrors) {
  Call("vertex_format_begin");
  for (int i = 0; i < 32; ++i) Call("vertex_format_add_normal");
  EXPECT_EQ(calls.LastError(), "");
  Call("vertex_format_add_normal");
  ExpectError("vertex_format_add_normal(): Too many elements");
  Call("vertex_format_begin");
  ExpectError("vertex_format_begin(): Can't start a new format, still creating another one.");
  EXPECT_FALSE(calls.Fatal());
  Call("vertex_format_end");
  Call("vertex_format_end");
  ExpectError("vertex_format_end(): Can't end format, you haven't started one yet.");
  Call("vertex_format_add_colour");
  ExpectError("vertex_format_add_colour(): haven't started a new format.");
  Call("vertex_format_begin");
  Call("vertex_format_add_custom", {Real(7), Real(1)});
  ExpectError("vertex_format_add_custom(): illegal types");
  Call("vertex_format_add_custom", {Real(1), Real(15)});
  ExpectError("vertex_format_add_custom(): illegal usage");
  Call("vertex_format_add_custom", {test::Text("x"), Real(1)});
  ExpectError("vertex_format_add_custom(): incorrect formats.");
  Call("vertex_format_add_custom", {Real(6), Real(13)});
  EXPECT_EQ(VertexFormat_Get(static_cast<int32_t>(Call("vertex_format_end")))->stride, 4);
}

TEST_F(VertexBuffers, ValidatingWritersFillElementsInAnyOrder) {
  const int32_t format = Format({"vertex_format_add_position_3d", "vertex_format_add_textcoord",
                                 "vertex_format_add_textcoord", "vertex_format_add_colour"});
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer"));
  ASSERT_EQ(Call("vertex_begin", {Real(vb), Real(format)}), 0.0);
  Call("vertex_colour", {Real(vb), Real(0x0000FF), Real(0.5)});  // colour before the position is fine
  Call("vertex_position_3d", {Real(vb), Real(1), Real(2), Real(3)});
  Call("vertex_float2", {Real(vb), Real(4), Real(5)});
  Call("vertex_float2", {Real(vb), Real(6), Real(7)});
  EXPECT_EQ(calls.LastError(), "");
  const VertexBuffer* b = VertexBuffer_Get(vb);
  EXPECT_EQ(b->vertexCount, 1);
  EXPECT_EQ(b->writeLength, 32u);
  float f[7];
  std::memcpy(f, b->data, sizeof f);
  EXPECT_EQ(std::vector<float>(f, f + 7), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
  uint32_t colour = 0;
  std::memcpy(&colour, b->data + 28, 4);
  EXPECT_EQ(colour, 0x7FFF0000u);  // red, alpha trunc(0.5 x 255)

  Call("vertex_position_3d", {Real(vb), Real(1), Real(2), Real(3)});
  Call("vertex_position_3d", {Real(vb), Real(1), Real(2), Real(3)});
  ExpectError("VERTEX BUILDER: element already written, must write the whole vertex first");
  Call("vertex_normal", {Real(vb), Real(0), Real(0), Real(1)});
  ExpectError("VERTEX BUILDER: Vertex format does not contain selected type.");
  Call("vertex_end", {Real(vb)});
  ExpectError("vertex_end: Must finish writing vertex before end.");
  Call("vertex_position", {Real(vb), Real(1)});
  ExpectError("VERTEX BUILDER: Illegal argument count");
  Call("vertex_submit", {Real(vb), Real(4), Real(-1)});
  ExpectError("vertex_submit: Must finish with vertex_end() before submitting.");
}

// vertex_argb stores the value's low 32 bits as the colour word in both writer sets: an opaque colour
// lies above the largest 32-bit integer as a number.
TEST_F(VertexBuffers, ArgbWordsAreTheValuesLow32Bits) {
  const int32_t format = Format({"vertex_format_add_colour"});
  struct Row {
    double value;
    uint32_t word;
  };
  const Row rows[] = {{4294901760.0, 0xFFFF0000u},
                      {2147483648.0, 0x80000000u},
                      {2130771712.0, 0x7F00FF00u},
                      {-1.0, 0xFFFFFFFFu},
                      {1.9, 1u},
                      {8589934593.0, 1u}};
  for (const bool validating : {true, false}) {
    VertexBuilder_RegisterFunctions(validating);
    const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer"));
    Call("vertex_begin", {Real(vb), Real(format)});
    for (const Row& row : rows) Call("vertex_argb", {Real(vb), Real(row.value)});
    Call("vertex_end", {Real(vb)});
    EXPECT_EQ(calls.LastError(), "");
    const VertexBuffer* b = VertexBuffer_Get(vb);
    ASSERT_EQ(b->vertexCount, static_cast<int32_t>(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
      uint32_t word = 0;
      std::memcpy(&word, b->data + 4 * i, 4);
      EXPECT_EQ(word, rows[i].word) << rows[i].value << (validating ? " validating" : " fast");
    }
  }
  VertexBuilder_RegisterFunctions(true);
}

TEST_F(VertexBuffers, FastWritersAppendAndSubmitOnlyWholeVertices) {
  const int32_t format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer_ext", {Real(12)}));
  VertexBuilder_RegisterFunctions(false);
  Call("vertex_begin", {Real(vb), Real(format)});
  for (int i = 0; i < 3; ++i) {
    Call("vertex_position", {Real(vb), Real(i), Real(i)});
    Call("vertex_colour", {Real(vb), Real(0xFFFFFF), Real(1)});
  }
  Call("vertex_position", {Real(vb), Real(9), Real(9)});  // half a vertex
  ASSERT_EQ(Call("vertex_end", {Real(vb)}), 0.0);
  EXPECT_EQ(calls.LastError(), "");
  // Writes to something that is not a buffer being written are dropped, not followed.
  Call("vertex_position", {Real(1000), Real(1), Real(1)});
  Call("vertex_position", {Real(-3), Real(1), Real(1)});
  const VertexBuffer* b = VertexBuffer_Get(vb);
  EXPECT_EQ(b->vertexCount, 3);
  EXPECT_EQ(b->writeLength, 44u);
  device.ClearLog();
  Call("vertex_submit", {Real(vb), Real(pr_trianglelist), Real(-1)});
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].primitiveCount, 1u);
  EXPECT_EQ(device.draws[0].vertices.size(), 36u);
  EXPECT_EQ(device.draws[0].declaration, VertexFormat_Get(format)->declaration);
  // The declaration does not outlive the draw.
  EXPECT_EQ(device.State().declaration.id, 0u);
  VertexBuilder_RegisterFunctions(true);
  Call("vertex_begin", {Real(vb), Real(format)});
  Call("vertex_position", {Real(vb), Real(9), Real(9)});
  Call("vertex_end", {Real(vb)});
  ExpectError("vertex_end: Must finish writing vertex before end.");
}

TEST_F(VertexBuffers, FastWritersReadArgumentsThatAreNotRealsAsZero) {
  const int32_t format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer"));
  VertexBuilder_RegisterFunctions(false);
  Call("vertex_begin", {Real(vb), Real(format)});
  SValue seven{};
  CodeValue_SetInt32(&seven, 7);
  Call("vertex_position", {Real(vb), seven, Real(5)});
  Call("vertex_colour", {Real(vb), Real(0x0000FF), test::Text("1")});
  VertexBuilder_RegisterFunctions(true);
  EXPECT_EQ(calls.LastError(), "");
  const VertexBuffer* b = VertexBuffer_Get(vb);
  ASSERT_EQ(b->vertexCount, 1);
  float xy[2];
  uint32_t colour = 1;
  std::memcpy(xy, b->data, 8);
  std::memcpy(&colour, b->data + 8, 4);
  EXPECT_EQ(xy[0], 0.0f);
  EXPECT_EQ(xy[1], 5.0f);
  EXPECT_EQ(colour, 0x00FF0000u);  // red, alpha 0
}

TEST_F(VertexBuffers, SizesAndRefusals) {
  EXPECT_EQ(VertexBuffer_Get(static_cast<int32_t>(Call("vertex_create_buffer_ext", {Real(100.7)})))->capacity, 256u);
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer_ext", {Real(300.7)}));
  EXPECT_EQ(Call("vertex_get_buffer_size", {Real(vb)}), 300.0);
  EXPECT_EQ(Call("vertex_create_buffer_ext", {Real(-5)}), -1.0);
  ExpectError("vertex_create_buffer: Illegal argument type");
  EXPECT_EQ(Call("vertex_create_buffer_ext", {Real(1e12)}), -1.0);
  ExpectError("vertex_create_buffer: Illegal argument type");
  EXPECT_EQ(Call("vertex_get_number", {Real(77)}), -1.0);
  ExpectError("vertex_get_number: specified vertex buffer doesn't exists");
  test::ScopedErrorRecorder recorder;
  EXPECT_EQ(Call("vertex_get_buffer_size", {Real(77)}), -1.0);
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_TRUE(test::Has(recorder.errors[0], "Vertex Buffer index is out of range"));

  const int32_t format = Format({"vertex_format_add_position"});
  Call("vertex_begin", {Real(vb), Real(format)});
  Call("vertex_position", {Real(vb), Real(1), Real(2)});
  Call("vertex_end", {Real(vb)});
  Call("vertex_submit", {Real(vb), Real(6), Real(-1)});
  ExpectError("vertex_submit: Primitive type error.");
  Call("vertex_begin", {Real(vb), Real(format + 5)});
  ExpectError("vertex_create_buffer: Illegal vertex format specified");
  ASSERT_EQ(Call("vertex_freeze", {Real(vb)}), -1.0);
  EXPECT_TRUE(VertexBuffer_Get(vb)->frozen);
  Call("vertex_begin", {Real(vb), Real(format)});
  ExpectError("vertex_begin: Illegal vertex buffer specified.");
  Call("vertex_freeze", {Real(vb)});
  ExpectError("vertex_freeze: Illegal vertex buffer specified.");
  EXPECT_EQ(Call("vertex_get_number", {Real(vb)}), 1.0);
  Call("vertex_delete_buffer", {Real(vb)});
  Call("vertex_delete_buffer", {Real(vb)});
  ExpectError("vertex_delete_buffer: Invalid vertex buffer specified");
}

// The graphics module's shut-down gives back the device buffers of frozen buffers before the device
// goes; the records stay until the buffers are deleted.
TEST_F(VertexBuffers, ShutDownReleasesTheDeviceBuffersOfFrozenBuffers) {
  const int32_t format = Format({"vertex_format_add_position"});
  const size_t pooled = device.LiveVertexBuffers();
  int32_t frozen[2];
  for (int32_t& vb : frozen) {
    vb = static_cast<int32_t>(Call("vertex_create_buffer"));
    Call("vertex_begin", {Real(vb), Real(format)});
    for (int i = 0; i < 3; ++i) Call("vertex_position", {Real(vb), Real(i), Real(0)});
    Call("vertex_end", {Real(vb)});
    Call("vertex_freeze", {Real(vb)});
  }
  ASSERT_EQ(device.LiveVertexBuffers(), pooled + 2);
  GR_D3D_EndFrame(false);
  GR_FreeResources();
  EXPECT_EQ(device.LiveVertexBuffers(), 0u);
  for (int32_t vb : frozen) EXPECT_NE(VertexBuffer_Get(vb), nullptr);
}

// What each call answers on success, with either handler set: 0 for begin and end, -1 for the calls
// that answer nothing (writers, submit, freeze, delete).
TEST_F(VertexBuffers, SuccessfulCallsAnswerZeroOnlyForBeginAndEnd) {
  const int32_t format = Format({"vertex_format_add_position"});
  for (const bool validating : {true, false}) {
    VertexBuilder_RegisterFunctions(validating);
    const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer"));
    const struct {
      const char* name;
      std::vector<SValue> args;
      double result;
    } rows[] = {
        {"vertex_begin", {Real(vb), Real(format)}, 0},
        {"vertex_position", {Real(vb), Real(1), Real(2)}, -1},
        {"vertex_end", {Real(vb)}, 0},
        {"vertex_submit", {Real(vb), Real(4), Real(-1)}, -1},
        {"vertex_freeze", {Real(vb)}, -1},
        {"vertex_delete_buffer", {Real(vb)}, -1},
    };
    for (const auto& row : rows) {
      EXPECT_EQ(Call(row.name, row.args), row.result) << row.name << (validating ? "" : " (fast)");
      EXPECT_EQ(calls.LastError(), "") << row.name;
    }
  }
  VertexBuilder_RegisterFunctions(true);
}

// Without a device (a headless run) a buffer still freezes, counts and submits; nothing is reported.
TEST_F(VertexBuffers, WithoutADeviceFreezingAndSubmittingReportNothing) {
  const int32_t format = Format({"vertex_format_add_position"});
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer"));
  Call("vertex_begin", {Real(vb), Real(format)});
  Call("vertex_position", {Real(vb), Real(1), Real(2)});
  Call("vertex_end", {Real(vb)});
  Graphics_SetDevice(nullptr);
  struct Step {
    const char* name;
    std::vector<SValue> args;
  };
  const Step steps[] = {
      {"vertex_freeze", {Real(vb)}},
      {"vertex_submit", {Real(vb), Real(4), Real(-1)}},
      {"vertex_get_number", {Real(vb)}},
  };
  for (const Step& step : steps) {
    Call(step.name, step.args);
    EXPECT_EQ(calls.LastError(), "") << step.name;
    EXPECT_FALSE(calls.Fatal()) << step.name;
  }
  EXPECT_TRUE(VertexBuffer_Get(vb)->frozen);
  EXPECT_EQ(Call("vertex_get_number", {Real(vb)}), 1.0);
  Graphics_SetDevice(&device);
}

TEST_F(VertexBuffers, ValidatingWritersGrowByHalfAndAVertex) {
  const int32_t format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});  // 16 bytes
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer_ext", {Real(0)}));
  Call("vertex_begin", {Real(vb), Real(format)});
  for (int i = 0; i < 17; ++i) {
    Call("vertex_position_3d", {Real(vb), Real(i), Real(0), Real(0)});
    Call("vertex_colour", {Real(vb), Real(0), Real(1)});
  }
  const VertexBuffer* b = VertexBuffer_Get(vb);
  EXPECT_EQ(b->capacity, 256u + 128u + 16u);
  EXPECT_EQ(b->vertexCount, 17);
  float x = 0;
  std::memcpy(&x, b->data + 16 * 16, 4);
  EXPECT_EQ(x, 16.0f);
}

TEST_F(VertexBuffers, ModuleBuildsFormatsPacksColoursAndWritesElements) {
  const struct {
    uint32_t colour;
    double alpha;
    uint32_t want;
  } kColours[] = {{0x0000FF, 0.5, 0x7FFF0000u},         {0x123456, 1.0, 0xFF563412u},
                  {0xAB123456, 1.0, 0xFF563412u},  // the top byte is no part of the colour
                  {0x00FF00, -0.2, 0x0000FF00u},        {0x00FF00, 7.0, 0xFF00FF00u},
                  {0x00FF00, std::nan(""), 0x0000FF00u}};
  for (const auto& c : kColours) EXPECT_EQ(GraphicsVertexBuffer_PackColour(c.colour, c.alpha), c.want) << c.alpha;

  EXPECT_EQ(GraphicsVertexFormat_EndBuild(), -1);
  EXPECT_EQ(GraphicsVertexFormat_BuildAdd(VF_FLOAT2, VF_POSITION), EVertexFormatAdd::NotBegun);
  ASSERT_TRUE(GraphicsVertexFormat_BeginBuild());
  EXPECT_FALSE(GraphicsVertexFormat_BeginBuild());
  EXPECT_EQ(GraphicsVertexFormat_BuildAdd(VF_FLOAT2, VF_POSITION), EVertexFormatAdd::Added);
  EXPECT_EQ(GraphicsVertexFormat_BuildAdd(VF_COLOUR, VF_USAGE_COLOUR), EVertexFormatAdd::Added);
  VertexFormat* format = VertexFormat_Get(GraphicsVertexFormat_EndBuild());
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->stride, 12);

  EXPECT_EQ(GraphicsVertexBuffer_CreateSized(-1), -1);
  EXPECT_EQ(GraphicsVertexBuffer_CreateSized(int64_t{kVertexBufferMaxBytes} + 1), -1);
  VertexBuffer* b = VertexBuffer_Get(GraphicsVertexBuffer_CreateSized(0));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->capacity, 256u);
  const float xy[2] = {3, 4};
  const uint32_t red = 0xFF0000FFu;
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, VF_POSITION, VF_FLOAT2, xy), EVertexWrite::NotBegun);
  GraphicsVertexBuffer_Begin(b, format);
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, VF_USAGE_COLOUR, VF_COLOUR, &red), EVertexWrite::Written);
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, 0, VF_COLOUR, &red), EVertexWrite::AlreadyWritten);
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, 0, VF_FLOAT3, xy), EVertexWrite::NotInFormat);
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, VF_TEXCOORD, VF_FLOAT2, xy), EVertexWrite::NotInFormat);
  EXPECT_EQ(b->vertexCount, 0);
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, VF_POSITION, VF_FLOAT2, xy), EVertexWrite::Written);
  EXPECT_EQ(b->vertexCount, 1);
  EXPECT_EQ(b->writeLength, 12u);
  float got[2];
  uint32_t colour = 0;
  std::memcpy(got, b->data, 8);
  std::memcpy(&colour, b->data + 8, 4);
  EXPECT_EQ(got[1], 4.0f);
  EXPECT_EQ(colour, red);
  EXPECT_EQ(GraphicsVertexBuffer_WriteElement(b, VF_POSITION, VF_FLOAT2, xy), EVertexWrite::Written);
  EXPECT_FALSE(GraphicsVertexBuffer_End(b));  // half a vertex
  EXPECT_EQ(b->contents, nullptr);

  // The fast writer counts elements, not types, and writes only into a buffer being written.
  GraphicsVertexBuffer_Begin(b, format);
  EXPECT_TRUE(GraphicsVertexBuffer_AppendElement(b, &red, 4));
  EXPECT_TRUE(GraphicsVertexBuffer_AppendElement(b, xy, 8));
  EXPECT_EQ(b->vertexCount, 1);
  EXPECT_EQ(b->writeLength, 12u);
  EXPECT_TRUE(GraphicsVertexBuffer_End(b));
  EXPECT_EQ(b->contents, format);
  EXPECT_FALSE(GraphicsVertexBuffer_AppendElement(b, xy, 8));
  EXPECT_FALSE(GraphicsVertexBuffer_AppendElement(nullptr, xy, 8));
  EXPECT_EQ(b->writeLength, 12u);
}

IBuffer* g_data = nullptr;
IBuffer* g_wrap = nullptr;

TEST_F(VertexBuffers, FromDataBuffers) {
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  IBuffer data(100, eBuffer_Fixed, 1), wrap(128, eBuffer_Wrap, 1);
  data.WriteRaw(bytes.data(), 100, 1);
  wrap.WriteRaw(bytes.data(), 100, 1);
  ASSERT_EQ(data.GetUsedSize(), 100);
  g_data = &data;
  g_wrap = &wrap;
  Code_Hooks buffers = Code_State().hooks;
  buffers.findBuffer = [](int32_t index) -> IBuffer* { return index == 3 ? g_data : index == 5 ? g_wrap : nullptr; };
  Code_SetHooks(buffers);
  const int32_t format =
      Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_textcoord"});
  const int32_t vb = static_cast<int32_t>(Call("vertex_create_buffer_from_buffer", {Real(3), Real(format)}));
  const VertexBuffer* b = VertexBuffer_Get(vb);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->vertexCount, 4);
  EXPECT_EQ(b->writeLength, 100u);
  EXPECT_EQ(b->capacity, 256u);
  device.ClearLog();
  Call("vertex_submit", {Real(vb), Real(pr_pointlist), Real(-1)});
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].vertices.size(), 96u);  // whole vertices only
  EXPECT_EQ(device.draws[0].vertices[95], 95);

  // Wrapping around the data buffer's end: 2 vertices from offset 120 of 128 bytes.
  const int32_t ext =
      static_cast<int32_t>(Call("vertex_create_buffer_from_buffer_ext", {Real(5), Real(format), Real(120), Real(2)}));
  const VertexBuffer* w = VertexBuffer_Get(ext);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->capacity, 48u);
  EXPECT_EQ(w->data[0], 0);  // byte 120 (not written, zero)
  EXPECT_EQ(w->data[8], 0);  // byte 0 again
  EXPECT_EQ(w->data[9], 1);
  Call("vertex_create_buffer_from_buffer_ext", {Real(3), Real(format), Real(0), Real(-4)});
  ExpectError("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
  Call("vertex_create_buffer_from_buffer_ext", {Real(3), Real(format), Real(0), Real(2e9)});
  ExpectError("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
  Call("vertex_create_buffer_from_buffer", {Real(4), Real(format)});
  ExpectError("vertex_create_buffer_from_buffer: specified buffer doesn't exists");
  Call("vertex_create_buffer_from_buffer", {Real(3), Real(12)});
  ExpectError("vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
  g_data = g_wrap = nullptr;
}

class VertexBuffersGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
  }
  void TearDown() override {
    GraphicsVertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    test::Graphics_End();
  }
  double Call(const char* name, std::vector<SValue> args = {}) { return calls.Call(name, std::move(args)); }
  static constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth);
  static constexpr int32_t kH = static_cast<int32_t>(test::kGlTestHeight);
  IDevice* device = nullptr;
  test::ScriptBuiltins calls;
};

TEST_F(VertexBuffersGl, TriangleListDrawsTheSamePixelsFrozenOrNot) {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  const double format = Call("vertex_format_end");
  const double vb = Call("vertex_create_buffer");
  Call("vertex_begin", {Real(vb), Real(format)});
  // A rectangle from (8, 6) to (24, 14) as two triangles, blue (0xBBGGRR).
  const double corners[6][2] = {{8, 6}, {24, 6}, {24, 14}, {24, 14}, {8, 14}, {8, 6}};
  for (const auto& c : corners) {
    Call("vertex_colour", {Real(vb), Real(0xFF0000), Real(1)});
    Call("vertex_position", {Real(vb), Real(c[0]), Real(c[1])});
  }
  Call("vertex_end", {Real(vb)});
  ASSERT_EQ(calls.LastError(), "");
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  Call("vertex_submit", {Real(vb), Real(pr_trianglelist), Real(-1)});
  const auto batched = test::GlTest_Read(device, 0, 0, kW, kH);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t expected = x >= 8 && x < 24 && y >= 6 && y < 14 ? 0xFF0000FFu : 0x00000000u;
      ASSERT_EQ(batched[static_cast<size_t>(y * kW + x)], expected) << x << "," << y;
    }
  }
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  Call("vertex_freeze", {Real(vb)});
  Call("vertex_submit", {Real(vb), Real(pr_trianglelist), Real(-1)});
  EXPECT_EQ(test::GlTest_Read(device, 0, 0, kW, kH), batched);
  EXPECT_EQ(calls.LastError(), "");
}

}  // namespace

namespace {

// Built-in ids are registry positions: each registrar adds exactly its names, in order, with its counts.
TEST(ShaderRegistration, NamesOrderAndCounts) {
  struct Entry {
    const char* name;
    int32_t args;
  };
  const std::vector<Entry> expected = {{"shader_set", 1},
                                       {"shader_reset", 0},
                                       {"shader_get_uniform", 2},
                                       {"shader_get_sampler_index", 2},
                                       {"shader_set_uniform_i", -1},
                                       {"shader_set_uniform_i_array", 2},
                                       {"shader_set_uniform_f", -1},
                                       {"shader_set_uniform_f_array", 2},
                                       {"shader_set_uniform_matrix", 1},
                                       {"shader_set_uniform_matrix_array", 2},
                                       {"shader_is_compiled", 1},
                                       {"shaders_are_supported", 0},
                                       {"texture_set_stage", 2},
                                       {"texture_get_texel_width", 1},
                                       {"texture_get_texel_height", 1},
                                       {"vertex_format_begin", 0},
                                       {"vertex_format_end", 0},
                                       {"vertex_format_add_position", 0},
                                       {"vertex_format_add_position_3d", 0},
                                       {"vertex_format_add_colour", 0},
                                       {"vertex_format_add_normal", 0},
                                       {"vertex_format_add_textcoord", 0},
                                       {"vertex_format_add_custom", 2},
                                       {"vertex_create_buffer", 0},
                                       {"vertex_create_buffer_ext", 1},
                                       {"vertex_delete_buffer", 1},
                                       {"vertex_begin", 2},
                                       {"vertex_end", 1},
                                       {"vertex_position", 3},
                                       {"vertex_position_3d", 4},
                                       {"vertex_colour", 3},
                                       {"vertex_argb", 2},
                                       {"vertex_texcoord", 3},
                                       {"vertex_normal", 4},
                                       {"vertex_float1", 2},
                                       {"vertex_float2", 3},
                                       {"vertex_float3", 4},
                                       {"vertex_float4", 5},
                                       {"vertex_ubyte4", 5},
                                       {"vertex_submit", 3},
                                       {"vertex_freeze", 1},
                                       {"vertex_get_number", 1},
                                       {"vertex_get_buffer_size", 1},
                                       {"vertex_create_buffer_from_buffer", 2},
                                       {"vertex_create_buffer_from_buffer_ext", 4}};
  test::ScriptBuiltins calls;  // shader, then format, then buffer registrars
  ASSERT_EQ(CodeFunction_Count(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_STREQ(CodeFunction_GetEntry(static_cast<int32_t>(i)).name, expected[i].name) << i;
    EXPECT_EQ(CodeFunction_GetEntry(static_cast<int32_t>(i)).argCount, expected[i].args) << expected[i].name;
  }
  // The release-mode switch re-points the builder names, and back.
  const TRoutine validating = CodeFunction_GetEntry(28).function;
  VertexBuilder_RegisterFunctions(false);
  EXPECT_NE(CodeFunction_GetEntry(28).function, validating);
  VertexBuilder_RegisterFunctions(true);
  EXPECT_EQ(CodeFunction_GetEntry(28).function, validating);
}

}  // namespace
