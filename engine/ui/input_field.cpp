/*
 * Edits a line or block of text one code point at a time. OnTextInput and OnKey decode the UTF-8
 * in text_, change it at the caret and hand it to Replace, which applies the limits, stores it,
 * refreshes the display and notifies. Editing follows the event system's selection: OnSelect
 * begins it, and OnDeselect ends it through EndEdit. The caret is an index in code points, not
 * bytes, and may equal the text's length.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

void InputField::Start() { RefreshDisplay(); }

void InputField::SetText(const std::string& text) { Replace(DecodeUtf8(text), true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Replace(DecodeUtf8(text), false); }

void InputField::Replace(std::u32string t, bool notify) {
  // Line breaks never enter a single-line field.
  if (lineType == LineType::SingleLine) std::erase_if(t, [](char32_t c) { return c == '\n' || c == '\r'; });
  // A limit of 0 or less means no limit. Longer text loses its end, and the caret is then pulled
  // back inside what remains.
  if (characterLimit > 0 && t.size() > static_cast<size_t>(characterLimit)) t.resize(characterLimit);
  std::string s = EncodeUtf8(t);
  caret_ = std::min(caret_, t.size());
  // Unchanged text raises no event, but the display is still refreshed because the caret may have
  // moved.
  if (s == text_) {
    RefreshDisplay();
    return;
  }
  text_ = std::move(s);
  RefreshDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::RefreshDisplay() {
  if (textComponent) {
    // One star per code point, not per byte, so caretIndex fits the masked text too.
    if (contentType == ContentType::Password)
      textComponent->SetText(std::string(Utf8Length(text_), '*'));
    else
      textComponent->SetText(text_);
    textComponent->caret = focused_ && blink_ < 0.53f;
    textComponent->caretIndex = static_cast<int>(caret_);
  }
  if (placeholder) placeholder->SetActive(text_.empty() && !focused_);
}

void InputField::Update(float dt) {
  Selectable::Update(dt);
  if (!focused_) return;
  blink_ += dt;
  // Subtracting keeps the remainder, so the rhythm does not drift: 1.05 plus 0.02 gives 1.07,
  // which becomes 0.01. The caret shows during the first half of each period.
  if (blink_ >= 1.06f) blink_ -= 1.06f;
  if (textComponent) {
    textComponent->caret = blink_ < 0.53f;
    textComponent->caretIndex = static_cast<int>(caret_);
  }
}

void InputField::OnDisable() {
  if (focused_) DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  ActivateInputField();
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled()) return;
  EventSystem::Get(*world()).SetSelected(node());
  // SetSelected normally gets here through OnSelect, but returns without a callback when the node
  // was already selected; editing then has to be started directly.
  if (!focused_) OnSelect();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  EventSystem& es = EventSystem::Get(*world());
  if (es.selected() == node())
    es.SetSelected(nullptr);  // delivers OnDeselect
  else
    OnDeselect();
}

void InputField::OnSelect() {
  if (focused_) return;
  focused_ = true;
  // Kept so that Escape can restore the text as it was when editing began.
  original_ = text_;
  caret_ = DecodeUtf8(text_).size();
  blink_ = 0;
  RefreshDisplay();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  EndEdit();
}

void InputField::EndEdit() {
  // Cleared first, so the refresh hides the caret and a callback of onEndEdit that deactivates the
  // field again does not raise a second one.
  focused_ = false;
  RefreshDisplay();
  onEndEdit.Invoke(text_);
}

// Judges `c` as if inserted at index `at` of `cur`. A minus is taken only at the front and once; a
// decimal takes a single separator, so "3.1" refuses a comma as well as a point.
bool InputField::Accepts(char32_t c, const std::u32string& cur, size_t at) const {
  if (c < 0x20 && c != '\n') return false;
  if (c == 0x7F) return false;
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::IntegerNumber:
      if (c == '-') return at == 0 && cur.find('-') == std::u32string::npos;
      return c >= '0' && c <= '9';
    case ContentType::DecimalNumber:
      if (c == '-') return at == 0 && cur.find('-') == std::u32string::npos;
      if (c == '.' || c == ',') return cur.find('.') == std::u32string::npos && cur.find(',') == std::u32string::npos;
      return c >= '0' && c <= '9';
    case ContentType::Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case ContentType::Name:
      return c == ' ' || c == '-' || c == '\'' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
    case ContentType::EmailAddress:
      return c > ' ' && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '(' && c != ')' && c != ',' && c != ';' &&
             c != ':' && c != '\\' && c != '[' && c != ']';
  }
  return true;
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_ || readOnly) return;
  std::u32string cur = DecodeUtf8(text_);
  caret_ = std::min(caret_, cur.size());
  bool changed = false;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == '\r') c = '\n';
    if (c == '\n' && lineType == LineType::SingleLine) continue;
    if (characterLimit > 0 && cur.size() >= static_cast<size_t>(characterLimit)) break;
    // Each character is checked against the text as grown so far: "1.2.3" entered into an empty
    // decimal field gives "1.23". A refused character is skipped, while a full field ends the
    // loop.
    if (!Accepts(c, cur, caret_)) continue;
    cur.insert(cur.begin() + caret_, c);
    ++caret_;
    changed = true;
  }
  blink_ = 0;
  // One Replace for the whole input, so several characters raise a single onValueChanged.
  if (changed) Replace(std::move(cur), true);
}

// Returning true keeps the key from hooks bound to it, so the editing keys report true even when
// they change nothing, such as Backspace at the start.
bool InputField::OnKey(Key key) {
  if (!focused_) return false;
  std::u32string cur = DecodeUtf8(text_);
  caret_ = std::min(caret_, cur.size());
  blink_ = 0;
  switch (key) {
    case Key::Backspace:
      if (!readOnly && caret_ > 0) {
        cur.erase(cur.begin() + caret_ - 1);
        // The caret moves before Replace, which passes it on to the display.
        --caret_;
        Replace(std::move(cur), true);
      }
      return true;
    case Key::Delete:
      if (!readOnly && caret_ < cur.size()) {
        cur.erase(cur.begin() + caret_);
        Replace(std::move(cur), true);
      }
      return true;
    case Key::Left:
      // Caret moves do not refresh the display here; the next Update passes the new index to the
      // text component.
      if (caret_ > 0) --caret_;
      return true;
    case Key::Right:
      if (caret_ < cur.size()) ++caret_;
      return true;
    case Key::Home:
      caret_ = 0;
      return true;
    case Key::End:
      caret_ = cur.size();
      return true;
    case Key::Enter:
      if (lineType == LineType::MultiLine) {
        // Goes through the typing path, so the read-only, limit and content checks apply to the
        // line break too.
        OnTextInput("\n");
        return true;
      }
      DeactivateInputField();
      return true;
    case Key::Escape:
      // Restored before editing ends, so onEndEdit reports the original text; onValueChanged comes
      // first if the text differed.
      Replace(DecodeUtf8(original_), true);
      DeactivateInputField();
      return true;
    case Key::Space:
      return true;  // typed as text input; never a game key while editing
    // Tab, Up and Down are left to the key hooks.
    default:
      return false;
  }
}

}  // namespace engine
