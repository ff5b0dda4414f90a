#pragma once
// Records and lookups of the cash-out tables: the payout options
// ("exchangeTools") and the redeemable prizes ("game_exchange"), both list
// tables in file order.
#include <string>
#include <string_view>

#include "core/config_mgr.h"

// A cash-out option of one payout channel.
struct ExchangeTools {
  int redeem_type = 0;
  int type = 0;
  int amount = 0;
  float exchangeRate = 0;
  std::string icon;
  std::string name;
  int withdrawAmount = 0;
  std::string leftTimeId;
  std::string withdrawIcon;
};
EGGLINE_RECORD(ExchangeTools, redeem_type, type, amount, exchangeRate, icon, name, withdrawAmount, leftTimeId,
               withdrawIcon)

// A redeemable prize.
struct GameExchange {
  std::string gameName;
  int type = 0;
  int amount = 0;
  std::string icon;
  std::string frame;
};
EGGLINE_RECORD(GameExchange, gameName, type, amount, icon, frame)

using ExchangeToolsTable = ListTable<ExchangeTools>;
using GameExchangeTable = ListTable<GameExchange>;

class ExcelReader {
 public:
  static constexpr const char* kExchangeTools = "exchangeTools";
  static constexpr const char* kGameExchange = "game_exchange";

  // The tables through ConfigMgr (ContentError when missing or malformed).
  static const ExchangeToolsTable& ExchangeToolsConfig();
  static const GameExchangeTable& GameExchangeConfig();

  // The first option whose `name` equals `name`; nullptr when none (or no table).
  static const ExchangeTools* GetExchagneToolsByTypeId(const ExchangeToolsTable* config, std::string_view name);
  // The first prize whose `type` equals `id`; nullptr when none (or no table).
  static const GameExchange* GetExchagneObjectByTypeId(const GameExchangeTable* config, int id);
};
