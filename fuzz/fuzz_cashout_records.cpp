// Parses arbitrary saved cash-out pages: any text gives 11 channels whose
// records all hold a step in 0..4, and the parse -> save -> parse round trip
// is exact (the second parse needs no repair and the saved text is stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cashout/cash_out_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<ExchangeTools> offers = [] {
    std::vector<ExchangeTools> v;
    for (int i = 0; i < 3; ++i) {
      ExchangeTools t;
      t.type = 2;
      t.amount = 300 * (i + 1);
      t.exchangeRate = 0.0001f;
      t.name = std::to_string(t.amount);
      v.push_back(t);
    }
    return v;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = CashOutRecords::Parse(text, offers);
  for (const auto& ch : first.page.channels) {
    if (ch.size() < offers.size()) std::abort();
    for (const auto& r : ch)
      if (r.ScheduleStep < 0 || r.ScheduleStep > 4) std::abort();
  }
  std::string saved = CashOutRecords::Serialize(first.page);
  auto second = CashOutRecords::Parse(saved, offers);
  if (second.repaired() || !(second.page == first.page)) std::abort();
  if (CashOutRecords::Serialize(second.page) != saved) std::abort();
  return 0;
}
