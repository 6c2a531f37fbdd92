#pragma once
// The plan list of the buy-chips popup: one cell per normal plan of the last plan list, whose
// products it hands to the store.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "session/JsonUtils.h"

class GameObject;
struct Notification;

class ChipBuyHandler : public Component {
public:
    static constexpr const char* SetBuyList = "SetBuyList";

    Prefab chipCell;  // builds a cell with a ChipDetailHandler
    Ref<GameObject> Content;
    std::vector<Ref<GameObject>> list;
    std::vector<std::string> PurchageListlist;
    std::vector<JsonUtils::GetBuyPlan> plan;

    void Generatelist(const Notification& notification);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
