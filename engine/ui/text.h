#pragma once
// Text: a label drawn with the game's font. It wraps inside its rectangle
// (or overflows), aligns in nine ways, has an optional outline and bold face,
// and understands two rich-text tags:
//   <color=#RRGGBB>..</color>  (or #RRGGBBAA)
//   <link="id">..</link>       a clickable run; FindLinkAt() names it
// Line layout uses the installed TextMetrics: the SDL font's glyph advances
// when a font is loaded, else a fixed approximation (headless tests), so the
// same text wraps the same way whenever the same metrics are in place.
//
// Every script is laid out the same way: each line is cut into runs of one
// style, one script and one direction (the Unicode bidirectional algorithm,
// through GNU FriBidi), the runs are put in visual order, and each run is
// measured as one shaped piece (joined Arabic, Devanagari and Thai marks).
// A paragraph whose first strong letter is right-to-left is RTL: its left
// and right alignments swap, so it sits against the right edge of its rect.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// Glyph metrics used for layout. Widths scale linearly with the font size.
// The writing system of a run; it picks the shaping rules and the font.
enum class TextScript : uint8_t { Common, Latin, Cyrillic, Greek, Arabic, Hebrew, Devanagari, Thai, Han, Other };
// The ISO 15924 tag of a script ("Arab", "Deva", "Thai"...; "Zyyy" for Common).
const char* ScriptTag(TextScript script);
// The script of one code point (Common for spaces, digits and punctuation).
TextScript ScriptOf(char32_t c);
// A combining mark (drawn over or under the letter before it, no advance).
bool IsCombiningMark(char32_t c);

// Font resources: a name the game gives a Text's `font` -> font files
// (file names looked up in the system's font directories). Unregistered
// names use the default face.
struct FontFace {
  std::string regular, bold;
};
void RegisterFontFace(const std::string& name, FontFace files);
const FontFace* FindFontFace(const std::string& name);

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Advance of one code point at font size `size`.
  virtual float Advance(char32_t codepoint, float size, bool bold) const = 0;
  // Width of a run shaped as one piece, in the given font (a resource name;
  // "" = the default face). The default sums the single advances.
  virtual float MeasureRun(std::u32string_view run, TextScript script, bool rtl, const std::string& font, bool bold,
                           float size) const;
  // Distance between baselines at font size `size`.
  virtual float LineHeight(float size) const { return size * 1.36f; }

  // The process-wide metrics (an approximation until a back-end installs
  // its font's). The pointer must stay valid while installed.
  static const TextMetrics& Current();
  static void Install(const TextMetrics* metrics);  // nullptr = approximation
};

// One laid-out line: its visible text, width and coloured/linked runs.
struct TextRun {
  std::string text;
  float x = 0, width = 0;  // offset from the line start, in design pixels
  Color color;
  bool hasColor = false;
  std::string link;
  TextScript script = TextScript::Common;
  bool rtl = false;  // shaped right to left (its characters stay in logical order)
};
struct TextLine {
  std::string text;  // plain text of the line
  float width = 0;
  std::vector<TextRun> runs;  // in visual order, left to right
};
struct TextLayout {
  std::vector<TextLine> lines;
  float fontSize = 0;  // after best fit
  float lineHeight = 0;
  float width = 0, height = 0;  // of the block
  bool rtl = false;             // the paragraph direction (first strong letter)
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  int fontSize = 36;
  bool bold = false;
  // The font resource name ("" = the default face). The back-end maps it to a
  // face and falls back per script to faces that have the glyphs.
  std::string font;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Wrap lines at the rectangle's width (else they overflow horizontally).
  bool wrap = true;
  // Shrink the font (down to minFontSize) until the text fits the rectangle.
  bool bestFit = false;
  int minFontSize = 10;
  float lineSpacing = 1.f;
  bool richText = true;
  // Outline drawn around the glyphs, width in design pixels.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  // An italic-like slant: the top edge of every glyph box is drawn this many
  // design pixels to the right of its bottom edge (0 = upright).
  float skew = 0;

  // A text caret (input fields): drawn before the character at caretIndex
  // of a single-line text (-1 or past the end: after the last character).
  bool caret = false;
  int caretIndex = -1;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Tag-free text (what a player reads).
  std::string plainText() const;

  // Layout for the current rectangle; cached until text, size or style change.
  const TextLayout& Layout() const;
  // The alignment column actually used: 0 left, 1 centre, 2 right (left and
  // right swap for a right-to-left paragraph).
  int AlignColumn() const;
  // Size of the text without wrapping limits (for layout groups).
  Vec2 PreferredSize() const;
  // The link id under a world point, or "" when none.
  std::string FindLinkAt(Vec2 world) const;
  // Changes each time the laid-out content changes (render caches key on it).
  uint64_t revision() const { return revision_; }

 private:
  std::string text_;
  uint64_t revision_ = 1;
  mutable TextLayout layout_;
  mutable uint64_t layoutKey_ = 0;
  mutable Vec2 layoutSize_{-1, -1};
  mutable Vec2 preferred_{0, 0};
  mutable uint64_t preferredKey_ = 0;
};

// Splits UTF-8 text into code points (invalid bytes read as U+FFFD).
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);
size_t Utf8Length(std::string_view s);

}  // namespace engine
