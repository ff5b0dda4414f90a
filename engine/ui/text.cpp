/*
 * Turns a UTF-8 label, optionally carrying colour and link tags, into measured lines of runs for
 * drawing and hit-testing. Parse yields styled code points, ParagraphDirection picks one base
 * direction, Wrap cuts lines in logical order by summed advances, and BuildLine splits each line
 * into runs, orders them visually and measures them. Layout drives that chain, repeats wrapping
 * and building at smaller sizes for best fit, and caches the result under a hash of its inputs.
 * PreferredSize runs the chain once without wrapping. All measuring goes through one global
 * metrics pointer, which is part of both cache keys.
 */
#include "engine/ui/text.h"

#include <fribidi.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace engine {

// ---------------------------------------------------------------- scripts

TextScript ScriptOf(char32_t c) {
  // Setting bit 0x20 folds upper case onto lower case, so one range test covers both: 'A' (0x41)
  // becomes 0x61. Neighbouring symbols stay outside, as '@' becomes 0x60 and '[' becomes 0x7B.
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? TextScript::Latin : TextScript::Common;
  // The multiplication and division signs (0xD7, 0xF7) sit among the accented letters but are
  // symbols.
  if (c < 0x250) return (c == 0xD7 || c == 0xF7 || c < 0xC0) ? TextScript::Common : TextScript::Latin;
  if (c < 0x300) return TextScript::Latin;   // IPA, modifier letters
  if (c < 0x370) return TextScript::Common;  // combining diacritics follow their letter
  if (c < 0x400) return TextScript::Greek;
  if (c < 0x530) return TextScript::Cyrillic;
  if (c >= 0x590 && c < 0x600) return TextScript::Hebrew;
  if ((c >= 0x600 && c < 0x700) || (c >= 0x750 && c < 0x780) || (c >= 0x8A0 && c < 0x900) ||
      (c >= 0xFB50 && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00)) {
    // Arabic digits and punctuation are Arabic too: they take the Arabic face.
    return TextScript::Arabic;
  }
  // The danda signs 0x964 and 0x965 are shared by several Indic scripts, so they stay Common and
  // take their neighbours' script in BuildLine.
  if (c >= 0x900 && c < 0x980) return (c == 0x964 || c == 0x965) ? TextScript::Common : TextScript::Devanagari;
  if (c >= 0xA8E0 && c < 0xA900) return TextScript::Devanagari;
  if (c >= 0xE00 && c < 0xE80) return TextScript::Thai;
  if (c >= 0x1E00 && c < 0x1F00) return TextScript::Latin;  // Vietnamese precomposed letters
  if (c >= 0x2000 && c < 0x2C00) return TextScript::Common;  // punctuation, symbols, currency
  // Ideographs, kana, Hangul syllables and full-width forms share one value, so text mixing them
  // is not cut into runs by script.
  if ((c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xF900 && c < 0xFB00) ||
      (c >= 0xFF00 && c < 0xFFF0))
    return TextScript::Han;
  if (c >= 0x1F000) return TextScript::Common;  // emoji and pictographs
  // Scripts without a range above, such as Armenian, end here. Unlike Common, Other does not take
  // on the script of its neighbours in BuildLine.
  return TextScript::Other;
}

const char* ScriptTag(TextScript script) {
  switch (script) {
    case TextScript::Latin: return "Latn";
    case TextScript::Cyrillic: return "Cyrl";
    case TextScript::Greek: return "Grek";
    case TextScript::Arabic: return "Arab";
    case TextScript::Hebrew: return "Hebr";
    case TextScript::Devanagari: return "Deva";
    case TextScript::Thai: return "Thai";
    case TextScript::Han: return "Hani";
    case TextScript::Other: return "Zzzz";
    case TextScript::Common: break;
  }
  return "Zyyy";
}

