#pragma once
// The slot controller's built-in board features, used when the scene gives
// it no billboard or bonus game of its own: the billboard rules of the slot
// logic without presentation. A complete line pays its prizes at once (the
// credit and the cleared board are saved in the same frame, so a restart can
// neither lose nor repeat them); a line through the centre enters the bonus
// game first. The built-in bonus game settles with no picks.
#include <functional>

#include "slot/slot_ports.h"

class GameModule;
class SlotLogic;

class LogicBillboard : public IBingoBillboard {
 public:
  LogicBillboard(GameModule& game, SlotLogic& logic) : mGame(game), mLogic(logic) {}
  engine::Node* GetBingoItem(int x, int y) override;
  void InsertData(int x, int y, const CarringInfo& info) override;
  void SaveData() override;
  void ExcuteBingoProcess(ProcessEnd end) override;
  bool IsSKillSpiltActivating() const override;
  ResultGenerator::Features* GenerationFeatures() override;

 private:
  void PayOut(bool bonus, ProcessEnd end);
  GameModule& mGame;
  SlotLogic& mLogic;
};

class LogicBonusGame : public IBonusGame {
 public:
  void StartGame(std::function<void(const std::any&)> endFunc) override {
    if (endFunc) endFunc({});
  }
};
