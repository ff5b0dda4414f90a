/*
 * Slides a banner node between a hidden and a shown position in one chain started by Show: drop,
 * gold flight, wait, callback, climb. Show takes a new sequence number each time and the later
 * steps compare it, so a newer Show ends the older chain. Locate finds the positions and text
 * children once, from Start or the first Show, whichever comes first.
 */
#include "celebration/level_drop_down.h"

#include <string>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "audio/sound_name.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "economy/hud_targets.h"
#include "engine/tween.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"

void LevelDropDown::Locate() {
  if (mLocated) return;
  mLocated = true;
  if (engine::Node* n = node()->parent() ? node()->parent()->Find("DropDownPos") : nullptr)
    mShownPos = n->rect().anchoredPosition;
  else
    mShownPos = node()->rect().anchoredPosition;
  // Without a "HidePos" sibling the hidden place is 400 units along y from the shown one: shown
  // (0, -50) gives hidden (0, 350).
  if (engine::Node* n = node()->parent() ? node()->parent()->Find("HidePos") : nullptr)
    mHiddenPos = n->rect().anchoredPosition;
  else
    mHiddenPos = mShownPos + engine::Vec2{0, 400};
  if (engine::Node* t = node()->Find("TextLevel")) mTextLevel = t->GetComponent<engine::Text>();
  if (engine::Node* t = node()->Find("TextGold")) mTextGold = t->GetComponent<TextValueChanger>();
  node()->rect().anchoredPosition = mHiddenPos;
}

void LevelDropDown::Start() { Locate(); }

void LevelDropDown::Show(const Param& param) {
  Locate();
  const uint64_t seq = ++mSeq;
  mShowing = true;
  auto& tweens = world()->tweens();
  // Stops a move left from an earlier Show, so two tweens don't pull the node in different
  // directions.
  tweens.KillTarget(node());
  node()->rect().anchoredPosition = mHiddenPos;
  Report::ReportSmallLevelDlgShow(param.level);
  if (mTextLevel) mTextLevel->SetText(std::to_string(param.level));
  if (mTextGold) mTextGold->initValue("{0:N0}", param.rewardGold);
  if (AudioHelper* a = Audio()) a->SoundPlay(FrameConstants::SoundName::LEVELUP_POP);
  engine::Ref<LevelDropDown> self(this);
  tweens.Move(node(), mShownPos, DropTime).OnComplete([self, seq, param] {
    // An overtaken chain stops here, and its callfunc is then not run.
    if (!self || self->mSeq != seq) return;
    EffectDisplayer::ParamFlyGold fly;
    engine::Node* from = self->mTextGold ? self->mTextGold->node() : self->node();
    fly.startPos = HudTargets::PosOf(from);
    fly.endPos = HudTargets::PosOf(HudTargets::GoldIcon(*self->world()));
    fly.type = 1;
    self->pushEv(EventName::EV_EFF_FLY_GOLD, fly);
    // With the default times the callback comes about 3 s after Show (1 + 2), and mShowing clears
    // after about 4 s.
    ExtendUtils::DoDelayCallBack(self.get(), self->Duration, [self, seq, param] {
      if (!self || self->mSeq != seq) return;
      if (param.callfunc) param.callfunc();
      self->world()->tweens().Move(self->node(), self->mHiddenPos, self->DropTime).OnComplete([self, seq] {
        if (self && self->mSeq == seq) self->mShowing = false;
      });
    });
  });
}
