// The debugger's pieces below the link: breakpoint slots in real bytecode, the value block, array
// handles, the console collection, the thread wrapper and the server's login and client limit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Frame.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Debug/Debug_Blocks.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_ProfilerReport.h"
#include "runner/Debug/Debug_Testing.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Instance/Instance.h"
#include "runner/Network/Network_Server.h"
#include "runner/Network/Network_Thread.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Hooks.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_State.h"
#include "runner/VM/VM_Testing.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

uint32_t WordAt(const VMBuffer* code, int32_t offset) {
  uint32_t word;
  std::memcpy(&word, code->bytes + offset, 4);
  return word;
}

class BreakpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "a = " + std::to_string(i) + ";\n";
    m_script = Script_AddText("scr_many", text.c_str());
    ASSERT_GE(m_script, 0) << (Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "");
    m_code = Script_Get(m_script)->GetCode()->vmCode;
    m_id = VM_DebuggerScriptCodeId(m_script);
  }
  void TearDown() override {
    VM_ClearBreakpoints();
    Script_FreeAll();
  }
  // Byte offsets of the first n instructions.
  std::vector<int32_t> Instructions(size_t n) const {
    std::vector<int32_t> out;
    for (int32_t at = 0; at < m_code->size && out.size() < n;) {
      out.push_back(at);
      const uint32_t word = WordAt(m_code, at);
      at += 4 + ((word & (uint32_t{VM_OP_OPERAND} << 24)) != 0 ? CodeBytecode_OperandSize(CodeBytecode_WordType1(word))
                                                               : 0);
    }
    return out;
  }
  int32_t m_script = -1;
  VMBuffer* m_code = nullptr;
  uint64_t m_id = 0;
};

TEST_F(BreakpointTest, SlotsArmAndDisarmRealCode) {
  const std::vector<int32_t> at = Instructions(3);
  const uint32_t original = WordAt(m_code, at[1]);
  EXPECT_TRUE(VM_AddBreakpoint(m_id + at[1]));
  EXPECT_TRUE(VM_AddBreakpoint(m_id + at[1]));  // the same address keeps one slot
  EXPECT_EQ(VM_BreakpointCount(), 1);
  VM_ArmBreakpoints();
  EXPECT_EQ(WordAt(m_code, at[1]), VM_BREAKPOINT_WORD);
  VM_DisarmBreakpoints();
  EXPECT_EQ(WordAt(m_code, at[1]), original);

  // Removed while disarmed: arming writes nothing there.
  VM_RemoveBreakpoint(m_id + at[1]);
  VM_ArmBreakpoints();
  EXPECT_EQ(WordAt(m_code, at[1]), original);
  VM_DisarmBreakpoints();

  // Added while armed: written at once; cleared while armed: put back.
  const uint32_t third = WordAt(m_code, at[2]);
  VM_ArmBreakpoints();
  EXPECT_TRUE(VM_AddBreakpoint(m_id + at[2]));
  EXPECT_EQ(WordAt(m_code, at[2]), VM_BREAKPOINT_WORD);
  VM_ClearBreakpoints();
  EXPECT_EQ(VM_BreakpointCount(), 0);
  EXPECT_EQ(WordAt(m_code, at[2]), third);
}

TEST_F(BreakpointTest, AddressesThatNameNoInstructionAreRefused) {
  const std::vector<int32_t> at = Instructions(3);
  ASSERT_EQ(at[2] - at[1], 8) << "the second instruction (a store) should carry an operand";
  const uint64_t refused[] = {
      m_id + at[1] + 4,                            // inside the store's operand
      m_id + 2,                                    // not on a word
      m_id + static_cast<uint32_t>(m_code->size),  // the end of the block
      m_id + 0x7ffffff0u,                          // far past it
      VM_DebuggerScriptCodeId(m_script + 1),       // no such script
      VM_DebuggerCodeId(5000),                     // no such code object
      0,                                           // never an id
      0x00007fff12345670ull,                       // what a real address would look like
  };
  for (uint64_t address : refused) EXPECT_FALSE(VM_AddBreakpoint(address)) << std::hex << address;
  EXPECT_EQ(VM_BreakpointCount(), 0);
}

