/*
 * Opens a temporary database and builds the data classes on it directly, without the service
 * around them. They share one database and one manual clock, so a change made through one is seen
 * by the others. If opening fails, the pointers stay null, so tests check the database first.
 */
#include "tests/backend/BackendTestBed.h"

#include <gtest/gtest.h>

BackendTestBed::BackendTestBed() {
    BackendDatabase::Opened opened = BackendDatabase::Open(DatabasePath(), clock);
    if (!opened) {
        ADD_FAILURE() << opened.Error();
        return;
    }
    database = std::move(opened.Value());
    // The order matters: each object takes references to those built before it, and sign-in needs
    // accounts, sessions and passes.
    ledger = std::make_unique<ChipLedger>(*database, clock);
    accounts = std::make_unique<Accounts>(*database, *ledger, clock);
    sessions = std::make_unique<SessionKeys>(*database, clock);
    passes = std::make_unique<OneTimePasses>(*database, clock);
    signIn = std::make_unique<AccountSignIn>(*database, *accounts, *sessions, *passes, hasher);
    bonus = std::make_unique<BonusSchedule>(*database, *ledger, clock);
}

Account BackendTestBed::NewGuest(const std::string& deviceId) {
    Result<AccountSignIn::SignedIn, AccountError> guest = signIn->Guest("Guest", {deviceId, "Linux", ""});
    if (!guest) {
        ADD_FAILURE() << AccountErrorText(guest.Error());
        return {};
    }
    return guest->User;
}

std::string BackendTestBed::QueryText(SqlText sql) const {
    SqlStatement select = database->Prepare(sql);
    return select.Next() == SqlStatement::Step::Row ? select.Text(0) : std::string();
}

int64_t BackendTestBed::QueryNumber(SqlText sql) const {
    SqlStatement select = database->Prepare(sql);
    // Gives -1 when there is no row, which a count cannot be.
    return select.Next() == SqlStatement::Step::Row ? select.Integer(0) : -1;
}
