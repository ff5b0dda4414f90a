#pragma once
// Draws the paying lines of a settled board: on "EV_CALC_RESULT_PAYLINE"
// (payload: std::vector<PaylineInfo>) one line per paying line in the
// pattern's colour through the icon positions of its five cells, raised by
// 3 units; on "EV_ROLLING_START" it removes the lines it drew.
#include <functional>
#include <vector>

#include "core/fbehaviour.h"
#include "engine/ref.h"

struct PaylineInfo;

class PaylineDisplayer : public FBehaviour {
 public:
  // The icon node of a board cell (set by the screen).
  std::function<engine::Node*(int x, int y)> IconOf;
  float lineWidth = 10;

  void Start() override;
  void DrawLines(const std::vector<PaylineInfo>& lines);
  void ClearLines();
  size_t LineCount() const { return mLines.size(); }

 private:
  std::vector<engine::Ref<engine::Node>> mLines;
};
