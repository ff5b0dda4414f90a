// Languages as a player meets them: the start-up choice, the settings
// dialog's chooser re-translating the main screen and the open dialog, the
// Arabic font switch, placeholders and missing texts.
#include <set>

#include "core/config_mgr.h"
#include "core/event_names.h"
#include "core/format.h"
#include "economy/player.h"
#include "engine/log.h"
#include "i18n/language.h"
#include "core/language_conf.h"
#include "i18n/text_language_ctrl.h"
#include "support/game_world_fixture.h"

namespace {

// Runs the game under a faked device locale and reads the labels back as a player would see them.
// The device is installed before the Player starts, because the start-up language comes from the
// saved choice or, failing that, from the locale. LanguageGame then works through taps on the
// settings dialog and compares the labels with the rows of the loaded table. TextCtrlTest checks a
// single label and its control directly. The tests share the static Player device, the running
// Player and the saved preference "self_custom_language".
class FakeDevice : public PlayerDevice {
 public:
  explicit FakeDevice(std::string locale, std::optional<int> notch = std::nullopt)
      : locale_(std::move(locale)), notch_(notch) {}
  std::string LocaleLanguage() const override { return locale_; }
  std::optional<int> NotchHeight() const override { return notch_; }

 private:
  std::string locale_;
  std::optional<int> notch_;
};

// Expected texts come from the game's own loaded table, so a reworded translation does not break
// the tests that use this.
const LanguageConf& Row(const std::string& tag) {
  return ConfigMgr::GetConfig_S<KeyedTable<LanguageConf>>("language")->Get(tag);
}

class LanguageGame : public GameWorld {
 protected:
  // The device is static and would outlive the fixture, so the next test would inherit this one's
  // locale.
  ~LanguageGame() override { Player::SetDevice(nullptr); }
  static constexpr const char* kSpin = "MainGame/Canvas/Bottom/btnSpinExtern/btnSpin/Text";
  static constexpr const char* kBetLabel = "MainGame/Canvas/Bottom/BetGroup/BetLabel";
  // Looks the dialog up in the running game by name and gives an empty string when it is not open.
  std::string SettingPath() {
    Json f = Ask({{"cmd", "find"}, {"name", "DialogSetting"}});
    return f.value("path", "");
  }
  void OpenSettings() {
    Tap("MainGame/Canvas/Top/Btn_Setting", 40);
    // A failed ASSERT leaves only this helper; the calling test carries on with an empty dialog
    // path.
    ASSERT_FALSE(SettingPath().empty()) << "the gear opens the settings dialog";
  }
  // Needs the settings dialog open. The first tap unfolds the list, the second picks the entry,
  // whose node is named after the language code.
  void Choose(const std::string& code) {
    std::string dlg = SettingPath();
    Tap(dlg + "/Panel/language/dropdown");
    Tap(dlg + "/Panel/language/languageDropDown/Scroll View/Content/" + code);
  }
};

TEST_F(LanguageGame, TheFirstStartFollowsTheDesktopLocale) {
  struct Case {
    const char* locale;
    const char* saved;
    const char* expected;
  };
  // A supported saved choice beats the locale ("fr_FR" with "ar" gives "ar"), an unsupported one
  // is passed over ("fr_FR" with "xx" gives "fr"), and English is the last resort ("xx_YY" with
  // "zz"). Region, encoding and modifier are dropped, so "pt_BR@latin" gives "pt", while "in" maps
  // to the game's own code "idn".
  const Case cases[] = {
      {"in_ID.UTF-8", "", "idn"}, {"ja_JP.UTF-8", "", "en"}, {"de_DE.UTF-8", "", "de"}, {"th", "", "th"},
      {"pt_BR@latin", "", "pt"},  {"", "", "en"},            {"fr_FR", "ar", "ar"},     {"fr_FR", "xx", "fr"},
      {"xx_YY", "zz", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " saved '" + c.saved + "'");
    Player::SetDevice(std::make_unique<FakeDevice>(c.locale));
    // The language is picked when a Player starts, so each case removes the previous one and lets
    // a frame pass before creating the next.
    if (Player* p = Player::instance()) world.Destroy(p->node());
    Frames(1);
    // Has to be written before the new Player is created, which reads it while starting.
    world.prefs().SetString("self_custom_language", c.saved);
    world.CreateNode("Player", world.persistentRoot())->AddComponent<Player>();
    Frames(1);
    ASSERT_NE(Player::instance(), nullptr);
    EXPECT_EQ(Player::instance()->Language, c.expected);
    EXPECT_EQ(FBehaviour::CurrentLanguage(), c.expected);
  }
}

TEST_F(LanguageGame, ChoosingEachLanguageRetranslatesTheMainScreenAndTheOpenDialog) {
  Player::SetDevice(std::make_unique<FakeDevice>("en_GB.UTF-8"));
  Start();
  EXPECT_EQ(TextAt(kSpin), "SPIN");
  OpenSettings();
  std::string dlg = SettingPath();
  EXPECT_EQ(TextAt(dlg + "/Panel/Title"), "Settings");
  int changes = 0;
  std::string announced;
  struct Listener : FBehaviour {};
  auto* listener = world.CreateNode("Listener")->AddComponent<Listener>();
  listener->onEv(EventName::EV_languageChange, [&](const std::any& code) {
    // The payload must hold a std::string; any_cast throws for any other type, a plain char
    // pointer included.
    ++changes;
    announced = std::any_cast<std::string>(code);
  });
  for (const char* code : ALL_LANGUAGE) {
    SCOPED_TRACE(code);
    // Reset for each language, so the check for exactly 1 catches a missing announcement as well
    // as a repeated one.
    changes = 0;
    Choose(code);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(announced, code);
    EXPECT_EQ(world.prefs().GetString("self_custom_language", ""), code);
    EXPECT_EQ(TextAt(kSpin), *Row("btn_spin").Column(code));
    EXPECT_EQ(TextAt(kBetLabel), *Row("total_bet").Column(code));
    EXPECT_EQ(TextAt(Ask({{"cmd", "find"}, {"name", "Jackpot_Grand"}}).value("path", "") + "/Label"),
              *Row("plaque_grand").Column(code));
    EXPECT_EQ(TextAt(dlg + "/Panel/Title"), *Row("settings").Column(code));
    EXPECT_EQ(TextAt(dlg + "/Panel/MusicRow/Label"), *Row("music").Column(code));
    EXPECT_EQ(TextAt(dlg + "/Panel/btnPrivacy/Text"), *Row("privacy_policy").Column(code));
    EXPECT_EQ(TextAt(dlg + "/Panel/language/dropdown/BtnText"), std::string(LanguageNativeName(code)));
    // The chosen language alone carries the check mark; the list closed again.
    for (const char* other : ALL_LANGUAGE) {
      engine::Node* check = world.FindPath(dlg + "/Panel/language/languageDropDown/Scroll View/Content/" + other + "/check");
      ASSERT_NE(check, nullptr);
      // Uses activeSelf because the list is closed by now, and an inactive parent makes every
      // check mark inactive in the hierarchy.
      EXPECT_EQ(check->activeSelf(), std::string(other) == code) << other;
    }
    EXPECT_FALSE(world.FindPath(dlg + "/Panel/language/languageDropDown")->activeSelf());
    // Amounts keep the game's formats in every language.
    EXPECT_EQ(TextAt("MainGame/Canvas/Bottom/BetGroup/BetText"), "1,000");
    EXPECT_EQ(Format::N2(1234.5), "1,234.50");
  }
}

TEST_F(LanguageGame, ArabicSwapsTheLatinDisplayFontsOnlyAndAlignsRightToLeft) {
  Player::SetDevice(std::make_unique<FakeDevice>("en"));
  Start();
  engine::Text* spin = TextNode(kSpin);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->font, LanguageFonts::TitanOne);
  OpenSettings();
  std::string dlg = SettingPath();
  engine::Text* body = TextNode(dlg + "/Panel/language/languageDropDown/Scroll View/Content/ar/Text");
  Choose("ar");
  EXPECT_EQ(spin->font, LanguageFonts::Lalezar);
  EXPECT_TRUE(spin->Layout().rtl);
  // A label in the body face keeps it.
  engine::Node* gold = world.FindPath("MainGame/Canvas/Top/GoldBox/GoldText");
  EXPECT_EQ(gold->GetComponent<engine::Text>()->font, LanguageFonts::TitanOne) << "numbers are not translated";
  ASSERT_NE(body, nullptr);
  // Going back to a Latin-script language must restore the original font and direction, so the
  // swap may not lose what the label had.
  Choose("de");
  EXPECT_EQ(spin->font, LanguageFonts::TitanOne);
  EXPECT_FALSE(spin->Layout().rtl);
}

