#pragma once
// The periodic bonus: a fixed amount of chips that an account may collect once per period, the
// period counted from its last collection. Each collection is a ledger credit whose reference
// names the period, once per reference, so a period can never pay twice.
#include <cstdint>

#include "backend/BackendDatabase.h"
#include "backend/BonusState.h"
#include "backend/ChipLedger.h"
#include "backend/Clock.h"
#include "backend/LedgerEntry.h"
#include "backend/Result.h"

class BonusSchedule {
public:
    enum class Error { UnknownAccount, NotDue, Storage };

    struct Collected {
        LedgerEntry Credit;
        BonusState After;
    };

    BonusSchedule(BackendDatabase& database, ChipLedger& ledger, const Clock& clock);

    Result<BonusState, Error> State(int64_t accountId) const;
    Result<Collected, Error> Collect(int64_t accountId);

private:
    BackendDatabase& database_;
    ChipLedger& ledger_;
    const Clock& clock_;
};
