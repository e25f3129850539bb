// The sdl backend: one SDL2 window, full screen on the desktop, showing the 800 x 600 picture scaled with its aspect
// kept (black bars around it); SDL events become the window's input; the system cursor stays hidden.
//
// When no display can be opened (no video subsystem, or the window or its renderer cannot be made), the backend
// still runs without a window and DisplayAvailable() answers false, so the game's display set-up fails as its own.
#include <SDL.h>

#include <cstdio>
#include <thread>

#include "platform/detail/backend_driver.h"

namespace plat {
namespace {

class SdlBackend final : public detail::BackendDriver {
 public:
  bool Start() override {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A click that brings the window back is also a click in the game, as with the original.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    videoOk_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    windowFailed_ = false;
    if (!videoOk_) {
      std::fprintf(stderr, "no display: %s\n", SDL_GetError());
      return true;
    }
    // Characters come from TranslateMessage, not from the system's text input.
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    return true;
  }

  void Stop() override {
    CloseWindow();
    if (videoOk_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoOk_ = false;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  void Pump() override {
    if (!videoOk_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }

  // The message loop polls without sleeping while the game runs, as the original did; yielding keeps it polite.
  void Idle() override { std::this_thread::yield(); }

  void Wait() override {
    if (videoOk_)
      SDL_WaitEventTimeout(nullptr, 50);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  void OpenWindow(const char* title) override {
    if (!videoOk_ || window_) return;
    // Made at the desktop's size from the start: without a window manager to honour the full-screen request, the
    // window would otherwise keep its first size while SDL draws for the whole desktop.
    int w = 800, h = 600;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      w = mode.w;
      h = mode.h;
    }
    window_ = SDL_CreateWindow(title, 0, 0, w, h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
    if (window_) {
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
      std::fprintf(stderr, "no display: %s\n", SDL_GetError());
      CloseWindow();
      windowFailed_ = true;
    }
  }

  void ShowWindow(bool visible) override {
    if (!window_) return;
    if (visible) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
      Draw();
    } else {
      SDL_HideWindow(window_);
    }
  }

  void CloseWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void Present(const detail::PixelView& frame) override {
    if (!renderer_ || !frame.bits || frame.width <= 0 || frame.height <= 0) return;
    const Uint32 format =
        frame.layout == detail::PixelLayout::X8R8G8B8 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    if (!texture_ || texWidth_ != frame.width || texHeight_ != frame.height || texFormat_ != format) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      if (!texture_) return;
      texWidth_ = frame.width;
      texHeight_ = frame.height;
      texFormat_ = format;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.bits, frame.pitchBytes);
    Draw();
  }

  bool DisplayAvailable() override { return videoOk_ && !windowFailed_; }

  void ShowDialog(const char* caption, const char* text) override {
    if (!window_) return;
    // A full-screen window would cover the dialog.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, window_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

 private:
  void Draw() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      const detail::Viewport v = detail::LetterboxViewport(w, h);
      const SDL_Rect dst{v.x, v.y, v.width, v.height};
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
  }

  // Mouse positions arrive in window coordinates, which differ from the renderer's pixels on high-density screens.
  POINT ToScreen(int x, int y) const {
    int w = 800, h = 600;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return detail::OutputToScreen(x, y, detail::LetterboxViewport(w, h));
  }

  void Translate(const SDL_Event& e) {
    detail::InputTranslator& in = detail::WindowInput();
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.Key(detail::KeyFromPosition(e.key.keysym.scancode), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_MOUSEMOTION: {
        const POINT p = ToScreen(e.motion.x, e.motion.y);
        in.MouseMove(p.x, p.y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
        const POINT p = ToScreen(e.button.x, e.button.y);
        in.MouseButton(e.button.button == SDL_BUTTON_LEFT, e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            detail::SetCapsLockToggle((SDL_GetModState() & KMOD_CAPS) != 0);
            in.SetNumLock((SDL_GetModState() & KMOD_NUM) != 0);
            in.Activate(true, false);
            break;
          // The window stands for an exclusive full-screen display, which is minimised whenever it loses the
          // focus; SDL leaves a full-screen window standing, so the loss reads as minimised all the same and the
          // game stops until the focus comes back.
          case SDL_WINDOWEVENT_FOCUS_LOST: in.Activate(false, true); break;
          case SDL_WINDOWEVENT_MINIMIZED: in.Activate(false, true); break;
          case SDL_WINDOWEVENT_RESTORED: in.Activate(true, false); break;
          case SDL_WINDOWEVENT_EXPOSED: Draw(); break;
          case SDL_WINDOWEVENT_CLOSE: in.Close(); break;
          default: break;
        }
        break;
      case SDL_QUIT: in.Close(); break;
      default: break;
    }
  }

  bool videoOk_ = false;
  bool windowFailed_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texWidth_ = 0, texHeight_ = 0;
  Uint32 texFormat_ = 0;
};

}  // namespace

namespace detail {
BackendDriver& SdlDriver() {
  static SdlBackend backend;
  return backend;
}
}  // namespace detail
}  // namespace plat