// The answer has three uses: ApproxMetrics gives a mark no width, Wrap does not start a wrapped
// line with one, and BuildLine keeps it in the run of the letter before it. The zero-width joiners
// 0x200C and 0x200D count as marks for the same reasons. 0x5BE is left out because the Hebrew
// maqaf is a visible hyphen with its own width.
bool IsCombiningMark(char32_t c) {
  return (c >= 0x300 && c < 0x370) || (c >= 0x483 && c < 0x48A) || (c >= 0x591 && c < 0x5C8 && c != 0x5BE) ||
         (c >= 0x610 && c < 0x61B) || (c >= 0x64B && c < 0x660) || c == 0x670 || (c >= 0x6D6 && c < 0x6DD) ||
         (c >= 0x6DF && c < 0x6E5) || (c >= 0x6E7 && c < 0x6E9) || (c >= 0x6EA && c < 0x6EE) ||
         (c >= 0x8D3 && c < 0x900 && c != 0x8E2) || (c >= 0x900 && c < 0x904) || (c >= 0x93A && c < 0x93D) ||
         (c >= 0x93E && c < 0x950) || (c >= 0x951 && c < 0x958) || (c >= 0x962 && c < 0x964) || c == 0xE31 ||
         (c >= 0xE34 && c < 0xE3B) || (c >= 0xE47 && c < 0xE4F) || (c >= 0x1AB0 && c < 0x1B00) ||
         (c >= 0x1DC0 && c < 0x1E00) || (c >= 0x20D0 && c < 0x2100) || (c >= 0xFE20 && c < 0xFE30) ||
         c == 0x200C || c == 0x200D;
}

namespace {
// The map is built on first use, so a registration made during static initialization finds it
// ready.
std::unordered_map<std::string, FontFace>& FaceRegistry() {
  static std::unordered_map<std::string, FontFace> r;
  return r;
}
}  // namespace

void RegisterFontFace(const std::string& name, FontFace files) { FaceRegistry()[name] = std::move(files); }
// The pointer leads to the map's own entry. It survives later insertions, and registering the same
// name again changes the files seen through it.
const FontFace* FindFontFace(const std::string& name) {
  auto& r = FaceRegistry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

// Script, direction and font are ignored here, so metrics that do not override this measure a run
// by the same advances Wrap adds up.
float TextMetrics::MeasureRun(std::u32string_view run, TextScript, bool, const std::string&, bool bold,
                              float size) const {
  float w = 0;
  for (char32_t c : run) w += Advance(c, size, bold);
  return w;
}

// ---------------------------------------------------------------- UTF-8

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the sequence length: 0xE2 >> 4 is 14, so three bytes. A
    // stray continuation byte such as 0x80 matches no pattern and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length check also keeps the loop below from reading past the end when the text stops in
    // the middle of a sequence.
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. For E2 82 AC
    // the value goes 0x2, 0x82, 0x20AC, the euro sign.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so valid characters after a broken sequence survive: E2 41
      // 42 decodes to U+FFFD, 'A', 'B'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Each continuation byte carries six bits under the prefix 0x80, and the lead byte holds the rest.
// 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte letter counts once.
// The result equals the length of DecodeUtf8's output for well-formed text; a stray continuation
// byte counts nothing here but decodes to one U+FFFD.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// ---------------------------------------------------------------- metrics

namespace {

// A line may break on either side of these characters, which lets Chinese or Japanese text wrap
// without spaces.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x1F300 && c <= 0x1FAFF);
}

// Widths are fractions of the font size: 'A' at size 20 is 0.65 * 20 = 13, or 13.65 in bold. Marks
// are tested first so that no later case gives them a width.
class ApproxMetrics : public TextMetrics {
 public:
  float Advance(char32_t c, float size, bool bold) const override {
    float w;
    if (IsCombiningMark(c))
      w = 0;
    else if (c == ' ')
      w = 0.26f;
    else if (IsWide(c))
      w = 1.0f;
    else if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == ':' || c == ';' || c == '!' ||
             c == '|' || c == '\'')
      w = 0.28f;
    else if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
      w = 0.85f;
    else if (c >= 'A' && c <= 'Z')
      w = 0.65f;
    else
      w = 0.55f;
    return w * size * (bold ? 1.05f : 1.f);
  }
};

const ApproxMetrics kApprox;
// Read everywhere without a null check; Install upholds that by putting kApprox in place of a null
// pointer.
const TextMetrics* gMetrics = &kApprox;

bool IsBreakable(char32_t c) { return c == ' ' || IsWide(c); }

// A styled character of the parsed text.
struct Glyph {
  char32_t c;
  int style;  // index into styles
};
// A nested tag copies the enclosing style and changes one attribute, so a link inside a colour
// carries both. hasColor tells a colour set by a tag from the default value.
struct Style {
  Color color;
  bool hasColor = false;
  std::string link;
};

