#include "platform/null/NullWindow.h"

#include "platform/Input.h"

namespace platform {

NullWindow::NullWindow() {
  Display display;
  display.bounds = ScreenRect{0, 0, 1920, 1080};
  display.current = DisplayModeInfo{1920, 1080, 32, 60};
  display.modes = {
      {640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60}, {1920, 1080, 32, 60}};
  displays.push_back(display);
}

bool NullWindow::Create(int32_t width, int32_t height, const char* caption) {
  if (failCreate) return false;
  m_exists = true;
  m_width = width;
  m_height = height;
  if (!displays.empty()) {
    const ScreenRect& b = displays[0].bounds;
    m_x = b.x + (b.width - width) / 2;
    m_y = b.y + (b.height - height) / 2;
  }
  m_fullscreen = false;
  m_caption = caption != nullptr ? caption : "";
  return true;
}

void NullWindow::ProcessMessages() {
  ++pumpCount;
  std::vector<std::pair<int32_t, bool>> keys;
  keys.swap(m_keyQueue);
  for (const auto& [vk, down] : keys) {
    m_keyDown[vk] = down;
    if (down) {
      InputSink().KeyDown(vk, false);
    } else {
      InputSink().KeyUp(vk);
    }
  }
  if (m_quitPosted) m_quit = true;
}

bool NullWindow::PushKey(int32_t vk, bool down) {
  if (!m_exists || vk <= 0 || vk > 255) return false;
  m_keyQueue.push_back({vk, down});
  return true;
}

void NullWindow::GetClientSize(int32_t* width, int32_t* height) const {
  *width = m_exists ? m_width : 0;
  *height = m_exists ? m_height : 0;
}

void NullWindow::SetClientSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (m_fullscreen) {
    m_windowedWidth = width;
    m_windowedHeight = height;
    return;
  }
  m_width = width;
  m_height = height;
}

void NullWindow::GetPosition(int32_t* x, int32_t* y) const {
  *x = m_x;
  *y = m_y;
}

void NullWindow::SetPosition(int32_t x, int32_t y) {
  if (m_fullscreen) return;
  m_x = x;
  m_y = y;
}

void NullWindow::SetFullscreen(bool on) {
  if (on == m_fullscreen) return;
  if (on) {
    m_windowedWidth = m_width;
    m_windowedHeight = m_height;
    m_windowedX = m_x;
    m_windowedY = m_y;
    const ScreenRect b = displays.empty() ? ScreenRect{0, 0, m_width, m_height} : displays[0].bounds;
    m_x = b.x;
    m_y = b.y;
    m_width = b.width;
    m_height = b.height;
  } else {
    if (m_modeSwitched && !displays.empty()) displays[0].current = m_desktopMode;
    m_modeSwitched = false;
    m_width = m_windowedWidth;
    m_height = m_windowedHeight;
    m_x = m_windowedX;
    m_y = m_windowedY;
  }
  m_fullscreen = on;
}

void NullWindow::SetMinimumSize(int32_t width, int32_t height) {
  minWidth = width;
  minHeight = height;
}

void NullWindow::SetMaximumSize(int32_t width, int32_t height) {
  maxWidth = width;
  maxHeight = height;
}

bool NullWindow::DisplayBounds(int32_t index, ScreenRect* bounds) const {
  if (index < 0 || index >= DisplayCount()) return false;
  *bounds = displays[static_cast<size_t>(index)].bounds;
  return true;
}

bool NullWindow::CurrentDisplayMode(DisplayModeInfo* mode) const {
  if (displays.empty()) return false;
  *mode = displays[0].current;
  return true;
}

bool NullWindow::SetFullscreenMode(const DisplayModeInfo& mode) {
  if (!m_fullscreen || displays.empty()) return false;
  if (!m_modeSwitched) m_desktopMode = displays[0].current;
  m_modeSwitched = true;
  displays[0].current = mode;
  m_width = mode.width;
  m_height = mode.height;
  return true;
}

std::vector<DisplayModeInfo> NullWindow::DisplayModes(int32_t index) const {
  if (index < 0 || index >= DisplayCount()) return {};
  return displays[static_cast<size_t>(index)].modes;
}

bool NullWindow::WarpMouseGlobal(int32_t x, int32_t y) {
  mouseX = x;
  mouseY = y;
  return true;
}

bool NullWindow::WarpMouseInWindow(int32_t x, int32_t y) {
  if (!m_exists) return false;
  mouseX = m_x + x;
  mouseY = m_y + y;
  return true;
}

bool NullWindow::GlobalMouse(int32_t* x, int32_t* y) const {
  *x = mouseX;
  *y = mouseY;
  return true;
}

bool NullWindow::PointerInWindow(int32_t* x, int32_t* y) const {
  if (!m_exists) return false;
  *x = mouseX - m_x;
  *y = mouseY - m_y;
  return true;
}

void NullWindow::UserResize(int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  if (WindowSizeListener listener = Window_GetSizeListener()) listener(width, height);
}

void NullWindow::MovePointer(int32_t x, int32_t y) {
  mouseX = m_x + x;
  mouseY = m_y + y;
  InputSink().MouseMove(x, y);
}

void NullWindow::LoseFocus() {
  active = false;
  InputSink().FocusLost();
  if (FocusLostListener listener = Window_GetFocusLostListener()) listener();
}

void NullWindow::GainFocus(int32_t x, int32_t y) {
  active = true;
  MovePointer(x, y);
  InputSink().FocusGained();
}

namespace {
NullWindow g_defaultWindow;
IWindow* g_window = &g_defaultWindow;
WindowSizeListener g_sizeListener = nullptr;
DeviceChangeListener g_deviceListener = nullptr;
FocusLostListener g_focusLostListener = nullptr;
FullscreenKeyListener g_fullscreenKeyListener = nullptr;
}  // namespace

IWindow& Window() { return *g_window; }

int32_t Window_BringToFront() {
  if (!g_window->Exists()) return 0;
  g_window->BringToFront();
  return 1;
}

IWindow* Window_Set(IWindow* window) {
  IWindow* previous = g_window;
  g_window = window != nullptr ? window : &g_defaultWindow;
  return previous;
}

void Window_SetSizeListener(WindowSizeListener listener) { g_sizeListener = listener; }
WindowSizeListener Window_GetSizeListener() { return g_sizeListener; }

void Window_SetDeviceChangeListener(DeviceChangeListener listener) { g_deviceListener = listener; }
DeviceChangeListener Window_GetDeviceChangeListener() { return g_deviceListener; }

void Window_SetFocusLostListener(FocusLostListener listener) { g_focusLostListener = listener; }
FocusLostListener Window_GetFocusLostListener() { return g_focusLostListener; }

void Window_SetFullscreenKeyListener(FullscreenKeyListener listener) { g_fullscreenKeyListener = listener; }
FullscreenKeyListener Window_GetFullscreenKeyListener() { return g_fullscreenKeyListener; }

}  // namespace platform
