// The game executable: a window (the default when a display exists), the
// headless demo, an offscreen run, or the automation driver in any of them.
//   eggline                       the game in a window
//   eggline --headless            runs --seconds of game time without a window
//   eggline --offscreen           the same, drawing with the software renderer
//   eggline [--headless] --driver JSON commands on stdin, answers on stdout
#include <CLI/CLI.hpp>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <iostream>
#include <string>
#include <thread>

#include "core/config_mgr.h"
#include "core/services.h"
#include "core/utils.h"
#include "engine/audio.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/profile.h"
#include "engine/render.h"
#include "engine/replay.h"
#include "engine/resources.h"
#include "engine/sdl/host.h"
#include "engine/world.h"
#include "platform/platform_host.h"
#include "platform/platform_util.h"
#include "platform/sdk_gaming.h"
#include "platform/test_presenter.h"
#include "screens/ad_overlay.h"
#include "screens/dev_mode.h"
#include "screens/platform_services.h"
#include "screens/save_warning.h"
#include "screens/scenes.h"
#include "economy/player.h"
#include "engine/ui/screen.h"
#include "sdk/simulated_sdk.h"
#include "slot/table_check.h"
#include "ledger_print.h"
#include "table_census.h"


namespace {

using SteadyClock = std::chrono::steady_clock;

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  if (v && (std::string(v) == "dummy" || std::string(v) == "offscreen")) return false;
  return (x && *x) || (w && *w);
}

// Headless runs draw nothing, but a screenshot asked for by the driver is
// drawn on demand with an offscreen software renderer.
class OnDemandRenderer : public engine::Renderer {
 public:
  OnDemandRenderer(int w, int h) : w_(w), h_(h) {}
  const char* name() const override { return "headless"; }
  void RenderFrame(engine::World&) override { ++frames_; }
  bool Screenshot(engine::World& world, const std::string& file, std::string* error) override {
    if (!offscreen_) offscreen_ = engine::sdl::MakeOffscreenRenderer(w_, h_, error);
    return offscreen_ && offscreen_->Screenshot(world, file, error);
  }

 private:
  int w_, h_;
  std::unique_ptr<engine::Renderer> offscreen_;
};

// Lines from standard input without blocking the window's frame loop.
class StdinLines {
 public:
  bool Poll(std::string& line) {
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (eof_) return false;
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return false;
      char buf[4096];
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        eof_ = true;
        return false;
      }
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  std::string buffer_;
  bool eof_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const auto started = SteadyClock::now();
  CLI::App app{"Eggline - a casual 5x5 slot game"};
  bool headless = false, offscreen = false, driverMode = false, software = false, gpu = false;
  std::string profile, dataDir, screenshot, sdkFile;
  long long seed = -1;
  double seconds = 3.0;
  int width = 540, height = 960;
  int notch = 0;
  app.add_flag("--headless", headless, "Run without a window (the headless demo, or the driver)");
  app.add_flag("--offscreen", offscreen, "Run without a window, drawing with the software renderer");
  app.add_flag("--driver", driverMode, "Read JSON commands on stdin and answer on stdout");
  app.add_flag("--software", software, "Draw the window with the software renderer (the default)");
  app.add_flag("--gpu", gpu, "Draw the window with SDL's accelerated renderer")->excludes("--software");
  app.add_option("--screenshot", screenshot, "Headless or offscreen: save a PNG of the last frame");
  app.add_option("--width", width, "Window or surface width in pixels")->check(CLI::Range(90, 4320));
  app.add_option("--height", height, "Window or surface height in pixels")->check(CLI::Range(160, 7680));
  app.add_option("--notch", notch, "Simulate a display notch of this many pixels at the top")
      ->check(CLI::Range(0, 400));
  CLI::Option* profileOption =
      app.add_option("--profile", profile, "Profile directory for saved state (default: XDG data home/eggline)");
  app.add_option("--data", dataDir, "Data directory with the shipped tables");
  app.add_option("--sdk", sdkFile, "JSON file describing the simulated platform SDK (default: a healthy device)");
  app.add_option("--seed", seed, "Seed of the random source")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", seconds, "Game time the headless demo runs")->check(CLI::Range(0.0, 3600.0));
  bool verbose = false;
  app.add_flag("--verbose", verbose, "Keep the log on in the window (headless runs always log)");
  bool dev = false;
  app.add_flag("--dev", dev, "Developer controls: test dialog and free-gold keys, test rewarded-ad button, "
                             "cash-out developer panel");
  std::string recordFile, replayFile;
  app.add_option("--record", recordFile, "Record the session (seed, data version, every input with its frame) to FILE");
  app.add_option("--replay", replayFile, "Play a recording back into an empty profile, then exit")
      ->excludes("--record")
      ->excludes("--driver");
  bool printLedger = false;
  app.add_flag("--ledger", printLedger, "Print the profile's currency ledger (every change of gold, money and "
                                        "fragments, with its source) and exit");
  CLI11_PARSE(app, argc, argv);