// Writes `out` only on success. "#FF8000" gives 255, 128, 0 and the preset alpha 255, so about 1,
// 0.5, 0, 1.
bool ParseHexColor(std::string_view hex, Color& out) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned b = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = hex[i * 2 + k];
      int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) return false;
      b = b * 16 + static_cast<unsigned>(d);
    }
    v[i] = b;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

// Splits rich text into glyphs and styles. Unknown tags stay as text.
void Parse(const std::string& text, bool rich, std::vector<Glyph>& glyphs, std::vector<Style>& styles) {
  std::u32string cps = DecodeUtf8(text);
  styles.assign(1, Style{});
  // Holds indices into `styles`, because push_back can move the elements. Index 0, the default
  // style, is never popped, so back() is valid throughout.
  std::vector<int> stack{0};
  for (size_t i = 0; i < cps.size(); ++i) {
    if (rich && cps[i] == '<') {
      size_t close = cps.find('>', i);
      // A '<' with no '>' after it is kept as an ordinary character.
      if (close != std::u32string::npos) {
        std::string tag = EncodeUtf8(cps.substr(i + 1, close - i - 1));
        Style s = styles[stack.back()];
        bool handled = true;
        if (tag.rfind("color=", 0) == 0) {
          std::string v = tag.substr(6);
          if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
          Color c;
          if (ParseHexColor(v, c)) {
            s.color = c;
            s.hasColor = true;
            styles.push_back(s);
            stack.push_back(static_cast<int>(styles.size()) - 1);
          } else {
            // A colour that does not parse leaves the whole tag visible as text.
            handled = false;
          }
        } else if (tag.rfind("link=", 0) == 0) {
          std::string v = tag.substr(5);
          if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
          s.link = v;
          styles.push_back(s);
          stack.push_back(static_cast<int>(styles.size()) - 1);
        } else if (tag == "/color" || tag == "/link") {
          // Either closing tag ends the innermost open style, whichever kind opened it. A surplus
          // closing tag is swallowed without touching the default style.
          if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "u" || tag == "/u") {
          // accepted and ignored: one face per text
        } else {
          handled = false;
        }
        if (handled) {
          // Stops on the '>'; the loop's ++i then steps past it.
          i = close;
          continue;
        }
      }
    }
    glyphs.push_back({cps[i], stack.back()});
  }
}

struct WorkLine {
  size_t begin, end;  // glyph range, end exclusive, trailing spaces trimmed
  float width;
};

bool IsThai(char32_t c) { return c >= 0xE00 && c < 0xE80; }

// Thai writes no spaces between words: libthai's dictionary finds the word
// boundaries. Marks `breakBefore[i]` for every glyph a line may start at
// inside a run of Thai letters.
void ThaiWordBreaks(const std::vector<Glyph>& g, std::vector<uint8_t>& breakBefore) {
  // Loading the dictionary is costly, so each thread creates one breaker on first use, keeps it
  // for later calls and frees it at thread exit.
  struct Breaker {
    ThBrk* brk = th_brk_new(nullptr);
    ~Breaker() {
      if (brk) th_brk_delete(brk);
    }
  };
  thread_local Breaker breaker;
  thread_local std::vector<thwchar_t> run;
  thread_local std::vector<int> pos;
  // Without a dictionary no breaks are marked, and Wrap treats a stretch of Thai as one long word.
  if (!breaker.brk) return;
  for (size_t i = 0; i < g.size();) {
    if (!IsThai(g[i].c)) {
      ++i;
      continue;
    }
    size_t b = i;
    while (i < g.size() && IsThai(g[i].c)) ++i;
    run.clear();
    for (size_t k = b; k < i; ++k) run.push_back(static_cast<thwchar_t>(g[k].c));
    // libthai reads the text up to a terminating zero.
    run.push_back(0);
    pos.resize(i - b + 1);
    int n = th_brk_wc_find_breaks(breaker.brk, run.data(), pos.data(), pos.size());
    // Positions count from the start of the run, so adding b gives glyph indices: offset 3 in a
    // run starting at glyph 5 marks glyph 8. Offsets at either end of the run are not inside it
    // and are dropped.
    for (int k = 0; k < n; ++k)
      if (pos[k] > 0 && static_cast<size_t>(pos[k]) < i - b) breakBefore[b + static_cast<size_t>(pos[k])] = 1;
  }
}

