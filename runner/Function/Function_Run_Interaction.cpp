// The interaction rows whose work is the dialogs' and splashes': messages, questions, inputs, the
// high-score table, splash screens and the file-name dialogs.
#include <iterator>
#include <optional>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Host.h"
#include "runner/File/File_Dialog.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/IO/IO_Main.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"

// ---- Rows of the interaction group (Function_Interaction.cpp) ---------------------------------------------

namespace {

bool InteractionFlag(const BuiltinArgs& a, int32_t i) { return a.Checked(i).Round() > 0; }
std::string TextOf(const BuiltinArgs& a, int32_t i) {
  const char* t = a.TextOrNull(i);
  return t != nullptr ? t : "";
}

void ShowVideo(const BuiltinArgs& a) {
  if (!Splash_ShowVideo(a.TextOrNull(0), InteractionFlag(a, 1))) {
    Code_ReportError("Video file not found (or name too long).");
  }
  IO_Clear();
}
void ShowImage(const BuiltinArgs& a, int32_t delayArg) {
  if (!Splash_ShowImage(a.TextOrNull(0), a.Checked(delayArg).Round())) {
    Code_ReportError("Image file not found.");
  }
  IO_Clear();
}
void ShowText(const BuiltinArgs& a, int32_t delayArg) {
  if (!Splash_ShowText(a.TextOrNull(0), a.Checked(delayArg).Round())) Code_ReportError("Text file not found.");
  IO_Clear();
}
void SetFullFlags(const BuiltinArgs& a) {
  RunSplash_Settings().fullscreen = InteractionFlag(a, 1);
  RunSplash_Settings().mainWindow = !RunSplash_Settings().fullscreen;
}

// ---- Dialogs -----------------------------------------------------------------------------------------

// The message of show_message and its asynchronous form; false for a string without text.
bool MessageText(const BuiltinArgs& a, std::string* text) {
  if (a.IsString(0)) {
    const char* t = a.TextOrNull(0);
    if (t == nullptr || t[0] == '\0') return false;
    *text = Run_InteractionHashToNewline(t);
    return true;
  }
  *text = Run_InteractionNumberText(a.Checked(0).Real());
  return true;
}
std::string PromptText(const BuiltinArgs& a, int32_t i) {
  return a.IsString(i) ? Run_InteractionHashToNewline(a.TextOrNull(i)) : Run_InteractionNumberText(a.Checked(i).Real());
}
// The default of get_integer and the asynchronous inputs: a real as "%d" of it rounded; false for a
// string without text.
bool WholeDefault(const BuiltinArgs& a, std::string* text) {
  if (a.IsString(1)) {
    *text = TextOf(a, 1);
    if (text->empty()) return false;
    *text = Run_InteractionHashToNewline(text->c_str());
    return true;
  }
  *text = Run_InteractionNumberText(static_cast<double>(a.Checked(1).Round()));
  return true;
}

constexpr char kShowInfo[] = "show_info(str) not supported\n";
constexpr char kLoadInfo[] = "load_info(str) not supported\n";

}  // namespace

// ---- Splash ------------------------------------------------------------------------------------------

