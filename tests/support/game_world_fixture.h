#pragma once
// The whole game started as the executable starts it - the loading scene,
// then "MainGame" from the screens - with the simulated SDK, a fake clock
// and the automation driver for taps and texts.
#include <nlohmann/json.hpp>

#include "engine/driver.h"
#include "economy/player.h"
#include "engine/ui/text.h"
#include "platform/platform_fixture.h"
#include "screens/scenes.h"

class GameWorld : public PlatformWorld {
 protected:
  using Json = nlohmann::json;
  GameWorld() : driver(world) { screens::RegisterScenes(world); }

  // Launches the game and waits until the main scene runs.
  // A returning player by default: no newcomer gift over the main screen.
  void Start(const std::string& sdkJson = R"({"ready_after":0.2,"preload":{"after":0.1}})", bool newcomer = false) {
    if (!newcomer) {
      world.prefs().SetInt("IsFirstEnterGame", 0);
      world.prefs().SetInt("GuideStep", 4);  // past the tutorial
    }
    UseSdk(Config(sdkJson));
    world.LoadSceneNow("LoadingScene");
    for (int i = 0; i < 60 * 30 && world.activeSceneName() != "MainGame"; ++i) world.Step(kFrame);
    ASSERT_EQ(world.activeSceneName(), "MainGame");
    Frames(3);
  }
  // Starts the game, or when it already runs goes back through the loading
  // scene as a fresh start would, so a changed window shape is laid out anew.
  void StartOrRestart() {
    if (!sdk) {
      Start();
      return;
    }
    if (Player* p = Player::instance()) world.Destroy(p->node());
    Frames(1);
    world.LoadSceneNow("LoadingScene");
    for (int i = 0; i < 60 * 30 && world.activeSceneName() != "MainGame"; ++i) world.Step(kFrame);
    Frames(3);
  }
  Json Ask(const Json& cmd) { return driver.Handle(cmd); }
  // Taps a node by path and lets a few frames run; fails the test when the
  // tap does not reach it.
  void Tap(const std::string& path, int frames = 3) {
    Json a = Ask({{"cmd", "tap"}, {"path", path}});
    EXPECT_TRUE(a.value("ok", true)) << path << ": " << a.dump();
    Frames(frames);
  }
  std::string TextAt(const std::string& path) {
    Json a = Ask({{"cmd", "text"}, {"path", path}});
    return a.contains("text") ? a["text"].get<std::string>() : "<" + a.dump() + ">";
  }
  engine::Text* TextNode(const std::string& path) {
    engine::Node* n = world.FindPath(path);
    return n ? n->GetComponentInChildren<engine::Text>() : nullptr;
  }

  engine::Driver driver;
};
