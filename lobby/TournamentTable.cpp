/*
 * Shows a sit-and-go table in a row and enters it on a press. SetValues keeps a copy of the model
 * and writes the labels; the press reads the fee back from its label, compares it with the
 * published cash, records the fee as the player's score and asks the lobby to join with the kept
 * copy.
 */
#include "lobby/TournamentTable.h"

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/NumberText.h"
#include "session/QuorixUtils.h"
#include "ui/AlertDialogController.h"

namespace {
void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* target = label.Get()) target->text = text;
}
}  // namespace

void TournamentTable::SetValues(const JsonUtils::Tournaments& table) {
    _TournamentTable = table;
    SetLabel(TournamentName, table.TurnamentName);
    SetLabel(EntryFee, NumberText::ShortestText(table.Enterfees));
    SetLabel(Blinds, std::to_string(table.smallBlind) + "/" + std::to_string(table.bigBlind));
    SetLabel(Prize, NumberText::ShortestText(table.Winprice));
    SetLabel(Players, std::to_string(table.currentPlayers) + "/" + std::to_string(table.maxPlayer));
}

void TournamentTable::OnClickTournament() {
    const std::string fee = EntryFee ? EntryFee->text : std::string();
    const std::optional<double> entry = NumberText::ParseDouble(fee);
    const std::optional<PlayerDataModel> published = QuorixUtils::PublishedRecord();
    const double cash = published ? published->CashPoints.ToDouble() : 0.0;
    // A fee text that gives no number is refused in the same way as too little cash. Cash equal to
    // the fee is enough.
    if (!entry || cash < *entry) {
        GameObject* dialog = lowFundPopUp.Get();
        if (auto* alert = dialog ? dialog->GetComponent<AlertDialogController>() : nullptr) {
            alert->Show(NotEnoughMessage);
        } else {
            Log::Warning("TournamentTable: no alert for: ", NotEnoughMessage);
        }
        return;
    }
    // The score takes the fee as the text on the label, not as the parsed number, and is set
    // before the lobby starts joining.
    QuorixUtils::UpdatePublishedRecord([&fee](PlayerDataModel& record) { record.Score = fee; });
    GameLobbyHandler* lobby = GameLobbyHandler::instance;
    if (!lobby) return;
    lobby->ShowGameScene(true);
    // This changes the row's own copy, and has to come before the join that receives it.
    _TournamentTable.tableFor = "Cash";
    lobby->JoinOrCreateRoom(_TournamentTable);
}
