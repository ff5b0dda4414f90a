#include "features/level_module.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "celebration/level_drop_down.h"
#include "core/const_number.h"
#include "core/const_settings.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "dialogs/ui_dialog_win.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "features/experience_control.h"
#include "features/save_keys.h"
#include "platform/test_presenter.h"

namespace {
constexpr const char* kBigLevelPath = "DialogAD/UIDialogBigLevel";
}

void LevelModule::OnCreated() { InitLevelMap(); }

void LevelModule::Start() {
  // A big-level reward owed when the game was last left (killed between the
  // level-up and the dialog's payment) is shown at the end of the next spin.
  SaveSystem* s = Save();
  const int due = s ? s->LoadInt(SaveKeys::BigLevelDue, 0) : 0;
  if (due <= 0) return;
  engine::Log::Info("The big-level reward of level {} is still owed", due);
  mBigLevelIsShow = true;
  if (onBigLevelDue) onBigLevelDue();
}

void LevelModule::InitLevelMap() {
  ItemPresenter* bag = Bag();
  auto build = [bag](std::map<int, float>& table, double start, const char* rate) {
    if (!table.empty()) return;
    double sum = start;
    for (int k = 1; k <= kMaxTableLevel; ++k) {
      double step = 1;
      try {
        step = bag ? bag->calcRate(k, rate) : 1;
      } catch (const std::exception& e) {
        // A broken rate row keeps the documented multiplier of 1.
        engine::Log::Error("Level table {}: level {}: {}", rate, k, e.what());
      }
      sum += step;
      table[k] = static_cast<float>(sum);
    }
  };
  build(LevelNeedExpMap, 10, kNeedRate);
  build(LevelRewardGoldMap, LevelGoldBase(), kGoldRate);
}

double LevelModule::LevelGoldBase() {
  // The gold of level 0 that the rate table's steps add to: 5000 unless the
  // setting "level_gold_base" holds another whole amount.
  try {
    const ConstValueConf* row = ConstLookup::Table().Find(kGoldBaseId);
    if (row) return core::ConstNumber(row->value, kGoldBaseId, {0, ConstSettings::kGoldCap, true});
  } catch (const std::exception& e) {
    engine::Log::Error("Level gold: {}", e.what());
  }
  return 5000;
}

float LevelModule::NeedOf(int level) const {
  if (LevelNeedExpMap.empty()) return 10;
  auto it = LevelNeedExpMap.find(level < 1 ? 1 : level);
  return it != LevelNeedExpMap.end() ? it->second : LevelNeedExpMap.rbegin()->second;
}

float LevelModule::GoldOf(int level) const {
  if (LevelRewardGoldMap.empty()) return 0;
  auto it = LevelRewardGoldMap.find(level < 1 ? 1 : level);
  return it != LevelRewardGoldMap.end() ? it->second : LevelRewardGoldMap.rbegin()->second;
}

namespace {
// A saved value written as the wrong kind (a damaged store may hold a text or
// a fraction where a number belongs): the number it spells, if any.
std::optional<double> NumberIn(const engine::PreferencesStore::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const double* d = std::get_if<double>(&v)) return std::isfinite(*d) ? std::optional<double>(*d) : std::nullopt;
  const std::string& text = std::get<std::string>(v);
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}
template <class T>
bool StoredAs(const char* key) {
  const engine::PreferencesStore::Value* v = SaveSystem::Store().Find(key);
  return !v || std::holds_alternative<T>(*v);
}
}  // namespace

int LevelModule::Level() const {
  SaveSystem* s = Save();
  int level = s ? s->LoadInt(SaveKeys::Level, 1) : 1;
  if (s && !StoredAs<int>(SaveKeys::Level)) {
    std::optional<double> n = NumberIn(*SaveSystem::Store().Find(SaveKeys::Level));
    level = n ? static_cast<int>(std::clamp(std::round(*n), 1.0, static_cast<double>(kMaxLevel))) : 1;
    engine::Log::Error("Saved \"Level\" is not a whole number; reading {}", level);
  }
  if (level < 1) {
    engine::Log::Error("Saved \"Level\" {} is not a level; reading 1", level);
    return 1;
  }
  if (level > kMaxLevel) {
    engine::Log::Error("Saved \"Level\" {} is beyond any level play reaches; reading {}", level, kMaxLevel);
    return kMaxLevel;
  }
  return level;
}

