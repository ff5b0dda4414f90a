#pragma once
// Base of the reward dialogs: an amount shown by a rolling number on the
// child "Text", a title and an effect frame, item pulses on open and while
// idle, and a result callback run when the dialog is recycled. A tap on the
// dialog finishes the amount roll.
#include <any>
#include <functional>
#include <vector>

#include "dialogs/f_dialog.h"
#include "engine/tween.h"
#include "engine/ui/event_system.h"

class TextValueChanger;

class UIDialogWin : public FDialog, public engine::IPointerClickHandler {
 public:
  struct Param {
    float rewardGold = 0;
    float rewardMoney = 0;
    std::function<void(const std::any&)> callfunc;  // run with no argument on recycle
    int type = 0;                                   // carriage prize type (jackpot kind)
  };

  // Settable per screen template.
  float DialogDuration = 4;
  float MoneyRollDuration = 1.5f;
  float ScaleTime = 1;
  float OpenScaleGain = 1.1f;
  float NormalScaleGain = 1.1f;
  float DelayTime = 0.3f;
  float NormalDelayTime = 0.3f;
  float NormalAnimStartTime = 3;
  Param mData;
  engine::Node* Title = nullptr;
  engine::Node* Effect = nullptr;
  TextValueChanger* textDoller = nullptr;
  std::vector<engine::Node*> animList;
  std::vector<engine::Node*> closeAnimList;
  engine::Node* Inside = nullptr;
  engine::Node* Outside = nullptr;

  void OnCreated() override;
  // Keeps the param when it is a UIDialogWin::Param; any other param (or
  // none) clears the last open's.
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void CloseDialog() override { FDialog::CloseDialog(); }
  virtual void InitScaleAnim() {}
  virtual void OnShowDeal(const std::any& /*param*/) {}
  void OnPointerClick(engine::PointerEventData& e) override;
  virtual void ADEndEffect() {}

  void OnShowScaleAnim(float gain, float delayTime, std::function<void()> endFunc = nullptr);
  engine::TweenHandle OnLoopScaleAnim(float gain, float delayTime);
  engine::TweenHandle DoScaleAnim(engine::Node* tf, float gain, float delay, float scaleTime,
                                  std::function<void()> callFunc);
  // The recycle without the result callback.
  void adRecycle() { FDialog::OnRecycle(); }
};
