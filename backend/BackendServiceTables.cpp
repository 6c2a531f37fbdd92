// The tables the lobby offers: the play-now table chosen for a player ("getlobbyname"), the
// hold'em list and the sit-and-go list, with the player counts the service reports.
#include <algorithm>
#include <vector>

#include "backend/BackendService.h"
#include "engine/json/Json.h"
#include "net/WebRpcConstants.h"

namespace {
using Rule = CallParameters::Rule;

// The two word limits equal the longest accepted values: 4 bytes for "Cash" and 7 for "PlayNow". A
// longer table kind or game type needs its limit raised here too, or Check refuses it before
// GetLobbyName compares it.
constexpr Rule kLobbyNameRules[] = {{"UserId", CallParameters::MaxAccountIdDigits}, {"TableFor", 4}, {"GameType", 7}};

WebRpcAnswerRecords::PlayNowTableModel ModelOf(const PlayNowTable& table) {
    WebRpcAnswerRecords::PlayNowTableModel model;
    model.TableName = table.TableName;
    model.LobbyName = table.LobbyName;
    model.SmallBlind = table.SmallBlind;
    model.BigBlind = table.BigBlind;
    model.MinBuyIn = table.MinBuyIn;
    model.MaxBuyIn = table.MaxBuyIn;
    model.PotAmount = table.PotAmount;
    model.TableType = table.TableType;
    model.IsActive = table.IsActive;
    // This record takes the seat count as a Decimal, while the hold'em and sit-and-go rows below
    // take MaxPlayers as it is.
    model.Maxplayer = Decimal(table.MaxPlayers);
    model.Rake = table.Rake;
    model.TableFor = table.TableFor;
    model.Method = WebRpcConstants::GET_LOBBY_NAME;
    return model;
}
}  // namespace

// Checks the parameters first, then the account, then the balance, and reads the tables last, so a
// malformed call costs no look-up. Each refusal hands over the none() list, which keeps the answer
// a list with one entry even then.
BackendAnswer BackendService::GetLobbyName(const Request& request) {
    // An entry that is neither a cash nor a fun table: the lobby only stops its progress dialog.
    const auto none = [] {
        WebRpcAnswerRecords::PlayNowTableModel model;
        model.Method = WebRpcConstants::GET_LOBBY_NAME;
        return Json::Write(std::vector<Records::PlayNowTableModel>{model});
    };
    if (auto problem = request.Parameters.Check(kLobbyNameRules))
        return Refuse(request, Refusal{BadRequest, *problem}, none());
    const std::string& tableFor = request.Parameters.Text("TableFor");
    const std::string& gameType = request.Parameters.Text("GameType");
    // The comparison is exact, so "cash" is refused. The choice of currency below relies on this
    // check: what is not Cash there must be Fun.
    if (tableFor != "Cash" && tableFor != "Fun")
        return Refuse(request, Refusal{BadRequest, "The parameter \"TableFor\" must be Cash or Fun."}, none());
    if (gameType != "PlayNow" && gameType != "Omaha")
        return Refuse(request, Refusal{BadRequest, "The parameter \"GameType\" must be PlayNow or Omaha."}, none());
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return Refuse(request, account.Error(), none());
    // The balance is read in the currency the wanted tables are played in; chips of the other
    // currency do not count towards a buy-in.
    const std::optional<Decimal> chips = Balance(account->Id, tableFor == "Cash" ? Currency::Cash : Currency::Fun);
    if (!chips) return Refuse(request, RefusalOf(AccountError::Storage), none());

    // The player's table comes first: the highest stakes at which the chips cover the largest
    // buy-in, so that the player can bring a full stack; else the lowest stakes. The others follow,
    // lowest stakes first.
    std::vector<PlayNowTable> tables = tables_.PlayNowTables(gameType, tableFor);
    // Having no tables is not an error, hence code 0. The return also protects the rotate below,
    // where chosen + 1 would lie past the end of an empty list.
    if (tables.empty()) return BackendAnswer{0, none()};
    // Ascending big blinds are what make the last match in the loop below the highest stakes. The
    // stable sort keeps tables with equal big blinds in the order tables_ gave them.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const PlayNowTable& a, const PlayNowTable& b) { return a.BigBlind < b.BigBlind; });
    auto chosen = tables.begin();
    // No early exit: a later match replaces an earlier one. With largest buy-ins of 1000, 2000 and
    // 5000 and 2500 chips, the second table is chosen; with 500 chips nothing matches and chosen
    // stays on the first.
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (it->MaxBuyIn <= *chips) chosen = it;
    }
    // Moves the chosen table to the front and shifts those before it back by one place, so the
    // rest stay sorted. Big blinds 10, 20, 50 with 20 chosen become 20, 10, 50; a swap could break
    // that order.
    std::rotate(tables.begin(), chosen, chosen + 1);
    std::vector<Records::PlayNowTableModel> models;
    for (const PlayNowTable& table : tables) models.push_back(ModelOf(table));
    return BackendAnswer{0, Json::Write(models)};
}

