#pragma once
// A card as it travels: suit index 0 to 3 and rank 2 to 14 (14 is the ace). Hole cards are
// `Card`, board cards `CommunityCards`; two cards are the same when both values are equal.
#include <cstdint>

#include "engine/json/JsonRecord.h"

struct Card {
    int32_t cardType = 0;
    int32_t cardNumber = 0;
    bool operator==(const Card&) const = default;
    JSON_RECORD(Card, cardType, cardNumber)
};

struct CommunityCards {
    int32_t cardType = 0;
    int32_t cardNumber = 0;
    bool operator==(const CommunityCards&) const = default;
    JSON_RECORD(CommunityCards, cardType, cardNumber)
};
