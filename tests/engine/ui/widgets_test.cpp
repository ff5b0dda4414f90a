/*
 * Exercises UI widgets largely as a player would: tests build a few nodes, send pointer, key or
 * text events through es(), then read the widget's state, its visuals and what its listeners
 * recorded. Coordinates are centred on the origin with y growing upward, so a box at {0, 0} of
 * width 1000 spans x from -500 to 500. Layout tests run the layout directly or through
 * LayoutRebuilder and compare world rectangles, while the animator test advances the world's
 * clock. Steps within a test build on each other, because focus, values and listeners carry over
 * from one event to the next.
 */
#include "support/ui_fixture.h"

using namespace engine;

TEST_F(UiTest, ButtonClicksOnlyWhileInteractableAndShowsItsPressedLook) {
  int clicks = 0;
  auto* b = MakeButton("Buy", {0, 0}, {300, 120}, &clicks);
  Label("Text", "Buy", {300, 120}, b->node());  // a label passes its press on
  auto* img = b->node()->GetComponent<Image>();

  es().PointerDown({0, 0});
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(img->tint, b->pressedColor);
  // The pressed scale lives in a visual override beside the transform, so code that animates or
  // reads localScale does not collide with the press effect.
  EXPECT_FLOAT_EQ(GetVisualOverride(b->node()).scale, b->pressedScale);
  EXPECT_EQ(b->node()->rect().localScale, Vec2(1, 1));  // the transform is left alone
  es().PointerUp({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(img->tint, b->normalColor);
  EXPECT_FLOAT_EQ(GetVisualOverride(b->node()).scale, 1.f);

  b->SetInteractable(false);
  EXPECT_EQ(img->tint, b->disabledColor);
  es().Click({0, 0});
  EXPECT_EQ(clicks, 1);
  // Interaction is switched back on first, so that the refusal below can come from the group
  // alone.
  b->SetInteractable(true);
  // A CanvasGroup above can switch interaction off as well.
  Node* group = Make("Group");
  b->node()->SetParent(group);
  group->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
  es().Click({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ListenersAddedOrRemovedDuringAClickApplyFromTheNextOne) {
  auto* b = MakeButton("B", {0, 0}, {100, 100}, nullptr);
  int first = 0, second = 0;
  int id = 0;
  // The listener captures id by reference because AddListener returns it after the lambda is
  // built; a copy would still hold 0 when the click runs.
  id = b->onClick.AddListener([&] {
    ++first;
    b->onClick.RemoveListener(id);
    b->onClick.AddListener([&] { ++second; });
  });
  // This listener stays registered and throws on both clicks. The exception must not leave Click,
  // and it must not keep the listener added during the first click from running on the second.
  b->onClick.AddListener([] { throw std::runtime_error("listener failure"); });
  es().Click({0, 0});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  es().Click({0, 0});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  b->onClick.RemoveAllListeners();
  EXPECT_EQ(b->onClick.listenerCount(), 0u);
}

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOnUnlessSwitchOffIsAllowed) {
  Node* g = Make("Group");
  auto* group = g->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    // The centres are -300, 0 and 300 with a width of 200, which leaves gaps of 100, so a click on
    // one centre cannot touch a neighbour.
    Node* n = Box(Named("T", i), {-300.f + 300 * i, 0}, {200, 200}, g);
    auto* tg = n->AddComponent<Toggle>();
    tg->graphic = Make("check", n);
    tg->SetGroup(group);
    // The index is captured by value, since the loop variable is gone by the time the listener
    // runs.
    tg->onValueChanged.AddListener([&changes, i](bool) { ++changes[i]; });
    t.push_back(tg);
  }
  t[0]->SetIsOn(true);
  struct Case {
    int click;
    bool allowOff;
    std::vector<bool> on;
  } cases[] = {
      {1, false, {false, true, false}},
      {1, false, {false, true, false}},  // the one that is on stays on
      {2, false, {false, false, true}},
      {2, true, {false, false, false}},  // switch-off allowed
      {0, true, {true, false, false}},
  };
  // The cases share one group and run in order: each row starts from the state the row before
  // left, beginning with toggle 0 on.
  for (auto& c : cases) {
    group->allowSwitchOff = c.allowOff;
    es().Click(Centre(t[c.click]->node()));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(t[i]->isOn(), c.on[i]) << "toggle " << i << " after click on " << c.click;
      EXPECT_EQ(t[i]->graphic->activeSelf(), c.on[i]);
    }
  }
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
  t[1]->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(t[0]->isOn());
  // Toggle 1 was reported on in the first case and off in the third; the second case changed
  // nothing and so added no report.
  EXPECT_EQ(changes[1], 2);  // on, off: the silent set was not reported
}

TEST_F(UiTest, SliderClampsToItsRangeAndFollowsThePointer) {
  Node* n = Box("Slider", {0, 0}, {1000, 40});
  Node* fill = Make("Fill", n);
  auto* s = n->AddComponent<Slider>();
  s->fillRect = fill;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->SetMaxValue(120);
  s->SetValue(90);
  // With a range of 0 to 120, the value 90 gives 90 / 120 = 0.75, and the fill shows it through
  // its right anchor instead of its size.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.75f);
  EXPECT_FLOAT_EQ(fill->rect().anchorMax.x, 0.75f);
  // Shrinking the range pulls 90 down to 60 and notifies, which is why 60 appears in the list of
  // seen values.
  s->SetMaxValue(60);  // the value follows the range
  EXPECT_FLOAT_EQ(s->value(), 60);
  s->SetValue(-5);
  EXPECT_FLOAT_EQ(s->value(), 0);
  s->SetValue(0);  // unchanged: no notification
  EXPECT_EQ(seen, (std::vector<float>{90, 60, 0}));
  s->wholeNumbers = true;
  // The bar runs from -500 to 500, so x = 100 lies at 600 / 1000, and 0.6 * 60 = 36.
  es().Click({100, 0});  // 60 % of the bar
  EXPECT_FLOAT_EQ(s->value(), 36);
  s->SetInteractable(false);
  // This point would give 10 % of 60, that is 6, if the slider still took input.
  es().Click({-400, 0});
  EXPECT_FLOAT_EQ(s->value(), 36);
}

TEST_F(UiTest, InputFieldEditsWithTheKeyboardWithinItsLimitAndContentType) {
  Node* n = Box("InputFieldName", {0, 0}, {600, 100});
  auto* f = n->AddComponent<InputField>();
  f->textComponent = Label("Text", "", {580, 90}, n);
  f->placeholder = Make("Placeholder", n);
  f->characterLimit = 8;
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  world.Step(0.016f);
  EXPECT_TRUE(f->placeholder->activeSelf());

  es().Click({0, 0});
  ASSERT_TRUE(f->isFocused());
  EXPECT_FALSE(f->placeholder->activeSelf());
  // Seven characters but eight bytes in UTF-8, as "ë" takes two. A limit counted in bytes would
  // leave no room for the "T" that follows.
  es().TextInput("Zoë Li ");
  es().TextInput("Tan99");  // cut at 8 characters, not bytes
  EXPECT_EQ(f->text(), "Zoë Li T");
  es().KeyDown(Key::Backspace);
  // The first Backspace took the "T"; Left now puts the caret between "i" and the trailing space.
  es().KeyDown(Key::Left);
  es().KeyDown(Key::Backspace);  // removes the "i" before the caret
  EXPECT_EQ(f->text(), "Zoë L ");
  EXPECT_EQ(f->textComponent->text(), "Zoë L ");
  es().KeyDown(Key::Enter);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Zoë L "});

  // Escape restores the text of when the edit began; a press elsewhere ends an edit.
  es().Click({0, 0});
  es().TextInput("xyz");
  es().KeyDown(Key::Escape);
  EXPECT_EQ(f->text(), "Zoë L ");
  es().Click({0, 0});
  // The new focus puts the caret at the end, so the mark is appended to the restored text.
  es().TextInput("!");
  es().Click({0, 700});
  EXPECT_FALSE(f->isFocused());
  // Looking at the last entry alone leaves open whether Escape reports an end of edit too.
  EXPECT_EQ(ended.back(), "Zoë L !");

  f->SetText("");
  f->contentType = InputField::ContentType::IntegerNumber;
  es().Click({0, 0});
  // A minus is accepted as the first character alone, so the second one is dropped along with the
  // letter and the point.
  es().TextInput("-1a2-3.");
  EXPECT_EQ(f->text(), "-123");
  f->contentType = InputField::ContentType::EmailAddress;
  f->SetText("");
  // The field is still focused from the click above, so text reaches it under the new content
  // type; the space and "<" are filtered out.
  es().TextInput("a b@c.d<");
  EXPECT_EQ(f->text(), "ab@c.d");
  f->SetText("line\nbreak");  // single line: breaks never enter
  // The break is removed before the limit applies: "linebreak" has nine characters and loses one.
  // Cutting first would give "linebre".
  EXPECT_EQ(f->text(), "linebrea");
}

TEST_F(UiTest, VerticalLayoutStacksRowsAndTheFitterGrowsTheContent) {
  Node* view = Box("Scroll View", {0, 0}, {500, 400});
  view->AddComponent<Mask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  Node* content = Make("Content", view);
  // Anchored along the view's top edge with a zero size delta, the content takes the view's width;
  // the pivot at the top makes it grow downward when the fitter sets its height.
  content->rect().anchorMin = {0, 1};
  content->rect().anchorMax = {1, 1};
  content->rect().pivot = {0.5f, 1};
  content->rect().sizeDelta = {0, 0};
  scroll->content = content;
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 10;
  layout->padding = {20, 20, 30, 30};
  layout->childControlWidth = true;
  layout->childForceExpandWidth = true;
  auto* fitter = content->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The rows all start at the same place, so the positions checked below come from the layout.
  for (int i = 0; i < 5; ++i) Box(Named("Row", i), {0, 0}, {100, 100}, content);
  content->child(2)->SetActive(false);  // inactive rows take no room
  LayoutRebuilder::ForceRebuildLayoutImmediate(view);

  EXPECT_FLOAT_EQ(content->rect().Size().y, 30 + 4 * 100 + 3 * 10 + 30);
  Rect r0 = content->child(0)->rect().WorldRect();
  Rect r1 = content->child(1)->rect().WorldRect();
  Rect r3 = content->child(3)->rect().WorldRect();
  EXPECT_FLOAT_EQ(r0.w, 460);                   // width controlled: 500 - padding
  EXPECT_FLOAT_EQ(r0.y + r0.h, 200 - 30);       // below the top padding
  EXPECT_FLOAT_EQ(r1.y + r1.h, r0.y - 10);      // one spacing lower
  EXPECT_FLOAT_EQ(r3.y + r3.h, r1.y - 10);      // the inactive row between takes no room
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

  // Dragging up scrolls toward the end, clamped at it.
  es().PointerDown({0, 0});
  es().PointerMove({0, 50});
  // The content is 490 high in a view of 400, so 90 can be scrolled, and this move goes far beyond
  // that.
  es().PointerMove({0, 1000});
  es().PointerUp({0, 1000});
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4);
}

