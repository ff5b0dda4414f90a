/*
 * Keeps a text element's font and text in step with the current language. Translate does most of
 * the work: it picks the font, then writes the composed text, the bare tag or the tag's
 * translation with replacements, in that order of precedence. The static Show methods set up a
 * control and call Translate; Start, a later OnEnable and the language event call it again.
 * lastSet_ holds the text the control last wrote, and comparing it with the element's text shows
 * whether something else has changed it since.
 */
#include "i18n/text_language_ctrl.h"

#include <stdexcept>

#include "core/event_names.h"
#include "engine/ui/text.h"
#include "i18n/language.h"

engine::Text* TextLanguageCtrl::text() { return node() ? node()->GetComponent<engine::Text>() : nullptr; }

void TextLanguageCtrl::OnCreated() {
  if (!defaultFontSet)
    if (engine::Text* t = text()) SetDefaultFont(t->font);
  onEv(EventName::EV_languageChange, [this](const std::any&) { Translate(); });
}

void TextLanguageCtrl::Start() {
  started_ = true;
  Translate();
}

void TextLanguageCtrl::OnEnable() {
  if (started_) Translate();
}

void TextLanguageCtrl::ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // find matches an empty pattern at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search resumes behind the inserted value, so a value containing its own key is not
  // expanded again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

void TextLanguageCtrl::Translate() {
  engine::Text* t = text();
  if (!t) return;
  translated_ = true;
  bool arabic = CurrentLanguage() == LanguageENUM::AR;
  t->font = arabic && LanguageFonts::IsLatinDisplayFont(DefalutFont) ? LanguageFonts::Lalezar : DefalutFont;
  // The font is already set here, so it follows the language even when the text is left alone. An
  // empty lastSet_ lets the first translation through.
  if (yieldToScripts && !lastSet_.empty() && t->text() != lastSet_) return;
  if (composer) {
    if (t->text() != lastSet_) {
      composer = nullptr;  // a script set a text of its own since
      return;
    }
    t->SetText(composer());
    lastSet_ = t->text();
    return;
  }
  if (!isLanguage) {
    t->SetText(LanguageTag);
    lastSet_ = t->text();
    return;
  }
  std::string s = GetLanguageStr(LanguageTag);
  for (const auto& [key, value] : mReplaceValue) ReplaceAll(s, key, value);
  t->SetText(std::move(s));
  lastSet_ = t->text();
}

void TextLanguageCtrl::SetLanguageTag(const std::string& tag) {
  LanguageTag = tag;
  composer = nullptr;
  if (!translated_) {
    Translate();
    return;
  }
  if (engine::Text* t = text()) {
    t->SetText(isLanguage ? GetLanguageStr(tag) : tag);
    lastSet_ = t->text();
  }
}

void TextLanguageCtrl::AddReplaceValue(const std::string& key, const std::string& value) {
  for (const auto& kv : mReplaceValue)
    if (kv.first == key) throw std::logic_error("TextLanguageCtrl: replacement '" + key + "' added twice");
  mReplaceValue.emplace_back(key, value);
}

void TextLanguageCtrl::ClearReplaceValue() { mReplaceValue.clear(); }

void TextLanguageCtrl::SetReplaceValue(const std::string& key, const std::string& value) {
  bool found = false;
  for (auto& kv : mReplaceValue)
    if (kv.first == key) {
      // Changed in place, so the key keeps its position; order matters because later replacements
      // also scan the values inserted by earlier ones.
      kv.second = value;
      found = true;
    }
  if (!found) mReplaceValue.emplace_back(key, value);
  Translate();
}

namespace {
TextLanguageCtrl* ControlOf(engine::Text* t) {
  auto* c = t->node()->GetComponent<TextLanguageCtrl>();
  return c ? c : t->node()->AddComponent<TextLanguageCtrl>();
}
}  // namespace

void TextLanguageCtrl::ShowLocalized(engine::Text* t, const std::string& text) {
  if (!t) return;
  std::string tag = FindTagOfText(text);
  auto* c = t->node()->GetComponent<TextLanguageCtrl>();
  // An element that already has a control goes through it even for plain text; set directly, the
  // text could be overwritten at the next language change.
  if (tag.empty() && !c) {
    t->SetText(text);
    return;
  }
  c = ControlOf(t);
  c->yieldToScripts = false;
  c->composer = nullptr;
  c->isLanguage = !tag.empty();
  c->mReplaceValue.clear();
  c->LanguageTag = tag.empty() ? text : tag;
  c->Translate();
}

void TextLanguageCtrl::ShowTag(engine::Text* t, const std::string& tag,
                               std::vector<std::pair<std::string, std::string>> replacements) {
  if (!t) return;
  TextLanguageCtrl* c = ControlOf(t);
  c->yieldToScripts = false;
  c->composer = nullptr;
  c->isLanguage = true;
  c->LanguageTag = tag;
  c->mReplaceValue = std::move(replacements);
  c->Translate();
}

void TextLanguageCtrl::ShowComposed(engine::Text* t, std::function<std::string()> compose) {
  if (!t) return;
  TextLanguageCtrl* c = ControlOf(t);
  c->yieldToScripts = false;
  c->composer = std::move(compose);
  c->lastSet_ = t->text();  // the element's text is the control's to replace now
  c->Translate();
}
