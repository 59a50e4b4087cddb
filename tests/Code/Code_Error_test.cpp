// Error texts at a source position, the run-time report, the dialog's text, and what an error does to
// the game: shown or only logged, ignored or ending the game, and what the variable dumps may print.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Frame.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Object/Object_EventNames.h"
#include "runner/Object/Object_Testing.h"
#include "runner/Shader/Shader_State.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kHash = std::string(92, '#') + "\n";
const std::string kDash = std::string(92, '-') + "\n";
const std::string kDialogHead = "\r\n" + std::string(43, '_') + "\r\n";

class FakeFrame final : public IVMFrameView {
 public:
  int32_t CallDepth() const override { return static_cast<int32_t>(levels.size()) - 1; }
  VMFrameLevel Level(int32_t level) const override { return levels.at(static_cast<size_t>(level)); }
  CInstance* Self() const override { return self; }
  CVariableList* Locals() const override { return locals; }

  std::vector<VMFrameLevel> levels;
  CInstance* self = nullptr;
  CVariableList* locals = nullptr;
};

VMFrameLevel WithLines(const char* codeName, int32_t line, const char* sourceName, const char* text) {
  VMFrameLevel level;
  level.codeName = codeName;
  level.hasLineTable = true;
  level.line = line;
  level.sourceName = sourceName;
  level.lineText = text;
  return level;
}

VMFrameLevel WithoutLines(const char* codeName) {
  VMFrameLevel level;
  level.codeName = codeName;
  return level;
}

void ResetErrorState() {
  MEM_FREE(Code_State().codeErrorText);
  Code_State().codeErrorText = nullptr;
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Code_State().codeErrorFlag = false;
  Code_State().errorOccurred = false;
  Code_State().errorAborting = false;
  Code_State().suppressErrors = false;
  Core_State().launch.showErrors = true;
  Core_State().launch.debugMode = false;
  Core_State().abortOnAllErrors = false;
  Core_State().newRoom = ROOM_CODE_NONE;
  Core_State().currentEvent.object = -1;
  Core_State().currentEvent.type = 0;
  Core_State().currentEvent.subtype = 0;
  Core_State().currentEvent.actionIndex = 0;
  Code_SetCurrentFrame(nullptr);
  Shader_SetCompileState(nullptr, ShaderStage::Vertex);
}

class CodeErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetErrorState();
    // The object lives in the object table until the world goes, after the block count is checked.
    world.AddObject(3, "obj_player");
    world.AddObject(4, std::string(498, 'n') + "\xC3\xA9\xC3\xA9");  // a name too long for an event's text
    m_blocks = MemoryManager_BlocksInUse();
  }
  void TearDown() override {
    ResetErrorState();
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }

  // The run-time report as it was kept for error_last.
  static std::string LastError() { return Code_State().errorLast ? Code_State().errorLast : "<none>"; }

  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  test::FakeWorld world;

 private:
  int64_t m_blocks = 0;
};

// --- errors at a source position --------------------------------------------------------------------

