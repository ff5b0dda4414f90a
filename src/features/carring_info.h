#pragma once
// The prize an egg carries: money, gold, gifts or a jackpot kind.
#include "core/json_record.h"

struct CarringInfo {
  enum Type : int {
    Money = 1,
    Gold = 2,
    Gift = 3,
    Jackpot = 4,  // only inside the draw; never stored
    Grand = 1001,
    Major = 1002,
    Minor = 1003,
    Mini = 1004,
  };
  int carring_type = 0;
  float amount = 0;  // 1 for a jackpot kind until its value is drawn
  bool operator==(const CarringInfo&) const = default;
};
EGGLINE_RECORD(CarringInfo, carring_type, amount)
