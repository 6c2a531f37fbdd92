#pragma once
// Where an account stands with the periodic bonus.
#include <cstdint>
#include <optional>

#include "backend/Currency.h"
#include "engine/Decimal.h"

struct BonusState {
    Decimal Coins;
    Currency Kind = Currency::Fun;
    int64_t PeriodSeconds = 0;
    std::optional<int64_t> LastCollectedAt;
    // From when the next bonus can be collected: a period after the last one, or at once for an
    // account that never collected one.
    int64_t NextAt = 0;
    int64_t Now = 0;

    bool Due() const { return Now >= NextAt; }
};
