/*
 * Works out when an account may next collect its bonus and pays it through the chip ledger. No
 * separate collection time is kept: State derives it from the newest bonus entry in the ledger.
 * Collect runs State, the credit and State again inside one transaction, so the answer matches
 * what is committed.
 */
#include "backend/BonusSchedule.h"

#include <string>

#include "backend/SqlTransaction.h"
#include "engine/Log.h"

BonusSchedule::BonusSchedule(BackendDatabase& database, ChipLedger& ledger, const Clock& clock)
    : database_(database), ledger_(ledger), clock_(clock) {}

Result<BonusState, BonusSchedule::Error> BonusSchedule::State(int64_t accountId) const {
    BonusState state;
    state.Now = clock_.NowSeconds();
    {
        SqlStatement schedule =
            database_.Prepare("SELECT period_seconds, currency, amount FROM bonus_schedule WHERE id = 1");
        const std::optional<Currency> currency =
            schedule.Next() == SqlStatement::Step::Row ? CurrencyFromName(schedule.Text(1)) : std::nullopt;
        const std::optional<Decimal> coins = currency ? schedule.Amount(2) : std::nullopt;
        // The order of the tests matters: the period is read only once a row with a readable
        // currency and amount is known to exist. A period of 0 is refused because the next bonus
        // would be due the moment one was collected.
        if (!coins || coins->IsNegative() || coins->IsZero() || schedule.Integer(0) <= 0) {
            Log::Error("bonus: the bonus schedule is missing or unreadable");
            return Error::Storage;
        }
        state.PeriodSeconds = schedule.Integer(0);
        state.Kind = *currency;
        state.Coins = *coins;
    }
    // The inner query gives the time of the account's latest bonus entry, or NULL if it has none.
    // An account that does not exist yields no row at all, which keeps the two cases apart.
    SqlStatement account = database_.Prepare(
        "SELECT accounts.created_at, (SELECT created_at FROM ledger WHERE account_id = accounts.id "
        "AND reason = ?2 ORDER BY id DESC LIMIT 1) FROM accounts WHERE id = ?1");
    account.Bind(1, accountId).Bind(2, LedgerReasonName(LedgerReason::Bonus));
    const SqlStatement::Step step = account.Next();
    if (step == SqlStatement::Step::Failed) {
        Log::Error("bonus: reading an account's bonus failed: ", account.ErrorMessage());
        return Error::Storage;
    }
    if (step == SqlStatement::Step::Done) return Error::UnknownAccount;
    if (!account.IsNull(1)) state.LastCollectedAt = account.Integer(1);
    // With a period of 86400, a bonus collected at 1700000000 makes the next one due at
    // 1700086400. Without an earlier bonus the account's creation time is used.
    state.NextAt = state.LastCollectedAt ? *state.LastCollectedAt + state.PeriodSeconds : account.Integer(0);
    return state;
}

Result<BonusSchedule::Collected, BonusSchedule::Error> BonusSchedule::Collect(int64_t accountId) {
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return Error::Storage;
    const Result<BonusState, Error> before = State(accountId);
    if (!before) return before.Error();
    if (!before->Due()) return Error::NotDue;
    // The reference is built from NextAt, not from the current time, so two attempts at the same
    // bonus share it: account 7 due at 1700086400 gives "7@1700086400".
    const LedgerChange credit{accountId, before->Kind, before->Coins, LedgerReason::Bonus,
                              std::to_string(accountId) + "@" + std::to_string(before->NextAt), true};
    Result<LedgerEntry, LedgerError> entry = ledger_.Apply(credit);
    if (!entry) {
        // The reference is already in the ledger, so this bonus has been paid; the player is told
        // it is not due, and no storage error is logged.
        if (entry.Error() == LedgerError::AlreadyApplied) return Error::NotDue;
        Log::Error("bonus: crediting a bonus failed: ", LedgerErrorText(entry.Error()));
        return Error::Storage;
    }
    // Read before the commit, so that a failure here returns with the credit still uncommitted.
    const Result<BonusState, Error> after = State(accountId);
    if (!after) return after.Error();
    if (!transaction.Commit()) return Error::Storage;
    return Collected{entry.Value(), after.Value()};
}
