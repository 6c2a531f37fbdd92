// Opening the store: its settings, migrations run once and atomically, and the files it refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "backend/BackendDatabase.h"
#include "backend/BackendSchema.h"
#include "tests/backend/ManualClock.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// Runs constant SQL on the file behind the store's back, as an operator or another program would.
void Tamper(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The caller owns the message of sqlite3_exec. It was printed above, before it is freed here,
    // and freeing null does nothing.
    sqlite3_free(error);
    // Closed before returning, so the next Open finds no other connection on the file.
    sqlite3_close(db);
}

// Reads the first column as text, which is why numeric settings are compared with "1" and "2". No
// row gives an empty string.
std::string Pragma(const BackendDatabase& database, SqlText sql) {
    SqlStatement pragma = database.Prepare(sql);
    return pragma.Next() == SqlStatement::Step::Row ? pragma.Text(0) : "";
}

// A query that yields no row gives -1, which no COUNT can return, so a failed query cannot pass
// for the 0 that a test expects.
int64_t Count(const BackendDatabase& database, SqlText sql) {
    SqlStatement count = database.Prepare(sql);
    return count.Next() == SqlStatement::Step::Row ? count.Integer(0) : -1;
}

// Without IF NOT EXISTS the statement fails on a second run, so applying this step twice could not
// go unnoticed.
bool CreateFirst(BackendDatabase& database) { return database.Execute("CREATE TABLE first (x INTEGER) STRICT"); }
// Creates its table, then fails: the table must not outlive the failure.
bool CreateSecondThenFail(BackendDatabase& database) {
    // The insert runs only once the table is there, and fails because no table is named missing.
    // That leaves real work to undo.
    return database.Execute("CREATE TABLE second (x INTEGER) STRICT") && database.Execute("INSERT INTO missing VALUES (1)");
}
// Uses the same table name as the failing step: had that table stayed behind, this CREATE would
// fail.
bool CreateSecond(BackendDatabase& database) { return database.Execute("CREATE TABLE second (x INTEGER) STRICT"); }
}  // namespace

TEST(BackendDatabase, ANewFileIsDurableEnforcesKeysAndIsPrivate) {
    ScopedTempDir dir;
    ManualClock clock;
    const std::string path = dir.File("backend.db");
    BackendDatabase::Opened opened = BackendDatabase::Open(path, clock);
    ASSERT_TRUE(opened) << opened.Error();
    const BackendDatabase& database = *opened.Value();
    // SQLite keeps WAL mode in the file, but synchronous and foreign_keys belong to a connection,
    // so they have to be read through the store's own.
    EXPECT_EQ(Pragma(database, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Pragma(database, "PRAGMA synchronous"), "2") << "FULL";
    EXPECT_EQ(Pragma(database, "PRAGMA foreign_keys"), "1");
    // Steps are numbered from 1 without gaps, so the last version equals the number of steps.
    EXPECT_EQ(database.SchemaVersion(), static_cast<int>(BackendSchema::Steps().size()));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits; 0600 is read and write for the owner and nothing for
    // anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds password hashes";
}

TEST(BackendDatabase, ReopeningAppliesNothingTwice) {
    ScopedTempDir dir;
    ManualClock clock;
    const std::string path = dir.File("backend.db");
    // Declared outside the block below, whose end closes the first store before the file is opened
    // again.
    int64_t tables = 0;
    {
        BackendDatabase::Opened first = BackendDatabase::Open(path, clock);
        ASSERT_TRUE(first) << first.Error();
        tables = Count(*first.Value(), "SELECT COUNT(*) FROM holdem_tables");
        // With no seeded tables, an unchanged count would prove nothing.
        ASSERT_GT(tables, 0);
    }
    // A step applied by the second Open would be stamped an hour later.
    clock.Advance(3600);
    BackendDatabase::Opened again = BackendDatabase::Open(path, clock);
    ASSERT_TRUE(again) << again.Error();
    EXPECT_EQ(Count(*again.Value(), "SELECT COUNT(*) FROM holdem_tables"), tables) << "the seed ran twice";
    EXPECT_EQ(Count(*again.Value(), "SELECT COUNT(*) FROM schema_migrations"),
              static_cast<int64_t>(BackendSchema::Steps().size()));
    // A new ManualClock stands where clock stood before it moved, so even the latest stamp must
    // date from the first Open.
    EXPECT_EQ(Count(*again.Value(), "SELECT MAX(applied_at) FROM schema_migrations"), ManualClock().NowSeconds());
}

TEST(BackendDatabase, ADatabaseOfANewerBackEndIsRefusedAndLeftAsItIs) {
    ScopedTempDir dir;
    ManualClock clock;
    const std::string path = dir.File("backend.db");
    // The opened store is a temporary and is gone at the end of this statement, before Tamper
    // writes to the file.
    ASSERT_TRUE(BackendDatabase::Open(path, clock));
    // One past the last step this program knows, so it follows the history without a gap and only
    // its being newer can be refused.
    const std::string newer = std::to_string(BackendSchema::Steps().size() + 1);
    Tamper(path, "INSERT INTO schema_migrations (version, summary, applied_at) VALUES (" + newer + ", 'later', 0)");

    BackendDatabase::Opened refused = BackendDatabase::Open(path, clock);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().find("schema version " + newer), std::string::npos) << refused.Error();
    EXPECT_NE(refused.Error().find("newer back end"), std::string::npos) << refused.Error();
    EXPECT_NE(refused.Error().find(path), std::string::npos) << refused.Error();

    // Taking out the one added row must bring back a history that opens.
    Tamper(path, "DELETE FROM schema_migrations WHERE version = " + newer);
    EXPECT_TRUE(BackendDatabase::Open(path, clock)) << "the refused file was changed";
}

