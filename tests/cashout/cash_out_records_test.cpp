// The progress records: making, the step rules, the queue display, the saved
// JSON shape with its exact round trip, and the repair of damaged pages.
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "cashout/cash_out_records.h"
#include "cashout/personal_info.h"
#include "core/save_system.h"
#include "economy/item_records.h"
#include "support/world_fixture.h"

namespace {
using namespace CashOutConst;

// One type fills both type fields and one amount fills both amount and withdrawAmount, so two
// offers from here can differ only in type, amount, name and rate. Tests can then tell by name
// alone which offer a record was built from.
ExchangeTools Offer(int type, int amount, const std::string& name, float rate = 1.f) {
  ExchangeTools t;
  t.redeem_type = type;
  t.type = type;
  t.amount = amount;
  t.exchangeRate = rate;
  t.icon = "icon";
  t.name = name;
  t.withdrawAmount = amount;
  t.leftTimeId = "cash_out_time";
  t.withdrawIcon = "icon_withdraw";
  return t;
}

// The tests below rely on there being exactly three offers in this order: index 1 must be "m1000",
// index 2 "m5000", and erasing index 2 must leave a channel one short.
std::vector<ExchangeTools> MoneyOffers() {
  return {Offer(ItemType::MONEY, 300, "m300"), Offer(ItemType::MONEY, 1000, "m1000"),
          Offer(ItemType::MONEY, 5000, "m5000")};
}

TEST(CashOutRecords, MakesElevenChannelsOfStepZeroRecordsInOfferOrder) {
  CashOutPage page = CashOutRecords::Make(MoneyOffers());
  for (int ch = 0; ch < kChannels; ++ch) {
    const auto& list = page.channels[static_cast<size_t>(ch)];
    // The fatal form of the check stops the test before list[2] is read from a shorter list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].conf.name, "m1000");
    EXPECT_EQ(list[2].ScheduleStep, 0);
    EXPECT_EQ(list[2].CashoutTime, 0);
    // The tag repeats the channel's own index, which Parse also restores when a saved tag
    // disagrees.
    EXPECT_EQ(list[0].ChannelTag, ch);
  }
}

TEST(CashOutRecords, SavedShapeHasTheMembersInOrderAndRoundTripsExactly) {
  // 0.0001f is really about 0.0000999999975, so writing the float widened to double would show
  // those digits. This rate makes such a loss visible in the saved text.
  std::vector<ExchangeTools> offers = {Offer(ItemType::GOLD, 2000000, "200", 0.0001f)};
  CashOutPage page = CashOutRecords::Make(offers);
  page.channels[3][0].ScheduleStep = 4;
  page.channels[3][0].CashoutTime = 1767225600LL;
  page.channels[3][0].NeedSpinTime = 35;
  // A quote, a backslash, a control byte and a non-ASCII letter each test the string writing. The
  // icon now also differs from the one in `offers`, so the clean parse below shows that a readable
  // saved offer copy is kept rather than replaced by the current table.
  page.channels[5][0].conf.icon = "quote \" back\\slash \x01 Zoë";
  std::string text = CashOutRecords::Serialize(page);

  // ordered_json keeps the members as they stand in the text. Plain nlohmann::json sorts keys by
  // name, which would hide a changed order.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
  ASSERT_EQ(doc.size(), 11u);
  EXPECT_EQ(doc.begin().key(), "Platform_0");
  const auto& rec = doc["Platform_3"][0];
  std::vector<std::string> members, confMembers;
  for (auto it = rec.begin(); it != rec.end(); ++it) members.push_back(it.key());
  for (auto it = rec["conf"].begin(); it != rec["conf"].end(); ++it) confMembers.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"conf", "ScheduleStep", "CashoutTime", "NeedSpinTime",
                                                "NeedWatchAdTime", "NeedLevel", "NeedTime", "ChannelTag"}));
  EXPECT_EQ(confMembers, (std::vector<std::string>{"redeem_type", "type", "amount", "exchangeRate", "icon", "name",
                                                    "withdrawAmount", "leftTimeId", "withdrawIcon"}));
  EXPECT_EQ(rec["conf"]["exchangeRate"].dump(), "0.0001");  // the table's decimal, not float noise
  EXPECT_EQ(rec["ScheduleStep"], 4);
  EXPECT_EQ(rec["CashoutTime"], 1767225600LL);
  EXPECT_EQ(rec["ChannelTag"], 3);

  auto parsed = CashOutRecords::Parse(text, offers);
  // The streamed message is evaluated only when the check fails, so repairs[0] is not read from an
  // empty list on a pass.
  EXPECT_FALSE(parsed.repaired()) << parsed.repairs[0];
  EXPECT_EQ(parsed.page, page);
  // Equal pages show that no value was lost; equal text also catches a change in member order,
  // escaping or number format.
  EXPECT_EQ(CashOutRecords::Serialize(parsed.page), text);
}

