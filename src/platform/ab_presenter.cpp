/*
 * Loads, merges and saves the A/B settings and decides from them whether an interstitial may play.
 * OnCreated fills one shared settings object from the saved or shipped record, and
 * SetOnLineAbCtlCtg later changes that same object in place, so controls built earlier see the new
 * values. The controls combine these settings with counters kept in the save store and with play
 * times held by the presenter. CanPlayInterAd advances the counters as it answers, so it should be
 * asked once per opportunity.
 */
#include "platform/ab_presenter.h"

#include <stdexcept>

#include "core/save_system.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "platform/save_keys.h"

namespace {
// Returns a pointer into `c`, or null when the sub-record is absent or the kind has none. The
// pointer must not be kept across a change of `c`.
const GeneralCtg* CtgByType(const CommonAdCtg& c, ABType t) {
  auto get = [](const std::optional<GeneralCtg>& o) { return o ? &*o : nullptr; };
  switch (t) {
    case ABType::XP_SKILL: return get(c.xpSkill);
    case ABType::LEVEL: return get(c.level);
    case ABType::BIG_WIN: return get(c.bigwinReward);
    case ABType::MEGA_WIN: return get(c.megawinReward);
    case ABType::START_INTER: return get(c.startInterAd);
    case ABType::BONUS_SUM: return get(c.bonusSum);
    case ABType::JACKPOT_WIN: return get(c.jackpotWin);
    case ABType::GET_GOLD_REWARD: return get(c.getGoldReward);
    case ABType::SPIN: return get(c.spin);
    case ABType::GET_MONEY_REWARD: return get(c.dollarMultiple);
    case ABType::PHOENIX_MULTIPLE: return get(c.phoenixMultiple);
    case ABType::FREEADS: return get(c.freeads);
    case ABType::BONUSADS: return get(c.bonusads);
    case ABType::FREESUM: return get(c.freeSum);
    case ABType::BINGO: return get(c.bingo);
    case ABType::SKILL: return get(c.skill);
    case ABType::COMMON_INTER:
    case ABType::COIN_SKILL:
    case ABType::EPIC_SUM: break;
  }
  return nullptr;
}

// Play times are keyed by the kind's number, while the saved counters use its name.
std::string TypeKey(ABType t) { return std::to_string(static_cast<int>(t)); }
}  // namespace

// ---------------------------------------------------------------- presenter

std::optional<AbCtlCtg> ABPresenter::ParseAbCtlCtg(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text);
  if (j.is_null()) return std::nullopt;
  return j.get<AbCtlCtg>();
}

std::string ABPresenter::ShippedText() const {
  std::optional<std::string> text;
  if (engine::World* w = engine::World::Current()) text = w->resources().LoadText(kDefaultResource);
  // Without a current world there are no resources to read, so that case ends here too.
  if (!text) throw std::runtime_error(std::string("missing resource ") + kDefaultResource);
  return *text;
}

void ABPresenter::OnCreated() {
  std::string saved = SaveSystem::Store().GetString(DirectKeys::defaultAbCtg, "");
  std::optional<AbCtlCtg> record;
  if (!saved.empty()) {
    try {
      record = ParseAbCtlCtg(saved);
      if (!record) engine::Log::Error("saved A/B record is null; using the shipped one");
    } catch (const std::exception& e) {
      engine::Log::Error("saved A/B record is damaged ({}); using the shipped one", e.what());
    }
    // The text came from the store, so it is only remembered and not written back.
    if (record) defaultCtg = saved;
  }
  if (!record) {
    try {
      std::string shipped = ShippedText();
      record = ParseAbCtlCtg(shipped);
      // Reached only if parsing did not throw, so a broken shipped text is never saved.
      SetDefaultCfg(shipped);
    } catch (const std::exception& e) {
      engine::Log::Error("shipped A/B record {} unusable: {}", kDefaultResource, e.what());
    }
  }
  // With neither record usable the settings are empty. The set is assigned through the pointer,
  // not replaced by a new object, because controls may already share it.
  abCtlCtg = record ? *record : AbCtlCtg{};
  *commonAdCtg = abCtlCtg.ctlmodule1 ? *abCtlCtg.ctlmodule1 : CommonAdCtg{};
}

