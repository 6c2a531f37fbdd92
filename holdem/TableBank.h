#pragma once
// Where a table's chips come from and go back to: the players' accounts. The chips a player sits
// down with leave the account at once, and what is left at the table goes back when the player
// stands up, so an account and the table never hold the same chip. Each call moves the whole
// amount or nothing; a refusal is logged by the bank.
#include <string>

#include "engine/Decimal.h"

namespace holdem {

// The table's currency: cash chips or fun chips ("TableFor" "Cash" or "Fun").
enum class ChipKind { Cash, Fun };

class TableBank {
public:
    virtual ~TableBank() = default;
    // From the account onto the table named `table`; false when the account cannot pay it.
    virtual bool BuyIn(const std::string& accountId, ChipKind kind, const Decimal& amount,
                       const std::string& table) = 0;
    // From the table back to the account (what is left of a stack, or a prize); false when it
    // cannot be paid.
    virtual bool CashOut(const std::string& accountId, ChipKind kind, const Decimal& amount,
                         const std::string& table) = 0;
};

}  // namespace holdem
