// The base component's helpers and the small components built on the UI:
// touch pass-through, the toggle adapter, localised texts, vibration, the
// shared object pool, positions through the UI camera, service registration.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/event_listener.h"
#include "core/fbehaviour.h"
#include "core/main_camera_locator.h"
#include "core/save_system.h"
#include "core/service.h"
#include "core/touch_event_pass.h"
#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/resources.h"
#include "engine/ui/ui.h"
#include "support/world_fixture.h"

namespace {

// Records every pointer event it receives as "<node>:<event>".
struct Spy : engine::Component,
             engine::IPointerDownHandler,
             engine::IPointerUpHandler,
             engine::IPointerClickHandler,
             engine::ISubmitHandler {
  // The log belongs to the test and is shared by its spies, so one list holds the order of events
  // across nodes. It has to outlive them.
  explicit Spy(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Note("click"); }
  void OnSubmit(engine::PointerEventData&) override { Note("submit"); }
  void Note(const char* what) { log_->push_back(node()->name() + ":" + what); }
  std::vector<std::string>* log_;
};

// Press, release and submit in one component; clicks in another.
struct PressSpy : engine::Component,
                  engine::IPointerDownHandler,
                  engine::IPointerUpHandler,
                  engine::ISubmitHandler {
  // Writes the same entries as Spy but has no click handler. Together with ClickSpy on one node it
  // shows that the pass decides between submit and click for each component, not for each node.
  explicit PressSpy(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
  void OnSubmit(engine::PointerEventData&) override { Note("submit"); }
  void Note(const char* what) { log_->push_back(node()->name() + ":" + what); }
  std::vector<std::string>* log_;
};
struct ClickSpy : engine::Component, engine::IPointerClickHandler {
  explicit ClickSpy(std::vector<std::string>* log) : log_(log) {}
  void OnPointerClick(engine::PointerEventData&) override { log_->push_back(node()->name() + ":click"); }
  std::vector<std::string>* log_;
};

// A bare component that gives tests an object on which to call the base class's member functions,
// such as the return to the pool.
struct Script : FBehaviour {};

}  // namespace

class BaseComponentTest : public WorldTest {
 protected:
  // Fetched from the world on each call, so it belongs to the world of the running test.
  engine::EventSystem& es() { return engine::EventSystem::Get(world); }
  // A raycast target of 200 x 200 at the screen centre; later boxes lie on top.
  engine::Node* Box(const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* n = Make(name, parent);
    // Centred on the origin, a box reaches 100 to each side: a click at {0, 0} hits it and one at
    // {300, 300} misses.
    n->rect().sizeDelta = {200, 200};
    n->AddComponent<engine::Image>();
    return n;
  }
  Spy* SpyBox(const std::string& name) { return Box(name)->AddComponent<Spy>(&log); }

