#pragma once
// The tables' bank over the back end's chip ledger: a buy-in moves chips from the account to the
// table's holding (the table's reference is its room's name), a cash-out moves them back. Account
// ids are the ledger's numbers as text; anything else is refused.
#include <optional>
#include <string>

#include "backend/Accounts.h"
#include "backend/ChipLedger.h"
#include "holdem/TableBank.h"
#include "holdem/TexasHoldemSettings.h"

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
    // The settings of tables that play from `ledger`: computer players from the house account,
    // kept at HouseChips of each kind, and `seed`, or a random one.
    static constexpr int64_t HouseChips = 100'000'000;
    static holdem::TexasHoldemSettings TableSettings(Accounts& accounts, ChipLedger& ledger,
                                                     std::optional<uint64_t> seed);

private:
    ChipLedger& ledger_;
};
