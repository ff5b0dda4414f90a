#pragma once
// The random reward button of the redeem page: its child button "Btn_GetNow"
// plays the rewarded ad "reward_gift" and, whatever the ad's answer (a
// failed ad pays too), draws the gift reward ("gift_reward_id"), shows its
// first item in the reward items fly-out (opened at once, on top) and adds 1
// of that item's type. One draw per tap; taps while an ad is on its way are
// ignored.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/fbehaviour.h"
#include "economy/item_records.h"

// The fly-out's parameter: the items to show and the callback run when it
// has closed.
struct WinFragmentParam {
  std::vector<Item> itemList;
  std::function<void()> endfunc;
};
inline constexpr const char* kWinFragmentPath = "DialogCongra/UIDialogWinFragment";

class UIRandomRewardItem : public FBehaviour {
 public:
  void Start() override;
  void OnGetNow();
  // The last item paid (type 0 before any).
  const Item& LastItem() const { return mLast; }

 private:
  void Pay();
  bool mPending = false;
  bool mShown = false;
  uint64_t mPlay = 0;
  Item mLast;
};
