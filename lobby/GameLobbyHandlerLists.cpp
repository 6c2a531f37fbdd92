// The hold'em and sit-and-go lists: their buttons, the rows rebuilt from each answer, and the
// 3-second refreshers.
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/SelectTableElement.h"
#include "lobby/TournamentTable.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "settings/Constants.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

namespace {
constexpr float TableListRefreshSeconds = 3.f;
const Decimal MinimumCash = 10;

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* target = object.Get()) target->SetActive(shown);
}

// Sends a request without parameters. A failure is only logged, and the caller is not told; while
// a refresher runs, its next round asks again.
void SendWebRpc(const char* method) {
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!client || !client->WebRpc(method, std::nullopt)) Log::Warning("GameLobbyHandler: ", method, " not sent");
}

// The list buttons' funds test; on success the record's fun chips show its cash for the table.
bool TakeCashToTheTable() {
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    // Cash of exactly 10 is enough, 9.99 is not. A missing player record is answered like low
    // cash.
    if (!record || record->CashPoints < MinimumCash) {
        if (GamePopup* popups = GamePopup::Instance()) popups->ShowLowFundPopUp(Constants::KEY_LOW_CASH_MSG);
        return false;
    }
    record->Score = record->CashPoints.ToString();
    PlayerConfig::SavePlayerData(*record);
    return true;
}

// Rows are copies of the template (the parent's first child): the template shows entry 0 and
// every other row is made anew, so that the rows are exactly the answer's entries. The rows are
// stacked from the top of their parent, which grows to hold them.
constexpr float RowGap = 8.f;

// The list must not be empty, because entry 0 is read without a test; both callers return early on
// an empty one. `fill` gets the row, its entry and the entry's index from 0.
template <typename Entry, typename Fill>
void RebuildRows(GameObject* templateRow, const Prefab& rowPrefab, const std::vector<Entry>& list, Fill fill) {
    GameObject* parent = templateRow ? templateRow->Parent() : nullptr;
    if (!parent) {
        Log::Warning("GameLobbyHandler: no row template; the list is not shown");
        return;
    }
    fill(*templateRow, list[0], 0);
    // Runs from the last child down to index 1: with four children it destroys 3, 2 and 1 and
    // spares child 0, the template. Going backwards keeps the remaining indices valid as children
    // go.
    for (size_t i = parent->ChildCount(); i-- > 1;) GameObject::Destroy(parent->Child(i));
    std::vector<GameObject*> rows = {templateRow};
    for (size_t i = 1; i < list.size(); ++i) {
        GameObject* row = rowPrefab.Instantiate(parent);
        // A row that cannot be made ends the list early. The layout below counts the rows built,
        // not the entries, so no empty space is left for the others.
        if (!row) break;
        fill(*row, list[i], i);
        rows.push_back(row);
    }
    const float step = templateRow->Height() + RowGap;
    // The size is set first because the positions are worked out from the parent's height. With a
    // template 60 high the step is 68, three rows make the parent 204 high, and the rows land at
    // -72, -4 and 64.
    parent->SetSize(parent->Width(), step * static_cast<float>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->SetLocalPosition({0.f, -parent->Height() / 2.f + templateRow->Height() / 2.f + step * i, 0.f});
    }
}
}  // namespace

void GameLobbyHandler::OnClickHoldemTables() {
    Utilities::PlayButtonClick();
    if (!TakeCashToTheTable()) return;
    // The dialog does more than show a wait: AssignHoldemTableData opens the list only while it is
    // up. It starts after the funds test, so a refusal leaves no dialog behind.
    StartProgress();
    Type = GameType::TEXAS_HOLDEM_TABLE;
    ShowHoldemTables();
}

void GameLobbyHandler::OnClickSitNGo() {
    if (!TakeCashToTheTable()) return;
    StartProgress();
    Utilities::PlayButtonClick();
    Type = GameType::SIT_N_GO_TABLE;
    ShowTornament();
}

