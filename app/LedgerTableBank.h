#pragma once
// The tables' bank over the back end's chip ledger: a buy-in moves chips from the account to the
// table's holding (the table's reference is its room's name), a cash-out moves them back. Account
// ids are the ledger's numbers as text; anything else is refused.
#include <optional>
#include <string>

#include "backend/Accounts.h"
#include "backend/ChipLedger.h"
#include "holdem/TableBank.h"

class LedgerTableBank : public holdem::TableBank {
public:
    explicit LedgerTableBank(ChipLedger& ledger) : ledger_(ledger) {}

    bool BuyIn(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
               const std::string& table) override;
    bool CashOut(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                 const std::string& table) override;

    // The account computer players play from, made on first use and topped up to `floor` of both
    // kinds of chips by an adjustment; none when it cannot be made.
    static std::optional<std::string> HouseAccount(Accounts& accounts, ChipLedger& ledger, const Decimal& floor);

private:
    ChipLedger& ledger_;
};
