// The game font: Noto Sans (regular and bold) from the system's fonts,
// opened at the pixel sizes the renderer asks for, and the glyph metrics
// that text layout uses.
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/log.h"
#include "engine/sdl/host.h"
#include "engine/sdl/sdl_internal.h"
#include "engine/ui/text.h"

namespace engine::sdl {
namespace {

constexpr int kRefSize = 64;

struct FontState {
  std::string regular, bold;
  bool ttfInit = false;
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
  // Fonts still open at exit are closed here, so nothing leaks.
  ~FontState() {
    for (auto& [k, f] : fonts)
      if (f) TTF_CloseFont(f);
    if (ttfInit) TTF_Quit();
  }
};
FontState& State() {
  static FontState s;
  return s;
}

std::string FindFont(const char* file) {
  const char* env = std::getenv("EGGLINE_FONT_DIR");
  std::vector<std::filesystem::path> dirs;
  if (env && *env) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/noto");
  dirs.emplace_back("/usr/share/fonts/noto");
  dirs.emplace_back("/usr/share/fonts/truetype/noto-core");
  for (auto& d : dirs) {
    std::error_code ec;
    auto p = d / file;
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return "";
}

class TtfMetrics : public TextMetrics {
 public:
  float Advance(char32_t c, float size, bool bold) const override {
    auto& cache = bold ? bold_ : regular_;
    auto it = cache.find(c);
    float adv;
    if (it != cache.end()) {
      adv = it->second;
    } else {
      adv = kRefSize * 0.55f;
      if (TTF_Font* f = GetFont(kRefSize, bold, 0)) {
        int minx, maxx, miny, maxy, a;
        if (c == '\n' || c == '\r')
          adv = 0;
        else if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &a) == 0)
          adv = static_cast<float>(a);
      }
      cache[c] = adv;
    }
    return adv * size / kRefSize;
  }
  float LineHeight(float size) const override {
    if (lineSkip_ <= 0) {
      TTF_Font* f = GetFont(kRefSize, false, 0);
      lineSkip_ = f ? static_cast<float>(TTF_FontLineSkip(f)) : kRefSize * 1.36f;
    }
    return lineSkip_ * size / kRefSize;
  }

 private:
  mutable std::unordered_map<char32_t, float> regular_, bold_;
  mutable float lineSkip_ = 0;
};

TtfMetrics* gMetrics = nullptr;

}  // namespace

bool FontsLoaded() { return !State().regular.empty(); }

TTF_Font* GetFont(int px, bool bold, int outline) {
  FontState& s = State();
  if (s.regular.empty()) return nullptr;
  px = std::max(4, std::min(px, 512));
  auto key = std::make_tuple(px, bold, outline);
  auto it = s.fonts.find(key);
  if (it != s.fonts.end()) return it->second;
  const std::string& path = bold && !s.bold.empty() ? s.bold : s.regular;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (!f) {
    Log::Error("Cannot open font {}: {}", path, TTF_GetError());
  } else {
    TTF_SetFontKerning(f, 0);  // layout adds glyph advances, without kerning
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  }
  s.fonts[key] = f;
  return f;
}

bool LoadFonts(std::string* error) {
  FontState& s = State();
  if (!s.regular.empty()) return true;
  if (!s.ttfInit) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("TTF_Init failed: ") + TTF_GetError();
      return false;
    }
    s.ttfInit = true;
  }
  s.regular = FindFont("NotoSans-Regular.ttf");
  s.bold = FindFont("NotoSans-Bold.ttf");
  if (s.regular.empty()) {
    if (error) *error = "NotoSans-Regular.ttf not found (install fonts-noto-core, or set EGGLINE_FONT_DIR)";
    return false;
  }
  if (!GetFont(kRefSize, false, 0)) {
    if (error) *error = "cannot open " + s.regular;
    s.regular.clear();
    return false;
  }
  if (!gMetrics) gMetrics = new TtfMetrics();
  TextMetrics::Install(gMetrics);
  return true;
}

void UnloadFonts() {
  FontState& s = State();
  TextMetrics::Install(nullptr);
  delete gMetrics;
  gMetrics = nullptr;
  for (auto& [k, f] : s.fonts)
    if (f) TTF_CloseFont(f);
  s.fonts.clear();
  s.regular.clear();
  s.bold.clear();
  if (s.ttfInit) TTF_Quit();
  s.ttfInit = false;
}

std::string FontPath() { return State().regular; }

}  // namespace engine::sdl
