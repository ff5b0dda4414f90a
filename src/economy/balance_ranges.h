#pragma once
// The balances a prepared draw was worked out from. The draw gives the same
// result again while the amount of every listed item type stays in its
// [lo, hi); a draw that read more types than there is room for is never
// taken as holding.
#include <array>
#include <cstddef>
#include <limits>
#include <span>

// A scan of thresholds that takes the last one a balance reaches: its index
// (thresholds.size() when none is reached), and the balances for which the
// scan finds the same one: [that threshold, the lowest of the later ones),
// or below every threshold when none was reached.
struct ThresholdStep {
  size_t found;
  double lo, hi;
};
inline ThresholdStep LastReached(std::span<const double> thresholds, double b) {
  ThresholdStep s{thresholds.size(), -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  for (size_t i = thresholds.size(); i-- > 0;)
    if (thresholds[i] <= b) {
      s.found = i;
      s.lo = thresholds[i];
      break;
    }
  for (size_t j = s.found < thresholds.size() ? s.found + 1 : 0; j < thresholds.size(); ++j)
    s.hi = s.hi < thresholds[j] ? s.hi : thresholds[j];
  return s;
}

template <size_t N>
class BalanceRanges {
 public:
  struct Range {
    int type;
    double lo, hi;
  };

  // Forgets every range; `known` false: the draw read something the ranges
  // cannot say, so it never holds.
  void Reset(bool known) {
    count_ = 0;
    known_ = known;
  }
  void Forget() { known_ = false; }

  // The draw gives the same result while `type` stays in [lo, hi): a second
  // range of the same type narrows the first.
  void Add(int type, double lo, double hi) {
    if (!known_) return;  // never holds anyway
    for (int i = 0; i < count_; ++i) {
      Range& r = ranges_[static_cast<size_t>(i)];
      if (r.type != type) continue;
      r.lo = r.lo > lo ? r.lo : lo;
      r.hi = r.hi < hi ? r.hi : hi;
      return;
    }
    if (count_ == static_cast<int>(N)) {
      known_ = false;
      return;
    }
    ranges_[static_cast<size_t>(count_++)] = Range{type, lo, hi};
  }
  template <size_t M>
  void AddAll(const BalanceRanges<M>& other) {
    if (!other.Known()) known_ = false;
    for (const auto& r : other.Ranges()) Add(r.type, r.lo, r.hi);
  }

  bool Known() const { return known_; }
  std::span<const Range> Ranges() const { return {ranges_.data(), static_cast<size_t>(count_)}; }

  // True when every range holds; amountOf(type) gives a balance now.
  template <class AmountOf>
  bool Hold(AmountOf&& amountOf) const {
    if (!known_) return false;
    for (int i = 0; i < count_; ++i) {
      const Range& r = ranges_[static_cast<size_t>(i)];
      const double b = amountOf(r.type);
      if (!(b >= r.lo && b < r.hi)) return false;
    }
    return true;
  }

 private:
  std::array<Range, N> ranges_{};
  int count_ = 0;
  bool known_ = true;
};