float LevelModule::Exp() const {
  SaveSystem* s = Save();
  float exp = s ? s->LoadFloat(SaveKeys::experience, 0) : 0;
  if (s && !StoredAs<double>(SaveKeys::experience)) {
    std::optional<double> n = NumberIn(*SaveSystem::Store().Find(SaveKeys::experience));
    exp = n ? static_cast<float>(*n) : 0.f;
    engine::Log::Error("Saved \"experience\" is not stored as an amount; reading {}", exp);
  }
  if (!std::isfinite(exp) || exp < 0) {
    engine::Log::Error("Saved \"experience\" {} is not an amount; reading 0", exp);
    return 0;
  }
  return exp;
}

void LevelModule::AddExp() {
  SaveSystem* s = Save();
  if (!s) return;
  int level = Level();
  // A damaged saved level or experience is written back as the sound value
  // it read as.
  if (s->LoadInt(SaveKeys::Level, 1) != level || !StoredAs<int>(SaveKeys::Level)) s->Save(SaveKeys::Level, level);
  float exp = Exp() + (isXpRushActive && isXpRushActive() ? 20.f : 10.f);
  if (Experience) Experience->AddExperience(exp, level, nullptr);
  const float need = NeedOf(level);
  if (exp >= need) {
    exp = std::fmod(exp, need);
    level += 1;
    s->Save(SaveKeys::Level, level);
    pushEv(EventName::EV_CHECK_GUIDECASHOUT);
    const float gold = GoldOf(level);
    TestPresenter* test = Test();
    const bool audit = test && test->isAudit();
    if (level % 5 != 0 || audit) {
      if (LevelDropDown* banner = LevelDropDown::instance()) {
        LevelDropDown::Param p;
        p.level = level;
        p.rewardGold = gold;
        banner->Show(p);
      }
      if (ItemPresenter* bag = Bag()) {
        auto source = bag->LedgerSource("level");
        bag->AddGold(gold);
      }
    } else {
      mBigLevelIsShow = true;
      // Owed from this frame on (saved with the new level), paid or forfeited
      // in the dialog: a kill before then shows the dialog again.
      s->Save(SaveKeys::BigLevelDue, level);
      if (onBigLevelDue) onBigLevelDue();
    }
  }
  s->Save(SaveKeys::experience, exp);
}

void LevelModule::CheckBigLevelRewardShow(std::function<void()> next) {
  if (!mBigLevelIsShow) {
    if (next) next();
    return;
  }
  SaveSystem* save = Save();
  const int due = save ? save->LoadInt(SaveKeys::BigLevelDue, 0) : 0;
  const int level = due > 0 ? due : Level();
  ItemPresenter* bag = Bag();
  TestPresenter* test = Test();
  if (test && test->isAudit()) {
    // Owed from a run in the normal mode, paid now in review mode: as review
    // mode pays every level, its gold with the banner and no money.
    const float gold = GoldOf(level);
    if (LevelDropDown* banner = LevelDropDown::instance()) {
      LevelDropDown::Param p;
      p.level = level;
      p.rewardGold = gold;
      banner->Show(p);
    }
    if (bag) {
      auto source = bag->LedgerSource("level");
      bag->AddGold(gold);
    }
    if (save) save->Save(SaveKeys::BigLevelDue, 0);
    mBigLevelIsShow = false;
    if (next) next();
    return;
  }
  float money = 0;
  try {
    if (bag)
      money = static_cast<float>(bag->calcRate(bag->GetMoney(), kMoneyBalanceRate)) *
              static_cast<float>(bag->calcRate(level, kMoneyLevelRate));
  } catch (const std::exception& e) {
    engine::Log::Error("Big-level money reward: {}", e.what());
  }
  UIDialogWin::Param p;
  p.rewardGold = GoldOf(level);
  p.rewardMoney = money;
  engine::Ref<LevelModule> self(this);
  const float gold = p.rewardGold;
  // The dialog calls back once, when it closes: with the multiplier after a
  // collect or a claim, with nothing after the close button.
  p.callfunc = [self, gold, money, next](const std::any& result) {
    if (const double* mul = std::any_cast<double>(&result)) {
      if (ItemPresenter* b = Bag()) {
        auto source = b->LedgerSource("level");
        b->AddGold(gold * *mul);
        b->AddMoney(money * *mul);
      }
    }
    // Paid or forfeited, in the same frame: nothing is owed any more.
    if (SaveSystem* s = Save()) s->Save(SaveKeys::BigLevelDue, 0);
    if (self) self->mBigLevelIsShow = false;
    if (next) next();
  };
  if (!uiPresenter() || !engine::Resources::HasTemplate(kBigLevelPath)) {
    engine::Log::Error("{}: no dialog to show; paying the level at once", kBigLevelPath);
    p.callfunc(std::any{1.0});
    return;
  }
  OpenDialog(kBigLevelPath, p);
}
