#include "runner/Run/Run_Interaction.h"

#include <string.h>  // explicit_bzero
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileChooser.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/IO/IO_Checks.h"
#include "runner/IO/IO_Main.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Text/Text_Draw.h"

namespace {

constexpr int32_t kDialogSubtype = 63;
constexpr size_t kTypedLimit = 4096;  // UTF-16 units, as the edit fields hold

constexpr size_t kDefaultLimit = 8193;  // bytes, as the dialogs' text buffers hold before their NUL

// A default text as the dialog's buffer takes it: at most its limit in bytes, cut before a character
// that would not fit whole.
std::string CapDefault(const char* text) {
  if (text == nullptr) return std::string();
  const std::string whole(text);
  if (whole.size() <= kDefaultLimit) return whole;
  size_t end = kDefaultLimit;
  while (end > 0 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80) --end;
  return whole.substr(0, end);
}

// Cut at the last whole character that keeps the text within the edit fields' limit.
std::string CapTyped(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const size_t width = length == 4 ? 2 : 1;
    if (units + width > kTypedLimit) return text.substr(0, i);
    units += width;
    i += length;
  }
  return text;
}

void WipeText(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

// An asynchronous dialog waiting in the dialog queue and in the pending list.
class DialogRequest final : public HTTP_REQ_CONTEXT {
 public:
  ~DialogRequest() override {
    WipeText(password);
    WipeText(answerPassword);
    WipeText(defaultText);
    WipeText(answerText);
    auto& queue = Run_State().interaction.dialogs;
    queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
  }
  DialogKind kind = DIALOG_MESSAGE;
  std::string caption, prompt, defaultText, password;
  bool ok = false;
  std::string answerText, answerPassword;
};

void ShowOldest() {
  auto& queue = Run_State().interaction.dialogs;
  if (queue.empty()) return;
  auto* r = static_cast<DialogRequest*>(queue.front());
  SDialogView view;
  view.id = r->id;
  view.kind = r->kind;
  view.caption = r->caption.c_str();
  view.prompt = r->prompt.c_str();
  view.defaultText = r->defaultText.c_str();
  view.password = r->password.c_str();
  Run_DialogProvider().Open(view);
}

int32_t InteractionComplete(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncLoad) {
  auto* r = static_cast<DialogRequest*>(request);
  IAsyncMaps& maps = *Run_State().async.maps;
  const int32_t map = maps.Create();
  *asyncLoad = map;
  maps.AddReal(map, "id", r->id);
  switch (r->kind) {
    case DIALOG_INPUT:
      maps.AddText(map, "result", r->answerText.c_str());
      maps.AddReal(map, "value", std::atof(r->answerText.c_str()));
      maps.AddReal(map, "status", r->ok ? 1 : 0);
      break;
    case DIALOG_QUESTION:
      maps.AddText(map, "result", r->ok ? "1" : "");
      maps.AddReal(map, "value", r->ok ? 1 : 0);
      maps.AddReal(map, "status", r->ok ? 1 : 0);
      break;
    case DIALOG_MESSAGE: maps.AddReal(map, "status", 1); break;
    case DIALOG_LOGIN: {
      // The status is the user name's length + 1 (0 without a name), as scripts expect.
      const bool named = r->ok && !r->answerText.empty();
      maps.AddText(map, "username", r->ok ? r->answerText.c_str() : "");
      maps.AddText(map, "password", r->ok ? r->answerPassword.c_str() : "");
      maps.AddReal(map, "status", named ? static_cast<double>(r->answerText.size() + 1) : 0.0);
      break;
    }
  }
  WipeText(r->password);
  WipeText(r->answerPassword);
  auto& queue = Run_State().interaction.dialogs;
  queue.erase(std::remove(queue.begin(), queue.end(), r), queue.end());
  ShowOldest();
  return kDialogSubtype;
}

// Runs a blocking dialog with the debugger kept alive and the input cleared afterwards.
template <typename F>
auto Blocking(F&& show) {
  Core_BeforeModal();
  const bool poll = Debug_IsConnected();
  if (poll) Debug_StartBackgroundPoll();
  auto answer = show(Run_DialogProvider());
  if (poll) Debug_StopBackgroundPoll();
  IO_Clear();
  return answer;
}

// The question dialog says on the console how it was closed, the blocking and the asynchronous alike.
bool QuestionFinished(bool yes) {
  DebugConsole.Output("%s", yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
  return yes;
}

}  // namespace

void HeadlessDialogs::Open(const SDialogView& view) { Run_DialogAnswer(view.id, view.kind == DIALOG_MESSAGE, ""); }

IDialogProvider* Run_DialogSetProvider(IDialogProvider* provider) {
  SRunInteractionState& s = Run_State().interaction;
  IDialogProvider* previous = s.provider;
  s.provider = provider != nullptr ? provider : &s.headless;
  return previous;
}

IDialogProvider& Run_DialogProvider() { return *Run_State().interaction.provider; }

void Run_DialogDrawOverlay() { Run_DialogProvider().DrawOverlay(); }

void Run_DialogSetCaption(const char* caption) {
  Run_State().interaction.caption = caption != nullptr && caption[0] != '\0' ? caption : kDefaultDialogCaption;
}

const char* Run_DialogCaption() { return Run_State().interaction.caption.c_str(); }

std::string Run_InteractionHashToNewline(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\\' && p[1] == '#') {
      out += '#';
      ++p;
    } else {
      out += *p == '#' ? '\r' : *p;
    }
  }
  return out;
}

