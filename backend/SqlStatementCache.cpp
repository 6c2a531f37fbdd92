/*
 * Lends out prepared statements: Take removes one from the store or prepares it, and Give cleans
 * it and puts it back. A statement in use is therefore not in the store, and two users of the same
 * text at once get separate copies.
 */
#include "backend/SqlStatementCache.h"

#include <sqlite3.h>

SqlStatementCache::~SqlStatementCache() {
    for (auto& [sql, statements] : kept_) {
        for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    }
}

sqlite3_stmt* SqlStatementCache::Take(const char* sql, int& error) {
    if (auto found = kept_.find(sql); found != kept_.end() && !found->second.empty()) {
        sqlite3_stmt* statement = found->second.back();
        found->second.pop_back();
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long and used often.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_extended_errcode(db_);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void SqlStatementCache::Give(const char* sql, sqlite3_stmt* statement) {
    if (!statement) return;
    // Resetting ends the statement's read or write, so an idle copy holds no lock.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    std::vector<sqlite3_stmt*>& copies = kept_[sql];
    // With four copies already kept, a fifth is finalized instead of stored.
    if (copies.size() >= kCopiesKept) {
        sqlite3_finalize(statement);
        return;
    }
    copies.push_back(statement);
}
