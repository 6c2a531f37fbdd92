/*
 * Rebuilds the plan cells whenever a "SetBuyList" notification brings plans, then tells the popup
 * to hide its waiting label and gives the product ids to the store. It listens only while enabled.
 */
#include "lobby/ChipBuyHandler.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/ChipDetailHandler.h"
#include "lobby/IAPManager.h"
#include "ui/NotificationCenter.h"

void ChipBuyHandler::OnEnable() {
    NotificationCenter::DefaultCenter().AddObserver(this, &ChipBuyHandler::Generatelist, SetBuyList);
}

void ChipBuyHandler::OnDisable() {
    NotificationCenter::DefaultCenter().RemoveObserver(this, &ChipBuyHandler::Generatelist, SetBuyList);
}

void ChipBuyHandler::Generatelist(const Notification& notification) {
    const auto* plans = notification.Data<JsonUtils::PlanPurchagePojo>();
    if (!plans) {
        Log::Warning("ChipBuyHandler: \"SetBuyList\" came without its plans; ignored");
        return;
    }
    if (!list.empty()) {
        PurchageListlist.clear();
        // The old cells are destroyed before their references are dropped; clearing the list alone
        // would leave them under Content.
        for (const Ref<GameObject>& cell : list) GameObject::Destroy(cell.Get());
        list.clear();
    }
    plan = plans->NormalPlan;
    for (const JsonUtils::GetBuyPlan& offer : plan) PurchageListlist.push_back(offer.StoreKey);
    std::vector<std::string> products;
    for (const JsonUtils::GetBuyPlan& offer : plan) {
        GameObject* cell = Content ? chipCell.Instantiate(Content.Get()) : nullptr;
        // The first cell that cannot be built ends the loop, so the store receives ids just for
        // plans that have a cell.
        if (!cell) break;
        if (auto* detail = cell->GetComponent<ChipDetailHandler>()) detail->SetDetailOfOffer(offer);
        list.push_back(cell);
        // Trimmed the same way as the cell's own StoreKey, so the id registered here equals the
        // one a press buys.
        products.push_back(ChipDetailHandler::TrimmedKey(offer.StoreKey));
    }
    NotificationCenter::DefaultCenter().PostNotification(this, "dataRecive");
    if (IAPManager* store = IAPManager::instance) store->InitializePurchasing(products);
}
