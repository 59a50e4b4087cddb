#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

#include "platform/Input.h"

namespace platform {
namespace {

struct KeyEntry {
  SDL_Scancode scancode;
  int32_t vk;
  int32_t vkNoNumLock;  // keypad keys while NumLock is off; 0 elsewhere
};

// US positions. Letters and digits are here too, for layouts whose letters are not Latin.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 65, 0},
    {SDL_SCANCODE_B, 66, 0},
    {SDL_SCANCODE_C, 67, 0},
    {SDL_SCANCODE_D, 68, 0},
    {SDL_SCANCODE_E, 69, 0},
    {SDL_SCANCODE_F, 70, 0},
    {SDL_SCANCODE_G, 71, 0},
    {SDL_SCANCODE_H, 72, 0},
    {SDL_SCANCODE_I, 73, 0},
    {SDL_SCANCODE_J, 74, 0},
    {SDL_SCANCODE_K, 75, 0},
    {SDL_SCANCODE_L, 76, 0},
    {SDL_SCANCODE_M, 77, 0},
    {SDL_SCANCODE_N, 78, 0},
    {SDL_SCANCODE_O, 79, 0},
    {SDL_SCANCODE_P, 80, 0},
    {SDL_SCANCODE_Q, 81, 0},
    {SDL_SCANCODE_R, 82, 0},
    {SDL_SCANCODE_S, 83, 0},
    {SDL_SCANCODE_T, 84, 0},
    {SDL_SCANCODE_U, 85, 0},
    {SDL_SCANCODE_V, 86, 0},
    {SDL_SCANCODE_W, 87, 0},
    {SDL_SCANCODE_X, 88, 0},
    {SDL_SCANCODE_Y, 89, 0},
    {SDL_SCANCODE_Z, 90, 0},
    {SDL_SCANCODE_0, 48, 0},
    {SDL_SCANCODE_1, 49, 0},
    {SDL_SCANCODE_2, 50, 0},
    {SDL_SCANCODE_3, 51, 0},
    {SDL_SCANCODE_4, 52, 0},
    {SDL_SCANCODE_5, 53, 0},
    {SDL_SCANCODE_6, 54, 0},
    {SDL_SCANCODE_7, 55, 0},
    {SDL_SCANCODE_8, 56, 0},
    {SDL_SCANCODE_9, 57, 0},
    {SDL_SCANCODE_BACKSPACE, 8, 0},
    {SDL_SCANCODE_TAB, 9, 0},
    {SDL_SCANCODE_RETURN, 13, 0},
    {SDL_SCANCODE_KP_ENTER, 13, 0},
    {SDL_SCANCODE_PAUSE, 19, 0},
    {SDL_SCANCODE_CAPSLOCK, 20, 0},
    {SDL_SCANCODE_ESCAPE, 27, 0},
    {SDL_SCANCODE_SPACE, 32, 0},
    {SDL_SCANCODE_PAGEUP, 33, 0},
    {SDL_SCANCODE_PAGEDOWN, 34, 0},
    {SDL_SCANCODE_END, 35, 0},
    {SDL_SCANCODE_HOME, 36, 0},
    {SDL_SCANCODE_LEFT, 37, 0},
    {SDL_SCANCODE_UP, 38, 0},
    {SDL_SCANCODE_RIGHT, 39, 0},
    {SDL_SCANCODE_DOWN, 40, 0},
    {SDL_SCANCODE_PRINTSCREEN, 44, 0},
    {SDL_SCANCODE_INSERT, 45, 0},
    {SDL_SCANCODE_DELETE, 46, 0},
    {SDL_SCANCODE_LGUI, 91, 0},
    {SDL_SCANCODE_RGUI, 92, 0},
    {SDL_SCANCODE_APPLICATION, 93, 0},
    // The keypad: without NumLock its digits are the navigation keys, 5 is VK_CLEAR.
    {SDL_SCANCODE_KP_0, 96, 45},
    {SDL_SCANCODE_KP_1, 97, 35},
    {SDL_SCANCODE_KP_2, 98, 40},
    {SDL_SCANCODE_KP_3, 99, 34},
    {SDL_SCANCODE_KP_4, 100, 37},
    {SDL_SCANCODE_KP_5, 101, 12},
    {SDL_SCANCODE_KP_6, 102, 39},
    {SDL_SCANCODE_KP_7, 103, 36},
    {SDL_SCANCODE_KP_8, 104, 38},
    {SDL_SCANCODE_KP_9, 105, 33},
    {SDL_SCANCODE_KP_PERIOD, 110, 46},
    {SDL_SCANCODE_KP_MULTIPLY, 106, 0},
    {SDL_SCANCODE_KP_PLUS, 107, 0},
    {SDL_SCANCODE_KP_MINUS, 109, 0},
    {SDL_SCANCODE_KP_DIVIDE, 111, 0},
    {SDL_SCANCODE_F1, 112, 0},
    {SDL_SCANCODE_F2, 113, 0},
    {SDL_SCANCODE_F3, 114, 0},
    {SDL_SCANCODE_F4, 115, 0},
    {SDL_SCANCODE_F5, 116, 0},
    {SDL_SCANCODE_F6, 117, 0},
    {SDL_SCANCODE_F7, 118, 0},
    {SDL_SCANCODE_F8, 119, 0},
    {SDL_SCANCODE_F9, 120, 0},
    {SDL_SCANCODE_F10, 121, 0},
    {SDL_SCANCODE_F11, 122, 0},
    {SDL_SCANCODE_F12, 123, 0},
    {SDL_SCANCODE_F13, 124, 0},
    {SDL_SCANCODE_F14, 125, 0},
    {SDL_SCANCODE_F15, 126, 0},
    {SDL_SCANCODE_F16, 127, 0},
    {SDL_SCANCODE_F17, 128, 0},
    {SDL_SCANCODE_F18, 129, 0},
    {SDL_SCANCODE_F19, 130, 0},
    {SDL_SCANCODE_F20, 131, 0},
    {SDL_SCANCODE_F21, 132, 0},
    {SDL_SCANCODE_F22, 133, 0},
    {SDL_SCANCODE_F23, 134, 0},
    {SDL_SCANCODE_F24, 135, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144, 0},
    {SDL_SCANCODE_SCROLLLOCK, 145, 0},
    {SDL_SCANCODE_LSHIFT, 160, 0},
    {SDL_SCANCODE_RSHIFT, 161, 0},
    {SDL_SCANCODE_LCTRL, 162, 0},
    {SDL_SCANCODE_RCTRL, 163, 0},
    {SDL_SCANCODE_LALT, 164, 0},
    {SDL_SCANCODE_RALT, 165, 0},
    {SDL_SCANCODE_SEMICOLON, 186, 0},
    {SDL_SCANCODE_EQUALS, 187, 0},
    {SDL_SCANCODE_COMMA, 188, 0},
    {SDL_SCANCODE_MINUS, 189, 0},
    {SDL_SCANCODE_PERIOD, 190, 0},
    {SDL_SCANCODE_SLASH, 191, 0},
    {SDL_SCANCODE_GRAVE, 192, 0},
    {SDL_SCANCODE_LEFTBRACKET, 219, 0},
    {SDL_SCANCODE_BACKSLASH, 220, 0},
    {SDL_SCANCODE_NONUSHASH, 220, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 221, 0},
    {SDL_SCANCODE_APOSTROPHE, 222, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 226, 0},
};

void FeedKey(const SDL_KeyboardEvent& key) {
  const bool numLock = (key.keysym.mod & KMOD_NUM) != 0;
  const int32_t vk = SdlKeys_ToVirtualKey(key.keysym.sym, key.keysym.scancode, numLock);
  if (vk == 0) return;
  IInputSink& sink = InputSink();
  // Windows reports a side's modifier as the generic code first, then the side's own.
  const int32_t generic = SdlKeys_GenericModifier(vk);
  if (key.type == SDL_KEYDOWN) {
    const bool repeat = key.repeat != 0;
    if (generic != 0) sink.KeyDown(generic, repeat);
    sink.KeyDown(vk, repeat);
    const int32_t c = SdlKeys_ControlChar(vk, (key.keysym.mod & KMOD_CTRL) != 0);
    if (c != 0) sink.Char(static_cast<char16_t>(c));
  } else {
    if (generic != 0) sink.KeyUp(generic);
    sink.KeyUp(vk);
  }
}

// SDL's text is UTF-8; the sink takes UTF-16 units, a pair for characters above U+FFFF.
void FeedText(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    uint32_t cp = *p;
    int32_t extra = 0;
    if (cp >= 0xF0) {
      cp &= 0x07;
      extra = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F;
      extra = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F;
      extra = 1;
    } else if (cp >= 0x80) {
      ++p;  // a stray continuation byte
      continue;
    }
    ++p;
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) cp = (cp << 6) | (*p & 0x3F);
    if (extra > 0 || cp > 0x10FFFF) continue;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      InputSink().Char(static_cast<char16_t>(0xD800 + (cp >> 10)));
      InputSink().Char(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      InputSink().Char(static_cast<char16_t>(cp));
    }
  }
}

