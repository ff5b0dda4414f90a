/*
 * Connects the engine to SDL: opens a window or an offscreen renderer, turns SDL events into calls
 * on the world's EventSystem, and draws frames. Open must succeed before PumpEvents and Render
 * have any effect; after that the owner calls them in its loop until PumpEvents returns false.
 * Pointer positions go from window coordinates to output pixels and then through Screen to world
 * coordinates, so the size kept in Impl must follow each change of the window. Pause and geometry
 * changes leave through the onPause and onGeometry callbacks. Offscreen there is no window, and
 * the window functions return early.
 */
#include "engine/sdl/host.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/sdl/sdl_internal.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"
#include "engine/world.h"

namespace engine::sdl {

struct Host::Impl {
  HostOptions options;
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  bool videoInit = false;
  // The output size in pixels, which can be larger than the window size on high-DPI screens.
  // Finger positions and ToPixels scale by it.
  int outW = 540, outH = 960;

  // Asks the renderer, not the window, for its size, and passes it to Screen so that layout and
  // input use the same pixels. Without an SdlDraw the last size is kept.
  void UpdateSize() {
    if (SdlDraw* d = dynamic_cast<SdlDraw*>(renderer.get())) SDL_GetRendererOutputSize(d->sdlRenderer(), &outW, &outH);
    Screen::SetSize(outW, outH);
  }
  // Window coordinates -> output pixels (they differ on high-DPI screens).
  Vec2 ToPixels(float x, float y) const {
    // A window 540 wide with an output 1080 wide turns x = 100 into 200. The lower limit of 1
    // prevents a division by zero.
    int ww = 1, wh = 1;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    return {x * outW / std::max(1, ww), y * outH / std::max(1, wh)};
  }
};

Host::Host() : impl_(std::make_unique<Impl>()) {}

Host::~Host() {
  // The renderer draws into the window and the window needs the video subsystem, so they are
  // released in that order. Left to the member's own destructor, the renderer would outlive both.
  impl_->renderer.reset();
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer* Host::renderer() { return impl_->renderer.get(); }

// On failure it returns false with the reason in error; whatever was already created stays in Impl
// and is released by the destructor.
bool Host::Open(const HostOptions& options, std::string* error) {
  Impl& m = *impl_;
  m.options = options;
  std::string fontError;
  // Missing fonts do not stop the host: it runs on without text.
  if (!LoadFonts(&fontError)) Log::Warn("Text will not be drawn: {}", fontError);
  if (options.mode == HostOptions::Mode::Offscreen) {
    m.renderer = MakeOffscreenRenderer(options.width, options.height, error);
    if (!m.renderer) return false;
    m.outW = options.width;
    m.outH = options.height;
    Screen::SetSize(m.outW, m.outH);
    return true;
  }
  // The software renderer presents through the window's own framebuffer,
  // not through an OpenGL texture (which would load a GL driver for nothing).
  if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as finger events only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  m.videoInit = true;
  // A negative coordinate asks SDL to centre the window on that axis.
  int wx = options.x >= 0 ? options.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  int wy = options.y >= 0 ? options.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  m.window = SDL_CreateWindow(options.title.c_str(), wx, wy, options.width, options.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                  (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!m.window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync && !options.software) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* r = SDL_CreateRenderer(m.window, -1, flags);
  // Without a working accelerated driver the game still starts, drawn in software.
  if (!r) r = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) Log::Info("Renderer: {}", info.name);
  m.renderer = std::make_unique<SdlDraw>(r, nullptr, true);
  // Runs once the renderer exists, and before the size is read, because it may shrink the window.
  EnsureOnScreen();
  m.UpdateSize();
  SDL_StartTextInput();
  return true;
}

namespace {
// Keys outside this list, letters included, become Unknown; typed characters arrive separately as
// SDL_TEXTINPUT.
Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    default: return Key::Unknown;
  }
}
}  // namespace

// Calls onPause only when the state changes, so minimising and entering the background in a row
// report one pause.
void Host::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause) onPause(paused);
}

