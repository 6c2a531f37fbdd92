#pragma once
// The VIP plan list of the buy-chips popup: cells for the first `itemCount` VIP plans. Their
// products are not given to the store.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "session/JsonUtils.h"

class GameObject;
struct Notification;

class InAppPlanList : public Component {
public:
    static constexpr const char* IAPPlanList = "IAPPlanList";

    Prefab chipCell;  // builds a cell with a ChipDetailHandler
    Ref<GameObject> Content;
    int itemCount = 0;  // cells to make, a setting of the layout
    std::vector<Ref<GameObject>> list;
    std::vector<std::string> PurchageListlist;

    void Generatelist(const Notification& notification);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
