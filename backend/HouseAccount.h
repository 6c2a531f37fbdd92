#pragma once
// The account the tables' computer players play from: a guest of a device of its own, made on
// first use and topped up to a floor of both kinds of chips by an adjustment.
#include <optional>
#include <string>

#include "backend/Accounts.h"
#include "backend/ChipLedger.h"
#include "engine/Decimal.h"

class HouseAccount {
public:
    // The account's id as text; none when it cannot be made.
    static std::optional<std::string> Ensure(Accounts& accounts, ChipLedger& ledger, const Decimal& floor);
};
