#pragma once
// A row of the hold'em list: what the client's `HoldemNoLimitTableModel` carries, except the
// current player count, which the service knows.
#include <cstdint>
#include <string>

#include "engine/Decimal.h"

struct HoldemTable {
    int64_t Id = 0;
    std::string TableName;  // the room name
    std::string LobbyName;
    int32_t SmallBlind = 0;
    int32_t BigBlind = 0;
    int32_t MinBuyIn = 0;
    int32_t MaxBuyIn = 0;
    Decimal MaxPotAmount;  // 0: no cap
    std::string TableType;
    int32_t MaxPlayers = 0;
    Decimal Rake;  // percent
    std::string TableFor;
};
