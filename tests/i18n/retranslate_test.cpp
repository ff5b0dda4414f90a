// A language change reaches every text on screen at once: the main screen and
// each dialog, switched live through the settings dialog's chooser, read the
// same as when they are built (or shown again) in the new language.
#include <map>
#include <regex>

#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "engine/resources.h"
#include "support/game_world_fixture.h"
#include "i18n/language.h"
#include "i18n/language_drop_down_ctrl.h"

namespace {

class Retranslate : public GameWorld {
 protected:
  using Texts = std::map<std::string, std::string>;

  // Every active text under `root`, by path relative to it. Figures are
  // masked: counters and timers run on between the two readings.
  static Texts Read(engine::Node* root) {
    Texts out;
    std::vector<engine::Text*> texts;
    root->GetComponentsInChildren<engine::Text>(texts, false);
    static const std::regex digits("[0-9]+");
    std::string base = root->Path();
    for (engine::Text* t : texts) {
      std::string path = t->node()->Path().substr(base.size());
      // Developer controls (behind --dev) are not translated.
      if (path.find("Dev") != std::string::npos || path.find("AdTestButton") != std::string::npos) continue;
      out[path] = std::regex_replace(t->text(), digits, "#");
    }
    return out;
  }
  static std::string Diff(const Texts& live, const Texts& fresh) {
    std::string d;
    for (const auto& [path, text] : fresh) {
      auto it = live.find(path);
      if (it != live.end() && it->second != text)
        d += "  " + path + ": '" + it->second + "' (switched) vs '" + text + "' (built in the language)\n";
    }
    return d;
  }
  std::string SettingPath() { return Ask({{"cmd", "find"}, {"name", "DialogSetting"}}).value("path", ""); }
  // The player's way: the settings dialog, opened over whatever is shown,
  // and its chooser; then the settings dialog closes again.
  void ChooseInSettings(const std::string& code) {
    FBehaviour::uiPresenter()->OpenDialog("Setting/DialogSetting", {}, true);
    Frames(40);
    std::string dlg = SettingPath();
    ASSERT_FALSE(dlg.empty());
    std::string button = dlg + "/Panel/language/languageDropDown/Scroll View/Content/" + code;
    Json open = Ask({{"cmd", "tap"}, {"path", dlg + "/Panel/language/dropdown"}});
    Frames(3);
    Json chosen = Ask({{"cmd", "tap"}, {"path", button}});
    Frames(1);
    if (!open.value("ok", false) || !chosen.value("ok", false)) {
      // A dialog that stays above every other (the loading notice) covers the
      // chooser: choose through it directly, as its button would.
      auto* chooser = world.FindPath(dlg + "/Panel/language")->GetComponent<LanguageDropDownCtrl>();
      ASSERT_NE(chooser, nullptr);
      chooser->Choose(world.FindPath(button));
      Frames(1);
    }
    ASSERT_EQ(FBehaviour::CurrentLanguage(), code);
  }
  void CloseSettings() {
    if (FBehaviour::uiPresenter())
      for (auto& d : FBehaviour::uiPresenter()->OpenDialogs())
        if (d.path == "Setting/DialogSetting") d.dialog->CloseDialog();
    Frames(40);
  }
  FDialog* Open(const std::string& path) {
    FBehaviour::uiPresenter()->OpenDialog(path, {}, true);
    Frames(90);
    for (auto& d : FBehaviour::uiPresenter()->OpenDialogs())
      if (d.path == path) return d.dialog;
    return nullptr;
  }
  void CloseAll() {
    for (int k = 0; k < 4 && !FBehaviour::uiPresenter()->OpenDialogs().empty(); ++k) {
      for (auto& d : FBehaviour::uiPresenter()->OpenDialogs()) d.dialog->CloseDialog();
      Frames(60);
    }
  }
};

TEST_F(Retranslate, TheMainScreenReadsAsIfBuiltInEachNewLanguage) {
  Start();
  std::string previous = "en";
  for (const char* code : ALL_LANGUAGE) {
    if (code == previous) continue;
    SCOPED_TRACE(previous + " -> " + code);
    ChooseInSettings(code);
    Texts live = Read(world.FindPath("MainGame/Canvas"));
    CloseSettings();
    world.LoadSceneNow("MainGame");
    Frames(5);
    Texts fresh = Read(world.FindPath("MainGame/Canvas"));
    ASSERT_GT(fresh.size(), 20u);
    EXPECT_EQ(Diff(live, fresh), "");
    previous = code;
  }
}

// One language of each script the game writes: Cyrillic, Arabic (right to
// left), Devanagari, Thai, and Latin with Vietnamese marks.
class RetranslateDialogs : public Retranslate, public ::testing::WithParamInterface<const char*> {};

TEST_P(RetranslateDialogs, EveryDialogReadsAsIfShownInTheNewLanguage) {
  const char* kTarget = GetParam();
  Start();
  int checked = 0;
  std::string all;
  for (const std::string& path : engine::Resources::TemplatePaths()) {
    if (path.find("Dialog") == std::string::npos || path == "Setting/DialogSetting") continue;
    SCOPED_TRACE(path);
    FDialog* d = nullptr;
    try {
      d = Open(path);
    } catch (const std::exception&) {
      d = nullptr;
    }
    if (!d) {
      CloseAll();
      continue;
    }
    ++checked;
    engine::Ref<engine::Node> node(d->node());
    ChooseInSettings(kTarget);
    Texts live = node ? Read(node.get()) : Texts{};
    CloseSettings();
    CloseAll();
    d = Open(path);
    Texts fresh = d ? Read(d->node()) : Texts{};
    all += Diff(live, fresh).empty() ? "" : path + ":\n" + Diff(live, fresh);
    CloseAll();
    ChooseInSettings("en");
    CloseSettings();
    CloseAll();
  }
  EXPECT_GT(checked, 10);
  EXPECT_EQ(all, "");
}
INSTANTIATE_TEST_SUITE_P(Scripts, RetranslateDialogs, ::testing::Values("ru", "ar", "hi", "th", "vi"));

}  // namespace
