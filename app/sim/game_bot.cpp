/*
 * Plays the real game without a person and adds up what happens in a GameStats. Run calls PlayOne
 * for each player, which builds a Journey with its own seed, world, store and SDK, plays it to the
 * end and copies the saved state out before the Journey is destroyed. Journey::Play alternates
 * between one look, which answers a dialog or starts a spin by tapping nodes, and one Tick of game
 * time. Counts arrive on the side through the ledger hook, the spin event, the ad counter and a
 * check after each frame. The fields betIndex and paid tie these together, so they must be current
 * before a spin starts.
 */
#include "game_bot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "cashout/cash_out_records.h"
#include "core/event_mgr.h"
#include "core/event_names.h"
#include "core/utils.h"
#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "economy/excel_reader.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "economy/save_keys.h"
#include "core/const_number.h"
#include "core/const_settings.h"
#include "core/const_value_conf.h"
#include "core/config_mgr.h"
#include "engine/clock.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"
#include "features/bingo_billboard_module.h"
#include "features/bonus_game_module.h"
#include "features/bonus_game_module.h"
#include "platform/platform_util.h"
#include "screens/platform_services.h"
#include "screens/scenes.h"
#include "sdk/simulated_sdk.h"
#include "slot/game_module.h"
#include "slot/save_keys.h"
#include "tutorial/guide.h"

namespace {

// This is the splitmix64 step. The additions and products wrap modulo 2^64 on purpose, and since
// each operation can be undone, two different inputs never give the same output.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

template <class Map>
void AddMap(Map& to, const Map& from) {
  // A key that the target lacks starts from zero, so maps with different sources merge without
  // preparation.
  for (const auto& [k, v] : from) to[k] += v;
}

// The simulated SDK, counting every ad the game asks it to play.
class CountingSdk : public SimulatedSdk {
 public:
  using SimulatedSdk::SimulatedSdk;
  void playAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
              const std::string& callId) override {
    // An ad without a placement is counted under its type. The count is taken when the game asks,
    // whatever becomes of the ad afterwards.
    ++ads[placement.empty() ? adType : placement];
    SimulatedSdk::playAd(placement, adType, bannerType, callId);
  }
  std::map<std::string, uint64_t> ads;
};

// An in-memory profile whose ledger is not kept but added up as it is
// written: by bet index, source and currency.
class LedgerPrefs : public engine::MemoryPreferences {
 public:
  std::function<void(const engine::LedgerEntry&)> onEntry;
  bool KeepsLedger() const override { return true; }
  void AppendLedger(engine::LedgerEntry entry) override {
    // The entry is handed on and then dropped, so memory doesn't grow with the number of spins.
    if (onEntry) onEntry(entry);
  }
};

}  // namespace

void GameBetStats::Merge(const GameBetStats& o) {
  paidSpins += o.paidSpins;
  betGold += o.betGold;
  AddMap(gold, o.gold);
  AddMap(moneyMicro, o.moneyMicro);
  AddMap(fragments, o.fragments);
}

