#pragma once
// The big-win and mega-win dialogs, opened by the slot machine through the
// dialog queue with UIDialogWin::Param {rewardGold = the spin's payline
// total, callfunc}. A claim (free for the first bigwinReward.rewardAdIdx - 1
// showings, else after the rewarded ad "reward_bigwin") spins the multiplier
// strip; callfunc then receives floatParam{multiplier}, or nothing when the
// player closed without claiming (followed by the interstitial
// "inter_bigwin" 1 s later when its control allows).
// While shown they push "EV_WIN_DIALOG_SHOW" once.
#include "audio/sound_name.h"
#include "economy/ui_dialog_bs_win.h"

class UIDialogBigWin : public UIDialogBSWin {
 public:
  static constexpr const char* Path = "DialogBSWin/BigWin";

 protected:
  void ConfigureAd() override;
  void PlayShowSounds() override;
  void ReportShow() override;
  void ReportClaim() override;
  void ReportClose() override;
  // The sound of the dialog's kind (BIG_WIN / MEGA_WIN).
  virtual FrameConstants::SoundName KindSound() const;
};

class UIDialogMegaWin : public UIDialogBigWin {
 public:
  static constexpr const char* Path = "DialogBSWin/MegaWin";

 protected:
  void ReportShow() override;
  void ReportClaim() override;
  void ReportClose() override;
  FrameConstants::SoundName KindSound() const override;
};