TEST_F(CodeErrorTest, CompileErrorNamesLineAndColumn) {
  struct Case {
    const char* source;
    bool expression;
    int position;
    const char* expected;
  };
  const Case cases[] = {
      {"x = 1", false, 0, "Error in code at line 1:\n   x = 1\n\nat position 1: bad"},
      // CR is not a column; the line keeps its CR up to the LF.
      {"a = 1;\r\nb = ;\r\nc = 3", false, 12, "Error in code at line 2:\n   b = ;\r\n\nat position 5: bad"},
      // Positions outside the text are clamped to it.
      {"ab\ncd", false, 100, "Error in code at line 2:\n   cd\n\nat position 3: bad"},
      {"ab\ncd", false, -7, "Error in code at line 1:\n   ab\n\nat position 1: bad"},
      // At an LF the position still belongs to the line the LF ends.
      {"ab\ncd", false, 2, "Error in code at line 1:\n   ab\n\nat position 3: bad"},
      {"", false, 0, "Error in code at line 1:\n   \n\nat position 1: bad"},
      {"1 + ", true, 4, "Error in expression: 1 + \n position 5: bad"},
      {"x +\n* 2", true, 4, "Error in expression: x +\n* 2\n position 1: bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CCode code(c.source, c.expression);
    Code_Error_ClearSource();
    Code_Error_Compile(&code, c.position, "bad");
    EXPECT_TRUE(Code_State().codeErrorFlag);
    ASSERT_NE(Code_State().codeErrorText, nullptr);
    EXPECT_EQ(std::string(Code_State().codeErrorText), c.expected);
  }
}

TEST_F(CodeErrorTest, FirstSourceErrorStaysUntilCleared) {
  CCode code("a = 1\nb = 2", false);
  Code_Error_Compile(&code, 0, "first");
  Code_Error_Compile(&code, 7, "second");
  EXPECT_EQ(std::string(Code_State().codeErrorText), "Error in code at line 1:\n   a = 1\n\nat position 1: first");

  Code_Error_ClearSource();
  EXPECT_FALSE(Code_State().codeErrorFlag);
  EXPECT_NE(Code_State().codeErrorText, nullptr) << "the text stays readable after the flag is cleared";
  Code_Error_Compile(&code, 7, "second");
  EXPECT_EQ(std::string(Code_State().codeErrorText), "Error in code at line 2:\n   b = 2\n\nat position 2: second");
  // Source errors are recorded for the caller, never shown.
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_FALSE(Code_State().errorOccurred);
}

// --- the run-time report ---------------------------------------------------------------------------

TEST_F(CodeErrorTest, ReportHeaderNamesEventObjectTimeLineOrShader) {
  struct Case {
    const char* label;
    int32_t object, type, subtype, action;
    const char* shader;
    ShaderStage stage;
    bool fatal;
    std::string header;
  };
  const Case cases[] = {
      {"step event", 3, 3, 0, 1, nullptr, ShaderStage::Vertex, false,
       "ERROR in\naction number 2\nof  Step Event0\nfor object obj_player:\n\n\nboom"},
      {"fatal", 3, 5, 65, 0, nullptr, ShaderStage::Vertex, true,
       "FATAL ERROR in\naction number 1\nof Keyboard Event for A-key Key\nfor object obj_player:\n\n\nboom"},
      {"no object", -1, 0, 0, 0, nullptr, ShaderStage::Vertex, false,
       "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nboom"},
      {"time line", 2, 100000, 30, 2, nullptr, ShaderStage::Vertex, true,
       "FATAL ERROR in\naction number 3\nat time step30\nof time line <undefined>:\n\n\nboom"},
      {"vertex shader", 3, -1, 0, 0, "sh_glow", ShaderStage::Vertex, false,
       "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n"},
      {"fragment shader, no FATAL doubled", 3, -1, 0, 0, "sh_glow", ShaderStage::Fragment, true,
       "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetErrorState();
    Core_State().currentEvent.object = c.object;
    Core_State().currentEvent.type = c.type;
    Core_State().currentEvent.subtype = c.subtype;
    Core_State().currentEvent.actionIndex = c.action;
    Shader_SetCompileState(c.shader, c.stage);
    Code_Error_Report("boom", c.fatal);
    EXPECT_EQ(LastError(), kHash + c.header + "\n" + kHash);
  }
}

TEST_F(CodeErrorTest, ReportWithFrameNamesLineAndStack) {
  FakeFrame frame;
  frame.levels = {WithLines("gml_Script_scr_move", 12, "scr_move", "x = y / 0;"),
                  WithLines("gml_Object_obj_player_Step_0", 7, "cvl_Object_obj_player_Step_0_4", "scr_move();"),
                  WithoutLines("outer_code")};
  Code_SetCurrentFrame(&frame);
  Core_State().currentEvent.object = 3;
  Core_State().currentEvent.type = 3;
  Code_Error_Report("boom", false);
  // The action number comes from the outermost "cvl_Object" marker's trailing digits.
  EXPECT_EQ(LastError(), kHash +
                             "ERROR in\naction number 4\nof  Step Event0\nfor object obj_player:\n\n\nboom\n"
                             " at scr_move (line 12) - x = y / 0;\n" +
                             kHash + kDash +
                             "stack frame is\nscr_move (line 12)\n"
                             "called from - cvl_Object_obj_player_Step_0_4 (line 7) - scr_move();\n"
                             "outer_code\n");

  // Without callers there is no stack text; without a line table the code object's name is given.
  ResetErrorState();
  frame.levels = {WithoutLines("gml_Object_obj_player_Create_0")};
  Code_SetCurrentFrame(&frame);
  Code_Error_Report("boom", false);
  EXPECT_EQ(LastError(), kHash +
                             "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nboom\n"
                             "at gml_Object_obj_player_Create_0\n" +
                             kHash);

  // A marker of the current frame sets the number too; one without trailing digits leaves it.
  const std::pair<const char*, const char*> markers[] = {
      {"cvl_Object_obj_player_Draw_0_12", "action number 12\n"},
      {"cvl_Object_obj_player_Draw", "action number 6\n"},
      {"scr_Object_7", "action number 6\n"},
  };
  for (const auto& [marker, expected] : markers) {
    ResetErrorState();
    frame.levels = {WithLines("code", 1, marker, "draw_self();")};
    Code_SetCurrentFrame(&frame);
    Core_State().currentEvent.actionIndex = 5;
    Code_Error_Report("boom", false);
    EXPECT_NE(LastError().find(expected), std::string::npos) << marker;
  }
}

TEST_F(CodeErrorTest, LongHeaderIsCutWithoutSplittingCharacters) {
  std::string message;
  for (int i = 0; i < 20000; ++i) message += "\xC3\xA9";  // 40,000 bytes of two-byte characters
  Code_Error_Report(message.c_str(), false);
  const std::string report = LastError();
  ASSERT_GT(report.size(), 2 * kHash.size() + 1);
  const std::string header = report.substr(kHash.size(), report.size() - 2 * kHash.size() - 1);
  EXPECT_GE(header.size(), 32766u);
  EXPECT_LE(header.size(), 32767u);
  EXPECT_EQ(header.substr(header.size() - 2), "\xC3\xA9");
  EXPECT_EQ(report.substr(report.size() - kHash.size() - 1), "\n" + kHash);
}

// --- the dialog -----------------------------------------------------------------------------------

TEST_F(CodeErrorTest, DialogTextUsesCrLfLines) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"one\n\ntwo", "one\r\ntwo"},                                                // the empty line disappears
      {"one\r\ntwo\r\n", "one\r\ntwo\r\n"}, {"one\r\n\r\ntwo", "one\r\n\r\ntwo"},  // a CR/LF pair is one break, so this empty line stays
      {"a\n\n\nb", "a\r\n\r\nb"},           {"\tx\ty", "       x       y"},       {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host.errorBoxes.clear();
    EXPECT_FALSE(Code_Error_Box(c.text, true));
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_EQ(host.errorBoxes[0], kDialogHead + c.shown);
  }
}

