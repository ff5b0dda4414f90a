// The readers of the saved JSON keys, on any text: the first byte picks the
// key. A text is either read (or repaired, or refused as damaged, the way
// the game does) without a crash, and what the game then writes reads back
// as the same value: parse -> save -> parse gives the same.
//   0 "RollingResult"        GameModule::ParseSavedBoard / SavedBoardText
//   1 "BingoBillboardResult" BingoBillboardLogic::Load / Save*
//   2 "BingoTargetBingoList"
//   3 "BingoBanBingoList"
//   4 "reportGameMoneyRange" ItemPresenter::ParseMoneyRange / MoneyRangeText
//   5 "defaultAbCtg"         ABPresenter::ParseAbCtlCtg
//   6 "CashOutDatas_0", 7 "CashOutDatas_1"  CashOutRecords::Parse / Serialize
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "cashout/cash_out_records.h"
#include "core/config_mgr.h"
#include "core/save_system.h"
#include "economy/excel_reader.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "features/bingo_billboard_logic.h"
#include "features/save_keys.h"
#include "platform/ab_presenter.h"
#include "slot/game_module.h"
#include "slot/slot_board.h"
#include "slot/slot_logic.h"
#include "slot/slot_tables.h"

namespace {

// Holds what the readers under test need: a world, the save system and the slot tables. The steps
// depend on each other: the data folder is set before the scene loads, and the SaveSystem pointer
// is taken only after the load, because AddSlotLogicServices runs as that scene's builder.
struct Fixture {
  engine::World world;
  SaveSystem* save = nullptr;
  std::unique_ptr<SlotTables> tables;
  Fixture() {
    engine::Resources::SetDataDir(EGGLINE_FUZZ_DATA_DIR);
    engine::Log::SetEnabled(false);
    world.RegisterScene("S", [](engine::World& w, engine::Node* root) { AddSlotLogicServices(w, root); });
    world.LoadSceneNow("S");
    save = core::ServiceSlot<SaveSystem>::ptr;
    tables = std::make_unique<SlotTables>(ConfigMgr::Current());
  }
};

// Built on the first call and never deleted, so one fixture serves every input of the process.
// What an input leaves in the save system is still there for the next one.
Fixture& F() {
  static Fixture* f = new Fixture();
  return *f;
}

// Only the first parse may throw. The second one stands outside the try, so an exception on text
// that SavedBoardText itself wrote ends the run as a failure.
void Board(const std::string& text) {
  SlotBoard first;
  try {
    GameModule::ParseSavedBoard(text, *F().tables, first);
  } catch (const std::exception&) {
    return;  // read as damaged: the game starts with an empty board
  }
  std::string written = GameModule::SavedBoardText(first);
  SlotBoard second;
  GameModule::ParseSavedBoard(written, *F().tables, second);
  if (GameModule::SavedBoardText(second) != written) std::abort();
}

// Goes through the logic's own three save calls and reads the keys back from the save system. This
// overwrites the three keys, and Bingo relies on that.
std::string BingoTexts(BingoBillboardLogic& logic) {
  logic.SaveData();
  logic.SaveTargetBingoList();
  logic.SaveBanList();
  SaveSystem& s = *F().save;
  return s.LoadStr(SaveKeys::BingoBillboardResult, "") + "\n" + s.LoadStr(SaveKeys::BingoTargetBingoList, "") + "\n" +
         s.LoadStr(SaveKeys::BingoBanBingoList, "");
}

// Resets all three keys before storing the text under the chosen one, so nothing saved by an
// earlier input mixes into this one.
void Bingo(const char* key, const std::string& text) {
  SaveSystem& s = *F().save;
  for (const char* k : {SaveKeys::BingoBillboardResult, SaveKeys::BingoTargetBingoList, SaveKeys::BingoBanBingoList})
    s.Save(k, std::string());
  s.Save(key, text);
  BingoBillboardLogic first;
  first.Init();  // loads the saved state
  // After this call the save system holds what the first logic wrote, no longer the fuzzed text,
  // so the second Init reads the game's own output.
  std::string written = BingoTexts(first);
  BingoBillboardLogic second;
  second.Init();
  if (BingoTexts(second) != written) std::abort();
}

void MoneyRange(const std::string& text) {
  std::vector<int> bands;
  try {
    bands = ItemPresenter::ParseMoneyRange(text);
  } catch (const std::exception&) {
    return;
  }
  // Compares the parsed bands, not the texts, so the input may be spelled differently from what
  // MoneyRangeText writes.
  if (ItemPresenter::ParseMoneyRange(ItemPresenter::MoneyRangeText(bands)) != bands) std::abort();
}

void AbRecord(const std::string& text) {
  std::optional<AbCtlCtg> rec;
  try {
    rec = ABPresenter::ParseAbCtlCtg(text);
  } catch (const std::exception&) {
    return;
  }
  // A text may yield no record without an exception, which is accepted here. Once a record has
  // been written, getting none back is a failure.
  if (!rec) return;
  std::string written = nlohmann::json(*rec).dump();
  std::optional<AbCtlCtg> again = ABPresenter::ParseAbCtlCtg(written);
  if (!again || nlohmann::json(*again).dump() != written) std::abort();
}

// Both parses get the same offers, since the result depends on them as well as on the text. The
// table is looked up once, on the first call.
void CashOut(int page, const std::string& text) {
  static const auto* table = ConfigMgr::Current().GetConfig<ExchangeToolsTable>(ExcelReader::kExchangeTools);
  if (!table) std::abort();
  std::vector<ExchangeTools> offers = CashOutRecords::OffersOf(*table, page);
  CashOutRecords::ParseResult first = CashOutRecords::Parse(text, offers);
  std::string written = CashOutRecords::Serialize(first.page);
  CashOutRecords::ParseResult second = CashOutRecords::Parse(written, offers);
  if (second.repaired() || !(second.page == first.page)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Builds the fixture before any case runs: CashOut reads ConfigMgr::Current() without calling
  // F() itself.
  F();
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The remainder picks the reader: a first byte of 14 gives 6 and runs CashOut for page 0, while
  // 255 gives 7 and runs it for page 1.
  switch (data[0] % 8) {
    case 0: Board(text); break;
    case 1: Bingo(SaveKeys::BingoBillboardResult, text); break;
    case 2: Bingo(SaveKeys::BingoTargetBingoList, text); break;
    case 3: Bingo(SaveKeys::BingoBanBingoList, text); break;
    case 4: MoneyRange(text); break;
    case 5: AbRecord(text); break;
    case 6: CashOut(0, text); break;
    default: CashOut(1, text); break;
  }
  return 0;
}
