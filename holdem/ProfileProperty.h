#pragma once
// The part of a player's "profile" property (the client's player record as JSON) that a table
// reads: the name shown at the seat and the amounts the player brings. The record's
// other members, secrets among them, are skipped unread.
#include <string>

#include "engine/Decimal.h"
#include "engine/json/JsonRecord.h"

namespace holdem {

struct ProfileProperty {
    std::string UserName;
    std::string Score;  // fun chips, or the buy-in chosen for the table, as text
    Decimal CashPoints;
    JSON_RECORD(ProfileProperty, UserName, Score, CashPoints)
};

}  // namespace holdem