TEST_F(LanguageGame, LanguageSurvivesARestart) {
  Player::SetDevice(std::make_unique<FakeDevice>("en"));
  Start();
  OpenSettings();
  Choose("vi");
  EXPECT_EQ(TextAt(kSpin), "QUAY");
  // A new run on the same saved state starts in Vietnamese.
  if (Player* p = Player::instance()) world.Destroy(p->node());
  Frames(1);
  world.LoadSceneNow("LoadingScene");
  // Gives loading at most 1800 steps; if the main scene never arrives, the checks below fail
  // instead of the test hanging.
  for (int i = 0; i < 60 * 30 && world.activeSceneName() != "MainGame"; ++i) world.Step(kFrame);
  Frames(3);
  EXPECT_EQ(Player::instance()->Language, "vi");
  EXPECT_EQ(TextAt(kSpin), "QUAY");
}

class TextCtrlTest : public GameWorld {
 protected:
  TextCtrlTest() {
    LoadMain();
    node = world.CreateNode("Label");
    text = node->AddComponent<engine::Text>();
    // A Latin display font, which the Arabic check in the first test below needs in order to see a
    // swap.
    text->font = LanguageFonts::PassionOne;
    ctrl = node->AddComponent<TextLanguageCtrl>();
  }
  engine::Node* node;
  engine::Text* text;
  TextLanguageCtrl* ctrl;
};