TEST(BackendDatabase, AFailedStepIsUndoneWholeAndRunsAgainOnceFixed) {
    ScopedTempDir dir;
    ManualClock clock;
    const std::string path = dir.File("steps.db");
    const MigrationStep failing[] = {{1, "first", &CreateFirst}, {2, "second", &CreateSecondThenFail}};
    BackendDatabase::Opened refused = BackendDatabase::Open(path, clock, failing);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().find("migration step 2 (second) failed"), std::string::npos) << refused.Error();

    const MigrationStep fixed[] = {{1, "first", &CreateFirst}, {2, "second", &CreateSecond}};
    // Opening with the first step alone shows the file before step 2 runs again; with the fixed
    // list, a table named second would be there rightly. It also shows that step 1 and its history
    // row agree, since CreateFirst would fail on a table that already exists.
    const MigrationStep onlyFirst[] = {{1, "first", &CreateFirst}};
    {
        BackendDatabase::Opened atOne = BackendDatabase::Open(path, clock, onlyFirst);
        ASSERT_TRUE(atOne) << atOne.Error();
        EXPECT_EQ(atOne.Value()->SchemaVersion(), 1);
        EXPECT_EQ(Count(*atOne.Value(), "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'second'"), 0)
            << "half of the failed step stayed";
    }
    BackendDatabase::Opened migrated = BackendDatabase::Open(path, clock, fixed);
    ASSERT_TRUE(migrated) << migrated.Error();
    EXPECT_EQ(migrated.Value()->SchemaVersion(), 2);
}

TEST(BackendDatabase, RefusesBadHistoriesBadStepListsAndFilesThatAreNoDatabase) {
    ScopedTempDir dir;
    ManualClock clock;
    const MigrationStep first[] = {{1, "first", &CreateFirst}};
    // Version 3 directly after 1: the list itself is refused, though the file is new.
    const MigrationStep misnumbered[] = {{1, "first", &CreateFirst}, {3, "third", &CreateSecond}};

    const std::string gap = dir.File("gap.db");
    ASSERT_TRUE(BackendDatabase::Open(gap, clock, first));
    // Leaves version 2 as the only entry, a history in which step 1 never ran.
    Tamper(gap, "DELETE FROM schema_migrations; INSERT INTO schema_migrations VALUES (2, 'second', 0)");
    const std::string garbage = dir.File("garbage.db");
    // No SQLite header starts with these bytes. The stream is a temporary, so the file is written
    // and closed before Open reads it.
    std::ofstream(garbage, std::ios::binary) << std::string(8192, '\x5a');

    // The span only points at its steps, so the arrays above must live as long as the cases. The
    // last case has a directory that does not exist, which Open does not create.
    struct Case {
        std::string path;
        std::span<const MigrationStep> steps;
        const char* expected;
    } cases[] = {
        {gap, BackendSchema::Steps(), "gap before version 2"},
        {dir.File("new.db"), misnumbered, "not numbered"},
        {garbage, BackendSchema::Steps(), "damaged"},
        {dir.File("missing/backend.db"), BackendSchema::Steps(), "cannot create or open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        BackendDatabase::Opened opened = BackendDatabase::Open(c.path, clock, c.steps);
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.Error().find(c.expected), std::string::npos) << opened.Error();
    }
}
