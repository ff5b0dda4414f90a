#pragma once
// "const_value": the game's scalar settings, one text per id. The economy,
// the board features and the slot all read it, so the row lives here.
#include <string>

#include "core/config_mgr.h"

struct ConstValueConf {
  std::string id;
  std::string value;
};
EGGLINE_RECORD(ConstValueConf, id, value)

using ConstValueTable = KeyedTable<ConstValueConf>;
