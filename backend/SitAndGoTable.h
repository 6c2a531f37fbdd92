#pragma once
// A row of the sit-and-go list: what the client's `Tournaments` carries, except the current
// player count, which the service knows.
#include <cstdint>
#include <string>

#include "engine/Decimal.h"

struct SitAndGoTable {
    int64_t Id = 0;
    std::string Name;  // the room name
    std::string LobbyName;
    int32_t SmallBlind = 0;
    int32_t BigBlind = 0;
    Decimal EntryFee;
    Decimal Prize;
    std::string TableType;
    int32_t MaxPlayers = 0;
    Decimal Rake;  // percent
    std::string TableFor;
};
