#include "core/format.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Format {
namespace {

// Digits of |v| rounded half away from zero to `decimals`, as integer and
// fraction texts, plus the sign.
struct Parts {
  bool negative;
  std::string integer;
  std::string fraction;
};

Parts Split(double v, int decimals) {
  double scale = std::pow(10.0, decimals);
  double a = std::fabs(v);
  // A tiny nudge so that 2.675 (stored as 2.67499..) still rounds up, as
  // decimal arithmetic would.
  double scaled = std::floor(a * scale + 0.5 + 1e-9 * std::max(1.0, a * scale));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  std::string digits = buf;
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  Parts p;
  p.integer = digits.substr(0, digits.size() - decimals);
  p.fraction = digits.substr(digits.size() - decimals);
  p.negative = v < 0 && scaled != 0;
  return p;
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

std::string Number(double v, int decimals, bool grouped) {
  Parts p = Split(v, decimals);
  std::string out = p.negative ? "-" : "";
  out += grouped ? Group(p.integer) : p.integer;
  if (decimals > 0) out += "." + p.fraction;
  return out;
}

// Optional decimals ("0.#", "##.##"): trailing zeros of the fraction dropped.
std::string Optional(double v, int decimals, bool keepZeroInteger) {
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
  if (pattern == "{0:D2}") return D2(static_cast<long long>(v));
  throw std::invalid_argument("unknown number format: " + std::string(pattern));
}

}  // namespace Format
