/*
 * Each template registered here builds a small node tree with one dialog component and its
 * buttons. On showing, the component keeps its typed parameter and records the opening in the
 * static FakeLog, where tests can read it. A button press closes the dialog, and the callbacks in
 * the parameter hand control back to the feature: the exhibition and the jackpot call theirs on
 * recycling, the offer right after its close call.
 */
#pragma once
// Stand-ins for the reward exhibition, the jackpot dialog and the
// extra-picks offer, registered only where the game has no template of its
// own: each keeps its parameter and answers like the real dialog when its
// buttons are pressed ("Btn_Close"; the offer also "Btn_ADWatch").
#include <any>
#include <string>
#include <vector>

#include "dialogs/f_dialog.h"
#include "dialogs/ui_dialog_win.h"
#include "dialogs/ui_presenter.h"
#include "engine/resources.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "features/feature_dialogs.h"
#include "screens/ui_kit.h"

namespace bingo_test {

// Static, so shared by all worlds in the process. Nothing here empties the lists, so a test that
// counts entries must clear them first. An exhibition followed by a jackpot leaves two entries in
// opened but one in each of the other lists.
struct FakeLog {
  static inline std::vector<std::string> opened;  // paths, in opening order
  static inline std::vector<float> jackpotValues;
  static inline std::vector<std::vector<Item>> exhibitions;
};

class FakeExhibition : public FDialog {
 public:
  FeatureDialogs::RewardExhibitionParam p;
  void OnShow(const std::any& a) override {
    // The cast needs exactly this parameter type; another one throws std::bad_any_cast before
    // anything is logged.
    p = std::any_cast<FeatureDialogs::RewardExhibitionParam>(a);
    FakeLog::opened.push_back(FeatureDialogs::kRewardExhibitionPath);
    FakeLog::exhibitions.push_back(p.itemlist);
  }
  void OnRecycle() override {
    // The callback runs on recycling, not in the button handler, so it does not depend on which
    // code closed the dialog. It is moved to a local first, so the call does not run from the
    // member.
    if (auto end = std::move(p.endFunc)) end();
  }
};

class FakeJackpot : public FDialog {
 public:
  UIDialogWin::Param p;
  void OnShow(const std::any& a) override {
    p = std::any_cast<UIDialogWin::Param>(a);
    FakeLog::opened.push_back(FeatureDialogs::kJackpotPath);
    FakeLog::jackpotValues.push_back(p.rewardGold);
  }
  void OnRecycle() override {
    // An empty std::any is passed: the callback gets no result value from this dialog.
    if (auto f = std::move(p.callfunc)) f(std::any{});
  }
};

// Unlike the other two, this dialog has two outcomes, so its callbacks hang on the button pressed
// and not on recycling. Closing it by any other route calls neither.
class FakeMoreTime : public FDialog {
 public:
  FeatureDialogs::MoreTimeParam p;
  void OnShow(const std::any& a) override {
    p = std::any_cast<FeatureDialogs::MoreTimeParam>(a);
    FakeLog::opened.push_back(FeatureDialogs::kMoreTimePath);
  }
  void Accept() {
    // Copied before CloseDialog, so that no member is read once the dialog may have been recycled.
    auto f = p.callfunc;
    CloseDialog();
    if (f) f(std::any{});
  }
  void Decline() {
    auto f = p.closefunc;
    CloseDialog();
    if (f) f();
  }
};

// D picks the dialog component, and withAd adds the accept button. The button names matter,
// because tests find the buttons by them.
template <class D>
engine::Node* BuildFake(engine::World& w, engine::Node* parent, const char* name, bool withAd) {
  engine::Node* root = w.CreateNode(name, parent);
  engine::Node* panel = screens::MakeDialogFrame(root, {700, 500}, name);
  auto* d = root->AddComponent<D>();
  engine::Ref<D> ref(d);
  auto* close = screens::MakeButton(panel, "Btn_Close", {0, -160}, {300, 100}, "OK", screens::Palette::Green);
  // The handler holds a Ref and tests it, so a press after the component is gone does nothing.
  close->onClick.AddListener([ref] {
    if (!ref) return;
    // Decline exists only in FakeMoreTime; with a plain if the other instantiations would not
    // compile.
    if constexpr (std::is_same_v<D, FakeMoreTime>)
      ref->Decline();
    else
      ref->CloseDialog();
  });
  if (withAd) {
    auto* ad = screens::MakeButton(panel, "Btn_ADWatch", {0, 0}, {300, 100}, "AD", screens::Palette::Blue);
    ad->onClick.AddListener([ref] {
      if constexpr (std::is_same_v<D, FakeMoreTime>)
        if (ref) ref->Accept();
    });
  }
  return root;
}

// HasTemplate sees only what is registered by now, so call this after the game's own templates are
// in place.
inline void RegisterFakeDialogs() {
  using engine::Resources;
  if (!Resources::HasTemplate(FeatureDialogs::kRewardExhibitionPath))
    Resources::RegisterTemplate(FeatureDialogs::kRewardExhibitionPath, [](engine::World& w, engine::Node* p) {
      return BuildFake<FakeExhibition>(w, p, "FakeExhibition", false);
    });
  if (!Resources::HasTemplate(FeatureDialogs::kJackpotPath))
    Resources::RegisterTemplate(FeatureDialogs::kJackpotPath, [](engine::World& w, engine::Node* p) {
      return BuildFake<FakeJackpot>(w, p, "FakeJackpot", false);
    });
  if (!Resources::HasTemplate(FeatureDialogs::kMoreTimePath))
    Resources::RegisterTemplate(FeatureDialogs::kMoreTimePath, [](engine::World& w, engine::Node* p) {
      return BuildFake<FakeMoreTime>(w, p, "FakeMoreTime", true);
    });
}

// Presses a button of the dialog shown on top; false when none is shown.
inline bool PressOnTopDialog(engine::World& w, const std::string& button) {
  UIPresenter* presenter = UIPresenter::instance();
  if (!presenter) return false;
  auto open = presenter->OpenDialogs();
  if (open.empty()) return false;
  // Unlike a player's tap, this does not check that the button is active or interactable. A
  // missing button gives false; true means only that Press was called.
  engine::Node* b = open.back().dialog->node()->Find(button);
  auto* btn = b ? b->GetComponent<engine::Button>() : nullptr;
  if (!btn) return false;
  btn->Press();
  (void)w;
  return true;
}

}  // namespace bingo_test
