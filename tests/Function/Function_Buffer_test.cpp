// The buffer built-ins through the registry: the table's order and counts, the argument checks and
// their messages, and the transfers between data buffers and vertex buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"
#include "runner/Graphics/Graphics_VertexFormat.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/ShaderTestSupport.h"

namespace {

using test::Real;

SValue Str(const char* text) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, text);
  return v;
}

struct Entry {
  const char* name;
  int32_t argCount;
};

constexpr Entry kTable[] = {
    {"buffer_create", 3},
    {"buffer_delete", 1},
    {"buffer_write", 3},
    {"buffer_read", 2},
    {"buffer_poke", 4},
    {"buffer_peek", 3},
    {"buffer_seek", 3},
    {"buffer_save", 2},
    {"buffer_save_ext", 4},
    {"buffer_load", 1},
    {"buffer_load_ext", 3},
    {"buffer_load_partial", 5},
    {"buffer_save_async", 4},
    {"buffer_load_async", 4},
    {"buffer_async_group_begin", 1},
    {"buffer_async_group_end", 0},
    {"buffer_async_group_option", 2},
    {"buffer_copy", 5},
    {"buffer_fill", 5},
    {"buffer_get_size", 1},
    {"buffer_tell", 1},
    {"buffer_resize", 2},
    {"buffer_md5", 3},
    {"buffer_sha1", 3},
    {"buffer_base64_encode", 3},
    {"buffer_base64_decode", 1},
    {"buffer_base64_decode_ext", 3},
    {"buffer_sizeof", 1},
    {"buffer_get_address", 1},
    {"buffer_get_surface", 5},
    {"buffer_set_surface", 5},
    {"buffer_create_from_vertex_buffer", 3},
    {"buffer_create_from_vertex_buffer_ext", 5},
    {"buffer_copy_from_vertex_buffer", 5},
};

TEST(BufferRegistration, NamesOrderAndCountsFollowTheTable) {
  Function_Finalize();
  Buffer_RegisterFunctions();
  ASSERT_EQ(std::size(kTable), 34u);
  ASSERT_EQ(CodeFunction_Count(), 34);
  for (int32_t i = 0; i < 34; ++i) {
    EXPECT_STREQ(CodeFunction_GetEntry(i).name, kTable[i].name) << "at " << i;
    EXPECT_EQ(CodeFunction_GetEntry(i).argCount, kTable[i].argCount) << kTable[i].name;
  }
  Function_Finalize();
}

class BufferBuiltins : public test::MemoryFileFixture {
 protected:
  BufferBuiltins() {
    test::Graphics_Begin(&device, 64, 64);
    Buffer_RegisterFunctions();
  }
  ~BufferBuiltins() override {
    Buffer_ResetState();
    GraphicsVertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    test::Graphics_End();
  }
  // The result's text; "<real N>" for a real.
  std::string CallText(const char* name, std::vector<SValue> args) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = CodeValue_Undefined();
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
    for (SValue& a : args) Value_Free(&a);
    std::string out = CodeValue_Kind(&result) == VALUE_STRING ? result.str
                      : CodeValue_Kind(&result) == VALUE_REAL ? "<real " + std::to_string(result.val) + ">"
                                                              : "<other>";
    Value_Free(&result);
    return out;
  }
  double Call(const char* name, std::vector<SValue> args = {}) { return calls.Call(name, std::move(args)); }
  // The report since the last call of this, "" for none.
  std::string TakeError() {
    const std::string e = calls.LastError();
    calls.ClearErrors();
    return e;
  }

  platform::gfx::RecordingDevice device;
  test::ScriptBuiltins calls;  // the vertex built-ins, and error collection
};

