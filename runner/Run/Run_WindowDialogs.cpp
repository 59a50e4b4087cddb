#include "runner/Run/Run_WindowDialogs.h"

#include "platform/Clock.h"
#include "platform/Window.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Scene/Scene_Room.h"

namespace {

constexpr int32_t kModalFrameMillis = 15;

// What the headless policy answers, for a dialog that cannot be shown now.
DialogOutcome Unshown(DialogKind kind) { return kind == DIALOG_MESSAGE ? DialogOutcome::Ok : DialogOutcome::Cancel; }

void ClientSize(int32_t* width, int32_t* height) {
  DebugOverlay_GetClientSize(width, height);
  if (*width <= 0) *width = 1;
  if (*height <= 0) *height = 1;
}

}  // namespace

WindowDialogs::~WindowDialogs() { ReleaseInput(); }

bool WindowDialogs::CanShow() const { return Graphics_GetDevice() != nullptr && (m_canShow == nullptr || m_canShow()); }

CDialogBox* WindowDialogs::Active() const { return m_modal != nullptr ? m_modal : m_async.get(); }

void WindowDialogs::TakeInput() {
  if (m_holdingInput) return;
  m_previousSink = platform::InputSink_Set(this);
  m_holdingInput = true;
}

void WindowDialogs::ReleaseInput() {
  if (!m_holdingInput) return;
  platform::InputSink_Set(m_previousSink);
  m_previousSink = nullptr;
  m_holdingInput = false;
}

void WindowDialogs::Open(const SDialogView& view) {
  if (!CanShow()) {
    Run_DialogAnswer(view.id, Unshown(view.kind) == DialogOutcome::Ok, "");
    return;
  }
  m_async = std::make_unique<CDialogBox>(view.kind, view.caption, view.prompt, view.defaultText, view.password);
  m_asyncId = view.id;
  TakeInput();
}

void WindowDialogs::SettleAsync() {
  if (m_async == nullptr || m_async->Outcome() == DialogOutcome::Pending) return;
  // Out of the way first: answering may bring the next request's Open.
  std::unique_ptr<CDialogBox> box = std::move(m_async);
  if (m_modal == nullptr) ReleaseInput();
  Run_DialogAnswer(m_asyncId, box->Outcome() == DialogOutcome::Ok, box->Text(), box->Password());
}

DialogOutcome WindowDialogs::RunModal(CDialogBox* box) {
  if (m_modal != nullptr || !CanShow()) return Unshown(box->Kind());
  m_modal = box;
  TakeInput();
  platform::IWindow& window = platform::Window();
  // Asked from a draw event, the frame being drawn is shown with the dialog over it; otherwise the
  // room is drawn again under the dialog each time round.
  const bool inFrame = Graphics_GetSceneDepth() > 0;
  while (box->Outcome() == DialogOutcome::Pending) {
    window.ProcessMessages();
    if (window.QuitRequested() || !window.Exists()) {
      box->Cancel();
      break;
    }
    if (inFrame) {
      GR_D3D_EndFrame(true);
      GR_D3D_StartFrame();
    } else {
      GR_D3D_StartFrame();
      Scene_DrawScreen();
      GR_D3D_EndFrame(true);
    }
    platform::Clock().SleepMillis(kModalFrameMillis);
  }
  m_modal = nullptr;
  if (m_async == nullptr) ReleaseInput();
  return box->Outcome();
}

void WindowDialogs::Message(const char* caption, const char* text) {
  CDialogBox box(DIALOG_MESSAGE, caption, text, "", "");
  RunModal(&box);
}

bool WindowDialogs::Question(const char* caption, const char* text) {
  CDialogBox box(DIALOG_QUESTION, caption, text, "", "");
  return RunModal(&box) == DialogOutcome::Ok;
}

bool WindowDialogs::Input(const char* caption, const char* prompt, const char* defaultText, std::string* typed) {
  CDialogBox box(DIALOG_INPUT, caption, prompt, defaultText, "");
  if (RunModal(&box) != DialogOutcome::Ok) return false;
  *typed = box.Text();
  return true;
}

void WindowDialogs::DrawOverlay() {
  if (Active() == nullptr || Graphics_GetDevice() == nullptr) return;
  int32_t width = 0, height = 0;
  ClientSize(&width, &height);
  DebugOverlay_BeginDraw();
  if (m_async != nullptr) m_async->Draw(width, height);
  if (m_modal != nullptr) m_modal->Draw(width, height);
  DebugOverlay_EndDraw();
}

void WindowDialogs::KeyDown(int32_t vk, bool /*repeat*/) {
  if (CDialogBox* box = Active()) box->KeyDown(vk);
  SettleAsync();
}

void WindowDialogs::KeyUp(int32_t vk) {
  // Keys held when the dialog came up are let go in the game too.
  if (m_previousSink != nullptr) m_previousSink->KeyUp(vk);
}

void WindowDialogs::FocusLost() {
  if (m_previousSink != nullptr) m_previousSink->FocusLost();
}

void WindowDialogs::Char(char16_t unit) {
  if (CDialogBox* box = Active()) box->Char(unit);
  SettleAsync();
}

void WindowDialogs::MouseDown(int32_t button, int32_t x, int32_t y) {
  constexpr int32_t kLeftButton = 1;
  CDialogBox* box = Active();
  if (box != nullptr && button == kLeftButton) {
    int32_t width = 0, height = 0;
    ClientSize(&width, &height);
    box->Click(static_cast<float>(x), static_cast<float>(y), width, height);
  }
  SettleAsync();
}

void WindowDialogs::MouseUp(int32_t button, int32_t x, int32_t y) {
  if (m_previousSink != nullptr) m_previousSink->MouseUp(button, x, y);
}
