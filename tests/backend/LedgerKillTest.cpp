// A writer killed with SIGKILL at random moments: after every kill the file opens, passes
// SQLite's integrity check, keeps every change the writer had seen committed, and holds no half
// of any change (every balance and table holding equals its ledger rows).
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "backend/SystemClock.h"
#include "tests/backend/BackendTestBed.h"
#include "tests/support/ReexecChild.h"

namespace {
// The parent hands the database path to the writer process in this environment variable.
constexpr const char* kPathVariable = "POKER_TEST_LEDGER_PATH";
// The writer puts this prefix before each ledger id and the parent cuts it off again, so both
// sides must use the same text, trailing space included.
constexpr const char* kCommitted = "committed ";

// Writes until it is killed, and reports each change once its commit has returned.
int WriteUntilKilled() {
    SystemClock clock;
    BackendDatabase::Opened opened = BackendDatabase::Open(std::getenv(kPathVariable), clock);
    // The function returns only on trouble: 2 when the database does not open, 3 when a report
    // cannot be written. The parent expects death by signal, so either one fails the test.
    if (!opened) return 2;
    ChipLedger ledger(*opened.Value(), clock);
    std::mt19937 random(std::random_device{}());
    const std::string tables[] = {"Bronze 1/2", "Gold 25/50"};
    while (true) {
        // Draws 1 to 3, for the three guests the parent creates before the first writer starts.
        const int64_t account = 1 + static_cast<int64_t>(random() % 3);
        const Currency currency = random() % 2 ? Currency::Cash : Currency::Fun;
        // 0.01 to 50.00. The added 1 keeps zero out, as the ledger refuses it.
        const Decimal chips = Decimal::Divide(Decimal(static_cast<int64_t>(1 + random() % 5000)), 100).value();
        const std::string& table = tables[random() % 2];
        // Only a starting value, since a Result must hold something; every branch of the switch
        // replaces it.
        Result<LedgerEntry, LedgerError> entry = LedgerError::Storage;
        switch (random() % 4) {
            case 0: entry = ledger.Apply({account, currency, chips, LedgerReason::Bonus, "kill", false}); break;
            case 1: entry = ledger.Apply({account, currency, chips.Negate(), LedgerReason::Adjustment, "kill", false}); break;
            case 2: entry = ledger.BuyIn(account, currency, chips, table); break;
            default: entry = ledger.CashOut(account, currency, chips, table); break;
        }
        // Refusals are normal here, for instance a debit larger than the balance. They commit
        // nothing, so nothing is reported.
        if (!entry) continue;
        const std::string line = kCommitted + std::to_string(entry->Id) + "\n";
        // A direct write hands the line to the kernel before the next change starts. A buffered
        // stream could still hold it when SIGKILL arrives, and the parent would never learn of a
        // change that was committed.
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
    }
}
// Runs during static initialisation, before main. The name has to match the one given to
// ReexecChild::Start below.
[[maybe_unused]] const bool servesWriter = ReexecChild::Serve("ledger-killed-writer", &WriteUntilKilled);
}  // namespace

TEST(LedgerKill, EveryCommittedChangeSurvivesAndNoneIsHalfApplied) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ScopedTempDir dir;
    const std::string path = dir.File("backend.db");
    {
        // The inner block closes the database before the first writer opens it. The same file then
        // serves all 20 kills, so each round builds on what the earlier ones left.
        ManualClock clock;
        BackendDatabase::Opened created = BackendDatabase::Open(path, clock);
        ASSERT_TRUE(created) << created.Error();
        ChipLedger ledger(*created.Value(), clock);
        Accounts accounts(*created.Value(), ledger, clock);
        for (const char* device : {"one", "two", "three"}) {
            Accounts::NewAccount guest;
            guest.Name = "Guest";
            guest.DeviceId = device;
            ASSERT_TRUE(accounts.Create(guest));
        }
    }

    std::set<int64_t> committed;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        ReexecChild::Process writer = ReexecChild::Start("ledger-killed-writer", {std::string(kPathVariable) + "=" + path});
        ASSERT_TRUE(writer.Started());
        // Waiting for 1 to 60 reports varies how far the writer gets; the kill then lands wherever
        // the writer happens to be in its next change.
        const int wanted = 1 + static_cast<int>(random() % 60);
        for (int seen = 0; seen < wanted;) {
            const std::optional<std::string> line = writer.ReadLine(std::chrono::seconds(30));
            ASSERT_TRUE(line) << "the writer stopped: " << writer.Wait(std::chrono::seconds(1)).output;
            // Other output of the writer is skipped and does not count towards the wanted number.
            if (line->rfind(kCommitted, 0) != 0) continue;
            committed.insert(std::stoll(line->substr(std::string(kCommitted).size())));
            ++seen;
        }
        writer.Kill(SIGKILL);
        const ReexecChild::Result ended = writer.Wait(std::chrono::seconds(30));
        // Makes sure the kill ended the process; a writer that had already quit with code 2 or 3
        // would make the round meaningless.
        ASSERT_EQ(ended.signal, SIGKILL) << ended.output;
        // The writer went on after the last line read above, so its remaining output is searched
        // for further commits. Ids seen before do no harm in a set.
        for (size_t at = ended.output.find(kCommitted); at != std::string::npos; at = ended.output.find(kCommitted, at + 1)) {
            const size_t end = ended.output.find('\n', at);
            const size_t number = at + std::string(kCommitted).size();
            // A number counts only if its newline arrived: a report of 123 cut short to "committed
            // 12" would otherwise name a different change.
            if (end != std::string::npos) committed.insert(std::stoll(ended.output.substr(number, end - number)));
        }

        ManualClock clock;
        BackendDatabase::Opened reopened = BackendDatabase::Open(path, clock);
        ASSERT_TRUE(reopened) << reopened.Error();
        BackendDatabase& database = *reopened.Value();
        SqlStatement check = database.Prepare("PRAGMA integrity_check");
        ASSERT_EQ(check.Next(), SqlStatement::Step::Row);
        EXPECT_EQ(check.Text(0), "ok");
        const LedgerAudit audit = ChipLedger(database, clock).Audit();
        ASSERT_TRUE(audit.Balanced()) << testing::PrintToString(audit.Faults);
        // The set grows over all rounds, so every reopening also checks the changes committed
        // before earlier kills.
        for (int64_t id : committed) {
            SqlStatement row = database.Prepare("SELECT 1 FROM ledger WHERE id = ?1");
            row.Bind(1, id);
            ASSERT_EQ(row.Next(), SqlStatement::Step::Row) << "committed change " << id << " was lost";
        }
    }
    // Each of the 20 rounds waits for at least one report, so fewer ids would mean that reports
    // were miscounted or ids reused.
    EXPECT_GE(committed.size(), 20u);
}
