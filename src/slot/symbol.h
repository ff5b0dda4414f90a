#pragma once
// One symbol view of a reel strip. It shows either the content of a board
// cell (BoundSymbolInfo: mData is a copy of the cell) or a random rolling
// symbol (SetTransitionData: mData is empty), through its SymbolDisplayer
// (static icon or a named animation), with the egg prize display for eggs.
// Its drawing layer can be lifted above the neighbouring cells.
//
// The class also carries the game's symbol type numbers (Symbol::Type).
#include <functional>
#include <memory>
#include <string>

#include "core/fbehaviour.h"

struct SymbolInfo;
struct CarringInfo;
class SymbolDisplayer;
class TrainCoinModule;

class Symbol : public FBehaviour {
 public:
  enum Type : int {
    None = 0,
    Scatter = 2,
    Wild = 3,
    Bonus = 4,
    Money = 5,
    Symbol_1 = 1001,
    Symbol_2 = 1002,
    Symbol_3 = 1003,
    Symbol_4 = 1004,
    Symbol_5 = 1005,
    Symbol_6 = 1006,
    Symbol_7 = 1007,
    Symbol_8 = 1008,
    Symbol_9 = 1009,
    Symbol_10 = 1010,
    Egg = 3001,
    FreeAdd = 4001,
  };
  static constexpr bool IsCommonSymbol(int type) { return type > 1000 && type < 2000; }

  Symbol();
  ~Symbol() override;

  // Configured by the screen.
  SymbolDisplayer* MainIcons = nullptr;
  engine::Node* iconAni = nullptr;  // the view whose position payline drawing uses
  TrainCoinModule* DragonDragonCoin = nullptr;
  int OrderInReel = 0;

  // Drawing-layer control: the override flag and sorting order of this view.
  struct LayerCtrl {
    bool overrideSorting = false;
    int sortingOrder = 0;
  } layerCtrlor;

  void BoundSymbolInfo(const SymbolInfo& info);
  void SetTransitionData(int type, int color, bool isBlur = true);
  void UpdateDisplay(int type, const CarringInfo* carring);
  void RunAni(const std::string& name = "activated", int times = 1);
  void SetHighLight(bool val, bool destoryImmediately = false);
  const SymbolInfo* GetData() const { return mData.get(); }
  engine::Node* GetIcon() const { return iconAni; }
  // Override on / off, and the sorting order used while it is on.
  void ActivateCanvasLayer();
  void ResetCanvasLayer();
  void SetCanvasLayer(int layer);

  // The type shown now (board cell or rolling symbol).
  int ShownType() const { return mShownType; }
  int FakeType() const { return mFakeType; }

 private:
  void ApplyLayer();
  std::unique_ptr<SymbolInfo> mData;
  int mFakeType = 0;
  int mShownType = 0;
};

// Drawing layer of a board cell's symbols (index = column * 5 + row): rows
// 0..4 draw at 5..9; the centre cell (index 12) and indexes outside 0..24 at 5.
int GetSymbolLayerOrder(int index);
