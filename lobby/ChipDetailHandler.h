#pragma once
// One plan cell of the chip shop: chips and price shown; pressing it buys the plan's product.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"

class ChipDetailHandler : public Component {
public:
    Ref<Text> Text_Chips;
    Ref<Text> Text_Amount;
    std::string StoreKey;
    std::string PlanID;

    void SetDetailOfOffer(const JsonUtils::GetBuyPlan& plan);
    void OnClickItem();
    // The store's product id: the key without surrounding blanks.
    static std::string TrimmedKey(const std::string& key);
};