void Wrap(const std::vector<Glyph>& g, float size, bool bold, float maxWidth, bool wrap, std::vector<WorkLine>& out) {
  // Works greedily in one pass, filling a line until the next glyph would not fit and then cutting
  // at the latest break opportunity. At least one line comes out, so empty text gives one empty
  // line, and a final '\n' adds another. A maxWidth of 0 or less turns wrapping off, leaving only
  // the '\n' breaks.
  const TextMetrics& m = *gMetrics;
  thread_local std::vector<uint8_t> breakBefore;
  // The buffer is reused between calls, so marks from the previous text must be cleared.
  breakBefore.assign(g.size(), 0);
  if (wrap && maxWidth > 0 && std::any_of(g.begin(), g.end(), [](const Glyph& x) { return IsThai(x.c); }))
    ThaiWordBreaks(g, breakBefore);
  size_t lineStart = 0;
  float width = 0;
  size_t lastBreak = std::string::npos;  // index of a break opportunity (after this glyph)
  float widthAtBreak = 0;
  // Trailing spaces are dropped from range and width, so they do not shift centred or
  // right-aligned lines. A range of spaces alone becomes an empty line.
  auto push = [&](size_t b, size_t e) {
    size_t end = e;
    while (end > b && g[end - 1].c == ' ') --end;
    float w = 0;
    for (size_t k = b; k < end; ++k) w += m.Advance(g[k].c, size, bold);
    out.push_back({b, end, w});
  };
  for (size_t i = 0; i < g.size(); ++i) {
    char32_t c = g[i].c;
    if (c == '\n') {
      push(lineStart, i);
      lineStart = i + 1;
      width = 0;
      lastBreak = std::string::npos;
      continue;
    }
    float adv = m.Advance(c, size, bold);
    // The 0.01 absorbs rounding in the summed widths. Requiring i > lineStart leaves at least one
    // glyph on a line however narrow the rectangle is, so no empty lines are made. Spaces may hang
    // over the edge, and a mark stays with its letter.
    if (wrap && maxWidth > 0 && width + adv > maxWidth + 0.01f && i > lineStart && c != ' ' &&
        !IsCombiningMark(c)) {
      // lastBreak is the final glyph kept on the old line. If "ab cd" overflows at 'd', lastBreak
      // is 2: the line becomes "ab" after trimming, and the next one starts at 'c'.
      if (lastBreak != std::string::npos && lastBreak >= lineStart) {
        push(lineStart, lastBreak + 1);
        lineStart = lastBreak + 1;
        while (lineStart < i && g[lineStart].c == ' ') ++lineStart;
        width = 0;
        // Glyphs between the break and i move down with the new line, so their widths are counted
        // again; glyph i itself is added below.
        for (size_t k = lineStart; k < i; ++k) width += m.Advance(g[k].c, size, bold);
      } else {
        push(lineStart, i);  // a word longer than the line breaks anywhere
        lineStart = i;
        width = 0;
      }
      // The old opportunity lies on the finished line and must not be used for the new one.
      lastBreak = std::string::npos;
    }
    width += adv;
    if (IsBreakable(c)) {
      lastBreak = i;
      widthAtBreak = width;
    } else if (i + 1 < g.size() && (IsWide(g[i + 1].c) || breakBefore[i + 1])) {
      // A break before the next glyph is stored as a break after this one, so the cut above
      // handles both kinds alike.
      lastBreak = i;
    }
  }
  (void)widthAtBreak;
  push(lineStart, g.size());
}

// ---------------------------------------------------------------- bidi and runs

struct BidiInfo {
  bool rtl = false;     // paragraph direction
  bool mixed = false;   // any right-to-left character at all
};

// The first scan is a cheap range test that lets purely left-to-right text skip FriBidi. The
// second takes the first strong letter, passing over digits and punctuation: "12" followed by
// Hebrew is right-to-left. One direction serves the whole text, even across '\n'.
BidiInfo ParagraphDirection(const std::vector<Glyph>& g) {
  BidiInfo info;
  for (const Glyph& x : g)
    if (x.c >= 0x590 && (x.c < 0x900 || (x.c >= 0xFB1D && x.c < 0xFF00) || (x.c >= 0x10800 && x.c < 0x10FFF) ||
                         (x.c >= 0x1E800 && x.c < 0x1EFFF))) {
      info.mixed = true;
      break;
    }
  if (!info.mixed) return info;
  for (const Glyph& x : g) {
    FriBidiCharType t = fribidi_get_bidi_type(x.c);
    if (FRIBIDI_IS_LETTER(t)) {
      info.rtl = FRIBIDI_IS_RTL(t);
      break;
    }
  }
  return info;
}

