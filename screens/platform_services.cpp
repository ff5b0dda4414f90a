/*
 * Puts the platform services into a scene, registers the loading scene and the ad loading dialog,
 * and gives the automation driver a way to send SDK messages. Services are added per scene, while
 * the run-long objects are created only if no instance exists yet. The loading scene uses both and
 * leaves the ads out. The driver command talks to the SDK dispatcher and answers with an error
 * until one has been created.
 */
#include "screens/platform_services.h"

#include "audio/audio_helper.h"

#include "analytics/report.h"
#include "core/services.h"
#include "economy/item_presenter.h"
#include "economy/player.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"
#include "platform/ad_load_dialog.h"
#include "platform/ad_presenter.h"
#include "platform/loading_scene.h"
#include "platform/platform_util.h"
#include "platform/sdk_gaming.h"
#include "platform/test_presenter.h"

namespace {
// Connects the item store's attribution counters (102, 103) to analytics,
// whichever of the two services was created first.
class AttributionConnector : public FBehaviour {
 public:
  // Tries at creation, for a store that is already there, and again in Start, for one created
  // later in the scene build. Connecting twice does no more than pass the same shared counter
  // again.
  void OnCreated() override { Connect(); }
  void Start() override { Connect(); }

 private:
  void Connect() {
    if (ItemPresenter* bag = Bag()) bag->SetAttributionCounter(ReportAttributionCounter::Shared());
  }
};

// Plays a rewarded ad and shows the answer on its label.
class AdTestButton : public FBehaviour {
 public:
  engine::Text* label = nullptr;
  int rewards = 0;
  void Start() override {
    if (auto* b = GetComponent<engine::Button>()) b->onClick.AddListener([this] { Play(); });
  }
  void Play() {
    ADPresenter* ad = Ad();
    // Happens in scenes set up with withAds false.
    if (!ad) {
      Show("no ad service");
      return;
    }
    Show("requesting...");
    // The answer can arrive after the button is gone, so the callbacks hold a checked reference
    // instead of this.
    engine::Ref<AdTestButton> self(this);
    ad->PlayReward(
        ADType::MAINTREASURE_CLICK,
        [self](const std::string& answer) {
          if (!self) return;
          // Only the exact text "success" counts. After two successes, an answer of "fail" shows
          // "ad: fail (rewards 2)".
          if (answer == "success") ++self->rewards;
          self->Show("ad: " + answer + " (rewards " + std::to_string(self->rewards) + ")");
        },
        {}, [self] {
          if (self) self->Show("ad on screen");
        },
        [] {});
  }
  void Show(const std::string& s) {
    if (label) label->SetText(s);
  }
};
}  // namespace

namespace platform {

engine::Node* AddPlatformServices(engine::World& world, engine::Node* parent, bool withAds) {
  // With a parent, the components go straight onto that node and no child is made; a new node is
  // created only when parent is null.
  engine::Node* n = parent ? parent : world.CreateNode("PlatformServices");
  n->AddComponent<TestPresenter>();
  n->AddComponent<ABPresenter>();
  if (withAds) n->AddComponent<ADPresenter>();
  n->AddComponent<AttributionConnector>();
  // Vibration reaches the device through the platform interface.
  FBehaviour::SetVibrator([](int ms) {
    // Looked up at each vibration, so PlatformUtil need not exist during set-up; without it the
    // request is dropped.
    if (PlatformUtil* util = PlatformUtil::GetInstance()) util->StartVibrate(ms);
  });
  return n;
}

void AddPersistentObjects(engine::World& world, engine::Node* parent) {
  if (!SDKGaming::instance()) world.CreateNode("SDKGaming", parent)->AddComponent<SDKGaming>();
  if (!Player::instance()) world.CreateNode("Player", parent)->AddComponent<Player>();
  // The sound service lives for the whole run, from the loading screen on.
  if (!AudioHelper::Instance()) world.CreateNode("AudioHelper", parent)->AddComponent<AudioHelper>();
}

void RegisterPlatformScreens(engine::World& world) {
  world.RegisterScene("LoadingScene", [](engine::World& w, engine::Node* root) {
    engine::Node* services = core::AddCoreServices(w, root);
    AddPlatformServices(w, services, /*withAds=*/false);
    AddPersistentObjects(w, root);
    LoadingScene::Build(w, root);
  });
  engine::Resources::RegisterTemplate(AdLoadDialog::Path, [](engine::World& w, engine::Node* parent) {
    return AdLoadDialog::Build(w, parent);
  });
}

engine::Node* AddAdTestButton(engine::World& world, engine::Node* parent) {
  using namespace engine;
  Node* n = world.CreateNode("AdTestButton", parent);
  // In the HUD row between the level bar and the last-win text.
  n->rect().sizeDelta = {250, 64};
  n->rect().anchoredPosition = {40, 746};
  auto* img = n->AddComponent<Image>();
  img->color = Color::Rgb(0x3A7BFF);
  img->cornerRadius = 30;
  n->AddComponent<Button>();
  Node* text = world.CreateNode("Text", n);
  text->rect().sizeDelta = {236, 56};
  auto* t = text->AddComponent<Text>();
  t->fontSize = 26;
  t->bestFit = true;
  t->minFontSize = 14;
  t->SetText("Test rewarded ad");
  // Start looks for the Button on its own node, so both components belong on n. The text is on a
  // child and has to be handed over.
  auto* btn = n->AddComponent<AdTestButton>();
  btn->label = t;
  return n;
}

void AddDriverCommands(engine::Driver& driver) {
  driver.AddCommand("sdk", [](const engine::Driver::Json& cmd) -> engine::Driver::Json {
    SDKGaming* gaming = SDKGaming::instance();
    if (!gaming) return {{"ok", false}, {"error", "no SDK dispatcher"}};
    if (cmd.contains("message") && cmd["message"].is_string()) {
      const std::string message = cmd["message"].get<std::string>();
      // False means that no callback was bound to the key. The reply then names the key and how
      // many are still pending, which helps to spot a wrong or repeated message.
      if (!gaming->SDKCallBack(message)) {
        std::string key = SDKGaming::SplitMessage(message).first;
        return {{"ok", false},
                {"error", "sdk: the message names no bound key ('" + key + "'); the bridge dropped it"},
                {"pending", gaming->pendingCount()}};
      }
      return {{"pending", gaming->pendingCount()}};
    }
    // Reached only without a text "message": if a command has both, "message" wins.
    if (cmd.contains("ready") && cmd["ready"].is_string()) {
      // An exact comparison, so a different case or extra space is refused before it reaches the
      // dispatcher.
      if (cmd["ready"].get<std::string>() != "Init|Success")
        return {{"ok", false}, {"error", "sdk: the only readiness message is \"Init|Success\""}};
      gaming->OnSdkCallBack(cmd["ready"].get<std::string>());
      return {{"pending", gaming->pendingCount()}};
    }
    return {{"ok", false}, {"error", "sdk: give \"message\" or \"ready\" as a text"}};
  });
}

}  // namespace platform
