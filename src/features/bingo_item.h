#pragma once
// One cell of the bingo billboard on screen. It mirrors the prizes the
// billboard logic holds for its (X, Y) (at most one entry per prize type,
// sorted by type) and shows them: an egg icon, money and gift lines in the
// main text, gold in the gold text, a count badge when several prize types
// are stacked, and the almost-complete marker. The billboard logic stays the
// record the game checks and saves; this is what the player sees.
#include <vector>

#include "core/fbehaviour.h"
#include "features/carring_info.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class BingoItem : public FBehaviour {
 public:
  // Set by the screen.
  int X = 0;
  int Y = 0;
  engine::Node* EggIcon = nullptr;        // carries an Animator with "ani_putong"
  engine::Text* MainText = nullptr;       // money and gift entries, one per line
  engine::Text* GoldText = nullptr;       // the gold entry
  engine::Text* CountText = nullptr;      // "x<n>" when several prize types are stacked
  engine::Node* AlmostAnim = nullptr;     // carries an Animator with "payline"

  // Adds `info` to the entry of its type (creating it), keeps the entries
  // sorted and refreshes the display.
  void AddCarring(const CarringInfo& info);
  bool hasData() const { return !mDatas.empty(); }
  const std::vector<CarringInfo>& GetData() const { return mDatas; }
  // Empties the cell; the egg icon plays out and hides.
  void ClearData();
  // Replaces the entries (used when the board is restored).
  void SetData(const std::vector<CarringInfo>& datas);
  void UpdateDisplay();
  // Clears the main texts and hides the egg icon; the prizes stay.
  void HideDisplay();
  void SetAlmostAnim(bool on);
  bool IsAlmostShown() const;
  // Raises the cell's drawing order above its neighbours (while it flies).
  void SetHighLayerOrder(bool on);

 private:
  std::vector<CarringInfo> mDatas;
  bool mHidden = false;
};