TEST_F(BufferBuiltins, ArgumentChecksAndTheirMessages) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<SValue> args;
    double result;
    const char* error;  // "" for none
  };
  const double b = Call("buffer_create", {Real(4), Real(0), Real(1)});
  const double other = Call("buffer_create", {Real(4), Real(1), Real(1)});
  std::vector<Case> cases;
  cases.push_back({"size below 1", "buffer_create", {Real(0.5), Real(0), Real(1)}, -1, "buffer_create: Illegal size"});
  cases.push_back(
      {"alignment", "buffer_create", {Real(4), Real(0), Real(2048)}, -1, "buffer_create: Illegal alignment size"});
  // Past what one block can hold, with room for the alignment: the call fails and the program goes on.
  cases.push_back({"2 GiB", "buffer_create", {Real(2147483647), Real(0), Real(1)}, -1, "buffer_create: Out of memory"});
  cases.push_back({"2 GiB less the alignment",
                   "buffer_create",
                   {Real(2147483647 - 32), Real(1), Real(64)},
                   -1,
                   "buffer_create: Out of memory"});
  cases.push_back({"resize to 2 GiB", "buffer_resize", {Real(b), Real(2147483647)}, 0, ""});
  cases.push_back(
      {"string for a number type", "buffer_write", {Real(b), Real(1), Str("x")}, -1, "Wrong cvl type for buffer type"});
  cases.push_back(
      {"number for a string type", "buffer_write", {Real(b), Real(11), Real(1)}, -1, "Wrong cvl type for buffer type"});
  cases.push_back({"unknown id", "buffer_tell", {Real(99)}, -1, "Illegal Buffer Index"});
  cases.push_back({"kind", "buffer_seek", {Str("0"), Real(0), Real(0)}, -1, "Illegal argument type"});
  cases.push_back({"count", "buffer_get_size", {Real(b), Real(0)}, -1, "Illegal argument count"});
  cases.push_back({"never-used id deletes silently", "buffer_delete", {Real(77)}, 0, ""});
  cases.push_back({"copy to itself",
                   "buffer_copy",
                   {Real(b), Real(0), Real(1), Real(b), Real(0)},
                   0,
                   "Source and Destination buffers can't be the same"});
  cases.push_back({"copy from nothing",
                   "buffer_copy",
                   {Real(50), Real(0), Real(1), Real(other), Real(0)},
                   0,
                   "Illegal Source Buffer Index"});
  cases.push_back({"negative resize", "buffer_resize", {Real(b), Real(-1)}, 0, "buffer_resize: Illegal size"});
  cases.push_back({"missing file", "buffer_load", {Str("nothing.bin")}, -1, "Cannot load buffer file"});
  cases.push_back({"web address", "buffer_load", {Str("http://127.0.0.1/x.bin")}, -1, "Cannot load buffer file"});
  cases.push_back({"surface missing",
                   "buffer_get_surface",
                   {Real(b), Real(3), Real(0), Real(0), Real(0)},
                   -1,
                   "Error in buffer_get_surface(): surface does not exist"});
  cases.push_back({"set surface",
                   "buffer_set_surface",
                   {Real(b), Real(3), Real(0), Real(0), Real(0)},
                   -1,
                   "Error in buffer_set_surface(): Not yet implemented."});
  for (Case& c : cases) {
    TakeError();
    EXPECT_EQ(Call(c.name, std::move(c.args)), c.result) << c.what;
    const std::string error = TakeError();
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.what;
    } else {
      EXPECT_TRUE(test::Has(error, c.error)) << c.what << ": " << error;
    }
  }
  EXPECT_EQ(Buffer_GetByIndex(static_cast<int32_t>(b))->Size(), 4);
  EXPECT_EQ(CallText("buffer_md5", {Real(99), Real(0), Real(-1)}), "");
  // Four zero bytes, as Python's hashlib gives them.
  EXPECT_EQ(CallText("buffer_sha1", {Real(b), Real(0), Real(-1)}), "9069ca78e7450a285173431b3e52c5c25299e473");
}

TEST_F(BufferBuiltins, DeleteRefusesABufferInUse) {
  const int32_t b = static_cast<int32_t>(Call("buffer_create", {Real(4), Real(0), Real(1)}));
  Buffer_GetByIndex(b)->AddUse(1);
  Call("buffer_delete", {Real(b)});
  EXPECT_TRUE(test::Has(TakeError(), "Cannot delete buffer, it's in use"));
  ASSERT_NE(Buffer_GetByIndex(b), nullptr);
  Buffer_GetByIndex(b)->AddUse(-1);
  Call("buffer_delete", {Real(b)});
  EXPECT_EQ(Buffer_GetByIndex(b), nullptr);
}

