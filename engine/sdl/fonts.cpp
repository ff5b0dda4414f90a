// The game's fonts: Noto faces from the system's fonts, opened at the pixel
// sizes the renderer asks for, and the metrics text layout uses.
//
// A Text names a font resource (registered with RegisterFontFace) or none.
// Each run of text is drawn with the first face of a fallback chain that has
// its glyphs: the named face, the face made for the run's script (Noto Sans
// Arabic, Devanagari, Thai), then Noto Sans, the other script faces and
// DejaVu Sans, so no glyph shows as a box. Runs are shaped by HarfBuzz inside
// SDL_ttf with the run's script and direction set on the font.
#include <algorithm>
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

// Metrics are measured once at this pixel size and scaled linearly: an advance of 32 here is 16
// for text of size 32.
constexpr int kRefSize = 64;

// Face ids are indexes into files, and both fonts and chains store them, so these containers are
// only valid together and are cleared together.
struct FontState {
  bool ttfInit = false;
  bool loaded = false;
  std::vector<std::string> files;                  // face id -> path
  std::unordered_map<std::string, int> faceOfFile;  // file name -> face id (-1: not installed)
  // Open fonts by (face id, pixel size, outline). A null value records a failed open, so it is not
  // tried again.
  std::map<std::tuple<int, int, int>, TTF_Font*> fonts;
  // Chains by (font name, bold, script).
  std::map<std::tuple<std::string, bool, TextScript>, std::vector<int>> chains;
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

// Returns the first match, with the directory from the environment ahead of the system ones, or an
// empty string when no directory has the file.
std::string FindFont(const std::string& file) {
  const char* env = std::getenv("EGGLINE_FONT_DIR");
  std::vector<std::filesystem::path> dirs;
  if (env && *env) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/noto");
  dirs.emplace_back("/usr/share/fonts/noto");
  dirs.emplace_back("/usr/share/fonts/truetype/noto-core");
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  for (auto& d : dirs) {
    std::error_code ec;
    auto p = d / file;
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return "";
}

// The face id of a font file, or -1 when it is not installed.
int FaceOf(const std::string& file) {
  FontState& s = State();
  auto it = s.faceOfFile.find(file);
  if (it != s.faceOfFile.end()) return it->second;
  std::string path = file.empty() ? "" : FindFont(file);
  int id = -1;
  if (!path.empty()) {
    id = static_cast<int>(s.files.size());
    s.files.push_back(path);
  }
  // Misses are stored as well, so a font installed while the program runs is not noticed until
  // UnloadFonts clears the table.
  s.faceOfFile[file] = id;
  return id;
}

// Null means the script has no face of its own here; Chain skips it and relies on the general
// faces.
const char* ScriptFile(TextScript script, bool bold) {
  switch (script) {
    case TextScript::Arabic: return bold ? "NotoSansArabic-Bold.ttf" : "NotoSansArabic-Regular.ttf";
    case TextScript::Devanagari: return bold ? "NotoSansDevanagari-Bold.ttf" : "NotoSansDevanagari-Regular.ttf";
    case TextScript::Thai: return bold ? "NotoSansThai-Bold.ttf" : "NotoSansThai-Regular.ttf";
    case TextScript::Hebrew: return bold ? "NotoSansHebrew-Bold.ttf" : "NotoSansHebrew-Regular.ttf";
    default: return nullptr;
  }
}

// Builds the fallback order once per key, leaving out files that are not installed and ids already
// present. The returned reference stays valid while other chains are added, because std::map does
// not move its elements, but not past UnloadFonts.
const std::vector<int>& Chain(const std::string& font, bool bold, TextScript script) {
  FontState& s = State();
  auto key = std::make_tuple(font, bold, script);
  auto it = s.chains.find(key);
  if (it != s.chains.end()) return it->second;
  std::vector<int> chain;
  auto add = [&chain](const char* file) {
    if (!file) return;
    int id = FaceOf(file);
    if (id >= 0 && std::find(chain.begin(), chain.end(), id) == chain.end()) chain.push_back(id);
  };
  if (const FontFace* face = FindFontFace(font)) {
    // A named face without a bold file uses its regular one for bold text.
    const std::string& file = bold && !face->bold.empty() ? face->bold : face->regular;
    add(file.c_str());
  }
  add(ScriptFile(script, bold));
  add(bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf");
  // For bold text this adds the regular face behind the bold one; for regular text it is a
  // duplicate that add drops.
  add("NotoSans-Regular.ttf");
  for (TextScript sc : {TextScript::Arabic, TextScript::Devanagari, TextScript::Thai, TextScript::Hebrew})
    add(ScriptFile(sc, bold));
  add(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  add("NotoSansSymbols2-Regular.ttf");
  return s.chains[key] = std::move(chain);
}

// Script and direction are stored on the TTF_Font, which the cache shares between runs, so they
// must be set again before each measurement or drawing.
void Shape(TTF_Font* f, TextScript script, bool rtl) {
  TTF_SetFontScriptName(f, ScriptTag(script == TextScript::Common ? TextScript::Latin : script));
  TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}

// Tested at the reference size without outline, so a lookup opens at most one font per face. False
// as well when the face cannot be opened.
bool Provides(int face, char32_t c) {
  TTF_Font* f = GetFace(face, kRefSize, 0);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c));
}

// Measures with the same chains and shaping that SplitRun and ApplyShaping offer for drawing, so
// layout and picture agree. Results are cached at the reference size, and one entry serves every
// text size.
class TtfMetrics : public TextMetrics {
 public:
  float Advance(char32_t c, float size, bool bold) const override {
    if (c == '\n' || c == '\r' || IsCombiningMark(c)) return 0;
    auto& cache = bold ? bold_ : regular_;
    auto it = cache.find(c);
    float adv;
    if (it != cache.end()) {
      adv = it->second;
    } else {
      // Stands when no face in the chain has the character: 35.2 at the reference size, which
      // makes 11 for text of size 20.
      adv = kRefSize * 0.55f;
      const std::vector<int>& chain = Chain("", bold, ScriptOf(c));
      for (int face : chain) {
        if (!Provides(face, c)) continue;
        int minx, maxx, miny, maxy, a;
        if (TTF_GlyphMetrics32(GetFace(face, kRefSize, 0), static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &a) ==
            0)
          adv = static_cast<float>(a);
        break;
      }
      cache[c] = adv;
    }
    return adv * size / kRefSize;
  }
  float MeasureRun(std::u32string_view run, TextScript script, bool rtl, const std::string& font, bool bold,
                   float size) const override {
    // The key is built in a member string so that repeated lookups reuse its memory. It holds
    // everything that changes the width except the size, with a separator ending the font name.
    key_.assign(font);
    key_ += '\x1f';
    key_ += bold ? 'b' : 'r';
    key_ += rtl ? 'R' : 'L';
    key_ += static_cast<char>('A' + static_cast<int>(script));
    for (char32_t c : run) {
      // Three bytes hold any Unicode code point, and the fixed length keeps different runs from
      // giving the same key: U+0E01 becomes 01 0E 00.
      key_ += static_cast<char>(c & 0xFF);
      key_ += static_cast<char>((c >> 8) & 0xFF);
      key_ += static_cast<char>(c >> 16);
    }
    auto it = widths_.find(key_);
    if (it != widths_.end()) return it->second * size / kRefSize;
    float w = 0;
    std::vector<ShapedPiece> pieces;
    SplitRun(run, script, font, bold, pieces);
    for (const ShapedPiece& p : pieces) {
      TTF_Font* f = GetFace(p.face, kRefSize, 0);
      // A piece whose face cannot be opened adds no width.
      if (!f) continue;
      Shape(f, script, rtl);
      int pw = 0, ph = 0;
      if (TTF_SizeUTF8(f, p.text.c_str(), &pw, &ph) == 0) w += static_cast<float>(pw);
    }
    widths_.emplace(key_, w);
    return w * size / kRefSize;
  }
  float LineHeight(float size) const override {
    // Zero means not measured yet. The first face of the regular Latin chain sets the line height
    // for all text, whatever face a run is drawn with.
    if (lineSkip_ <= 0) {
      TTF_Font* f = GetFace(Chain("", false, TextScript::Latin).empty() ? -1 : Chain("", false, TextScript::Latin)[0],
                            kRefSize, 0);
      lineSkip_ = f ? static_cast<float>(TTF_FontLineSkip(f)) : kRefSize * 1.36f;
    }
    return lineSkip_ * size / kRefSize;
  }

 private:
  mutable std::unordered_map<char32_t, float> regular_, bold_;
  mutable std::unordered_map<std::string, float> widths_;
  mutable std::string key_;
  mutable float lineSkip_ = 0;
};

TtfMetrics* gMetrics = nullptr;

}  // namespace

bool FontsLoaded() { return State().loaded; }

// Opens a face on first request and keeps it; the cache owns the font, so callers must not close
// it or hold it past UnloadFonts. Null before loading, for an id out of range and for a failed
// open.
TTF_Font* GetFace(int face, int px, int outline) {
  FontState& s = State();
  if (!s.loaded || face < 0 || face >= static_cast<int>(s.files.size())) return nullptr;
  // Clamped before the key is made, so requests for 600 and 512 pixels share one font.
  px = std::max(4, std::min(px, 512));
  auto key = std::make_tuple(face, px, outline);
  auto it = s.fonts.find(key);
  if (it != s.fonts.end()) return it->second;
  const std::string& path = s.files[static_cast<size_t>(face)];
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (!f) {
    Log::Error("Cannot open font {}: {}", path, TTF_GetError());
  } else {
    TTF_SetFontKerning(f, 0);  // layout measures without kerning
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  }
  s.fonts[key] = f;
  return f;
}

TTF_Font* GetFont(int px, bool bold, int outline) {
  const std::vector<int>& chain = Chain("", bold, TextScript::Latin);
  return chain.empty() ? nullptr : GetFace(chain[0], px, outline);
}

// Cuts a run into pieces that each use one face. With a chain of faces 0 and 1, a Latin A and B
// found in 0 and a star found only in 1, the run A, star, B gives three pieces: 0, 1, 0.
void SplitRun(std::u32string_view run, TextScript script, const std::string& font, bool bold,
              std::vector<ShapedPiece>& out) {
  out.clear();
  const std::vector<int>& chain = Chain(font, bold, script);
  if (chain.empty()) return;
  int cur = -1;
  std::u32string piece;
  auto flush = [&] {
    if (!piece.empty() && cur >= 0) out.push_back({cur, EncodeUtf8(piece)});
    piece.clear();
  };
  for (char32_t c : run) {
    int face = -1;
    // Marks, spaces and punctuation stay with the face before them when it
    // has them, so a word is never cut between two faces.
    bool sticky = IsCombiningMark(c) || ScriptOf(c) == TextScript::Common;
    if (sticky && cur >= 0 && Provides(cur, c)) face = cur;
    if (face < 0)
      for (int id : chain)
        if (Provides(id, c)) {
          face = id;
          break;
        }
    // No face has the character: it stays with the current piece, or the first face of the chain,
    // so it is kept in the text and causes no extra cut.
    if (face < 0) face = cur >= 0 ? cur : chain[0];
    if (face != cur) {
      flush();
      cur = face;
    }
    piece.push_back(c);
  }
  flush();
}

void ApplyShaping(TTF_Font* font, TextScript script, bool rtl) {
  if (font) Shape(font, script, rtl);
}

// Returns at once when already loaded. Noto Sans Regular is the one face that must be present;
// other missing files only shorten the chains.
bool LoadFonts(std::string* error) {
  FontState& s = State();
  if (s.loaded) return true;
  if (!s.ttfInit) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("TTF_Init failed: ") + TTF_GetError();
      return false;
    }
    s.ttfInit = true;
  }
  if (FaceOf("NotoSans-Regular.ttf") < 0) {
    if (error) *error = "NotoSans-Regular.ttf not found (install fonts-noto-core, or set EGGLINE_FONT_DIR)";
    return false;
  }
  // Set before the trial open because GetFace returns null while this is false; taken back if the
  // open fails.
  s.loaded = true;
  if (!GetFace(FaceOf("NotoSans-Regular.ttf"), kRefSize, 0)) {
    if (error) *error = "cannot open " + s.files[0];
    s.loaded = false;
    return false;
  }
  if (!gMetrics) gMetrics = new TtfMetrics();
  TextMetrics::Install(gMetrics);
  return true;
}

void UnloadFonts() {
  FontState& s = State();
  // The metrics are uninstalled before they are deleted, so layout is never left with a dangling
  // pointer.
  TextMetrics::Install(nullptr);
  delete gMetrics;
  gMetrics = nullptr;
  for (auto& [k, f] : s.fonts)
    if (f) TTF_CloseFont(f);
  s.fonts.clear();
  s.files.clear();
  s.faceOfFile.clear();
  s.chains.clear();
  s.loaded = false;
  // Fonts must be closed before the library shuts down. Clearing the map and the flag also keeps
  // the FontState destructor from doing either a second time.
  if (s.ttfInit) TTF_Quit();
  s.ttfInit = false;
}

std::string FontPath() {
  int id = FaceOf("NotoSans-Regular.ttf");
  return State().loaded && id >= 0 ? State().files[static_cast<size_t>(id)] : "";
}

}  // namespace engine::sdl
