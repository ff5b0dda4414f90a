/*
 * Converts a SimStats to JSON and back. One macro list of member names drives both directions:
 * StatsToJson stores each listed member under its own name, and StatsFromJson fetches it through
 * Read or ReadArray, which check the kind of the value before converting it. The 128-bit sumSqWin
 * and the eggPrizes map do not fit that scheme, so both functions handle them by hand. The first
 * absent or malformed field ends the reading with a StatsFormatError, so a caller never receives
 * half-filled totals.
 */
#include "sim_stats_json.h"

#include <type_traits>

namespace {

// 128-bit sums travel as decimal text (JSON numbers stop at 64 bits).
std::string U128ToText(SimU128 v) {
  // The loop below yields no digits for zero, and U128FromText refuses an empty text.
  if (v == 0) return "0";
  std::string s;
  while (v > 0) {
    // Digits come out lowest first, hence the insertion at the front: 305 grows as "5", "05",
    // "305".
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

SimU128 U128FromText(const std::string& s, const char* field) {
  // The largest 128-bit value has 39 digits; leading zeros count towards that limit.
  if (s.empty() || s.size() > 39) throw StatsFormatError(std::string("bad number in field '") + field + "'");
  SimU128 v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw StatsFormatError(std::string("bad number in field '") + field + "'");
    SimU128 next = v * 10 + static_cast<unsigned>(c - '0');
    // Unsigned overflow wraps, and a wrapped result divided by 10 no longer gives v back. The
    // maximum ends in 455; the same digits ending in 456 wrap to 0 and are refused here.
    if (next / 10 != v) throw StatsFormatError(std::string("number out of range in field '") + field + "'");
    v = next;
  }
  return v;
}

template <typename T>
void Read(const nlohmann::json& j, const char* field, T& out) {
  auto it = j.find(field);
  if (it == j.end()) throw StatsFormatError(std::string("missing field '") + field + "'");
  // A parsed number counts as unsigned only without a minus sign, so -1 is refused for a uint64_t
  // count but accepted for an int64_t sum. 5.0 is a float and fails both tests.
  if constexpr (std::is_unsigned_v<T>) {
    if (!it->is_number_unsigned()) throw StatsFormatError(std::string("field '") + field + "' is not a whole number");
  } else {
    if (!it->is_number_integer()) throw StatsFormatError(std::string("field '") + field + "' is not a whole number");
  }
  out = it->get<T>();
}

template <typename T, size_t N>
void ReadArray(const nlohmann::json& j, const char* field, std::array<T, N>& out) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_array() || it->size() != N)
    throw StatsFormatError(std::string("field '") + field + "' must be a list of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < N; ++i) {
    const auto& v = (*it)[i];
    if (std::is_unsigned_v<T> ? !v.is_number_unsigned() : !v.is_number_integer())
      throw StatsFormatError(std::string("field '") + field + "' holds a value that is not a whole number");
    out[i] = v.get<T>();
  }
}

}  // namespace

// The field list is written once, as a pair of visitors over the same names.
#define EGGLINE_SIM_STATS_SCALARS(X)                                                                            \
  X(paidSpins) X(freeSpins) X(totalBet) X(lineWinBase) X(lineWinFree) X(hits) X(baseHits) X(maxWin)             \
  X(freeTriggers) X(freeSequenceSpins) X(bingos) X(bingoLines) X(bingoMoneyMicro) X(bingoGold) X(bingoGifts)     \
  X(bonusGames) X(bonusPicks) X(bonusMoneyMicro) X(bonusGold) X(bonusGifts) X(jackpotMoneyMicro) X(eggs)          \
  X(journeys) X(topUps) X(bustJourneys) X(spinsToFirstBust) X(guardFills)
// Each member name is also its JSON key, so renaming a member makes earlier saved totals
// unreadable.
#define EGGLINE_SIM_STATS_ARRAYS(X) X(histogram) X(phaseBet) X(phaseWin) X(jackpots)

nlohmann::ordered_json StatsToJson(const SimStats& s) {
  nlohmann::ordered_json j;
#define WRITE(f) j[#f] = s.f;
  EGGLINE_SIM_STATS_SCALARS(WRITE)
  EGGLINE_SIM_STATS_ARRAYS(WRITE)
#undef WRITE
  j["sumSqWin"] = U128ToText(s.sumSqWin);
  // Starting from an explicit array makes an empty map come out as [], which the reader accepts,
  // rather than null.
  nlohmann::ordered_json eggs = nlohmann::ordered_json::array();
  for (const auto& [type, e] : s.eggPrizes) eggs.push_back({type, e.count, e.amountMicro});
  j["eggPrizes"] = eggs;
  return j;
}

SimStats StatsFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw StatsFormatError("the totals are not a JSON object");
  SimStats s;
#define READ(f) Read(j, #f, s.f);
  EGGLINE_SIM_STATS_SCALARS(READ)
#undef READ
#define READ_ARRAY(f) ReadArray(j, #f, s.f);
  EGGLINE_SIM_STATS_ARRAYS(READ_ARRAY)
#undef READ_ARRAY
  auto sq = j.find("sumSqWin");
  if (sq == j.end() || !sq->is_string()) throw StatsFormatError("field 'sumSqWin' must be a decimal text");
  s.sumSqWin = U128FromText(sq->get<std::string>(), "sumSqWin");
  auto eggs = j.find("eggPrizes");
  if (eggs == j.end() || !eggs->is_array()) throw StatsFormatError("field 'eggPrizes' must be a list");
  for (const auto& row : *eggs) {
    if (!row.is_array() || row.size() != 3 || !row[0].is_number_integer() || !row[1].is_number_unsigned() ||
        !row[2].is_number_integer())
      throw StatsFormatError("field 'eggPrizes' holds a row that is not [type, count, amount]");
    // Rows that repeat a type are added together, not overwritten.
    auto& e = s.eggPrizes[row[0].get<int>()];
    e.count += row[1].get<uint64_t>();
    e.amountMicro += row[2].get<int64_t>();
  }
  return s;
}