TEST_F(BreakpointTest, TwoHundredFiftyFiveSlots) {
  const std::vector<int32_t> at = Instructions(300);
  ASSERT_GE(at.size(), 256u);
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(VM_AddBreakpoint(m_id + at[static_cast<size_t>(i)])) << i;
  EXPECT_FALSE(VM_AddBreakpoint(m_id + at[255]));
  EXPECT_EQ(VM_BreakpointCount(), 255);
  // A removed breakpoint's slot is free for the next one.
  VM_RemoveBreakpoint(m_id + at[7]);
  EXPECT_TRUE(VM_AddBreakpoint(m_id + at[255]));
  EXPECT_FALSE(VM_AddBreakpoint(m_id + at[7]));
  const std::vector<uint8_t> before(m_code->bytes, m_code->bytes + m_code->size);
  VM_ArmBreakpoints();
  VM_DisarmBreakpoints();
  EXPECT_EQ(std::vector<uint8_t>(m_code->bytes, m_code->bytes + m_code->size), before);
}

// Code that already ran (and so has its pre-decoded form) stops at a breakpoint armed afterwards, and
// the run still ends as it would have.
TEST_F(BreakpointTest, ArmedBreakpointStopsCodeThatRanBefore) {
  CInstance self;
  self.variables = new CVariableList();
  CCode* code = Script_Get(m_script)->GetCode();
  SValue result = CodeValue_Undefined();
  const int32_t before = VM_State().debugger.breakCount;
  ASSERT_TRUE(Code_Execute(&self, &self, code, &result));
  EXPECT_EQ(VM_State().debugger.breakCount, before);

  const std::vector<int32_t> at = Instructions(40);
  ASSERT_TRUE(VM_AddBreakpoint(m_id + at[30]));
  VM_ArmBreakpoints();
  self.variables->Clear();
  ASSERT_TRUE(Code_Execute(&self, &self, code, &result));
  EXPECT_EQ(VM_State().debugger.breakCount, before + 1);
  SValue a = CodeValue_Undefined();
  ASSERT_TRUE(self.variables->Get(Code_Variable_Find("a"), ARRAY_INDEX_NONE, &a));
  EXPECT_EQ(a.val, 299.0);
  Value_Free(&result);
  delete self.variables;
  self.variables = nullptr;
}

// A link that keeps the debugger attached and records each stop as the debugger shows it: every
// level's code, the running one first, and steps over from each stop when asked to.
class StopRecorder final : public IVMDebuggerLink {
 public:
  explicit StopRecorder(bool stepOver) : m_stepOver(stepOver), m_previous(VM_State().hooks) {
    VM_SetHooks({this});
    VM_State().debugger.attached = true;
  }
  ~StopRecorder() {
    VM_State().debugger.attached = false;
    VM_DebuggerClearStepPosition();
    VM_SetHooks(m_previous);
  }
  StopRecorder(const StopRecorder&) = delete;
  StopRecorder& operator=(const StopRecorder&) = delete;

  bool Connected() override { return true; }
  int64_t LastPoll() override { return std::numeric_limits<int64_t>::max(); }  // never due
  void Poll() override {}
  bool WaitWhilePaused() override {
    const IVMFrameView* frame = Code_CurrentFrame();
    std::string stop;
    for (int32_t level = 0; level <= frame->CallDepth(); ++level) {
      stop += (level > 0 ? " < " : "") + frame->Level(level).codeName;
    }
    stops.push_back(stop);
    if (m_stepOver) VM_DebuggerRequestStep(kStepOver);
    return true;
  }

  std::vector<std::string> stops;

 private:
  bool m_stepOver;
  VM_Hooks m_previous;
};

