#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

// ---------------------------------------------------------------- UTF-8

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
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
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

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

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// ---------------------------------------------------------------- metrics

namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x1F300 && c <= 0x1FAFF);
}

class ApproxMetrics : public TextMetrics {
 public:
  float Advance(char32_t c, float size, bool bold) const override {
    float w;
    if (c == ' ')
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
const TextMetrics* gMetrics = &kApprox;

bool IsBreakable(char32_t c) { return c == ' ' || IsWide(c); }

// A styled character of the parsed text.
struct Glyph {
  char32_t c;
  int style;  // index into styles
};
struct Style {
  Color color;
  bool hasColor = false;
  std::string link;
};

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
  std::vector<int> stack{0};
  for (size_t i = 0; i < cps.size(); ++i) {
    if (rich && cps[i] == '<') {
      size_t close = cps.find('>', i);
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
            handled = false;
          }
        } else if (tag.rfind("link=", 0) == 0) {
          std::string v = tag.substr(5);
          if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
          s.link = v;
          styles.push_back(s);
          stack.push_back(static_cast<int>(styles.size()) - 1);
        } else if (tag == "/color" || tag == "/link") {
          if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "u" || tag == "/u") {
          // accepted and ignored: one face per text
        } else {
          handled = false;
        }
        if (handled) {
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

void Wrap(const std::vector<Glyph>& g, float size, bool bold, float maxWidth, bool wrap, std::vector<WorkLine>& out) {
  const TextMetrics& m = *gMetrics;
  size_t lineStart = 0;
  float width = 0;
  size_t lastBreak = std::string::npos;  // index of a break opportunity (after this glyph)
  float widthAtBreak = 0;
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
    if (wrap && maxWidth > 0 && width + adv > maxWidth + 0.01f && i > lineStart && c != ' ') {
      if (lastBreak != std::string::npos && lastBreak >= lineStart) {
        push(lineStart, lastBreak + 1);
        lineStart = lastBreak + 1;
        while (lineStart < i && g[lineStart].c == ' ') ++lineStart;
        width = 0;
        for (size_t k = lineStart; k < i; ++k) width += m.Advance(g[k].c, size, bold);
      } else {
        push(lineStart, i);  // a word longer than the line breaks anywhere
        lineStart = i;
        width = 0;
      }
      lastBreak = std::string::npos;
    }
    width += adv;
    if (IsBreakable(c)) {
      lastBreak = i;
      widthAtBreak = width;
    } else if (i + 1 < g.size() && IsWide(g[i + 1].c)) {
      lastBreak = i;
    }
  }
  (void)widthAtBreak;
  push(lineStart, g.size());
}

}  // namespace

const TextMetrics& TextMetrics::Current() { return *gMetrics; }
void TextMetrics::Install(const TextMetrics* metrics) { gMetrics = metrics ? metrics : &kApprox; }

// ---------------------------------------------------------------- Text

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ++revision_;
}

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
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(fontSize));
  mix(bold);
  mix(wrap);
  mix(bestFit);
  mix(static_cast<size_t>(minFontSize));
  mix(richText);
  mix(static_cast<size_t>(lineSpacing * 1000));
  mix(reinterpret_cast<size_t>(gMetrics));
  uint64_t key = h | 1;
  if (key == layoutKey_ && size == layoutSize_) return layout_;
  layoutKey_ = key;
  layoutSize_ = size;

  std::vector<Glyph> glyphs;
  std::vector<Style> styles;
  Parse(text_, richText, glyphs, styles);
  const TextMetrics& m = *gMetrics;
  float fs = static_cast<float>(std::max(1, fontSize));
  std::vector<WorkLine> lines;
  for (;;) {
    lines.clear();
    Wrap(glyphs, fs, bold, size.x, wrap, lines);
    if (!bestFit || fs <= minFontSize) break;
    float hgt = m.LineHeight(fs) * lineSpacing * lines.size();
    float maxW = 0;
    for (auto& l : lines) maxW = std::max(maxW, l.width);
    if (hgt <= size.y + 0.5f && maxW <= size.x + 0.5f) break;
    fs = std::max<float>(static_cast<float>(minFontSize), fs - std::max(1.f, fs * 0.06f));
  }
  TextLayout out;
  out.fontSize = fs;
  out.lineHeight = m.LineHeight(fs) * lineSpacing;
  for (auto& wl : lines) {
    TextLine line;
    line.width = wl.width;
    float x = 0;
    int cur = -1;
    std::u32string all, run;
    float runX = 0;
    auto flush = [&]() {
      if (cur < 0 || run.empty()) return;
      TextRun r;
      r.text = EncodeUtf8(run);
      r.x = runX;
      r.width = x - runX;
      r.color = styles[cur].color;
      r.hasColor = styles[cur].hasColor;
      r.link = styles[cur].link;
      line.runs.push_back(std::move(r));
      run.clear();
    };
    for (size_t k = wl.begin; k < wl.end; ++k) {
      if (glyphs[k].style != cur) {
        flush();
        cur = glyphs[k].style;
        runX = x;
      }
      run.push_back(glyphs[k].c);
      all.push_back(glyphs[k].c);
      x += m.Advance(glyphs[k].c, fs, bold);
    }
    flush();
    line.text = EncodeUtf8(all);
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
  }
  out.height = out.lineHeight * out.lines.size();
  layout_ = std::move(out);
  return layout_;
}

Vec2 Text::PreferredSize() const {
  size_t h = std::hash<uint64_t>{}(revision_);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(fontSize));
  mix(bold);
  mix(richText);
  mix(static_cast<size_t>(lineSpacing * 1000));
  mix(reinterpret_cast<size_t>(gMetrics));
  uint64_t key = h | 1;
  if (key == preferredKey_) return preferred_;
  preferredKey_ = key;
  std::vector<Glyph> glyphs;
  std::vector<Style> styles;
  Parse(text_, richText, glyphs, styles);
  std::vector<WorkLine> lines;
  float fs = static_cast<float>(std::max(1, fontSize));
  Wrap(glyphs, fs, bold, 0, false, lines);
  float w = 0;
  for (auto& l : lines) w = std::max(w, l.width);
  preferred_ = {std::ceil(w), std::ceil(gMetrics->LineHeight(fs) * lineSpacing * lines.size())};
  return preferred_;
}

std::string Text::FindLinkAt(Vec2 world) const {
  const TextLayout& lay = Layout();
  RectTransform& rt = const_cast<Text*>(this)->transform();
  Vec2 size = rt.Size();
  Vec2 local = rt.WorldToLocal(world);
  // Local coordinates relative to the rect's lower-left corner.
  Vec2 p = local + rt.pivot * size;
  int col = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? size.y : row == 1 ? (size.y + lay.height) / 2 : lay.height;
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const TextLine& line = lay.lines[i];
    float y1 = top - lay.lineHeight * i, y0 = y1 - lay.lineHeight;
    if (p.y < y0 || p.y > y1) continue;
    float x0 = col == 0 ? 0 : col == 1 ? (size.x - line.width) / 2 : size.x - line.width;
    for (auto& r : line.runs)
      if (!r.link.empty() && p.x >= x0 + r.x && p.x <= x0 + r.x + r.width) return r.link;
  }
  return "";
}

}  // namespace engine
