#pragma once
// The app-rating request, opened once by the slot machine with
// ParamAppScore {openUrlfunc}. Five star buttons ("Star_1".."Star_5", each
// with a highlight child "star"): a tap lights the first n stars and closes;
// 4 or 5 stars run openUrlfunc (the store page; without one, the platform's
// OpenGP). "Btn_Close" closes without rating.
#include <functional>
#include <vector>

#include "dialogs/ui_dialog_win.h"

namespace engine {
class Button;
}

class UIDialogAppScore : public UIDialogWin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogAppScore";
  struct ParamAppScore {
    std::function<void()> openUrlfunc;
  };

  std::vector<engine::Button*> Stars;
  std::vector<engine::Node*> highlightStars;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnStar(int n);
  void OnClose();

 private:
  ParamAppScore mParam;
  bool mDone = false;
};
