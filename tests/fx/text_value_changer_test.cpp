// The rolling number: rolls, finishing at once, loops and the roll sound.
#include "engine/audio.h"
#include "engine/scheduler.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/text_value_changer.h"
#include "support/presentation_fixture.h"

namespace {

class RollingNumberTest : public PresentationTest {
 protected:
  // Each test starts from a shown 100, which is both the current value and the target.
  RollingNumberTest() {
    engine::Node* n = Make("Amount");
    text = n->AddComponent<engine::Text>();
    roll = n->AddComponent<TextValueChanger>();
    roll->initValue("{0:N0}", 100);
  }
  const std::string& Shown() const { return text->text(); }
  engine::Text* text = nullptr;
  TextValueChanger* roll = nullptr;
  TextValueChanger::Formatter n0 = TextValueChanger::FormatOf("{0:N0}");
};

TEST_F(RollingNumberTest, RollsToTheTargetAndRunsEndFuncOnce) {
  EXPECT_EQ(Shown(), "100");
  int ends = 0;
  roll->SetValue("{0:N0}", 2100, 1.f, [&] { ++ends; });
  world.Advance(0.5);
  // The middle is checked by bounds alone, so the test does not depend on the shape of the roll.
  float mid = roll->CurValue();
  EXPECT_GT(mid, 100.f);
  EXPECT_LT(mid, 2100.f);
  EXPECT_EQ(Shown(), n0(mid)) << "every frame writes the shown value";
  world.Advance(0.6);
  EXPECT_EQ(Shown(), "2,100");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(roll->GetValue(), 2100.f);
}

TEST_F(RollingNumberTest, InALongFrameTheTextIsWrittenAtTheFrameEnd) {
  roll->SetValue("{0:N0}", 2100, 1.f, nullptr);
  std::string textMid;
  float valueMid = -1;
  // The task runs inside the 0.25 s step below, so it sees the state in the middle of a frame,
  // where the value has moved on but the text has not.
  world.scheduler().Repeat(1.f, 1, 0.1f, [&] {
    textMid = Shown();
    valueMid = roll->CurValue();
  });
  world.Step(0.25f);
  EXPECT_EQ(textMid, "100");  // the frame before is what is shown inside the frame
  EXPECT_GT(valueMid, 100.f);  // while the value rolls at every step
  EXPECT_GT(roll->CurValue(), valueMid);
  EXPECT_EQ(Shown(), n0(roll->CurValue()));
  // Four more steps bring the total to 1.25 s, past the roll's one second.
  for (int i = 0; i < 4; ++i) world.Step(0.25f);
  EXPECT_EQ(Shown(), "2,100");
}

TEST_F(RollingNumberTest, RollingToTheCurrentTargetDoesNothing) {
  int ends = 0;
  // The target is already 100, so no roll starts and the end callback does not run. A caller must
  // not wait for it in this case.
  roll->SetValue("{0:N0}", 100, 1.f, [&] { ++ends; });
  world.Advance(2);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(Shown(), "100");
}

TEST_F(RollingNumberTest, CompleteImmediatelyWritesTheTargetAndSkipsEndFunc) {
  int ends = 0;
  roll->SetValue(5000, TextValueChanger::FormatOf("${0:N0}"), 1.5f, [&] { ++ends; }, true);
  world.Advance(0.3);
  roll->CompleteImmediately(TextValueChanger::FormatOf("${0:N0}"));
  EXPECT_EQ(Shown(), "$5,000");
  EXPECT_EQ(roll->GetValue(), 0.f) << "initialised after finishing";
  // Running past the 1.5 s of the abandoned roll shows that it was really stopped: it neither
  // calls back nor writes over the final text.
  world.Advance(2);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(Shown(), "$5,000");
}

TEST_F(RollingNumberTest, CompleteImmediatelyWithZeroTargetWritesNothing) {
  // Resetting brings the target to 0, for which finishing leaves the text as it is instead of
  // writing a zero.
  roll->ResetValue();
  text->SetText("keep");
  roll->CompleteImmediately(n0);
  EXPECT_EQ(Shown(), "keep");
}

TEST_F(RollingNumberTest, SecondRollContinuesFromTheShownValue) {
  roll->SetValue("{0:N0}", 1100, 1.f);
  world.Advance(0.5);
  float shown = roll->CurValue();
  roll->SetValue("{0:N0}", 200, 1.f);
  world.Step(1.f / 60.f);  // the new roll starts counting on the next frame
  world.Step(1.f / 60.f);
  // The new roll may have covered at most a tenth of its way to 200. A restart from the first
  // value, 100, would land far outside that.
  EXPECT_NEAR(roll->CurValue(), shown, (shown - 200) * 0.1f);
  world.Advance(1.1);
  EXPECT_EQ(Shown(), "200");
}

TEST_F(RollingNumberTest, LoopRestartsTheSameRollAndRunsEndFuncEachRound) {
  int rounds = 0;
  roll->SetLinearLoopValue(1100, n0, 1.f, [&] { ++rounds; });
  world.Advance(0.5);
  // Halfway through a linear round the value is 100 + 1000 x 0.5 = 600; the tolerance of 30 equals
  // 0.03 s of rolling.
  EXPECT_NEAR(roll->CurValue(), 600, 30);
  world.Advance(2.6);
  EXPECT_EQ(rounds, 3);
  // At 3.1 s three rounds are over and the fourth is 0.1 s old, so the value is about 200.
  EXPECT_LT(roll->CurValue(), 300) << "restarted from the first value";
}

TEST_F(RollingNumberTest, FormatsAreCheckedWhereTheyAreGiven) {
  EXPECT_EQ(TextValueChanger::FormatOf("${0:N2}")(1234.5f), "$1,234.50");
  EXPECT_EQ(TextValueChanger::FormatOf("X{0:0.#}")(1.5f), "X1.5");
  // An unknown format fails when the formatter is built, before any roll could use it.
  EXPECT_THROW(TextValueChanger::FormatOf("{0:Q7}"), std::invalid_argument);
}

TEST_F(RollingNumberTest, RollSoundPlaysDuringTheRollOnly) {
  // Inactive sources are skipped, so one that stays in the list after its sound has ended does not
  // count.
  auto numberSources = [&] {
    int n = 0;
    for (auto* s : audio->EffectSources())
      if (s->node()->name() == "NUMBER" && s->node()->activeSelf()) ++n;
    return n;
  };
  roll->SetValue(900, n0, 0.5f, nullptr, true);
  // The sound starts within SetValue itself, before any frame has run.
  EXPECT_EQ(numberSources(), 1);
  world.Advance(0.6);
  EXPECT_EQ(numberSources(), 0);
}

}  // namespace
