// The SDL host's input path with SDL's dummy video driver:
// window pixels map to the letterboxed design area, mouse and touch become
// pointer events, keys reach the key hooks and input fields, Esc quits.
#include <SDL.h>

#include <cstdlib>

#include "engine/sdl/host.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace {
struct KeyOwner : Component {};

void Push(SDL_Event e) { SDL_PushEvent(&e); }
void MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  Push(e);
}
void KeyDown(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  Push(e);
}
}  // namespace

class HostTest : public UiTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real window from a test
    sdl::HostOptions opt;
    opt.width = 540;
    opt.height = 1080;  // taller than 9:16: letterboxed by 60 pixels at the top and bottom
    std::string error;
    ASSERT_TRUE(host.Open(opt, &error)) << error;
  }
  void TearDown() override { Screen::SetSize(1080, 1920); }
  sdl::Host host;
};

TEST_F(HostTest, MouseTouchAndKeysReachTheWorldThroughTheLetterbox) {
  int clicks = 0;
  MakeButton("Spin", {0, -700}, {300, 150}, &clicks);
  // Design (0, -700) -> pixel (270, 60 + (960 + 700) / 2).
  MouseButton(SDL_MOUSEBUTTONDOWN, 270, 890);
  MouseButton(SDL_MOUSEBUTTONUP, 270, 890);
  EXPECT_TRUE(host.PumpEvents(world));
  EXPECT_EQ(clicks, 1);
  MouseButton(SDL_MOUSEBUTTONDOWN, 270, 20);  // in the letterbox bar: misses
  MouseButton(SDL_MOUSEBUTTONUP, 270, 20);
  host.PumpEvents(world);
  EXPECT_EQ(clicks, 1);

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 890.f / 1080.f;
  Push(f);
  f.type = SDL_FINGERUP;
  Push(f);
  host.PumpEvents(world);
  EXPECT_EQ(clicks, 2);

  auto* owner = Make("Slot")->AddComponent<KeyOwner>();
  int spins = 0;
  es().AddKeyHook(Key::Space, owner, [&] { ++spins; });
  KeyDown(SDLK_SPACE);
  EXPECT_TRUE(host.PumpEvents(world));
  EXPECT_EQ(spins, 1);

  Node* fieldNode = Box("Field", {0, 300}, {600, 100});
  auto* field = fieldNode->AddComponent<InputField>();
  es().Click({0, 300});
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "Ann", sizeof t.text.text);
  Push(t);
  KeyDown(SDLK_SPACE);   // typed into the field (as text input), not a spin
  KeyDown(SDLK_ESCAPE);  // ends the edit, does not quit
  EXPECT_TRUE(host.PumpEvents(world));
  EXPECT_EQ(spins, 1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "");  // Esc restores the text of before the edit

  host.Render(world);  // draws into the dummy window's framebuffer
  ASSERT_NE(host.renderer(), nullptr);
  EXPECT_EQ(host.renderer()->framesRendered(), 1u);

  KeyDown(SDLK_ESCAPE);
  EXPECT_FALSE(host.PumpEvents(world));
}
