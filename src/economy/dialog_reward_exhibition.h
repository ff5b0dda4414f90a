#pragma once
// The reward summary shown at the end of a free game, a bonus game and a
// bingo: a top row with the first two items (the callers put gold and money
// there) and rows of at most RowMaxCount further items. The dialog only
// shows and animates - the caller has credited the items. "Btn_Collect"
// sends the icons flying to the gold counter, the money counter and the
// redeem button, fades the dialog out and closes it; endFunc runs once when
// it has closed, and an interstitial may follow by type (1 "inter_free",
// 2 "inter_bonus", 3 "inter_bingo").
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/f_dialog.h"
#include "economy/item_records.h"
#include "engine/tween.h"

class ABCtl;
namespace engine {
class Button;
class Image;
class Text;
class HorizontalLayoutGroup;
class ScrollRect;
}  // namespace engine

// One item cell: an icon and three texts of which one shows.
class ExhibitionItem : public FBehaviour {
 public:
  engine::Image* icon = nullptr;
  engine::Text* GoldTxt = nullptr;
  engine::Text* MoneyTxt = nullptr;
  engine::Text* OtherTxt = nullptr;
  Item item;

  void OnCreated() override;
  void SetInfo(const Item& item);
  // The icon sprite of an item ("" when it has none).
  static std::string IconOf(const Item& item);
};

// One row of cells.
class ExhibitionBlock : public FBehaviour {
 public:
  engine::HorizontalLayoutGroup* layout = nullptr;
  std::vector<ExhibitionItem*> items;

  void OnCreated() override;
  // Fills cell k with item k when its amount is above 0; other cells hide.
  void SetInfos(const std::vector<Item>& list, bool isFirst);
  // Every cell from scale 0; cell i grows after delay + step * i.
  void ShowAnim(float delay, float step);
  int VisibleCount() const;
};

class DialogRewardExhibition : public FDialog {
 public:
  static constexpr const char* path = "RewardExhibition/DialogRewardExhibition";
  struct Param {
    std::vector<Item> itemlist;
    std::function<void()> endFunc;
    int type = 0;  // 1 free game, 2 bonus game, 3 bingo
  };

  // Makes an empty row under the parent (set by the screen template).
  std::function<engine::Node*(engine::Node* parent)> blocksPrefs;
  engine::Node* exhibitionArea = nullptr;
  engine::ScrollRect* scroller = nullptr;
  engine::Node* bg = nullptr;
  engine::Node* light = nullptr;
  engine::Button* btnCollect = nullptr;
  int RowMaxCount = 4;
  std::string adType;
  std::shared_ptr<ABCtl> ab;
  ExhibitionBlock* mTopBlock = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void OnCollect();

  const Param& param() const { return mParam; }
  // The rows made by the last show (top row first).
  const std::vector<ExhibitionBlock*>& rows() const { return mRows; }
  bool TopRowVisible() const;
  float BgHeight() const;

 private:
  void SetInter(int type);
  void Layout();
  void Fly();
  Param mParam;
  std::vector<ExhibitionBlock*> mRows;
  bool mCollecting = false;
  uint64_t mShowSeq = 0;
  engine::TweenHandle mLight;
};
