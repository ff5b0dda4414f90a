/*
 * Builds the simulated ad as a tree of nodes and drives it for its caller. Overlay::Show creates a
 * View, whose constructor lays out the complete ad with its close button hidden. The caller then
 * reports the remaining time through SetSecondsLeft, which reveals the button at zero. A tap on
 * the button only runs the caller's callback; the nodes go away when the caller calls Hide.
 */
#include "screens/ad_overlay.h"

#include "engine/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace screens {
namespace {

// Declares no destructor of its own, so dropping a View does not remove the ad: Hide has to be
// called first.
class View : public AdOverlayView {
 public:
  View(engine::World& world, const std::string& placement, std::function<void()> onClose) : world_(world) {
    using namespace engine;
    Node* root = world.CreateNode(kAdOverlayName, world.persistentRoot());
    root->overrideSorting = true;
    // Well above the 40 and 92 that the bingo overlay and the bonus game sort at.
    root->sortingOrder = 30000;
    root->rect().sizeDelta = {Screen::kDesignWidth, Screen::kDesignHeight};
    auto* dim = root->AddComponent<Image>();
    dim->color = Color::Rgb(0x101018, 0.96f);
    dim->raycastTarget = true;  // nothing under the ad can be tapped

    Node* title = world.CreateNode("Title", root);
    title->rect().sizeDelta = {1000, 120};
    title->rect().anchoredPosition = {0, 300};
    auto* t = title->AddComponent<Text>();
    t->fontSize = 64;
    t->bold = true;
    t->SetText("Advertisement — simulated");

    Node* place = world.CreateNode("Placement", root);
    place->rect().sizeDelta = {1000, 80};
    place->rect().anchoredPosition = {0, 180};
    auto* p = place->AddComponent<Text>();
    p->fontSize = 40;
    p->color = Color::Rgb(0xB0B0C0);
    p->SetText(placement);

    Node* count = world.CreateNode("Countdown", root);
    count->rect().sizeDelta = {600, 200};
    count->rect().anchoredPosition = {0, -40};
    auto* c = count->AddComponent<Text>();
    c->fontSize = 120;
    c->bold = true;

    Node* close = world.CreateNode("CloseButton", root);
    close->rect().sizeDelta = {360, 140};
    close->rect().anchoredPosition = {0, -360};
    auto* img = close->AddComponent<Image>();
    img->color = Color::Rgb(0xE8E8F0);
    img->cornerRadius = 30;
    auto* btn = close->AddComponent<Button>();
    Node* label = world.CreateNode("Text", close);
    label->rect().sizeDelta = {360, 140};
    auto* l = label->AddComponent<Text>();
    l->fontSize = 52;
    l->color = Color::Rgb(0x202020);
    l->SetText("Close");
    close->SetActive(false);
    // The callback may be empty, and then a tap does nothing. The ad stays up after the tap until
    // Hide is called.
    btn->onClick.AddListener([onClose = std::move(onClose)] {
      if (onClose) onClose();
    });

    root_ = root;
    countdown_ = c;
    close_ = close;
  }

  // With 3 the text reads "3"; with 0 or less it is cleared and the button appears. The button is
  // never hidden again here, even if a later call passes a positive number.
  void SetSecondsLeft(int seconds) override {
    if (engine::Text* t = countdown_.get()) t->SetText(seconds > 0 ? std::to_string(seconds) : "");
    if (engine::Node* b = close_.get())
      if (seconds <= 0 && !b->activeSelf()) b->SetActive(true);
  }

  // Resetting the reference makes shown() false at once and a second call harmless.
  void Hide() override {
    if (engine::Node* n = root_.get()) world_.Destroy(n);
    root_.reset();
  }

  bool shown() const override { return static_cast<bool>(root_); }

 private:
  engine::World& world_;
  engine::Ref<engine::Node> root_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Node> close_;
};

class Overlay : public AdOverlay {
 public:
  std::unique_ptr<AdOverlayView> Show(engine::World& world, const std::string& placement,
                                      std::function<void()> onClose) override {
    return std::make_unique<View>(world, placement, std::move(onClose));
  }
};

}  // namespace

std::shared_ptr<AdOverlay> MakeAdOverlay() { return std::make_shared<Overlay>(); }

}  // namespace screens