// A script entered through script_execute is a level of the caller's run, as a script called by name
// is: a breakpoint in it shows the caller below it, and stepping over the caller's instructions (this
// code has no line table: a step is an instruction) never stops inside it.
TEST(DebuggerStops, ScriptExecuteIsACallLevel) {
  if (int32_t id; !Function_Find("script_execute", &id)) InitResourceFunctions();
  const int32_t callee = Script_AddText("scr_dbg_callee", "a = 1;\nb = 2;\n");
  ASSERT_GE(callee, 0);
  const int32_t caller = Script_AddText("scr_dbg_caller", "f = scr_dbg_callee;\nscript_execute(f);\nc = 3;\n");
  ASSERT_GE(caller, 0) << (Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "");
  CInstance self;
  self.variables = new CVariableList();
  SValue result = CodeValue_Undefined();
  for (const bool stepOver : {false, true}) {
    SCOPED_TRACE(stepOver ? "stepping over the caller" : "a breakpoint in the executed script");
    self.variables->Clear();
    StopRecorder recorder(stepOver);
    ASSERT_TRUE(VM_AddBreakpoint(VM_DebuggerScriptCodeId(stepOver ? caller : callee)));
    VM_ArmBreakpoints();
    EXPECT_TRUE(Code_Execute(&self, &self, Script_Get(caller)->GetCode(), &result));
    VM_ClearBreakpoints();
    if (stepOver) {
      EXPECT_GE(recorder.stops.size(), 4u);  // the assignment, the call's pushes and the call, the last line
      for (const std::string& stop : recorder.stops) EXPECT_EQ(stop, "scr_dbg_caller");
    } else {
      EXPECT_EQ(recorder.stops, std::vector<std::string>{"scr_dbg_callee < scr_dbg_caller"});
    }
    SValue value = CodeValue_Undefined();
    ASSERT_TRUE(self.variables->Get(Code_Variable_Find("c"), ARRAY_INDEX_NONE, &value));
    EXPECT_EQ(value.val, 3.0);  // the run went on to its end
  }
  Value_Free(&result);
  delete self.variables;
  self.variables = nullptr;
  Script_FreeAll();
}

std::vector<uint8_t> Block(void (*write)(CDebugWriter*, const SValue*), const SValue* v) {
  CDebugWriter w;
  write(&w, v);
  return w.Data();
}

std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
  return out;
}

TEST(DebuggerBlocks, ValueEncodings) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, 1.5);
  std::vector<uint8_t> expect = Bytes({0});
  const double d = 1.5;
  expect.insert(expect.end(), reinterpret_cast<const uint8_t*>(&d), reinterpret_cast<const uint8_t*>(&d) + 8);
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), expect);

  CodeValue_SetString(&v, "hi");
  expect = Bytes({1, 3});
  expect.insert(expect.end(), {'h', 'i', 0});
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), expect);
  CodeValue_SetString(&v, nullptr);
  expect = Bytes({1, 7});
  expect.insert(expect.end(), {'<', 'n', 'u', 'l', 'l', '>', 0});
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), expect);

  CodeValue_SetInt32(&v, -2);
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), Bytes({4, 0xFFFFFFFEu}));
  CodeValue_SetInt64(&v, -3);
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), Bytes({3, 0xFFFFFFFDu, 0xFFFFFFFFu}));
  // A pointer is never sent as an address.
  int local = 0;
  CodeValue_SetPtr(&v, &local);
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), Bytes({6, 0, 0}));
  Value_Free(&v);
  EXPECT_EQ(Block(VM_DebugWriteValue, &v), Bytes({5}));
}

TEST(DebuggerBlocks, ArrayHandlesHoldTheirArrayUntilReleased) {
  SValue array = CodeValue_Undefined();
  SValue item = CodeValue_Undefined();
  CodeValue_SetReal(&item, 7);
  Value_Assign(&array, &item, 0);
  SValueArray* record = array.arr;
  const int32_t refs = record->refcount;
  const std::vector<uint8_t> first = Block(VM_DebugWriteValue, &array);
  EXPECT_EQ(Block(VM_DebugWriteValue, &array), first);  // one handle per array
  EXPECT_EQ(record->refcount, refs + 1);
  EXPECT_EQ(first, Bytes({2, 1, 0}));
  EXPECT_EQ(Debugger_ArrayFromHandle(1), record);
  EXPECT_EQ(Debugger_ArrayFromHandle(2), nullptr);
  // The game drops its value: the handle still names a live array.
  Value_Free(&array);
  EXPECT_EQ(Debugger_ArrayFromHandle(1)->rowCount, 1);
  Debugger_ReleaseArrayHandles();
  EXPECT_EQ(Debugger_ArrayFromHandle(1), nullptr);
  Value_Free(&item);
}