TEST_F(BufferBuiltins, SaveLoadAndBase64RoundTrips) {
  const double b = Call("buffer_base64_decode", {Str("AQIDBA==")});  // 1 2 3 4, then zeros
  Call("buffer_save_ext", {Real(b), Str("four.bin"), Real(0), Real(4)});
  EXPECT_EQ(fs.Contents(test::kSave + "four.bin"), std::string("\x01\x02\x03\x04", 4));
  const double loaded = Call("buffer_load", {Str("four.bin")});
  ASSERT_GE(loaded, 0);
  EXPECT_EQ(Call("buffer_get_size", {Real(loaded)}), 4);
  EXPECT_EQ(CallText("buffer_base64_encode", {Real(loaded), Real(0), Real(-1)}), "AQIDBA==");
  Call("buffer_load_partial", {Real(loaded), Str("four.bin"), Real(2), Real(1), Real(0)});
  EXPECT_EQ(Call("buffer_peek", {Real(loaded), Real(0), Real(1)}), 3);
  EXPECT_EQ(TakeError(), "");

  // A save that fails answers 0 as one that works, says nothing and keeps the old file.
  fs.freeBytes = 2;
  console.text.clear();
  EXPECT_EQ(Call("buffer_save", {Real(b), Str("four.bin")}), 0);
  EXPECT_EQ(Call("buffer_save_ext", {Real(b), Str("four.bin"), Real(0), Real(4)}), 0);
  EXPECT_EQ(console.text, "");
  EXPECT_EQ(fs.Contents(test::kSave + "four.bin"), std::string("\x01\x02\x03\x04", 4));
  fs.freeBytes = -1;
  console.text.clear();
  Call("buffer_save", {Real(b), Str("four.bin")});
  EXPECT_EQ(console.text, "");
}

// A vertex buffer's bytes into data buffers and a data buffer's bytes into a vertex buffer.
TEST_F(BufferBuiltins, VertexBufferTransfersBothWays) {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");  // 8 bytes a vertex
  const double format = Call("vertex_format_end");
  // Three vertices made from a data buffer of floats 0 .. 5.
  const double data = Call("buffer_create", {Real(24), Real(0), Real(1)});
  for (int i = 0; i < 6; ++i) Call("buffer_write", {Real(data), Real(8), Real(i)});
  const double vb = Call("vertex_create_buffer_from_buffer", {Real(data), Real(format)});
  ASSERT_GE(vb, 0) << TakeError();

  const double whole = Call("buffer_create_from_vertex_buffer", {Real(vb), Real(1), Real(1)});
  ASSERT_GE(whole, 0) << TakeError();
  const IBuffer* w = Buffer_GetByIndex(static_cast<int32_t>(whole));
  ASSERT_EQ(w->Size(), 24);
  EXPECT_EQ(std::memcmp(w->GetDataPtr(), Buffer_GetByIndex(static_cast<int32_t>(data))->GetDataPtr(), 24), 0);

  const double part = Call("buffer_create_from_vertex_buffer_ext", {Real(vb), Real(0), Real(1), Real(2), Real(5)});
  ASSERT_GE(part, 0);
  EXPECT_EQ(Call("buffer_get_size", {Real(part)}), 8);  // cut to the one vertex left
  EXPECT_EQ(Call("buffer_peek", {Real(part), Real(4), Real(8)}), 5);

  const double grow = Call("buffer_create", {Real(1), Real(1), Real(1)});
  Call("buffer_copy_from_vertex_buffer", {Real(vb), Real(1), Real(1), Real(grow), Real(4)});
  EXPECT_EQ(Call("buffer_get_size", {Real(grow)}), 12);
  EXPECT_EQ(Call("buffer_peek", {Real(grow), Real(8), Real(8)}), 3);
  EXPECT_EQ(TakeError(), "");

  struct Refusal {
    const char* name;
    std::vector<SValue> args;
    const char* error;
  };
  std::vector<Refusal> refusals;
  refusals.push_back({"buffer_create_from_vertex_buffer",
                      {Real(99), Real(0), Real(1)},
                      "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."});
  refusals.push_back({"buffer_create_from_vertex_buffer",
                      {Real(vb), Real(0), Real(0)},
                      "buffer_create_from_vertex_buffer: Illegal alignment size"});
  refusals.push_back({"buffer_create_from_vertex_buffer_ext",
                      {Real(vb), Real(0), Real(1), Real(0), Real(0)},
                      "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."});
  refusals.push_back({"buffer_create_from_vertex_buffer_ext",
                      {Real(vb), Real(0), Real(1), Real(3), Real(1)},
                      "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."});
  refusals.push_back({"buffer_copy_from_vertex_buffer",
                      {Real(vb), Real(0), Real(1), Real(99), Real(0)},
                      "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"});
  refusals.push_back({"buffer_copy_from_vertex_buffer",
                      {Real(99), Real(0), Real(1), Real(grow), Real(0)},
                      "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"});
  for (Refusal& r : refusals) {
    Call(r.name, std::move(r.args));
    const std::string error = TakeError();
    EXPECT_TRUE(test::Has(error, r.error)) << r.error << "\ngot: " << error;
  }
  Call("vertex_freeze", {Real(vb)});
  Call("buffer_create_from_vertex_buffer", {Real(vb), Real(0), Real(1)});
  EXPECT_TRUE(test::Has(TakeError(), "Can't create buffer from frozen vertex buffer."));
}

}  // namespace