// Check with no rules refuses the call as soon as it carries a parameter. No account is looked up,
// so the rows do not depend on who asks, and they keep the order in which tables_ lists them.
BackendAnswer BackendService::GetHoldemTableList(const Request& request) {
    // An empty list names no call: the lobby keeps the list it shows.
    if (auto problem = request.Parameters.Check({})) return Refuse(request, Refusal{BadRequest, *problem}, "[]");
    std::vector<Records::HoldemNoLimitTableModel> rows;
    for (const HoldemTable& table : tables_.HoldemTables()) {
        Records::HoldemNoLimitTableModel row;
        row.returnMethod = WebRpcConstants::GET_HOLDEM_TABLE_LIST;
        row.tableName = table.TableName;
        row.lobbyName = table.LobbyName;
        row.smallBlind = table.SmallBlind;
        row.bigBlind = table.BigBlind;
        row.minBuyIn = table.MinBuyIn;
        row.maxBuyIn = table.MaxBuyIn;
        row.maxPotAmount = JsonValue::FromDecimal(table.MaxPotAmount);
        row.tableType = table.TableType;
        row.maxPlayer = table.MaxPlayers;
        // playerCount_ may be unset, and calling it then would fail, so the row shows 0 players.
        // It is asked by table name, which therefore has to match the name the counting side uses.
        row.currentPlayers = playerCount_ ? playerCount_(table.TableName) : 0;
        row.Rake = table.Rake;
        row.TableFor = table.TableFor;
        rows.push_back(std::move(row));
    }
    return BackendAnswer{0, Json::Write(rows)};
}

// Built like the hold'em list, but from the sit-and-go tables and into Tournaments rows, which
// carry GET_TOURNAMENT_LIST as their method.
BackendAnswer BackendService::GetSitNGoTableList(const Request& request) {
    if (auto problem = request.Parameters.Check({})) return Refuse(request, Refusal{BadRequest, *problem}, "[]");
    std::vector<Records::Tournaments> rows;
    for (const SitAndGoTable& table : tables_.SitAndGoTables()) {
        Records::Tournaments row;
        row.returnMethod = WebRpcConstants::GET_TOURNAMENT_LIST;
        row.TurnamentName = table.Name;
        row.smallBlind = table.SmallBlind;
        row.bigBlind = table.BigBlind;
        // The record holds the entry fee and the prize as doubles, so the exact decimals are
        // converted here, for the answer alone.
        row.Enterfees = table.EntryFee.ToDouble();
        row.Winprice = table.Prize.ToDouble();
        row.tableType = table.TableType;
        row.maxPlayer = table.MaxPlayers;
        row.currentPlayers = playerCount_ ? playerCount_(table.Name) : 0;
        row.Rake = table.Rake;
        row.tableFor = table.TableFor;
        row.LobbyName = table.LobbyName;
        rows.push_back(std::move(row));
    }
    return BackendAnswer{0, Json::Write(rows)};
}