// Embedding levels of one line (even = left to right) by the Unicode
// bidirectional algorithm, with the paragraph's base direction.
void LineLevels(const std::vector<Glyph>& g, size_t b, size_t e, const BidiInfo& bidi, std::vector<uint8_t>& levels) {
  size_t n = e - b;
  // These base levels are also the result when there is nothing to reorder or when FriBidi fails
  // below.
  levels.assign(n, bidi.rtl ? 1 : 0);
  if (!bidi.mixed || n == 0) return;
  std::vector<FriBidiChar> str(n);
  for (size_t k = 0; k < n; ++k) str[k] = g[b + k].c;
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> lv(n);
  fribidi_get_bidi_types(str.data(), static_cast<FriBidiStrIndex>(n), types.data());
  // A currency sign stays in front of its amount ("$12.00" reads the same
  // inside Arabic): it counts as part of the number.
  for (size_t k = 0; k + 1 < n; ++k)
    if (types[k] == FRIBIDI_TYPE_ET && types[k + 1] == FRIBIDI_TYPE_EN &&
        (str[k] == '$' || (str[k] >= 0x20A0 && str[k] < 0x20C0) || str[k] == 0xA3 || str[k] == 0xA5))
      types[k] = FRIBIDI_TYPE_EN;
  // Must follow the currency change, since bracket types are derived from the character types.
  fribidi_get_bracket_types(str.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
  FriBidiParType base = bidi.rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // A return value of 0 signals failure; on success it is the highest level plus one.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                          lv.data()) == 0)
    return;
  for (size_t k = 0; k < n; ++k) levels[k] = static_cast<uint8_t>(lv[k]);
}

// Cuts glyphs [b, e) into runs of one style, script and level, orders them
// visually and measures each as one shaped piece.
void BuildLine(const std::vector<Glyph>& g, const std::vector<Style>& styles, size_t b, size_t e,
               const BidiInfo& bidi, float fs, bool bold, const std::string& font, TextLine& line) {
  const TextMetrics& m = *gMetrics;
  // Both buffers keep their memory between calls and are refilled for each line.
  thread_local std::vector<uint8_t> levels;
  thread_local std::vector<TextScript> scripts;
  LineLevels(g, b, e, bidi, levels);
  size_t n = e - b;
  // Spaces, digits and punctuation take the script of the letters before
  // them (or after them, at the start of the line).
  scripts.assign(n, TextScript::Common);
  TextScript last = TextScript::Common;
  for (size_t k = 0; k < n; ++k) {
    TextScript sc = ScriptOf(g[b + k].c);
    if (sc == TextScript::Common) sc = last;
    scripts[k] = sc;
    if (sc != TextScript::Common) last = sc;
  }
  // After the forward pass only characters ahead of the first letter are still Common; this pass
  // gives them that letter's script. A line without letters stays Common.
  TextScript next = TextScript::Common;
  for (size_t k = n; k-- > 0;) {
    if (scripts[k] == TextScript::Common)
      scripts[k] = next;
    else
      next = scripts[k];
  }
  struct Piece {
    size_t begin, end;
    uint8_t level;
  };
  std::vector<Piece> pieces;
  for (size_t k = 0; k < n; ++k) {
    // A mark joins the current piece whatever its own style, script or level, so it is shaped with
    // its letter even if a tag falls between them. At the start of a line it opens a piece of its
    // own.
    bool mark = IsCombiningMark(g[b + k].c);
    if (!pieces.empty() &&
        (mark || (levels[k] == pieces.back().level && scripts[k] == scripts[pieces.back().begin - b] &&
                  g[b + k].style == g[pieces.back().begin].style))) {
      pieces.back().end = b + k + 1;
      continue;
    }
    pieces.push_back({b + k, b + k + 1, levels[k]});
  }
  // Visual order: from the highest level down to the lowest odd one, every
  // maximal sequence of pieces at that level or above is reversed.
  uint8_t maxLevel = 0, minOdd = 255;
  for (auto& p : pieces) {
    maxLevel = std::max(maxLevel, p.level);
    if (p.level & 1) minOdd = std::min(minOdd, p.level);
  }
  // Pieces A B C D at levels 0 1 2 1: level 2 reverses C alone, then level 1 reverses B C D,
  // giving A D C B. The number C thus stays between its right-to-left neighbours.
  for (int lvl = maxLevel; lvl >= static_cast<int>(minOdd) && lvl > 0; --lvl) {
    for (size_t i = 0; i < pieces.size();) {
      if (pieces[i].level < lvl) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < pieces.size() && pieces[j].level >= lvl) ++j;
      std::reverse(pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
      i = j;
    }
  }
  float x = 0;
  std::u32string all, run;
  all.reserve(n);
  for (size_t k = b; k < e; ++k) all.push_back(g[k].c);
  for (const Piece& p : pieces) {
    // Characters inside a run stay in logical order even when it is right-to-left; only whole
    // pieces were reordered. `all` starts at glyph b, hence the offsets.
    run.assign(all.begin() + static_cast<long>(p.begin - b), all.begin() + static_cast<long>(p.end - b));
    TextRun r;
    r.script = scripts[p.begin - b];
    r.rtl = (p.level & 1) != 0;
    r.x = x;
    r.width = m.MeasureRun(run, r.script, r.rtl, font, bold, fs);
    const Style& st = styles[g[p.begin].style];
    r.color = st.color;
    r.hasColor = st.hasColor;
    r.link = st.link;
    r.text = EncodeUtf8(run);
    x += r.width;
    line.runs.push_back(std::move(r));
  }
  // The width is the sum of the shaped runs, which can differ from the advances Wrap added up. The
  // line's text is in logical order, unlike its runs.
  line.width = x;
  line.text = EncodeUtf8(all);
}

}  // namespace