TEST_F(UiTest, HorizontalAndGridLayoutsPlaceChildrenByAlignment) {
  Node* row = Make("Row");
  row->rect().sizeDelta = {1000, 200};
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 20;
  h->childAlignment = TextAnchor::MiddleCenter;
  for (int i = 0; i < 3; ++i) Box(Named("C", i), {0, 0}, {100, 50}, row);
  h->SetLayout();
  // 3 x 100 + 2 x 20 = 340 wide, centred: the first starts at -170.
  EXPECT_FLOAT_EQ(row->child(0)->rect().WorldRect().x, -170);
  // Two steps of 100 + 20 from the first child: -170 + 240 = 70.
  EXPECT_FLOAT_EQ(row->child(2)->rect().WorldRect().x, 70);
  EXPECT_FLOAT_EQ(row->child(1)->rect().WorldCenter().y, 0);

  Node* grid = Make("Grid");
  grid->rect().sizeDelta = {500, 500};
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 100};
  g->spacing = {10, 10};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  for (int i = 0; i < 5; ++i) Box(Named("G", i), {0, 0}, {1, 1}, grid);
  g->SetLayout();
  // Three columns give 3 * 100 + 2 * 10 = 320, and five children need two rows, 2 * 100 + 10 =
  // 210. The children's own size of 1 x 1 plays no part.
  EXPECT_EQ(g->PreferredSize(), Vec2(320, 210));
  Rect c4 = grid->child(4)->rect().WorldRect();  // second row, second column
  EXPECT_FLOAT_EQ(c4.x, -250 + 110);
  EXPECT_FLOAT_EQ(c4.y + c4.h, 250 - 110);
}

