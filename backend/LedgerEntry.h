#pragma once
// One row of the ledger: a change of one account's chips of one currency.
#include <cstdint>
#include <string>

#include "backend/Currency.h"
#include "backend/LedgerReason.h"
#include "engine/Decimal.h"

struct LedgerEntry {
    int64_t Id = 0;
    int64_t AccountId = 0;
    Currency Kind = Currency::Fun;
    Decimal Amount;  // positive for a credit, negative for a debit
    Decimal BalanceAfter;
    LedgerReason Reason = LedgerReason::Adjustment;
    std::string Reference;
    int64_t CreatedAt = 0;
};
