/*
 * Polls the preferences' commit error on each update and mirrors it in a banner, which is built
 * only when a first error turns up. An empty error string hides it again.
 */
#include "screens/save_warning.h"

#include "engine/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "i18n/text_language_ctrl.h"
#include "engine/world.h"
#include "screens/ui_kit.h"

namespace screens {

void SaveWarning::Build() {
  mBanner = MakeNode(node(), "Banner", {0, 860}, {1040, 170});
  node()->overrideSorting = true;
  node()->sortingOrder = 30001;  // above dialogs and the ad overlay
  auto* plate = mBanner->AddComponent<engine::Image>();
  plate->color = engine::Color::Rgb(0x8E1B1B, 0.94f);
  plate->cornerRadius = 24;
  plate->raycastTarget = false;  // the game stays playable under it
  mText = MakeText(mBanner, "Text", {0, 0}, {1000, 150}, "", 38, engine::Color::Rgb(0xFFFFFF));
  mBanner->SetActive(false);
}

void SaveWarning::Update(float /*dt*/) {
  std::string error = world()->prefs().commitError();
  // mShown starts empty, so a run without errors returns here and builds nothing; a changed
  // message goes on and rewrites the text.
  if (error == mShown) return;
  mShown = error;
  if (!mBanner) Build();
  if (error.empty()) {
    mBanner->SetActive(false);
    return;
  }
  TextLanguageCtrl::ShowComposed(mText, [error] {
    std::string text = GetLanguageStr("save_failed_notice");
    // Only the first "{0}" is filled with the error; a translation without it is shown as it
    // stands.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, error);
    return text;
  });
  mBanner->SetActive(true);
}

void AddSaveWarning(engine::World& world) {
  engine::Node* n = world.CreateNode(kSaveWarningName, world.persistentRoot());
  n->rect().sizeDelta = {1080, 1920};
  n->AddComponent<SaveWarning>();
}

}  // namespace screens