// A null text becomes "" without counting as a repair. The first save therefore differs from the
// damaged input, and exactness is measured from `again` onwards, not from doc.dump().
TEST(CashOutRecords, NullTextsReadAsEmptyAndTheRoundTripStaysExact) {
  std::vector<ExchangeTools> offers = MoneyOffers();
  nlohmann::json doc = nlohmann::json::parse(CashOutRecords::Serialize(CashOutRecords::Make(offers)));
  doc["Platform_2"][1]["conf"]["icon"] = nullptr;
  doc["Platform_2"][1]["conf"]["leftTimeId"] = nullptr;
  auto first = CashOutRecords::Parse(doc.dump(), offers);
  EXPECT_FALSE(first.repaired());
  EXPECT_EQ(first.page.channels[2][1].conf.icon, "");
  std::string again = CashOutRecords::Serialize(first.page);
  auto second = CashOutRecords::Parse(again, offers);
  EXPECT_EQ(second.page, first.page);
  EXPECT_EQ(CashOutRecords::Serialize(second.page), again);
}

// A damaged page keeps every sound record and rebuilds the rest.
TEST(CashOutRecords, DamagedPagesAreRepairedWithoutLosingAReachedStep) {
  std::vector<ExchangeTools> offers = MoneyOffers();
  CashOutPage good = CashOutRecords::Make(offers);
  // Progress is planted in two places, a step 2 record with its ad target and a step 4 record with
  // its request time, so each case can show that a repair elsewhere leaves them alone.
  good.channels[1][0].ScheduleStep = 2;
  good.channels[1][0].NeedWatchAdTime = 27;
  good.channels[7][2].ScheduleStep = 4;
  good.channels[7][2].CashoutTime = 1767000000;
  const std::string sound = CashOutRecords::Serialize(good);

  // `damage` edits a fresh JSON copy and `check` looks only at what that damage should lead to.
  // Expectations shared by all cases belong in the loop below.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> damage;
    std::function<void(const CashOutPage&)> check;
  };
  const std::vector<Case> cases = {
      {"a channel missing", [](nlohmann::json& d) { d.erase("Platform_4"); },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[4].size(), 3u); }},
      {"a channel that is not a list", [](nlohmann::json& d) { d["Platform_4"] = "x"; },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[4][0].ScheduleStep, 0); }},
      {"a step out of range", [](nlohmann::json& d) { d["Platform_2"][1]["ScheduleStep"] = 7; },
       [](const CashOutPage& p) {
         // Valid steps run from 0 to 4, so 7 discards the progress. The record is rebuilt from the
         // offer at the same position: index 1 gives "m1000" at step 0.
         EXPECT_EQ(p.channels[2][1].ScheduleStep, 0);
         EXPECT_EQ(p.channels[2][1].conf.name, "m1000");
       }},
      {"a negative step", [](nlohmann::json& d) { d["Platform_2"][0]["ScheduleStep"] = -1; },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[2][0].ScheduleStep, 0); }},
      {"a step that is text", [](nlohmann::json& d) { d["Platform_2"][0]["ScheduleStep"] = "2"; },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[2][0].ScheduleStep, 0); }},
      {"a record that is not an object", [](nlohmann::json& d) { d["Platform_2"][2] = 5; },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[2][2].conf.name, "m5000"); }},
      {"a damaged offer copy under a reached step",
       [](nlohmann::json& d) { d["Platform_1"][0]["conf"] = "broken"; },
       [](const CashOutPage& p) {
         // The step and the offer copy are judged separately. The copy is taken again from
         // offers[0], while step 2 and its target of 27 survive.
         EXPECT_EQ(p.channels[1][0].ScheduleStep, 2);
         EXPECT_EQ(p.channels[1][0].NeedWatchAdTime, 27);
         EXPECT_EQ(p.channels[1][0].conf.name, "m300");
       }},
      {"unreadable counters under a reached step",
       [](nlohmann::json& d) { d["Platform_7"][2]["NeedLevel"] = 1e30; },
       [](const CashOutPage& p) {
         // 1e30 fits no integer counter, yet the step and request time must stay. The whole-record
         // comparison in the loop applies here too, so NeedLevel has to return to the value Make
         // gave it.
         EXPECT_EQ(p.channels[7][2].ScheduleStep, 4);
         EXPECT_EQ(p.channels[7][2].CashoutTime, 1767000000);
       }},
      {"a wrong channel tag", [](nlohmann::json& d) { d["Platform_1"][0]["ChannelTag"] = 9; },
       [](const CashOutPage& p) {
         // The position in the page wins over the stored tag: 9 becomes 1, and the reached step is
         // kept.
         EXPECT_EQ(p.channels[1][0].ChannelTag, 1);
         EXPECT_EQ(p.channels[1][0].ScheduleStep, 2);
       }},
      {"too few offers", [](nlohmann::json& d) { d["Platform_6"].erase(2); },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[6].size(), 3u); }},
      {"an extra sound record (kept: it may hold progress)",
       [](nlohmann::json& d) {
         // `auto` makes a copy first, because push_back may reallocate the array and invalidate a
         // reference to its own element.
         auto extra = d["Platform_1"][0];
         d["Platform_1"].push_back(extra);
       },
       [](const CashOutPage& p) {
         // A channel may hold more records than there are offers, here 4 against 3, so code
         // walking a page can't take its length from the offer table.
         ASSERT_EQ(p.channels[1].size(), 4u);
         EXPECT_EQ(p.channels[1][3].ScheduleStep, 2);
       }},
      {"an extra unreadable record", [](nlohmann::json& d) { d["Platform_1"].push_back(nullptr); },
       [](const CashOutPage& p) { EXPECT_EQ(p.channels[1].size(), 3u); }},
      {"an unknown member", [](nlohmann::json& d) { d["Platform_11"] = nlohmann::json::array(); },
       [](const CashOutPage&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsing the sound text anew for each case keeps one case's damage out of the next.
    nlohmann::json doc = nlohmann::json::parse(sound);
    c.damage(doc);
    auto res = CashOutRecords::Parse(doc.dump(), offers);
    // An extra sound record is the saved truth, not damage.
    EXPECT_EQ(res.repaired(), std::string(c.what).rfind("an extra sound", 0) != 0);
    c.check(res.page);
    // Every record the damage did not touch is as it was.
    EXPECT_EQ(res.page.channels[7][2], good.channels[7][2]);
    // The cases damage channels 1, 2, 4, 6 and 7 or add an unknown one, so these four must match
    // in full.
    for (int ch : {0, 3, 8, 10}) EXPECT_EQ(res.page.channels[static_cast<size_t>(ch)], good.channels[static_cast<size_t>(ch)]);
    // The repaired page is sound from then on.
    auto again = CashOutRecords::Parse(CashOutRecords::Serialize(res.page), offers);
    // A repair has to settle in one pass; otherwise each later load of the saved page would report
    // damage again.
    EXPECT_FALSE(again.repaired());
    EXPECT_EQ(again.page, res.page);
  }
  // These have nothing to salvage: unparsable or cut-off text, or a root that is no object.
  // "1e999" is valid JSON grammar but too large for a double, which nlohmann reports as
  // out_of_range, not as a parse error. Each must still yield a fresh page.
  for (const char* text : {"", "not json", "[1,2]", "{\"Platform_0\":", "null", "1e999"}) {
    SCOPED_TRACE(text);
    auto res = CashOutRecords::Parse(text, offers);
    EXPECT_TRUE(res.repaired());
    EXPECT_EQ(res.page, CashOutRecords::Make(offers));
  }
}

