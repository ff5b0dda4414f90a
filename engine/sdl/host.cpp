#include "engine/sdl/host.h"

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
  int outW = 540, outH = 960;

  void UpdateSize() {
    if (SdlDraw* d = dynamic_cast<SdlDraw*>(renderer.get())) SDL_GetRendererOutputSize(d->sdlRenderer(), &outW, &outH);
    Screen::SetSize(outW, outH);
  }
  // Window coordinates -> output pixels (they differ on high-DPI screens).
  Vec2 ToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    return {x * outW / std::max(1, ww), y * outH / std::max(1, wh)};
  }
};

Host::Host() : impl_(std::make_unique<Impl>()) {}

Host::~Host() {
  impl_->renderer.reset();
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer* Host::renderer() { return impl_->renderer.get(); }

bool Host::Open(const HostOptions& options, std::string* error) {
  Impl& m = *impl_;
  m.options = options;
  std::string fontError;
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
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync && !options.software) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* r = SDL_CreateRenderer(m.window, -1, flags);
  if (!r) r = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) Log::Info("Renderer: {}", info.name);
  m.renderer = std::make_unique<SdlDraw>(r, nullptr, true);
  m.UpdateSize();
  SDL_StartTextInput();
  return true;
}

namespace {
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

void Host::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause) onPause(paused);
}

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
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        {
          Vec2 w = Screen::ScreenToWorld(m.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          if (e.type == SDL_MOUSEBUTTONDOWN)
            es.PointerDown(w, 0);
          else
            es.PointerUp(w, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (!(e.motion.state & SDL_BUTTON_LMASK)) {
          es.PointerHover(Screen::ScreenToWorld(m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
          break;
        }
        es.PointerMove(Screen::ScreenToWorld(m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))), 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        Vec2 w = Screen::ScreenToWorld({e.tfinger.x * m.outW, e.tfinger.y * m.outH});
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
        Key k = MapKey(e.key.keysym.sym);
        if (e.key.repeat && k == Key::Unknown) break;
        if (k == Key::Escape) {
          Node* sel = es.selected();
          if (sel && FindHandler<IKeyboardHandler>(sel))
            es.KeyDown(k);
          else
            keepRunning = false;
          break;
        }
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

bool OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }
bool SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }
bool ShowErrorBox(const std::string& title, const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

void Host::Render(World& world) {
  if (impl_->renderer) impl_->renderer->RenderFrame(world);
}

}  // namespace engine::sdl
