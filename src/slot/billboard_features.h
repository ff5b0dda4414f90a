#pragma once
// Connects board generation to the bingo billboard's egg placement and the
// egg prize draw. The slot controller and the simulator both generate through
// this adapter, so they place eggs the same way.
#include <vector>

#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "slot/result_generator.h"

class BillboardFeatures : public ResultGenerator::Features {
 public:
  BillboardFeatures(BingoBillboardLogic& billboard, CarringCalculator& carring)
      : mBillboard(billboard), mCarring(carring) {}

  // Called once per generation, before any prize is drawn: the audit status
  // is read here once for the whole board.
  // A batch player whose audit status does not change (the simulator) fixes
  // it here; otherwise it is read from the world at every generation.
  void FixAuditStatus(bool isAudit) {
    mFixed = true;
    mAudit = isAudit;
  }

  void CalcAvaiblePos(int eggCount, int totalSpinNum) override {
    if (!mFixed) mAudit = CarringCalculator::IsAuditNow();
    mBoard = CarringCalculator::NewBatch();
    mBillboard.CalcAvaiblePos(eggCount, totalSpinNum);
  }
  const std::vector<BoardPos>* GetFillPos() override { return mBillboard.GetFillPos(); }
  std::vector<BoardPos>& GetAvaiblePos() override { return mBillboard.GetAvaiblePosMutable(); }
  CarringInfo CalcCarring(PlayingModelType model) override {
    return mCarring.CalcCarringForBoard(model, mAudit, mBoard);
  }

 private:
  BingoBillboardLogic& mBillboard;
  CarringCalculator& mCarring;
  bool mAudit = true;
  bool mFixed = false;
  uint64_t mBoard = 0;  // number of the generation running (unique in the thread)
};