// Spin and ad targets are relative to the counter at the press, 30 + 5 = 35 and 7 + 20 = 27, while
// the level target is 100. One counter is raised at a time, so each change in readiness comes from
// the current step's own rule.
TEST(CashOutRules, EachPressSetsTheNextTargetFromTheCountersNow) {
  CashoutDetailInfo r = CashOutRecords::Make(MoneyOffers()).channels[0][0];
  StepCounters c;
  c.money = 312.5;
  c.spins = 30;
  c.ads = 7;
  EXPECT_TRUE(CashOutRules::IsReady(r, c));
  ASSERT_TRUE(CashOutRules::Advance(r, c, 100));
  EXPECT_EQ(r.ScheduleStep, 1);
  EXPECT_EQ(r.NeedSpinTime, 35);
  EXPECT_FALSE(CashOutRules::IsReady(r, c));
  c.spins = 35;
  EXPECT_TRUE(CashOutRules::IsReady(r, c));
  CashOutRules::Advance(r, c, 100);
  EXPECT_EQ(r.NeedWatchAdTime, 27);
  c.ads = 27;
  CashOutRules::Advance(r, c, 100);
  EXPECT_EQ(r.NeedLevel, 100);
  // The bound is inclusive: 99 is refused and 100 is enough.
  c.level = 99;
  EXPECT_FALSE(CashOutRules::IsReady(r, c));
  c.level = 100;
  CashOutRules::Advance(r, c, 1767225600);
  EXPECT_EQ(r.ScheduleStep, 4);
  EXPECT_EQ(r.CashoutTime, 1767225600);
  EXPECT_FALSE(CashOutRules::IsReady(r, c));
  // Step 4 is the last one, so a further press is reported as not taken.
  EXPECT_FALSE(CashOutRules::Advance(r, c, 1));
  c.spins = INT_MAX;  // targets saturate instead of overflowing
  // A new record is needed because `r` can no longer advance. `c` still holds 312.5 money, so step
  // 0 passes and the target is computed from INT_MAX, where adding 5 would overflow.
  CashoutDetailInfo s = CashOutRecords::Make(MoneyOffers()).channels[0][0];
  CashOutRules::Advance(s, c, 0);
  EXPECT_EQ(s.NeedSpinTime, INT_MAX);
}

