/*
 * Builds the settings dialog in code and ties its switches, buttons and language chooser to saved
 * settings, audio and web pages. Node names join the two halves: the builder creates nodes such as
 * "btnMusic" and "btnRule", and the dialog's methods look the same names up, so a rename must be
 * made on both sides. OnShow loads the saved switch states, and from then on each handler saves
 * its change at once. The last part gives the main screen its music and the gear button that opens
 * this dialog through its registered path.
 */
#include "screens/setting_dialog.h"

#include <fmt/format.h>

#include <mutex>

#include "audio/audio_helper.h"
#include "audio/save_keys.h"
#include "core/constants.h"
#include "core/save_keys.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"
#include "i18n/language.h"
#include "i18n/language_drop_down_ctrl.h"
#include "i18n/text_language_ctrl.h"
#include "platform/platform_host.h"
#include "platform/platform_util.h"
#include "dialogs/decor_effects.h"
#include "fx/decorations.h"
#include "fx/page_view.h"
#include "fx/screen_fit.h"
#include "screens/ui_kit.h"

namespace {
using SoundName = FrameConstants::SoundName;

void PlayButton() {
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(SoundName::BUTTON);
}
}  // namespace

// The lookups run once and the results are kept. A control that isn't found stays null, which
// Start and OnShow test for, so a dialog built without one of the switches still works.
void DialogSetting::OnCreated() {
  UIDialogNormalBase::OnCreated();
  auto findToggle = [this](const char* name) { return TransformHelper::FindChildByName<engine::Toggle>(node(), name); };
  btnMusic = findToggle("btnMusic");
  btnSound = findToggle("btnSound");
  btnShake = findToggle("btnShake");
  language = TransformHelper::FindChildByName<LanguageDropDownCtrl>(node(), "language");
}

// Finds the button by name and hooks a member function to it; a missing button is skipped without
// a message. The listener tests its Ref at click time, so a click does nothing once that Ref is
// empty.
void DialogSetting::Wire(const char* name, void (DialogSetting::*handler)()) {
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(node(), name)) {
    engine::Ref<DialogSetting> self(this);
    b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  }
}

// Listeners are added here and not in OnShow, where each showing would add another set and one tap
// would run the handler several times.
void DialogSetting::Start() {
  engine::Ref<DialogSetting> self(this);
  if (btnMusic) btnMusic->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnMusic(on);
    });
  if (btnSound) btnSound->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnSound(on);
    });
  if (btnShake) btnShake->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnShake(on);
    });
  Wire("btnRule", &DialogSetting::OnRules);
  Wire("btnPrivacy", &DialogSetting::OnPrivacy);
  Wire("btnUser", &DialogSetting::OnUserAgreement);
}

void DialogSetting::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  SaveSystem* save = Save();
  if (save) {
    // The states are set without notifying, since a normal change would run OnMusic, OnSound or
    // OnShake: that would save the value again, play the click and pause or restart the music just
    // because the dialog opened. With nothing saved yet, music and sound start on and vibration
    // off.
    if (btnMusic) btnMusic->SetIsOnWithoutNotify(save->LoadBool(FrameConstants::SaveKey::KEY_MUSIC_STATUS, true));
    if (btnSound) btnSound->SetIsOnWithoutNotify(save->LoadBool(FrameConstants::SaveKey::KEY_SOUND_STATUS, true));
    if (btnShake) btnShake->SetIsOnWithoutNotify(save->LoadBool(SaveKeys::shake_setting, false));
  }
  if (language) language->Highlight();
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(SoundName::COM_DLG_S);
}

// The setting is saved even when there is no audio helper. Switching off pauses the music;
// switching on first tries to resume it and starts the game music afresh only if BGMReplay returns
// false.
void DialogSetting::OnMusic(bool on) {
  if (SaveSystem* save = Save()) save->Save(FrameConstants::SaveKey::KEY_MUSIC_STATUS, on);
  PlayButton();
  AudioHelper* audio = AudioHelper::Instance();
  if (!audio) return;
  if (!on)
    audio->BGMPause();
  else if (!audio->BGMReplay())
    audio->BGMPlay(SoundName::GAME_MUSIC, 1, true);
}