const TextMetrics& TextMetrics::Current() { return *gMetrics; }
// Text objects are not told of the change; the pointer is hashed into their cache keys, so a
// different one makes them lay out again on the next query.
void TextMetrics::Install(const TextMetrics* metrics) { gMetrics = metrics ? metrics : &kApprox; }

// ---------------------------------------------------------------- Text

void Text::SetText(std::string text) {
  // Setting the same text again keeps the revision, so cached layouts stay valid.
  if (text == text_) return;
  text_ = std::move(text);
  ++revision_;
}

// Parses with the same rules as Layout, so unknown tags remain in the result, and with richText
// off every tag does.
std::string Text::plainText() const {
  std::vector<Glyph> g;
  std::vector<Style> s;
  Parse(text_, richText, g, s);
  std::u32string out;
  for (auto& x : g) out.push_back(x.c);
  return EncodeUtf8(out);
}

const TextLayout& Text::Layout() const {
  Vec2 size = const_cast<Text*>(this)->transform().Size();
  size_t h = std::hash<uint64_t>{}(revision_);
  // Each step also folds in the hash so far, so the order of the values matters. A new field that
  // affects layout has to be mixed in here, or changing it would return the stale layout.
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(fontSize));
  mix(bold);
  mix(wrap);
  mix(bestFit);
  mix(static_cast<size_t>(minFontSize));
  mix(richText);
  mix(static_cast<size_t>(lineSpacing * 1000));
  mix(reinterpret_cast<size_t>(gMetrics));
  mix(std::hash<std::string>{}(font));
  // The low bit makes the key non-zero, so it cannot match the initial layoutKey_ of 0 and the
  // first call does the work.
  uint64_t key = h | 1;
  if (key == layoutKey_ && size == layoutSize_) return layout_;
  layoutKey_ = key;
  layoutSize_ = size;

  std::vector<Glyph> glyphs;
  std::vector<Style> styles;
  Parse(text_, richText, glyphs, styles);
  const TextMetrics& m = *gMetrics;
  float fs = static_cast<float>(std::max(1, fontSize));
  BidiInfo bidi = ParagraphDirection(glyphs);
  std::vector<WorkLine> lines;
  std::vector<TextLine> built;
  // Without bestFit this runs once. Otherwise each pass wraps again at a smaller size, since a
  // smaller font can also need fewer lines.
  for (;;) {
    lines.clear();
    built.clear();
    Wrap(glyphs, fs, bold, size.x, wrap, lines);
    float maxW = 0;
    for (auto& wl : lines) {
      built.emplace_back();
      BuildLine(glyphs, styles, wl.begin, wl.end, bidi, fs, bold, font, built.back());
      maxW = std::max(maxW, built.back().width);
    }
    // At minFontSize the result is accepted even if it still overflows.
    if (!bestFit || fs <= minFontSize) break;
    float hgt = m.LineHeight(fs) * lineSpacing * lines.size();
    if (hgt <= size.y + 0.5f && maxW <= size.x + 0.5f) break;
    // Shrinks by 6 percent but by at least 1, so the loop ends: 36 goes to 33.84, while 12 goes to
    // 11. The outer max stops it at minFontSize.
    fs = std::max<float>(static_cast<float>(minFontSize), fs - std::max(1.f, fs * 0.06f));
  }
  TextLayout out;
  out.fontSize = fs;
  out.lineHeight = m.LineHeight(fs) * lineSpacing;
  out.rtl = bidi.rtl;
  for (auto& line : built) {
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
  }
  out.height = out.lineHeight * out.lines.size();
  layout_ = std::move(out);
  return layout_;
}