// A request handled on one end of a socket pair; the reply's data read back from the other.
std::vector<uint8_t> Exchange(const std::vector<uint8_t>& request) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return {};
  {
    qvSocket client(ends[0], kNetTcp);
    ProcessDebugPacket(&client, request.data(), static_cast<int32_t>(request.size()));
  }
  std::vector<uint8_t> reply;
  uint8_t buffer[4096];
  ssize_t n;
  while ((n = recv(ends[1], buffer, sizeof buffer, 0)) > 0) reply.insert(reply.end(), buffer, buffer + n);
  close(ends[1]);
  return reply.size() >= 12 ? std::vector<uint8_t>(reply.begin() + 12, reply.end()) : reply;
}

TEST(DebuggerLink, ArrayRowsAreSentTenAtMost) {
  SValue array = CodeValue_Undefined();
  SValue item = CodeValue_Undefined();
  for (int32_t row = 0; row < 12; ++row) {
    CodeValue_SetReal(&item, row);
    Value_Assign(&array, &item, row * ARRAY_ROW_STRIDE);
  }
  CDebugWriter w;
  VM_DebugWriteValue(&w, &array);  // hands out handle 1
  std::vector<uint8_t> request = Bytes({kDebugPacketMagic, kDebugPacketWord, 16 + 4 + 2 * 12, 11, 2});
  for (const int32_t first : {8, -1}) {
    const std::vector<uint8_t> entry = Bytes({1, 0, static_cast<uint32_t>(first)});
    request.insert(request.end(), entry.begin(), entry.end());
  }
  const std::vector<uint8_t> reply = Exchange(request);
  CDebugReader r(reply.data(), reply.size());
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U64(), 1u);
  EXPECT_EQ(r.U32(), 12u);  // rows
  EXPECT_EQ(r.U32(), 8u);   // first
  ASSERT_EQ(r.U32(), 4u);   // sent: rows 8 to 11
  for (int32_t row = 8; row < 12; ++row) {
    EXPECT_EQ(r.U32(), 1u);  // its length
    EXPECT_EQ(r.U32(), 0u);  // a real
    EXPECT_EQ(r.F64(), row);
  }
  EXPECT_EQ(r.U64(), 1u);
  EXPECT_EQ(r.U32(), 12u);
  EXPECT_EQ(r.U32(), 0u);  // a negative first row is sent as 0
  EXPECT_EQ(r.U32(), 0u);  // and more than 10 rows are not sent at all
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  Debugger_ReleaseArrayHandles();
  Value_Free(&array);
  Value_Free(&item);
}

// The status request's flag switches profiling; its reply ends with the frames profiled since the last one.
TEST(DebuggerLink, StatusSwitchesProfilingAndCarriesItsFigures) {
  Profiler_Init(nullptr, 0);
  const auto status = [](uint32_t flags) {
    const std::vector<uint8_t> reply = Exchange(Bytes({kDebugPacketMagic, kDebugPacketWord, 24, 1, 7, flags}));
    CDebugReader r(reply.data(), reply.size());
    r.Skip(4 + 4 + 4 + 4 + 8);  // paused, A, frame rate, memory, 0
    const uint32_t text = r.U32();
    r.Skip(text);
    return r.Ok() ? r.S32() : -1;  // profiled frames
  };
  EXPECT_EQ(status(1), 0);
  EXPECT_TRUE(CoreProfiler_IsEnabled());
  for (int frame = 0; frame < 3; ++frame) {
    Profiler_BeginFrame();
    Profiler_BeginStep();
    Profiler_EndStep();
    Profiler_EndFrame();
  }
  EXPECT_EQ(status(1), 3);
  EXPECT_EQ(status(0), 0);  // the figures start again after each reply
  EXPECT_FALSE(CoreProfiler_IsEnabled());
  Profiler_Shutdown();
}