// Empties the SDL queue. A quit request only sets the result, so events queued behind it are still
// delivered.
bool Host::PumpEvents(World& world) {
  Impl& m = *impl_;
  if (!m.window) return true;
  EventSystem& es = EventSystem::Get(world);
  SDL_Event e;
  bool keepRunning = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) m.UpdateSize();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
          if (auto* d = dynamic_cast<SdlDraw*>(m.renderer.get())) d->ForceFullRedraw();
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          ReportGeometry();
        if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) EnsureOnScreen();
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events made from touches are skipped, since the finger events already report them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        {
          Vec2 px = m.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          // Only presses are dropped here: a release must get through wherever it happens, or a
          // press begun in the usable area would never end.
          if (e.type == SDL_MOUSEBUTTONDOWN && !Screen::IsPixelUsable(px)) break;  // under the notch
          Vec2 w = Screen::ScreenToWorld(px);
          if (e.type == SDL_MOUSEBUTTONDOWN)
            es.PointerDown(w, 0);
          else
            es.PointerUp(w, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Without the left button held the motion is a hover, not a drag of pointer 0.
        if (!(e.motion.state & SDL_BUTTON_LMASK)) {
          es.PointerHover(Screen::ScreenToWorld(m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
          break;
        }
        es.PointerMove(Screen::ScreenToWorld(m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))), 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL gives finger positions as fractions of the window: 0.5 on an output 1080 wide is
        // pixel 540.
        Vec2 px{e.tfinger.x * m.outW, e.tfinger.y * m.outH};
        if (e.type == SDL_FINGERDOWN && !Screen::IsPixelUsable(px)) break;  // under the notch
        Vec2 w = Screen::ScreenToWorld(px);
        // Pointer 0 is the mouse, so fingers start at 1: finger 0 becomes 1 and finger 1234
        // becomes 235.
        int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
        if (e.type == SDL_FINGERDOWN)
          es.PointerDown(w, id);
        else if (e.type == SDL_FINGERUP)
          es.PointerUp(w, id);
        else
          es.PointerMove(w, id);
        break;
      }
      case SDL_KEYDOWN: {
        // F11 and Alt+Enter switch fullscreen, as desktop games do.
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                               (e.key.keysym.mod & KMOD_ALT)))) {
          ToggleFullscreen();
          break;
        }
        Key k = MapKey(e.key.keysym.sym);
        // Held keys that have no mapping send one KeyDown, not a stream of them.
        if (e.key.repeat && k == Key::Unknown) break;
        if (k == Key::Escape) {
          // Escape goes to the selected node when it, as found by FindHandler, takes keyboard
          // input; otherwise it ends the game loop.
          Node* sel = es.selected();
          if (sel && FindHandler<IKeyboardHandler>(sel))
            es.KeyDown(k);
          else
            keepRunning = false;
          break;
        }
        // Other mapped keys, such as Backspace and the arrows, do repeat while held.
        if (e.key.repeat && k == Key::Space) break;  // one spin per press
        es.KeyDown(k);
        break;
      }
      case SDL_TEXTINPUT:
        es.TextInput(e.text.text);
        break;
      default:
        break;
    }
  }
  return keepRunning;
}

void Host::ReportGeometry() {
  Impl& m = *impl_;
  if (!m.window || !onGeometry) return;
  WindowGeometry g;
  g.fullscreen = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (g.fullscreen) {
    // last_ holds the position and size from before fullscreen, so a listener that stores the
    // geometry can restore the window later.
    g = last_;  // the windowed place stays what it was
    g.fullscreen = true;
  } else {
    SDL_GetWindowPosition(m.window, &g.x, &g.y);
    SDL_GetWindowSize(m.window, &g.width, &g.height);
    last_ = g;
  }
  onGeometry(g);
}

void Host::ToggleFullscreen() {
  Impl& m = *impl_;
  if (!m.window) return;
  bool full = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Read before the switch, because afterwards SDL reports the fullscreen size and position.
  if (!full) {
    SDL_GetWindowPosition(m.window, &last_.x, &last_.y);
    SDL_GetWindowSize(m.window, &last_.width, &last_.height);
  }
  SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  m.UpdateSize();
  // The output has changed size, so the whole picture has to be drawn again.
  if (auto* d = dynamic_cast<SdlDraw*>(m.renderer.get())) d->ForceFullRedraw();
  ReportGeometry();
}

// Returns true only when the window was moved. At x = 1900 on a single display 1920 wide just 20
// pixels show, fewer than the 100 needed, so it is brought back.
bool Host::EnsureOnScreen() {
  Impl& m = *impl_;
  if (!m.window || (SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return false;
  int x, y, w, h;
  SDL_GetWindowPosition(m.window, &x, &y);
  SDL_GetWindowSize(m.window, &w, &h);
  SDL_Rect win{x, y, w, h};
  int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect b, seen;
    // Enough of it shows to grab and move it: it stays where it is.
    if (SDL_GetDisplayUsableBounds(i, &b) == 0 && SDL_IntersectRect(&win, &b, &seen) && seen.w >= 100 &&
        seen.h >= 100)
      return false;
  }
  SDL_Rect b{0, 0, w, h};
  if (displays <= 0 || SDL_GetDisplayUsableBounds(0, &b) != 0) return false;
  // The window is shrunk to the usable area if needed, then centred: 540 by 960 in a 1920 by 1040
  // area at the origin lands at 690,40.
  int nw = std::min(w, b.w), nh = std::min(h, b.h);
  SDL_SetWindowSize(m.window, nw, nh);
  SDL_SetWindowPosition(m.window, b.x + (b.w - nw) / 2, b.y + (b.h - nh) / 2);
  Log::Info("The window was off screen: moved back to {},{}", b.x + (b.w - nw) / 2, b.y + (b.h - nh) / 2);
  m.UpdateSize();
  ReportGeometry();
  return true;
}

// SDL returns 0 for success, which these three helpers turn into true.
bool OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }
bool SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }
bool ShowErrorBox(const std::string& title, const std::string& message) {
  // A null parent lets the box appear without a game window, for instance when Open has failed.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

// Does nothing while there is no renderer, so it may be called before Open or after a failed one.
void Host::Render(World& world) {
  if (impl_->renderer) impl_->renderer->RenderFrame(world);
}

}  // namespace engine::sdl
