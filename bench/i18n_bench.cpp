// Languages: switching the language with the main screen and the settings
// dialog open (every text re-translated and laid out again, as the frame that
// draws them would; target <= 5 ms), and the shaped layout of a 40-character
// Arabic or Thai label with the shaping cache warm (target <= 50 us), and the
// Thai one wrapped at its word breaks.
#include <benchmark/benchmark.h>

#include "core/event_names.h"
#include "core/fbehaviour.h"
#include "core/services.h"
#include "dialogs/ui_presenter.h"
#include "economy/player.h"
#include "engine/log.h"
#include "engine/sdl/host.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "i18n/language.h"
#include "screens/scenes.h"
#include "screens/setting_dialog.h"

namespace {

void BM_LanguageSwitchWithDialogOpen(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  std::string error;
  engine::sdl::LoadFonts(&error);
  engine::World world;
  world.RegisterScene("MainGame", [](engine::World& w, engine::Node* root) {
    engine::Node* s = core::AddCoreServices(w, root);
    w.CreateNode("Player", s)->AddComponent<Player>();
    screens::BuildMainGame(w, root);
  });
  world.LoadSceneNow("MainGame");
  world.Advance(0.5);
  // At once: a newcomer's welcome gift may be queued ahead of it.
  FBehaviour::uiPresenter()->OpenDialog(DialogSetting::Path, {}, true);
  world.Advance(1.0);
  std::vector<engine::Text*> texts;
  world.sceneRoot()->GetComponentsInChildren<engine::Text>(texts, true);
  size_t i = 0;
  struct Pusher : FBehaviour {};
  auto* pusher = world.CreateNode("Pusher")->AddComponent<Pusher>();
  for (auto _ : state) {
    std::string code = ALL_LANGUAGE[i++ % ALL_LANGUAGE.size()];
    FBehaviour::ChangeLanguage(code);
    pusher->pushEv(EventName::EV_languageChange, code);
    world.Step(1.f / 60.f);
    for (engine::Text* t : texts) benchmark::DoNotOptimize(t->Layout().width);
  }
  state.counters["texts"] = static_cast<double>(texts.size());
  engine::Node* spin = world.FindPath("MainGame/Canvas/Bottom/btnSpinExtern/btnSpin/Text");
  bool open = world.FindNode("DialogSetting") != nullptr;
  if (!spin || !open)
    state.SkipWithError(!spin ? "no spin button" : "the settings dialog is not open");
  else if (spin->GetComponent<engine::Text>()->text() != FBehaviour::GetLanguageStr("btn_spin"))
    state.SkipWithError(("the switch did not re-translate the spin button: '" +
                         spin->GetComponent<engine::Text>()->text() + "'").c_str());
  engine::sdl::UnloadFonts();
}
BENCHMARK(BM_LanguageSwitchWithDialogOpen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void ShapedLabel(benchmark::State& state, const char* a, const char* b, bool wrap = false) {
  std::string error;
  if (!engine::sdl::LoadFonts(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::World world;
  engine::Node* n = world.CreateNode("Label");
  n->rect().sizeDelta = wrap ? engine::Vec2{420, 160} : engine::Vec2{900, 80};
  auto* t = n->AddComponent<engine::Text>();
  t->fontSize = 44;
  t->bestFit = true;
  t->wrap = wrap;
  t->font = "Font/Lalezar_Regular/Lalezar-Regular SDF";
  // Two labels in turn, so each iteration lays out anew from warm shaping.
  t->SetText(a);
  benchmark::DoNotOptimize(t->Layout().width);
  t->SetText(b);
  benchmark::DoNotOptimize(t->Layout().width);
  bool flip = false;
  for (auto _ : state) {
    t->SetText((flip = !flip) ? a : b);
    benchmark::DoNotOptimize(t->Layout().width);
  }
  engine::sdl::UnloadFonts();
}

void BM_ShapedLayoutArabic40(benchmark::State& state) {
  ShapedLabel(state, "شاهد فيديو واحصل على 12 لفّة مجانية الآن!", "اجمع $12.00 من البيض الذهبي لتربح الجائزة");
}
BENCHMARK(BM_ShapedLayoutArabic40)->Unit(benchmark::kMicrosecond);

void BM_ShapedLayoutThai40(benchmark::State& state) {
  ShapedLabel(state, "ดูวิดีโอเพื่อรับฟรีสปินเพิ่มอีกสิบสองครั้ง", "สะสมชิ้นส่วนให้ครบเพื่อแลกรางวัลใหญ่วันนี้");
}
BENCHMARK(BM_ShapedLayoutThai40)->Unit(benchmark::kMicrosecond);

// The same Thai labels wrapped on two lines at the words libthai finds.
void BM_ShapedLayoutThai40Wrapped(benchmark::State& state) {
  ShapedLabel(state, "ดูวิดีโอเพื่อรับฟรีสปินเพิ่มอีกสิบสองครั้ง", "สะสมชิ้นส่วนให้ครบเพื่อแลกรางวัลใหญ่วันนี้", true);
}
BENCHMARK(BM_ShapedLayoutThai40Wrapped)->Unit(benchmark::kMicrosecond);

}  // namespace
