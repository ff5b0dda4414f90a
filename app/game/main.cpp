// The game executable: a window, the headless demo, or the automation driver.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/config_mgr.h"
#include "core/services.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

int main(int argc, char** argv) {
  CLI::App app{"Eggline - a casual 5x5 slot game"};
  bool headless = false;
  std::string profile, dataDir;
  long long seed = -1;
  double seconds = 3.0;
  app.add_flag("--headless", headless, "Run without a window (the headless demo)");
  app.add_option("--profile", profile, "Profile directory for saved state (default: XDG data home/eggline)");
  app.add_option("--data", dataDir, "Data directory with the shipped tables");
  app.add_option("--seed", seed, "Seed of the random source")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", seconds, "Game time the headless demo runs")->check(CLI::Range(0.0, 3600.0));
  CLI11_PARSE(app, argc, argv);

  if (!dataDir.empty()) engine::Resources::SetDataDir(dataDir);
  if (seed >= 0) Utils::SetSeed(static_cast<uint64_t>(seed));

  engine::World world;
  world.RegisterScene("MainGame", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
  world.LoadSceneNow("MainGame");
  engine::Log::Info("Data directory: {}", engine::Resources::DataDir().string());
  world.Advance(seconds);
  world.Shutdown();
  engine::Log::Info("Headless demo ran {:.1f} s of game time in {} frames", world.time(), world.loop().frameCount());
  return 0;
}