void GameStats::Merge(const GameStats& o) {
  players += o.players;
  paidSpins += o.paidSpins;
  freeSpins += o.freeSpins;
  bingos += o.bingos;
  bonusGames += o.bonusGames;
  playMillis += o.playMillis;
  for (const auto& [k, b] : o.byBet) byBet[k].Merge(b);
  levelsGained += o.levelsGained;
  moneyEarnedMicro += o.moneyEarnedMicro;
  ads += o.ads;
  AddMap(adsByPlacement, o.adsByPlacement);
  dialogs += o.dialogs;
  AddMap(dialogsByName, o.dialogsByName);
  topUpPlayers += o.topUpPlayers;
  spinsToFirstTopUp += o.spinsToFirstTopUp;
  millisToFirstTopUp += o.millisToFirstTopUp;
  outOfGold += o.outOfGold;
  stalls += o.stalls;
  for (int i = 0; i < kCashSteps; ++i) {
    cashReached[i] += o.cashReached[i];
    cashSpins[i] += o.cashSpins[i];
    cashMillis[i] += o.cashMillis[i];
  }
  // The offer amount is a setting rather than a count, so it is taken over and not added; a zero
  // leaves the present value alone.
  if (o.cashOfferAmount) cashOfferAmount = o.cashOfferAmount;
  // Curves merge position by position, so both sides must have used the same checkpoints. The
  // first list that isn't empty is kept for the result.
  if (curveSpins.empty()) curveSpins = o.curveSpins;
  if (curve.size() < o.curve.size()) curve.resize(o.curve.size());
  for (size_t i = 0; i < o.curve.size(); ++i) {
    curve[i].insert(curve[i].end(), o.curve[i].begin(), o.curve[i].end());
    std::sort(curve[i].begin(), curve[i].end());
  }
  for (const auto& [name, m] : o.milestones) {
    Milestone& to = milestones[name];
    // Journeys that missed a milestone are in these lists as kNotMet, which keeps one value per
    // player and milestone.
    to.spins.insert(to.spins.end(), m.spins.begin(), m.spins.end());
    to.millis.insert(to.millis.end(), m.millis.begin(), m.millis.end());
    std::sort(to.spins.begin(), to.spins.end());
    std::sort(to.millis.begin(), to.millis.end());
  }
  // The spin count travels with the time, so both figures describe the same journey. On a tie the
  // earlier one stays.
  if (o.slowestJourneyMillis > slowestJourneyMillis) {
    slowestJourneyMillis = o.slowestJourneyMillis;
    slowestJourneySpins = o.slowestJourneySpins;
  }
}

const std::vector<std::string>& GameStats::MilestoneNames() {
  static const std::vector<std::string> names = {"first_top_up", "cash_price", "level_5", "level_20"};
  return names;
}

// The player number is mixed before it meets the run seed. With a plain exclusive or, seed 0 with
// player 0 and seed 3 with player 1 would both give 0x5151 and so play the same journey.
uint64_t GameBotPlayerSeed(uint64_t runSeed, uint64_t player) { return Mix(runSeed ^ Mix(player + 0x5151)); }

// One player's journey: its own world, profile and SDK on this thread.
struct GameBot::Journey {
  const GameBotOptions& o;
  GameStats& stats;
  engine::World world;
  // The driver holds a reference to the world, so world must stay declared before it: members are
  // built in this order and destroyed in reverse.
  engine::Driver driver{world};
  std::shared_ptr<CountingSdk> sdk;
  // Points into the store that the world owns after SetPrefs, so it is valid only as long as the
  // world keeps that store.
  LedgerPrefs* prefs = nullptr;
  int framesPerTick = 1;
  float frame = 0.25f;
  uint64_t ticks = 0;

  int betIndex = 0;  // the bet in force (credits are booked to it)
  uint64_t paid = 0;
  bool bingoRunning = false;
  bool bonusPlaying = false;
  bool topUpSeen = false;
  double startTime = 0;
  int startLevel = 1;
  // Pointers from the last look, compared but not dereferenced, since those dialogs may be gone by
  // now.
  std::set<FDialog*> openBefore;
  FDialog* topDialog = nullptr;
  double topSince = 0;
  CashoutDetailInfo cash;
  bool hasCash = false;
  // This journey's milestones: paid spins and play time when first met.
  std::map<std::string, std::pair<int64_t, int64_t>> met;
  void Meet(const char* name) {
    // Only the first meeting is kept; later calls with the same name change nothing.
    if (!met.count(name)) met[name] = {static_cast<int64_t>(paid), PlayMillis()};
  }
  void CheckLevels() {
    // A player who jumps from level 4 to 20 between two looks meets both milestones at the same
    // spin count.
    const int level = prefs->GetInt(SaveKeys::Level, 1);
    if (level >= 5) Meet("level_5");
    if (level >= 20) Meet("level_20");
  }
  std::FILE* trace = nullptr;  // EGGLINE_BOT_TRACE=<file>: one line per look (debugging)

