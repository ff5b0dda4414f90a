#pragma once
// TextLanguageCtrl: sits on a text element and keeps it in the current
// language. It translates when it starts, when it is enabled again and on
// "EV_languageChange": the Arabic font replaces the two Latin display fonts
// in Arabic, and the text is the tag's translation with its placeholder
// replacements applied in order (or the tag itself when isLanguage is false).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/fbehaviour.h"

namespace engine {
class Text;
}

class TextLanguageCtrl : public FBehaviour {
 public:
  // The font used unless Arabic replaces it; taken from the element when
  // left unset.
  std::string DefalutFont;
  bool defaultFontSet = false;
  std::string LanguageTag = "#";
  bool isLanguage = true;
  // Set on labels the screen kit tagged by their text: once a script puts a
  // text of its own in the element, the control leaves the text to it and
  // only keeps the font.
  bool yieldToScripts = false;
  // Builds the text instead of the tag when set (see ShowComposed).
  std::function<std::string()> composer;
  // Placeholder -> value, applied in insertion order.
  std::vector<std::pair<std::string, std::string>> mReplaceValue;

  void OnCreated() override;
  void Start() override;
  void OnEnable() override;

  void SetDefaultFont(const std::string& font) {
    DefalutFont = font;
    defaultFontSet = true;
  }
  // Stores the tag; translates fully the first time, afterwards only sets
  // the text (no font change, no replacements).
  void SetLanguageTag(const std::string& tag);
  // Adds a replacement; a second add of the same key is a programming error
  // (std::logic_error). The next translation applies it.
  void AddReplaceValue(const std::string& key, const std::string& value);
  void ClearReplaceValue();
  // Sets or changes one replacement and translates at once (texts whose
  // amounts change while they are shown).
  void SetReplaceValue(const std::string& key, const std::string& value);
  // Translates now: font, tag and replacements.
  void Translate();
  bool translated() const { return translated_; }
  // The text the element shows now counts as this control's own (see
  // yieldToScripts).
  void AdoptText(const std::string& shown) { lastSet_ = shown; }

  // Shows `text` on `t`. A text of the table (a name from a data table such
  // as "Phone") is shown through a control with its tag, so it follows the
  // language; any other text is shown as it is.
  static void ShowLocalized(engine::Text* t, const std::string& text);
  // Shows the translation of `tag` on `t` with the replacements, kept in the
  // current language from now on.
  static void ShowTag(engine::Text* t, const std::string& tag,
                      std::vector<std::pair<std::string, std::string>> replacements = {});
  // Shows what `compose` builds (a text put together from translations,
  // figures and names) and builds it again on every language change, so it
  // follows the language while it is shown. A text set on the element by
  // other means later ends this.
  static void ShowComposed(engine::Text* t, std::function<std::string()> compose);

  // Every replacement of `from` by `to` in `text`.
  static void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

 private:
  engine::Text* text();
  bool started_ = false;
  std::string lastSet_;
  bool translated_ = false;
};
