/*
 * Rolls a displayed number by tweening mCurValue towards mValue, the target. The SetValue and loop
 * variants all go through Roll, which replaces the running tween; a step updates mCurValue and, at
 * the frame's end, writes the formatted text. initValue and CompleteImmediately set the values
 * directly. Tween callbacks reach this object through a Ref, which they test before use.
 */
#include "fx/text_value_changer.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "audio/audio_helper.h"
#include "core/format.h"
#include "engine/ui/text.h"
#include "engine/world.h"

using FrameConstants::SoundName;

TextValueChanger::Formatter TextValueChanger::FormatOf(std::string_view format) {
  std::string f(format);
  // Validate now, so a bad format fails where it is given, not in a frame.
  auto inner = [](const std::string& pattern, double v) -> std::string {
    if (pattern == "{0}") return fmt::format("{}", v);
    return Format::ByPattern(pattern, v);
  };
  // The trial call with 0 makes an unknown pattern throw here; the text is then tried as prefix,
  // argument and suffix.
  try {
    (void)inner(f, 0);
    return [f, inner](float v) { return inner(f, v); };
  } catch (const std::invalid_argument&) {
  }
  // A literal prefix / suffix around one known argument format ("${0:N0}").
  size_t open = f.find("{0");
  size_t close = open == std::string::npos ? std::string::npos : f.find('}', open);
  if (close == std::string::npos) throw std::invalid_argument("unknown number format: " + f);
  // "${0:N0}" splits into prefix "$", argument "{0:N0}" and an empty suffix. The trial call below
  // throws if the argument is unknown.
  std::string prefix = f.substr(0, open), arg = f.substr(open, close - open + 1), suffix = f.substr(close + 1);
  (void)inner(arg, 0);
  return [prefix, arg, suffix, inner](float v) { return prefix + inner(arg, v) + suffix; };
}

void TextValueChanger::Write(const std::string& text) {
  // A node may carry several Text components; each gets the same string.
  for (size_t i = 0; i < node()->componentCount(); ++i)
    if (auto* t = dynamic_cast<engine::Text*>(node()->component(i))) t->SetText(text);
}

void TextValueChanger::initValue(std::string_view format, float value, bool isNeedReset) {
  mValue = mCurValue = mStartvalue = value;
  Write(FormatOf(format)(value));
  // Without the reset a running roll goes on and overwrites this value.
  if (isNeedReset) mTween.Kill();
}

void TextValueChanger::initValue(const Formatter& format, float value) {
  mValue = mCurValue = mStartvalue = value;
  if (format) Write(format(value));
  mTween.Kill();
}

void TextValueChanger::SetValue(std::string_view format, float value, float during, EndFunc endFunc) {
  Roll(value, FormatOf(format), during, std::move(endFunc), false, false, false);
}

void TextValueChanger::SetValue(float value, Formatter format, float during, EndFunc endFunc, bool needSound,
                                bool /*isJackpot*/) {
  Roll(value, std::move(format), during, std::move(endFunc), needSound, false, false);
}

void TextValueChanger::SetLoopValue(float value, Formatter format, float during, EndFunc endFunc) {
  Roll(value, std::move(format), during, std::move(endFunc), false, true, false);
}

void TextValueChanger::SetLinearLoopValue(float value, Formatter format, float during, EndFunc endFunc) {
  Roll(value, std::move(format), during, std::move(endFunc), false, true, true);
}

void TextValueChanger::Roll(float value, Formatter format, float during, EndFunc endFunc, bool needSound, bool loop,
                            bool linear) {
  // Compares with the target, not the shown number: asking again for the value being rolled to
  // keeps the running tween, and the new endFunc is dropped.
  if (value == mValue) return;
  mValue = value;
  mTween.Kill();
  if (!format) format = [](float v) { return Format::N0(v); };
  if (needSound) {
    if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(SoundName::NUMBER);
    mSoundOn = true;
  }
  engine::Ref<TextValueChanger> self(this);
  auto writeNow = [self, format] {
    if (self) self->Write(format(self->mCurValue));
  };
  // Starts from the shown value, so a roll interrupted at 40 of 100 continues from 40.
  mTween = world()->tweens().Value(node(), mCurValue, value, during, [self, format](float v) {
    if (!self) return;
    self->mCurValue = v;
    // The text is only read when drawn: inside a long frame it is written
    // at the frame's end (the end of the roll writes its own).
    if (self->world()->tweens().AtFrameEnd()) self->Write(format(v));
  });
  mTween.SetEase(linear ? engine::Ease::Linear : engine::Ease::Default);
  if (loop) {
    // Loops without end, so endFunc runs after each pass rather than once.
    mTween.SetLoops(-1).OnStepComplete([writeNow, endFunc] {
      writeNow();
      if (endFunc) endFunc();
    });
    return;
  }
  mTween.OnComplete([self, writeNow, endFunc] {
    if (!self) return;
    // The last step may fall inside a long frame, where the step callback writes no text.
    writeNow();
    if (self->mSoundOn) {
      self->mSoundOn = false;
      if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundStop(SoundName::NUMBER);
    }
    // Cleared before endFunc; clearing it afterwards would lose the handle of a roll that the
    // callback starts.
    self->mTween = engine::TweenHandle();
    if (endFunc) endFunc();
  });
}

void TextValueChanger::CompleteImmediately(const Formatter& format, bool isNeedInit) {
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundStop(SoundName::NUMBER);
  mSoundOn = false;
  if (mValue != 0) {
    mTween.Kill();
    mTween = engine::TweenHandle();
    mCurValue = mValue;
    if (format) Write(format(mValue));
  }
  // The text already written stays, while the next roll starts counting from 0.
  if (isNeedInit) mValue = mCurValue = 0;
}