  Journey(const GameBotOptions& options, GameStats& s, uint64_t seed) : o(options), stats(s) {
    if (const char* t = std::getenv("EGGLINE_BOT_TRACE")) trace = std::fopen(t, "w");
    // A tick is cut into a whole number of frames. With a tick of 0.25 s and a frame of 0.08 s the
    // ratio 3.125 rounds to 3, so frames really last 0.0833 s. A frame longer than the tick still
    // gives one.
    framesPerTick = std::max(1, static_cast<int>(std::lround(o.tick / o.frame)));
    frame = static_cast<float>(o.frame);
    // The seed comes before the scenes are registered and loaded, so random draws made while
    // loading belong to the repeatable sequence too.
    Utils::SetSeed(seed);
    world.SetClock(std::make_unique<engine::FakeClock>());
    auto store = std::make_unique<LedgerPrefs>();
    prefs = store.get();
    prefs->onEntry = [this](const engine::LedgerEntry& e) { Book(e); };
    if (o.startMoney > 0) prefs->SetDouble(DirectKeys::ItemPrefix + std::to_string(ItemType::MONEY), o.startMoney);
    if (o.startGoldBets > 0) {
      // In bets of the journey's bet, so runs at every bet index start alike.
      std::vector<double> bets = core::ParseNumberList(ConfigMgr::Current().GetConfig<ConstValueTable>("const_value")->Get("bet_list").value,
                                                       ConstSettings::bet_list.range, "const_value", "bet_list");
      // An index beyond the list takes the nearest end. With bets of 100, 200 and 500, bet index 1
      // and a start of 20 bets, the player begins with 4000 gold.
      const double bet = bets[static_cast<size_t>(std::clamp(o.betIndex, 0, static_cast<int>(bets.size()) - 1))];
      prefs->SetDouble(DirectKeys::ItemPrefix + std::to_string(ItemType::GOLD), o.startGoldBets * bet);
    }
    world.SetPrefs(std::move(store));
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    sdk = std::make_shared<CountingSdk>(SdkConfig::FromText(o.sdkJson));
    sdk->Attach(world);
    PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
    platform::AddDriverCommands(driver);
    world.LoadSceneNow("LoadingScene");
    // Loading gets at most 400 ticks to reach the main scene; after that the journey fails with an
    // exception instead of waiting forever.
    for (int i = 0; i < 400 && world.activeSceneName() != "MainGame"; ++i) Tick();
    if (world.activeSceneName() != "MainGame") throw std::runtime_error("the game never reached the main screen");
    Tick();
    // Play time, level and bet are read only now, so loading doesn't count towards the journey's
    // play time or levels gained.
    startTime = world.time();
    startLevel = prefs->GetInt(SaveKeys::Level, 1);
    betIndex = prefs->GetInt(SaveKeys::LastBet, 0);
    const auto offers = CashOutRecords::OffersOf(ExcelReader::ExchangeToolsConfig(), CashOutConst::kPageMoney);
    // Picks the offer with the smallest amount, and the first of them when several are equal.
    for (const auto& offer : offers)
      if (!hasCash || offer.amount < cash.conf.amount) {
        cash = CashoutDetailInfo{};
        cash.conf = CashOutConf::From(offer);
        hasCash = true;
      }
    if (hasCash) stats.cashOfferAmount = cash.conf.amount;
    EventMgr::ins()->registEvent(EventName::EV_CLICK_SPIN, game(), [this](const std::any&) { OnSpinStarted(); });
  }
  ~Journey() {
    if (trace) std::fclose(trace);
    // This body runs before the members are destroyed, so the SDK lets go of the world while the
    // world still exists.
    sdk->Detach();
    PlatformUtil::SetInstance(nullptr);
  }

  GameModule* game() const { return GameModule::instance(); }
  ItemPresenter* bag() const { return core::ServiceSlot<ItemPresenter>::ptr; }
  double Now() const { return world.time(); }
  int64_t PlayMillis() const { return std::llround((Now() - startTime) * 1000.0); }

  // One look of the bot: `tick` seconds of game time in frames that end on
  // the exact grid of ticks, whatever the frame length.
  void Tick() {
    ++ticks;
    // The end is multiplied out from the tick number instead of being added up, so rounding errors
    // don't gather. Tick 5 of 0.25 s in 3 frames steps to 1.0833, 1.1667 and then exactly 1.25.
    const double end = static_cast<double>(ticks) * o.tick;
    const double start = end - o.tick;
    for (int i = 1; i < framesPerTick; ++i) {
      world.StepTo(start + o.tick * i / framesPerTick);
      WatchPayouts();
    }
    world.StepTo(end);
    WatchPayouts();
  }