void DialogSetting::OnSound(bool on) {
  // Saved before the click is requested, so anything that reads the key while the click plays
  // finds the new value.
  if (SaveSystem* save = Save()) save->Save(FrameConstants::SaveKey::KEY_SOUND_STATUS, on);
  PlayButton();
}

void DialogSetting::OnShake(bool on) {
  if (SaveSystem* save = Save()) save->Save(SaveKeys::shake_setting, on);
  PlayButton();
  // Switching vibration on gives a short buzz, so the player feels the setting.
  if (on) Vibrate();
}

// The settings dialog closes in both cases, also when the rules template isn't registered and only
// an error is logged.
void DialogSetting::OnRules() {
  PlayButton();
  if (engine::Resources::HasTemplate(RulePath))
    OpenDialog(RulePath, {}, true);
  else
    engine::Log::Error("Rules dialog '{}' is not available", RulePath);
  CloseDialog();
}

// Unlike the rules button, this leaves the settings dialog open while the page is shown.
void DialogSetting::OnPrivacy() {
  PlayButton();
  PlatformHost::OpenURL(Constants::URL::URL_PRIVACY());
}

void DialogSetting::OnUserAgreement() {
  PlayButton();
  PlatformHost::OpenURL(Constants::URL::URL_USER());
}

namespace screens {
namespace {
using engine::Color;
using engine::Node;
using engine::Vec2;

// A switch: a grey pill with the knob on the left, and the green "On" pill
// with the knob on the right shown while it is on.
engine::Toggle* MakeSwitch(Node* parent, const std::string& name, Vec2 pos) {
  // The corner radius 42 is half the height 84, which makes the ends round. The knobs, 70 wide and
  // centred 43 off the middle, reach 43 + 35 = 78 of the half width 85, the same margin of 7 they
  // have above and below.
  Node* n = MakeNode(parent, name, pos, {170, 84});
  auto* back = n->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x5A4A78);
  back->cornerRadius = 42;
  back->outlineWidth = 4;
  back->outlineColor = Color::Rgb(0x1A0F33, 0.6f);
  MakeImage(n, "KnobOff", {-43, 0}, {70, 70}, Color::Rgb(0xD9D2E9), "shape/circle");
  auto* on = MakeImage(n, "On", {0, 0}, {170, 84}, Palette::Green, "", 42);
  MakeImage(on->node(), "Knob", {43, 0}, {70, 70}, Color::Rgb(0xFFFFFF), "shape/circle");
  auto* t = n->AddComponent<engine::Toggle>();
  t->targetGraphic = back;
  // The toggle has just this one node to show or hide: "On" is as large as the grey pill and
  // covers it together with "KnobOff", which is never switched off.
  t->graphic = on->node();
  t->transition = engine::Selectable::Transition::Scale;
  return t;
}

// Callers find the row again by its name to put a switch into it. The label spans x from -270 to
// 150, between the icon frame, which ends at -282, and a switch at 280, which begins at 195.
void MakeRow(Node* panel, const char* name, float y, const char* icon, const std::string& tag) {
  Node* row = MakeNode(panel, name, {0, y}, {760, 110});
  MakeImage(row, "Back", {0, 0}, {760, 110}, Color::Rgb(0x000000, 0.25f), "", 30);
  Node* frame = MakeNode(row, "IconFrame", {-320, 0}, {76, 76});
  MakeImage(frame, "Icon", {0, 0}, {70, 70}, Palette::Gold, icon);
  frame->AddComponent<IconFixible>();
  auto* label = MakeLangText(row, "Label", {-60, 0}, {420, 80}, tag, 44, Palette::Cream);
  label->alignment = engine::TextAnchor::MiddleLeft;
}

// The language chooser: the "dropdown" button with the current choice's
// label, and the list of the twelve languages (two columns) over the dialog.
void BuildLanguageChooser(Node* panel, float y) {
  MakeRow(panel, "LanguageRow", y, "shape/bell", "language");
  // The label keeps clear of the wider chooser button (a right-to-left label
  // sits against its right edge).
  if (Node* label = panel->FindPath("LanguageRow/Label")) {
    // The left edge stays at -115 - 155 = -270, as in the other rows, while the right edge moves
    // from 150 to 40, clear of the button that begins at 215 - 150 = 65.
    label->rect().sizeDelta.x = 310;
    label->rect().anchoredPosition.x = -115;
  }
  // Centred on the panel, so the row's y can be used unchanged for the button inside it.
  Node* lang = MakeNode(panel, "language", {0, 0}, {900, 1400});
  auto* dd = MakeButton(lang, "dropdown", {215, y}, {300, 90}, "", Palette::Blue, 36);
  auto* label = MakeText(dd->node(), "BtnText", {-20, 0}, {230, 70}, "", 36, Palette::White);
  (void)label;
  MakeImage(dd->node(), "Arrow", {118, 0}, {36, 36}, Palette::Cream, "shape/triangle");
  Node* list = MakeNode(lang, "languageDropDown", {0, -40}, {820, 860});
  auto* back = list->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x1A0F33, 0.97f);
  back->cornerRadius = 30;
  back->outlineWidth = 6;
  back->outlineColor = Palette::PanelEdge;
  // The list catches taps between its entries, which would otherwise reach the rows and switches
  // it covers.
  back->raycastTarget = true;
  // The list unrolls from above each time it opens.
  Node* scroll = MakeNode(list, "Scroll View", {0, 0}, {780, 820});
  list->AddComponent<UnrollScroll>()->unrollTime = 0.3f;
  Node* content = MakeNode(scroll, "Content", {0, 0}, {780, 820});
  for (size_t i = 0; i < ALL_LANGUAGE.size(); ++i) {
    const char* code = ALL_LANGUAGE[i];
    // Even indices go left and odd ones right, with i / 2 as the row. Index 5 lands at x 195 and y
    // 335 - 2 * 134 = 67. Twelve entries fill six rows from 335 down to -335; a thirteenth would
    // sit at -469, below the content's edge at -410.
    float x = i % 2 == 0 ? -195.f : 195.f;
    float yy = 335.f - static_cast<float>(i / 2) * 134.f;
    auto* b = MakeButton(content, code, {x, yy}, {370, 112}, "", Palette::Purple, 36);
    b->node()->GetComponent<engine::Image>()->cornerRadius = 30;
    auto* t = MakeText(b->node(), "Text", {10, 0}, {290, 80}, "", 38, Palette::White, true, 2);
    // Each language's name is written in its own script, the same in every
    // language (a literal, not a tag).
    auto* name = t->node()->AddComponent<TextLanguageCtrl>();
    name->isLanguage = false;
    // The string_view makes this a comparison of characters and not of pointers.
    name->SetDefaultFont(std::string_view(code) == LanguageENUM::AR ? LanguageFonts::Lalezar : LanguageFonts::TitanOne);
    name->SetLanguageTag(std::string(LanguageNativeName(code)));
    Node* check = MakeImage(b->node(), "check", {-152, 0}, {46, 46}, Palette::Green, "shape/check")->node();
    check->SetActive(false);
  }
  lang->AddComponent<LanguageDropDownCtrl>();
}

