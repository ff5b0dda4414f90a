/*
 * Filters log lines and delivers them to the registered sinks and to a spdlog logger on stderr.
 * The header's templates ask Wanted before formatting, then call Write, which gives the line to
 * every sink and applies the switch and level to stderr alone. All of this shares one state
 * object, and LogCapture is a sink tied to an object's lifetime.
 */
#include "engine/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/product.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  // Mirrors sinks.size() so that Wanted and Write can skip the mutex when there are no sinks.
  // Update it under the mutex with every change to the list.
  std::atomic<int> sinkCount{0};
  int nextId = 1;
  std::atomic<bool> enabled{true};
  std::atomic<int> level{static_cast<int>(LogLevel::Info)};
  std::shared_ptr<spdlog::logger> logger;

  LogState() {
    logger = spdlog::stderr_color_mt(product::kId);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // Lets everything through, leaving the filtering to the level above.
    logger->set_level(spdlog::level::trace);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: break;
  }
  return spdlog::level::off;
}

}  // namespace

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::Enabled() { return State().enabled; }
void Log::SetLevel(LogLevel level) { State().level = static_cast<int>(level); }
LogLevel Log::Level() { return static_cast<LogLevel>(State().level.load()); }

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  s.sinkCount = static_cast<int>(s.sinks.size());
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
  s.sinkCount = static_cast<int>(s.sinks.size());
}

// Any sink makes every level wanted, even with output disabled. Without sinks, the default Info
// level rejects Debug (1 < 2) and the formatting is skipped.
bool Log::Wanted(LogLevel level) {
  auto& s = State();
  if (s.sinkCount.load(std::memory_order_relaxed) > 0) return true;
  return s.enabled.load(std::memory_order_relaxed) && static_cast<int>(level) >= s.level.load(std::memory_order_relaxed);
}

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  if (s.sinkCount.load(std::memory_order_relaxed) > 0) {
    std::lock_guard lock(s.mutex);
    // Runs with the non-recursive mutex held, so a sink must not log or add or remove sinks.
    for (auto& [id, sink] : s.sinks) sink(level, message);
  }
  if (s.enabled && static_cast<int>(level) >= s.level && level != LogLevel::Off) {
    // The message is passed as an argument so that braces in it are not read as a format.
    s.logger->log(ToSpd(level), "{}", message);
  }
}

std::string Log::StackTrace() {
  void* frames[32];
  int n = backtrace(frames, 32);
  char** symbols = backtrace_symbols(frames, n);
  std::string out;
  // Starts at 1 to leave out this function's own frame. When no symbols could be allocated, the
  // result is empty.
  for (int i = 1; i < n && symbols; ++i) {
    out += symbols[i];
    out += '\n';
  }
  // One block holds the array and its strings, so a single free releases both.
  free(symbols);
  return out;
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

// Removal takes the mutex that Write holds while calling sinks, so no call can still be using
// lines_ afterwards.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace engine