  // Filled by the spies in the order in which they are called.
  std::vector<std::string> log;
};

// From the top the hits are Label, Overlay, B and A. Passing through all layers sends each event
// to B and then to A before the next event follows; with PenetrateOneLayer it stops at B. A gets
// both submit and click because two separate components handle them.
TEST_F(BaseComponentTest, TouchPassHandsEveryEventToTheObjectsUnderneathInHitOrder) {
  struct Case {
    bool oneLayer;
    std::vector<std::string> expected;
  } cases[] = {
      // B handles submit and click in one component: it gets the submit only.
      {false, {"B:down", "A:down", "B:up", "A:up", "B:submit", "A:submit", "A:click"}},
      {true, {"B:down", "B:up", "B:submit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oneLayer ? "PenetrateOneLayer" : "all layers");
    // Both cases write to the same list, so the entries of the first must go.
    log.clear();
    engine::Node* root = Make("Root");
    engine::Node* a = Box("A", root);
    a->AddComponent<PressSpy>(&log);
    a->AddComponent<ClickSpy>(&log);
    Box("B", root)->AddComponent<Spy>(&log);
    // The overlay is hit first, through its label; neither the label nor the
    // overlay's own node gets an event back from the pass.
    engine::Node* overlay = Box("Overlay", root);
    overlay->AddComponent<TouchEventPass>()->PenetrateOneLayer = c.oneLayer;
    // Would write "Overlay:" entries if the pass handed events back to its own node; neither
    // expected list contains one.
    overlay->AddComponent<Spy>(&log);
    Box("Label", overlay);

    es().Click({0, 0});
    EXPECT_EQ(log, c.expected);
    // Removed at once, so the boxes of this case do not lie under the pointer in the next.
    world.DestroyImmediate(root);
  }
}

// Guards against acting on submit and click in the same tap. If both got through, the button would
// count 2 after the first tap, and the toggle would flip twice and read off again.
TEST_F(BaseComponentTest, ButtonAndToggleUnderATouchPassActOncePerTap) {
  int clicks = 0;
  engine::Node* buttonNode = Box("Button");
  buttonNode->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  engine::Node* toggleNode = Box("Toggle");
  auto* toggle = toggleNode->AddComponent<engine::Toggle>();
  Box("Overlay")->AddComponent<TouchEventPass>();

  es().Click({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(toggle->isOn());
  // The second tap shows that the pass works repeatedly: the count goes to 2 and the toggle back
  // to off.
  es().Click({0, 0});
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(BaseComponentTest, TouchPassIgnoresPointsOutsideEverythingElse) {
  SpyBox("A");
  engine::Node* overlay = Box("Overlay");
  // Reaches 400 to each side, so the click at {300, 300} lands on the overlay but clear of A,
  // which ends at 100.
  overlay->rect().sizeDelta = {800, 800};
  overlay->AddComponent<TouchEventPass>();
  es().Click({300, 300});  // on the overlay only
  EXPECT_TRUE(log.empty());
}

TEST_F(BaseComponentTest, EventListenerReportsToggleChangesWithItsOwnTransformFromStartOn) {
  engine::Node* n = Box("Sound");
  auto* toggle = n->AddComponent<engine::Toggle>();
  auto* listener = n->AddComponent<EventListener>();
  std::vector<std::pair<bool, engine::RectTransform*>> calls;
  // Keeps the address of the transform, so the test can check which object was passed and not just
  // an equal one.
  listener->OnToggleValueChange = [&](bool on, engine::RectTransform& t) { calls.emplace_back(on, &t); };

  toggle->SetIsOn(true);  // before Start: not subscribed yet
  EXPECT_TRUE(calls.empty());
  // The first frame runs Start, where the listener subscribes. The toggle is already on by then,
  // so the click below turns it off.
  world.Step(0.016f);
  es().Click({0, 0});      // on -> off
  toggle->SetIsOn(false);  // no change, no notification
  // One entry stands for three changes of interest: the early one was missed, the click counted,
  // and setting the same value again was silent. The size must hold before calls[0] is read.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].first);
  EXPECT_EQ(calls[0].second, &listener->transform());
}

TEST_F(BaseComponentTest, EventListenerFindsAToggleBelowItsNode) {
  engine::Node* row = Make("Row");
  auto* listener = row->AddComponent<EventListener>();
  // Added after the listener and still found, because the search happens in Start and not when the
  // listener is added.
  auto* toggle = Box("Check", row)->AddComponent<engine::Toggle>();
  int calls = 0;
  listener->OnToggleValueChange = [&](bool, engine::RectTransform& t) {
    // The transform reported is that of the listener's node, not of the child that holds the
    // toggle.
    EXPECT_EQ(&t, &row->rect());
    ++calls;
  };
  world.Step(0.016f);
  toggle->SetIsOn(true);
  EXPECT_EQ(calls, 1);
}

TEST_F(BaseComponentTest, LanguageStrIsQuestionMarkForUnknownTagOrLanguage) {
  std::string language = "en";
  // The lambda reads the local variable on each lookup, so assigning to it switches the language
  // without registering a new source.
  FBehaviour::SetLanguageSource([&] { return language; });
  EXPECT_EQ(FBehaviour::GetLanguageStr("spin"), "Spins");
  EXPECT_EQ(FBehaviour::GetLanguageStr("no_such_tag"), "?");
  language = "xx";
  EXPECT_EQ(FBehaviour::GetLanguageStr("spin"), "?");
  language = "id";  // the Indonesian column is read as "idn" only
  EXPECT_EQ(FBehaviour::GetLanguageStr("spin"), "?");
  // The source refers to a local variable and must be taken out before the test returns.
  FBehaviour::SetLanguageSource(nullptr);
}

// Three calls are made, with the setting missing, false and true. A missing setting counts as off,
// so only the last call reaches the vibrator.
TEST_F(BaseComponentTest, VibratesFor50MsOnlyWhenShakeSettingIsOn) {
  std::vector<int> vibrations;
  FBehaviour::SetVibrator([&](int ms) { vibrations.push_back(ms); });
  FBehaviour::Vibrate();  // "shake_setting" never stored
  EXPECT_TRUE(vibrations.empty());
  FBehaviour::Save()->Save("shake_setting", false);
  FBehaviour::Vibrate();
  EXPECT_TRUE(vibrations.empty());
  FBehaviour::Save()->Save("shake_setting", true);
  FBehaviour::Vibrate();
  EXPECT_EQ(vibrations, std::vector<int>{50});
  // The vibrator writes to a local vector, so it has to be removed while that vector still exists.
  FBehaviour::SetVibrator(nullptr);
}

TEST_F(BaseComponentTest, PooledInstancesAreReusedAndReturnActiveUnderTheirParent) {
  // The template builds an instance from nothing; the pool needs it only when no idle instance is
  // left. Script is added so that the instance can return itself.
  engine::Resources::RegisterTemplate("Test/PoolItem", [](engine::World& w, engine::Node* parent) {
    engine::Node* n = w.CreateNode("PoolItem", parent);
    n->AddComponent<Script>();
    return n;
  });
  engine::Node* holder = Make("Holder");
  engine::Node* first = FBehaviour::GenerateApFormObjectPool("Test/PoolItem", holder);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), holder);
  first->GetComponent<Script>()->RemoveApToObjectPool();
  // If the second return were stored too, the pool could hand the same node to two users.
  first->GetComponent<Script>()->RemoveApToObjectPool();  // twice: still one idle instance
  EXPECT_FALSE(first->activeInHierarchy());
  EXPECT_EQ(world.pool().idleCount("Test/PoolItem"), 1u);

  // Reused, active again, and placed in the scene when no parent is given.
  engine::Node* again = FBehaviour::GenerateApFormObjectPool("Test/PoolItem");
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(again->parent(), world.sceneRoot());
  // The only idle instance is in use again, so this call has to build a new one.
  EXPECT_NE(FBehaviour::GenerateApFormObjectPool("Test/PoolItem", holder), again);

  // Captures the log while an unknown template is requested; the caller gets null and has to check
  // for it.
  engine::LogCapture logs;
  EXPECT_EQ(FBehaviour::GenerateApFormObjectPool("Test/NoSuchTemplate", holder), nullptr);
}

TEST_F(BaseComponentTest, ReturningANodeThatDidNotComeFromThePoolDestroysIt) {
  engine::Node* n = Make("Loose");
  // The reference turns false once its node is destroyed. The raw pointer cannot tell, and must
  // not be used after the return.
  engine::Ref<engine::Node> ref(n);
  n->AddComponent<Script>()->RemoveApToObjectPool();
  EXPECT_FALSE(ref);
}

TEST_F(BaseComponentTest, PositionThroughTheUiCameraMatchesTheDirectConversion) {
  engine::Node* from = Make("From");
  from->rect().anchoredPosition = {120, -40};
  engine::Node* at = Make("At");
  at->rect().anchoredPosition = {20, 10};
  at->rect().localScale = {2, 2};
  // The offset divided by the target's scale: (120 - 20) / 2 = 50 and (-40 - 10) / 2 = -25.
  const engine::Vec2 expected{50, -25};
  EXPECT_EQ(FBehaviour::CalPositionAt(from->rect(), at->rect()), expected);
  // Without a camera and without a locator the call still has to give the direct result.
  EXPECT_EQ(FBehaviour::CalPositionAt(from->rect(), at->rect(), nullptr), expected);  // no locator

  engine::Node* cameraNode = Make("Main Camera");
  auto* locator = cameraNode->AddComponent<MainCameraLocator>();
  // From here on a null camera and this explicit one are both tried, and each must agree with the
  // direct conversion.
  locator->MainCamera = cameraNode->AddComponent<engine::Camera>();
  EXPECT_EQ(MainCameraLocator::instance(), locator);
  EXPECT_EQ(FBehaviour::CalPositionAt(from->rect(), at->rect(), nullptr), expected);
  EXPECT_EQ(FBehaviour::CalPositionAt(from->rect(), at->rect(), locator->MainCamera.get()), expected);
}

TEST_F(BaseComponentTest, LoadTextureNamesKnownSpritesAndLogsUnknownOnes) {
  EXPECT_EQ(FBehaviour::LoadTexture("shape/circle"), "shape/circle");
  // Has to exist before the failing lookup, since it records what is logged from then on.
  engine::LogCapture logs;
  EXPECT_EQ(FBehaviour::LoadTexture("Textures/none"), "");
  EXPECT_TRUE(logs.Contains("Textures/none"));
}

namespace {
// A service that reads its own slot while it is created.
struct ProbeService : engine::Component, core::Service<ProbeService> {
  // Runs before registration, so the slot still reads null here; by Awake it already points to
  // this object.
  ProbeService() { seenInConstructor = instance(); }
  void Awake() override { seenInAwake = instance(); }
  ProbeService* seenInConstructor = nullptr;
  ProbeService* seenInAwake = nullptr;
};
struct FailingService : engine::Component, core::Service<FailingService> {
  // Throws before the component is complete, which the test uses to check that nothing half built
  // gets registered.
  FailingService() { throw std::runtime_error("bad"); }
};
}  // namespace

TEST_F(BaseComponentTest, ServiceIsRegisteredOnceBuiltBeforeAwakeAndClearedWhenDestroyed) {
  engine::Node* n = Make("Probe");
  auto* probe = n->AddComponent<ProbeService>();
  EXPECT_EQ(probe->seenInConstructor, nullptr);
  EXPECT_EQ(probe->seenInAwake, probe);
  EXPECT_EQ(ProbeService::instance(), probe);

  // A newer instance takes the slot; destroying the older one leaves it.
  auto* second = Make("Probe2")->AddComponent<ProbeService>();
  EXPECT_EQ(ProbeService::instance(), second);
  // Destroying a service may clear the slot only if the slot points to that service. Otherwise
  // removing the older instance would take away the newer one.
  world.DestroyImmediate(n);
  EXPECT_EQ(ProbeService::instance(), second);
  world.DestroyImmediate(second->node());
  EXPECT_EQ(ProbeService::instance(), nullptr);

  // A constructor that throws leaves neither a registration nor pending work.
  EXPECT_THROW(Make("Failing")->AddComponent<FailingService>(), std::runtime_error);
  EXPECT_EQ(FailingService::instance(), nullptr);
  // Adding an ordinary component afterwards would reveal a registration left waiting by the failed
  // constructor, because it would be carried out now.
  Make("Other")->AddComponent<Script>();
  EXPECT_EQ(FailingService::instance(), nullptr);
}

namespace {
// A duplicate singleton: removes its own node as soon as it is created.
struct SelfRemoving : engine::Component {
  // Asks for the node's removal while AddComponent is still running, the hardest moment for the
  // engine to handle.
  void Awake() override { world()->Destroy(node()); }
  void OnEnable() override { ++enables; }
  // Stays 0 when the component was never enabled because its node was already marked for removal.
  int enables = 0;
};
}  // namespace

TEST_F(BaseComponentTest, AComponentThatRemovesItsNodeWhileBeingAddedIsGoneAfterwards) {
  // Outside a frame the node is gone before AddComponent returns, so the result is null and not a
  // pointer to a destroyed component. Callers have to check it.
  EXPECT_EQ(Make("Duplicate")->AddComponent<SelfRemoving>(), nullptr);
  EXPECT_EQ(world.FindNode("Duplicate"), nullptr);
  // Inside a frame the removal waits for the end of the frame as usual.
  engine::Node* later = nullptr;
  // The Input hook makes the addition happen in the middle of a frame.
  world.AddHook(engine::World::Phase::Input, [&] {
    if (!later) later = Make("Later");
    // Adds the component once only, even if the hook runs again while the node exists.
    if (later->componentCount() == 0) {
      auto* c = later->AddComponent<SelfRemoving>();
      // Inside a frame the component still exists at this point, in contrast to the call above;
      // the node disappears before Step returns.
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->enables, 0);
    }
  });
  world.Step(0.016f);
  EXPECT_EQ(world.FindNode("Later"), nullptr);
}
