#include "core/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Format {
namespace {

// Digits of |v| rounded half away from zero to `decimals`, as integer and
// fraction texts, plus the sign.
struct Parts {
  bool negative;
  std::string integer;
  std::string fraction;
};

// The same rounding without going through text, for the common case: when
// the value times 10^decimals lies clearly away from a half (further than
// the error of 15 significant digits, with a wide margin), its 15-digit text
// and the double itself round to the same whole number - also right beside
// a whole number, which both round to.
bool QuickRound(double v, int decimals, uint64_t& n, uint64_t& unit) {
  const double a = std::fabs(v);
  if (!(a < 1e12) || decimals < 0 || decimals > 2) return false;
  unit = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
  const double scaled = a * static_cast<double>(unit);
  const double whole = std::floor(scaled);
  const double f = scaled - whole;
  const double eps = std::max(1e-6, scaled * 4e-14);
  // Exactly a half after the scaling: the value lies within a step of the
  // half's decimal, which its 15 digits then show; the half goes up.
  const bool half = f == 0.5;
  if (!half && std::fabs(f - 0.5) < eps) return false;
  n = static_cast<uint64_t>(whole) + (f >= 0.5 ? 1 : 0);
  return true;
}

bool QuickSplit(double v, int decimals, Parts& p) {
  uint64_t n = 0, unit = 1;
  if (!QuickRound(v, decimals, n, unit)) return false;
  p.negative = v < 0 && n != 0;
  p.integer = std::to_string(n / unit);
  p.fraction.clear();
  uint64_t frac = n % unit;
  for (uint64_t u = unit / 10; u > 0; u /= 10) {
    p.fraction += static_cast<char>('0' + frac / u);
    frac %= u;
  }
  return true;
}

Parts SplitByText(double v, int decimals);

Parts Split(double v, int decimals) {
  Parts p;
  if (QuickSplit(v, decimals, p)) return p;
  return SplitByText(v, decimals);
}

Parts SplitByText(double v, int decimals) {
  // Round the value as its 15 significant decimal digits show it, so that
  // 2.675 (stored as 2.67499..) rounds up as decimal arithmetic would, while
  // large values stay exact.
  double a = std::fabs(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", a);  // d.dddddddddddddde[+-]XX
  std::string mant(1, buf[0]);
  mant.append(buf + 2, 14);
  int exp = std::atoi(std::strchr(buf, 'e') + 1);
  int point = exp + 1;  // digits before the decimal point
  std::string integer, fraction;
  if (point > 0) {
    integer = point <= 15 ? mant.substr(0, static_cast<size_t>(point)) : mant + std::string(static_cast<size_t>(point - 15), '0');
    fraction = point < 15 ? mant.substr(static_cast<size_t>(point)) : "";
  } else {
    integer = "0";
    fraction = std::string(static_cast<size_t>(-point), '0') + mant;
  }
  bool up = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
  fraction.resize(static_cast<size_t>(decimals), '0');
  std::string digits = integer + fraction;
  if (up) {  // half away from zero: the magnitude goes up
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(0, 1, '1');
    else
      ++digits[i - 1];
  }
  size_t intLen = digits.size() - static_cast<size_t>(decimals);
  size_t lead = 0;
  while (lead + 1 < intLen && digits[lead] == '0') ++lead;
  Parts p;
  p.integer = digits.substr(lead, intLen - lead);
  p.fraction = digits.substr(intLen);
  p.negative = v < 0 && digits.find_first_not_of('0') != std::string::npos;
  return p;
}

// Texts of values that are not numbers, as the platform's formatter writes them.
bool NonFinite(double v, std::string& out) {
  if (std::isfinite(v)) return false;
  out = std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  return true;
}

std::string Group(const std::string& integer) {
  std::string out;
  int n = static_cast<int>(integer.size());
  for (int i = 0; i < n; ++i) {
    out += integer[i];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

std::string Compose(const Parts& p, int decimals, bool grouped) {
  std::string out = p.negative ? "-" : "";
  out += grouped ? Group(p.integer) : p.integer;
  if (decimals > 0) out += "." + p.fraction;
  return out;
}

std::string Number(double v, int decimals, bool grouped) {
  if (std::string special; NonFinite(v, special)) return special;
  return Compose(Split(v, decimals), decimals, grouped);
}

// Optional decimals ("0.#", "##.##"): trailing zeros of the fraction dropped.
std::string Optional(double v, int decimals, bool keepZeroInteger) {
  if (std::string special; NonFinite(v, special)) return special;
  Parts p = Split(v, decimals);
  while (!p.fraction.empty() && p.fraction.back() == '0') p.fraction.pop_back();
  std::string integer = p.integer;
  if (!keepZeroInteger && integer == "0") integer.clear();
  std::string out = p.negative ? "-" : "";
  out += integer;
  if (!p.fraction.empty()) out += "." + p.fraction;
  return out;
}

}  // namespace

std::string NumberByText(double v, int decimals, bool grouped) {
  if (std::string special; NonFinite(v, special)) return special;
  return Compose(SplitByText(v, decimals), decimals, grouped);
}

void AppendNumber(std::string& out, double v, int decimals, bool grouped) {
  uint64_t n = 0, unit = 1;
  if (!std::isfinite(v) || !QuickRound(v, decimals, n, unit)) {
    out += Number(v, decimals, grouped);
    return;
  }
  // Written backwards into a buffer: fraction digits, point, then the whole
  // part in groups of three (below 1e12: at most 12 digits and 3 commas).
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  uint64_t frac = n % unit, whole = n / unit;
  for (uint64_t u = unit; u > 1; u /= 10) {
    *--p = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  if (decimals > 0) *--p = '.';
  int digits = 0;
  do {
    if (grouped && digits > 0 && digits % 3 == 0) *--p = ',';
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole > 0);
  if (v < 0 && n != 0) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

std::string N0(double v) { return Number(v, 0, true); }
std::string N1(double v) { return Number(v, 1, true); }
std::string N2(double v) { return Number(v, 2, true); }
std::string DollarN2(double v) { return std::string("$").append(Number(v, 2, true)); }
std::string F0(double v) { return Number(v, 0, false); }
std::string Fixed2(double v) { return Number(v, 2, false); }
std::string Dollar2(double v) { return std::string("$").append(Number(v, 2, false)); }
std::string Multiplier(double v) { return std::string("X").append(Optional(v, 1, true)); }
std::string Hash2(double v) { return Optional(v, 2, false); }

std::string D2(long long v) {
  char buf[32];
  if (v < 0)
    std::snprintf(buf, sizeof buf, "-%02lld", -v);
  else
    std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

std::string ByPattern(std::string_view pattern, double v) {
  if (pattern == "{0:N0}") return N0(v);
  if (pattern == "{0:N1}") return N1(v);
  if (pattern == "{0:N2}") return N2(v);
  if (pattern == "${0:N2}") return DollarN2(v);
  if (pattern == "{0:F0}") return F0(v);
  if (pattern == "0.00") return Fixed2(v);
  if (pattern == "${0:0.00}") return Dollar2(v);
  if (pattern == "X{0:0.#}") return Multiplier(v);
  if (pattern == "##.##") return Hash2(v);
  if (pattern == "{0:D2}") {
    if (std::string special; NonFinite(v, special)) return special;
    if (std::fabs(v) >= 9e18) return F0(v);  // beyond a 64-bit whole number
    return D2(static_cast<long long>(v));
  }
  throw std::invalid_argument("unknown number format: " + std::string(pattern));
}

}  // namespace Format
