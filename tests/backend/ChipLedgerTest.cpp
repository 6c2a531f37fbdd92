// The chip ledger: balances and ledger rows change together or not at all, refusals change
// nothing, a reference can credit once, table moves keep the chips on the table, and the sum of
// what accounts and tables hold is what came into the game.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "backend/SqlTransaction.h"
#include "tests/backend/BackendTestBed.h"

namespace {
// The parse result is dereferenced unchecked, so pass only literals that parse. Building from text
// keeps the written decimals: "10.50" later reads back as "10.50", not "10.5".
Decimal Amount(const char* text) { return *Decimal::Parse(text); }

// The sign picks the direction: "-0.25" is a debit through the same path. With `once` left false
// the default reference may repeat freely; with true, a second change with the same reason and
// reference is refused.
LedgerChange Credit(int64_t account, const char* amount, LedgerReason reason = LedgerReason::Adjustment,
                    std::string reference = "test", bool once = false) {
    return {account, Currency::Fun, Amount(amount), reason, std::move(reference), once};
}

class ChipLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // database that did not open.
        ASSERT_TRUE(bed.database);
        // Start from empty books: the guest's sign-up chips would blur the sums.
        ASSERT_TRUE(bed.database->Execute("DELETE FROM signup_grants"));
        // The guests are made after the grants are deleted, so both start at zero and Rows()
        // starts at 0. The exact row counts in the tests below rest on that order.
        player = bed.NewGuest("player").Id;
        other = bed.NewGuest("other").Id;
    }

    // Counts rows across all accounts, so a row written for the wrong player would show up too.
    int64_t Rows() const { return bed.QueryNumber("SELECT COUNT(*) FROM ledger"); }

    BackendTestBed bed;
    int64_t player = 0;
    int64_t other = 0;
};
}  // namespace

TEST_F(ChipLedgerTest, AChangeWritesTheBalanceAndItsRowTogetherKeepingTheDecimals) {
    Result<LedgerEntry, LedgerError> first = bed.ledger->Apply(Credit(player, "10.50"));
    ASSERT_TRUE(first);
    // The clock stands still by itself; without this step both rows would carry the same time and
    // the check on CreatedAt would prove nothing.
    bed.clock.Advance(60);
    Result<LedgerEntry, LedgerError> second = bed.ledger->Apply(Credit(player, "-0.25", LedgerReason::Adjustment, "fee"));
    ASSERT_TRUE(second);

    // 10.50 - 0.25 = 10.25. The strings are compared, not just the values, so a lost or added
    // decimal fails the test.
    EXPECT_EQ(bed.ledger->Balance(player, Currency::Fun)->ToString(), "10.25");
    EXPECT_EQ(bed.ledger->Balance(player, Currency::Cash)->ToString(), "0") << "currencies are apart";
    EXPECT_EQ(bed.QueryText("SELECT amount FROM balances WHERE currency = 'fun'"), "10.25") << "stored as text";
    // SQLite could hold the amount as a floating-point number, which cannot represent every
    // hundredth exactly; asking for the storage type catches a column that converts it.
    EXPECT_EQ(bed.QueryText("SELECT typeof(amount) FROM ledger LIMIT 1"), "text");

    const std::vector<LedgerEntry> rows = bed.ledger->Entries(player, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, second->Id) << "newest first";
    EXPECT_EQ(rows[0].Amount.ToString(), "-0.25");
    EXPECT_EQ(rows[0].BalanceAfter.ToString(), "10.25");
    EXPECT_EQ(rows[0].Reference, "fee");
    EXPECT_EQ(rows[0].CreatedAt, rows[1].CreatedAt + 60);
    // Each row keeps the balance as it stood right after its own change, so the older row still
    // says 10.50 although the account now holds 10.25.
    EXPECT_EQ(rows[1].BalanceAfter.ToString(), "10.50");
    // A missing account yields an error, unlike the Cash check above, where an existing account
    // with no changes in that currency reads as zero.
    EXPECT_FALSE(bed.ledger->Balance(999, Currency::Fun)) << "no such account";
}

