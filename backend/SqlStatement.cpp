/*
 * Binds values to one SQLite statement, steps it and reads its columns. The statement is either
 * prepared here and finalized at the end, or borrowed from a cache and given back. A failed bind
 * stays in error_ and makes Next refuse to step, which is why a chain of Bind calls needs no
 * checks of its own. The column readers look at the current row, so they are for use after Next
 * has returned Row and before the next step.
 */
#include "backend/SqlStatement.h"

#include <sqlite3.h>

#include "backend/SqlStatementCache.h"

SqlStatement::SqlStatement(sqlite3* db, SqlText sql) : db_(db) {
    const int result = sqlite3_prepare_v2(db_, sql.Text(), -1, &statement_, nullptr);
    if (result != SQLITE_OK) {
        // Read at once, before another call on the connection replaces the code.
        error_ = sqlite3_extended_errcode(db_);
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqlStatement::SqlStatement(sqlite3* db, SqlStatementCache& cache, SqlText sql)
    : db_(db), cache_(&cache), sql_(sql.Text()), statement_(cache.Take(sql.Text(), error_)) {}

SqlStatement::~SqlStatement() {
    if (cache_) {
        cache_->Give(sql_, statement_);
    } else {
        sqlite3_finalize(statement_);
    }
}

// The source keeps its cache pointer but loses its statement; Give and sqlite3_finalize both
// ignore null, so its destructor does nothing.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : db_(other.db_), cache_(other.cache_), sql_(other.sql_), statement_(other.statement_), error_(other.error_) {
    other.statement_ = nullptr;
}

// Keeps the first failure, so a later bind in the same chain cannot hide or replace it.
void SqlStatement::NoteBind(int result) {
    if (result != SQLITE_OK && error_ == 0) error_ = result;
}

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
    // An empty view may have no data at all, which SQLite would store as NULL.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary, such as the string BindAmount
    // passes, may be gone before the step.
    if (statement_) NoteBind(sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, int64_t number) {
    if (statement_) NoteBind(sqlite3_bind_int64(statement_, index, number));
    return *this;
}

SqlStatement& SqlStatement::BindAmount(int index, const Decimal& amount) { return Bind(index, amount.ToString()); }

SqlStatement& SqlStatement::BindNull(int index) {
    if (statement_) NoteBind(sqlite3_bind_null(statement_, index));
    return *this;
}

SqlStatement::Step SqlStatement::Next() {
    if (!statement_) {
        // Gives a missing statement an error code, so that ErrorMessage does not answer "no error"
        // after a failed step.
        if (error_ == 0) error_ = SQLITE_MISUSE;
        return Step::Failed;
    }
    if (error_ != 0) return Step::Failed;
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return Step::Row;
    // SQLite may start a finished statement over when it is stepped again, so callers stop at
    // Done.
    if (result == SQLITE_DONE) return Step::Done;
    error_ = sqlite3_extended_errcode(db_);
    return Step::Failed;
}

bool SqlStatement::Run() {
    Step step = Next();
    while (step == Step::Row) step = Next();
    return step == Step::Done;
}

bool SqlStatement::FailedOnUniqueness() const {
    return error_ == SQLITE_CONSTRAINT_UNIQUE || error_ == SQLITE_CONSTRAINT_PRIMARYKEY;
}

std::string SqlStatement::ErrorMessage() const {
    if (error_ == 0) return "no error";
    // The database's own message names the table or column, never a bound value.
    if (db_ && sqlite3_extended_errcode(db_) == error_) return sqlite3_errmsg(db_);
    return sqlite3_errstr(error_);
}

bool SqlStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string SqlStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // Asked for after the text, because fetching the text may convert the value and change its
    // length. The length also keeps any zero bytes inside the text.
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_, column));
    return text ? std::string(text, size) : std::string();
}

int64_t SqlStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<Decimal> SqlStatement::Amount(int column) const {
    // NULL, integer and real values are refused here, since Text would convert a number to text
    // that might then parse.
    if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) return std::nullopt;
    return Decimal::Parse(Text(column));
}
