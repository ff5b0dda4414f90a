/*
 * Checks how a text label turns a string into lines and coloured or linked runs. Each test builds
 * a label of known size, sets its fields directly and reads the result back through Layout(), so
 * expected line breaks can be worked out by hand from the fixed letter widths.
 */
#include "ui_fixture.h"

using namespace engine;

// Text layout runs on the fixed approximation here (no font installed), so
// the expectations are in its units: most lower-case letters are 0.55 em.
class TextTest : public UiTest {
 protected:
  // gtest builds a new fixture for each test, so the approximation is back in place before every
  // body runs.
  TextTest() { TextMetrics::Install(nullptr); }
};

TEST_F(TextTest, WrapsAtWordsWithinTheRectAndBreaksLongWords) {
  Node* parent = Make("Panel");
  auto* t = Label("Text", "aaaa bbbb cccc", {200, 400}, parent);
  t->fontSize = 40;  // 22 per letter: "aaaa bbbb" = 198.4 fits 200
  const TextLayout& lay = t->Layout();
  ASSERT_EQ(lay.lines.size(), 2u);
  EXPECT_EQ(lay.lines[0].text, "aaaa bbbb");
  EXPECT_EQ(lay.lines[1].text, "cccc");
  // Nine letters take 198 of the 200 units, so the word splits 9 + 9 + 2.
  t->SetText("aaaaaaaaaaaaaaaaaaaa");  // 20 x 22 = 440: broken anywhere
  EXPECT_EQ(t->Layout().lines.size(), 3u);
  t->SetText("one\ntwo");
  EXPECT_EQ(t->Layout().lines.size(), 2u);
  // Unwrapped, the same text stays on one line though its 308.8 units overrun the rect.
  t->wrap = false;
  t->SetText("aaaa bbbb cccc");
  EXPECT_EQ(t->Layout().lines.size(), 1u);
}

TEST_F(TextTest, LayoutIsCachedUntilTextSizeOrStyleChange) {
  auto* t = Label("Text", "cached", {300, 100}, nullptr);
  const TextLayout* first = &t->Layout();
  float w = first->width;
  uint64_t rev = t->revision();
  t->SetText("cached");  // same text: nothing changes
  EXPECT_EQ(t->revision(), rev);
  EXPECT_FLOAT_EQ(t->Layout().width, w);
  t->fontSize = 72;
  EXPECT_GT(t->Layout().width, w);
  // At size 72 a typical letter is 39.6 wide, so 50 units cannot hold two.
  t->transform().sizeDelta = {50, 100};
  EXPECT_GT(t->Layout().lines.size(), 1u);
}

TEST_F(TextTest, BestFitShrinksTheFontUntilTheTextFits) {
  auto* t = Label("Text", "a rather long label here", {200, 60}, nullptr);
  t->fontSize = 60;
  t->bestFit = true;
  t->minFontSize = 12;
  const TextLayout& lay = t->Layout();
  EXPECT_LT(lay.fontSize, 60);
  EXPECT_GE(lay.fontSize, 12);
  EXPECT_LE(lay.height, 60.5f);
}

TEST_F(TextTest, RichTagsAreStrippedColoursKeptAndLinksFoundUnderThePointer) {
  auto* t = Label("Contract", "Read <link=\"privacy\">Privacy</link> and <link=\"user\">Terms</link> <b>now</b> <color=#ff0000>red</color> <odd>",
                  {2000, 100}, nullptr);
  // Left alignment lets a run's x become a pointer position by adding -1000; middle keeps the line
  // across y = 0.
  t->alignment = TextAnchor::MiddleLeft;
  EXPECT_EQ(t->plainText(), "Read Privacy and Terms now red <odd>");
  const TextLayout& lay = t->Layout();
  ASSERT_EQ(lay.lines.size(), 1u);
  const TextRun* red = nullptr;
  const TextRun* privacy = nullptr;
  for (auto& r : lay.lines[0].runs) {
    if (r.text == "red") red = &r;
    if (r.link == "privacy") privacy = &r;
  }
  // Stops here if either run is absent, since both pointers are dereferenced below.
  ASSERT_TRUE(red && privacy);
  EXPECT_TRUE(red->hasColor);
  EXPECT_FLOAT_EQ(red->color.r, 1);
  EXPECT_FLOAT_EQ(red->color.g, 0);
  // The text starts at the left edge, x = -1000.
  EXPECT_EQ(t->FindLinkAt({-1000 + privacy->x + privacy->width / 2, 0}), "privacy");
  EXPECT_EQ(t->FindLinkAt({-1000 + 5, 0}), "");
  // The x is inside the link, but the rect reaches only 50 above its centre.
  EXPECT_EQ(t->FindLinkAt({-1000 + privacy->x + 5, 500}), "");
}

TEST_F(TextTest, Utf8RoundTripsAndBadBytesDoNotBreakLayout) {
  std::string s = "Zoë 金币 🎉";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
  // Counts code points, not bytes: 3 + 1 + 2 + 1 + 1, from 16 bytes.
  EXPECT_EQ(Utf8Length(s), 8u);
  auto* t = Label("Text", std::string("ok\xff\xfe") + "x", {500, 100}, nullptr);
  EXPECT_EQ(t->Layout().lines.size(), 1u);
  EXPECT_EQ(DecodeUtf8("\xff")[0], U'\uFFFD');
}
