/*
 * Rebuilds the cells when the "IAPPlanList" notification brings plans while the component is
 * enabled, then posts "dataRecive" so that listeners know the list has been handled.
 */
#include "lobby/InAppPlanList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/ChipDetailHandler.h"
#include "ui/NotificationCenter.h"

void InAppPlanList::OnEnable() {
    NotificationCenter::DefaultCenter().AddObserver(this, &InAppPlanList::Generatelist, IAPPlanList);
}

void InAppPlanList::OnDisable() {
    NotificationCenter::DefaultCenter().RemoveObserver(this, &InAppPlanList::Generatelist, IAPPlanList);
}

void InAppPlanList::Generatelist(const Notification& notification) {
    const auto* plans = notification.Data<JsonUtils::PlanPurchagePojo>();
    if (!plans) {
        Log::Warning("InAppPlanList: \"IAPPlanList\" came without its plans; ignored");
        return;
    }
    if (!list.empty()) {
        PurchageListlist.clear();
        for (const Ref<GameObject>& cell : list) GameObject::Destroy(cell.Get());
        list.clear();
    }
    // The keys of all VIP plans are collected, though there may be fewer cells.
    for (const JsonUtils::GetBuyPlan& offer : plans->VipPlan) PurchageListlist.push_back(offer.StoreKey);
    // A negative itemCount counts as zero; five plans with an itemCount of 3 give three cells.
    const size_t count = std::min(plans->VipPlan.size(), static_cast<size_t>(std::max(itemCount, 0)));
    for (size_t i = 0; i < count; ++i) {
        // Without a Content parent or a built cell the loop stops, and the notification is still
        // posted.
        GameObject* cell = Content ? chipCell.Instantiate(Content.Get()) : nullptr;
        if (!cell) break;
        if (auto* detail = cell->GetComponent<ChipDetailHandler>()) detail->SetDetailOfOffer(plans->VipPlan[i]);
        list.push_back(cell);
    }
    NotificationCenter::DefaultCenter().PostNotification(this, "dataRecive");
}
