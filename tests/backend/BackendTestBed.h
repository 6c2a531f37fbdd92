#pragma once
// A fresh back-end database in a temporary folder with every data class on it, on a manual
// clock, hashing passwords at the minimum cost.
#include <memory>
#include <string>

#include "backend/AccountSignIn.h"
#include "backend/Accounts.h"
#include "backend/BackendDatabase.h"
#include "backend/BonusSchedule.h"
#include "backend/ChipLedger.h"
#include "backend/OneTimePasses.h"
#include "backend/PasswordHasher.h"
#include "backend/SessionKeys.h"
#include "tests/backend/ManualClock.h"
#include "tests/support/ScopedTempDir.h"

class BackendTestBed {
public:
    BackendTestBed();

    std::string DatabasePath() const { return dir.File("backend.db"); }
    // A new guest account with its sign-up chips.
    Account NewGuest(const std::string& deviceId = "device-1");
    // The first text column of the first row of a constant query, "" for none.
    std::string QueryText(SqlText sql) const;
    int64_t QueryNumber(SqlText sql) const;

    ScopedTempDir dir;
    ManualClock clock;
    std::unique_ptr<BackendDatabase> database;
    PasswordHasher hasher{PasswordHasher::Cost::Minimum};
    std::unique_ptr<ChipLedger> ledger;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<SessionKeys> sessions;
    std::unique_ptr<OneTimePasses> passes;
    std::unique_ptr<AccountSignIn> signIn;
    std::unique_ptr<BonusSchedule> bonus;
};
