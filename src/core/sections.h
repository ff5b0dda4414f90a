#pragma once
// The one threshold-list lookup: a list of [threshold, value] pairs is
// examined from the last pair to the first, and the value of the first pair
// whose threshold (through `thresholdOf`, e.g. scaled by a coefficient) is at
// most the reference is the answer; nullopt when none qualifies. A row that
// is not exactly a pair, or a threshold that is not a finite number, is a
// ContentError naming the table and the id (the start-up table check refuses
// such rows before play, so a lookup meets them only with unchecked data).
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content_error.h"

namespace core {

struct SectionSource {
  std::string_view table;
  std::string_view id;
};

template <class T, class Threshold>
std::optional<T> LastSection(const std::vector<std::vector<T>>& pairs, double refer, Threshold thresholdOf,
                             SectionSource src) {
  for (size_t i = pairs.size(); i-- > 0;) {
    const std::vector<T>& row = pairs[i];
    if (row.size() != 2)
      throw ContentError(std::string(src.table), std::string(src.id),
                         "row " + std::to_string(i) + " of a threshold list is not a [threshold, value] pair");
    double threshold = thresholdOf(row[0]);
    if (!std::isfinite(threshold))
      throw ContentError(std::string(src.table), std::string(src.id),
                         "row " + std::to_string(i) + " of a threshold list has no finite threshold");
    if (threshold <= refer) return row[1];
  }
  return std::nullopt;
}

template <class T>
std::optional<T> LastSection(const std::vector<std::vector<T>>& pairs, double refer, SectionSource src) {
  return LastSection(pairs, refer, [](T t) { return static_cast<double>(t); }, src);
}

}  // namespace core
