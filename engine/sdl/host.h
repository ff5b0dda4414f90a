#pragma once
// The SDL2 host: the window (or an offscreen surface), the renderer, the
// font, the sound device and the input pump. No SDL type appears here, so
// the executable needs no SDL headers.
//
// Window: portrait, opened at 540 x 960, resizable; the 1080 x 1920 design
// area is letterboxed into it. Mouse and touch are pointer input; Space runs
// the key hook the game registers; Esc ends an edit in an input field, else
// quits.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/product.h"
#include "engine/render.h"

namespace engine {
class World;
}

namespace engine::sdl {

struct HostOptions {
  enum class Mode { Window, Offscreen };
  Mode mode = Mode::Window;
  int width = 540;
  int height = 960;
  std::string title = product::kName;
  // Use SDL's software renderer for the window (always used offscreen). It
  // redraws only what changed, which costs less than a GPU renderer running
  // on a software GL (virtual displays, machines without a GPU).
  bool software = true;
  bool vsync = true;
  // The window's place as last left (x, y < 0 = centred) and whether it was
  // fullscreen. A place off every screen is brought back on one.
  int x = -1, y = -1;
  bool fullscreen = false;
};

// Where the window is: position and size in screen coordinates, fullscreen.
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
};

// Loads the game font (Noto Sans from the system's font directory) and installs
// its metrics for text layout. Needs no display. False with a reason when no
// font could be loaded (text layout then keeps the approximation).
bool LoadFonts(std::string* error);
void UnloadFonts();
// Path of the regular font in use ("" when none).
std::string FontPath();

// Opens the sound device and installs the SDL_mixer output; false (sound
// stays silent, with the same timing) when there is no device.
bool OpenAudio(std::string* error);
void CloseAudio();

// Opens a web address in the desktop's browser; false when it cannot.
bool OpenUrl(const std::string& url);
// Puts text on the desktop's clipboard (needs the window to be open).
bool SetClipboardText(const std::string& text);
// A plain error box on the desktop (works before a window is open); blocks
// until the player dismisses it. False when no box can be shown.
bool ShowErrorBox(const std::string& title, const std::string& message);

// Writes RGBA pixels (8 bits per channel, rows top to bottom) as a PNG file.
bool WritePng(const std::string& file, int width, int height, const unsigned char* rgba, int pitch,
              std::string* error);

// A renderer that draws into an offscreen software surface; screenshots save
// that surface. Works without any display.
std::unique_ptr<Renderer> MakeOffscreenRenderer(int width, int height, std::string* error);
// The RGBA pixels of an offscreen renderer's surface as last drawn; false for
// other renderers.
bool ReadOffscreenPixels(Renderer& renderer, std::vector<unsigned char>& rgba, int& width, int& height);

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool Open(const HostOptions& options, std::string* error);
  // Delivers pending input to the world's event system; false once the
  // player closed the window or pressed Esc outside an input field.
  bool PumpEvents(World& world);
  // Draws a frame (and presents it in the window).
  void Render(World& world);
  Renderer* renderer();
  // True while the window is minimised: the application counts as paused.
  bool paused() const { return paused_; }
  // Called with true when the window is minimised (or the app goes to the
  // background) and with false when it comes back.
  std::function<void(bool)> onPause;
  // Called whenever the window moves, is resized or enters or leaves
  // fullscreen (F11 or Alt+Enter), so the place can be remembered.
  std::function<void(const WindowGeometry&)> onGeometry;
  void ToggleFullscreen();
  // Moves the window back onto a screen when it lies (mostly) off all of
  // them, shrinking it to fit; true when it moved.
  bool EnsureOnScreen();

 private:
  void SetPaused(bool paused);
  void ReportGeometry();
  bool paused_ = false;
  WindowGeometry last_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
