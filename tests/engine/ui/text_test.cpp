/*
 * Checks how text is decoded, split into lines and runs, and measured. The fixture removes any
 * installed font metrics, so widths follow fixed factors and line breaks can be computed by hand.
 * Most tests make a label, change its text or style and read the lines and runs that Layout
 * returns; the rest of the checks call the UTF-8 and script helpers directly. The later tests
 * cover right-to-left order and Thai, where breaks depend on the letters and not on spaces.
 */
#include <set>

#include "support/ui_fixture.h"

using namespace engine;

// Text layout runs on the fixed approximation here (no font installed), so
// the expectations are in its units: most lower-case letters are 0.55 em.
class TextTest : public UiTest {
 protected:
  // A new fixture is made for each test, so this runs before each body and replaces metrics
  // another test may have installed.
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
  // Nine letters take 198 of the 200 units and a tenth would not fit, so the 20 letters break into
  // 9, 9 and 2.
  t->SetText("aaaaaaaaaaaaaaaaaaaa");  // 20 x 22 = 440: broken anywhere
  EXPECT_EQ(t->Layout().lines.size(), 3u);
  t->SetText("one\ntwo");
  EXPECT_EQ(t->Layout().lines.size(), 2u);
  // Without wrapping the line may run past the rect, so the text that took two lines above takes
  // one.
  t->wrap = false;
  t->SetText("aaaa bbbb cccc");
  EXPECT_EQ(t->Layout().lines.size(), 1u);
}

TEST_F(TextTest, LayoutIsCachedUntilTextSizeOrStyleChange) {
  auto* t = Label("Text", "cached", {300, 100}, nullptr);
  const TextLayout* first = &t->Layout();
  // The width is copied, because the layout behind the reference may be refilled after a change.
  float w = first->width;
  uint64_t rev = t->revision();
  t->SetText("cached");  // same text: nothing changes
  EXPECT_EQ(t->revision(), rev);
  EXPECT_FLOAT_EQ(t->Layout().width, w);
  // The size is assigned straight to the field, with no call like SetText, so Layout has to notice
  // the change by itself when next asked.
  t->fontSize = 72;
  EXPECT_GT(t->Layout().width, w);
  t->transform().sizeDelta = {50, 100};
  EXPECT_GT(t->Layout().lines.size(), 1u);
}

TEST_F(TextTest, BestFitShrinksTheFontUntilTheTextFits) {
  // At size 60 this text needs several lines in a width of 200 and is far higher than 60, so the
  // font must shrink.
  auto* t = Label("Text", "a rather long label here", {200, 60}, nullptr);
  t->fontSize = 60;
  t->bestFit = true;
  t->minFontSize = 12;
  const TextLayout& lay = t->Layout();
  EXPECT_LT(lay.fontSize, 60);
  EXPECT_GE(lay.fontSize, 12);
  // Half a unit of slack over the rect's height of 60 allows for rounding.
  EXPECT_LE(lay.height, 60.5f);
}

TEST_F(TextTest, RichTagsAreStrippedColoursKeptAndLinksFoundUnderThePointer) {
  auto* t = Label("Contract", "Read <link=\"privacy\">Privacy</link> and <link=\"user\">Terms</link> <b>now</b> <color=#ff0000>red</color> <odd>",
                  {2000, 100}, nullptr);
  t->alignment = TextAnchor::MiddleLeft;
  // Known tags vanish from the plain text, but the unknown <odd> is kept as typed.
  EXPECT_EQ(t->plainText(), "Read Privacy and Terms now red <odd>");
  const TextLayout& lay = t->Layout();
  ASSERT_EQ(lay.lines.size(), 1u);
  // These point into the label's own layout, so the text and style must not change while they are
  // used.
  const TextRun* red = nullptr;
  const TextRun* privacy = nullptr;
  for (auto& r : lay.lines[0].runs) {
    if (r.text == "red") red = &r;
    if (r.link == "privacy") privacy = &r;
  }
  ASSERT_TRUE(red && privacy);
  EXPECT_TRUE(red->hasColor);
  EXPECT_FLOAT_EQ(red->color.r, 1);
  EXPECT_FLOAT_EQ(red->color.g, 0);
  // The text starts at the left edge, x = -1000.
  EXPECT_EQ(t->FindLinkAt({-1000 + privacy->x + privacy->width / 2, 0}), "privacy");
  // Five units in is still within "Read ", which has no link. The next point has the right x, but
  // y 500 is far outside the rect, which reaches 50 up and down.
  EXPECT_EQ(t->FindLinkAt({-1000 + 5, 0}), "");
  EXPECT_EQ(t->FindLinkAt({-1000 + privacy->x + 5, 500}), "");
}

TEST_F(TextTest, Utf8RoundTripsAndBadBytesDoNotBreakLayout) {
  std::string s = "Zoë 金币 🎉";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
  // The length counts code points, not bytes: three letters, a space, two ideographs, a space and
  // one emoji.
  EXPECT_EQ(Utf8Length(s), 8u);
  auto* t = Label("Text", std::string("ok\xff\xfe") + "x", {500, 100}, nullptr);
  EXPECT_EQ(t->Layout().lines.size(), 1u);
  // 0xff can't occur in UTF-8 and decodes to the replacement character, so bad input still gives
  // something to lay out.
  EXPECT_EQ(DecodeUtf8("\xff")[0], U'\uFFFD');
}

