/*
 * Fills a row from a table model and keeps a copy of that model, which a later press hands to the
 * buy-in popup. The press weighs the published cash against the minimum taken from the same model,
 * then opens the popup or shows the low-cash message. SetValues therefore has to run before a
 * press can offer the right table.
 */
#include "lobby/SelectTableElement.h"

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/GameLobbyHandler.h"
#include "session/QuorixUtils.h"
#include "settings/Constants.h"
#include "ui/GamePopup.h"

namespace {
void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* target = label.Get()) target->text = text;
}

std::string Pair(int32_t first, int32_t second) { return std::to_string(first) + "/" + std::to_string(second); }
}  // namespace

void SelectTableElement::SetValues(int index, const JsonUtils::HoldemNoLimitTableModel& table) {
    HoldemTable = table;
    SetLabel(SrNumber, std::to_string(index));
    SetLabel(TableName, table.tableName);
    SetLabel(Blinds, Pair(table.smallBlind, table.bigBlind));
    SetLabel(BuyIn, Pair(table.minBuyIn, table.maxBuyIn));
    MinBuyIn = table.minBuyIn;
    SetLabel(Players, Pair(table.currentPlayers, table.maxPlayer));
    SetLabel(PotType, table.tableType);
}

void SelectTableElement::SelectHoldemTable() {
    const std::optional<PlayerDataModel> published = QuorixUtils::PublishedRecord();
    // With no published record the cash counts as 0, so a positive minimum buy-in ends in the
    // low-cash message.
    const double cash = published ? published->CashPoints.ToDouble() : 0.0;
    if (!published) Log::Warning("SelectTableElement: no published player record; taken as no cash");
    // Equality is enough: with a minimum of 200, cash of 200 opens the popup and 199 does not.
    if (cash >= static_cast<double>(MinBuyIn)) {
        if (GameLobbyHandler* lobby = GameLobbyHandler::instance) lobby->StopHoldemTableUpdate();
        GameObject* holder = SelectBuyIn.Get();
        BuyInPopUp* popup = holder ? holder->GetComponent<BuyInPopUp>() : nullptr;
        if (!popup) {
            Log::Warning("SelectTableElement: no buy-in popup");
            return;
        }
        holder->SetActive(true);
        popup->ShowBuyInPopUp(HoldemTable);
        return;
    }
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowLowFundPopUp(Constants::KEY_LOW_CASH_MSG);
}
