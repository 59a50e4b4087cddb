// The screen a replay draws on. The normal build replays on the GL device through SDL's offscreen
// driver (EGL on Mesa's llvmpipe), as the game program draws; the checking build replays on the
// recording device behind the null window, since llvmpipe's rasterising under the sanitizers would
// take most of the run. The game's state must not depend on which: both pass the same checkpoints.
// CORVALEN_REPLAY_DEVICE=gl or =recording overrides the build's choice.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/GraphicsShell.h"
#include "platform/Window.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "platform/null/NullWindow.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace replay {

enum class Screen { kGl, kRecording };

inline Screen DefaultScreen() {
  if (const char* e = std::getenv("CORVALEN_REPLAY_DEVICE")) {
    if (std::string(e) == "gl") return Screen::kGl;
    if (std::string(e) == "recording") return Screen::kRecording;
  }
#if REPLAY_ON_GL
  return Screen::kGl;
#else
  return Screen::kRecording;
#endif
}

inline const char* ScreenName(Screen s) { return s == Screen::kGl ? "GL (llvmpipe)" : "recording"; }

// Installs the screen's window and device shell for the life of the scope. `beforePresent` runs with
// each finished frame still in the back buffer.
class ScopedScreen {
 public:
  ScopedScreen(Screen screen, platform::NullWindow* nullWindow) : kind(screen), m_null(nullWindow) {
    Active() = this;
    if (kind == Screen::kGl) {
      test::GlTest_Context();  // keeps the GL driver loaded past the program's own window
      // The video system outlives each run (the context above holds it), and so would the quit an
      // earlier run posted as it ended.
      SDL_FlushEvent(SDL_QUIT);
      m_sdl = std::make_unique<platform::SdlWindow>();
      m_previous = platform::Window_Set(m_sdl.get());
      app::GraphicsShell_Install(m_sdl.get());
      GraphicsShell shell;
      shell.createDevice = [](int32_t width, int32_t height, int32_t flags) {
        const bool made = app::GraphicsShell_CreateDevice(width, height, flags);
        RestPointer();
        return made;
      };
      shell.resetDevice = app::GraphicsShell_Reset;
      shell.present = [] {
        Active()->Presenting();
        const bool presented = app::GraphicsShell_Present();
        if (Active()->afterPresent) Active()->afterPresent();
        return presented;
      };
      shell.clientSize = app::GraphicsShell_ClientSize;
      shell.displayDepth = app::GraphicsShell_DisplayDepth;
      Graphics_SetShell(shell);
    } else {
      m_recording = std::make_unique<platform::gfx::RecordingDevice>();
      m_previous = platform::Window_Set(m_null);
      GraphicsShell shell;
      // As the program's shell makes its device, with the window's size for the back buffer.
      shell.createDevice = [](int32_t width, int32_t height, int32_t flags) {
        const bool fullscreen = Display_InitWindow(width, height, flags);
        platform::Window().GetClientSize(&width, &height);
        platform::gfx::PresentParams params = app::GraphicsShell_Params(width, height, flags);
        params.windowed = !fullscreen;
        Display_SetVsync(params.vsync);
        Active()->m_recording->Reset(params);
        Graphics_SetDevice(Active()->m_recording.get());
        RestPointer();
        return true;
      };
      shell.resetDevice = Display_ResetDevice;
      shell.present = [] {
        ScopedScreen* s = Active();
        s->Presenting();
        // The device keeps a copy of every call and draw: a long replay keeps only the last frame's.
        s->m_recording->calls.clear();
        s->m_recording->draws.clear();
        const bool presented = s->m_recording->Present() == platform::gfx::kOk;
        if (s->afterPresent) s->afterPresent();
        return presented;
      };
      shell.clientSize = [](int32_t* width, int32_t* height) { platform::Window().GetClientSize(width, height); };
      Graphics_SetShell(shell);
      platform::Window_SetSizeListener(Display_OnUserResize);
    }
  }
  ~ScopedScreen() {
    if (kind == Screen::kGl) {
      app::GraphicsShell_Install(nullptr);
    } else {
      Graphics_SetShell(GraphicsShell{});
      platform::Window_SetSizeListener(nullptr);
      if (Graphics_GetDevice() == m_recording.get()) test::Graphics_SwapDevice(nullptr);
    }
    platform::Window_Set(m_previous);
    Active() = nullptr;
  }
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;

  // What a user's drag of the window's frame to `width` x `height` does, once the size differs.
  void Resize(int32_t width, int32_t height) {
    int32_t w = 0, h = 0;
    platform::Window().GetClientSize(&w, &h);
    if (w == width && h == height) return;
    if (kind == Screen::kRecording) {
      m_null->UserResize(width, height);
      return;
    }
    m_sdl->SetClientSize(width, height);
    if (platform::WindowSizeListener listener = platform::Window_GetSizeListener()) listener(width, height);
  }

  const Screen kind;
  std::function<void(platform::gfx::IDevice*)> beforePresent;
  std::function<void()> afterPresent;

 private:
  // The player's pointer rests where a fresh display puts it, at the middle of the screen, which is
  // the middle of the centred window; the game opens with it there.
  static void RestPointer() {
    int32_t w = 0, h = 0;
    platform::Window().GetClientSize(&w, &h);
    platform::Window().WarpMouseInWindow(w / 2, h / 2);
  }
  static ScopedScreen*& Active() {
    static ScopedScreen* active = nullptr;
    return active;
  }
  void Presenting() {
    if (beforePresent && Graphics_GetDevice() != nullptr) {
      GR_Batch_Flush();
      beforePresent(Graphics_GetDevice());
    }
  }
  platform::NullWindow* m_null;
  std::unique_ptr<platform::SdlWindow> m_sdl;
  std::unique_ptr<platform::gfx::RecordingDevice> m_recording;
  platform::IWindow* m_previous = nullptr;
};

}  // namespace replay