void GameLobbyHandler::ShowHoldemTables() { SendWebRpc(WebRpcConstants::GET_HOLDEM_TABLE_LIST); }

void GameLobbyHandler::ShowTornament() { SendWebRpc(WebRpcConstants::GET_TOURNAMENT_LIST); }

void GameLobbyHandler::AssignHoldemTableData(std::vector<JsonUtils::HoldemNoLimitTableModel> list) {
    // Tells the answer to a button press from those to the refresher. With the dialog up, the list
    // is opened and its refresher started; without it only the rows change, so an answer arriving
    // after HideHoldemTables does not reopen the list.
    if (IsProgressShown()) {
        StartHoldemTableUpdate();
        SetShown(TexasHoldemTables, true);
        SetShown(TexasHoldemGameTypeSelection, false);
        StopProgress();
    }
    // An empty answer keeps the earlier list and rows, though the panel may just have been opened
    // above.
    if (list.empty()) return;
    HoldemTableList = std::move(list);
    RebuildRows(TexasHoldemTablesElement.Get(), HoldemRowPrefab, HoldemTableList,
                [this](GameObject& row, const JsonUtils::HoldemNoLimitTableModel& table, size_t i) {
                    if (auto* element = row.GetComponent<SelectTableElement>()) {
                        // Set on each fill, since all rows but the template are new after every
                        // answer.
                        element->SelectBuyIn = BuyInPopUp;
                        // Rows are numbered from 1: entry 0 is passed as 1.
                        element->SetValues(static_cast<int>(i + 1), table);
                    }
                });
}

void GameLobbyHandler::AssignTournamentsInfo(std::vector<JsonUtils::Tournaments> list) {
    // The same use of the dialog as in AssignHoldemTableData, here for the sit-and-go list.
    if (IsProgressShown()) {
        StartTournamentTableUpdate();
        SetShown(TexasHoldemTournament, true);
        StopProgress();
    }
    if (list.empty()) return;
    TournamentList = std::move(list);
    RebuildRows(TexasHoldemTournamentElement.Get(), TournamentRowPrefab, TournamentList,
                [](GameObject& row, const JsonUtils::Tournaments& table, size_t) {
                    if (auto* element = row.GetComponent<TournamentTable>()) element->SetValues(table);
                });
}

// Asks at once and then every 3 seconds. The loop has no end of its own; only stopping its handle
// ends it.
Routine GameLobbyHandler::UpdateHoldemTables() {
    while (true) {
        ShowHoldemTables();
        co_await WaitSeconds{TableListRefreshSeconds};
    }
}

Routine GameLobbyHandler::UpdateTournamentTables() {
    while (true) {
        ShowTornament();
        co_await WaitSeconds{TableListRefreshSeconds};
    }
}

void GameLobbyHandler::StartHoldemTableUpdate() {
    // One refresher at a time, whoever starts it.
    StopHoldemTableUpdate();
    HoldemTableRoutien = StartCoroutine(UpdateHoldemTables());
}

// Also called by StartHoldemTableUpdate before any refresher has run, so the handle may be idle
// here.
void GameLobbyHandler::StopHoldemTableUpdate() { StopCoroutine(HoldemTableRoutien); }

void GameLobbyHandler::StartTournamentTableUpdate() {
    StopTournamentTableUpdate();
    TournamentRoutien = StartCoroutine(UpdateTournamentTables());
}

void GameLobbyHandler::StopTournamentTableUpdate() { StopCoroutine(TournamentRoutien); }

// Undoes what AssignHoldemTableData did on opening: refresher off, list hidden, game type
// selection back.
void GameLobbyHandler::HideHoldemTables() {
    StopHoldemTableUpdate();
    SetShown(TexasHoldemTables, false);
    SetShown(TexasHoldemGameTypeSelection, true);
}

// No selection panel to restore, as AssignTournamentsInfo hides none.
void GameLobbyHandler::HideTournamentTables() {
    StopTournamentTableUpdate();
    SetShown(TexasHoldemTournament, false);
}
