#pragma once
// A change to one account's chips that brings chips into the game or takes them out (a grant, a
// bonus, a purchase, an adjustment); table moves go through ChipLedger's BuyIn and CashOut.
#include <cstdint>
#include <string>

#include "backend/Currency.h"
#include "backend/LedgerReason.h"
#include "engine/Decimal.h"

struct LedgerChange {
    int64_t AccountId = 0;
    Currency Kind = Currency::Fun;
    Decimal Amount;  // positive credits, negative debits
    LedgerReason Reason = LedgerReason::Adjustment;
    std::string Reference;
    // A second change with the same reason and reference is refused: a store receipt or a bonus
    // period credits once.
    bool OncePerReference = false;
};