// SDL numbers the middle button 2 and the right 3; Windows the other way round.
int32_t WindowsButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

struct SyntheticCursor {
  bool on = false;
  int32_t x = 0, y = 0;
};
SyntheticCursor g_synthetic;

bool ReadCursor(int32_t* x, int32_t* y) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;  // the window is gone
  if (g_synthetic.on) {
    *x = g_synthetic.x;
    *y = g_synthetic.y;
    return true;
  }
  int sx = 0, sy = 0;
  SDL_GetGlobalMouseState(&sx, &sy);
  *x = sx;
  *y = sy;
  return true;
}

}  // namespace

void SdlKeys_Feed(const SDL_Event& event, uint32_t windowId) {
  IInputSink& sink = InputSink();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.windowID == windowId) FeedKey(event.key);
      break;
    case SDL_TEXTINPUT:
      if (event.text.windowID == windowId) FeedText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID == windowId) sink.MouseMove(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int32_t button = WindowsButton(event.button.button);
      if (event.button.windowID != windowId || button == 0) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        sink.MouseDown(button, event.button.x, event.button.y);
      } else {
        sink.MouseUp(button, event.button.x, event.button.y);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.windowID != windowId) break;
      const int32_t y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      sink.Wheel(y);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.windowID == windowId && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        sink.FocusLost();
      }
      break;
    default: break;
  }
}

void SdlKeys_InstallCursorReader() { Input_SetCursorReader(ReadCursor); }

void SdlKeys_SetSyntheticCursor(bool on, int32_t x, int32_t y) { g_synthetic = SyntheticCursor{on, x, y}; }

int32_t SdlKeys_ToVirtualKey(int32_t keycode, int32_t scancode, bool numLock) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return 65 + (keycode - SDLK_a);
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return 48 + (keycode - SDLK_0);
  for (const KeyEntry& entry : kKeys) {
    if (entry.scancode != scancode) continue;
    return !numLock && entry.vkNoNumLock != 0 ? entry.vkNoNumLock : entry.vk;
  }
  return 0;
}

int32_t SdlKeys_GenericModifier(int32_t vk) {
  if (vk < 160 || vk > 165) return 0;
  return 16 + (vk - 160) / 2;
}

int32_t SdlKeys_ControlChar(int32_t vk, bool control) {
  switch (vk) {
    case 8:
    case 9:
    case 13:
    case 27: return vk;
    default: return control && vk >= 65 && vk <= 90 ? vk - 64 : 0;
  }
}

}  // namespace platform