TEST_F(ChipLedgerTest, ARefusedChangeLeavesBalancesAndLedgerAsTheyWere) {
    ASSERT_TRUE(bed.ledger->Apply(Credit(player, "100")));
    // The account holds 100, and each row breaks one rule: -100.01 asks for a hundredth more than
    // is there, 1.005 has a third decimal, a reference of 201 characters is too long, and the last
    // row tries to use a table reason through Apply instead of through CashOut.
    const struct {
        LedgerChange change;
        LedgerError expected;
    } cases[] = {
        {Credit(player, "-100.01"), LedgerError::NotEnoughChips},
        {Credit(player, "0"), LedgerError::InvalidAmount},
        {Credit(player, "1.005"), LedgerError::InvalidAmount},
        {Credit(player, "1000000000000000.01"), LedgerError::InvalidAmount},
        {Credit(player, "1000000000000000"), LedgerError::InvalidAmount},  // 100 + this passes the cap
        {Credit(999, "5"), LedgerError::UnknownAccount},
        {Credit(player, "5", LedgerReason::Adjustment, ""), LedgerError::InvalidReference},
        {Credit(player, "5", LedgerReason::Adjustment, std::string(201, 'r')), LedgerError::InvalidReference},
        {Credit(player, "5", LedgerReason::Adjustment, "line\nbreak"), LedgerError::InvalidReference},
        {Credit(player, "5", LedgerReason::TableCashOut, "table"), LedgerError::InvalidAmount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.Amount.ToString() + " " + c.change.Reference);
        Result<LedgerEntry, LedgerError> refused = bed.ledger->Apply(c.change);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Error(), c.expected);
        // Every case must leave the same 100 and the same single row from the opening credit,
        // which is why the cases can share one account and run in any order.
        EXPECT_EQ(bed.ledger->Balance(player, Currency::Fun), Decimal(100));
        EXPECT_EQ(Rows(), 1);
    }
    // The other side of the -100.01 case: 100 - 100 = 0 passes, so the limit lies at zero itself
    // and not just above it.
    EXPECT_TRUE(bed.ledger->Apply(Credit(player, "-100"))) << "down to exactly zero is allowed";
    EXPECT_EQ(bed.ledger->Balance(player, Currency::Fun), Decimal(0));
}

TEST_F(ChipLedgerTest, AOnceReferenceCreditsOncePerReason) {
    ASSERT_TRUE(bed.ledger->Apply(Credit(player, "500", LedgerReason::Purchase, "receipt-1", true)));
    // An exact repeat, as when the same receipt is handed in twice. It must come back as
    // AlreadyApplied rather than as a general failure, so that a caller can tell a replay from a
    // refusal.
    Result<LedgerEntry, LedgerError> replay = bed.ledger->Apply(Credit(player, "500", LedgerReason::Purchase, "receipt-1", true));
    ASSERT_FALSE(replay);
    EXPECT_EQ(replay.Error(), LedgerError::AlreadyApplied);
    Result<LedgerEntry, LedgerError> elsewhere = bed.ledger->Apply(Credit(other, "500", LedgerReason::Purchase, "receipt-1", true));
    ASSERT_FALSE(elsewhere) << "a receipt credits one account only";

    EXPECT_TRUE(bed.ledger->Apply(Credit(player, "1", LedgerReason::Bonus, "receipt-1", true))) << "another reason";
    // Reason and reference match the purchase above, yet the change goes through: the uniqueness
    // rule binds only changes that ask for it with `once`.
    EXPECT_TRUE(bed.ledger->Apply(Credit(player, "1", LedgerReason::Purchase, "receipt-1"))) << "not a once change";
    EXPECT_TRUE(bed.ledger->WasApplied(LedgerReason::Purchase, "receipt-1"));
    EXPECT_FALSE(bed.ledger->WasApplied(LedgerReason::Purchase, "receipt-2"));
    // 500 from the first purchase plus 1 and 1 from the two accepted changes; the replay added
    // nothing.
    EXPECT_EQ(bed.ledger->Balance(player, Currency::Fun), Decimal(502));
    EXPECT_EQ(bed.ledger->Balance(other, Currency::Fun), Decimal(0));
}