// Each command of a batch answers with its number and its data; one without a data form (pause, a
// nested batch, an unknown number) is said on the debug console, answers with its number alone and does
// nothing, and the batch goes on.
TEST(DebuggerLink, BatchAnswersCommandsWithoutDataByTheirNumberAlone) {
  test::ScopedConsoleCapture console;
  const std::vector<uint8_t> reply =
      Exchange(Bytes({kDebugPacketMagic, kDebugPacketWord, 16 + 4 * 7, 18, 5, 3, 18, 5, 14, 7, 0}));
  EXPECT_EQ(reply, Bytes({5, 3, 18, 5, 14, 0xFFFFFFFFu, 7, 0}));
  EXPECT_FALSE(Debug_IsPaused());
  for (const char* line : {"Debug_ReadCommand: unknown command 3\n", "Debug_ReadCommand: unknown command 18\n",
                           "Debug_ReadCommand: unknown command 5\n"})
    EXPECT_NE(console.text.find(line), std::string::npos) << line;
}

// A watch that stores 5 into a variable and reads it back: a name the game has not met yet is added,
// and outside script code the evaluation instance is a whole instance that keeps its variables.
TEST(DebuggerLink, WatchesStoreIntoNewVariablesAndTheEvaluationInstance) {
  VM_Init();
  Variable_PrepareGlobals();
  struct Row {
    const char* name;
    uint32_t designator;  // the immediate of the push and the pop
  };
  for (const Row& row : {Row{"watch_new_global", 0xFFFB}, Row{"watch_new_on_self", 0xFFFF}}) {
    SCOPED_TRACE(row.name);
    const double five = 5;
    uint32_t halves[2];
    std::memcpy(halves, &five, 8);
    std::vector<uint8_t> request = Bytes({kDebugPacketMagic, kDebugPacketWord, 0, 9, 1, 3});
    const auto text = [&request](const std::string& t) {
      const std::vector<uint8_t> size = Bytes({static_cast<uint32_t>(t.size() + 1)});
      request.insert(request.end(), size.begin(), size.end());
      request.insert(request.end(), t.begin(), t.end());
      request.push_back(0);
    };
    const auto words = [&request](std::initializer_list<uint32_t> w) {
      const std::vector<uint8_t> b = Bytes(w);
      request.insert(request.end(), b.begin(), b.end());
    };
    text("w");
    // push.d 5; pop.v.d <designator>.<name>; push.v <designator>.<name>
    words({28, 0xC0000000u, halves[0], halves[1], 0x41050000u | row.designator, 0xA0000000u,
           0xC0050000u | row.designator, 0xA0000000u, 1});
    text(row.name);
    words({2, 12, 20, 0, 0, 0});
    const uint32_t length = static_cast<uint32_t>(request.size());
    std::memcpy(request.data() + 8, &length, 4);
    const std::vector<uint8_t> reply = Exchange(request);
    CDebugReader r(reply.data(), reply.size());
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), 0u);  // a real
    EXPECT_EQ(r.F64(), 5);
    EXPECT_TRUE(r.Ok());
  }
  Debug_ShutdownRemoteInterface();
}

TEST(DebuggerLink, ConsoleCollectionKeepsWholeTextsUpTo32766Bytes) {
  CDebugWriter drain;
  Debug_WriteConsoleText(&drain);
  const std::string big(32000, 'x');
  Debug_CollectConsoleText(big.c_str());
  Debug_CollectConsoleText(std::string(767, 'y').c_str());  // 32,767: dropped whole
  EXPECT_EQ(Debug_CollectedLength(), 32000);
  Debug_CollectConsoleText(std::string(766, 'z').c_str());  // 32,766: kept
  EXPECT_EQ(Debug_CollectedLength(), 32766);
  CDebugWriter w;
  Debug_WriteConsoleText(&w);
  ASSERT_EQ(w.Position(), 4u + 32767u);
  EXPECT_EQ(w.Data()[4 + 32000], 'z');
  EXPECT_EQ(Debug_CollectedLength(), 0);
}

