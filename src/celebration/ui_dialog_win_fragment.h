#pragma once
// The reward items fly-out, opened at once (outside the queue) with
// WinFragmentParam: an icon per item ("X" + amount), which after 1.2 s shrink
// and fly to the main screen's redeem button (raised above the dialogs
// meanwhile); 0.4 s after the last arrives it closes and runs endfunc once.
#include <functional>
#include <vector>

#include "dialogs/f_dialog.h"
#include "economy/ui_random_reward_item.h"

class UIDialogWinFragment : public FDialog {
 public:
  static constexpr const char* Path = kWinFragmentPath;
  using Param = WinFragmentParam;

  // Makes one icon (with a child "img/txt") under the parent; set by the screen.
  std::function<engine::Node*(engine::Node* parent)> iconTemplate;
  engine::Node* mContent = nullptr;
  std::vector<engine::Node*> mIconList;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;

 private:
  void FlyAll();
  void Raise(bool up);
  Param mParam;
  int mArrived = 0;
  engine::Node* mRaised = nullptr;
  bool mRaisedOverride = false;
  int mRaisedOrder = 0;
};