static BUILTIN(F_SplashSetCaption) {
  const BuiltinArgs a(argc, args);
  SSplashSettings& s = RunSplash_Settings();
  const char* text = a.TextOrNull(0);
  s.hasCaption = text != nullptr && text[0] != '\0';
  s.caption = s.hasCaption ? text : "";
}
static BUILTIN(F_SplashSetFullscreen) { RunSplash_Settings().fullscreen = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetBorder) { RunSplash_Settings().border = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetSize) {
  const BuiltinArgs a(argc, args);
  RunSplash_Settings().width = a.Checked(0).Round();
  RunSplash_Settings().height = a.Checked(1).Round();
}
static BUILTIN(F_SplashSetAdapt) { RunSplash_Settings().adapt = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetTop) { RunSplash_Settings().top = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetColor) { RunSplash_Settings().colour = BuiltinArgs(argc, args).Checked(0).Round(); }
static BUILTIN(F_SplashSetMain) { RunSplash_Settings().mainWindow = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetScale) { RunSplash_Settings().scale = BuiltinArgs(argc, args).Checked(0).Real(); }
static BUILTIN(F_SplashSetCursor) { RunSplash_Settings().cursor = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetInterrupt) { RunSplash_Settings().interrupt = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetStopKey) { RunSplash_Settings().stopKey = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashSetStopMouse) { RunSplash_Settings().stopMouse = InteractionFlag(BuiltinArgs(argc, args), 0); }
static BUILTIN(F_SplashShowVideo) { ShowVideo(BuiltinArgs(argc, args)); }
static BUILTIN(F_SplashShowImage) { ShowImage(BuiltinArgs(argc, args), 1); }
static BUILTIN(F_SplashShowText) { ShowText(BuiltinArgs(argc, args), 1); }
static BUILTIN(F_ShowImage) {
  const BuiltinArgs a(argc, args);
  SetFullFlags(a);
  ShowImage(a, 2);
}
static BUILTIN(F_ShowVideo) {
  const BuiltinArgs a(argc, args);
  SetFullFlags(a);
  if (!Splash_ShowVideo(a.TextOrNull(0), InteractionFlag(a, 2))) {
    Code_ReportError("Video file not found (or name too long).");
  }
  IO_Clear();
}
static BUILTIN(F_ShowText) {
  const BuiltinArgs a(argc, args);
  SetFullFlags(a);
  RunSplash_Settings().colour = a.Checked(2).Round();
  ShowText(a, 3);
}

static BUILTIN(F_ShowMessage) {
  const BuiltinArgs a(argc, args);
  std::string text;
  if (MessageText(a, &text)) Run_DialogShowMessage(text.c_str());
  CodeValue_SetReal(result, 1.0);
}
static BUILTIN(F_ShowMessageAsync) {
  const BuiltinArgs a(argc, args);
  std::string text;
  if (!MessageText(a, &text)) return CodeValue_SetReal(result, 1.0);
  CodeValue_SetReal(result, Run_DialogQueue(DIALOG_MESSAGE, text.c_str(), ""));
  IO_Clear();
}
static BUILTIN(F_ShowQuestion) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Run_DialogShowQuestion(PromptText(a, 0).c_str()));
}
static BUILTIN(F_ShowQuestionAsync) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Run_DialogQueue(DIALOG_QUESTION, PromptText(a, 0).c_str(), ""));
  IO_Clear();
}
static BUILTIN(F_ShowError) {
  const BuiltinArgs a(argc, args);
  Code_Error_Report(TextOf(a, 0).c_str(), a.Checked(1).FlagFromHalf());
}
static BUILTIN(F_GetString) {
  const BuiltinArgs a(argc, args);
  std::string defaultText;
  if (a.IsString(1)) {
    defaultText = TextOf(a, 1);
    if (defaultText.empty()) return CodeValue_SetString(result, nullptr);
    defaultText = Run_InteractionHashToNewline(defaultText.c_str());
  } else {
    defaultText = Base_FormatString("%.2f", a.Checked(1).Real());
  }
  std::string typed;
  if (Run_DialogGetString(PromptText(a, 0).c_str(), defaultText.c_str(), &typed)) {
    CodeValue_SetString(result, typed.c_str());
  } else {
    CodeValue_SetString(result, nullptr);
  }
}
static BUILTIN(F_GetInteger) {
  const BuiltinArgs a(argc, args);
  std::string defaultText;
  if (!WholeDefault(a, &defaultText)) return CodeValue_SetReal(result, 0.0);
  const double cancelValue = a.IsString(1) ? 0.0 : a.Checked(1).Round();
  CodeValue_SetReal(result, Run_DialogGetInteger(PromptText(a, 0).c_str(), defaultText.c_str(), cancelValue));
}
static BUILTIN(F_GetStringAsync) {
  const BuiltinArgs a(argc, args);
  std::string defaultText;
  if (!WholeDefault(a, &defaultText)) return CodeValue_SetReal(result, 0.0);
  CodeValue_SetReal(result, Run_DialogQueue(DIALOG_INPUT, PromptText(a, 0).c_str(), defaultText.c_str()));
}
static BUILTIN(F_GetLoginAsync) {
  const BuiltinArgs a(argc, args);
  if (argc != 2 || !a.IsString(0) || !a.IsString(1)) return;
  CodeValue_SetReal(result, Run_DialogQueue(DIALOG_LOGIN, "", TextOf(a, 0).c_str(), TextOf(a, 1).c_str()));
}