  // Counts each start of the billboard's payout chain and of a bonus game,
  // looked at after every frame (both last several seconds of game time).
  void WatchPayouts() {
    const BingoBillboardModule* bb = BingoBillboardModule::instance();
    const bool bingo = bb && bb->IsBingoRunning();
    // Only the change from not running to running counts, so a payout that lasts many frames is
    // counted once.
    if (bingo && !bingoRunning) ++stats.bingos;
    bingoRunning = bingo;
    const BonusGameModule* bonus = BonusGameModule::Instance();
    const bool playing = bonus && bonus->IsPlaying();
    if (playing && !bonusPlaying) ++stats.bonusGames;
    bonusPlaying = playing;
  }

  void Book(const engine::LedgerEntry& e) {
    // Every ledger entry goes to the bet in force when it is written, including rewards that come
    // from dialogs between spins.
    GameBetStats& b = stats.byBet[betIndex];
    if (e.item == ItemType::GOLD) {
      const auto d = static_cast<int64_t>(std::llround(e.delta));
      if (e.source == "bet")
        b.betGold -= d;
      else
        b.gold[e.source] += d;
    } else if (e.item == ItemType::MONEY) {
      // Money is held in whole millionths, so 0.35 becomes 350000 and sums come out the same in
      // whatever order players are merged.
      const auto d = static_cast<int64_t>(std::llround(e.delta * 1e6));
      b.moneyMicro[e.source] += d;
      // Money spent lowers the balance of its source above but doesn't reduce the total earned.
      if (d > 0) stats.moneyEarnedMicro += d;
    } else {
      b.fragments[e.source] += static_cast<int64_t>(std::llround(e.delta));
    }
  }

  void OnSpinStarted() {
    GameModule* g = game();
    if (g && g->isFreeSpin) {
      // Free spins stay out of paid, which sets the length of the journey and the position of the
      // checkpoints.
      ++stats.freeSpins;
      return;
    }
    ++paid;
    ++stats.byBet[betIndex].paidSpins;
  }

  bool Tap(engine::Node* n) {
    // Callers pass the result of a search straight in, so a node that wasn't found or isn't active
    // simply means that no tap happened.
    if (!n || !n->activeInHierarchy()) return false;
    // The driver's tap on the node's path, as a player's script would send
    // it, without encoding and parsing its JSON.
    const std::string path = n->Path();
    const engine::Driver::TapResult r = driver.TapPath(path);
    if (trace && !r.ok) std::fprintf(trace, "tap %s: %s\n", path.c_str(), r.error.c_str());
    return r.ok;
  }
  bool TapName(const char* name) { return Tap(world.FindNode(name)); }

  std::vector<FDialog*> Dialogs() const {
    std::vector<FDialog*> out;
    if (UIPresenter* ui = UIPresenter::instance())
      for (auto& e : ui->OpenDialogs()) out.push_back(e.dialog);
    return out;
  }

  // Counts every dialog that was not open at the last look.
  void CountDialogs(const std::vector<FDialog*>& open) {
    std::set<FDialog*> now(open.begin(), open.end());
    for (FDialog* d : open)
      if (!openBefore.count(d)) {
        ++stats.dialogs;
        ++stats.dialogsByName[d->node()->name()];
      }
    // The set is replaced rather than extended, so a dialog seen closed at one look is counted
    // again when it reopens.
    openBefore = std::move(now);
  }

  // Answers the newest dialog as the policy says; false when no button of
  // it took the tap.
  bool AnswerDialog(FDialog* d) {
    static constexpr const char* kClaim[] = {"Btn_ADWatch", "Btn_GetNow", "Btn_Collect", "btnCollect",
                                             "Btn_Claim",   "Btn_Finish", "Btn_Close",   "Button"};
    static constexpr const char* kClose[] = {"Btn_Close", "Btn_Collect", "btnCollect",  "Btn_Claim",
                                             "Btn_Finish", "Button",     "Btn_ADWatch", "Btn_GetNow"};
    // The order of each list is the order of preference: claiming tries the ad button first,
    // closing leaves it nearly to the end. Both hold the same eight names and must keep equal
    // lengths, because arrays of different sizes would turn into pointers here and the loop
    // wouldn't compile.
    const auto& names = o.policy == GameBotOptions::Policy::ClaimAll ? kClaim : kClose;
    for (const char* name : names)
      if (Tap(d->node()->Find(name))) return true;
    return false;
  }