Node* BuildSettingDialog(engine::World& w, Node* parent) {
  Node* root = w.CreateNode("DialogSetting", parent);
  Node* panel = MakeDialogFrame(root, {900, 1400}, "Settings");
  MakeButton(panel, "Btn_Close", {400, 640}, {100, 100}, "", Palette::Red, 50);
  MakeImage(panel->Find("Btn_Close"), "Cross", {0, 0}, {54, 54}, Color::Rgb(0xFFFFFF), "shape/cross");
  // The gear turns slowly behind the title.
  Node* gear = MakeImage(panel, "TitleGear", {-330, 640}, {90, 90}, Palette::Gold, "shape/gear")->node();
  gear->AddComponent<Rotate360>()->Time = 8;


  // The title keeps a dark outline in every language and font.
  if (Node* title = panel->Find("Title")) {
    auto* outline = title->AddComponent<TmpOutLineSetter>();
    outline->OutLineWidth = 4;
    outline->Color = Color::Rgb(0x1A0F33);
  }
  // The four setting rows are 130 apart (460, 330, 200 and 70 for the language row), which leaves
  // 20 between rows 110 high.
  MakeRow(panel, "MusicRow", 460, "shape/bell", "music");
  MakeSwitch(panel->Find("MusicRow"), "btnMusic", {280, 0});
  MakeRow(panel, "SoundRow", 330, "shape/lightning", "sound");
  MakeSwitch(panel->Find("SoundRow"), "btnSound", {280, 0});
  MakeRow(panel, "ShakeRow", 200, "shape/heart", "vibration");
  MakeSwitch(panel->Find("ShakeRow"), "btnShake", {280, 0});

  MakeLangButton(panel, "btnRule", {0, -120}, {620, 120}, "rules", Palette::Green, 46);
  MakeLangButton(panel, "btnPrivacy", {0, -270}, {620, 110}, "privacy_policy", Palette::Purple, 40);
  MakeLangButton(panel, "btnUser", {0, -410}, {620, 110}, "user_agreement", Palette::Purple, 40);
  // The chooser last, so its list draws over the rows.
  BuildLanguageChooser(panel, 70);
  // Added once all the named nodes exist, because OnCreated looks them up a single time and would
  // keep null for one made later.
  root->AddComponent<DialogSetting>();
  return root;
}
}  // namespace

