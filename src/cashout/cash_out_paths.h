#pragma once
// Resource paths of the cash-out and redeem dialogs and their card templates
// (the templates are registered in screens/cashout_screens).
namespace CashOutPaths {
inline constexpr const char* CashOut = "DialogRedDeem/DialogCashOut";
inline constexpr const char* PersonalInfo = "DialogRedDeem/DialogPersonalInfo";
inline constexpr const char* PersonalInfo4CashOut = "DialogRedDeem/DialogPersonalInfo4CashOut";
inline constexpr const char* RedDeem = "DialogRedDeem/DialogRedDeem";
inline constexpr const char* Limit = "DialogRedDeem/DialogLimit";
inline constexpr const char* ContactUs = "DialogRedDeem/DialogContactUs";
inline constexpr const char* CashOutCard = "DialogRedDeem/BtnCashOut";
inline constexpr const char* RedeemCard = "DialogRedDeem/BtnRewardRedeem";
// Prize pictures: "<folder>/<icon of the prize record>".
inline constexpr const char* PrizeFolder = "DialogAD/ADTreasureArt/fragment/reward";
}  // namespace CashOutPaths