  bool PickBonusEgg() {
    BonusGameModule* bonus = BonusGameModule::Instance();
    if (!bonus || !bonus->IsPlaying() || bonus->mRemindCount <= 0 || !bonus->node()->activeInHierarchy()) return false;
    // Takes the first egg that can be clicked and stops there, even if the tap fails, so a look
    // opens one egg at most.
    for (BonusItem* egg : bonus->BonusList)
      if (egg && egg->CanClick) return Tap(egg->node());
    return false;
  }

  // A new player's tutorial: while its dimmer is up, tap the one button it
  // lets through (the spin button, then the skill and bank steps).
  bool FollowGuide() {
    Guide* guide = Guide::instance();
    if (!guide || !guide->IsDimmed()) return false;
    for (engine::Node* b : {guide->splitEggButton, guide->moreEggButton, guide->bankButton})
      if (Tap(b)) return true;
    return false;  // the spin step: the spin below is the guided tap
  }

  void CheckCashOut() {
    if (!hasCash) return;
    // The counters are read once and used for every step passed in this look. If steps 0 and 1 are
    // both ready, both are recorded with the same spin count and play time.
    StepCounters c = StepCounters::Read();
    while (cash.ScheduleStep < CashOutConst::kSteps - 1 && CashOutRules::IsReady(cash, c)) {
      // Kept from before Advance, so the figures are booked to the step that was just met and not
      // to the next one.
      const int step = cash.ScheduleStep;
      CashOutRules::Advance(cash, c, world.clock().UnixSeconds());
      if (step == 0) Meet("cash_price");
      ++stats.cashReached[static_cast<size_t>(step)];
      stats.cashSpins[static_cast<size_t>(step)] += paid;
      stats.cashMillis[static_cast<size_t>(step)] += PlayMillis();
    }
  }

  double Bet(int index) const {
    GameModule* g = game();
    if (!g || g->mBetList.empty()) return 0;
    index = std::clamp(index, 0, static_cast<int>(g->mBetList.size()) - 1);
    return g->mBetList[static_cast<size_t>(index)];
  }

  int WantedBet() const {
    GameModule* g = game();
    // With an empty bet list this is -1; the paths below then still answer 0.
    const int top = g ? std::min(o.betIndex, static_cast<int>(g->mBetList.size()) - 1) : 0;
    if (o.betRaise <= 0) return std::max(0, top);
    const double gold = bag() ? bag()->GetGold() : 0;
    // Takes the highest bet that the gold covers betRaise times. With bets of 10, 20 and 50, a
    // betRaise of 50 and 1200 gold, index 2 would need 2500 and index 1 needs 1000, so the answer
    // is 1.
    for (int i = top; i > 0; --i)
      if (gold >= o.betRaise * Bet(i)) return i;
    return 0;
  }

  // Walks the bet ladder with the bet buttons to `want`.
  void SetBet(int want) {
    for (int i = 0; i < 16; ++i) {
      // The saved bet is read again after each tap, so the walk follows what the game accepted. It
      // ends after 16 taps or at the first one refused.
      const int cur = prefs->GetInt(SaveKeys::LastBet, 0);
      if (cur == want) break;
      if (!TapName(cur < want ? "Btn_BetPlus" : "Btn_BetMinus")) break;
    }
    // Taken from the save and not from want, because the walk can stop short and the ledger must
    // be booked to the bet really in force.
    betIndex = prefs->GetInt(SaveKeys::LastBet, 0);
  }

  // Starts auto spin for a chunk that ends at or before the journey's end.
  bool StartAuto(uint64_t left) {
    // The comparisons are strict, so a chunk is always smaller than what is left. With 250 spins
    // left it picks 100, 100 and four times 10; the last ten are then started one by one.
    const char* chunk = left > 100 ? "Btn_100" : left > 50 ? "Btn_50" : left > 10 ? "Btn_10" : nullptr;
    if (!chunk || !TapName("Btn_Auto")) return false;
    // The chunk buttons get one tick to appear after the auto button is tapped.
    Tick();
    return TapName(chunk);
  }

