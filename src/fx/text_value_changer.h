#pragma once
// A rolling number on a text element: tweens the shown value from the
// current one to a target and rewrites every Text of its node on each frame
// through a format ("{0:N0}", "${0:N2}", or a function). It can finish a roll
// at once (a tap), loop a roll for an idle display, and play the NUMBER
// sound meanwhile.
#include <functional>
#include <string>
#include <string_view>

#include "core/fbehaviour.h"
#include "engine/tween.h"

class TextValueChanger : public FBehaviour {
 public:
  using Formatter = std::function<std::string(float)>;
  using EndFunc = std::function<void()>;

  // A formatter for one of the game's format texts ("{0:N0}", "${0:N2}",
  // "${0:N0}", "X{0:0.#}", ...). Unknown texts throw std::invalid_argument.
  static Formatter FormatOf(std::string_view format);

  void initValue(std::string_view format, float value, bool isNeedReset = true);
  void initValue(const Formatter& format, float value);
  void SetValue(std::string_view format, float value, float during = 1, EndFunc endFunc = nullptr);
  void SetValue(float value, Formatter format, float during = 1, EndFunc endFunc = nullptr, bool needSound = false,
                bool isJackpot = false);
  void SetLoopValue(float value, Formatter format, float during = 1, EndFunc endFunc = nullptr);
  void SetLinearLoopValue(float value, Formatter format, float during = 1, EndFunc endFunc = nullptr);
  void CompleteImmediately(const Formatter& format, bool isNeedInit = true);
  void ResetValue() { mValue = mCurValue = 0; }
  float GetValue() const { return mValue; }

  float CurValue() const { return mCurValue; }
  bool IsRolling() const { return static_cast<bool>(mTween); }

  float mValue = 0;
  float mCurValue = 0;
  float mStartvalue = 0;
  engine::TweenHandle mTween;

 private:
  void Roll(float value, Formatter format, float during, EndFunc endFunc, bool needSound, bool loop, bool linear);
  void Write(const std::string& text);
  bool mSoundOn = false;
};
