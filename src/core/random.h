#pragma once
// The game's random source: a small fast generator and our own mappings from
// its output to integers and floats, so that one seed gives the same game on
// every compiler and standard library (the std:: distributions are not
// specified bit for bit and differ between libraries).
//
// Generator: xoshiro256** (Blackman and Vigna), 256 bits of state, period
// 2^256 - 1. A 64-bit seed is spread over the state with splitmix64, so
// every seed (0 included) gives a valid, well-mixed state.
//
// Mappings (all exact, all documented here because a seed's games depend on
// them):
// - Bounded(n), a uniform integer in [0, n) for 1 <= n <= 2^32: Lemire's
//   multiply-and-reject on the upper 32 bits of one output. x = next() >> 32;
//   m = x * n (64-bit); the result is m >> 32, unless the low half of m is
//   below 2^32 mod n, in which case x is redrawn. Unbiased; almost always one
//   output per draw.
// - Bounded64(n), uniform in [0, n) for 1 <= n <= 2^64 - 1: the same method on
//   a whole 64-bit output with a 128-bit product.
// - UniformInt(min, max), both ends included: min + Bounded(max - min + 1)
//   (Bounded64 when the span exceeds 2^32); min when max <= min.
// - Unit(), a double in [0, 1): (next() >> 11) * 2^-53.
// - UnitFloat(), a float in [0, 1): (next() >> 40) * 2^-24.
#include <cstdint>
#include <limits>
#include <utility>

namespace Utils {

// Population count of a cell mask. Written out (SWAR) so that it compiles to
// a few instructions on any x86-64 target; the standard one becomes a library
// call without -mpopcnt.
constexpr int PopCount32(uint32_t m) {
  m = m - ((m >> 1) & 0x55555555u);
  m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
  m = (m + (m >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((m * 0x01010101u) >> 24);
}

namespace detail {
// kSelect8[b][k]: the position of the k-th set bit of the byte b.
inline constexpr auto kSelect8 = [] {
  struct Table {
    uint8_t v[256][8];
  } t{};
  for (int b = 0; b < 256; ++b) {
    int k = 0;
    for (int i = 0; i < 8; ++i)
      if (b >> i & 1) t.v[b][k++] = static_cast<uint8_t>(i);
  }
  return t;
}();
}  // namespace detail

// The position of the k-th set bit of m (k < popcount(m)), lowest first: the
// k-th element of a position list kept in ascending cell order. Finds the
// byte by prefix counts, then looks the bit up; no data-dependent branch.
inline int SelectBit(uint32_t m, uint32_t k) {
  const uint32_t c0 = static_cast<uint32_t>(PopCount32(m & 0xFFu));
  const uint32_t c1 = static_cast<uint32_t>(PopCount32(m & 0xFFFFu));
  const uint32_t c2 = static_cast<uint32_t>(PopCount32(m & 0xFFFFFFu));
  const uint32_t byte = (k >= c0) + (k >= c1) + (k >= c2);
  const uint32_t before[4] = {0, c0, c1, c2};
  return static_cast<int>(byte * 8 + detail::kSelect8.v[(m >> (byte * 8)) & 0xFFu][k - before[byte]]);
}

namespace detail {
inline constexpr uint32_t kSmallFactorial[6] = {1, 1, 2, 6, 24, 120};
// Every order of n = 2..5 elements, n bytes each: order r is Fisher-Yates
// with the mixed-radix digits of r as its indices (a one-to-one map from
// 0..n! - 1 onto the orders).
inline constexpr struct Permutations {
  uint8_t v[2 * 2 + 6 * 3 + 24 * 4 + 120 * 5]{};
  uint16_t off[6]{};
  constexpr Permutations() {
    int at = 0;
    for (int n = 2; n <= 5; ++n) {
      off[n] = static_cast<uint16_t>(at);
      for (uint32_t r = 0; r < kSmallFactorial[n]; ++r) {
        uint8_t p[5] = {0, 1, 2, 3, 4};
        uint32_t rest = r;
        for (int i = n - 1; i > 0; --i) {
          const uint32_t j = rest % static_cast<uint32_t>(i + 1);
          rest /= static_cast<uint32_t>(i + 1);
          const uint8_t t = p[i];
          p[i] = p[j];
          p[j] = t;
        }
        for (int i = 0; i < n; ++i) v[at++] = p[i];
      }
    }
  }
  constexpr const uint8_t* Of(int n, uint32_t r) const { return v + off[n] + r * static_cast<uint32_t>(n); }
} kPermutations{};
}  // namespace detail

class Xoshiro256ss {
 public:
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<uint64_t>::max(); }

  constexpr Xoshiro256ss() { seed(0); }
  constexpr explicit Xoshiro256ss(uint64_t s) { seed(s); }

  constexpr void seed(uint64_t s) {
    for (uint64_t& w : mS) {
      s += 0x9e3779b97f4a7c15ull;  // splitmix64
      uint64_t z = s;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      w = z ^ (z >> 31);
    }
  }

  result_type operator()() {
    const uint64_t result = Rotl(mS[1] * 5, 7) * 9;
    const uint64_t t = mS[1] << 17;
    mS[2] ^= mS[0];
    mS[3] ^= mS[1];
    mS[1] ^= mS[2];
    mS[0] ^= mS[3];
    mS[2] ^= t;
    mS[3] = Rotl(mS[3], 45);
    return result;
  }

  // Uniform in [0, n), 1 <= n <= 2^32 (n = 0 is treated as 1 and gives 0).
  uint32_t Bounded(uint64_t n) {
    if (n <= 1) return 0;
    uint64_t m = ((*this)() >> 32) * n;
    if (static_cast<uint32_t>(m) < n) {
      const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - n) % n);  // 2^32 mod n
      while (static_cast<uint32_t>(m) < threshold) m = ((*this)() >> 32) * n;
    }
    return static_cast<uint32_t>(m >> 32);
  }