  // Plays the journey; false when it ended early.
  void Play() {
    const uint64_t m = o.spinsPerPlayer;
    // With 1000 spins and 4 curve points the step is 250, giving checkpoints 0, 250, 500, 750 and
    // the final 1000. Whole-number division can give more: 10 spins and 4 points step by 2 and
    // make six checkpoints.
    const uint64_t every = std::max<uint64_t>(1, m / static_cast<uint64_t>(std::max(1, o.curvePoints)));
    std::vector<uint64_t> checkpoints;
    for (uint64_t c = 0; c < m; c += every) checkpoints.push_back(c);
    checkpoints.push_back(m);
    if (stats.curveSpins.empty()) stats.curveSpins = checkpoints;
    if (stats.curve.size() < checkpoints.size()) stats.curve.resize(checkpoints.size());
    size_t nextCheckpoint = 0;
    auto sample = [&](size_t upTo) {
      // Each checkpoint is filled once per journey, in order, so every curve position ends up with
      // one gold value per player.
      while (nextCheckpoint < checkpoints.size() && nextCheckpoint <= upTo) {
        stats.curve[nextCheckpoint].push_back(bag() ? std::llround(bag()->GetGold()) : 0);
        ++nextCheckpoint;
      }
    };
    int refusals = 0;
    double stuckSince = -1;
    bool finishing = false;
    const double kStuckLimit = 600;  // game seconds without a spin or an answered dialog
    for (;;) {
      // Each look does one thing, in this order: the newest dialog, a bonus egg, the tutorial,
      // then a spin if the game is idle. If none applies, the game is busy and only time passes.
      GameModule* g = game();
      auto open = Dialogs();
      CountDialogs(open);
      if (!open.empty()) {
        FDialog* d = open.back();
        if (d != topDialog) {
          topDialog = d;
          topSince = Now();
        }
        // Let the dialog finish its opening before answering it.
        if (Now() - topSince >= 0.6 - 1e-6 && AnswerDialog(d)) {
          // Forgetting the dialog restarts its waiting time, so if it is still on top at the next
          // look it isn't tapped again at once.
          topDialog = nullptr;
          stuckSince = -1;
        } else if (stuckSince < 0) {
          stuckSince = Now();
        }
      } else if (PickBonusEgg() || (g && g->IsIdle() && FollowGuide())) {
        stuckSince = -1;
      } else if (g && g->IsIdle()) {
        stuckSince = -1;
        CheckCashOut();
        CheckLevels();
        if (paid >= m || finishing) break;
        // Several checkpoints may have been passed since the last idle look, for example during
        // auto spin; they all get the present gold.
        for (size_t c = nextCheckpoint; c < checkpoints.size() && checkpoints[c] <= paid; ++c) sample(c);
        const int want = WantedBet();
        if (want != betIndex || prefs->GetInt(SaveKeys::LastBet, 0) != want) SetBet(want);
        // The spin event raises paid while the tap is handled, so comparing it afterwards shows
        // whether a paid spin began. A free spin doesn't raise it, which is why the test below
        // also asks whether the game is spinning.
        const uint64_t before = paid;
        const double gold = bag() ? bag()->GetGold() : 0;
        const bool autoStarted = o.autoSpin && o.betRaise <= 0 && StartAuto(m - paid);
        if (!autoStarted) TapName("btnSpin");
        if (!autoStarted && paid == before && !g->IsSpining) {
          // Refused: the gold is not above the bet, the top-up dialog opens.
          if (!topUpSeen && gold <= Bet(betIndex)) {
            topUpSeen = true;
            Meet("first_top_up");
            ++stats.topUpPlayers;
            stats.spinsToFirstTopUp += paid;
            stats.millisToFirstTopUp += PlayMillis();
          }
          // A claiming player gets three refusals in a row to earn gold from dialogs and stops at
          // the fourth; the other policy stops at the first.
          if (++refusals > (o.policy == GameBotOptions::Policy::ClaimAll ? 3 : 0)) {
            ++stats.outOfGold;
            // The loop doesn't end here but at the next idle look, so a dialog opened by the
            // refusal is still counted and answered.
            finishing = true;
          }
        } else {
          refusals = 0;
        }
      } else if (stuckSince < 0) {
        // An ordinary spin starts this timer as well; the next idle look clears it, so only a long
        // unbroken wait reaches the limit.
        stuckSince = Now();
      }
      if (stuckSince >= 0 && Now() - stuckSince > kStuckLimit) {
        engine::Log::Warn("bot: journey stopped after {} paid spins: the game stayed busy for {} s", paid, kStuckLimit);
        ++stats.stalls;
        break;
      }
      if (trace) {
        // The random number is drawn from a copy, so tracing doesn't shift the game's own
        // sequence.
        Utils::Generator copy = Utils::Rng();
        std::fprintf(trace, "%.2f paid=%llu gold=%.0f rng=%016llx top=%s idle=%d\n", Now(), (unsigned long long)paid,
                     bag() ? bag()->GetGold() : 0.0, (unsigned long long)copy(),
                     open.empty() ? "-" : open.back()->node()->name().c_str(), g && g->IsIdle() ? 1 : 0);
      }
      Tick();
    }
    // Fills the checkpoints that are left with the final gold, so a journey that stopped early
    // still has a value at each.
    sample(checkpoints.size());
    stats.paidSpins += paid;
    stats.playMillis += PlayMillis();
    stats.levelsGained += prefs->GetInt(SaveKeys::Level, 1) - startLevel;
    for (const std::string& name : GameStats::MilestoneNames()) {
      auto it = met.find(name);
      GameStats::Milestone& m = stats.milestones[name];
      m.spins.push_back(it != met.end() ? it->second.first : GameStats::kNotMet);
      m.millis.push_back(it != met.end() ? it->second.second : GameStats::kNotMet);
    }
    for (const auto& [k, v] : sdk->ads) {
      stats.ads += v;
      stats.adsByPlacement[k] += v;
    }
  }
};

