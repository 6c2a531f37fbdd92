// The periodic bonus: due at once for a new account, then once per period after each collection.
#include <gtest/gtest.h>

#include "tests/backend/BackendTestBed.h"

TEST(BonusSchedule, ABonusIsCollectedAtMostOncePerPeriod) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const Account guest = bed.NewGuest();
    // Balances are compared with this start, so the test does not depend on the size of the
    // sign-up grant.
    const Decimal start = *bed.ledger->Balance(guest.Id, Currency::Fun);

    Result<BonusState, BonusSchedule::Error> fresh = bed.bonus->State(guest.Id);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->Due()) << "a new account may collect at once";
    EXPECT_FALSE(fresh->LastCollectedAt);
    EXPECT_EQ(fresh->Coins, Decimal(2500));
    const int64_t period = fresh->PeriodSeconds;
    ASSERT_GT(period, 0);

    // Moves off the time of sign-up, so the checks below show that the period runs from the
    // collection and not from the account's creation.
    bed.clock.Advance(30);
    Result<BonusSchedule::Collected, BonusSchedule::Error> collected = bed.bonus->Collect(guest.Id);
    ASSERT_TRUE(collected);
    EXPECT_EQ(collected->Credit.BalanceAfter, start + 2500);
    EXPECT_EQ(collected->After.LastCollectedAt, bed.clock.NowSeconds());
    EXPECT_EQ(collected->After.NextAt, bed.clock.NowSeconds() + period);
    EXPECT_FALSE(collected->After.Due());

    // The clock has not moved since the first collection, so the period has only just begun.
    Result<BonusSchedule::Collected, BonusSchedule::Error> twice = bed.bonus->Collect(guest.Id);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.Error(), BonusSchedule::Error::NotDue);
    // Collected at time t, the bonus is due again at t + period. This stops at t + period - 1, and
    // the one second added below reaches the limit exactly, which already counts as due.
    bed.clock.Advance(period - 1);
    EXPECT_FALSE(bed.bonus->Collect(guest.Id)) << "one second early";
    EXPECT_EQ(bed.ledger->Balance(guest.Id, Currency::Fun), start + 2500);

    bed.clock.Advance(1);
    EXPECT_TRUE(bed.bonus->State(guest.Id)->Due());
    ASSERT_TRUE(bed.bonus->Collect(guest.Id));
    // Two payments of 2500; the refused attempts in between added nothing.
    EXPECT_EQ(bed.ledger->Balance(guest.Id, Currency::Fun), start + 5000);

    // With a single account created, the next id belongs to nobody.
    Result<BonusState, BonusSchedule::Error> nobody = bed.bonus->State(guest.Id + 1);
    ASSERT_FALSE(nobody);
    EXPECT_EQ(nobody.Error(), BonusSchedule::Error::UnknownAccount);
}

// Another back end on the same file (or a retried request) that paid the period first: the period's
// reference is taken, so the second payment is refused even though the schedule says it is due.
TEST(BonusSchedule, APeriodPaidElsewhereIsNotPaidAgain) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const Account guest = bed.NewGuest();
    // The first collection fixes NextAt, from which the reference of the following period is made.
    ASSERT_TRUE(bed.bonus->Collect(guest.Id));
    const BonusState state = bed.bonus->State(guest.Id).Value();
    // Must have the same form as the reference used when collecting, or the ledger would not see a
    // duplicate: account 7 with NextAt 90000 gives "7@90000".
    const std::string period = std::to_string(guest.Id) + "@" + std::to_string(state.NextAt);
    // Pays the coming period through the ledger alone. The schedule is not told, so it still
    // reports the bonus as due below.
    ASSERT_TRUE(bed.ledger->Apply({guest.Id, Currency::Fun, 2500, LedgerReason::Bonus, period, true}));
    const Decimal paid = *bed.ledger->Balance(guest.Id, Currency::Fun);

    bed.clock.Advance(state.PeriodSeconds);
    ASSERT_TRUE(bed.bonus->State(guest.Id)->Due());
    Result<BonusSchedule::Collected, BonusSchedule::Error> again = bed.bonus->Collect(guest.Id);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.Error(), BonusSchedule::Error::NotDue);
    // The balance includes the payment made by hand and nothing more.
    EXPECT_EQ(bed.ledger->Balance(guest.Id, Currency::Fun), paid);
}
