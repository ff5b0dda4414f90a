#pragma once
// Shows one symbol type either as its static icon ("normal") or as a named
// state of the type's animation template, taken from the shared object pool
// and returned to it when the display changes. Asking for what is already
// shown changes nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "engine/ref.h"
#include "engine/render.h"

namespace engine {
class Image;
}

using SymbolIconMap = std::map<int, std::string>;  // symbol type -> sprite id
using SymbolAniMap = std::map<int, std::string>;   // symbol type -> animation template path

// The static icons of the symbol types, shared by the displayers of a board.
// Rolling symbols change icon hundreds of times a spin, so each type keeps
// its painted sprite (for the icon's native size) until the sprite registry
// changes, instead of a look-up by id per change. A table belongs to the
// world of its displayers and is used on that world's thread only.
class SymbolIconTable {
 public:
  explicit SymbolIconTable(const SymbolIconMap& icons);

  struct Icon {
    std::string sprite;
    const engine::ProceduralSprite* painted = nullptr;  // null: no such sprite
    uint64_t generation = 0;                            // registry generation of `painted`
  };
  // The icon of `type` with its sprite up to date, or null when the type has none.
  const Icon* Find(int type) {
    const uint64_t at = static_cast<uint64_t>(static_cast<int64_t>(type) - mFirstType);
    size_t index = 0;
    if (at < mSlots.size()) {
      if (mSlots[at] == 0) return nullptr;
      index = mSlots[at] - 1u;
    } else if (!mSlots.empty() || !Search(type, index)) {
      return nullptr;
    }
    Icon& icon = mIcons[index];
    // Generations start at 1, so a new entry is looked up on its first use.
    if (icon.generation != engine::ProceduralSpriteGeneration()) Refresh(icon);
    return &icon;
  }

 private:
  bool Search(int type, size_t& index) const;
  static void Refresh(Icon& icon);

  std::vector<int> mTypes;  // ascending, parallel to mIcons
  std::vector<Icon> mIcons;
  // Symbol types are a few small numbers: the icon of type mFirstType + i is
  // mIcons[mSlots[i] - 1] (0: none). Empty for types too far apart, which
  // are searched in mTypes instead.
  int mFirstType = 0;
  std::vector<uint8_t> mSlots;
};

class SymbolDisplayer : public FBehaviour {
 public:
  // The name of the static icon state.
  static const std::string& Normal() {
    static const std::string name = "normal";
    return name;
  }

  // Configured by the screen.
  std::shared_ptr<SymbolIconTable> Icons;
  SymbolAniMap AniMap;
  engine::Image* MainIcon = nullptr;
  engine::Node* AniNode = nullptr;

  engine::Ref<engine::Node> AniEntity;

  // callfunc (optional) runs once the state has played `times` lengths, or on
  // the next frame when the state did not start; the static icon takes none.
  void SetDisplayer(const std::string& aniName, int type, int times = 1, std::function<void()> callfunc = nullptr);
  // The static icon of `type`: SetDisplayer(Normal(), type), which rolling
  // symbols ask for hundreds of times a spin.
  void ShowIcon(int type);

 private:
  std::string mCurAniName;
  int mCurAniType = -1;
  bool mCurNormal = false;  // mCurAniName is Normal()
  uint64_t mCallbackWait = 0;

  // Ends what is shown now: the pending callback and the animation.
  void Leave();
};