  // Uniform in [0, n) for any n >= 1 (n = 0 gives 0).
  uint64_t Bounded64(uint64_t n) {
    if (n <= 1) return 0;
    if (n <= 0x100000000ull) return Bounded(n);
    __extension__ using U128 = unsigned __int128;
    U128 m = static_cast<U128>((*this)()) * n;
    if (static_cast<uint64_t>(m) < n) {
      const uint64_t threshold = (0 - n) % n;  // 2^64 mod n
      while (static_cast<uint64_t>(m) < threshold) m = static_cast<U128>((*this)()) * n;
    }
    return static_cast<uint64_t>(m >> 64);
  }

  // Lemire's draw in [0, n) (n < 2^32) on a uniform 32-bit value already
  // drawn: the result is (x * n) >> 32 unless the low half of the product
  // is below 2^32 mod n, in which case x is redrawn (from fresh outputs).
  // Two draws may share one output, each on its own half: the halves are
  // independent uniform values.
  uint32_t BoundedFrom(uint32_t x, uint32_t n) {
    uint64_t m = static_cast<uint64_t>(x) * n;
    if (static_cast<uint32_t>(m) < n) [[unlikely]] {
      const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - n) % n);  // 2^32 mod n
      while (static_cast<uint32_t>(m) < threshold) m = ((*this)() >> 32) * n;
    }
    return static_cast<uint32_t>(m >> 32);
  }

  // A uniformly random order of a[0..n). Up to five elements: one draw in
  // [0, n!) picks the order from a table of all of them; longer lists are
  // shuffled by Fisher-Yates (position i, from the last down, swaps with a
  // uniform one of 0..i), two indices from each output.
  template <class T>
  void Shuffle(T* a, int n) {
    if (n <= 1) return;
    if (n <= 5) {
      const uint8_t* perm = detail::kPermutations.Of(n, Bounded(detail::kSmallFactorial[n]));
      T copy[5];
      for (int i = 0; i < n; ++i) copy[i] = a[i];
      for (int i = 0; i < n; ++i) a[i] = copy[perm[i]];
      return;
    }
    int i = n - 1;
    for (; i >= 2; i -= 2) {
      const uint64_t x = (*this)();
      std::swap(a[i], a[BoundedFrom(static_cast<uint32_t>(x >> 32), static_cast<uint32_t>(i + 1))]);
      std::swap(a[i - 1], a[BoundedFrom(static_cast<uint32_t>(x), static_cast<uint32_t>(i))]);
    }
    if (i == 1) std::swap(a[1], a[Bounded(2)]);
  }

  // Uniform over min..max, both ends included; min when max <= min.
  int64_t UniformInt(int64_t min, int64_t max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(max) - static_cast<uint64_t>(min) + 1;  // 0 only for the full range
    if (span == 0) return static_cast<int64_t>((*this)());
    return static_cast<int64_t>(static_cast<uint64_t>(min) + Bounded64(span));
  }

  // Uniform in [0, 1), 53 bits.
  double Unit() { return static_cast<double>((*this)() >> 11) * 0x1.0p-53; }
  // Uniform in [0, 1), 24 bits.
  float UnitFloat() { return static_cast<float>((*this)() >> 40) * 0x1.0p-24f; }

 private:
  static constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t mS[4]{};
};

}  // namespace Utils