// ---- High scores -------------------------------------------------------------------------------------

static BUILTIN(F_HighscoreShow) {
  Score_Show();
  IO_Clear();
}
static BUILTIN(F_HighscoreSetBackground) {
  Run_HighscoreSettings().background = BuiltinArgs(argc, args).Checked(0).Round();
}
static BUILTIN(F_HighscoreSetBorder) {
  Run_HighscoreSettings().border = BuiltinArgs(argc, args).Checked(0).FlagFromHalf();
}
static BUILTIN(F_HighscoreSetFont) {
  const BuiltinArgs a(argc, args);
  const std::string name = TextOf(a, 0);
  if (name.empty()) return;
  Run_HighscoreSettings().fontName = name;
  Run_HighscoreSettings().fontSize = a.Checked(1).Round();
  Run_InteractionUnsupported("Function F_HighscoreSetFont has no implementation.\n\n");
}
static BUILTIN(F_HighscoreSetStrings) {
  const BuiltinArgs a(argc, args);
  Run_HighscoreSettings().caption = TextOf(a, 0);
  RunScore_SetEmptyName(a.TextOrNull(1));
  Run_HighscoreSettings().closeHint = TextOf(a, 2);
}
static BUILTIN(F_HighscoreSetColors) {
  const BuiltinArgs a(argc, args);
  SHighscoreSettings& s = Run_HighscoreSettings();
  s.backColour = static_cast<uint32_t>(a.Checked(0).Round());
  s.newColour = static_cast<uint32_t>(a.Checked(1).Round());
  s.otherColour = static_cast<uint32_t>(a.Checked(2).Round());
}
static BUILTIN(F_HighscoreShowExt) {
  const BuiltinArgs a(argc, args);
  SHighscoreSettings& s = Run_HighscoreSettings();
  s.background = a.Checked(1).Round();
  s.border = a.Checked(2).FlagFromHalf();
  s.newColour = static_cast<uint32_t>(a.Checked(3).Round());
  s.otherColour = static_cast<uint32_t>(a.Checked(4).Round());
  s.fontName = TextOf(a, 5);
  s.fontSize = a.Checked(6).Round();
  Score_Show();
  IO_Clear();
}
static BUILTIN(F_HighscoreClear) { Score_Clear(); }
static BUILTIN(F_HighscoreAdd) {
  const BuiltinArgs a(argc, args);
  Score_Add(a.TextOrNull(0), a.Checked(1).Round());
}
static BUILTIN(F_HighscoreAddCurrent) {
  Score_Add("DEFAULT", Run_State().game.runScore);
  IO_Clear();
}
static BUILTIN(F_HighscoreValue) {
  CodeValue_SetReal(result, Score_GetValue(BuiltinArgs(argc, args).Checked(0).Round()));
}
static BUILTIN(F_HighscoreName) {
  const char* name = Score_GetName(BuiltinArgs(argc, args).Checked(0).Round());
  CodeValue_SetString(result, name);
}
static BUILTIN(F_DrawHighscore) {
  const BuiltinArgs a(argc, args);
  Run_HighscoreDraw(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(), a.Checked(3).Real());
}

