// The dialogs of a run with a window: each is drawn over the game's own frame and answered with the
// window's keyboard and mouse. A blocking dialog holds the frame loop in a loop of its own (messages
// pumped, the room redrawn under it) until answered or the window closes; an asynchronous one is drawn
// over each frame while the game runs on. While a dialog is up, it takes the keyboard and mouse, so
// nothing typed into it moves the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Input.h"
#include "runner/Run/Run_DialogBox.h"
#include "runner/Run/Run_Interaction.h"

class WindowDialogs final : public IDialogProvider, public platform::IInputSink {
 public:
  // `canShow` says whether a player can see the window now (not an offscreen one); without it every
  // window with a device can. A dialog that cannot be shown is answered as the headless policy does.
  explicit WindowDialogs(bool (*canShow)() = nullptr) : m_canShow(canShow) {}
  ~WindowDialogs() override;

  void Open(const SDialogView& view) override;
  void Message(const char* caption, const char* text) override;
  bool Question(const char* caption, const char* text) override;
  bool Input(const char* caption, const char* prompt, const char* defaultText, std::string* typed) override;
  void DrawOverlay() override;

  // Input while a dialog is up (installed as the window's input sink for that time).
  void KeyDown(int32_t vk, bool repeat) override;
  void KeyUp(int32_t vk) override;
  void Char(char16_t unit) override;
  void FocusLost() override;
  void MouseDown(int32_t button, int32_t x, int32_t y) override;
  void MouseUp(int32_t button, int32_t x, int32_t y) override;

  // The dialog the player is answering now (the blocking one before an asynchronous one), or null.
  CDialogBox* Active() const;

 private:
  // Runs the blocking dialog to its answer; a nested one (a draw event asking while another waits)
  // is answered at once as the headless policy would.
  DialogOutcome RunModal(CDialogBox* box);
  // Hands the asynchronous dialog's answer on once the player has given it.
  void SettleAsync();
  void TakeInput();
  void ReleaseInput();

  bool CanShow() const;

  bool (*m_canShow)() = nullptr;
  std::unique_ptr<CDialogBox> m_async;
  int32_t m_asyncId = 0;
  CDialogBox* m_modal = nullptr;
  platform::IInputSink* m_previousSink = nullptr;
  bool m_holdingInput = false;
};
