// Input handled between frames: a button whose click destroys its own node
// (a dialog closing itself) finishes its handlers first, and the node is gone
// once the click returns.
#include "support/ui_fixture.h"

using namespace engine;

TEST_F(UiTest, AClickOutsideAFrameThatDestroysItsButtonFinishesBeforeTheNodeGoes) {
  Node* dialog = Box("Dialog", {0, 0}, {400, 400});
  int clicks = 0, after = 0;
  Button* b = MakeButton("Btn_Close", {0, 0}, {200, 100}, &clicks, dialog);
  b->onClick.AddListener([this, dialog] { world.Destroy(dialog); });
  b->onClick.AddListener([&after, b] {
    // Still alive inside the click.
    after += b->node()->name() == "Btn_Close" ? 1 : 0;
  });
  ASSERT_FALSE(world.inFrame());
  es().Click({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(world.FindNode("Dialog"), nullptr);
}
