// The currency ledger: every change of gold, money and fragments with its
// source, written in the same frame transaction as the balance, checked
// against the balances at every start.
#include <gtest/gtest.h>

#include <memory>

#include "core/save_system.h"
#include "economy/item_presenter.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/sqlite_prefs.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace {

class LedgerTest : public WorldTest {
 protected:
  ItemPresenter& Bag() {
    if (!bag) bag = Make("Bag")->AddComponent<ItemPresenter>();
    return *bag;
  }
  ItemPresenter* bag = nullptr;
};

TEST_F(LedgerTest, EveryChangeIsOneEntryWithTheSourceInForce) {
  prefs().SetKeepLedger(true);
  ItemPresenter& b = Bag();
  b.SetGold(10000);  // no scope: "other"
  {
    auto s = b.LedgerSource("bet");
    b.costGold(1000);
    {
      auto inner = b.LedgerSource("line_win");
      b.AddGold(2500.9);  // truncated: the entry is what the balance moved
    }
    b.costGold(20000);  // floored at 0: the entry is the 11,500 taken
  }
  {
    auto s = b.LedgerSource("bingo");
    b.AddMoney(1.25);
    b.AddItemDataByType(1000, 3);
    b.AddGold(0.5);  // moves nothing: no entry
  }
  b.AddGold(2e9);  // capped at 1,000,000,000
  const auto ledger = prefs().Ledger();
  ASSERT_EQ(ledger.size(), 7u);
  struct Want {
    int item;
    double delta;
    const char* source;
  } want[] = {{1, 10000, "other"}, {1, -1000, "bet"},    {1, 2500, "line_win"},   {1, -11500, "bet"},
              {2, 1.25, "bingo"},  {1000, 3, "bingo"}, {1, 1000000000, "other"}};
  for (size_t i = 0; i < ledger.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ledger[i].item, want[i].item);
    EXPECT_DOUBLE_EQ(ledger[i].delta, want[i].delta);
    EXPECT_EQ(ledger[i].source, want[i].source);
    EXPECT_EQ(ledger[i].time, world.clock().UnixSeconds());
  }
  EXPECT_TRUE(b.LedgerDifferences().empty());
  EXPECT_STREQ(b.currentLedgerSource(), "other");
}

TEST_F(LedgerTest, TheInMemoryStoreKeepsNothingUnlessAsked) {
  ItemPresenter& b = Bag();
  b.AddGold(100);
  EXPECT_TRUE(prefs().Ledger().empty());
}

TEST(LedgerDurability, EntriesCommitWithTheirBalanceAndAStartChecksThem) {
  TempDir dir;
  const auto file = dir.path / "prefs.sqlite";
  auto open = [&] {
    engine::World world;
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    return world.prefs().Ledger();
  };
  {
    // A profile from before the ledger: balances, no entries.
    auto store = engine::SqlitePreferences::Open(file);
    store->SetDouble("item:1", 5000);
    store->SetDouble("item:2", 3.5);
    store->Flush();
  }
  engine::LogCapture log;
  {
    engine::World world;
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    world.RegisterScene("Test", [](engine::World& w, engine::Node* root) {
      w.CreateNode("Bag", root)->AddComponent<ItemPresenter>();
    });
    world.LoadSceneNow("Test");
    auto* b = ItemPresenter::instance();
    ASSERT_NE(b, nullptr);
    {
      auto s = b->LedgerSource("bet");
      b->costGold(1000);
    }
    // Pending entries are visible to the game before the commit...
    EXPECT_EQ(world.prefs().Ledger().size(), 3u);
    world.Step(1.0f / 60);  // ...and reach the file with the frame's balance.
    EXPECT_EQ(world.prefs().GetDouble("item:1"), 4000);
    world.Shutdown();
  }
  auto ledger = open();
  ASSERT_EQ(ledger.size(), 3u);
  EXPECT_EQ(ledger[0].source, "opening");
  EXPECT_EQ(ledger[2].source, "bet");
  EXPECT_FALSE(log.Contains("differs from its entries"));

  // A balance edited behind the game's back is reported at the next start.
  {
    auto store = engine::SqlitePreferences::Open(file);
    store->SetDouble("item:1", 9999);
    store->Flush();
  }
  {
    engine::World world;
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    world.RegisterScene("Test", [](engine::World& w, engine::Node* root) {
      w.CreateNode("Bag", root)->AddComponent<ItemPresenter>();
    });
    world.LoadSceneNow("Test");
    EXPECT_TRUE(log.Contains("Ledger: item 1 differs from its entries by -5999"));
    engine::Driver driver(world);
    auto answer = nlohmann::json::parse(driver.HandleLine(R"({"cmd":"ledger","last":1})"));
    EXPECT_EQ(answer["count"], 3);
    ASSERT_EQ(answer["entries"].size(), 1u);
    EXPECT_EQ(answer["entries"][0]["source"], "bet");
    EXPECT_EQ(answer["sums"]["1"], 4000);
    world.Shutdown();
  }
}

// Batch mode (the simulator): balances move in memory only; SaveAll stores
// each changed amount, books its net change and keeps the ledger whole.
TEST_F(LedgerTest, BatchModeStoresAndBooksTheNetChangeAtSaveAll) {
  prefs().SetKeepLedger(true);
  ItemPresenter& b = Bag();
  b.InstallDefaultVirtualItemHook();
  b.SetGold(1000);
  b.SetSaveEachChange(false);
  b.costGold(100);
  b.AddGold(50);
  b.AddMoney(2.5);
  b.AddItemDataByType(1000, 3);
  b.AddItemDataByType(1001, 4);
  EXPECT_EQ(b.GetGold(), 950);
  EXPECT_EQ(b.getItemAmount(ItemType::Gift), 7);  // the fragment sum follows in memory
  EXPECT_EQ(prefs().GetDouble("item:1"), 1000);
  EXPECT_FALSE(prefs().HasKey("item:2"));
  EXPECT_EQ(prefs().Ledger().size(), 1u);

  b.SaveAll();
  EXPECT_EQ(prefs().GetDouble("item:1"), 950);
  EXPECT_EQ(prefs().GetDouble("item:2"), 2.5);
  EXPECT_EQ(prefs().GetDouble("item:1000"), 3);
  const auto ledger = prefs().Ledger();
  ASSERT_EQ(ledger.size(), 5u);
  EXPECT_EQ(ledger[1].item, 1);
  EXPECT_DOUBLE_EQ(ledger[1].delta, -50);
  EXPECT_EQ(ledger[1].source, "batch");
  EXPECT_TRUE(b.LedgerDifferences().empty());

  // A second save has nothing new; going back to saving every change
  // saves what is pending first.
  b.SaveAll();
  EXPECT_EQ(prefs().Ledger().size(), 5u);
  b.AddGold(5);
  b.SetSaveEachChange(true);
  EXPECT_EQ(prefs().GetDouble("item:1"), 955);
  b.AddGold(5);
  EXPECT_EQ(prefs().GetDouble("item:1"), 960);
  EXPECT_TRUE(b.LedgerDifferences().empty());
}

}  // namespace
