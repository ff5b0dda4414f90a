#pragma once
// Developer keys of the main screen, so every presentation piece can be tried
// in the window before the features that use them exist:
//   Up     opens the test dialog twice through the queue (the second waits)
//   Down   opens the test dialog at once, outside the queue
//   Right  adds 10,000 gold: coins fly to the gold counter, which rolls up
//   Left   plays the free-spins transition
#include "core/fbehaviour.h"

class DevKeys : public FBehaviour {
 public:
  void Start() override;

  void QueueTestDialogs();
  void OpenTestDialogNow();
  void FlyCoins();
  void PlayFreeTransition();
};
