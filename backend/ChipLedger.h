#pragma once
// Cash and fun chips per account, as exact decimals. Every change is one transaction that writes
// the new balance and a ledger row together (account, currency, amount, balance after, reason,
// reference, time), so a balance always equals the sum of its account's ledger rows. A change
// that would make a balance negative is refused. Chips a player takes to a table are held by the
// table (by its reference, the room's name) until they are cashed out again.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "backend/BackendDatabase.h"
#include "backend/Clock.h"
#include "backend/Currency.h"
#include "backend/LedgerAudit.h"
#include "backend/LedgerChange.h"
#include "backend/LedgerEntry.h"
#include "backend/LedgerError.h"
#include "backend/Result.h"

class ChipLedger {
public:
    // Amounts have at most two decimals; no amount or balance goes beyond MaxChips().
    static constexpr int MaxDecimals = 2;
    static constexpr size_t MaxReferenceBytes = 200;
    static Decimal MaxChips();

    ChipLedger(BackendDatabase& database, const Clock& clock);

    Result<LedgerEntry, LedgerError> Apply(const LedgerChange& change);
    // Moves chips from the account onto the table.
    Result<LedgerEntry, LedgerError> BuyIn(int64_t accountId, Currency currency, const Decimal& amount,
                                           std::string_view table);
    // Moves chips from the table back to the account; never more than the table holds.
    Result<LedgerEntry, LedgerError> CashOut(int64_t accountId, Currency currency, const Decimal& amount,
                                             std::string_view table);

    // None when the account does not exist or its balance cannot be read.
    std::optional<Decimal> Balance(int64_t accountId, Currency currency) const;
    std::optional<Decimal> AtTable(std::string_view table, Currency currency) const;
    // Whether a change with this reason and reference was applied as once-per-reference.
    bool WasApplied(LedgerReason reason, std::string_view reference) const;
    // The account's newest rows first.
    std::vector<LedgerEntry> Entries(int64_t accountId, size_t limit) const;

    LedgerAudit Audit() const;

private:
    struct Move {
        int64_t accountId;
        Currency currency;
        Decimal amount;
        LedgerReason reason;
        std::string_view reference;
        bool once;
    };

    Result<Decimal, LedgerError> ReadBalance(int64_t accountId, Currency currency) const;
    Result<Decimal, LedgerError> ReadHolding(std::string_view table, Currency currency) const;
    Result<LedgerEntry, LedgerError> Write(const Move& move);
    Result<LedgerEntry, LedgerError> WriteTableMove(const Move& move);
    std::optional<LedgerError> ChangeHolding(std::string_view table, Currency currency, const Decimal& amount);

    BackendDatabase& database_;
    const Clock& clock_;
};
