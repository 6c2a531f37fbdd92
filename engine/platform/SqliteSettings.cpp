/*
 * Keeps settings as rows of key, kind and value in an SQLite database, through five prepared
 * statements that live as long as the connection. The constructor opens the given file or, if that
 * fails, an in-memory database. If both fail, the statements stay null and the methods return
 * without effect. Otherwise an access steps one statement and resets it on the way out. On
 * reading, the stored kind must agree with the value's SQLite type, or the row is treated as if it
 * held nothing.
 */
#include "engine/platform/SqliteSettings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace {
// `value` has no declared type, so SQLite applies no conversion to it: the text "12" stays text
// and 1.0 stays a float, which the type checks in ColumnValue depend on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";

// Leaves a statement ready for its next use and releases its read snapshot.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        // Clearing the bindings matters because bound text is not copied: without it the statement
        // would keep pointers to strings that the caller may free.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// SQLITE_STATIC means no copy, so `text` must live until the statement is reset. The explicit
// length keeps embedded NUL characters.
bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

// Kind names are string literals, so they can be bound without a copy.
bool BindKind(sqlite3_stmt* statement, int index, StoredSettings::Kind kind) {
    return sqlite3_bind_text(statement, index, StoredSettings::KindName(kind), -1, SQLITE_STATIC) == SQLITE_OK;
}

bool BindValue(sqlite3_stmt* statement, int index, const StoredSettings::Value& value) {
    switch (StoredSettings::KindOf(value)) {
        case StoredSettings::Kind::String: return BindText(statement, index, std::get<std::string>(value));
        case StoredSettings::Kind::Int:
            return sqlite3_bind_int(statement, index, std::get<std::int32_t>(value)) == SQLITE_OK;
        case StoredSettings::Kind::Float:
            return sqlite3_bind_double(statement, index, std::get<float>(value)) == SQLITE_OK;
    }
    return false;
}

std::optional<StoredSettings::Kind> KindFromName(const unsigned char* name) {
    // The name is null when the column holds NULL. That and an unknown name give nullopt, which
    // Load reports as a malformed entry.
    if (!name) return std::nullopt;
    for (auto kind : {StoredSettings::Kind::String, StoredSettings::Kind::Int, StoredSettings::Kind::Float}) {
        if (std::string_view(reinterpret_cast<const char*>(name)) == StoredSettings::KindName(kind)) return kind;
    }
    return std::nullopt;
}

// The value column of a row, if it really is of the row's kind.
std::optional<StoredSettings::Value> ColumnValue(sqlite3_stmt* statement, int index, StoredSettings::Kind kind) {
    // Read before the value is fetched, since fetching may convert the column and make its type
    // meaningless.
    const int type = sqlite3_column_type(statement, index);
    std::optional<StoredSettings::Value> value;
    if (kind == StoredSettings::Kind::String && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        // Asked for after the text, so that it is the length of the UTF-8 form just returned.
        const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, index));
        value.emplace(std::in_place_type<std::string>, text ? std::string(text, size) : std::string());
    } else if (kind == StoredSettings::Kind::Int && type == SQLITE_INTEGER) {
        // Read as 64 bits so that an oversized number is noticed: 3000000000 is refused instead of
        // being cut to 32 bits.
        const sqlite3_int64 number = sqlite3_column_int64(statement, index);
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            value.emplace(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(number));
    } else if (kind == StoredSettings::Kind::Float && type == SQLITE_FLOAT) {
        const double number = sqlite3_column_double(statement, index);
        // A finite double such as 1e300 does not fit a float, and casting it would be undefined.
        // Infinities pass because float can hold them.
        if (!std::isfinite(number) || std::fabs(number) <= FLT_MAX)
            value.emplace(std::in_place_type<float>, static_cast<float>(number));
    }
    return value;
}

// Created private before SQLite opens it (SQLite gives its journal files the same mode): the
// settings hold session keys.
void CreatePrivately(const std::string& path) {
    // Without O_TRUNC an existing database keeps its content. A failure is not reported here,
    // because opening the database then shows whether the path is usable.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}
}  // namespace

SqliteSettings::SqliteSettings(const std::string& path) {
    CreatePrivately(path);
    std::string error = Open(path);
    if (error.empty()) {
        // Set only for the file; the in-memory fallback leaves it alone.
        persistent_ = true;
        return;
    }
    Log::Error("stored settings: cannot use \"", path, "\" (", error,
               "); falling back to in-memory settings, so nothing is kept after this run");
    error = Open(":memory:");
    if (!error.empty()) Log::Error("stored settings: in-memory settings failed too (", error, "); nothing is stored");
}

