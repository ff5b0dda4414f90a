#pragma once
// The three skill offers: more eggs ("DialogAD/UIDialogADMoreEggSkill", free
// while the total spin count is at most 4), split eggs
// ("DialogAD/UIDialogADMoreEggSpreadsSkill", free up to 2 spins) and the XP
// rush ("DialogAD/UIDialogADXPSkill", free by the A/B record only). The claim
// plays a rewarded ad unless free; the skill is granted whether the ad
// succeeded or failed (callfunc), then the dialog closes. The close button
// declines (closefunc). Every close tells the offer rotation (closedfunc).
#include <any>
#include <functional>
#include <string>

#include "economy/ui_dialog_ad_win.h"

class UIDialogADSkillBase : public UIDialogADWin {
 public:
  struct Param {
    std::function<void(const std::any&)> callfunc;  // accepted
    std::function<void()> closefunc;                // declined
    int type = 0;
    std::function<void()> closedfunc;               // the dialog has closed
  };

  void OnShow(const std::any& param) override;
  void ADEndEffect() override;
  void ADSuccessDeal() override;
  void OnBtnClose() override;
  void OnRecycle() override;
  void OnPointerClick(engine::PointerEventData&) override {}

 protected:
  // Total spins up to which the offer is free (-1: only the A/B rule).
  virtual int FreeUpTo() const = 0;
  virtual void ConfigureAd() = 0;
  virtual void ReportShow(bool paid) = 0;
  virtual void ReportClick(bool paid) = 0;
  virtual void ReportDecline() {}
  virtual void OnAccepted() {}
  Param mParam;
  bool mAccepted = false;
};

class UIDialogADMoreEggSkill : public UIDialogADSkillBase {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADMoreEggSkill";

 protected:
  int FreeUpTo() const override { return 4; }
  void ConfigureAd() override;
  void ReportShow(bool paid) override;
  void ReportClick(bool paid) override;
  void ReportDecline() override;
};

class UIDialogADMoreEggSpreadsSkill : public UIDialogADSkillBase {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADMoreEggSpreadsSkill";

 protected:
  int FreeUpTo() const override { return 2; }
  void ConfigureAd() override;
  void ReportShow(bool paid) override;
  void ReportClick(bool paid) override;
  void ReportDecline() override;
  void OnAccepted() override;
};

class UIDialogADXPSkill : public UIDialogADSkillBase {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADXPSkill";

 protected:
  int FreeUpTo() const override { return -1; }
  void ConfigureAd() override;
  void ReportShow(bool paid) override;
  void ReportClick(bool paid) override;
};
