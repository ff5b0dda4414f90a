// The settings dialog as a player uses it, opened from the main screen's gear.
#include "audio/audio_helper.h"
#include "core/constants.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/ui/toggle.h"
#include "support/game_world_fixture.h"
#include "platform/platform_host.h"
#include "platform/platform_util.h"
#include "screens/setting_dialog.h"

namespace {

// Records vibration strengths instead of passing them on. The list is static, so tests can read it
// after PlatformUtil has taken ownership of the object; it also outlives each test, which is why
// Launch clears it.
class CountingUtil : public PlatformUtilDesktop {
 public:
  using PlatformUtilDesktop::PlatformUtilDesktop;
  void StartVibrate(long strength) override { vibrations.push_back(strength); }
  static inline std::vector<long> vibrations;
};

class SettingGame : public GameWorld {
 protected:
  void Launch() {
    Start();
    CountingUtil::vibrations.clear();
    // Replaces the platform only after Start and wraps the fixture's own sdk, so calls other than
    // vibration keep the desktop behaviour.
    PlatformUtil::SetInstance(std::make_unique<CountingUtil>(sdk));
  }
  // An empty string means that no settings dialog was found.
  std::string Dlg() { return Ask({{"cmd", "find"}, {"name", "DialogSetting"}}).value("path", ""); }
  void Open() {
    Tap("MainGame/Canvas/Top/Btn_Setting", 40);
    ASSERT_FALSE(Dlg().empty());
  }
  // Starts from the dialog's current path, so it also works after the dialog is reopened; null
  // when the row or the switch is missing.
  engine::Toggle* Switch(const std::string& row, const std::string& name) {
    engine::Node* n = world.FindPath(Dlg() + "/Panel/" + row + "/" + name);
    return n ? n->GetComponent<engine::Toggle>() : nullptr;
  }
  bool DialogOpen(const std::string& path) {
    Json open = Ask({{"cmd", "dialogs"}});
    for (auto& d : open["dialogs"])
      if (d.get<std::string>() == path) return true;
    return false;
  }
  bool MusicPlaying() {
    AudioHelper* a = AudioHelper::Instance();
    return a && a->BGMAudioSource && a->BGMAudioSource->isPlaying();
  }
  int PlayingEffects() {
    int n = 0;
    for (engine::AudioSource* s : AudioHelper::Instance()->EffectSources())
      if (s->isPlaying()) ++n;
    return n;
  }
};

TEST_F(SettingGame, SwitchesStartOnOnOffAndAreSavedAcrossARestart) {
  Launch();
  EXPECT_TRUE(MusicPlaying()) << "the main screen plays its music";
  Open();
  ASSERT_NE(Switch("MusicRow", "btnMusic"), nullptr);
  EXPECT_TRUE(Switch("MusicRow", "btnMusic")->isOn());
  EXPECT_TRUE(Switch("SoundRow", "btnSound")->isOn());
  EXPECT_FALSE(Switch("ShakeRow", "btnShake")->isOn());

  Tap(Dlg() + "/Panel/MusicRow/btnMusic");
  // The fallback is 1, so a key that was not saved reads as on and fails here.
  EXPECT_FALSE(world.prefs().GetInt("musicStatus", 1) != 0) << "saved off";
  EXPECT_FALSE(MusicPlaying()) << "music pauses at once";
  Tap(Dlg() + "/Panel/SoundRow/btnSound");
  EXPECT_FALSE(Switch("SoundRow", "btnSound")->isOn());
  // Compared with a count taken first, since an earlier effect may still be playing.
  int before = PlayingEffects();
  AudioHelper::Instance()->SoundPlay(FrameConstants::SoundName::BUTTON);
  EXPECT_EQ(PlayingEffects(), before) << "no effect plays with sound off";
  Tap(Dlg() + "/Panel/ShakeRow/btnShake");
  EXPECT_EQ(CountingUtil::vibrations, std::vector<long>{50}) << "vibration goes through the platform";

  // Close and restart on the same saved state: the switches come back as left.
  Tap(Dlg() + "/Panel/Btn_Close", 40);
  EXPECT_FALSE(DialogOpen(DialogSetting::Path));
  // The world and its prefs stay and only the scenes start over, so the switches must get their
  // state from what was saved.
  world.LoadSceneNow("LoadingScene");
  // Bounded to 1,800 steps, so a load that does not finish ends in a failure at Open instead of a
  // hang.
  for (int i = 0; i < 60 * 30 && world.activeSceneName() != "MainGame"; ++i) world.Step(kFrame);
  Frames(3);
  EXPECT_FALSE(MusicPlaying()) << "music stays off after a restart";
  Open();
  EXPECT_FALSE(Switch("MusicRow", "btnMusic")->isOn());
  EXPECT_FALSE(Switch("SoundRow", "btnSound")->isOn());
  EXPECT_TRUE(Switch("ShakeRow", "btnShake")->isOn());
  Tap(Dlg() + "/Panel/MusicRow/btnMusic");
  EXPECT_TRUE(MusicPlaying()) << "turning music on starts the game music";
  EXPECT_EQ(AudioHelper::Instance()->BGMAudioSource->clip.empty(), false);
}

TEST_F(SettingGame, RulesOpenAtOnceAndTheDocumentsOpenInTheBrowser) {
  // The bare dialog is registered only if the path has no template yet, so an existing rule dialog
  // is used as it is. It is enough here, because the test checks just that a dialog opens under
  // this path.
  if (!engine::Resources::HasTemplate(DialogSetting::RulePath))
    engine::Resources::RegisterTemplate(DialogSetting::RulePath, [](engine::World& w, engine::Node* p) {
      engine::Node* n = w.CreateNode("DialogRule", p);
      n->AddComponent<UIDialogNormalBase>();
      return n;
    });
  Launch();
  Open();
  Tap(Dlg() + "/Panel/btnPrivacy");
  EXPECT_EQ(PlatformHost::LastUrl(), Constants::URL::URL_PRIVACY());
  Tap(Dlg() + "/Panel/btnUser");
  EXPECT_EQ(PlatformHost::LastUrl(), Constants::URL::URL_USER());
  Tap(Dlg() + "/Panel/btnRule", 40);
  EXPECT_TRUE(DialogOpen(DialogSetting::RulePath));
  EXPECT_FALSE(DialogOpen(DialogSetting::Path)) << "the settings dialog closed";
}

}  // namespace
