/*
 * Opens the SQLite file and passes statements and queries on to its one connection. Open goes in a
 * fixed order: create the file, connect, check and configure, then migrate; a failure at any step
 * returns its reason with the path in front. LastInsertId and Changes describe the connection's
 * latest work, so callers read them right after the statement they mean.
 */
#include "backend/BackendDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "backend/BackendSchema.h"
#include "backend/SchemaMigrator.h"

namespace {
// Created private before SQLite opens it (its journal files take the same mode): the file holds
// password hashes and the chips of every player.
bool CreatePrivately(const std::string& path) {
    // The mode applies only when the file is created; an existing file keeps its contents and its
    // permissions.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Gives the empty string for a failed statement, no row or NULL. The text is copied before
// finalize, which frees SQLite's buffer.
std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_text(statement, 0))
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return text;
}

// The connection's settings; the reason when one does not take.
std::optional<std::string> Configure(sqlite3* db) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    // Comes before the settings because switching to the write-ahead log can write to the file.
    if (FirstText(db, "PRAGMA quick_check") != "ok") return "the file is damaged or is not a database";
    if (FirstText(db, "PRAGMA journal_mode=WAL") != "wal") return "the write-ahead log cannot be used";
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        FirstText(db, "PRAGMA synchronous") != "2")
        return "full sync cannot be set";
    // SQLite keeps this setting per connection, so it is made on every open.
    if (sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
        FirstText(db, "PRAGMA foreign_keys") != "1")
        return "foreign keys cannot be enforced";
    return std::nullopt;
}
}  // namespace

BackendDatabase::Opened BackendDatabase::Open(const std::string& path, const Clock& clock) {
    return Open(path, clock, BackendSchema::Steps());
}

BackendDatabase::Opened BackendDatabase::Open(const std::string& path, const Clock& clock,
                                              std::span<const MigrationStep> steps) {
    const std::string where = "back-end database \"" + path + "\": ";
    if (!CreatePrivately(path)) return where + "cannot create or open the file";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the text is copied first.
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return where + reason;
    }
    // From here the object owns the connection, so the two returns below close it. The private
    // constructor rules out make_unique.
    std::unique_ptr<BackendDatabase> database(new BackendDatabase(db, path));
    if (std::optional<std::string> fault = Configure(db)) return where + *fault;
    if (std::optional<std::string> fault = SchemaMigrator::Run(*database, steps, clock)) return where + *fault;
    return database;
}

BackendDatabase::BackendDatabase(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), statements_(std::make_unique<SqlStatementCache>(db)) {}

BackendDatabase::~BackendDatabase() {
    // Reset by hand because members are destroyed only after this body, and sqlite3_close refuses
    // a connection that still has unfinalized statements.
    statements_.reset();
    sqlite3_close(db_);
}

SqlStatement BackendDatabase::Prepare(SqlText sql) const { return SqlStatement(db_, *statements_, sql); }

bool BackendDatabase::Execute(SqlText sql) { return sqlite3_exec(db_, sql.Text(), nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string BackendDatabase::ErrorMessage() const { return sqlite3_errmsg(db_); }

int64_t BackendDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int BackendDatabase::Changes() const { return sqlite3_changes(db_); }

int BackendDatabase::SchemaVersion() const { return SchemaMigrator::AppliedVersion(*this); }
