#pragma once
// The jackpot meter of the main screen: Grand, Major and Mini values that
// count up from their configured minimum to their maximum over a duration,
// then start again from the minimum, forever ("grand_1"/"grand_2",
// "major_1"/"major_2", "mini_1"/"mini_2"). The Minor has no line. In review
// (audit) mode the meter is hidden and idle. Decoration only: jackpot prizes
// are drawn separately when they are paid.
#include <array>
#include <string>

#include "core/fbehaviour.h"
#include "core/service.h"

namespace engine {
class Text;
}

class UIElementBounsRoll : public FBehaviour, public core::Service<UIElementBounsRoll> {
 public:
  static UIElementBounsRoll* Instance() { return core::Service<UIElementBounsRoll>::instance(); }
  enum BounsType { Grand = 0, Major = 1, Mini = 2 };

  // Set by the screen.
  engine::Text* GrandText = nullptr;
  engine::Text* MajorText = nullptr;
  engine::Text* MiniText = nullptr;
  float GrandDuration = 100;
  float MajorDuration = 100;
  float MiniDuration = 30;
  int RollSpeedControl = 1;  // the texts are refreshed every this many frames

  void Start() override;
  void Update(float dt) override;
  // (Re)starts the meter for the current audit status.
  void Restart();
  // The value shown for a kind; 0 for another kind.
  double GetCurBounsValue(int kind) const;
  bool IsRolling() const { return mRolling; }

 private:
  struct Line {
    engine::Text* text = nullptr;
    double min = 0;
    double max = 0;
    float duration = 1;
    double elapsed = 0;
    double shown = 0;
    // The text last written, and the values for which it stays the same:
    // from `sameFrom` up to (not including) `sameUpTo`.
    std::string shownText;
    double sameFrom = 0;
    double sameUpTo = -1;
  };
  void Show(Line& l, bool atMin);
  // The value rises by a little every frame, the text (tenths) only now and
  // then: true while `l.shown` would give the text already shown.
  static bool ShowsText(const Line& l);
  std::array<Line, 3> mLines{};
  bool mRolling = false;
  std::string mBuf;
};