TEST_F(TextCtrlTest, TagsPlaceholdersAndLiterals) {
  ctrl->LanguageTag = "cash_out_4";  // "Queue position: 0"
  // Tag and value are set before the first frame, whose translation turns "Queue position: 0" into
  // "Queue position: 500".
  ctrl->AddReplaceValue("0", "500");
  Frames(1);
  EXPECT_EQ(text->text(), "Queue position: 500");
  // A placeholder can be added once; changing its value goes through SetReplaceValue.
  EXPECT_THROW(ctrl->AddReplaceValue("0", "7"), std::logic_error);
  // After the first translation a new tag changes only the text.
  ctrl->SetLanguageTag("free_spins_left");
  // The value for "0" is still registered but not applied here, otherwise the label would read
  // "{500}".
  EXPECT_EQ(text->text(), "Free spins left: {0}");
  // Drops the old "0" entry, which would also match inside "{0}".
  ctrl->ClearReplaceValue();
  ctrl->SetReplaceValue("{0}", "7");
  EXPECT_EQ(text->text(), "Free spins left: 7");
  // The label no longer contains "{0}" at this point, so the replacement has to start again from
  // the table's text, not from what is shown.
  ctrl->SetReplaceValue("{0}", "6");
  EXPECT_EQ(text->text(), "Free spins left: 6");

  ctrl->isLanguage = false;
  ctrl->SetLanguageTag("no_such_tag");
  EXPECT_EQ(text->text(), "no_such_tag") << "a literal shows unchanged";
  Player::instance()->Language = "ar";
  // Sent by hand, since this test changes the language without the settings dialog.
  ctrl->pushEv(EventName::EV_languageChange, std::string("ar"));
  EXPECT_EQ(text->text(), "no_such_tag");
  EXPECT_EQ(text->font, LanguageFonts::Lalezar) << "Passion One is a Latin display font";
}

TEST_F(TextCtrlTest, AMissingTagOrColumnShowsAQuestionMarkLoggedOnce) {
  // Capturing starts before the first lookup of the tag, the one expected to log.
  engine::LogCapture log;
  ctrl->SetLanguageTag("tag_nobody_wrote");
  EXPECT_EQ(text->text(), "?");
  ctrl->Translate();
  ctrl->Translate();
  int lines = 0;
  for (const std::string& l : log.Lines())
    if (l.find("tag_nobody_wrote") != std::string::npos) ++lines;
  // Three translations met the missing tag, one from SetLanguageTag and two from Translate, yet
  // one line was logged.
  EXPECT_EQ(lines, 1);
  Player::instance()->Language = "cn_unsupported";
  // Here the tag exists and the language has no column, which gives the same question mark.
  EXPECT_EQ(FBehaviour::GetLanguageStr("close"), "?");
  Player::instance()->Language = "fr";
  // A failed lookup leaves nothing behind: the same tag works again once the language is a
  // supported one.
  EXPECT_EQ(FBehaviour::GetLanguageStr("close"), "Fermer");
}

}  // namespace