SqliteSettings::~SqliteSettings() { Close(); }

std::string SqliteSettings::Open(const std::string& location) {
    std::string error;
    // Copies the message before Close, because the text belongs to the connection. SQLite usually
    // leaves a handle even when opening fails, so that case needs closing too.
    auto fail = [&](const char* step) {
        error = std::string(step) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        Close();
        return error;
    };
    if (sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return fail("open");
    // Waits up to a second for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db_, 1000);
    // WAL with a full sync per commit: each change is on the disk when its statement returns.
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("journal");
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("sync");

    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return fail("check");
    // A sound database gives the single row "ok"; otherwise the rows describe problems. The text
    // belongs to the statement, so it is compared before the finalize.
    const bool healthy = sqlite3_step(check) == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        // Closed directly and not through `fail`: the check itself ran without an SQLite error, so
        // there is no message to quote.
        Close();
        return "the file is damaged";
    }

    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("create table");
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT kind, value FROM settings WHERE key = ?1"},
        {&exists_, "SELECT 1 FROM settings WHERE key = ?1"},
        {&upsert_, "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
    };
    // If one statement cannot be prepared, Close finalizes those already made, so either all five
    // are usable or all are null.
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            return fail("prepare");
    }
    return error;
}

void SqliteSettings::Close() {
    // Statements go before the connection, since sqlite3_close refuses while one is left.
    // Finalizing null does nothing, so this also works after a partial Open or an earlier Close.
    for (sqlite3_stmt** statement : {&select_, &exists_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

// Expects a bound statement and leaves the reset to the caller's ResetOnExit, so the error message
// is read before the reset.
bool SqliteSettings::Run(sqlite3_stmt* statement, const char* action, const std::string& key) const {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE || result == SQLITE_ROW) return true;
    Log::Warning("stored settings: ", action, " \"", key, "\" failed: ", sqlite3_errmsg(db_));
    return false;
}

std::optional<StoredSettings::Value> SqliteSettings::Load(const std::string& key) const {
    if (!select_) return std::nullopt;
    // Declared before the first bind, so a failed bind is cleaned up as well.
    ResetOnExit reset{select_};
    if (!BindText(select_, 1, key)) {
        Log::Warning("stored settings: reading \"", key, "\" failed: ", sqlite3_errmsg(db_));
        return std::nullopt;
    }
    const int result = sqlite3_step(select_);
    // No row means that the key was never stored or was deleted, which is normal and not logged.
    if (result == SQLITE_DONE) return std::nullopt;
    if (result != SQLITE_ROW) {
        Log::Warning("stored settings: reading \"", key, "\" failed: ", sqlite3_errmsg(db_));
        return std::nullopt;
    }
    std::optional<Value> value;
    if (std::optional<Kind> kind = KindFromName(sqlite3_column_text(select_, 0))) value = ColumnValue(select_, 1, *kind);
    if (!value) Log::Warning("stored settings: the stored entry \"", key, "\" is malformed; using the default");
    return value;
}

void SqliteSettings::Store(const std::string& key, const Value& value) {
    if (!upsert_) return;
    ResetOnExit reset{upsert_};
    // The numbers match ?1 to ?3 in the SQL. The kind is written along with the value, so saving a
    // string over an int changes both together.
    if (!BindText(upsert_, 1, key) || !BindKind(upsert_, 2, KindOf(value)) || !BindValue(upsert_, 3, value)) {
        Log::Warning("stored settings: saving \"", key, "\" failed: ", sqlite3_errmsg(db_));
        return;
    }
    Run(upsert_, "saving", key);
}

bool SqliteSettings::HasKey(const std::string& key) const {
    if (!exists_) return false;
    ResetOnExit reset{exists_};
    // Looks only for the row, so it is true even for an entry that Load rejects as malformed. A
    // failure counts as no key.
    return BindText(exists_, 1, key) && sqlite3_step(exists_) == SQLITE_ROW;
}

void SqliteSettings::DeleteKey(const std::string& key) {
    if (!delete_) return;
    ResetOnExit reset{delete_};
    if (!BindText(delete_, 1, key)) {
        Log::Warning("stored settings: deleting \"", key, "\" failed: ", sqlite3_errmsg(db_));
        return;
    }
    // Deleting a key that does not exist also completes normally and logs nothing.
    Run(delete_, "deleting", key);
}

void SqliteSettings::DeleteAll() {
    if (!deleteAll_) return;
    ResetOnExit reset{deleteAll_};
    // There is no key to bind; "every entry" only fills the key's place in the log line.
    Run(deleteAll_, "deleting", "every entry");
}

// Every change was committed with a full sync when it was made.
void SqliteSettings::Save() {}
