#pragma once
// A one-float payload on the event bus and in dialog results: the bet of
// "EV_BET_CHANGE" and the multiplier a win dialog hands back.
struct floatParam {
  float value = 0;
};
