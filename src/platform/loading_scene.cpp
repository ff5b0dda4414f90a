/*
 * Runs the first screen: a timed progress bar that ends by loading the main scene. Start launches
 * the slow tween, the SDK and the bindings for its answers; the answers set two flags, and Update
 * polls them to swap the slow tween for the short one. Both tweens drive Progress and finish in
 * LoadMain. The SDK handlers are static and reach the scene through a per-world slot, which Start
 * fills and the destructor clears. Build creates the nodes and connects them to the components.
 */
#include "platform/loading_scene.h"

#include <cmath>

#include "analytics/report.h"
#include "core/constants.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "i18n/text_language_ctrl.h"
#include "platform/ad_constants.h"
#include "platform/platform_host.h"
#include "platform/save_keys.h"
#include "platform/sdk_gaming.h"

namespace {
// The running loading scene of the current world (answers of the SDK find it).
LoadingScene*& Slot(engine::World* world) { return core::ServiceSlotIn<LoadingScene>(world); }
}  // namespace

// ---------------------------------------------------------------- IconDoMove

void IconDoMove::DoMove(float fraction) {
  // The marker is looked up on first use and then kept, so it must stay a child of this node for
  // as long as the component is used.
  if (!icon_) icon_ = node()->Find("progressIcon");
  if (!icon_ || !StartPos || !EndPos) return;
  engine::Vec2 a = StartPos->rect().anchoredPosition;
  engine::Vec2 b = EndPos->rect().anchoredPosition;
  // Linear between the anchors: with Build's -410 and 410, a fraction of 0.25 puts the marker at x
  // = -205.
  icon_->rect().anchoredPosition = {a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
}

// ---------------------------------------------------------------- LoadingScene

LoadingScene::~LoadingScene() {
  LoadingScene*& slot = Slot(world());
  // Clears the slot only if it still points here; a newer scene in the same world may have taken
  // it over.
  if (slot == this) slot = nullptr;
}

LoadingScene* LoadingScene::current() { return core::ServiceSlot<LoadingScene>::ptr; }

void LoadingScene::Start() {
  Slot(world()) = this;
  DeviceSettings::Current().multiTouchEnabled = false;
  // Subscribed before SDKInit, so an audit event raised during the start of the SDK is not missed.
  onEv(EventName::EV_AUDIT, [this](const std::any&) { auditReqSuccess_ = true; });
  DeviceSettings::Current().sleepTimeout = -1;
  Report::AppStartup();
  DeviceSettings::Current().targetFrameRate = 60;

  Progress(0);
  engine::Ref<LoadingScene> self(this);
  // The slow run, T1: the value grows evenly, so the bar stands at 25 after 5 s.
  t1_ = world()->tweens()
            .Value(node(), 0.f, 100.f, kWaitSeconds, [self](float v) {
              if (self) self->Progress(v);
            })
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
              if (self) self->LoadMain();
            });

  ADConstants::AdModel::SDKInit();
  engine::Log::Info("触发预加载插屏广告");
  if (SDKGaming* gaming = SDKGaming::instance()) {
    gaming->preBindCallBack("refreshAuditStatus", &LoadingScene::OnAuditAnswer);
    gaming->preBindCallBack("preLoadAd", &LoadingScene::OnPreloadAnswer);
  } else {
    // Without the dispatcher no preload answer is bound, mPreAdDone stays false and Update never
    // shortens the wait.
    engine::Log::Error("loading scene: no SDK dispatcher; waiting for the full {} s", kWaitSeconds);
  }
  // The level map is built here once the level tables exist.
}

void LoadingScene::Update(float /*dt*/) {
  // The switch happens once, and not after T1 has ended, because LoadMain has then already been
  // called.
  if (twHasChangeDuration || !t1_.IsActive()) return;
  if (!auditReqSuccess_ || !mPreAdDone) return;
  // The short run starts from the value on display, so the bar does not jump. With both flags set
  // at 6 s it goes from 30 to 100 and ends at about 7.2 s instead of 20 s.
  float from = slider ? slider->value() : 0.f;
  // T1 has to stop first: both tweens write the bar, and each would call LoadMain at its end.
  t1_.Kill();
  engine::Ref<LoadingScene> self(this);
  t2_ = world()->tweens()
            .Value(node(), from, 100.f, kFinishSeconds, [self](float v) {
              if (self) self->Progress(v);
            })
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
              if (self) self->LoadMain();
            });
  twHasChangeDuration = true;
}

void LoadingScene::Progress(float value) {
  if (slider) slider->SetValue(value);
  if (icon) icon->DoMove(value / 100.f);
  // The cast cuts off the fraction, so 99.9 shows as 99% and 100% appears only at the very end.
  if (text) text->SetText(std::to_string(static_cast<int>(value)) + "%");
}

void LoadingScene::LoadMain() {
  // If the scene is not registered, the error is logged and the loading screen stays up.
  if (!world()->HasScene(kMainScene)) {
    engine::Log::Error("loading scene: no scene '{}' to load", kMainScene);
    return;
  }
  world()->LoadScene(kMainScene);
}

// Only "success" settles the status; "fail" and other payloads are just logged. The flag is set
// directly and again through EV_AUDIT, which changes nothing the second time.
void LoadingScene::OnAuditAnswer(const std::string& payload) {
  if (payload == "success") {
    if (LoadingScene* s = current()) s->auditReqSuccess_ = true;
    // Saved before the event is pushed, so its listeners already find the new value.
    if (SaveSystem* save = FBehaviour::Save()) save->Save(SaveKeys::isAudit, 1);
    if (EventMgr* bus = EventMgr::ins()) bus->pushEvent(EventName::EV_AUDIT);
    engine::Log::Info("归因注册成功,获取审核状态={}", 1);
  } else if (payload == "fail") {
    engine::Log::Info("归因注册失败");
  } else {
    engine::Log::Info("归因注册开始");
  }
}

