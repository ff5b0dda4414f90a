/*
 * Lays out the ad loading dialog and keeps its spinner turning. Build names the spinner node
 * "adLoad"; OnCreated finds it by that name, starts the turn and listens for the close event, and
 * OnDestroy ends the turn. If the two names differ, the spinner stands still.
 */
#include "platform/ad_load_dialog.h"

#include "core/event_names.h"
#include "engine/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "i18n/text_language_ctrl.h"

void AdLoadDialog::OnCreated() {
  engine::Node* spinner = node()->Find("adLoad");
  adLoad = spinner;
  // Each loop adds a relative half turn at constant speed, so loops join without a jump and a full
  // turn takes 2 s.
  if (spinner)
    world()->tweens().Rotate(spinner, -180.f, 1.f).SetRelative().SetEase(engine::Ease::Linear).SetLoops(-1);
  // The event may arrive while the dialog is already going away; the check keeps it from closing
  // twice.
  onEv(EventName::EV_CLOSE_LOAD, [this](const std::any&) {
    if (!destroyRequested()) CloseDialog();
  });
}

void AdLoadDialog::OnDestroy() {
  // The tween loops without end, so it has to be killed here; the Ref yields null if the spinner
  // went first.
  if (engine::Node* n = adLoad.get()) world()->tweens().KillTarget(n);
}

engine::Node* AdLoadDialog::Build(engine::World& world, engine::Node* parent) {
  using namespace engine;
  Node* root = world.CreateNode("LoadingDialog", parent);
  root->overrideSorting = true;
  root->sortingOrder = 20000;
  root->rect().sizeDelta = {Screen::kDesignWidth, Screen::kDesignHeight};
  auto* dim = root->AddComponent<Image>();
  dim->color = Color{0, 0, 0, 0.6f};
  dim->raycastTarget = true;

  Node* spinner = world.CreateNode("adLoad", root);
  spinner->rect().sizeDelta = {160, 160};
  auto* img = spinner->AddComponent<Image>();
  img->color = Color::Rgb(0xFFD54A);
  img->cornerRadius = 24;
  img->outlineWidth = 6;
  img->outlineColor = Color::Rgb(0xFFFFFF);

  Node* label = world.CreateNode("Text", root);
  label->rect().sizeDelta = {800, 100};
  label->rect().anchoredPosition = {0, -160};
  label->AddComponent<Text>()->SetText("Loading...");
  label->AddComponent<TextLanguageCtrl>()->SetLanguageTag("loading");

  root->AddComponent<AdLoadDialog>();
  return root;
}
