#pragma once
// The back end's SQLite file: write-ahead log with a full sync on every commit (a committed change
// survives a killed process or a power cut), foreign keys enforced, schema brought up to date on
// open. A database written by a newer back end, or a damaged one, is refused and left as it is.
// One connection, used from one thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "backend/Clock.h"
#include "backend/MigrationStep.h"
#include "backend/Result.h"
#include "backend/SqlStatement.h"
#include "backend/SqlStatementCache.h"
#include "backend/SqlText.h"

struct sqlite3;

class BackendDatabase {
public:
    using Opened = Result<std::unique_ptr<BackendDatabase>, std::string>;

    // Opens or creates the file with the back end's own migrations.
    static Opened Open(const std::string& path, const Clock& clock);
    static Opened Open(const std::string& path, const Clock& clock, std::span<const MigrationStep> steps);

    ~BackendDatabase();
    BackendDatabase(const BackendDatabase&) = delete;
    BackendDatabase& operator=(const BackendDatabase&) = delete;

    SqlStatement Prepare(SqlText sql) const;
    // Statements without parameters (schema changes); false on failure, with ErrorMessage() set.
    bool Execute(SqlText sql);
    std::string ErrorMessage() const;
    // The row id of this connection's latest insert.
    int64_t LastInsertId() const;
    // Rows changed by this connection's latest statement.
    int Changes() const;

    int SchemaVersion() const;
    const std::string& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

private:
    BackendDatabase(sqlite3* db, std::string path);

    sqlite3* db_;
    std::string path_;
    // Statements are kept prepared for their next use; finalized before the connection closes.
    std::unique_ptr<SqlStatementCache> statements_;
};
