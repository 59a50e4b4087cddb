#include <gtest/gtest.h>

#include <cstring>

#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

char* Copy(const char* text) {
  char* block = static_cast<char*>(MEM_ALLOC(std::strlen(text) + 1));
  std::strcpy(block, text);
  return block;
}

void NoDump() {}

// A reset frees every block the state owns (the option texts, the game's constants) and leaves each
// part as a fresh process has it.
TEST(CoreState, ResetFreesWhatItOwnsAndRestoresTheStartUpValues) {
  const Core_Hooks hooks = Core_State().hooks;  // the test main's; put back at the end
  const int64_t blocks = MemoryManager_BlocksInUse();

  Options_Parse(
      "prog -game a.win -exit b.win -record in.rec -profiledump prof.txt 5 -noerrors -oldexec "
      "-debugger 0 cvplayer://launch/");
  SCoreState& s = Core_State();
  s.options.constantCount = 1;
  s.options.constantNames = static_cast<char**>(MEM_ALLOC(sizeof(char*)));
  s.options.constantValues = static_cast<char**>(MEM_ALLOC(sizeof(char*)));
  s.options.constantNames[0] = Copy("SPEED");
  s.options.constantValues[0] = Copy("4");
  s.options.showCursor = false;
  s.abortOnAllErrors = true;
  s.newRoom = 3;
  s.currentEvent = {7, 8, 9, 10};
  s.gameId = 42;
  s.running = true;
  s.framePacing = false;
  s.runTiming.fps = 60;
  CoreProfiler_Start(1, NoDump);
  Profiler_BeginFrame();
  Core_DateSetUtc(true);
  ASSERT_TRUE(g_ProfilerOn);
  ASSERT_EQ(MemoryManager_BlocksInUse(), blocks + 8);

  Core_ResetState();

  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  const SLaunchOptions& l = s.launch;
  EXPECT_TRUE(l.exitGame == nullptr && l.recordFileName == nullptr && l.profileDumpFile == nullptr &&
              l.args == nullptr);
  EXPECT_TRUE(l.showErrors);
  EXPECT_FALSE(l.oldExec || l.recordInput);
  EXPECT_EQ(l.debuggerPort, -1);
  EXPECT_EQ(s.options.constantCount, 0);
  EXPECT_EQ(s.options.constantNames, nullptr);
  EXPECT_TRUE(s.options.showCursor);
  EXPECT_FALSE(s.abortOnAllErrors);
  EXPECT_EQ(s.newRoom, ROOM_CODE_NONE);
  EXPECT_EQ(s.currentEvent.object, -1);
  EXPECT_EQ(s.currentEvent.type, 0);
  EXPECT_EQ(s.gameId, 0);
  EXPECT_FALSE(s.running);
  EXPECT_TRUE(s.framePacing);
  EXPECT_EQ(s.runTiming.fps, 0);
  EXPECT_FALSE(CoreProfiler_IsInitialised());
  EXPECT_FALSE(g_ProfilerOn);
  EXPECT_FALSE(Core_DateIsUtc());
  EXPECT_EQ(CoreOptions_GameFile(), nullptr);
  EXPECT_EQ(Core_ParameterCount(), 0);
  EXPECT_EQ(s.hooks.beforeModal, nullptr);

  Core_SetHooks(hooks);
}

}  // namespace
