#pragma once
// One logging facade for the engine and the game, over spdlog.
// Output can be switched off as a whole (release builds of the game do so once
// the audit status is known); sinks added by tests still see every line.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Trace = 0, Debug, Info, Warn, Error, Off };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void SetLevel(LogLevel level);
  static LogLevel Level();

  // Extra receivers of every line (tests capture logs through these).
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  static void Write(LogLevel level, std::string_view message);

  // The current call stack as text, one frame a line (for error logs).
  static std::string StackTrace();

  template <class... A>
  static void Trace(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Trace, f, std::forward<A>(a)...); }
  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Debug, f, std::forward<A>(a)...); }
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Info, f, std::forward<A>(a)...); }
  template <class... A>
  static void Warn(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Warn, f, std::forward<A>(a)...); }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Error, f, std::forward<A>(a)...); }

 private:
  template <class... A>
  static void Emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    if (!Wanted(level)) return;
    Write(level, fmt::format(f, std::forward<A>(a)...));
  }
  static bool Wanted(LogLevel level);
};

// Collects log lines while alive; used by tests to check what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace engine
