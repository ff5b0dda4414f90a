#pragma once
// The game screen's head-up display: gold, money, last win (gold, money,
// gifts), bet, free spins left and the experience bar; background music per
// play model; money milestones reported to analytics. It only listens to
// events and shows values read from the item store, the save store and the
// slot controller; it never changes game state.
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"

class TextValueChanger;
namespace engine {
class Button;
class Animator;
class Image;
class Text;
class AudioSource;
}  // namespace engine

class GameUI : public FBehaviour, public core::Service<GameUI> {
 public:
  // Set by the screen.
  TextValueChanger* m_gold_txt_changer = nullptr;
  TextValueChanger* m_money_txt_changer = nullptr;
  TextValueChanger* LastWinGoldTxt = nullptr;   // its parent is the visible area
  TextValueChanger* LastWinMoney = nullptr;
  TextValueChanger* LastWinGift = nullptr;
  engine::Text* gold_bet_txt = nullptr;
  engine::Text* freeCountTxt = nullptr;          // its parent is the free-spin panel
  engine::Button* btnAddBet = nullptr;
  engine::Button* btnMinusBet = nullptr;
  engine::Image* ExperienceFill = nullptr;
  engine::Text* LevelText = nullptr;
  engine::Image* BottomBgUp = nullptr;
  // The total-win badge beside the last win, and its animator (trigger
  // "hit"); PlayTotalWinAnim flashes it when a total lands there.
  engine::Image* total_win_tips = nullptr;
  engine::Animator* TotalWin = nullptr;
  std::vector<std::string> _BottomBgUpTexes;     // 0 base, 1 free or bonus
  engine::Text* spinCountLabel = nullptr;        // test mode only
  int max = 10;
  int cd = 120;

  void OnCreated() override;
  void Start() override;

  void SetBetBtnsVisible(bool val);
  void ClearLastReward();
  void SetBottomBgType(int index);
  void OnSetting();
  // The milestone step of a balance; false (processIndex 0) when the step is
  // unchanged or below the first.
  bool GetGainObjectProcess(int type, double amount, int& processIndex);
  // Refreshes the experience bar from "Level" and "experience".
  void RefreshExperience();

 private:
  void OnModelChange(int model);
  engine::AudioSource* mBonusBg = nullptr;
};

// Shows `Target` exactly when the flag of the new play model is set.
class PlayingModelDisplayer : public FBehaviour {
 public:
  engine::Node* Target = nullptr;
  bool Base = true;
  bool Free = false;
  bool Bonus = false;
  void Start() override;
};

// Plays AniNameList[0] when created and switches to AniNameList[next]
// whenever the screen's own animation asks for another one (SetNextPlayAni).
class AnimatorCtrlSpin : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: it starts the next animation.
  AnimatorCtrlSpin() { updateEverySixtieth_ = true; }
  std::vector<std::string> AniNameList;
  bool IsLoop = true;
  void Start() override;
  void Update(float dt) override;
  int PlayingIndex() const { return mPlaying; }
  int NextPlayAni() const { return mNext; }
  // Asks for AniNameList[index]; it starts at this component's next update.
  void SetNextPlayAni(int index);

 private:
  int mNext = 0;
  int mPlaying = -1;
};