// The id table of the frame block: 0 when not asked for; else the texture count and, with textures, the
// application surface and the surfaces by id.
TEST(DebuggerLink, IdTableListsTexturesAndSurfacesWhenAsked) {
  platform::gfx::RecordingDevice device;
  test::Graphics_Begin(&device, 64, 64);
  auto written = [](bool asked) {
    CDebugWriter w;
    Debug_WriteIdTable(&w, asked);
    CDebugReader r(w.Data().data(), w.Data().size());
    std::vector<uint32_t> words;
    while (r.Remaining() >= 4) words.push_back(r.U32());
    return words;
  };
  const auto noApp = static_cast<uint32_t>(kNoApplicationSurface);
  ASSERT_GE(GraphicsTexture_Count(), 1);  // the device's own
  EXPECT_EQ(written(true), (std::vector<uint32_t>{static_cast<uint32_t>(GraphicsTexture_Count()), noApp, 0}));
  const int32_t a = Surface_Create(8, 8, -1), b = Surface_Create(4, 4, -1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const auto textures = static_cast<uint32_t>(GraphicsTexture_Count());
  ASSERT_GE(textures, 3u);
  EXPECT_EQ(written(false), (std::vector<uint32_t>{0}));
  EXPECT_EQ(written(true), (std::vector<uint32_t>{textures, noApp, 2, static_cast<uint32_t>(std::min(a, b)),
                                                  static_cast<uint32_t>(std::max(a, b))}));
  test::Graphics_End();
}

// The drawing state of the frame block: 0 when not asked for; else 35, the requested render states
// 1-32, the draw colour in device order, its alpha byte and whether 3-D mode is on.
TEST(DebuggerLink, DrawStateCarriesRenderStatesColourAlphaAnd3DMode) {
  platform::gfx::RecordingDevice device;
  test::Graphics_Begin(&device, 64, 64);
  auto written = [](bool asked) {
    CDebugWriter w;
    Debug_WriteDrawState(&w, asked);
    CDebugReader r(w.Data().data(), w.Data().size());
    std::vector<uint32_t> words;
    while (r.Remaining() >= 4) words.push_back(r.U32());
    return words;
  };
  EXPECT_EQ(written(false), (std::vector<uint32_t>{0}));

  RenderStateCache::SetRenderState(5, 1);   // alpha test on
  RenderStateCache::SetRenderState(32, 7);  // the last state
  Draw_SetColour(0x0000ff);                 // red, as 0xBBGGRR
  Draw_SetAlpha(0.5f);
  Graphics_Set3DMode(true);
  const std::vector<uint32_t> words = written(true);
  ASSERT_EQ(words.size(), 36u);
  EXPECT_EQ(words[0], 35u);
  for (int32_t state = 1; state <= 32; ++state) {
    EXPECT_EQ(words[static_cast<size_t>(state)], RenderStateCache::GetRenderState(state)) << state;
  }
  EXPECT_EQ(words[5], 1u);
  EXPECT_EQ(words[32], 7u);
  EXPECT_EQ(words[33], 0x7fff0000u);  // 0xAARRGGBB with trunc(0.5 x 255) on top
  EXPECT_EQ(words[34], 127u);
  EXPECT_EQ(words[35], 1u);

  Graphics_Set3DMode(false);
  Draw_SetAlpha(1.0f);
  EXPECT_EQ(written(true)[35], 0u);
  test::Graphics_End();
}

// A batch asking for 64 readbacks of a 1024x1024 surface (256 MiB of pixels): only the images that fit
// the reply's bound are read back, and the reply is its header alone.
TEST(DebuggerLink, ImagesPastTheReplyBoundAreNeverReadBack) {
  platform::gfx::RecordingDevice device;
  test::Graphics_Begin(&device, 64, 64);
  const int32_t surface = Surface_Create(1024, 1024, -1);
  ASSERT_GE(surface, 0);
  constexpr uint32_t kAsked = 64;
  std::vector<uint8_t> request =
      Bytes({kDebugPacketMagic, kDebugPacketWord, 16 + 4 + 4 + 4 + kAsked * 8, 18, 1, 17, kAsked});
  for (uint32_t i = 0; i < kAsked; ++i) {
    const std::vector<uint8_t> entry = Bytes({static_cast<uint32_t>(surface), 0});
    request.insert(request.end(), entry.begin(), entry.end());
  }
  const size_t before = device.Count(platform::gfx::RecOp::ReadPixels);
  test::ScopedConsoleCapture console;
  EXPECT_TRUE(Exchange(request).empty());
  // Each image is 20 bytes of fields and 4 MiB of pixels.
  EXPECT_EQ(device.Count(platform::gfx::RecOp::ReadPixels) - before, kDebugMaxQueuedReply / ((size_t{4} << 20) + 20));
  EXPECT_NE(console.text.find("Debugger reply 18 is too large"), std::string::npos);
  Surface_Free(surface, true);
  test::Graphics_End();
}

TEST(DebuggerWire, ReaderNeverReadsPastTheRequest) {
  const std::vector<uint8_t> bytes = Bytes({5, 0x41414141});
  CDebugReader r(bytes.data(), bytes.size());
  std::string text;
  EXPECT_FALSE(r.String(&text));  // 5 bytes promised, 4 there
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U32(), 0u);
  const std::vector<uint8_t> huge = Bytes({0x7fffffff});
  CDebugReader h(huge.data(), huge.size());
  EXPECT_FALSE(h.String(&text));
}

