// The save-store side of the records: loading (with making and repair),
// storing, and the step counters.
#include "cashout/cash_out_records.h"

#include "core/fbehaviour.h"
#include "core/save_system.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "platform/save_keys.h"

namespace {
int ReadSaved(SaveSystem* save, const char* key, int def) {
  // A never-written key reads as this reader's default without being cached,
  // so that the spin counter's owner (default 0) is not handed our 1.
  if (!save || !SaveSystem::Store().HasKey(key)) return def;
  return save->LoadInt(key, def);
}
}  // namespace

CashOutPage CashOutRecords::Load(SaveSystem& save, int page, const ExchangeToolsTable& table) {
  std::vector<ExchangeTools> offers = OffersOf(table, page);
  std::string text = save.LoadStr(Key(page), "");
  if (text.empty()) {
    CashOutPage fresh = Make(offers);
    Store(save, page, fresh);
    return fresh;
  }
  ParseResult res = Parse(text, offers);
  if (res.repaired()) {
    engine::Log::Warn("cash-out: {} needed repair ({} fixes); sound records kept", Key(page), res.repairs.size());
    for (const std::string& r : res.repairs) engine::Log::Warn("cash-out: {}: {}", Key(page), r);
    Store(save, page, res.page);
  }
  return std::move(res.page);
}

void CashOutRecords::Store(SaveSystem& save, int page, const CashOutPage& records) {
  thread_local std::string buffer;
  Serialize(records, buffer);
  save.Save(Key(page), buffer);
}

// ------------------------------------------------------------ counters


int StepCounters::ReadCounter(const char* key, int def) { return ReadSaved(FBehaviour::Save(), key, def); }

StepCounters StepCounters::Read() {
  StepCounters c;
  SaveSystem* save = FBehaviour::Save();
  c.spins = ReadSaved(save, SaveKeys::TotalSpinNum, 1);
  c.ads = ReadSaved(save, SaveKeys::AdRewardPlayTimes, 0);
  c.level = ReadSaved(save, SaveKeys::Level, 1);
  if (ItemPresenter* bag = FBehaviour::Bag()) {
    c.gold = bag->HasStoredAmount(ItemType::GOLD) ? bag->GetGold() : 0;
    c.money = bag->HasStoredAmount(ItemType::MONEY) ? bag->GetMoney() : 0;
  }
  return c;
}

