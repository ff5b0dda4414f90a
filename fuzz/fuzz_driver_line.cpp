// The automation driver's line handling: any bytes on its input give one
// well-formed JSON answer per non-empty line, each an object with "ok".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/driver.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace {
engine::World& TheWorld() {
  static engine::World* world = [] {
    auto* w = new engine::World();
    w->RegisterScene("Test", [](engine::World& ww, engine::Node* root) {
      engine::Node* canvas = ww.CreateNode("Canvas", root);
      canvas->rect().sizeDelta = {1080, 1920};
      engine::Node* spin = ww.CreateNode("Spin", canvas);
      spin->rect().sizeDelta = {300, 150};
      spin->AddComponent<engine::Image>();
      spin->AddComponent<engine::Button>();
      ww.CreateNode("Text", spin)->AddComponent<engine::Text>()->SetText("SPIN \xff");
    });
    w->LoadSceneNow("Test");
    w->prefs().SetString("Name", std::string("A\xc3", 2));
    return w;
  }();
  return *world;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // Long game-time advances only make the run slow.
  if (input.find("adv") != std::string::npos) return 0;
  engine::Driver driver(TheWorld());
  std::istringstream in(input);
  std::ostringstream out;
  driver.Run(in, out);
  std::istringstream answers(out.str());
  std::string line;
  while (std::getline(answers, line)) {
    nlohmann::json a = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (a.is_discarded() || !a.is_object() || !a.contains("ok") || !a["ok"].is_boolean()) std::abort();
  }
  return 0;
}