TEST_F(UiTest, AnimatorStatesCompleteOnTimeAndLoopsReportEachCycle) {
  auto* a = Make("Jackpot")->AddComponent<Animator>();
  a->AddState({"ani_GRAND", 1.5f, false, "idle"});
  a->AddState({"idle", 0.5f, true});
  a->AddTrigger("hit", "ani_GRAND");
  std::vector<std::pair<std::string, double>> done;
  a->onComplete.AddListener([&](const std::string& s) { done.push_back({s, world.time()}); });
  a->SetTrigger("hit");
  world.Advance(1.4);
  EXPECT_TRUE(done.empty());
  world.Advance(0.2);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].first, "ani_GRAND");
  // Completion is noticed on a frame, so the reported time may be off by up to one frame of 1/60
  // s.
  EXPECT_NEAR(done[0].second, 1.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(a->currentState(), "idle");
  // Idle began near 1.5 and the clock now goes from 1.6 to 2.6, so its cycles end near 2.0 and
  // 2.5; with the first completion that makes three.
  world.Advance(1.0);
  EXPECT_EQ(done.size(), 3u);  // two idle cycles
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(a->Play("missing"));
  EXPECT_FLOAT_EQ(a->GetStateLength("ani_GRAND"), 1.5f);
}

TEST_F(UiTest, WidgetsOutliveThePartsTheyPointAt) {
  Node* n = Box("Slider", {0, 0}, {400, 40});
  auto* s = n->AddComponent<Slider>();
  s->fillRect = Make("Fill", n);
  s->handleRect = Make("Handle", n);
  Node* fieldNode = Box("Field", {0, 300}, {400, 80});
  auto* f = fieldNode->AddComponent<InputField>();
  f->textComponent = Label("Text", "", {400, 80}, fieldNode);
  f->placeholder = Make("Placeholder", fieldNode);
  Node* view = Box("View", {0, -400}, {300, 300});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = Make("Content", view);
  auto* toggle = Box("Toggle", {300, 700}, {100, 100})->AddComponent<Toggle>();
  toggle->graphic = Make("check", toggle->node());

  // The widgets keep pointers to these nodes and are not told to let go, so each use below has to
  // cope with a part that is gone.
  world.DestroyImmediate(n->FindPath("Fill"));
  world.DestroyImmediate(n->FindPath("Handle"));
  world.DestroyImmediate(fieldNode->FindPath("Text"));
  world.DestroyImmediate(fieldNode->FindPath("Placeholder"));
  world.DestroyImmediate(view->FindPath("Content"));
  world.DestroyImmediate(toggle->node()->FindPath("check"));
  s->SetValue(0.5f);
  es().Click({0, 300});
  es().TextInput("ok");
  // The drag over the view without content has no expectation of its own; it has to run through
  // without crashing.
  es().PointerDown({0, -400});
  es().PointerMove({0, -300});
  es().PointerUp({0, -300});
  es().Click({300, 700});
  world.Advance(0.1);
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  // The text is held by the field itself and survives the loss of the label that displayed it.
  EXPECT_EQ(f->text(), "ok");
  EXPECT_TRUE(toggle->isOn());
}