const GeneralCtg* ABPresenter::GetCtgByType(ABType abType) const { return CtgByType(*commonAdCtg, abType); }

void ABPresenter::SetCurInterAdTime(ABType abType) {
  int64_t now = Utils::CurrentTimestamp();
  interAdTimeDic[TypeKey(abType)] = now;
  // The cool-down reads the COMMON_INTER entry, so a play of one kind holds back the others too.
  interAdTimeDic[TypeKey(ABType::COMMON_INTER)] = now;
}

int64_t ABPresenter::GetInterAdTime(ABType abType) const {
  auto it = interAdTimeDic.find(TypeKey(abType));
  // With 0 for a kind that has not played, the elapsed time is the whole timestamp.
  return it == interAdTimeDic.end() ? 0 : it->second;
}

void ABPresenter::SetOnLineAbCtlCtg(const AbCtlCtg& record) {
  CommonAdCtg online = record.ctlmodule1 ? *record.ctlmodule1 : CommonAdCtg{};
  // Precedence per sub-record is online, then current, then shipped. An online record without
  // ctlmodule1 changes none of the current ones.
  commonAdCtg->MergeFrom(online);
  std::optional<AbCtlCtg> shipped = ParseAbCtlCtg(ShippedText());
  if (!shipped || !shipped->ctlmodule1)
    throw std::runtime_error(std::string("shipped A/B record ") + kDefaultResource + " has no ctlmodule1");
  commonAdCtg->FillMissingFrom(*shipped->ctlmodule1);
  abCtlCtg = record;
  // userTag and ratio come from the online record, but the saved settings must be the merged set,
  // or the next start would lose the filled gaps.
  abCtlCtg.ctlmodule1 = *commonAdCtg;
  nlohmann::json j = abCtlCtg;
  SetDefaultCfg(j.dump());
}

void ABPresenter::SetDefaultCfg(const std::string& text) {
  defaultCtg = text;
  SaveSystem::Store().SetString(DirectKeys::defaultAbCtg, text);
}

int ABPresenter::LoadCounter(const std::string& prefix, ABType type) {
  // An unsaved counter reads as 1, so the first opportunity is number 1.
  return SaveSystem::Store().GetInt(prefix + std::string(ABTypeName(type)), 1);
}

void ABPresenter::SaveCounter(const std::string& prefix, ABType type, int value) {
  SaveSystem::Store().SetInt(prefix + std::string(ABTypeName(type)), value);
}

// ---------------------------------------------------------------- controls

ABCommonInterCtl::ABCommonInterCtl(ABType type, ABPresenter* presenter) : ABCtl(type) {
  if (!presenter) presenter = ABPresenter::instance();
  abPresenter = presenter;
  // Without a presenter the control gets an empty set of its own; RequireCtg then throws instead
  // of reading through a null pointer.
  settings = presenter ? presenter->commonAdCtg : std::make_shared<CommonAdCtg>();
}

const GeneralCtg& ABCommonInterCtl::RequireCtg() const {
  const GeneralCtg* c = CtgByType(*settings, abType);
  if (!c) throw std::runtime_error("no A/B settings for " + std::string(ABTypeName(abType)));
  return *c;
}

void ABCommonInterCtl::SetCurInterAdTime() {
  if (ABPresenter* p = abPresenter.get()) p->SetCurInterAdTime(abType);
}