// Any answer other than "success" leaves the flag unset, so the slow run continues unless a later
// answer succeeds.
void LoadingScene::OnPreloadAnswer(const std::string& payload) {
  if (payload == "success") {
    if (LoadingScene* s = current()) s->mPreAdDone = true;
    engine::Log::Info("广告预加载完成");
  } else {
    engine::Log::Info("广告预加载失败");
  }
}

// ---------------------------------------------------------------- legal notice

void LoadingContract::OnPointerClick(engine::PointerEventData& e) {
  auto* label = GetComponent<engine::Text>();
  if (!label) return;
  // A click beside the links gives an empty id, which OpenLink ignores.
  OpenLink(label->FindLinkAt(e.position));
}

void LoadingContract::OpenLink(const std::string& linkId) {
  if (linkId.empty()) return;
  try {
    PlatformHost::OpenURL(linkId == "privacy" ? Constants::URL::URL_PRIVACY() : Constants::URL::URL_USER());
  } catch (const std::exception& e) {
    engine::Log::Error("legal notice: {}", e.what());
  }
}

// ---------------------------------------------------------------- layout

void LoadingScene::Build(engine::World& world, engine::Node* root) {
  using namespace engine;
  Node* canvas = world.CreateNode("Canvas", root);
  canvas->rect().sizeDelta = {Screen::kDesignWidth, Screen::kDesignHeight};
  auto* bg = canvas->AddComponent<Image>();
  bg->color = Color::Rgb(0x2B1B5E);

  Node* title = world.CreateNode("Title", canvas);
  title->rect().sizeDelta = {1000, 220};
  title->rect().anchoredPosition = {0, 420};
  auto* t = title->AddComponent<Text>();
  t->fontSize = 150;
  t->bold = true;
  t->color = Color::Rgb(0xFFD54A);
  t->outlineWidth = 6;
  t->outlineColor = Color::Rgb(0x7A3B00);
  t->SetText(product::kName);

  Node* bar = world.CreateNode("Slider", canvas);
  bar->rect().sizeDelta = {820, 48};
  bar->rect().anchoredPosition = {0, -420};
  auto* barBg = bar->AddComponent<Image>();
  barBg->color = Color::Rgb(0x140C30);
  barBg->cornerRadius = 24;
  Node* fillArea = world.CreateNode("Fill", bar);
  // Pinned to the left edge at full height with no width, so the bar starts out empty.
  fillArea->rect().anchorMin = {0, 0};
  fillArea->rect().anchorMax = {0, 1};
  fillArea->rect().pivot = {0, 0.5f};
  fillArea->rect().sizeDelta = {0, 0};
  auto* fill = fillArea->AddComponent<Image>();
  fill->color = Color::Rgb(0x43D17A);
  fill->cornerRadius = 24;
  auto* slider = bar->AddComponent<Slider>();
  slider->fillRect = fillArea;
  slider->SetMinValue(0);
  slider->SetMaxValue(100);
  // For display only: a drag by the player would alter the value from which Update starts the
  // short run.
  slider->SetInteractable(false);

  Node* iconRoot = world.CreateNode("Icon", bar);
  iconRoot->rect().sizeDelta = {820, 48};
  Node* startPos = world.CreateNode("StartPos", iconRoot);
  // Half of the bar's width of 820, so the marker's centre travels from one end of the bar to the
  // other.
  startPos->rect().anchoredPosition = {-410, 0};
  Node* endPos = world.CreateNode("EndPos", iconRoot);
  endPos->rect().anchoredPosition = {410, 0};
  // DoMove finds the marker by this name below the node that holds IconDoMove; keep both the name
  // and the parent.
  Node* marker = world.CreateNode("progressIcon", iconRoot);
  marker->rect().sizeDelta = {72, 72};
  marker->rect().anchoredPosition = {-410, 0};
  auto* egg = marker->AddComponent<Image>();
  egg->color = Color::Rgb(0xFFF3C4);
  egg->cornerRadius = 36;
  egg->outlineWidth = 4;
  egg->outlineColor = Color::Rgb(0xE0A000);
  auto* move = iconRoot->AddComponent<IconDoMove>();
  move->StartPos = startPos;
  move->EndPos = endPos;

  Node* label = world.CreateNode("ProgressText", canvas);
  label->rect().sizeDelta = {400, 80};
  label->rect().anchoredPosition = {0, -500};
  auto* pct = label->AddComponent<Text>();
  pct->fontSize = 44;
  pct->SetText("0%");

  Node* notice = world.CreateNode("Contract", canvas);
  notice->rect().sizeDelta = {900, 160};
  notice->rect().anchoredPosition = {0, -800};
  auto* legal = notice->AddComponent<Text>();
  legal->fontSize = 32;
  legal->color = Color::Rgb(0xC8C0E8);
  // Needed for the text to receive the clicks that LoadingContract handles.
  legal->raycastTarget = true;
  // The two documents are links in the sentence, in the player's language.
  TextLanguageCtrl::ShowTag(legal, "loading_contract",
                            {{"{0}", "<color=#FFD54A><link=\"privacy\">"},
                             {"{1}", "</link></color>"},
                             {"{2}", "<color=#FFD54A><link=\"user\">"},
                             {"{3}", "</link></color>"}});
  // Must sit on the same node as the Text, because OnPointerClick looks for it there.
  notice->AddComponent<LoadingContract>();

  auto* scene = canvas->AddComponent<LoadingScene>();
  // Progress skips whichever of these three is null, so a layout without one of them still loads
  // the game.
  scene->slider = slider;
  scene->text = pct;
  scene->icon = move;
}
