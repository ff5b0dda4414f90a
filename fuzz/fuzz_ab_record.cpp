// Parses arbitrary A/B records: a parse either fails with an exception or
// gives a record that survives a write and a second read unchanged, and the
// sub-record merge never loses what the online record brought.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ab_ctg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  AbCtlCtg rec;
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    if (j.is_null()) return 0;
    rec = j.get<AbCtlCtg>();
  } catch (const std::exception&) {
    return 0;
  }
  nlohmann::json written = rec;
  AbCtlCtg again = written.get<AbCtlCtg>();
  if (again.ctlmodule1.has_value() != rec.ctlmodule1.has_value()) std::abort();
  if (rec.ctlmodule1) {
    if (!(*again.ctlmodule1 == *rec.ctlmodule1)) std::abort();
    CommonAdCtg merged;
    merged.MergeFrom(*rec.ctlmodule1);
    if (!(merged == *rec.ctlmodule1)) std::abort();
  }
  return 0;
}
