#pragma once
// The prize face of an egg: money ("${0:N2}"), gold ("{0:N0}"), gifts ("x" +
// amount) or a jackpot badge (Grand, Major, Minor, Mini). Keeps the prize
// it shows. Used by the reel symbols and the bonus eggs.
#include <array>
#include <optional>
#include <string>

#include "core/fbehaviour.h"
#include "features/carring_info.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class TrainCoinModule : public FBehaviour {
 public:
  // Configured by the screen.
  engine::Image* icon = nullptr;
  engine::Text* moneyText = nullptr;
  engine::Text* goldText = nullptr;
  engine::Text* giftText = nullptr;
  std::array<std::string, 4> major_tex;  // sprites for Grand, Major, Minor, Mini
  engine::Node* fadeGroup = nullptr;     // its alpha fades the whole face

  void SetCarringInfo(const CarringInfo& info);
  void SetAlpha(float alpha);
  const std::optional<CarringInfo>& GetData() const { return mInfo; }

 private:
  std::optional<CarringInfo> mInfo;
};