GameBot::GameBot(const GameBotOptions& options) : mOptions(options) {}
GameBot::~GameBot() = default;

std::unordered_map<std::string, engine::PreferencesStore::Value> GameBot::PlayOne(uint64_t player,
                                                                                std::atomic<uint64_t>& progress) {
  const auto wall = std::chrono::steady_clock::now();
  // The Journey lives until this method returns, and Run plays its players one after another, so
  // the global instances serve one game at a time.
  Journey j(mOptions, mStats, GameBotPlayerSeed(mOptions.seed, player));
  j.Play();
  ++mStats.players;
  progress.fetch_add(j.paid);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall).count();
  // This is real time, including the loading in the constructor, unlike playMillis, which counts
  // game time.
  if (ms > mStats.slowestJourneyMillis) {
    mStats.slowestJourneyMillis = ms;
    mStats.slowestJourneySpins = j.paid;
  }
  // The store belongs to the Journey's world, so its contents are copied before both disappear.
  auto state = j.prefs->Snapshot();
  // EGGLINE_BOT_STATE=<file>: every saved key at the journey's end, sorted,
  // one "key=value" line each (to compare two builds' runs of one seed).
  if (const char* path = std::getenv("EGGLINE_BOT_STATE"))
    if (std::FILE* f = std::fopen(path, "a")) {
      // The copy is sorted because the snapshot is an unordered map whose order may vary. Doubles
      // are written with 17 significant digits, enough to tell any two values apart.
      std::map<std::string, engine::PreferencesStore::Value> sorted(state.begin(), state.end());
      std::fprintf(f, "# player %llu\n", static_cast<unsigned long long>(player));
      for (const auto& [k, v] : sorted) {
        if (const int* i = std::get_if<int>(&v))
          std::fprintf(f, "%s=%d\n", k.c_str(), *i);
        else if (const double* d = std::get_if<double>(&v))
          std::fprintf(f, "%s=%.17g\n", k.c_str(), *d);
        else
          std::fprintf(f, "%s=%s\n", k.c_str(), std::get<std::string>(v).c_str());
      }
      std::fclose(f);
    }
  return state;
}

void GameBot::Run(uint64_t first, uint64_t count, std::atomic<uint64_t>& progress) {
  for (uint64_t p = first; p < first + count; ++p) PlayOne(p, progress);
  // Journeys append their values in playing order; sorting once at the end is cheaper than after
  // each player.
  for (auto& c : mStats.curve) std::sort(c.begin(), c.end());
  for (auto& [name, m] : mStats.milestones) {
    std::sort(m.spins.begin(), m.spins.end());
    std::sort(m.millis.begin(), m.millis.end());
  }
}
