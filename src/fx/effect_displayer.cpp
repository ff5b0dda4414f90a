/*
 * Turns effect events into nodes under this layer, then uses a delay, tween or flight callback to
 * clean up and let the sender continue. Nodes come from two sources and must leave the same way:
 * pooled ones (both transitions and the egg) go back to the pool, while instantiated ones are
 * destroyed. The gold flight is the exception in that its mover destroys its own node. Callbacks
 * are copied out of the record, because the record is only a reference and the effect ends later.
 */
#include "fx/effect_displayer.h"

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/animation.h"
#include "engine/world.h"
#include "fx/particle_move_by_path.h"
#include "fx/particle_system.h"
#include "fx/particle_target.h"

using FrameConstants::SoundName;

namespace {
void Play(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
void Stop(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundStop(s);
}
template <class T>
const T* As(const std::any& a) {
  // The pointer form of any_cast gives null when the stored type is not exactly T, so an event
  // carrying another record is ignored instead of throwing.
  return std::any_cast<T>(&a);
}
// Returns the length of the state so the caller can time its clean-up. A missing node or animator
// gives 0, which makes the caller's delay end at once instead of blocking the chain.
float PlayState(engine::Node* n, const std::string& state) {
  auto* anim = n ? n->GetComponentInChildren<engine::Animator>() : nullptr;
  if (!anim) return 0;
  anim->Play(state);
  return anim->GetStateLength(state);
}
}  // namespace

void EffectDisplayer::OnCreated() {
  // The bonus transition is used often: have one ready in the pool.
  if (engine::Resources::HasTemplate(bonusEnterEff))
    if (engine::Node* n = world()->pool().Get(bonusEnterEff, node())) world()->pool().Return(n);
}

void EffectDisplayer::Start() {
  onEv(EventName::EV_EFF_FREE_ENTER_EFFECT, [this](const std::any& a) {
    if (auto* p = As<ParamCallBack>(a)) PlayFreeEnter(*p);
  });
  onEv(EventName::EV_EFF_BONUS_ENTER_EFFECT, [this](const std::any& a) {
    if (auto* p = As<ParamCallBack>(a)) PlayBonusEnter(*p);
  });
  onEv(EventName::EV_EFF_FLY_GOLD, [this](const std::any& a) {
    if (auto* p = As<ParamFlyGold>(a)) FlyGold(*p);
  });
  onEv(EventName::EV_EFFECT_REWARD_GOLD_FLY, [this](const std::any& a) {
    if (auto* p = As<ParamGoldFly>(a)) RewardGoldFly(*p);
  });
  onEv(EventName::EV_EFF_EPIC_GET_REWARD, [this](const std::any& a) {
    if (auto* p = As<ParamFlyGold>(a)) EpicGetReward(*p);
  });
  onEv(EventName::EV_EFF_FLY_EGG, [this](const std::any& a) {
    if (auto* p = As<ParamFlyGold>(a)) FlyEgg(*p);
  });
}

// The end callback is scheduled even when the pool gives no node: length is then 0, the handle is
// empty and only the return to the pool is skipped.
void EffectDisplayer::PlayFreeEnter(const ParamCallBack& p) {
  engine::Node* eff = world()->pool().Get(freeEnterEff, node());
  if (eff) eff->rect().anchoredPosition = {-1009, -700};
  float length = PlayState(eff, "guochanglang");
  Play(SoundName::FREE_ZHUAN);
  engine::Ref<engine::Node> ref(eff);
  auto end = p.endFunc;
  ExtendUtils::DoDelayCallBack(this, length, [this, ref, end] {
    Stop(SoundName::FREE_ZHUAN);
    if (ref) world()->pool().Return(ref.get());
    if (end) end();
  });
}

void EffectDisplayer::PlayBonusEnter(const ParamCallBack& p) {
  Play(SoundName::BONUS_ZHUAN);
  engine::Node* eff = world()->pool().Get(bonusEnterEff, node());
  if (eff) {
    // The pooled node is put back to a known parent, scale and position, whatever its last use
    // left behind.
    eff->SetParent(node());
    eff->rect().localScale = {1, 1};
    eff->rect().anchoredPosition = {0, 0};
  }
  float length = PlayState(eff, "guochang1");
  auto end = p.endFunc;
  // The sender continues after a fixed 0.6 seconds, independent of the animation's length, so the
  // next screen can be prepared while the transition still covers it.
  ExtendUtils::DoDelayCallBack(this, 0.6f, [end] {
    if (end) end();
    Stop(SoundName::BONUS_ZHUAN);
  });
  engine::Ref<engine::Node> ref(eff);
  // The node goes back 0.2 seconds before its state ends: a 1.5 second state returns it at 1.3,
  // well after the callback at 0.6. The max keeps the delay from going negative for short or
  // missing states.
  ExtendUtils::DoDelayCallBack(this, std::max(0.f, length - 0.2f), [this, ref] {
    if (ref) world()->pool().Return(ref.get());
  });
}

void EffectDisplayer::FlyGold(const ParamFlyGold& p) {
  std::string path;
  if (p.type == 1) {
    Play(SoundName::COINS_COLLECT);
    path = mPmbp;
  } else if (p.type == 2) {
    Play(SoundName::MONEY_COLLECT);
    path = mPmbp_money;
  } else {
    engine::Log::Warn("EffectDisplayer: no flight art for item type {}", p.type);
    return;
  }
  // The mover gets no start delay, 1 second of flight and 10 particles. With its spacing of 0.06
  // seconds per particle the whole flight lasts 1 + 10 * 0.06 = 1.6 seconds.
  engine::Node* eff = engine::Resources::Instantiate(*world(), path, node());
  auto* flight = eff ? eff->GetComponent<ParticleMoveByPath>() : nullptr;
  if (!flight) return;
  // The record's end callback is deliberately not run: the sender credits.
  flight->StartMove(p.startPos, p.endPos, 0, 1, 10, p.matPath, [] { engine::Log::Info("完成"); });
}

void EffectDisplayer::RewardGoldFly(const ParamGoldFly& p) {
  std::string path;
  if (p.type == 3) {
    path = eff_frame_fly;
    Play(SoundName::CHIPS_COLLECT);
  } else if (p.type == 2) {
    path = eff_money_fly;
    Play(SoundName::MONEY_COLLECT);
  } else {
    path = eff_gold_fly;
    Play(SoundName::COINS_COLLECT);
  }
  engine::Node* eff = engine::Resources::Instantiate(*world(), path, node());
  if (!eff) return;
  // Only the first start position is used; an empty list starts the flight from the centre of this
  // layer.
  eff->rect().SetWorldPosition(p.startPos.empty() ? transform().WorldCenter() : p.startPos[0]);
  auto* main = eff->GetComponent<ParticleTarget>();
  auto* mainPs = eff->GetComponent<ParticleSystem>();
  // A showNumber of -1 keeps the particle count of the template.
  if (mainPs && p.showNumber != -1) mainPs->SetMaxParticles(p.showNumber);
  // Each image adds one more flight as a child of the main effect, so destroying the main node
  // later removes them all.
  for (const std::string& material : p.effectImage) {
    engine::Node* sub = engine::Resources::Instantiate(*world(), eff_frame_fly, eff);
    if (!sub) continue;
    sub->rect().anchoredPosition = {0, 0};
    auto* ps = sub->GetComponent<ParticleSystem>();
    if (ps) {
      if (p.showNumber != -1) ps->SetMaxParticles(p.showNumber);
      // An unknown material is logged and the flight keeps the sprite of its template.
      if (engine::HasProceduralSprite(material))
        ps->sprite = material;
      else
        engine::Log::Error("飞行特效异常，请检查路径：{}是否存在material", material);
    }
    if (auto* target = sub->GetComponent<ParticleTarget>()) target->play(p.targetPos);
    // Only the drawing of the main particles is turned off. Their flight still runs, because its
    // arrival is what triggers the end callback and the clean-up below.
    if (mainPs) mainPs->drawParticles = false;
  }
  if (!main) return;
  engine::Ref<engine::Node> ref(eff);
  auto end = p.endfunc;
  main->play(p.targetPos, [this, ref, end] {
    if (end) end(std::any{});
    if (ref) world()->Destroy(ref.get());
  });
}

void EffectDisplayer::EpicGetReward(const ParamFlyGold& p) {
  engine::Node* eff = engine::Resources::Instantiate(*world(), ExplosiveEff, node());
  if (eff) eff->rect().SetWorldPosition(p.startPos);
  float length = PlayState(eff, "ani_explosive");
  engine::Ref<engine::Node> ref(eff);
  auto end = p.endFunc;
  // The explosion node is destroyed before the callback runs, so whatever the sender starts next
  // does not overlap with it.
  ExtendUtils::DoDelayCallBack(this, length, [this, ref, end] {
    if (ref) world()->Destroy(ref.get());
    if (end) end();
  });
}

void EffectDisplayer::FlyEgg(const ParamFlyGold& p) {
  engine::Node* egg = world()->pool().Get(eggTemplate, node());
  auto end = p.endFunc;
  if (!egg) {
    // No art: the chain still has to go on.
    ExtendUtils::DoDelayCallBack(this, 0.f, [end] {
      if (end) end();
    });
    return;
  }
  egg->SetParent(node());
  egg->rect().SetWorldPosition(p.startPos);
  egg->rect().localScale = {1, 1};
  engine::Vec2 endLocal = node()->rect().WorldToLocal(p.endPos);
  // anchored position of the end point (the egg's anchors sit at the layer's pivot)
  engine::Vec2 delta = endLocal - egg->rect().LocalPosition();
  // Local and anchored positions may have different origins, so only the difference is carried
  // over. From local x -100 to 300 with an anchored x of 50, the target is 50 + 400 = 450.
  engine::Vec2 target = egg->rect().anchoredPosition + delta;
  // At 800 pixels per second a distance of 400 takes 0.5 seconds; the linear ease below keeps that
  // speed constant.
  float time = (p.endPos - p.startPos).Length() / eggFlightSpeed;
  engine::Ref<engine::Node> ref(egg);
  world()->tweens().Move(egg, target, time).SetEase(engine::Ease::Linear).OnComplete([this, ref, end] {
    if (ref) world()->pool().Return(ref.get());
    if (end) end();
  });
}
