#pragma once
// What the desktop host offers the platform layer: the browser (a URL
// opener, never a shell) and the clipboard. The executable installs the
// window's implementations; without them (headless runs, tests) a URL is only
// logged and the clipboard is a text kept in memory. All of it belongs to the
// current world, so two worlds keep their own.
#include <functional>
#include <string>

class PlatformHost {
 public:
  using UrlOpener = std::function<bool(const std::string& url)>;
  using ClipboardWriter = std::function<void(const std::string& text)>;

  static void SetUrlOpener(UrlOpener opener);
  static void SetClipboardWriter(ClipboardWriter writer);

  // Opens `url` in the desktop's browser; false when it could not. Only
  // http, https and mailto addresses are handed on.
  static bool OpenURL(const std::string& url);
  static void SetClipboard(const std::string& text);

  // The last URL asked for and the last clipboard text (for tests and logs).
  static const std::string& LastUrl();
  static const std::string& Clipboard();
};

// Device settings that the loading scene and the player profile set, one set
// per world (the current one); the window applies them (frame pacing, screen
// saver, touch input).
struct DeviceSettings {
  static DeviceSettings& Current();
  int targetFrameRate = 60;
  int sleepTimeout = 0;  // -1 = never sleep
  bool multiTouchEnabled = true;
};
