/*
 * Fills one plan cell and passes its plan id and product id to the store when pressed.
 */
#include "lobby/ChipDetailHandler.h"

#include "lobby/IAPManager.h"

std::string ChipDetailHandler::TrimmedKey(const std::string& key) {
    constexpr const char* blanks = " \t\r\n\v\f";
    const size_t first = key.find_first_not_of(blanks);
    // A key of nothing but blanks becomes empty.
    if (first == std::string::npos) return "";
    // For " abc " the first kept index is 1 and the last 3, so the length is 3 - 1 + 1 = 3.
    return key.substr(first, key.find_last_not_of(blanks) - first + 1);
}

void ChipDetailHandler::SetDetailOfOffer(const JsonUtils::GetBuyPlan& plan) {
    PlanID = plan.PlanId;
    if (Text* chips = Text_Chips.Get()) chips->text = plan.TotalCoins;
    if (Text* amount = Text_Amount.Get()) amount->text = plan.PlanPrice;
    StoreKey = TrimmedKey(plan.StoreKey);
}

void ChipDetailHandler::OnClickItem() {
    if (IAPManager* store = IAPManager::instance) store->BuyProductID(PlanID, StoreKey);
}
