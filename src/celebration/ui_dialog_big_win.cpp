/*
 * Supplies what sets the big-win and mega-win dialogs apart from their common base: ad tags,
 * opening sounds and analytics events. The mega-win class inherits the ad setup and the sound
 * routine, and overrides just the sound choice and the three reports.
 */
#include "celebration/ui_dialog_big_win.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"

using FrameConstants::SoundName;

void UIDialogBigWin::ConfigureAd() {
  adType = ADType::BIG_WIN;
  interTag = ADType::BIG_MEGA_WIN_INTER;
  ctg = AbCtg(ABType::BIG_WIN);
  // Created only while ab is null, so a repeated call keeps the existing control.
  if (!ab) ab = NewInterCtl(ABType::BIG_WIN);
}

SoundName UIDialogBigWin::KindSound() const { return SoundName::BIG_WIN; }
SoundName UIDialogMegaWin::KindSound() const { return SoundName::MEGA_WIN; }

void UIDialogBigWin::PlayShowSounds() {
  AudioHelper* a = AudioHelper::Instance();
  if (!a) return;
  // The pauses come before the new sounds, which would otherwise be paused along with the old
  // ones. KindSound is virtual, so a mega win plays its own sound here.
  a->BGMPause();
  a->SoundAllPause();
  a->SoundPlay(KindSound());
  a->SoundPlay(SoundName::WIN4, 1, true, true);
}

void UIDialogBigWin::ReportShow() {
  // isFree must already be settled, as it picks which event is sent.
  if (isFree)
    Report::ReportBigWinDlgFreeShow();
  else
    Report::ReportBigWinDlgShow();
}
void UIDialogBigWin::ReportClaim() {
  if (isFree)
    Report::ReportBigWinDlgFreeClick(1);
  else
    Report::ReportBigWinDlgClick(1);
}
void UIDialogBigWin::ReportClose() {
  if (isFree)
    Report::ReportBigWinDlgFreeClick(0);
  else
    Report::ReportBigWinDlgClick(0);
}

void UIDialogMegaWin::ReportShow() {
  if (isFree)
    Report::ReportMegaWinDlgFreeShow();
  else
    Report::ReportMegaWinDlgShow();
}
void UIDialogMegaWin::ReportClaim() {
  if (isFree)
    Report::ReportMegaWinDlgFreeClick(1);
  else
    Report::ReportMegaWinDlgClick(1);
}
void UIDialogMegaWin::ReportClose() {
  if (isFree)
    Report::ReportMegaWinDlgFreeClick(0);
  else
    Report::ReportMegaWinDlgClick(0);
}
