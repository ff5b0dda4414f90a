#pragma once
// Receiver of the attribution counters that the item store reports: 102
// (gold gained) and 103 (money gained), each with a whole amount. The item
// store (economy) reports, analytics sends; the screens connect the two,
// tests connect a recorder.
#include <cstdint>

class IAttributionCounter {
 public:
  static constexpr int GET_GOLD = 102;
  static constexpr int GET_MONEY = 103;
  virtual ~IAttributionCounter() = default;
  virtual void AttributionReport(int code, int64_t amount) = 0;
};
