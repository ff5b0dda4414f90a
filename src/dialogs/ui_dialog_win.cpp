/*
 * Handles the param, callback and item pulses of a reward dialog. OnCreated looks up the children
 * once, each open replaces mData, and OnRecycle hands back the result. The pulses are built from
 * DoScaleAnim, which OnShowScaleAnim staggers over animList and OnLoopScaleAnim repeats.
 */
#include "dialogs/ui_dialog_win.h"

#include "core/utils.h"
#include "engine/world.h"
#include "fx/text_value_changer.h"

void UIDialogWin::OnCreated() {
  Title = TransformHelper::FindChildByName(node(), "Title");
  textDoller = TransformHelper::FindChildByName<TextValueChanger>(node(), "Text");
  Effect = TransformHelper::FindChildByName(node(), "Effect");
}

void UIDialogWin::OnShow(const std::any& param) {
  // A cached dialog opened again without a param must not keep the last
  // open's amounts and callback.
  if (const auto* p = std::any_cast<Param>(&param))
    mData = *p;
  else
    mData = Param{};
}

void UIDialogWin::OnRecycle() {
  FDialog::OnRecycle();
  // The callback belongs to this open: it runs once.
  std::function<void(const std::any&)> done = std::move(mData.callfunc);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly, and before
  // the call, so that a recycle from inside the callback cannot run it again.
  mData.callfunc = nullptr;
  if (done) done(std::any{});
}

void UIDialogWin::OnPointerClick(engine::PointerEventData& /*e*/) {
  if (textDoller) textDoller->CompleteImmediately(TextValueChanger::FormatOf("${0:N0}"));
}

engine::TweenHandle UIDialogWin::DoScaleAnim(engine::Node* tf, float gain, float delay, float scaleTime,
                                             std::function<void()> callFunc) {
  if (!tf) return {};
  auto& tweens = world()->tweens();
  auto seq = tweens.Sequence(tf);
  // For an item already at scale 1 the first step is a plain wait. A delay of 0.4 and a scaleTime
  // of 1 end the pulse after 2.4 s.
  seq.Append(tweens.Scale(tf, 1.f, delay))
      .Append(tweens.Scale(tf, gain, scaleTime))
      .Append(tweens.Scale(tf, 1.f, scaleTime));
  if (callFunc) seq.AppendCallback(std::move(callFunc));
  return seq;
}

void UIDialogWin::OnShowScaleAnim(float gain, float delayTime, std::function<void()> endFunc) {
  for (size_t i = 0; i < animList.size(); ++i) {
    bool last = i + 1 == animList.size();
    // With a delayTime of 0.3 the items start pulsing at 0.1, 0.4 and 0.7 s. The last one starts
    // last, so it alone carries endFunc; an empty list does not call it.
    DoScaleAnim(animList[i], gain, static_cast<float>(i) * delayTime + 0.1f, ScaleTime,
                last ? endFunc : std::function<void()>());
  }
}

engine::TweenHandle UIDialogWin::OnLoopScaleAnim(float gain, float delayTime) {
  engine::Ref<UIDialogWin> self(this);
  // On a node at scale 1 this tween changes nothing and acts as a clock: the first pulse comes
  // after NormalAnimStartTime, not at once.
  auto tw = world()->tweens().Scale(node(), 1.f, NormalAnimStartTime);
  tw.SetLoops(-1).OnStepComplete([self, gain, delayTime] {
    if (self) self->OnShowScaleAnim(gain, delayTime);
  });
  return tw;
}
