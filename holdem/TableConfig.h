#pragma once
// A table as its room describes it: the lobby names the kind of table, and the room's custom
// properties carry the stakes, in the spellings each kind of room is created with ("MinBuyIn"
// text or "minBuy" number, blinds as decimal text or as numbers). A property of the wrong type,
// a missing or unplayable blind, or stakes that make no sense refuse the room with a log line.
#include <optional>
#include <string>

#include "engine/Decimal.h"
#include "engine/json/JsonValue.h"
#include "holdem/HandRules.h"
#include "holdem/TableBank.h"
#include "net/RoomTypes.h"

namespace holdem {

struct TableConfig {
    // The most chips a seat is shown with (the client caps a balance there too).
    static constexpr int64_t MaxStack = 10'000'000;

    std::string Room;
    // The lobby name, which the table description carries as the kind of table.
    std::string TableType;
    std::string TableName;
    std::string TableFor = "Fun";
    ChipKind Chips = ChipKind::Fun;
    HandRules Rules;  // the blinds (a sit-and-go's first level) and the betting limit
    bool Omaha = false;
    // Seats dealt in, and the seats of the layout the client draws (5 or 9).
    int Seats = 9;
    int LayoutSeats = 9;
    // Zero for none.
    Decimal MinBuyIn;
    Decimal MaxBuyIn;
    // A player whose stack goes above this is asked to leave; zero for no limit.
    Decimal WinningsLimit;
    Decimal RakePercent;
    bool PrivateTable = false;
    // Play-now tables get computer players in their empty seats.
    bool PlayNow = false;
    bool SitAndGo = false;
    Decimal EntryFee;
    Decimal Prize;

    // None, with a log line, when the room cannot be a table.
    static std::optional<TableConfig> FromRoom(const std::string& room, const TypedLobby& lobby,
                                               const RoomOptions& options, const JsonValue& properties);

    // The seat number the client shows for seat `index` (0 to Seats - 1): tables of six to eight
    // seats are spread over the nine-seat layout.
    int PositionOf(int index) const;
};

}  // namespace holdem