TEST_F(CodeErrorTest, IgnoreGoesOnAndAbortEndsTheGame) {
  Core_State().currentEvent.object = 3;
  Core_State().currentEvent.type = 8;
  Code_Error_Report("boom", false);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_TRUE(host.errorBoxCanIgnore[0]);
  EXPECT_EQ(host.errorBoxes[0].rfind(kDialogHead + std::string(92, '#') + "\r\nERROR in\r\n", 0), 0u);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_FALSE(Code_State().errorAborting);
  EXPECT_TRUE(Code_State().errorOccurred);
  EXPECT_NE(console.text.find("ERROR!!! :: " + LastError() + "\n"), std::string::npos);

  host.abortAnswer = true;
  Code_Error_Report("boom again", false);
  EXPECT_EQ(host.errorBoxes.size(), 2u);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  EXPECT_TRUE(Code_State().errorAborting);
}

TEST_F(CodeErrorTest, FatalAndEveryErrorAbortsOfferNoIgnore) {
  Code_Error_Show("fatal one", true);
  ASSERT_EQ(host.errorBoxCanIgnore.size(), 1u);
  EXPECT_FALSE(host.errorBoxCanIgnore[0]);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);

  ResetErrorState();
  Core_State().abortOnAllErrors = true;
  Code_Error_Show("plain one", false);
  ASSERT_EQ(host.errorBoxCanIgnore.size(), 2u);
  EXPECT_FALSE(host.errorBoxCanIgnore[1]);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  EXPECT_TRUE(Code_State().errorAborting);
}

