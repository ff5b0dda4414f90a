#pragma once
// The effects layer of the main scene. Game code never draws its flights and
// transitions itself: it pushes an event with a parameter record and the
// displayer plays the effect and, for most effects, runs the record's end
// callback when the effect has reached its goal. The settlement chains wait
// for these callbacks. The gold / money flight ("EV_EFF_FLY_GOLD") does not
// run its end callback: crediting is the sender's business.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/math.h"

class EffectDisplayer : public FBehaviour, public core::Service<EffectDisplayer> {
 public:
  static EffectDisplayer* instance() { return core::Service<EffectDisplayer>::instance(); }

  struct ParamCallBack {
    std::function<void()> endFunc;
  };
  struct ParamFlyGold {
    engine::Vec2 startPos;
    engine::Vec2 endPos;
    std::function<void()> endFunc;  // not run by the gold / money flight
    engine::Node* temple = nullptr;
    int type = 1;  // item type: 1 gold, 2 money
    std::string matPath;
  };
  struct ParamGoldFly {
    engine::Vec2 targetPos;
    std::function<void(const std::any&)> endfunc;
    std::vector<engine::Vec2> startPos;
    int type = 1;  // 1 gold, 2 money, 3 item frames
    int showNumber = -1;
    std::vector<std::string> effectImage;  // particle materials (sprite ids)
  };

  // Template paths of the scene parts (set by the screen).
  std::string freeEnterEff = "Effect/FreeEnter";
  std::string bonusEnterEff = "Effect/BonusEnter";
  std::string ExplosiveEff = "Effect/Explosive";
  std::string mPmbp = "Effect/GoldPath";
  std::string mPmbp_money = "Effect/MoneyPath";
  std::string eff_gold_fly = "Effect/GoldFly";
  std::string eff_money_fly = "Effect/MoneyFly";
  std::string eff_frame_fly = "Effect/FrameFly";
  std::string eggTemplate = "Effect/FlyEgg";
  // Egg flight speed in design pixels per second (the flight time grows
  // with the distance, so eggs from different cells land at different times).
  float eggFlightSpeed = 800;

  void OnCreated() override;
  void Start() override;

  void PlayFreeEnter(const ParamCallBack& p);
  void PlayBonusEnter(const ParamCallBack& p);
  void FlyGold(const ParamFlyGold& p);
  void RewardGoldFly(const ParamGoldFly& p);
  void EpicGetReward(const ParamFlyGold& p);
  void FlyEgg(const ParamFlyGold& p);
};
