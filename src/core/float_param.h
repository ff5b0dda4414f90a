#pragma once
// A one-float payload: the bet-change event and the multiplier that a win
// dialog hands back to its caller (in a std::any; an empty any means none).
struct floatParam {
  float value = 0;
};
