/*
 * Copies the table's kind, its blinds as "small / big" and its seat limit into three labels,
 * skipping a missing label; enabling the panel pulls the values from the current table, if one
 * exists.
 */
#include "table/TableCofiguration.h"

#include <string>

#include "table/GamePlay.h"
#include "ui/Utilities.h"

void TableCofiguration::OnEnable() {
    if (const GamePlay* table = GamePlay::instance) UpdateTableValues(table->TableInfo);
}

void TableCofiguration::UpdateTableValues(const TableInfo& tableInfo) {
    if (Text* text = TableType.Get()) text->text = tableInfo.TableType;
    if (Text* text = Blinds.Get()) {
        text->text = Utilities::FormatAmount(tableInfo.SmallBlind) + " / " + Utilities::FormatAmount(tableInfo.BigBlind);
    }
    if (Text* text = MaxPlayers.Get()) text->text = std::to_string(tableInfo.MaxPlayer);
}
