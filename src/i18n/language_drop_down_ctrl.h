#pragma once
// LanguageDropDownCtrl: the language chooser of the settings dialog. Children:
// "dropdown" (the button that opens and closes the list), "BtnText" (the
// current choice's label), "languageDropDown" (the list) with "Content"
// holding one button per language, named by its code, each with the
// children "check" and "Text". Choosing a language makes it current, pushes
// "EV_languageChange" with the code and saves "self_custom_language".
#include <string>
#include <vector>

#include "core/fbehaviour.h"

namespace engine {
class Button;
}

class LanguageDropDownCtrl : public FBehaviour {
 public:
  std::vector<std::string> codes;  // in child order
  engine::Node* selected = nullptr;
  int selectedIndex = -1;
  bool isOpen = false;

  void Start() override;
  // Opens or closes the list and highlights the selected button.
  void ToggleList();
  // Highlights the selected language (the settings dialog calls it on show).
  void Highlight();
  void Choose(engine::Node* button);

 private:
  engine::Node* list();
  engine::Node* content();
};