TEST_F(ChipLedgerTest, TableMovesKeepTheChipsOnTheTableAndNeverPayOutMoreThanItHolds) {
    ASSERT_TRUE(bed.ledger->Apply({player, Currency::Cash, 1000, LedgerReason::Purchase, "r1", true}));
    ASSERT_TRUE(bed.ledger->Apply({other, Currency::Cash, 1000, LedgerReason::Purchase, "r2", true}));
    // After the buy-ins the player has 1000 - 400 = 600 left, the other 1000 - 200 = 800, and the
    // table holds 400 + 200 = 600. The refusals below each ask for one chip more than these
    // figures allow.
    ASSERT_TRUE(bed.ledger->BuyIn(player, Currency::Cash, 400, "Gold 25/50"));
    ASSERT_TRUE(bed.ledger->BuyIn(other, Currency::Cash, 200, "Gold 25/50"));
    EXPECT_EQ(bed.ledger->AtTable("Gold 25/50", Currency::Cash), Decimal(600));
    // Holdings are kept per table name and currency, so Cash on a table does not count as Fun on
    // it.
    EXPECT_EQ(bed.ledger->AtTable("Gold 25/50", Currency::Fun), Decimal(0));

    // The limit is what the whole table holds, not what this player brought: 601 is refused here,
    // while 550 is paid out further down although he bought in for only 400.
    Result<LedgerEntry, LedgerError> tooMuch = bed.ledger->CashOut(player, Currency::Cash, 601, "Gold 25/50");
    ASSERT_FALSE(tooMuch);
    EXPECT_EQ(tooMuch.Error(), LedgerError::NotEnoughAtTable);
    Result<LedgerEntry, LedgerError> broke = bed.ledger->BuyIn(other, Currency::Cash, 801, "Gold 25/50");
    ASSERT_FALSE(broke);
    EXPECT_EQ(broke.Error(), LedgerError::NotEnoughChips);
    // A negative buy-in would be a cash-out by another door, taking chips off the table without
    // the check on its holding.
    EXPECT_FALSE(bed.ledger->BuyIn(player, Currency::Cash, -5, "Gold 25/50"));
    EXPECT_EQ(bed.ledger->AtTable("Gold 25/50", Currency::Cash), Decimal(600)) << "refusals moved nothing";

    // The winner leaves with more than he brought; the table keeps what the other player still has.
    ASSERT_TRUE(bed.ledger->CashOut(player, Currency::Cash, 550, "Gold 25/50"));
    EXPECT_EQ(bed.ledger->Balance(player, Currency::Cash), Decimal(1150));
    EXPECT_EQ(bed.ledger->AtTable("Gold 25/50", Currency::Cash), Decimal(50));
    const LedgerAudit audit = bed.ledger->Audit();
    EXPECT_TRUE(audit.Balanced()) << testing::PrintToString(audit.Faults);
    // 600 + 550 = 1150 for the player, 800 for the other and 50 still on the table make the 2000
    // that the two purchases brought in.
    EXPECT_EQ(audit.CashInAccounts + audit.CashAtTables, Decimal(2000));
}

TEST_F(ChipLedgerTest, LedgerRowsCannotBeChangedAndTheAuditSeesABalanceChangedBehindItsBack) {
    ASSERT_TRUE(bed.ledger->Apply(Credit(player, "100")));
    // This goes around ChipLedger with plain SQL, so the refusal has to come from the database
    // itself; code that bypasses the class is held to the same rule.
    EXPECT_FALSE(bed.database->Execute("UPDATE ledger SET amount = '1000'"));
    EXPECT_NE(bed.database->ErrorMessage().find("append-only"), std::string::npos);
    EXPECT_FALSE(bed.database->Execute("DELETE FROM ledger"));
    EXPECT_FALSE(bed.database->Execute("UPDATE balances SET amount = '-1'")) << "no negative balance, even by hand";
    ASSERT_TRUE(bed.ledger->Audit().Balanced());

    // A positive amount gets past the rule against negative balances, so only the audit can notice
    // it: the balance says 1000 while the ledger rows add up to 100.
    ASSERT_TRUE(bed.database->Execute("UPDATE balances SET amount = '1000'"));
    const LedgerAudit audit = bed.ledger->Audit();
    ASSERT_EQ(audit.Faults.size(), 1u);
    EXPECT_NE(audit.Faults[0].find("differs from its ledger rows"), std::string::npos) << audit.Faults[0];
}

TEST_F(ChipLedgerTest, ChangesInsideARolledBackTransactionLeaveNothing) {
    {
        // Nothing commits this transaction, so leaving the block undoes it. Apply and BuyIn have
        // to take part in it rather than commit by themselves, or their rows would survive the
        // rollback.
        SqlTransaction outer(*bed.database);
        ASSERT_TRUE(bed.ledger->Apply(Credit(player, "100")));
        // The buy-in succeeds only because it sees the 100 credited just before, which is not
        // committed yet.
        ASSERT_TRUE(bed.ledger->BuyIn(player, Currency::Fun, 40, "table"));
    }
    EXPECT_EQ(bed.ledger->Balance(player, Currency::Fun), Decimal(0));
    EXPECT_EQ(bed.ledger->AtTable("table", Currency::Fun), Decimal(0));
    // Zero balances alone could also come from an opposite booking; the row count shows that no
    // trace was written at all.
    EXPECT_EQ(Rows(), 0);
}

