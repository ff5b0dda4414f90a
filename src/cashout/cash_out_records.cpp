#include "cashout/cash_out_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "cashout/save_keys.h"
#include "core/save_system.h"
#include "economy/item_records.h"

namespace {
using Json = nlohmann::json;
using namespace CashOutConst;

// Saved pages are a few kilobytes; anything far larger is not ours.
constexpr size_t kMaxText = 4u << 20;

const std::string& ChannelName(int channel) {
  static const std::array<std::string, kChannels> names = [] {
    std::array<std::string, kChannels> n;
    for (int i = 0; i < kChannels; ++i) n[static_cast<size_t>(i)] = "Platform_" + std::to_string(i);
    return n;
  }();
  return names[static_cast<size_t>(channel)];
}

// ---- reading one member, strictly ----
const Json* Member(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool ReadInt64(const Json& obj, const char* key, int64_t& out) {
  const Json* v = Member(obj, key);
  if (!v) return false;
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    out = v->get<int64_t>();
    return true;
  }
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  return false;
}

bool ReadInt(const Json& obj, const char* key, int& out) {
  int64_t v = 0;
  if (!ReadInt64(obj, key, v)) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadDouble(const Json& obj, const char* key, double& out) {
  const Json* v = Member(obj, key);
  if (!v || !v->is_number()) return false;
  double d = v->get<double>();
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

// A text member; null reads as the empty text.
bool ReadStr(const Json& obj, const char* key, std::string& out) {
  const Json* v = Member(obj, key);
  if (!v) return false;
  if (v->is_null()) {
    out.clear();
    return true;
  }
  if (!v->is_string()) return false;
  out = v->get<std::string>();
  return true;
}

bool ReadConf(const Json& j, CashOutConf& c) {
  if (!j.is_object()) return false;
  return ReadInt(j, "redeem_type", c.redeem_type) && ReadInt(j, "type", c.type) && ReadInt(j, "amount", c.amount) &&
         ReadDouble(j, "exchangeRate", c.exchangeRate) && ReadStr(j, "icon", c.icon) && ReadStr(j, "name", c.name) &&
         ReadInt(j, "withdrawAmount", c.withdrawAmount) && ReadStr(j, "leftTimeId", c.leftTimeId) &&
         ReadStr(j, "withdrawIcon", c.withdrawIcon);
}

CashoutDetailInfo Fresh(const ExchangeTools& offer, int channel) {
  CashoutDetailInfo r;
  r.conf = CashOutConf::From(offer);
  r.ChannelTag = channel;
  return r;
}

// ---- writing ----
void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.append(buf, end);
}

void AppendDouble(std::string& out, double v) {
  // Shortest text that reads back as the same double ("0.0001", "1").
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.append(buf, end);
}

void AppendRecord(std::string& out, const CashoutDetailInfo& r) {
  const CashOutConf& c = r.conf;
  out += "{\"conf\":{\"redeem_type\":";
  AppendInt(out, c.redeem_type);
  out += ",\"type\":";
  AppendInt(out, c.type);
  out += ",\"amount\":";
  AppendInt(out, c.amount);
  out += ",\"exchangeRate\":";
  AppendDouble(out, c.exchangeRate);
  out += ",\"icon\":";
  AppendString(out, c.icon);
  out += ",\"name\":";
  AppendString(out, c.name);
  out += ",\"withdrawAmount\":";
  AppendInt(out, c.withdrawAmount);
  out += ",\"leftTimeId\":";
  AppendString(out, c.leftTimeId);
  out += ",\"withdrawIcon\":";
  AppendString(out, c.withdrawIcon);
  out += "},\"ScheduleStep\":";
  AppendInt(out, r.ScheduleStep);
  out += ",\"CashoutTime\":";
  AppendInt(out, r.CashoutTime);
  out += ",\"NeedSpinTime\":";
  AppendInt(out, r.NeedSpinTime);
  out += ",\"NeedWatchAdTime\":";
  AppendInt(out, r.NeedWatchAdTime);
  out += ",\"NeedLevel\":";
  AppendInt(out, r.NeedLevel);
  out += ",\"NeedTime\":";
  AppendInt(out, r.NeedTime);
  out += ",\"ChannelTag\":";
  AppendInt(out, r.ChannelTag);
  out += '}';
}

int SaturatingAdd(int a, int b) {
  int64_t s = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ------------------------------------------------------------ records

CashOutConf CashOutConf::From(const ExchangeTools& t) {
  CashOutConf c;
  c.redeem_type = t.redeem_type;
  c.type = t.type;
  c.amount = t.amount;
  // The float of the table as its own short decimal (0.0001f -> 0.0001).
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t.exchangeRate);
  c.exchangeRate = ec == std::errc() ? std::strtod(std::string(buf, end).c_str(), nullptr) : t.exchangeRate;
  c.icon = t.icon;
  c.name = t.name;
  c.withdrawAmount = t.withdrawAmount;
  c.leftTimeId = t.leftTimeId;
  c.withdrawIcon = t.withdrawIcon;
  return c;
}

size_t CashOutPage::LongestChannel() const {
  size_t n = 0;
  for (const auto& ch : channels) n = std::max(n, ch.size());
  return n;
}

const std::string& CashOutRecords::Key(int page) {
  static const std::string keys[2] = {std::string(SaveKeys::CashOutDatasPrefix) + "0",
                                      std::string(SaveKeys::CashOutDatasPrefix) + "1"};
  return keys[page == kPageGold ? 0 : 1];
}

std::vector<ExchangeTools> CashOutRecords::OffersOf(const ExchangeToolsTable& table, int page) {
  std::vector<ExchangeTools> out;
  for (const ExchangeTools& t : table)
    if ((t.type == ItemType::GOLD) == (page == kPageGold)) out.push_back(t);
  return out;
}

CashOutPage CashOutRecords::Make(const std::vector<ExchangeTools>& offers) {
  CashOutPage page;
  for (int ch = 0; ch < kChannels; ++ch) {
    auto& list = page.channels[static_cast<size_t>(ch)];
    list.reserve(offers.size());
    for (const ExchangeTools& o : offers) list.push_back(Fresh(o, ch));
  }
  return page;
}

CashOutRecords::ParseResult CashOutRecords::Parse(std::string_view text, const std::vector<ExchangeTools>& offers) {
  ParseResult res;
  Json doc;
  if (text.size() <= kMaxText)
    doc = Json::parse(text.data(), text.data() + text.size(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    res.page = Make(offers);
    res.repairs.push_back(fmt::format("the saved text ({} bytes) is not a JSON object: every record rebuilt",
                                      text.size()));
    return res;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    bool ours = false;
    for (int ch = 0; ch < kChannels && !ours; ++ch) ours = it.key() == ChannelName(ch);
    if (!ours) res.repairs.push_back(fmt::format("unknown member ({} bytes of name) dropped", it.key().size()));
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    auto& list = res.page.channels[static_cast<size_t>(ch)];
    const Json* arr = Member(doc, ChannelName(ch).c_str());
    if (!arr || !arr->is_array()) {
      for (const ExchangeTools& o : offers) list.push_back(Fresh(o, ch));
      res.repairs.push_back(fmt::format("{} missing or not a list: rebuilt", ChannelName(ch)));
      continue;
    }
    size_t i = 0;
    for (const Json& j : *arr) {
      const bool inTable = i < offers.size();
      CashoutDetailInfo r;
      int step = -1;
      if (!j.is_object() || !ReadInt(j, "ScheduleStep", step) || step < 0 || step >= kSteps) {
        if (inTable) {
          list.push_back(Fresh(offers[i], ch));
          res.repairs.push_back(fmt::format("{} record {}: unreadable or step out of 0..4, rebuilt at step 0",
                                            ChannelName(ch), i));
        } else {
          res.repairs.push_back(fmt::format("{} record {}: unreadable extra record dropped", ChannelName(ch), i));
        }
        ++i;
        continue;
      }
      r.ScheduleStep = step;
      const Json* conf = Member(j, "conf");
      if (!conf || !ReadConf(*conf, r.conf)) {
        if (!inTable) {
          res.repairs.push_back(
              fmt::format("{} record {}: extra record without a readable offer dropped", ChannelName(ch), i));
          ++i;
          continue;
        }
        r.conf = CashOutConf::From(offers[i]);
        res.repairs.push_back(fmt::format("{} record {}: offer copy rebuilt, step {} kept", ChannelName(ch), i, step));
      }
      bool counters = ReadInt64(j, "CashoutTime", r.CashoutTime);
      counters &= ReadInt(j, "NeedSpinTime", r.NeedSpinTime);
      counters &= ReadInt(j, "NeedWatchAdTime", r.NeedWatchAdTime);
      counters &= ReadInt(j, "NeedLevel", r.NeedLevel);
      counters &= ReadInt64(j, "NeedTime", r.NeedTime);
      if (!counters)
        res.repairs.push_back(
            fmt::format("{} record {}: unreadable counters read as 0, step {} kept", ChannelName(ch), i, step));
      int tag = -1;
      if (!ReadInt(j, "ChannelTag", tag) || tag != ch)
        res.repairs.push_back(fmt::format("{} record {}: channel tag set to {}", ChannelName(ch), i, ch));
      r.ChannelTag = ch;
      list.push_back(std::move(r));
      ++i;
    }
    for (size_t k = list.size(); k < offers.size(); ++k) {
      list.push_back(Fresh(offers[k], ch));
      res.repairs.push_back(fmt::format("{} record {}: missing, made at step 0", ChannelName(ch), k));
    }
  }
  return res;
}

void CashOutRecords::Serialize(const CashOutPage& page, std::string& out) {
  out.clear();
  out += '{';
  for (int ch = 0; ch < kChannels; ++ch) {
    if (ch) out += ',';
    out += '"';
    out += ChannelName(ch);
    out += "\":[";
    const auto& list = page.channels[static_cast<size_t>(ch)];
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      AppendRecord(out, list[i]);
    }
    out += ']';
  }
  out += '}';
}

std::string CashOutRecords::Serialize(const CashOutPage& page) {
  std::string out;
  Serialize(page, out);
  return out;
}

// ------------------------------------------------------------ rules

double StepCounters::BalanceFor(const CashOutConf& conf) const { return conf.type == ItemType::GOLD ? gold : money; }

namespace CashOutRules {

int Requirement(const CashoutDetailInfo& r) {
  switch (r.ScheduleStep) {
    case 1: return r.NeedSpinTime;
    case 2: return r.NeedWatchAdTime;
    case 3: return r.NeedLevel;
    default: return 0;
  }
}

int Counter(const CashoutDetailInfo& r, const StepCounters& c) {
  switch (r.ScheduleStep) {
    case 1: return c.spins;
    case 2: return c.ads;
    case 3: return c.level;
    default: return 0;
  }
}

bool IsReady(const CashoutDetailInfo& r, const StepCounters& c) {
  if (r.ScheduleStep == 0) return c.BalanceFor(r.conf) >= r.conf.amount;
  if (r.ScheduleStep >= 1 && r.ScheduleStep <= 3) return Counter(r, c) >= Requirement(r);
  return false;
}

bool ShowsCardGuide(const CashoutDetailInfo& r, const StepCounters& c) {
  if (r.ScheduleStep == 0 && r.conf.type == ItemType::GOLD) return false;
  return IsReady(r, c);
}

bool ShowsMainGuide(const CashOutPage& moneyPage, const StepCounters& c) {
  for (const auto& list : moneyPage.channels)
    for (const CashoutDetailInfo& r : list) {
      if (r.ScheduleStep == 0 && r.conf.type != ItemType::MONEY) continue;
      if (IsReady(r, c)) return true;
    }
  return false;
}

bool Advance(CashoutDetailInfo& r, const StepCounters& c, int64_t now) {
  switch (r.ScheduleStep) {
    case 0: r.NeedSpinTime = SaturatingAdd(c.spins, kExtraSpins); break;
    case 1: r.NeedWatchAdTime = SaturatingAdd(c.ads, kExtraAds); break;
    case 2: r.NeedLevel = kNeedLevel; break;
    case 3: r.CashoutTime = now; break;
    default: return false;
  }
  ++r.ScheduleStep;
  return true;
}

QueueView EvaluateQueue(int64_t cashoutTime, int64_t now) {
  QueueView v;
  // Differences of arbitrary saved stamps must not overflow.
  int64_t elapsed = 0;
  if (now > cashoutTime) {
    uint64_t diff = static_cast<uint64_t>(now) - static_cast<uint64_t>(cashoutTime);
    elapsed = diff >= static_cast<uint64_t>(kCreditSeconds) ? kCreditSeconds : static_cast<int64_t>(diff);
  }
  v.elapsed = elapsed;
  v.remaining = kCreditSeconds - elapsed;
  v.showCountdown = v.remaining >= 1;
  v.rows[0] = QueueView::Done;
  if (v.remaining >= 1 && elapsed < kQueueSeconds) {
    v.rows[1] = QueueView::InProgress;
    v.rows[2] = QueueView::Waiting;
    v.queueNumber = static_cast<int>((kQueueSeconds - elapsed) / 60);
  } else {
    v.rows[1] = v.rows[2] = QueueView::Done;
    v.queueNumber = 0;
  }
  return v;
}

std::string FormatCountdown(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  int64_t d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  return fmt::format("{}D {:02}:{:02}:{:02}", d, h, m, s);
}

}  // namespace CashOutRules
