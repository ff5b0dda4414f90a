/*
 * Drives a language list whose item nodes are named by language code. Start wires the dropdown
 * button and the items, then applies the current language through the same Choose path as a click.
 * Choose updates the label and check marks, changes the language, announces it and saves it;
 * ToggleList opens or closes the list and recolours the items.
 */
#include "i18n/language_drop_down_ctrl.h"

#include "core/event_names.h"
#include "core/save_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "i18n/language.h"
#include "i18n/save_keys.h"

namespace {
const engine::Color kHighlight = engine::Color::Rgb(0xFFC83D);
const engine::Color kNormal = engine::Color::Rgb(0x4B2C83);
}  // namespace

engine::Node* LanguageDropDownCtrl::list() { return node()->Find("languageDropDown"); }
engine::Node* LanguageDropDownCtrl::content() {
  engine::Node* l = list();
  engine::Node* c = l ? l->Find("Content") : nullptr;
  return c ? c : node()->Find("Content");
}

void LanguageDropDownCtrl::Start() {
  if (engine::Node* dd = node()->Find("dropdown"))
    if (auto* b = dd->GetComponent<engine::Button>()) b->onClick.AddListener([this] { ToggleList(); });
  engine::Node* c = content();
  if (!c) return;
  codes.clear();
  std::string current = CurrentLanguage();
  engine::Node* currentButton = nullptr;
  for (size_t i = 0; i < c->childCount(); ++i) {
    engine::Node* item = c->child(i);
    // The listener outlives this loop, so it holds a Ref and checks that the item still exists.
    engine::Ref<engine::Node> ref(item);
    if (auto* b = item->GetComponent<engine::Button>())
      b->onClick.AddListener([this, ref] {
        if (!ref) return;
        Choose(ref.get());
        ToggleList();
      });
    codes.push_back(item->name());
    if (engine::Node* check = item->Find("check")) check->SetActive(item->name() == current);
    if (item->name() == current) currentButton = item;
  }
  if (currentButton) {
    // Startup goes through Choose too, so it also pushes the change event and saves the code.
    Choose(currentButton);
    ToggleList();
  }
  // Closes the list whatever state the toggle above left it in.
  if (engine::Node* l = list()) l->SetActive(false);
  isOpen = false;
}

void LanguageDropDownCtrl::ToggleList() {
  engine::Node* l = list();
  // The list's real state wins over isOpen, which is simply flipped when there is no list.
  isOpen = l ? !l->activeSelf() : !isOpen;
  if (l) l->SetActive(isOpen);
  Highlight();
}

void LanguageDropDownCtrl::Highlight() {
  engine::Node* c = content();
  if (!c) return;
  for (size_t i = 0; i < c->childCount(); ++i) {
    engine::Node* item = c->child(i);
    if (auto* img = item->GetComponent<engine::Image>()) img->color = item == selected ? kHighlight : kNormal;
  }
}

void LanguageDropDownCtrl::Choose(engine::Node* button) {
  if (!button) return;
  selected = button;
  // Stays -1 when the button's name is not in codes.
  selectedIndex = -1;
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == button->name()) selectedIndex = static_cast<int>(i);
  const std::string code = button->name();
  if (engine::Node* label = node()->Find("BtnText"))
    if (auto* t = label->GetComponent<engine::Text>()) {
      engine::Node* src = button->Find("Text");
      auto* srcText = src ? src->GetComponent<engine::Text>() : nullptr;
      if (srcText) t->SetText(srcText->text());
      // The font follows the chosen code even when the item has no Text to copy.
      t->font = code == LanguageENUM::AR ? LanguageFonts::Lalezar : LanguageFonts::TitanOne;
    }
  ChangeLanguage(code);
  pushEv(EventName::EV_languageChange, code);
  if (SaveSystem* save = Save()) save->Save(DirectKeys::self_custom_language, code);
  if (engine::Node* c = content())
    for (size_t i = 0; i < c->childCount(); ++i)
      if (engine::Node* check = c->child(i)->Find("check")) check->SetActive(c->child(i)->name() == code);
}
