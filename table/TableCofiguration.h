#pragma once
// The panel with the table's kind, blinds and seats; refreshed each time it is shown.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "net/TableEventRecords.h"

class TableCofiguration : public Component {
public:
    Ref<Text> TableType;
    Ref<Text> Blinds;
    Ref<Text> MaxPlayers;

    void UpdateTableValues(const TableInfo& tableInfo);

protected:
    void OnEnable() override;
};
