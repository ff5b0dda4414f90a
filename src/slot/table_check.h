#pragma once
// The data check of the shipped tables, run at start-up by the game (window,
// headless and driver alike) and by the simulator before any play. It
// refuses what cannot be meant: a table that is missing, not JSON or empty
// where play needs rows; a record without a member its use needs (a line
// without reel_3); threshold lists whose rows are not [number, number]
// pairs; reward rows with no count or no weights; ids that name nothing
// (reward -> weight -> item, item -> reward_convert, the reward ids and
// reference amounts held in "const_value"); a reward_convert cycle; numeric
// settings outside their ranges (core/const_settings.h). Members that may be
// absent keep their defaults. Every refusal is a ContentError naming the
// table, the id and the member.
#include <string>
#include <string_view>
#include <vector>

class ConfigMgr;

namespace TableCheck {

// Every table the game loads ("config/<name>").
const std::vector<std::string>& TableNames();

// Checks one table given as JSON text: the records are built exactly as the
// game builds them and the table's own rules are applied (no references to
// other tables). ContentError when anything is refused; std::invalid_argument
// for a name that is not a table.
void CheckTableText(std::string_view table, const std::string& text);

// Loads every table through the configuration store (so the tables are then
// cached for the run), checks each one and the references between them.
void CheckAll(ConfigMgr& config);

}  // namespace TableCheck
