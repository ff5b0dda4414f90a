#pragma once
// What the desktop host offers the platform layer: the browser (a URL
// opener, never a shell) and the clipboard. The executable installs the
// window's implementations; without them (headless runs, tests) a URL is only
// logged and the clipboard is a text kept in memory.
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

// Device settings that the loading scene and the player profile set; the
// window applies them (frame pacing, screen saver, touch input).
struct DeviceSettings {
  static inline int targetFrameRate = 60;
  static inline int sleepTimeout = 0;  // -1 = never sleep
  static inline bool multiTouchEnabled = true;
};