TEST(CashOutRules, GoldOffersInStepZeroNeverShowTheGuide) {
  CashOutPage gold = CashOutRecords::Make({Offer(ItemType::GOLD, 1000000, "100")});
  StepCounters c;
  // Five million covers the one-million price, so readiness is true and only the guide rule can
  // hold the finger back.
  c.gold = 5e6;
  EXPECT_TRUE(CashOutRules::IsReady(gold.channels[0][0], c));
  EXPECT_FALSE(CashOutRules::ShowsCardGuide(gold.channels[0][0], c));
  EXPECT_FALSE(CashOutRules::ShowsMainGuide(gold, c));
  CashOutPage money = CashOutRecords::Make(MoneyOffers());
  c.money = 299.99;
  EXPECT_FALSE(CashOutRules::ShowsMainGuide(money, c));
  c.money = 300;
  EXPECT_TRUE(CashOutRules::ShowsMainGuide(money, c));
  // Channel 4 is guided by the same balance as channel 0, since money isn't divided between
  // channels.
  EXPECT_TRUE(CashOutRules::ShowsCardGuide(money.channels[4][0], c));
}

TEST(CashOutRules, QueueAndCountdownStayWithinTheirRangesWhateverTheClock) {
  const int64_t t = 1767225600;
  struct Case {
    const char* what;
    int64_t now;
    std::array<int, 3> rows;
    int queue;
    bool countdown;
    const char* text;
  };
  // The full wait is 7 days, 604800 seconds. After 600 seconds 604200 remain, shown as 6D
  // 23:50:00, and the queue has dropped by 10, one place a minute. After 6 days 7 hours, 9060
  // minutes have passed, more than the 9000 places, so the queue is at 0 while 17 hours still
  // remain.
  const Case cases[] = {
      {"at the request", t, {2, 1, 0}, 9000, true, "7D 00:00:00"},
      {"10 minutes later", t + 600, {2, 1, 0}, 8990, true, "6D 23:50:00"},
      {"6 days 7 hours later", t + 6 * 86400 + 7 * 3600, {2, 2, 2}, 0, true, "0D 17:00:00"},
      {"one second before the end", t + 604799, {2, 2, 2}, 0, true, "0D 00:00:01"},
      {"8 days later", t + 8 * 86400, {2, 2, 2}, 0, false, ""},
      {"clock moved back a day", t - 86400, {2, 1, 0}, 9000, true, "7D 00:00:00"},
      {"clock at the far past", INT64_MIN, {2, 1, 0}, 9000, true, "7D 00:00:00"},
      {"clock at the far future", INT64_MAX, {2, 2, 2}, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QueueView v = CashOutRules::EvaluateQueue(t, c.now);
    EXPECT_EQ(v.rows, c.rows);
    EXPECT_EQ(v.queueNumber, c.queue);
    EXPECT_EQ(v.showCountdown, c.countdown);
    // The range is checked even when the countdown is hidden, so `remaining` can't go negative
    // after the end.
    EXPECT_GE(v.remaining, 0);
    EXPECT_LE(v.remaining, kCreditSeconds);
    if (c.countdown) {
      EXPECT_EQ(CashOutRules::FormatCountdown(v.remaining), c.text);
    }
  }
  // A saved stamp from the far future or past never overflows either.
  EXPECT_EQ(CashOutRules::EvaluateQueue(INT64_MAX, 0).queueNumber, 9000);
  // The true difference between these two doesn't fit in int64_t; it must count as a wait long
  // over.
  EXPECT_FALSE(CashOutRules::EvaluateQueue(INT64_MIN, INT64_MAX).showCountdown);
}

class CashOutCounters : public WorldTest {};

TEST_F(CashOutCounters, TheirDefaultsDoNotLeakIntoOtherReadersOfTheSameKeys) {
  SaveSystem* s = SaveSystem::instance();
  // Read comes before the plain LoadInt on purpose: if it stored its default of 1, the later
  // reader would get 1 instead of 0.
  StepCounters c = StepCounters::Read();
  EXPECT_EQ(c.spins, 1);
  EXPECT_EQ(c.level, 1);
  EXPECT_EQ(c.ads, 0);
  // The spin counter's owner reads the key with 0 and must still get 0.
  EXPECT_EQ(s->LoadInt("TotalSpinNum", 0), 0);
  s->Save("TotalSpinNum", 42);
  EXPECT_EQ(StepCounters::Read().spins, 42);
}

TEST_F(CashOutCounters, AccountAndAddressTextIsCheckedButStoredAsTyped) {
  // `refusal` is the text key Check returns; an empty one means the input is accepted.
  struct Case {
    std::string text;
    int max;
    std::string refusal;
  };
  // The limit counts characters, not bytes: 32 letters plus "é" are 33 characters but 34 bytes in
  // UTF-8, and pass a limit of 33.
  const Case cases[] = {
      {"", 64, "cashout_info_empty"},
      {"   ", 64, "cashout_info_empty"},
      {"\t\n", 64, "cashout_info_empty"},
      {"\xC2\xA0\xE3\x80\x80", 64, "cashout_info_empty"},  // no-break and ideographic spaces
      {" a ", 64, ""},
      {"Zoë 李 <color=#FF0000>x</color>", 64, ""},
      {std::string(65, 'a'), 64, "cashout_info_long"},
      {std::string(32, 'a') + "é", 33, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PersonalInfoRules::Check(c.text, c.max), c.refusal) << c.text;
  // Outer spaces and tags must come back unchanged, so neither trimming nor escaping may happen on
  // saving.
  PersonalInfoRules::SaveAccount(" Zoë <b> ");
  EXPECT_EQ(prefs().GetString("PersonAccount"), " Zoë <b> ");
  // The log line carries only the label and the character count, 3 for a 4-byte text, which keeps
  // what the player typed out of the log.
  EXPECT_EQ(PersonalInfoRules::ForLog("account", "Zoë"), "account: 3 characters");
}

}  // namespace
