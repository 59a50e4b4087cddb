// The host on a desktop with SDL2: message boxes and the script error dialog as SDL message boxes.
// Where no box can be shown (no display), it behaves as the headless host.
#pragma once

#include "platform/Host.h"
#include "platform/null/NullHost.h"

#include <string>

struct SDL_Window;

namespace platform {

// The error dialog's report apart from the box: SDL's boxes do not scroll, so a long report shows its
// first lines and says how many more Copy takes; Clear drops the text (Copy then copies nothing).
class SdlErrorReport {
 public:
  static constexpr int kShownLines = 40;
  explicit SdlErrorReport(const char* text);
  std::string Shown() const;
  // What Copy puts on the clipboard: the whole report, none after Clear.
  const std::string& Whole() const { return m_text; }
  bool Cleared() const { return m_cleared; }
  void Clear();

 private:
  std::string m_text;
  bool m_cleared = false;
};

class SdlHost final : public IHost {
 public:
  SdlHost() = default;
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // The game's window: boxes become its children, and its events are pumped before a box opens.
  void SetWindow(SDL_Window* window) { m_window = window; }

  [[noreturn]] void Exit(int code) override;
  void ShowMessage(const char* caption, const char* text) override;
  // Abort, Ignore (when allowed), Copy and Clear; Copy and Clear show the box again.
  bool ErrorBox(const char* caption, const char* text, bool canIgnore) override;

 private:
  void PumpWindow();
  void CopyToClipboard(const char* text);

  SDL_Window* m_window = nullptr;
  bool m_startedVideo = false;  // the clipboard needs the video subsystem; started on first Copy
  NullHost m_fallback;
};

}  // namespace platform
