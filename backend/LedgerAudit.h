#pragma once
// What the books say: every balance against the sum of its ledger rows, every table holding
// against the table moves, and the totals.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Decimal.h"

struct LedgerAudit {
    std::vector<std::string> Faults;
    int64_t Entries = 0;
    Decimal CashInAccounts;
    Decimal FunInAccounts;
    Decimal CashAtTables;
    Decimal FunAtTables;

    bool Balanced() const { return Faults.empty(); }
};
