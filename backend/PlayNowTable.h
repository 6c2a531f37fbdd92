#pragma once
// A play-now table of the catalogue: what the client's `PlayNowTableModel` carries.
#include <cstdint>
#include <string>

#include "engine/Decimal.h"

struct PlayNowTable {
    int64_t Id = 0;
    std::string GameType;  // "PlayNow" (hold'em) or "Omaha"
    std::string TableFor;  // "Cash" or "Fun"
    std::string TableName;
    std::string LobbyName;  // the room to join or create
    Decimal SmallBlind;
    Decimal BigBlind;
    Decimal MinBuyIn;
    Decimal MaxBuyIn;
    Decimal PotAmount;  // 0: no cap
    std::string TableType;
    int32_t MaxPlayers = 0;
    Decimal Rake;  // percent
    bool IsActive = false;
};
