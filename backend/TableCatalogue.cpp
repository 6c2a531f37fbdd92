/*
 * Turns the active rows of three database tables into records for the lobby. Each call runs its
 * query again and nothing is kept, so a changed row shows in the next list. Text columns are
 * copied first, then the numbers, whose readers can fail. One unreadable number drops its whole
 * row with a log line, while the other rows are still listed. The column numbers follow the order
 * in each SELECT, so the two must be changed together.
 */
#include "backend/TableCatalogue.h"

#include <limits>
#include <optional>

#include "engine/Log.h"

namespace {
// None when the value does not fit: 2147483648 is refused instead of wrapping round to a negative
// number.
std::optional<int32_t> Int32(const SqlStatement& row, int column) {
    const int64_t value = row.Integer(column);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// Fills `amount` from a decimal column; false when the text is not a decimal.
bool ReadAmount(const SqlStatement& row, int column, Decimal& amount) {
    // Only a text column can give an amount: the text '5' is parsed, while 5 stored as an integer
    // counts as unreadable.
    const std::optional<Decimal> value = row.Amount(column);
    if (value) amount = *value;
    return value.has_value();
}

// Works like ReadAmount for whole numbers; `number` keeps its old value when the result is false.
bool ReadInt(const SqlStatement& row, int column, int32_t& number) {
    const std::optional<int32_t> value = Int32(row, column);
    if (value) number = *value;
    return value.has_value();
}

void Unreadable(const char* list, int64_t id) { Log::Error("table catalogue: ", list, " row ", id, " is unreadable"); }
}  // namespace

std::vector<PlayNowTable> TableCatalogue::PlayNowTables(std::string_view gameType, std::string_view tableFor) const {
    SqlStatement select = database_.Prepare(
        "SELECT id, game_type, table_for, table_name, lobby_name, small_blind, big_blind, min_buy_in, max_buy_in, "
        "pot_amount, table_type, max_players, rake, is_active FROM play_now_tables "
        "WHERE game_type = ?1 AND table_for = ?2 AND is_active = 1 ORDER BY id");
    select.Bind(1, gameType).Bind(2, tableFor);
    std::vector<PlayNowTable> tables;
    while (select.Next() == SqlStatement::Step::Row) {
        PlayNowTable table;
        // Read before anything that can fail, so the log line can name the row.
        table.Id = select.Integer(0);
        table.GameType = select.Text(1);
        table.TableFor = select.Text(2);
        table.TableName = select.Text(3);
        table.LobbyName = select.Text(4);
        table.TableType = select.Text(10);
        // The query keeps only rows with is_active = 1, so this is true in every record returned.
        table.IsActive = select.Integer(13) != 0;
        // The chain stops at the first column that fails, which leaves the record half filled; the
        // continue below discards it.
        if (!ReadAmount(select, 5, table.SmallBlind) || !ReadAmount(select, 6, table.BigBlind) ||
            !ReadAmount(select, 7, table.MinBuyIn) || !ReadAmount(select, 8, table.MaxBuyIn) ||
            !ReadAmount(select, 9, table.PotAmount) || !ReadInt(select, 11, table.MaxPlayers) ||
            !ReadAmount(select, 12, table.Rake)) {
            Unreadable("play-now", table.Id);
            continue;
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// Takes no filter by game or purpose: all active hold'em rows are returned, and each carries its
// table_for value.
std::vector<HoldemTable> TableCatalogue::HoldemTables() const {
    SqlStatement select = database_.Prepare(
        "SELECT id, table_name, lobby_name, small_blind, big_blind, min_buy_in, max_buy_in, max_pot_amount, "
        "table_type, max_players, rake, table_for FROM holdem_tables WHERE is_active = 1 ORDER BY id");
    std::vector<HoldemTable> tables;
    while (select.Next() == SqlStatement::Step::Row) {
        HoldemTable table;
        table.Id = select.Integer(0);
        table.TableName = select.Text(1);
        table.LobbyName = select.Text(2);
        table.TableType = select.Text(8);
        table.TableFor = select.Text(11);
        // Blinds and buy-ins are whole numbers here, unlike the decimals of the play-now list;
        // only the pot limit and the rake are read as decimal text. Columns 8 and 11 are missing
        // from this chain because they are text and were copied above.
        if (!ReadInt(select, 3, table.SmallBlind) || !ReadInt(select, 4, table.BigBlind) ||
            !ReadInt(select, 5, table.MinBuyIn) || !ReadInt(select, 6, table.MaxBuyIn) ||
            !ReadAmount(select, 7, table.MaxPotAmount) || !ReadInt(select, 9, table.MaxPlayers) ||
            !ReadAmount(select, 10, table.Rake)) {
            Unreadable("hold'em", table.Id);
            continue;
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// Follows the same pattern as HoldemTables, with an entry fee and a prize in place of the buy-ins
// and the pot limit.
std::vector<SitAndGoTable> TableCatalogue::SitAndGoTables() const {
    SqlStatement select = database_.Prepare(
        "SELECT id, name, lobby_name, small_blind, big_blind, entry_fee, prize, table_type, max_players, rake, "
        "table_for FROM sit_and_go_tables WHERE is_active = 1 ORDER BY id");
    std::vector<SitAndGoTable> tables;
    while (select.Next() == SqlStatement::Step::Row) {
        SitAndGoTable table;
        table.Id = select.Integer(0);
        table.Name = select.Text(1);
        table.LobbyName = select.Text(2);
        table.TableType = select.Text(7);
        table.TableFor = select.Text(10);
        // Blinds and the player limit must fit 32 bits, while fee, prize and rake must be decimal
        // text; a single failure leaves the table out.
        if (!ReadInt(select, 3, table.SmallBlind) || !ReadInt(select, 4, table.BigBlind) ||
            !ReadAmount(select, 5, table.EntryFee) || !ReadAmount(select, 6, table.Prize) ||
            !ReadInt(select, 8, table.MaxPlayers) || !ReadAmount(select, 9, table.Rake)) {
            Unreadable("sit-and-go", table.Id);
            continue;
        }
        tables.push_back(std::move(table));
    }
    return tables;
}
