#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/render.h"
#include "engine/sdl/host.h"
#include "screens/game_art.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace {
// Reads a PNG into RGBA pixels.
bool ReadPng(const std::string& file, int& w, int& h, std::vector<unsigned char>& rgba) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  rgba.resize(PNG_IMAGE_SIZE(img));
  return png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
}
}  // namespace

TEST(SpriteTest, BuiltInSpritesAndTheGameArtPaintTrianglesAndCustomOnesCanBeAdded) {
  screens::RegisterGameArt();
  for (const std::string& id : ProceduralSpriteIds()) {
    const ProceduralSprite* s = FindProceduralSprite(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_GE(s->triangles.size(), 3u) << id;
    EXPECT_EQ(s->triangles.size() % 3, 0u) << id;
    for (auto& v : s->triangles) {  // inside the unit square
      EXPECT_TRUE(v.pos.x >= -0.01f && v.pos.x <= 1.01f && v.pos.y >= -0.01f && v.pos.y <= 1.01f)
          << id << " " << v.pos.x << "," << v.pos.y;
    }
  }
  for (const char* id : {"shape/circle", "shape/star", "shape/egg", "shape/coin", "shape/crown", "shape/gem"})
    EXPECT_TRUE(HasProceduralSprite(id)) << id;
  EXPECT_EQ(FindProceduralSprite("shape/none"), nullptr);
  RegisterProceduralSprite("test/square", [](Painter& p) { p.Rectangle({0, 0, 1, 1}, {1, 0, 0, 1}); }, {64, 32});
  ASSERT_NE(FindProceduralSprite("test/square"), nullptr);
  EXPECT_EQ(FindProceduralSprite("test/square")->triangles.size(), 6u);
  EXPECT_EQ(FindProceduralSprite("test/square")->nativeSize, Vec2(64, 32));
}

// Draws a small scene with the software renderer (no display) and checks the
// pixels of the saved PNG.
TEST_F(UiTest, OffscreenScreenshotDrawsImagesInSortingOrderAndClipsMasks) {
  std::string error;
  auto renderer = sdl::MakeOffscreenRenderer(108, 192, &error);  // a tenth of the design size
  ASSERT_TRUE(renderer) << error;
  Box("Background", {0, 0}, {1080, 1920})->GetComponent<Image>()->color = {0, 0, 1, 1};
  Node* top = Box("Top", {0, 0}, {400, 400});
  top->GetComponent<Image>()->color = {1, 0, 0, 1};
  top->overrideSorting = true;
  top->sortingOrder = 5;
  Box("Over", {0, 0}, {400, 400})->GetComponent<Image>()->color = {0, 1, 0, 1};  // later, but lower order
  Node* mask = Make("Mask");
  mask->rect().anchoredPosition = {0, 700};
  mask->rect().sizeDelta = {200, 200};
  mask->AddComponent<Mask>()->showMaskGraphic = false;
  Box("Wide", {0, 0}, {1000, 200}, mask)->GetComponent<Image>()->color = {1, 1, 1, 1};
  Label("Label", "Eggline", {600, 120}, Box("Holder", {0, -600}, {600, 120}));
  screens::RegisterGameArt();
  auto* coin = Box("Coin", {-300, -300}, {200, 200})->GetComponent<Image>();
  coin->sprite = "shape/coin";

  auto file = std::filesystem::path(EGGLINE_BINARY_DIR) / "test_ui_screenshot.png";
  ASSERT_TRUE(renderer->Screenshot(world, file.string(), &error)) << error;
  int w, h;
  std::vector<unsigned char> px;
  ASSERT_TRUE(ReadPng(file.string(), w, h, px));
  ASSERT_EQ(w, 108);
  ASSERT_EQ(h, 192);
  auto at = [&](Vec2 world) {
    int x = static_cast<int>((world.x + 540) / 10), y = static_cast<int>((960 - world.y) / 10);
    const unsigned char* p = &px[(y * w + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at({0, 0}), (std::array<int, 3>{255, 0, 0}));       // the override canvas on top
  EXPECT_EQ(at({-400, 400}), (std::array<int, 3>{0, 0, 255}));  // background
  EXPECT_EQ(at({0, 700}), (std::array<int, 3>{255, 255, 255})); // inside the mask
  EXPECT_EQ(at({400, 700}), (std::array<int, 3>{0, 0, 255}));   // clipped away
  auto c = at({-245, -300});                                    // the coin is gold
  EXPECT_GT(c[0], 150);
  EXPECT_GT(c[1], 100);
  EXPECT_LT(c[2], 120);
  EXPECT_FALSE(renderer->Screenshot(world, "/nonexistent-dir/x.png", &error));
  EXPECT_FALSE(error.empty());
}

// Only the changed parts of a frame are redrawn: after moving, recolouring,
// hiding and retexting things, the frame must equal one drawn whole.
TEST_F(UiTest, RedrawingOnlyChangedPartsGivesTheSameFrameAsAWholeRedraw) {
  std::string error;
  auto partial = sdl::MakeOffscreenRenderer(216, 384, &error);
  ASSERT_TRUE(partial) << error;
  Box("Background", {0, 0}, {1080, 1920})->GetComponent<Image>()->color = Color::Rgb(0x223355);
  Node* mover = Box("Mover", {-300, 300}, {200, 200});
  mover->GetComponent<Image>()->sprite = "shape/star";
  Node* tint = Box("Tint", {300, -300}, {300, 150});
  tint->GetComponent<Image>()->cornerRadius = 40;
  Node* hide = Box("Hide", {0, 600}, {500, 100});
  auto* label = Label("Label", "Ready", {600, 120}, Box("Holder", {0, -700}, {600, 120}));
  label->outlineWidth = 3;
  Node* mask = Make("Mask");
  mask->rect().sizeDelta = {400, 400};
  mask->AddComponent<Mask>();
  Node* inside = Box("Inside", {0, 0}, {300, 300}, mask);
  inside->GetComponent<Image>()->color = {1, 0.5f, 0, 1};

  // The reference draws every frame whole (and so caches the same sprites).
  setenv("EGGLINE_FULL_REDRAW", "1", 1);
  auto whole = sdl::MakeOffscreenRenderer(216, 384, &error);
  unsetenv("EGGLINE_FULL_REDRAW");
  partial->RenderFrame(world);
  whole->RenderFrame(world);
  struct Step {
    std::function<void()> change;
  } steps[] = {
      {[&] { mover->rect().anchoredPosition = {200, 100}; }},
      {[&] { tint->GetComponent<Image>()->color = {0, 1, 0, 0.5f}; }},
      {[&] { hide->SetActive(false); }},
      {[&] { label->SetText("A much longer label"); }},
      {[&] { inside->rect().anchoredPosition = {150, 150}; }},  // partly clipped by the mask
      {[&] { mover->rect().rotationZ = 30; }},
      {[] {}},  // nothing changed
  };
  for (auto& step : steps) {
    step.change();
    partial->RenderFrame(world);
    whole->RenderFrame(world);
    std::vector<unsigned char> a, b;
    int w, h;
    ASSERT_TRUE(sdl::ReadOffscreenPixels(*partial, a, w, h));
    ASSERT_TRUE(sdl::ReadOffscreenPixels(*whole, b, w, h));
    size_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff += a[i] != b[i];
    EXPECT_EQ(diff, 0u) << "after step " << (&step - steps);
  }
}

TEST_F(UiTest, ASkewedTextLeansItsGlyphTopsToTheRight) {
  std::string error;
  auto renderer = sdl::MakeOffscreenRenderer(216, 384, &error);  // a fifth of the design size
  ASSERT_TRUE(renderer) << error;
  Box("Background", {0, 0}, {1080, 1920})->GetComponent<Image>()->color = {0, 0, 0, 1};
  Text* label = Label("Label", "IIII", {800, 300}, Make("Holder"));
  label->fontSize = 200;
  label->color = {1, 1, 1, 1};
  // The ink's mean x in the upper and the lower third of the glyphs, in pixels.
  auto lean = [&] {
    renderer->RenderFrame(world);
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    EXPECT_TRUE(sdl::ReadOffscreenPixels(*renderer, px, w, h));
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (px[(static_cast<size_t>(y) * w + x) * 4] > 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    auto meanX = [&](int y0, int y1) {
      double sum = 0, n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x)
          if (px[(static_cast<size_t>(y) * w + x) * 4] > 128) sum += x, n += 1;
      return n > 0 ? sum / n : 0.0;
    };
    int third = std::max(1, (bottom - top) / 3);
    return meanX(top, top + third) - meanX(bottom - third, bottom + 1);
  };
  double upright = lean();
  EXPECT_NEAR(upright, 0, 1.5) << "an upright I has its top over its bottom";
  label->skew = 60;  // 12 pixels at this size
  double leaning = lean();
  EXPECT_GT(leaning, upright + 4) << "the tops moved right";
  EXPECT_LT(leaning, upright + 14);
}

// A translucent rounded rectangle is drawn in one even tone wherever it
// lands (its pieces meet without a pixel seam), and a sprite painted with
// RoundRect in unit coordinates really has round corners.
TEST_F(UiTest, RoundedRectanglesAreSeamlessAndSpritesKeepTheirRoundCorners) {
  std::string error;
  auto renderer = sdl::MakeOffscreenRenderer(1080, 1920, &error);  // one pixel per design unit
  ASSERT_TRUE(renderer) << error;
  Box("Background", {0, 0}, {1080, 1920})->GetComponent<Image>()->color = {0, 0, 0, 1};
  Node* shine = Box("Shine", {0, 0}, {613.3f, 301.6f});
  auto* img = shine->GetComponent<Image>();
  img->color = {1, 1, 1, 0.5f};
  img->cornerRadius = 60;
  RegisterProceduralSprite("test/rounded", [](Painter& p) { p.RoundRect({0, 0, 1, 1}, 0.23f, {1, 1, 1, 1}); });
  Node* badge = Box("Badge", {0, -500}, {403, 397});  // piece edges off the pixel grid
  badge->GetComponent<Image>()->sprite = "test/rounded";
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  auto at = [&](int x, int y) { return static_cast<int>(px[(static_cast<size_t>(y) * w + x) * 4]); };
  for (float f : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    shine->rect().anchoredPosition = {f, 200 + f};
    for (int frame = 0; frame < 3; ++frame) renderer->RenderFrame(world);  // the sprite's cached texture too
    ASSERT_TRUE(sdl::ReadOffscreenPixels(*renderer, px, w, h));
    const float x0 = 540 + f - 306.65f, y0 = 960 - (200 + f + 150.8f);
    const int left = static_cast<int>(std::ceil(x0)) + 1, right = static_cast<int>(x0 + 613.3f) - 2;
    const int top = static_cast<int>(std::ceil(y0)) + 1, bottom = static_cast<int>(y0 + 301.6f) - 2;
    const int tone = at((left + right) / 2, (top + bottom) / 2);
    ASSERT_GT(tone, 100);
    ASSERT_LT(tone, 160);
    int off = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const bool corner = (x < left + 62 || x > right - 62) && (y < top + 62 || y > bottom - 62);
        if (!corner && std::abs(at(x, y) - tone) > 2) ++off;
      }
    }
    EXPECT_EQ(off, 0) << "pixels off the shine's tone at offset " << f;
  }
  // The badge spans about x 339..741, y 1262..1658: its corner pixel is
  // background, its edge midpoints and centre are white.
  EXPECT_LT(at(343, 1263), 40) << "a round corner, not a square one";
  EXPECT_GT(at(540, 1460), 240);
  EXPECT_GT(at(343, 1460), 240);
  EXPECT_GT(at(540, 1263), 240);
  int seams = 0;  // the sprite's pieces meet without a gap too
  for (int y = 1265; y <= 1655; ++y)
    for (int x = 342; x <= 738; ++x) {
      const bool corner = (x < 445 || x > 635) && (y < 1365 || y > 1555);
      if (!corner && at(x, y) < 240) ++seams;
    }
  EXPECT_EQ(seams, 0);
}
