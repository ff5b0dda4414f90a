#pragma once
// Shows one symbol type either as its static icon ("normal") or as a named
// state of the type's animation template, taken from the shared object pool
// and returned to it when the display changes. Asking for what is already
// shown changes nothing.
#include <functional>
#include <map>
#include <string>

#include "core/fbehaviour.h"
#include "engine/ref.h"

namespace engine {
class Image;
}

using SymbolIconMap = std::map<int, std::string>;  // symbol type -> sprite id
using SymbolAniMap = std::map<int, std::string>;   // symbol type -> animation template path

class SymbolDisplayer : public FBehaviour {
 public:
  // Configured by the screen.
  SymbolIconMap ImageMap;
  SymbolAniMap AniMap;
  engine::Image* MainIcon = nullptr;
  engine::Node* AniNode = nullptr;

  engine::Ref<engine::Node> AniEntity;
  std::string mCurAniName;
  int mCurAniType = -1;

  // callfunc (optional) runs once the state has played `times` lengths, or on
  // the next frame when the state did not start.
  void SetDisplayer(const std::string& aniName, int type, int times = 1, std::function<void()> callfunc = nullptr);

 private:
  uint64_t mCallbackWait = 0;
};