// With a debugger connected it takes the text in place of the dialog and the answer is Ignore, so a
// report lets the game go on; a fatal one still ends it.
std::vector<std::string> g_debuggerTexts;
bool g_debuggerConnected = false;
bool FakeDebuggerBox(const char* text) {
  if (!g_debuggerConnected) return false;
  g_debuggerTexts.emplace_back(text);
  return true;
}

TEST_F(CodeErrorTest, AConnectedDebuggerStandsInForTheDialog) {
  g_debuggerTexts.clear();
  Code_State().hooks.debuggerErrorBox = FakeDebuggerBox;
  host.abortAnswer = true;  // the dialog would abort
  g_debuggerConnected = true;
  Code_Error_Report("seen by the debugger", false);
  EXPECT_TRUE(host.errorBoxes.empty());
  ASSERT_EQ(g_debuggerTexts.size(), 1u);
  EXPECT_NE(g_debuggerTexts[0].find("seen by the debugger"), std::string::npos);
  EXPECT_FALSE(Code_State().errorAborting);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_TRUE(Code_State().errorOccurred);

  Code_Error_Show("fatal with a debugger", true);
  EXPECT_EQ(g_debuggerTexts.size(), 2u);
  EXPECT_TRUE(Code_State().errorAborting);

  ResetErrorState();
  g_debuggerConnected = false;
  Code_Error_Report("no debugger", false);
  EXPECT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(g_debuggerTexts.size(), 2u);
  Code_State().hooks.debuggerErrorBox = nullptr;
}

TEST_F(CodeErrorTest, AfterAbortLaterErrorsAreNotShown) {
  Code_Error_Show("first", true);
  const size_t logged = console.text.size();
  Code_Error_Report("second", false);
  Code_Error_Show("third", false);
  EXPECT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(LastError(), "first");
  EXPECT_EQ(console.text.size(), logged);
}

TEST_F(CodeErrorTest, NoErrorsOptionOnlyLogs) {
  Core_State().launch.showErrors = false;
  Code_Error_Report("boom", false);
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_NE(console.text.find("ERROR!!! :: " + kHash + "ERROR in\n"), std::string::npos);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_TRUE(Code_State().errorOccurred);

  Code_Error_Report("fatal boom", true);
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
  EXPECT_TRUE(Code_State().errorAborting);
}

// While a debugger watch runs, an error, fatal or not, only marks the evaluation failed: no box, no
// log line, no end of the game, and error_occurred / error_last stay the game's own.
TEST_F(CodeErrorTest, SuppressedErrorsOnlyMarkTheEvaluationFailed) {
  Code_Error_Show("the game's own", false);
  host.errorBoxes.clear();
  const size_t logged = console.text.size();
  Code_State().errorOccurred = false;
  Code_State().suppressErrors = true;
  Code_State().codeErrorFlag = false;
  Code_Error_Report("fatal in a watch", true);
  EXPECT_TRUE(Code_State().codeErrorFlag);
  Code_State().codeErrorFlag = false;
  Code_Error_Show("shown in a watch", true);
  EXPECT_TRUE(Code_State().codeErrorFlag);
  Code_State().suppressErrors = false;
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_EQ(console.text.size(), logged);
  EXPECT_FALSE(Code_State().errorAborting);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_FALSE(Code_State().errorOccurred);
  EXPECT_EQ(LastError(), "the game's own");
}

// --- variable dumps --------------------------------------------------------------------------------

class CodeErrorDumpTest : public CodeErrorTest {
 protected:
  void SetUp() override {
    for (const char* name :
         {"gj_token", "gj_privatekey", "UserPassword", "score", "player_name", "tmp", "SecretPath", "API_KEY"}) {
      Code_Variable_Add(name);
    }
    Variable_Finalize();
    CVariableList::ReleaseFreeNodes();
    CodeErrorTest::SetUp();
    Variable_PrepareGlobals();
  }
  void TearDown() override {
    locals.Clear();
    selfVariables.Clear();
    Variable_Finalize();
    CVariableList::ReleaseFreeNodes();
    CodeErrorTest::TearDown();
  }