// May be called repeatedly: the once_flag lets only the first call register the template.
void RegisterSettingDialog() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::Resources::RegisterTemplate(DialogSetting::Path,
                                        [](engine::World& w, Node* p) { return BuildSettingDialog(w, p); });
  });
}

namespace {
// The gear button of the main screen: opens the settings dialog.
class SettingButton : public FBehaviour {
 public:
  void Start() override {
    auto* b = node()->GetComponent<engine::Button>();
    if (!b) return;
    engine::Ref<SettingButton> self(this);
    b->onClick.AddListener([self] {
      if (!self) return;
      PlayButton();
      self->OpenDialog(DialogSetting::Path);
    });
  }
};
}  // namespace

// Starts the game music with the main screen unless music already plays;
// the music switch decides whether it is heard.
class MainMusic : public FBehaviour {
 public:
  void Start() override {
    AudioHelper* audio = AudioHelper::Instance();
    if (audio && !audio->BGMAudioSource) audio->BGMPlay(FrameConstants::SoundName::GAME_MUSIC, 1, true);
  }
};

// Can run again on the same canvas, as each component is added only where it is missing; a second
// SettingButton would open the dialog twice for one tap. A null canvas or a missing gear is
// skipped.
void WireSettingButton(Node* canvas) {
  if (canvas && !canvas->GetComponent<MainMusic>()) canvas->AddComponent<MainMusic>();
  // The gear breathes gently, so a new player finds the settings.
  if (Node* g = canvas ? canvas->FindPath("Top/Btn_Setting/Gear") : nullptr; g && !g->GetComponent<Breath>()) {
    auto* breath = g->AddComponent<Breath>();
    breath->BreathScaleGain = 1.08f;
    breath->Time = 2.4f;
    breath->delayTime = 1;
  }
  Node* gear = canvas ? canvas->FindPath("Top/Btn_Setting") : nullptr;
  // The Button has to be on the node beforehand, since SettingButton looks for it in Start and
  // gives up without one.
  if (gear && gear->GetComponent<engine::Button>() && !gear->GetComponent<SettingButton>())
    gear->AddComponent<SettingButton>();
}

}  // namespace screens