Vec2 Text::PreferredSize() const {
  // Rectangle size, wrap and bestFit are left out of this key because the measurement uses none of
  // them: it takes the full fontSize and breaks only at '\n'.
  size_t h = std::hash<uint64_t>{}(revision_);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(fontSize));
  mix(bold);
  mix(richText);
  mix(static_cast<size_t>(lineSpacing * 1000));
  mix(reinterpret_cast<size_t>(gMetrics));
  mix(std::hash<std::string>{}(font));
  uint64_t key = h | 1;
  if (key == preferredKey_) return preferred_;
  preferredKey_ = key;
  std::vector<Glyph> glyphs;
  std::vector<Style> styles;
  Parse(text_, richText, glyphs, styles);
  std::vector<WorkLine> lines;
  float fs = static_cast<float>(std::max(1, fontSize));
  Wrap(glyphs, fs, bold, 0, false, lines);
  BidiInfo bidi = ParagraphDirection(glyphs);
  float w = 0;
  for (auto& l : lines) {
    TextLine line;
    BuildLine(glyphs, styles, l.begin, l.end, bidi, fs, bold, font, line);
    w = std::max(w, line.width);
  }
  // Rounded up so that a rectangle of this size is no narrower than the longest measured line.
  preferred_ = {std::ceil(w), std::ceil(gMetrics->LineHeight(fs) * lineSpacing * lines.size())};
  return preferred_;
}

int Text::AlignColumn() const {
  // The anchors run in rows of three, so the remainder is the column and the quotient the row:
  // MiddleRight is 5, column 2 of row 1. Centred text needs no layout here, as mirroring leaves
  // column 1 in place.
  int col = static_cast<int>(alignment) % 3;
  if (col != 1 && Layout().rtl) col = 2 - col;
  return col;
}

std::string Text::FindLinkAt(Vec2 world) const {
  const TextLayout& lay = Layout();
  RectTransform& rt = const_cast<Text*>(this)->transform();
  Vec2 size = rt.Size();
  Vec2 local = rt.WorldToLocal(world);
  // Local coordinates relative to the rect's lower-left corner.
  Vec2 p = local + rt.pivot * size;
  int col = AlignColumn();
  int row = static_cast<int>(alignment) / 3;
  // The y axis points up, so this is the upper edge of the text block. With a rectangle 100 high
  // and text 40 high it is 100, 70 or 40 for the upper, middle and lower rows.
  float top = row == 0 ? size.y : row == 1 ? (size.y + lay.height) / 2 : lay.height;
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const TextLine& line = lay.lines[i];
    float y1 = top - lay.lineHeight * i, y0 = y1 - lay.lineHeight;
    if (p.y < y0 || p.y > y1) continue;
    // Each line is aligned by its own width. Run offsets are already visual, so right-to-left text
    // needs no special case here.
    float x0 = col == 0 ? 0 : col == 1 ? (size.x - line.width) / 2 : size.x - line.width;
    for (auto& r : line.runs)
      if (!r.link.empty() && p.x >= x0 + r.x && p.x <= x0 + r.x + r.width) return r.link;
  }
  return "";
}

}  // namespace engine
