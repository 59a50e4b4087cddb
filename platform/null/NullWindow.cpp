#include "platform/null/NullWindow.h"

namespace platform {

bool NullWindow::Create(int32_t width, int32_t height, const char* caption) {
  if (failCreate) return false;
  m_exists = true;
  m_width = width;
  m_height = height;
  m_caption = caption != nullptr ? caption : "";
  return true;
}

void NullWindow::ProcessMessages() {
  ++pumpCount;
  if (m_quitPosted) m_quit = true;
}

namespace {
NullWindow g_defaultWindow;
IWindow* g_window = &g_defaultWindow;
}  // namespace

IWindow& Window() { return *g_window; }

IWindow* Window_Set(IWindow* window) {
  IWindow* previous = g_window;
  g_window = window != nullptr ? window : &g_defaultWindow;
  return previous;
}

}  // namespace platform
