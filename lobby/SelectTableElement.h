#pragma once
// One row of the hold'em list: a table's name, blinds, buy-in range, seats and pot type. Pressed,
// it opens the buy-in popup when the player's published cash reaches the minimum buy-in.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"

class GameObject;

class SelectTableElement : public Component {
public:
    Ref<Text> SrNumber, TableName, Blinds, BuyIn, Players, PotType;
    JsonUtils::HoldemNoLimitTableModel HoldemTable;
    Ref<GameObject> SelectBuyIn;  // the buy-in popup's holder
    int MinBuyIn = 0;

    void SetValues(int index, const JsonUtils::HoldemNoLimitTableModel& table);
    void SelectHoldemTable();
};
