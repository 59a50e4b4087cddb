// Talking to the player: the blocking dialogs through one provider (the game's own window, a scripted
// one in tests, or the headless policy that never blocks), the texts they show, the splash and
// high-score display settings, and the console lines of the interaction rows this platform lacks.
#pragma once

#include <cstdint>
#include <string>

enum DialogKind : int32_t { DIALOG_INPUT = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

// An asynchronous dialog as it comes on screen (the texts live until it is answered).
struct SDialogView {
  int32_t id = 0;
  DialogKind kind = DIALOG_MESSAGE;
  const char* caption = "";
  const char* prompt = "";
  const char* defaultText = "";  // input: the default text; login: the user name
  const char* password = "";     // login only
};

class IDialogProvider {
 public:
  virtual ~IDialogProvider() = default;
  // An asynchronous dialog is shown; the provider answers it through Run_DialogAnswer, at once or in a
  // later frame. One is open at a time, oldest first.
  virtual void Open(const SDialogView& view) = 0;
  virtual void Message(const char* caption, const char* text) = 0;
  // True for Yes.
  virtual bool Question(const char* caption, const char* text) = 0;
  // True for OK with the typed text in `typed`; false for Cancel.
  virtual bool Input(const char* caption, const char* prompt, const char* defaultText, std::string* typed) = 0;
  // Draws what the provider shows over the finished frame (an asynchronous dialog being answered).
  virtual void DrawOverlay() {}
};

// Message answered, question No, input cancelled: what a run without a display gets.
class HeadlessDialogs final : public IDialogProvider {
 public:
  void Open(const SDialogView& view) override;
  void Message(const char*, const char*) override {}
  bool Question(const char*, const char*) override { return false; }
  bool Input(const char*, const char*, const char*, std::string*) override { return false; }
};

// Installs a provider and returns the one before; null restores the headless policy.
IDialogProvider* Run_DialogSetProvider(IDialogProvider* provider);
IDialogProvider& Run_DialogProvider();
// The provider's drawing over the frame, called at the end of each frame.
void Run_DialogDrawOverlay();
// The title of the dialogs: the game's display name, or the runner's own line when it has none.
void Run_DialogSetCaption(const char* caption);

// "#" becomes a line break, and "\#" a plain "#".
std::string Run_InteractionHashToNewline(const char* text);
// A whole number as "%d", anything else as "%.2f" (any length).
std::string Run_InteractionNumberText(double value);

// The blocking forms: each clears the input state after the dialog, so keys pressed in it do not
// reach the game.
void Run_DialogShowMessage(const char* text);
bool Run_DialogShowQuestion(const char* text);
// As Run_DialogShowQuestion under a caption of the caller's (the question action asks with none).
bool Run_DialogShowQuestionCaptioned(const char* caption, const char* text);
// The typed text, or false after Cancel.
bool Run_DialogGetString(const char* prompt, const char* defaultText, std::string* typed);
// The typed text read as a number, or `cancelValue` after Cancel.
double Run_DialogGetInteger(const char* prompt, const char* defaultText, double cancelValue);

// The asynchronous forms: queue a dialog of `kind` and return its request id; the answer arrives as
// the "other" event 63 with a result map in async_load. The password is wiped from every buffer once
// its map is built, and from a request deleted unanswered.
int32_t Run_DialogQueue(DialogKind kind, const char* prompt, const char* defaultText, const char* password = "");
// The player's answer to the open asynchronous dialog `id`; false when no such dialog is open.
bool Run_DialogAnswer(int32_t id, bool ok, const std::string& text, const std::string& password = "");

struct SSplashSettings {
  std::string caption;
  bool hasCaption = false;
  bool fullscreen = false;
  int32_t width = 640, height = 480;
  bool adapt = true, border = true, top = true;
  int32_t colour = 0;
  bool mainWindow = true;
  double scale = -1.0;
  bool cursor = true, interrupt = true, stopKey = true, stopMouse = true;
};
struct SHighscoreSettings {
  int32_t background = -1;
  bool border = true;
  uint32_t backColour = 15793151, newColour = 255, otherColour = 0;
  std::string fontName = "Times New Roman";
  int32_t fontSize = 12;
  std::string caption = "Top Ten Players";
  std::string closeHint = "press <Escape> to close";
};

// The console line of a row this platform does not have.
void Run_InteractionUnsupported(const char* line);
// Draws the ten rows between x1 and x2 from y1, (y2 - y1) / 10 apart, names left and values right.
void Run_HighscoreDraw(double x1, double y1, double x2, double y2);

SSplashSettings& RunSplash_Settings();
SHighscoreSettings& Run_HighscoreSettings();
// The double-click flag (nothing here reads it).
void Run_InputSetDoubleClick(bool on);
// Num Lock is the system's and cannot be set from here: the first call says so on the console.
void Run_InputSetNumLock(bool on);
