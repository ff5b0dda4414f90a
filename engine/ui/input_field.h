#pragma once
// InputField: one line (or several) of text typed with the keyboard. A click
// selects it (the caret shows); typed text is appended at the caret, Backspace
// and Delete remove a character, Left/Right/Home/End move the caret. Enter
// (single line) or a click elsewhere ends the edit: onEndEdit receives the
// text. Escape ends it too, restoring the text of when the edit began.
// `characterLimit` counts characters (UTF-8 code points), 0 = no limit;
// `contentType` filters what may be typed. `textComponent` shows the text,
// `placeholder` is active while the text is empty.
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IKeyboardHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password };
  enum class LineType { SingleLine, MultiLine };

  Ref<Text> textComponent;
  Ref<Node> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  bool readOnly = false;

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  InputField() { transition = Transition::ColorTint; }

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit), notifying onValueChanged when it changes.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  bool isFocused() const { return focused_; }
  // Selects the field (as a click does) / ends the edit.
  void ActivateInputField();
  void DeactivateInputField();
  size_t caretPosition() const { return caret_; }

  void Start() override;
  void Update(float dt) override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  bool OnKey(Key key) override;

 private:
  bool Accepts(char32_t c, const std::u32string& current, size_t at) const;
  void Replace(std::u32string text, bool notify);
  void RefreshDisplay();
  void EndEdit();

  std::string text_;
  std::string original_;
  size_t caret_ = 0;  // in code points
  bool focused_ = false;
  float blink_ = 0;
};

}  // namespace engine