bool ABCommonInterCtl::CanPlayInterAd() {
  const GeneralCtg& c = RequireCtg();
  const auto& freq = c.interAdFreq;
  // -1 means no index drawn yet. The drawn one is kept until an interstitial is allowed, so the
  // target does not change between calls.
  if (randomInterAdFreq == -1 && freq) randomInterAdFreq = Utils::RandomRange(0, static_cast<int>(freq->size()) - 1);

  const std::string kIdx = DirectKeys::AB_GET_StartInterAdIdx_;
  const std::string kReq = DirectKeys::AB_GET_REQUEST_;
  int s = ABPresenter::LoadCounter(kIdx, abType);
  int q = ABPresenter::LoadCounter(kReq, abType);
  engine::Log::Info("进入次数：{} 插屏弹窗配置次数：{}", s, c.interAdIdx);
  // Example with interAdIdx 2, interAdFreq {3} and no time check: calls 2, 5 and 9 return true.
  // The request counter starts at 1 but is reset to 0, so the first gap is one call shorter. With
  // interAdIdx -1 both tests on `s` fail and the frequency decides from the start.
  if (s < c.interAdIdx) {
    ABPresenter::SaveCounter(kIdx, abType, s + 1);
    return false;
  }
  if (s == c.interAdIdx) {
    ABPresenter::SaveCounter(kIdx, abType, s + 1);
    engine::Log::Info("插屏次数满足播放插屏");
    return true;
  }
  if (freq) {
    // The shared settings can be merged after the index was drawn, and the new list may be
    // shorter.
    if (randomInterAdFreq < 0 || static_cast<size_t>(randomInterAdFreq) >= freq->size())
      throw std::out_of_range("interAdFreq index " + std::to_string(randomInterAdFreq) + " out of range");
    if (q < (*freq)[static_cast<size_t>(randomInterAdFreq)]) {
      ABPresenter::SaveCounter(kReq, abType, q + 1);
      return false;
    }
  }
  if (freq || c.hasTimeVal != -1) {
    // Counted before the time check: if the cool-down refuses, the counter is already past its
    // target and the next call goes straight to the time check again.
    ABPresenter::SaveCounter(kReq, abType, q + 1);
    if (c.hasTimeVal == 1) {
      int64_t last = 0;
      if (ABPresenter* p = abPresenter.get()) last = p->GetInterAdTime(ABType::COMMON_INTER);
      int64_t elapsed = Utils::CurrentTimestamp() - last;
      // Without globalCtrl the cool-down is 0 and does not hold anything back.
      int coolDown = settings->globalCtrl ? settings->globalCtrl->interAdTimeVal : 0;
      engine::Log::Info("当前插屏时间间隔：{} 插屏配置时间间隔：{}", elapsed, coolDown);
      if (elapsed < coolDown) return false;
    }
  }
  ABPresenter::SaveCounter(kReq, abType, 0);
  if (freq) randomInterAdFreq = Utils::RandomRange(0, static_cast<int>(freq->size()) - 1);
  return true;
}

bool ABEnterGameInterCtl::CanPlayInterAd() {
  const GeneralCtg* c = CtgByType(*settings, abType);
  // Unlike the base class, a missing sub-record means no interstitial rather than an exception.
  if (!c) {
    engine::Log::Info("拉取不到：{} 的AB配置", ABTypeName(abType));
    return false;
  }
  const std::string kIdx = DirectKeys::AB_GET_StartInterAdIdx_;
  int s = ABPresenter::LoadCounter(kIdx, abType);
  engine::Log::Info("启动次数：{} 启动间隔次数：{}", s, c->interAdIdx);
  if (s < c->interAdIdx) {
    ABPresenter::SaveCounter(kIdx, abType, s + 1);
    return false;
  }
  // Reaching the launch number does not allow the play by itself; the gap below still applies. The
  // counter stops at interAdIdx + 1.
  if (s == c->interAdIdx) ABPresenter::SaveCounter(kIdx, abType, s + 1);
  engine::Log::Info("启动插屏间隔(分钟)：{}", c->ValTime);
  SaveSystem* save = FBehaviour::Save();
  if (!save) return true;
  // The gap is checked only for the saved value 2; any other value, including the default 0,
  // allows the play at once.
  if (save->LoadInt(SaveKeys::ABCtrl_IsNewComer, 0) != 2) return true;
  auto readLong = [save](const char* key, int64_t def) {
    try {
      return save->LoadLong(key, def);
    } catch (const std::exception&) {
      engine::Log::Error("saved {} is not a number; read as {}", key, def);
      return def;
    }
  };
  int64_t last = readLong(SaveKeys::Abctrl_LastGameEnterInterTime, 0);
  // With no earlier play time the gap is measured from the first start of the app; if that is
  // unknown as well, the play is allowed.
  if (last <= 0) {
    last = readLong(SaveKeys::FirstStartUpAppTime, -1);
    if (last == -1) return true;
  }
  // Widened before multiplying so a large ValTime cannot overflow int. ValTime 5 gives 300: with
  // `last` at 1000, 1299 is refused and 1300 allowed.
  return Utils::CurrentTimestamp() - last >= static_cast<int64_t>(c->ValTime) * 60;
}