  // An empty --profile would silently fall back to the default profile.
  if (profileOption->count() > 0 && profile.empty()) {
    std::fprintf(stderr, "eggline: --profile needs a directory, not an empty path\n");
    return 2;
  }
  if (!dataDir.empty()) engine::Resources::SetDataDir(dataDir);
  if (seed >= 0) Utils::SetSeed(static_cast<uint64_t>(seed));

  SdkConfig sdkConfig;
  if (!sdkFile.empty()) {
    try {
      sdkConfig = SdkConfig::FromFile(sdkFile);
    } catch (const SdkConfigError& e) {
      std::fprintf(stderr, "eggline: %s\n", e.what());
      return 2;
    }
  }
  // A replay brings its own seed, clock start and SDK settings.
  std::unique_ptr<engine::ReplayPlayer> replay;
  if (!replayFile.empty()) {
    try {
      replay = std::make_unique<engine::ReplayPlayer>(replayFile);
      const auto& h = replay->header();
      if (h.dataVersion != engine::Resources::DataVersion()) {
        std::fprintf(stderr, "eggline: %s was recorded with data version %s; this data is %s\n", replayFile.c_str(),
                     h.dataVersion.c_str(), engine::Resources::DataVersion().c_str());
        return 2;
      }
      sdkConfig = SdkConfig::FromJson(h.sdk, h.sdk.value("__dir", std::string()));
      seed = static_cast<long long>(h.seed);
      Utils::SetSeed(h.seed);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "eggline: %s\n", e.what());
      return 2;
    }
  }

  bool window = !headless && !offscreen;
  if (window && !HaveDisplay()) {
    engine::Log::Info("No display: running headless");
    window = false;
    headless = true;
  }

  // Every shipped table is checked before anything is built: a damaged table
  // is a fatal content error, the same in the window, headless and the driver.
  try {
    TableCheck::CheckAll(ConfigMgr::Current());
  } catch (const ContentError& e) {
    std::fprintf(stderr, "eggline: content error: %s\n", e.what());
    if (window) engine::sdl::ShowErrorBox("Eggline cannot start", std::string("A game table is damaged:\n") + e.what());
    return 2;
  }

  // The window is the player's game: the audit-status holder switches the
  // log off there, as a release build shows none. Headless runs, the driver
  // and --verbose keep it for QA.
  TestPresenter::sSilenceLogs = window && !driverMode && !verbose;

  // One game process per profile: a second one is refused with a message.
  std::unique_ptr<engine::SqlitePreferences> prefs;
  std::filesystem::path profileDir;
  try {
    engine::Profile opened =
        engine::Profile::Open(profile.empty() ? std::nullopt : std::optional<std::filesystem::path>(profile));
    profileDir = opened.dir();
    prefs = opened.TakeStore();
  } catch (const engine::ProfileError& e) {
    std::fprintf(stderr, "eggline: %s\n", e.what());
    return 2;
  }

  if (printLedger) {
    app::PrintLedger(*prefs, std::cout);
    return 0;
  }
  if (replay) {
    if (!prefs->Snapshot().empty()) {
      std::fprintf(stderr, "eggline: --replay needs an empty profile; %s holds saved state\n",
                   profileDir.string().c_str());
      return 2;
    }
    try {
      engine::PrefsFromJson(replay->header().prefs, *prefs);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "eggline: %s: %s\n", replayFile.c_str(), e.what());
      return 2;
    }
  }

  auto ms = [&started] { return std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count(); };
  const double tProfile = ms();
  engine::World world;
  // Recorded and replayed sessions run the wall clock with game time from a
  // fixed start, so every time stamp comes out the same.
  int64_t recordClockStart = 0;
  nlohmann::json recordPrefs;
  if (replay || !recordFile.empty()) {
    recordClockStart = replay ? replay->header().clockStartMs : engine::SystemClock().UnixMillis();
    world.SetClock(std::make_unique<engine::FakeClock>(recordClockStart));
    recordPrefs = engine::PrefsToJson(*prefs);
  }
  world.SetPrefs(std::move(prefs));
  screens::SetDevMode(world, dev);
  screens::RegisterScenes(world);
  engine::Log::Info("Data directory: {}", engine::Resources::DataDir().string());
  app::LogTableCensus(world.resources());
  const double tScenes = ms();

  // Back-ends: the host (window or offscreen surface), fonts, sound.
  engine::sdl::Host host;
  std::unique_ptr<engine::Renderer> headlessRenderer;
  engine::Renderer* renderer = nullptr;
  std::string error;
  if (window || offscreen) {
    engine::sdl::HostOptions opt;
    opt.mode = window ? engine::sdl::HostOptions::Mode::Window : engine::sdl::HostOptions::Mode::Offscreen;
    opt.width = width;
    opt.height = height;
    opt.software = !gpu;
    // The window comes back where the player left it, unless a size was asked for.
    engine::PreferencesStore& prefs = world.prefs();
    bool sizeGiven = app.count("--width") > 0 || app.count("--height") > 0;
    if (window && !sizeGiven && prefs.GetInt("window_w", 0) >= 90 && prefs.GetInt("window_h", 0) >= 160) {
      opt.width = prefs.GetInt("window_w", width);
      opt.height = prefs.GetInt("window_h", height);
      opt.x = prefs.GetInt("window_x", -1);
      opt.y = prefs.GetInt("window_y", -1);
      opt.fullscreen = prefs.GetInt("window_fullscreen", 0) != 0;
    }
    host.onGeometry = [&prefs](const engine::sdl::WindowGeometry& g) {
      if (g.width > 0 && g.height > 0) {
        prefs.SetInt("window_x", g.x);
        prefs.SetInt("window_y", g.y);
        prefs.SetInt("window_w", g.width);
        prefs.SetInt("window_h", g.height);
      }
      prefs.SetInt("window_fullscreen", g.fullscreen ? 1 : 0);
    };
    if (!host.Open(opt, &error)) {
      std::fprintf(stderr, "eggline: %s\n", error.c_str());
      return 1;
    }
    renderer = host.renderer();
  } else {
    std::string fontError;
    if (!engine::sdl::LoadFonts(&fontError)) engine::Log::Warn("Text layout uses approximate metrics: {}", fontError);
    headlessRenderer = std::make_unique<OnDemandRenderer>(width, height);
    renderer = headlessRenderer.get();
  }
  const double tHost = ms();

  // The simulated platform SDK behind the desktop bridge; tracked events go
  // to events.jsonl in the profile directory.
  auto sdk = std::make_shared<SimulatedSdk>(sdkConfig, profileDir / "events.jsonl");
  if (window) sdk->SetOverlay(screens::MakeAdOverlay());
  PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
  if (window) {
    PlatformHost::SetUrlOpener([](const std::string& url) { return engine::sdl::OpenUrl(url); });
    PlatformHost::SetClipboardWriter([](const std::string& text) { engine::sdl::SetClipboardText(text); });
  }
  platform::RegisterPlatformScreens(world);
  sdk->Attach(world);

  // A banner tells the player when progress cannot be saved (disk full).
  screens::AddSaveWarning(world);
  // A simulated notch: the profile reads its height, the screen hides it.
  if (notch > 0) {
    DesktopPlayerDevice::simulatedNotch = notch;
    engine::Screen::SetNotchPixels(notch);
  }
  world.LoadSceneNow(world.HasScene("LoadingScene") ? "LoadingScene" : "MainGame");
  const double tLoad = ms();

  // Recording: the seed, the data version, the SDK settings and every saved
  // key go first; from now on every frame and input is written.
  std::unique_ptr<engine::ReplayRecorder> recorder;
  if (!recordFile.empty()) {
    engine::ReplayHeader h;
    if (seed < 0) {
      seed = static_cast<long long>(std::random_device{}() & 0x7fffffff);
      Utils::SetSeed(static_cast<uint64_t>(seed));
    }
    h.seed = static_cast<uint64_t>(seed);
    h.dataVersion = engine::Resources::DataVersion();
    h.clockStartMs = recordClockStart;
    if (!sdkFile.empty()) {
      std::ifstream in(sdkFile);
      h.sdk = nlohmann::json::parse(in, nullptr, false);
      if (!h.sdk.is_object()) h.sdk = nlohmann::json::object();
      h.sdk["__dir"] = std::filesystem::absolute(sdkFile).parent_path().string();
    }
    h.prefs = recordPrefs;
    try {
      recorder = std::make_unique<engine::ReplayRecorder>(world, recordFile, h);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "eggline: %s\n", e.what());
      return 2;
    }
  }

  engine::Driver driver(world);
  driver.SetRenderer(renderer);
  // A reader that goes away must not kill the game: answers are then dropped.
  if (driverMode) std::signal(SIGPIPE, SIG_IGN);
  platform::AddDriverCommands(driver);
  int rc = 0;

  if (window) {
    // Minimising the window pauses the application: the bridge is told, and
    // game time stands still until the window comes back.
    host.onPause = [](bool paused) {
      if (SDKGaming* gaming = SDKGaming::instance()) gaming->OnApplicationPause(paused);
    };
    StdinLines input;
    auto last = SteadyClock::now();
    bool first = true;
    constexpr double kFrame = 1.0 / 60.0;
    for (bool running = true; running;) {
      auto frameStart = SteadyClock::now();
      running = host.PumpEvents(world);
      if (driverMode) {
        std::string line;
        while (running && input.Poll(line)) {
          if (line.find_first_not_of(" \t") == std::string::npos) continue;
          std::cout << driver.HandleLine(line) << '\n' << std::flush;
          if (driver.quitRequested()) running = false;
        }
      }
      double dt = std::chrono::duration<double>(frameStart - last).count();
      last = frameStart;
      if (host.paused()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      world.Step(static_cast<float>(std::min(dt, 0.1)));
      host.Render(world);
      if (first) {
        first = false;
        engine::Log::Info("First frame after {:.0f} ms (profile {:.0f}, scenes and tables {:.0f}, window {:.0f}, "
                          "scene load {:.0f})",
                          ms(), tProfile, tScenes - tProfile, tHost - tScenes, tLoad - tHost);
        // The sound device opens after the first frame: it can take a while to
        // find out that there is none.
        std::string audioError;
        if (!engine::sdl::OpenAudio(&audioError)) engine::Log::Info("Sound is silent: {}", audioError);
      }
      double spent = std::chrono::duration<double>(SteadyClock::now() - frameStart).count();
      if (spent < kFrame) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame - spent));
    }
  } else if (replay) {
    while (replay->StepFrame(world)) {
    }
    engine::Log::Info("Replayed {} frames ({:.1f} s of game time) from {}", replay->frames(), world.time(), replayFile);
  } else if (driverMode) {
    driver.Run(std::cin, std::cout);
  } else {
    world.Advance(seconds);
    renderer->RenderFrame(world);
    engine::Log::Info("Headless demo ran {:.1f} s of game time in {} frames", world.time(), world.loop().frameCount());
    if (!screenshot.empty()) {
      if (renderer->Screenshot(world, screenshot, &error))
        engine::Log::Info("Screenshot saved to {}", screenshot);
      else {
        std::fprintf(stderr, "eggline: screenshot failed: %s\n", error.c_str());
        rc = 1;
      }
    }
  }
  recorder.reset();
  sdk->Detach();
  world.Shutdown();
  // The last commit (on quit) failed: say so rather than end as a success.
  if (std::string why = world.prefs().commitError(); !why.empty()) {
    std::fprintf(stderr, "eggline: progress since the last successful save was lost: %s\n", why.c_str());
    if (rc == 0) rc = 1;
  }
  PlatformUtil::SetInstance(nullptr);
  engine::sdl::CloseAudio();
  return rc;
}