// Right-to-left text: runs by script and direction in visual order, the
// paragraph direction from the first strong letter, and alignment mirrored.
TEST_F(TextTest, BidiRunsComeInVisualOrderAndRtlParagraphsAlignRight) {
  auto* t = Label("Text", "اجمع $12.00 الآن", {900, 100}, nullptr);
  t->wrap = false;
  t->alignment = TextAnchor::MiddleLeft;
  const TextLayout& lay = t->Layout();
  ASSERT_EQ(lay.lines.size(), 1u);
  EXPECT_TRUE(lay.rtl);
  EXPECT_EQ(t->AlignColumn(), 2) << "left becomes right in an RTL paragraph";
  const auto& runs = lay.lines[0].runs;
  // Positions in the run list, with -1 for not found. Runs are listed from left to right as drawn,
  // so a smaller index means further left.
  int money = -1, first = -1, last = -1;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].text == "$12.00") money = static_cast<int>(i);
    if (runs[i].text.find("اجمع") != std::string::npos) first = static_cast<int>(i);
    if (runs[i].text.find("الآن") != std::string::npos) last = static_cast<int>(i);
  }
  ASSERT_GE(money, 0) << "the amount is one left-to-right run";
  EXPECT_FALSE(runs[money].rtl);
  EXPECT_EQ(runs[money].script, TextScript::Arabic) << "digits take the script around them";
  ASSERT_GE(first, 0);
  ASSERT_GE(last, 0);
  EXPECT_TRUE(runs[first].rtl);
  // The first word read sits rightmost, the last leftmost.
  EXPECT_LT(last, money);
  EXPECT_LT(money, first);
  float x = 0;
  // Runs must join without gaps: each x is the sum of the widths before it.
  for (const TextRun& r : runs) {
    EXPECT_FLOAT_EQ(r.x, x);
    x += r.width;
  }

  t->SetText("Win بينغو now");
  // The first strong letter is now the W, so the paragraph runs left to right and column 0, the
  // left, is kept.
  EXPECT_FALSE(t->Layout().rtl);
  EXPECT_EQ(t->AlignColumn(), 0);
  const auto& mixed = t->Layout().lines[0].runs;
  // "At least", because the space after the Arabic word is in neither that run nor the last one
  // and may form its own.
  ASSERT_GE(mixed.size(), 3u);
  EXPECT_EQ(mixed.front().text, "Win ");
  EXPECT_EQ(mixed.back().text, "now");
  EXPECT_EQ(mixed[1].text, "بينغو");
  EXPECT_EQ(mixed[1].script, TextScript::Arabic);
  EXPECT_TRUE(mixed[1].rtl);
}

TEST_F(TextTest, MarksStayWithTheirLettersAndScriptsAreFound) {
  EXPECT_EQ(ScriptOf(U'ก'), TextScript::Thai);
  EXPECT_EQ(ScriptOf(U'क'), TextScript::Devanagari);
  EXPECT_EQ(ScriptOf(U'ж'), TextScript::Cyrillic);
  EXPECT_EQ(ScriptOf(U'ệ'), TextScript::Latin);
  // Alone a digit has no script; inside a line it takes one from its neighbours, as the amount in
  // the test above does.
  EXPECT_EQ(ScriptOf(U'5'), TextScript::Common);
  EXPECT_TRUE(IsCombiningMark(0x0E34));  // Thai sara i
  EXPECT_TRUE(IsCombiningMark(0x094D));  // Devanagari virama
  EXPECT_FALSE(IsCombiningMark(U'a'));
  // A Thai line too long for its rect breaks between letters, never before a mark.
  auto* t = Label("Text", "ที่นี่มีไข่ทองคำให้สะสมมากมาย", {120, 400}, nullptr);
  t->fontSize = 40;
  for (const TextLine& line : t->Layout().lines) {
    ASSERT_FALSE(line.text.empty());
    // A mark at the start of a line would have been cut off from the letter it belongs to.
    EXPECT_FALSE(IsCombiningMark(DecodeUtf8(line.text)[0])) << line.text;
  }
  // Proves that the text did wrap, without which the loop above would show nothing about breaks.
  EXPECT_GT(t->Layout().lines.size(), 1u);
  EXPECT_EQ(t->Layout().lines[0].runs[0].script, TextScript::Thai);
}

TEST_F(TextTest, ThaiWrapsOnlyBetweenWords) {
  // Thai has no spaces between words; a line may end only where a word ends.
  const std::vector<std::u32string> words = {U"ที่", U"นี่", U"มี", U"ไข่", U"ทอง", U"คำ", U"ให้",
                                             U"สะสม", U"มาก", U"มาย", U"ทุก", U"วัน"};
  std::u32string all;
  std::set<size_t> wordEnds;
  for (const auto& w : words) {
    all += w;
    // The ends are running totals of code points. The first words have 3, 3, 2 and 3, so a line
    // may end after 3, 6, 8 or 11.
    wordEnds.insert(all.size());
  }
  for (float width : {170.f, 230.f, 300.f}) {  // each wider than the longest word
    SCOPED_TRACE(width);
    auto* t = Label("Text", EncodeUtf8(all), {width, 900}, nullptr);
    t->fontSize = 40;
    const auto& lines = t->Layout().lines;
    ASSERT_GT(lines.size(), 1u);
    std::u32string joined;
    // The last line is left out because it ends with the text itself. The total length of the
    // lines so far gives each break's position, which works because there are no spaces that
    // wrapping could drop.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      joined += DecodeUtf8(lines[i].text);
      EXPECT_TRUE(wordEnds.count(joined.size())) << "a line ends inside a word: " << lines[i].text;
    }
    joined += DecodeUtf8(lines.back().text);
    EXPECT_EQ(joined, all) << "no letter lost or repeated";
  }
}
