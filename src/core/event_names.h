/*
 * Holds the event names as string_view constants and gathers them in one array, from which the
 * EventMgr constructor fills its list of names that may be registered. registEvent refuses a name
 * outside that list with an error, whereas pushEvent looks only for listeners, so a constant left
 * out of kAll could be published but would find no listener under the default list. A new event
 * therefore needs both its constant and its place in kAll. The order in the array has no effect on
 * the bus, which looks names up in a hash set.
 */
#pragma once
// Every event name the game publishes or listens to.
#include <array>
#include <string_view>

namespace EventName {
// The bus compares the text, not the constant, so texts must stay unique. Two constants with the
// same text would share one listener list, and a component registering for both would keep only
// the later callback.
inline constexpr std::string_view EV_AUDIT = "EV_AUDIT";
// A publication carries its data as std::any, and a name says nothing of the type inside.
// Publisher and listeners must agree on it, as a by-value any_cast to another type throws
// std::bad_any_cast.
inline constexpr std::string_view EV_BET_CHANGE = "EV_BET_CHANGE";
inline constexpr std::string_view EV_CALC_RESULT_END = "EV_CALC_RESULT_END";
inline constexpr std::string_view EV_CALC_RESULT_PAYLINE = "EV_CALC_RESULT_PAYLINE";
inline constexpr std::string_view EV_CASHOUT_STATE_CHANGE = "EV_CASHOUT_STATE_CHANGE";
inline constexpr std::string_view EV_CHANGE_PLAYING_MODEL = "EV_CHANGE_PLAYING_MODEL";
inline constexpr std::string_view EV_CHECK_GUIDECASHOUT = "EV_CHECK_GUIDECASHOUT";
inline constexpr std::string_view EV_CLICK_SPIN = "EV_CLICK_SPIN";
inline constexpr std::string_view EV_CLOSE_LOAD = "EV_CLOSE_LOAD";
inline constexpr std::string_view EV_DIALOG_CLOSE = "EV_DIALOG_CLOSE";
inline constexpr std::string_view EV_DIALOG_OPEN = "EV_DIALOG_OPEN";
inline constexpr std::string_view EV_EFFECT_REWARD_GOLD_FLY = "EV_EFFECT_REWARD_GOLD_FLY";
inline constexpr std::string_view EV_EFF_BONUS_ENTER_EFFECT = "EV_EFF_BONUS_ENTER_EFFECT";
// The spelling is part of the key: a literal with a different spelling would be refused by
// registEvent and would find no list in pushEvent.
inline constexpr std::string_view EV_EFF_DIOMAND_FLY_TO_CROSSWORD = "EV_EFF_DIOMAND_FLY_TO_CROSSWORD";
inline constexpr std::string_view EV_EFF_EPIC_GET_REWARD = "EV_EFF_EPIC_GET_REWARD";
inline constexpr std::string_view EV_EFF_EPIC_UNLOCK_ROW = "EV_EFF_EPIC_UNLOCK_ROW";
inline constexpr std::string_view EV_EFF_FLY_EGG = "EV_EFF_FLY_EGG";
inline constexpr std::string_view EV_EFF_FLY_GOLD = "EV_EFF_FLY_GOLD";
inline constexpr std::string_view EV_EFF_FREE_ENTER_EFFECT = "EV_EFF_FREE_ENTER_EFFECT";
inline constexpr std::string_view EV_EFF_HAS_ADDRESS = "EV_EFF_HAS_ADDRESS";
inline constexpr std::string_view EV_EFF_ITEM_STATE_CHANGE = "EV_EFF_ITEM_STATE_CHANGE";
inline constexpr std::string_view EV_EFF_NOT_ADDRESS = "EV_EFF_NOT_ADDRESS";
inline constexpr std::string_view EV_EFF_NOT_ENOUGH_FRAGMENT = "EV_EFF_NOT_ENOUGH_FRAGMENT";
inline constexpr std::string_view EV_EFF_SKILL_ADD_COIN_EFF = "EV_EFF_SKILL_ADD_COIN_EFF";
inline constexpr std::string_view EV_EFF_THUNDER_EFF = "EV_EFF_THUNDER_EFF";
inline constexpr std::string_view EV_EFF_TRAINCOIN_FLY = "EV_EFF_TRAINCOIN_FLY";
inline constexpr std::string_view EV_EPIC_SPIN_REWARD_CHANGE = "EV_EPIC_SPIN_REWARD_CHANGE";
inline constexpr std::string_view EV_FLAGMENT_CHANGE = "EV_FLAGMENT_CHANGE";
inline constexpr std::string_view EV_FREE_SPIN_COUNT_CHANGE = "EV_FREE_SPIN_COUNT_CHANGE";
inline constexpr std::string_view EV_FREE_SPIN_REWARD_CHANGE = "EV_FREE_SPIN_REWARD_CHANGE";
inline constexpr std::string_view EV_GOLD_CHANGE = "EV_GOLD_CHANGE";
// Names are matched whole, so a listener for EV_GOLD_CHANGE does not hear this event and has to
// register for it separately.
inline constexpr std::string_view EV_LAST_GOLD_CHANGE = "EV_LAST_GOLD_CHANGE";
inline constexpr std::string_view EV_LAST_MONEY_CHANGE = "EV_LAST_MONEY_CHANGE";
inline constexpr std::string_view EV_MONEY_CHANGE = "EV_MONEY_CHANGE";
inline constexpr std::string_view EV_REEL_COIN_SHOWUP = "EV_REEL_COIN_SHOWUP";
inline constexpr std::string_view EV_REEL_EGG_SHOWUP = "EV_REEL_EGG_SHOWUP";
inline constexpr std::string_view EV_REEL_FIREBALL_SHOWUP = "EV_REEL_FIREBALL_SHOWUP";
inline constexpr std::string_view EV_ROLLING_SPEEDUP_START = "EV_ROLLING_SPEEDUP_START";
// The bus keeps no record of what it has published. A component that registers or becomes active
// after the start event hears just the stop, so a handler for the stop cannot count on having seen
// the start.
inline constexpr std::string_view EV_ROLLING_SPEEDUP_STOP = "EV_ROLLING_SPEEDUP_STOP";
inline constexpr std::string_view EV_ROLLING_START = "EV_ROLLING_START";
inline constexpr std::string_view EV_SKILL_ACTIVATE_MORE_EGG = "EV_SKILL_ACTIVATE_MORE_EGG";
inline constexpr std::string_view EV_SKILL_ACTIVATE_SPLIT_EGG = "EV_SKILL_ACTIVATE_SPLIT_EGG";
// A win dialog (big, mega, cash reward) is showing: the slot machine holds
// its between-spin prompts back for this settlement.
inline constexpr std::string_view EV_WIN_DIALOG_SHOW = "EV_WIN_DIALOG_SHOW";
// A reward total has landed in the last-win display: the slot machine plays
// its total-win animation.
inline constexpr std::string_view EV_TOTAL_WIN_ANIM = "EV_TOTAL_WIN_ANIM";
// Lookup is case-sensitive, so a literal such as "EV_LANGUAGECHANGE" would not match this
// mixed-case text.
inline constexpr std::string_view EV_languageChange = "EV_languageChange";

// The complete catalogue; the event bus accepts registrations for these only.
inline constexpr std::array kAll = {
    EV_AUDIT, EV_BET_CHANGE, EV_CALC_RESULT_END, EV_CALC_RESULT_PAYLINE, EV_CASHOUT_STATE_CHANGE,
    EV_CHANGE_PLAYING_MODEL, EV_CHECK_GUIDECASHOUT, EV_CLICK_SPIN, EV_CLOSE_LOAD, EV_DIALOG_CLOSE,
    EV_DIALOG_OPEN, EV_EFFECT_REWARD_GOLD_FLY, EV_EFF_BONUS_ENTER_EFFECT, EV_EFF_DIOMAND_FLY_TO_CROSSWORD,
    EV_EFF_EPIC_GET_REWARD, EV_EFF_EPIC_UNLOCK_ROW, EV_EFF_FLY_EGG, EV_EFF_FLY_GOLD, EV_EFF_FREE_ENTER_EFFECT,
    EV_EFF_HAS_ADDRESS, EV_EFF_ITEM_STATE_CHANGE, EV_EFF_NOT_ADDRESS, EV_EFF_NOT_ENOUGH_FRAGMENT,
    EV_EFF_SKILL_ADD_COIN_EFF, EV_EFF_THUNDER_EFF, EV_EFF_TRAINCOIN_FLY, EV_EPIC_SPIN_REWARD_CHANGE,
    EV_FLAGMENT_CHANGE, EV_FREE_SPIN_COUNT_CHANGE, EV_FREE_SPIN_REWARD_CHANGE, EV_GOLD_CHANGE,
    EV_LAST_GOLD_CHANGE, EV_LAST_MONEY_CHANGE, EV_MONEY_CHANGE, EV_REEL_COIN_SHOWUP, EV_REEL_EGG_SHOWUP,
    EV_REEL_FIREBALL_SHOWUP, EV_ROLLING_SPEEDUP_START, EV_ROLLING_SPEEDUP_STOP, EV_ROLLING_START,
    EV_SKILL_ACTIVATE_MORE_EGG, EV_SKILL_ACTIVATE_SPLIT_EGG, EV_languageChange, EV_WIN_DIALOG_SHOW, EV_TOTAL_WIN_ANIM,
};
}  // namespace EventName