// Random credits, debits, buy-ins and cash-outs, many of them refused: the ledger must agree with
// a plain model of the books after every step, and what accounts and tables hold together must
// always be what was brought into the game.
TEST_F(ChipLedgerTest, ChipsAreConservedAcrossManyRandomOperations) {
    // Each run plays a different sequence. The seed is in the trace, so a failing run can be
    // repeated by putting the printed number here.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<int64_t> players{player, other, bed.NewGuest("third").Id};
    const std::vector<std::string> tables{"Bronze 1/2", "Silver 5/10", "Sit & Go 100"};
    using Key = std::pair<int64_t, Currency>;
    std::map<Key, Decimal> model;
    std::map<std::pair<std::string, Currency>, Decimal> onTables;
    std::map<Currency, Decimal> broughtIn;
    auto pick = [&](const auto& items) { return items[random() % items.size()]; };
    // Yields 0.00 to 999.99 in steps of a hundredth. Even 1500 credits of that size stay near 1.5
    // million, far under the cap, so a credit is refused only when the amount is zero.
    auto amount = [&] { return Decimal::Divide(Decimal(static_cast<int64_t>(random() % 100000)), 100).value(); };

    for (int step = 0; step < 1500; ++step) {
        const int64_t account = pick(players);
        const Currency currency = random() % 2 ? Currency::Cash : Currency::Fun;
        const std::string table = pick(tables);
        const Decimal chips = amount();
        // The operator adds a missing entry on first use, and references into a std::map stay
        // valid when others are added, so the cases below can update the model in place.
        Decimal& balance = model[{account, currency}];
        Decimal& held = onTables[{table, currency}];
        switch (random() % 4) {
            case 0: {
                const bool ok = bed.ledger->Apply({account, currency, chips, LedgerReason::Bonus, "b", false}).Ok();
                ASSERT_EQ(ok, !chips.IsZero());
                // The comma operator puts both updates under the one condition; a refused change
                // must leave the model as it was.
                if (ok) balance += chips, broughtIn[currency] += chips;
                break;
            }
            case 1: {
                const bool ok = bed.ledger->Apply({account, currency, chips.Negate(), LedgerReason::Adjustment, "a", false}).Ok();
                ASSERT_EQ(ok, !chips.IsZero() && chips <= balance);
                // A debit takes chips out of the game, so the total brought in falls with the
                // balance. Buy-ins and cash-outs leave that total alone, since they only move
                // chips between account and table.
                if (ok) balance -= chips, broughtIn[currency] -= chips;
                break;
            }
            case 2: {
                const bool ok = bed.ledger->BuyIn(account, currency, chips, table).Ok();
                ASSERT_EQ(ok, !chips.IsZero() && chips <= balance);
                if (ok) balance -= chips, held += chips;
                break;
            }
            default: {
                // Half the time the whole holding is taken, which tests the exact limit and brings
                // tables back to zero. When nothing is held, the amount is zero and must be
                // refused.
                const Decimal out = random() % 2 ? held : chips;
                const bool ok = bed.ledger->CashOut(account, currency, out, table).Ok();
                ASSERT_EQ(ok, !out.IsZero() && out <= held);
                if (ok) balance += out, held -= out;
                break;
            }
        }
        // Checked after refused steps as well, so a difference is reported at the step that caused
        // it and not only by the audit at the end.
        ASSERT_EQ(bed.ledger->Balance(account, currency), balance) << "step " << step;
        ASSERT_EQ(bed.ledger->AtTable(table, currency), held) << "step " << step;
    }
    const LedgerAudit audit = bed.ledger->Audit();
    ASSERT_TRUE(audit.Balanced()) << testing::PrintToString(audit.Faults);
    EXPECT_EQ(audit.CashInAccounts + audit.CashAtTables, broughtIn[Currency::Cash]);
    EXPECT_EQ(audit.FunInAccounts + audit.FunAtTables, broughtIn[Currency::Fun]);
    // Guards the test itself: a run in which nearly everything was refused would keep the books
    // balanced without proving much.
    EXPECT_GT(audit.Entries, 500);
}