  static void SetText(CVariableList* list, const char* name, const char* text) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetString(&v, text);
    list->Set(Code_Variable_FindUser(name), ARRAY_INDEX_NONE, &v);
    Value_Free(&v);
  }
  static void SetReal(CVariableList* list, const char* name, double d) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetReal(&v, d);
    list->Set(Code_Variable_FindUser(name), ARRAY_INDEX_NONE, &v);
  }
  static std::string Line(const char* name, const char* value) {
    return std::string(name) + "(" + std::to_string(Code_Variable_FindUser(name)) + ") = " + value + "\n";
  }

  void Fill() {
    CVariableList* globals = CodeVariable_Globals();
    SetText(globals, "gj_token", "tok-SECRET-1");
    SetText(globals, "gj_privatekey", "pk-SECRET-2");
    SetText(globals, "UserPassword", "pw-SECRET-3\nscore(1) = 5");
    SetReal(globals, "score", 10);
    SetText(&locals, "tmp", "local text");
    SetText(&locals, "API_KEY", "key-SECRET-4");
    SetText(&selfVariables, "player_name", "bob");
    SetText(&selfVariables, "SecretPath", "SECRET-5");
    self.variables = &selfVariables;
    frame.levels = {WithoutLines("code")};
    frame.self = &self;
    frame.locals = &locals;
    Code_SetCurrentFrame(&frame);
  }

  CVariableList locals;
  CVariableList selfVariables;
  CInstance self;
  FakeFrame frame;
};

TEST_F(CodeErrorDumpTest, DumpsWhenErrorsAreShownButNeverSecrets) {
  Fill();
  Code_Error_Report("boom", false);
  const std::string& out = console.text;
  EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
  for (const std::string& expected :
       {kDash + "Local Variables : \n", Line("tmp", "\"local text\""), Line("API_KEY", "<redacted>"),
        kDash + "Self Variables : \n", Line("player_name", "\"bob\""), Line("SecretPath", "<redacted>"),
        kDash + "Global Variables : \n", Line("score", "10"), Line("gj_token", "<redacted>"),
        Line("gj_privatekey", "<redacted>"), Line("UserPassword", "<redacted>")}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\nin:\n" << out;
  }
  EXPECT_LT(out.find("Local Variables"), out.find("Self Variables"));
  EXPECT_LT(out.find("Self Variables"), out.find("Global Variables"));
}

TEST_F(CodeErrorDumpTest, NoDumpsWhenErrorsAreOnlyLoggedOrAborting) {
  Fill();
  Core_State().launch.showErrors = false;
  Code_Error_Report("boom", false);
  EXPECT_EQ(console.text.find("Variables : "), std::string::npos);

  Core_State().launch.showErrors = true;
  Code_State().errorAborting = true;
  Code_Error_Report("boom", false);
  EXPECT_EQ(console.text.find("Variables : "), std::string::npos);
}

// --- event names -----------------------------------------------------------------------------------

TEST_F(CodeErrorTest, EventNames) {
  struct Case {
    int32_t type, subtype;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "Create Event"},
      {2, 3, "Alarm Event for alarm 3"},
      {3, 1, " Step Event1"},
      {4, 3, " Step Eventobj_player"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 91, "Keyboard Event for <unknown> Key"},
      {6, 23, "Mouse Event for Joystick 1 Button 3"},
      {6, 34, "Mouse Event for Joystick 2 Down"},
      {6, 20, "Mouse Event for <unknown>"},
      {7, 12, "Other Event: User Defined 2"},
      {7, 62, "Async Event: HTTP"},
      {7, 64, "Async Event: <unknown>"},
      {9, 112, "Key Press Event for F1 Key"},
      {10, 96, "Key Release Event for Keypad-0 Key"},
      {11, 0, "<Unknown Event>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Event_GetName(c.type, c.subtype), c.name) << c.type << "," << c.subtype;
  }
  // A name past the 511 bytes of the text is cut there, between characters.
  EXPECT_EQ(Event_GetName(4, 4), " Step Event" + std::string(498, 'n') + "\xC3\xA9");
  EXPECT_EQ(Event_GetShortName(3, 2), "EndStep");
  EXPECT_EQ(Event_GetShortName(9, 112), "press F1");
  EXPECT_EQ(Event_GetShortName(4, 3), "obj_player");
  EXPECT_EQ(Event_GetKeyName(124), "<unknown>");
}

}  // namespace
