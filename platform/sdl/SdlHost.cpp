#include "platform/sdl/SdlHost.h"

#include <vector>

#include <SDL.h>

#include <string>

namespace platform {
namespace {

enum ButtonId { kAbort = 1, kIgnore = 2, kCopy = 3, kClear = 4 };

// Texts come with CR/LF line ends; SDL's boxes and the desktop clipboard want LF.
std::string WithoutCarriageReturns(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p != '\0'; ++p) {
    if (*p != '\r') out += *p;
  }
  return out;
}

}  // namespace

SdlErrorReport::SdlErrorReport(const char* text) : m_text(WithoutCarriageReturns(text)) {}

std::string SdlErrorReport::Shown() const {
  if (m_cleared) return " ";
  size_t end = 0;
  for (int line = 0; line < kShownLines; ++line) {
    end = m_text.find('\n', end);
    if (end == std::string::npos) return m_text;
    ++end;
  }
  if (end >= m_text.size()) return m_text;
  size_t more = 1;
  for (size_t i = end; i + 1 < m_text.size(); ++i) more += m_text[i] == '\n' ? 1 : 0;
  return m_text.substr(0, end) + "... " + std::to_string(more) + " more line" + (more == 1 ? "" : "s") +
         ": Copy takes the whole report.";
}

void SdlErrorReport::Clear() {
  m_cleared = true;
  std::string().swap(m_text);
}

SdlHost::~SdlHost() {
  if (m_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHost::Exit(int code) { m_fallback.Exit(code); }

namespace {

// While one of our boxes is up the window loses the focus to it: that loss is no pause request. The
// events wait in SDL's queue until the next pump, so the focus losses among them are taken out as the
// box closes (the window's other events are put back).
class OwnDialog {
 public:
  ~OwnDialog() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_PumpEvents();
    std::vector<SDL_Event> kept;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) {
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) kept.push_back(event);
    }
    for (SDL_Event& e : kept) SDL_PushEvent(&e);
  }

 private:
  HostDialogScope m_scope;
};

}  // namespace

void SdlHost::PumpWindow() {
  // Lets the window finish what it was drawing or resizing before a modal box takes over.
  if (m_window == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    SDL_PumpEvents();
    SDL_Delay(100);
  }
}

void SdlHost::ShowMessage(const char* caption, const char* text) {
  PumpWindow();
  const OwnDialog dialog;
  const std::string shown = WithoutCarriageReturns(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption ? caption : "", shown.c_str(), m_window) != 0) {
    m_fallback.ShowMessage(caption, text);
  }
}

void SdlHost::CopyToClipboard(const char* text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    m_startedVideo = true;
  }
  SDL_SetClipboardText(WithoutCarriageReturns(text).c_str());
}

bool SdlHost::ErrorBox(const char* caption, const char* text, bool canIgnore) {
  PumpWindow();
  const OwnDialog dialog;
  SdlErrorReport report(text);
  // Return answers Abort; Escape answers Ignore when that is offered, else Abort.
  SDL_MessageBoxButtonData buttons[4];
  int count = 0;
  Uint32 abortFlags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  if (!canIgnore) abortFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  buttons[count++] = {abortFlags, kAbort, "Abort"};
  if (canIgnore) buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIgnore, "Ignore"};
  buttons[count++] = {0, kCopy, "Copy"};
  buttons[count++] = {0, kClear, "Clear"};
  for (;;) {
    const std::string shown = report.Shown();
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_ERROR, m_window, caption ? caption : "", shown.c_str(), count, buttons, nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return m_fallback.ErrorBox(caption, text, canIgnore);
    if (chosen == kCopy) {
      if (!report.Cleared()) CopyToClipboard(report.Whole().c_str());
      continue;
    }
    if (chosen == kClear) {
      report.Clear();
      continue;
    }
    if (chosen == kAbort) return true;
    if (chosen == kIgnore) return false;
    return !canIgnore;  // closed without a button: as Escape
  }
}

}  // namespace platform