uint32_t StopAtOnce(CThread*) { return 7; }

uint32_t LoopUntilStopped(CThread* thread) {
  auto* passes = static_cast<std::atomic<int>*>(thread->Data());
  while (!thread->StopRequested()) {
    ++*passes;
    Thread_Sleep(1);
  }
  return 0;
}

TEST(NetworkThread, RunningFlagAndStopRequest) {
  CThread quick;
  ASSERT_TRUE(quick.Start(StopAtOnce, nullptr));
  quick.Wait();
  EXPECT_FALSE(quick.Running());
  EXPECT_EQ(quick.ExitCode(), 7u);
  EXPECT_STREQ(quick.Lock()->Name(), "TermMutex");
  EXPECT_FALSE(quick.Start(StopAtOnce, nullptr));  // started once only

  std::atomic<int> passes{0};
  CThread loop;
  ASSERT_TRUE(loop.Start(LoopUntilStopped, &passes));
  while (passes.load() < 3) Thread_Sleep(1);
  EXPECT_TRUE(loop.Running());
  loop.RequestStop();
  loop.Wait();
  EXPECT_FALSE(loop.Running());
}

int ConnectTo(int32_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// What arrives while the server is polled: `want` bytes, or less when the peer closes first.
std::string ReadWhilePolling(qvServer* server, int fd, size_t want) {
  std::string got;
  bool closed = false;
  test::WaitFor([&] {
    server->Poll();
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
      char buffer[256];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed = true;
      } else {
        got.append(buffer, static_cast<size_t>(n));
      }
    }
    return closed || got.size() >= want;
  });
  return got;
}

class RecordingListener final : public IServerListener {
 public:
  void OnDebuggerLogin(qvSocket*) override { ++logins; }
  void OnDebuggerPacket(qvSocket*, const uint8_t*, int32_t length) override { lengths.push_back(length); }
  void OnDebuggerDisconnect(qvSocket*) override { ++disconnects; }
  int logins = 0;
  int disconnects = 0;
  std::vector<int32_t> lengths;
};