std::string Run_InteractionNumberText(double value) {
  // Compared with its 32-bit rounding, so a huge whole number (rounded to the indefinite value) is
  // written in full by "%.2f".
  const int32_t whole = Base_RoundToInt32(value);
  if (static_cast<double>(whole) == value) return Base_FormatString("%d", whole);
  return Base_FormatString("%.2f", value);
}

void Run_DialogShowMessage(const char* text) {
  Blocking([&](IDialogProvider& p) {
    p.Message(Run_DialogCaption(), text);
    return true;
  });
}

bool Run_DialogShowQuestionCaptioned(const char* caption, const char* text) {
  return Blocking([&](IDialogProvider& p) { return QuestionFinished(p.Question(caption, text)); });
}

bool Run_DialogShowQuestion(const char* text) {
  return Blocking([&](IDialogProvider& p) { return QuestionFinished(p.Question(Run_DialogCaption(), text)); });
}

bool Run_DialogGetString(const char* prompt, const char* defaultText, std::string* typed) {
  return Blocking([&](IDialogProvider& p) {
    if (!p.Input(Run_DialogCaption(), prompt, CapDefault(defaultText).c_str(), typed)) return false;
    *typed = CapTyped(*typed);
    return true;
  });
}

double Run_DialogGetInteger(const char* prompt, const char* defaultText, double cancelValue) {
  std::string typed;
  return Run_DialogGetString(prompt, defaultText, &typed) ? std::atof(typed.c_str()) : cancelValue;
}

int32_t Run_DialogQueue(DialogKind kind, const char* prompt, const char* defaultText, const char* password) {
  Core_BeforeModal();
  auto* r = new DialogRequest();
  r->kind = kind;
  r->caption = Run_DialogCaption();
  r->prompt = prompt != nullptr ? prompt : "";
  r->defaultText = CapDefault(defaultText);
  r->password = CapDefault(password);
  r->onEvent = InteractionComplete;
  r->state = 0;
  auto& queue = Run_State().interaction.dialogs;
  queue.push_back(r);
  const int32_t id = r->id;
  if (queue.size() == 1) ShowOldest();
  return id;
}

bool Run_DialogAnswer(int32_t id, bool ok, const std::string& text, const std::string& password) {
  auto& queue = Run_State().interaction.dialogs;
  if (queue.empty() || queue.front()->id != id) return false;
  auto* r = static_cast<DialogRequest*>(queue.front());
  if (r->state == ASYNC_STATE_DONE) return false;
  if (r->kind == DIALOG_QUESTION) QuestionFinished(ok);
  r->ok = ok;
  r->answerText = ok ? CapTyped(text) : std::string();
  r->answerPassword = ok ? CapTyped(password) : std::string();
  r->state = ASYNC_STATE_DONE;
  r->ready = 1;
  return true;
}

int32_t Run_DialogQueueLength() { return static_cast<int32_t>(Run_State().interaction.dialogs.size()); }

void Run_InteractionUnsupported(const char* line) { DebugConsole.Output("%s", line); }

void Run_HighscoreDraw(double x1, double y1, double x2, double y2) {
  const int32_t x = Base_RoundToInt32(x1), w = Base_RoundToInt32(x2 - x1);
  const int32_t h = Base_RoundToInt32((y2 - y1) / 10.0);
  int32_t y = Base_RoundToInt32(y1);
  for (int32_t row = 1; row <= kScoreRows; ++row, y += h) {
    const char* name = Score_GetName(row);
    Text_Draw(static_cast<float>(x), static_cast<float>(y), name != nullptr ? name : "", -1, -1);
    const std::string value = Base_FormatString("%d", Score_GetValue(row));
    const int32_t width = Text_GetWidth(value.c_str(), -1, -1);
    Text_Draw(static_cast<float>(x + w - width), static_cast<float>(y), value.c_str(), -1, -1);
  }
}

SSplashSettings& RunSplash_Settings() { return Run_State().interaction.splash; }
SHighscoreSettings& Run_HighscoreSettings() { return Run_State().interaction.highscore; }
void Run_InputSetDoubleClick(bool on) { Run_State().interaction.doubleClick = on ? 1 : 0; }

void Run_InputSetNumLock(bool on) {
  bool& logged = Run_State().interaction.numlockLogged;
  if (on == IO_InputNumLockOn() || logged) return;
  logged = true;
  DebugConsole.Output("keyboard_set_numlock: Num Lock cannot be set on this platform\n");
}
