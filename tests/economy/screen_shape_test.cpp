// The main screen in windows of other shapes than the design, and with a
// notch: every main control stays on screen and a tap reaches it.
#include <algorithm>

#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "economy/fix_screen.h"
#include "economy/player.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "support/game_world_fixture.h"

namespace {

// A height of 0 or less is reported as no notch, so the cases without one take the same path as a
// device that has none.
class NotchDevice : public PlayerDevice {
 public:
  explicit NotchDevice(int px) : px_(px) {}
  std::string LocaleLanguage() const override { return "en"; }
  std::optional<int> NotchHeight() const override { return px_ > 0 ? std::optional<int>(px_) : std::nullopt; }

 private:
  int px_;
};

class ScreenShape : public GameWorld {
 protected:
  // Screen size, notch and device are set through static calls, so they are put back to the 1080 x
  // 1920 design for whichever test runs next.
  ~ScreenShape() override {
    engine::Screen::SetSize(1080, 1920);
    engine::Screen::SetNotchPixels(0);
    Player::SetDevice(nullptr);
  }
  // The notch goes to both the screen and the player's device, and the two must agree. Call this
  // before the game starts, so the scene is laid out for the new shape.
  void Shape(int w, int h, int notch) {
    engine::Screen::SetSize(w, h);
    engine::Screen::SetNotchPixels(notch);
    Player::SetDevice(std::make_unique<NotchDevice>(notch));
  }
  // Gives an empty string when the answer holds no path; the tap loop stops on an empty path
  // instead of tapping nothing.
  std::string PathOf(const std::string& name) { return Ask({{"cmd", "find"}, {"name", name}}).value("path", ""); }
};

TEST_F(ScreenShape, EveryMainControlStaysOnScreenAndTappable) {
  struct Case {
    const char* name;
    int w, h, notch;
  };
  // 900 x 2100 is narrower than the 1080 x 1920 design and 1200 x 1600 is wider, so the layout is
  // tried on both sides of it.
  const Case cases[] = {{"9:21", 900, 2100, 0}, {"3:4", 1200, 1600, 0}, {"notch 80", 1080, 1920, 80},
                        {"9:21 with a notch", 900, 2100, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shape(c.w, c.h, c.notch);
    StartOrRestart();
    ASSERT_EQ(world.activeSceneName(), "MainGame");
    // Every control the main screen shows a player; the spin button and then
    // the auto-spin button (its list covers the side buttons) come last.
    std::vector<std::string> controls;
    std::vector<engine::Button*> buttons;
    world.FindPath("MainGame/Canvas")->GetComponentsInChildren<engine::Button>(buttons, false);
    for (engine::Button* b : buttons) {
      std::string path = b->node()->Path();
      // The match is on the whole path, so a button is also skipped when a node above it carries
      // one of these words.
      if (!b->IsInteractable() || path.find("Dev") != std::string::npos || path.find("AdTest") != std::string::npos)
        continue;
      if (b->node()->name() != "btnSpin" && b->node()->name() != "Btn_Auto") controls.push_back(path);
    }
    controls.push_back(PathOf("btnSpin"));
    controls.push_back(PathOf("Btn_Auto"));
    // A button missing from the list would never be tapped and its absence would go unnoticed, so
    // these must be in it by name.
    for (const char* must : {"Btn_Setting", "Btn_Rule", "Btn_BetMinus", "Btn_BetPlus", "Btn_MaxBet", "Btn_Auto"})
      EXPECT_NE(std::find(controls.begin(), controls.end(), PathOf(must)), controls.end()) << must;
    EXPECT_GE(controls.size(), 12u) << "the side buttons (chest, cash-out, redeem, piggy bank, skills) count too";
    for (const std::string& path : controls) {
      const std::string& control = path;
      ASSERT_FALSE(path.empty()) << control;
      Json tap = Ask({{"cmd", "tap"}, {"path", path}});
      // Both answers are needed: one says the tap got to the control, the other that the control
      // lies inside the window.
      EXPECT_TRUE(tap.value("reached", false)) << control << ": " << tap.dump();
      EXPECT_TRUE(tap.value("onScreen", false)) << control << ": " << tap.dump();
      Frames(30);
      // Close whatever the tap opened, so the next control is free.
      for (int k = 0; k < 3 && FBehaviour::uiPresenter(); ++k) {
        auto open = FBehaviour::uiPresenter()->OpenDialogs();
        if (open.empty()) break;
        for (auto& d : open) d.dialog->CloseDialog();
        Frames(40);
      }
    }
    // The HUD keeps to the top edge, below the notch.
    engine::Node* top = world.FindPath(PathOf("Top"));
    ASSERT_NE(top, nullptr);
    // World height is measured from the middle of the screen, so the top edge is at half the
    // visible height. The notch is in pixels and is divided by the scale to compare with it.
    float visibleTop = engine::Screen::VisibleSize().y / 2;
    float notchWorld = c.notch / engine::Screen::Scale();
    EXPECT_LE(top->rect().WorldRect().y + top->rect().WorldRect().h, visibleTop - notchWorld + 1);
    // The lower bound catches a HUD pushed too far down: its top edge may sit at most 120 units
    // under the notch.
    EXPECT_GT(top->rect().WorldRect().y + top->rect().WorldRect().h, visibleTop - notchWorld - 120);
  }
}

TEST(ScreenFitting, TheNotchPadIsTheNotchLessTwentyPixelsAndNeverNegative) {
  EXPECT_FLOAT_EQ(FixScreen::PadFor(80, 1), 60);
  // The twenty pixels come off before the division by the scale: (80 - 20) / 0.5 = 120, where
  // dividing first would give 140. A notch of 12 would give -8 and is held at 0.
  EXPECT_FLOAT_EQ(FixScreen::PadFor(80, 0.5f), 120);
  EXPECT_FLOAT_EQ(FixScreen::PadFor(0, 1), 0);
  EXPECT_FLOAT_EQ(FixScreen::PadFor(12, 1), 0);
}

}  // namespace