TEST(NetworkServer, LoginLimitAndRequestFraming) {
  test::ScopedConsoleCapture console;
  qvServer server(false);
  RecordingListener listener;
  ASSERT_EQ(server.Start(kNetTcp, 0, 1, true, "127.0.0.1"), 0);
  server.SetListener(&listener);
  server.SetLoginToken("secret-token");

  const int first = ConnectTo(server.Port());
  ASSERT_GE(first, 0);
  EXPECT_EQ(ReadWhilePolling(&server, first, 18), std::string(kNetGreeting, kNetGreetingSize));
  // The login and a request split over two sends, a second request in the same send.
  std::vector<uint8_t> login = Bytes({kNetLoginWord1, kNetLoginWord2, 16 + 12, 0});
  login.insert(login.end(), {'s', 'e', 'c', 'r', 'e', 't', '-', 't', 'o', 'k', 'e', 'n'});
  const std::vector<uint8_t> request = Bytes({kDebugPacketMagic, kDebugPacketWord, 20, 1, 99});
  std::vector<uint8_t> stream = login;
  stream.insert(stream.end(), request.begin(), request.begin() + 6);
  ASSERT_EQ(send(first, stream.data(), stream.size(), 0), static_cast<ssize_t>(stream.size()));
  EXPECT_EQ(ReadWhilePolling(&server, first, 12).size(), 12u);
  EXPECT_EQ(listener.logins, 1);
  // The limit is one logged-in client: only now is the slot taken.
  const int second = ConnectTo(server.Port());
  EXPECT_EQ(ReadWhilePolling(&server, second, 6), "CV:BYE");
  close(second);
  std::vector<uint8_t> rest(request.begin() + 6, request.end());
  rest.insert(rest.end(), request.begin(), request.end());
  ASSERT_EQ(send(first, rest.data(), rest.size(), 0), static_cast<ssize_t>(rest.size()));
  test::WaitFor([&] {
    server.Poll();
    return listener.lengths.size() >= 2;
  });
  EXPECT_EQ(listener.lengths, (std::vector<int32_t>{20, 20}));

  // A request shorter than its own header closes the connection.
  const std::vector<uint8_t> bad = Bytes({kDebugPacketMagic, kDebugPacketWord, 8, 1});
  send(first, bad.data(), bad.size(), 0);
  ReadWhilePolling(&server, first, 1);
  EXPECT_EQ(listener.disconnects, 1);
  EXPECT_EQ(server.ClientCount(), 0);
  close(first);

  // Wrong login words: dropped without a login.
  const int third = ConnectTo(server.Port());
  ReadWhilePolling(&server, third, 18);
  const std::vector<uint8_t> wrong = Bytes({kNetLoginWord1, kNetLoginWord2, 16, 0});
  send(third, wrong.data(), wrong.size(), 0);
  ReadWhilePolling(&server, third, 1);
  close(third);
  EXPECT_EQ(listener.logins, 1);
  EXPECT_NE(console.text.find("ERROR: login failed\n"), std::string::npos);
  EXPECT_NE(console.text.find("Client Refused: 127.0.0.1\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(DebuggerOptions, ServerOnlyOnRequest) {
  const char* none[] = {"runner"};
  CoreOptions_ParseArgv(1, none);
  EXPECT_EQ(Core_State().launch.debuggerPort, -1);
  EXPECT_EQ(Core_State().launch.debuggerPingPort, -1);
  EXPECT_FALSE(Core_State().launch.debuggerWaitAtStart);
  const char* asked[] = {"runner", "-debugger", "6502", "-debugping", "6503", "-debugwait"};
  CoreOptions_ParseArgv(6, asked);
  EXPECT_EQ(Core_State().launch.debuggerPort, 6502);
  EXPECT_EQ(Core_State().launch.debuggerPingPort, 6503);
  EXPECT_TRUE(Core_State().launch.debuggerWaitAtStart);
  const char* bad[] = {"runner", "-debugger", "70000", "-debugping", "port"};
  CoreOptions_ParseArgv(5, bad);
  EXPECT_EQ(Core_State().launch.debuggerPort, -1);
  EXPECT_EQ(Core_State().launch.debuggerPingPort, -1);
  CoreOptions_ResetFlags();
}

}  // namespace
