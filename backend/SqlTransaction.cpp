#include "backend/SqlTransaction.h"

#include <sqlite3.h>

#include "backend/BackendDatabase.h"
#include "engine/Log.h"

SqlTransaction::SqlTransaction(BackendDatabase& database) : db_(database.Handle()) {
    nested_ = sqlite3_get_autocommit(db_) == 0;
    const char* begin = nested_ ? "SAVEPOINT nested" : "BEGIN IMMEDIATE";
    active_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!active_) Log::Error("back-end database: cannot start a transaction: ", sqlite3_errmsg(db_));
}

SqlTransaction::~SqlTransaction() {
    if (active_) RollBack();
}

bool SqlTransaction::Commit() {
    if (!active_) return false;
    const char* commit = nested_ ? "RELEASE nested" : "COMMIT";
    if (sqlite3_exec(db_, commit, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("back-end database: commit failed: ", sqlite3_errmsg(db_));
        RollBack();
        return false;
    }
    active_ = false;
    return true;
}

void SqlTransaction::RollBack() {
    active_ = false;
    // SQLite may have rolled the whole transaction back already (after a full disk, say): then
    // there is nothing left to undo and these report so harmlessly.
    if (nested_) {
        sqlite3_exec(db_, "ROLLBACK TO nested", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE nested", nullptr, nullptr, nullptr);
    } else if (sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}