static BUILTIN(F_ShowInfo) {
  Run_InteractionUnsupported(kShowInfo);
  IO_Clear();
}
static BUILTIN(F_LoadInfo) {
  Run_InteractionUnsupported(kLoadInfo);
  CodeValue_SetReal(result, 0.0);
}
// (filter, name) or (filter, name, folder, title), all texts: the chosen path, or the null string after
// a cancel or without a dialog for other arguments. The input state is cleared after it, as after every
// dialog.
static void FileNameDialog(SValue* result, int32_t argc, SValue* args, bool save) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetString(result, nullptr);
  bool texts = argc == 2 || argc == 4;
  for (int32_t i = 0; i < argc && texts; ++i) texts = a.IsString(i);
  if (texts) {
    const auto text = [&a](int32_t i) { return a.TextOrNull(i) != nullptr ? a.TextOrNull(i) : ""; };
    const SFileDialogTexts dialog{text(0), text(1), argc == 4 ? text(2) : nullptr, argc == 4 ? text(3) : nullptr};
    const std::optional<std::string> chosen = save ? File_DialogSaveName(dialog) : File_DialogOpenName(dialog);
    if (chosen.has_value()) CodeValue_SetString(result, chosen->c_str());
  }
  IO_Clear();
}
static BUILTIN(F_GetOpenFilename) { FileNameDialog(result, argc, args, false); }
static BUILTIN(F_GetSaveFilename) { FileNameDialog(result, argc, args, true); }
static BUILTIN(F_KeyboardSetNumlock) { Run_InputSetNumLock(BuiltinArgs(argc, args).Checked(0).FlagFromHalf()); }

static BUILTIN(F_KeyboardClear) {
  const BuiltinArgs a(argc, args);
  Core_PumpMessages();
  IO_ClearKey(a.Checked(0).Round());
}
static BUILTIN(F_IoClear) {
  Core_PumpMessages();
  IO_Clear();
}
static BUILTIN(F_DeviceMouseDbclickEnable) {
  const BuiltinArgs a(argc, args);
  if (argc == 1 && a.IsReal(0)) Run_InputSetDoubleClick(a.Raw(0).FlagAboveHalf());
}
static BUILTIN(F_Nothing) {}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kRunInteractionBindings[] = {
    // kInteractionBuiltins (Function_Interaction.cpp)
    {"splash_set_caption", F_SplashSetCaption, 1},
    {"splash_set_fullscreen", F_SplashSetFullscreen, 1},
    {"splash_set_border", F_SplashSetBorder, 1},
    {"splash_set_size", F_SplashSetSize, 2},
    {"splash_set_adapt", F_SplashSetAdapt, 1},
    {"splash_set_top", F_SplashSetTop, 1},
    {"splash_set_color", F_SplashSetColor, 1},
    {"splash_set_main", F_SplashSetMain, 1},
    {"splash_set_scale", F_SplashSetScale, 1},
    {"splash_set_cursor", F_SplashSetCursor, 1},
    {"splash_set_interrupt", F_SplashSetInterrupt, 1},
    {"splash_set_stop_key", F_SplashSetStopKey, 1},
    {"splash_set_stop_mouse", F_SplashSetStopMouse, 1},
    {"splash_show_video", F_SplashShowVideo, 2},
    {"splash_show_image", F_SplashShowImage, 2},
    {"splash_show_text", F_SplashShowText, 2},
    {"show_image", F_ShowImage, 3},
    {"show_video", F_ShowVideo, 3},
    {"show_text", F_ShowText, 4},
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"show_error", F_ShowError, 2},
    {"show_info", F_ShowInfo, 0},
    {"load_info", F_LoadInfo, 1},
    {"highscore_show", F_HighscoreShow, 1},
    {"highscore_set_background", F_HighscoreSetBackground, 1},
    {"highscore_set_border", F_HighscoreSetBorder, 1},
    {"highscore_set_font", F_HighscoreSetFont, 3},
    {"highscore_set_strings", F_HighscoreSetStrings, 3},
    {"highscore_set_colors", F_HighscoreSetColors, 3},
    {"highscore_show_ext", F_HighscoreShowExt, 7},
    {"highscore_clear", F_HighscoreClear, 0},
    {"highscore_add", F_HighscoreAdd, 2},
    {"highscore_add_current", F_HighscoreAddCurrent, 0},
    {"highscore_value", F_HighscoreValue, 1},
    {"highscore_name", F_HighscoreName, 1},
    {"draw_highscore", F_DrawHighscore, 4},
    {"get_integer", F_GetInteger, 2},
    {"get_integer_async", F_GetStringAsync, 2},
    {"get_string", F_GetString, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_open_filename_ext", F_GetOpenFilename, 4},
    {"get_save_filename_ext", F_GetSaveFilename, 4},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"io_clear", F_IoClear, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1},
    {"browser_input_capture", F_Nothing, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_RunInteractionBindings() { return kRunInteractionBindings; }
