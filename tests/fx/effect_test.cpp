// The effects layer's events and end callbacks, and the particle flights.
#include <gmock/gmock.h>

#include "core/event_names.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/particle_move_by_path.h"
#include "fx/particle_system.h"
#include "fx/particle_target.h"
#include "support/presentation_fixture.h"
#include "screens/scenes.h"

namespace {
using P = EffectDisplayer;

// The layer fills its parent: its anchors span the whole area and its size adds nothing. The frame
// at the end of the constructor matters, because an event pushed before the displayer has started
// would find no subscriber.
class EffectTest : public PresentationTest {
 protected:
  static void SetUpTestSuite() { screens::RegisterTemplates(); }
  EffectTest() {
    layer = Make("EffectLayer");
    layer->rect().anchorMin = {0, 0};
    layer->rect().anchorMax = {1, 1};
    layer->rect().sizeDelta = {0, 0};
    displayer = layer->AddComponent<EffectDisplayer>();
    Frame();  // subscribes on start
  }
  // Looks at direct children only, so a flight nested deeper would not be counted.
  int CountNamed(const std::string& name) const {
    int n = 0;
    for (size_t i = 0; i < layer->childCount(); ++i) n += layer->child(i)->name() == name ? 1 : 0;
    return n;
  }
  engine::Node* layer = nullptr;
  EffectDisplayer* displayer = nullptr;
};

TEST_F(EffectTest, GoldFlightNeverRunsItsEndCallback) {
  for (int type : {1, 2}) {
    int calls = 0;
    P::ParamFlyGold p;
    p.startPos = {0, 0};
    p.endPos = {300, 500};
    p.type = type;
    p.endFunc = [&] { ++calls; };
    recorder->pushEv(EventName::EV_EFF_FLY_GOLD, p);
    EXPECT_EQ(CountNamed(type == 1 ? "GoldPath" : "MoneyPath"), 1);
    // Three seconds outlast the whole flight, so a callback that was merely late would be caught
    // too.
    world.Advance(3);
    EXPECT_EQ(calls, 0) << "the sender credits; the flight does not call back";
    EXPECT_EQ(CountNamed(type == 1 ? "GoldPath" : "MoneyPath"), 0) << "the flight removed itself";
  }
  // Without a callback it plays and ends quietly.
  P::ParamFlyGold quiet;
  recorder->pushEv(EventName::EV_EFF_FLY_GOLD, quiet);
  world.Advance(3);
  EXPECT_EQ(CountNamed("GoldPath"), 0);
}

TEST_F(EffectTest, TwoEggFlightsToOneCellBothArrive) {
  int calls = 0;
  P::ParamFlyGold p;
  p.startPos = {-300, -400};
  p.endPos = {100, 300};
  p.endFunc = [&] { ++calls; };
  recorder->pushEv(EventName::EV_EFF_FLY_EGG, p);
  recorder->pushEv(EventName::EV_EFF_FLY_EGG, p);
  // The distance is the length of (400, 700), about 806 units. The checks fall at 0.8 of the
  // flight, before either arrival, and at 1.1 of it plus 0.05 s, after both.
  float flight = (p.endPos - p.startPos).Length() / displayer->eggFlightSpeed;
  world.Advance(flight * 0.8);
  EXPECT_EQ(calls, 0);
  world.Advance(flight * 0.3 + 0.05);
  EXPECT_EQ(calls, 2);
}

TEST_F(EffectTest, TransitionsAndExplosionCallBackOnTime) {
  int free = 0, bonus = 0, boom = 0;
  recorder->pushEv(EventName::EV_EFF_FREE_ENTER_EFFECT, P::ParamCallBack{[&] { ++free; }});
  recorder->pushEv(EventName::EV_EFF_BONUS_ENTER_EFFECT, P::ParamCallBack{[&] { ++bonus; }});
  P::ParamFlyGold ex;
  ex.endFunc = [&] { ++boom; };
  recorder->pushEv(EventName::EV_EFF_EPIC_GET_REWARD, ex);
  // The clock is checked at 0.55, 0.65, 0.85 and 1.65 s in all. The bonus callback must fall
  // between the first two, the explosion's by the third, and the free one between the last two.
  world.Advance(0.55);
  EXPECT_EQ(bonus, 0);
  world.Advance(0.1);
  EXPECT_EQ(bonus, 1) << "the bonus transition calls back once the screen is covered (0.6 s)";
  world.Advance(0.2);
  EXPECT_EQ(boom, 1);
  EXPECT_EQ(free, 0);
  world.Advance(0.8);
  EXPECT_EQ(free, 1) << "after the free transition's animation";
  world.Advance(2);
  // Each counter already stood at 1, so a sum of 3 after two more seconds means that none ran
  // twice.
  EXPECT_EQ(free + bonus + boom, 3);
}

TEST_F(EffectTest, RewardFlightDrawsMainParticlesOrPerMaterialOnes) {
  struct Case {
    std::vector<std::string> images;
    bool mainDrawn;
    int subs;
  };
  // Without images the main system draws its own particles. With two images it stops drawing, and
  // two children with a ParticleTarget fly instead, one for each image.
  for (const Case& c : {Case{{}, true, 0}, Case{{"shape/gem", "shape/heart"}, false, 2}}) {
    int calls = 0;
    P::ParamGoldFly p;
    p.targetPos = {200, 700};
    p.type = 3;
    p.showNumber = 5;
    p.effectImage = c.images;
    p.endfunc = [&](const std::any&) { ++calls; };
    recorder->pushEv(EventName::EV_EFFECT_REWARD_GOLD_FLY, p);
    // The event is handled inside pushEv and the new effect is added last, so it can be found
    // before any time passes.
    engine::Node* eff = layer->child(layer->childCount() - 1);
    auto* ps = eff->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->maxParticles, 5);
    EXPECT_EQ(ps->drawParticles, c.mainDrawn);
    int subs = 0;
    for (size_t i = 0; i < eff->childCount(); ++i) subs += eff->child(i)->GetComponent<ParticleTarget>() ? 1 : 0;
    EXPECT_EQ(subs, c.subs);
    world.Advance(4);
    // One call is expected in the second case as well, where two sub-flights arrive.
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(EffectTest, MissingParticleMaterialIsLogged) {
  // The capture must be open before the event is pushed, as the message is logged while the event
  // is handled and no frame is run afterwards.
  engine::LogCapture logs;
  P::ParamGoldFly p;
  p.effectImage = {"no/such/material"};
  recorder->pushEv(EventName::EV_EFFECT_REWARD_GOLD_FLY, p);
  EXPECT_TRUE(logs.Contains("飞行特效异常，请检查路径：no/such/material是否存在material"));
}

TEST_F(EffectTest, PathFlightEndsAfterDelayDuringAndStagger) {
  engine::Node* n = Make("Path");
  n->AddComponent<ParticleSystem>();
  auto* path = n->AddComponent<ParticleMoveByPath>();
  // The path node removes itself when the flight ends, so the raw pointer must not be used after
  // that; the Ref can still tell whether it is alive.
  engine::Ref<engine::Node> ref(n);
  bool done = false;
  path->StartMove({0, 0}, {400, 0}, 0.5f, 1.f, 20, "", [&] { done = true; });
  world.Advance(2.6, 0.01f);  // 0.5 + 1 + 20 x 0.06 = 2.7 s
  EXPECT_FALSE(done);
  // The two checks, at 2.6 and 2.75 s, bracket the expected end at 2.7 s.
  world.Advance(0.15, 0.01f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(ref.alive());
}

TEST_F(EffectTest, PathFlightParticlesVanishAtTheEndWhileOthersFly) {
  engine::Node* n = Make("Path");
  auto* ps = n->AddComponent<ParticleSystem>();
  auto* path = n->AddComponent<ParticleMoveByPath>();
  path->StartMove({0, 0}, {400, 0}, 0, 1.f, 20);
  // With no delay the first particle arrives at 1 s. The last of the 20 sets off 19 x 0.06 = 1.14
  // s in, so at 1.3 s it has flown for about 0.16 s. The flight as a whole is still running, which
  // keeps the particle list valid.
  world.Advance(1.3, 0.01f);
  auto& parts = ps->particles();
  EXPECT_EQ(parts.front().alpha, 0.f) << "the first particle arrived and vanished";
  EXPECT_GT(parts.back().alpha, 0.f) << "the last one still flies";
  EXPECT_LT(parts.back().position.x, 399.f);
}

TEST_F(EffectTest, HomingFlightNearTheTargetClosesHalfASecondAfterItsDelay) {
  engine::Node* n = Make("Home");
  auto* ps = n->AddComponent<ParticleSystem>();
  // With no start speed the particles stay near the node, and so near the target 2 units away; the
  // timing then depends on the delays alone.
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->maxParticles = 3;
  auto* target = n->AddComponent<ParticleTarget>();
  int calls = 0;
  target->play(n->rect().WorldPosition() + engine::Vec2{2, 2}, [&] { ++calls; });
  // Particle i is homed once its age passes delayTime + i * 0.02 (1.04 s for the last).
  world.Advance(1.5, 0.01f);
  // The last particle is homed at 1.04 s, so the close is due at about 1.54 s, between the checks
  // at 1.5 and 1.6 s.
  EXPECT_EQ(calls, 0);
  world.Advance(0.1, 0.01f);
  EXPECT_EQ(calls, 1);
  // Unlike the path flight, this one switches its node off and leaves it in the world, so the node
  // can still be read here.
  EXPECT_FALSE(n->activeSelf());
  world.Advance(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
