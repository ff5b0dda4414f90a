#pragma once
// The notice a player sees while the profile cannot be written (disk full,
// I/O errors): a banner over the top of the screen saying that progress is
// not being saved and that the game keeps trying. It appears when a commit
// of the preferences fails and goes away once one succeeds again. It lives
// for the whole run ("DontDestroyOnLoad/SaveWarning").
#include <string>

#include "core/fbehaviour.h"
#include "engine/ui/text.h"

namespace screens {

inline constexpr const char* kSaveWarningName = "SaveWarning";

class SaveWarning : public FBehaviour {
 public:
  void Update(float dt) override;

 private:
  void Build();
  engine::Node* mBanner = nullptr;
  engine::Text* mText = nullptr;
  std::string mShown;  // the error the banner shows now
};

// Adds the notice under the run-long objects of `world`.
void AddSaveWarning(engine::World& world);

}  // namespace screens
