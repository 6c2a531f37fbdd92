#pragma once
// One prepared statement, finalized when it goes. Parameters are numbered from 1 and columns from
// 0, as in SQLite. A failed prepare or bind makes the next step fail, so callers check once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/SqlText.h"
#include "engine/Decimal.h"

struct sqlite3;
struct sqlite3_stmt;
class SqlStatementCache;

class SqlStatement {
public:
    enum class Step { Row, Done, Failed };

    SqlStatement(sqlite3* db, SqlText sql);
    // Taken from `cache` and given back to it when it goes.
    SqlStatement(sqlite3* db, SqlStatementCache& cache, SqlText sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) = delete;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    SqlStatement& Bind(int index, std::string_view text);
    SqlStatement& Bind(int index, int64_t number);
    // An amount is stored as its decimal text, never as a floating-point number.
    SqlStatement& BindAmount(int index, const Decimal& amount);
    SqlStatement& BindNull(int index);

    Step Next();
    // Steps until the statement is done; false when a step failed.
    bool Run();

    // The extended SQLite result code of the last failure, and its message.
    int ErrorCode() const { return error_; }
    bool FailedOnUniqueness() const;
    std::string ErrorMessage() const;

    bool IsNull(int column) const;
    std::string Text(int column) const;
    int64_t Integer(int column) const;
    // None when the column does not hold a decimal's text.
    std::optional<Decimal> Amount(int column) const;

private:
    void NoteBind(int result);

    sqlite3* db_ = nullptr;
    SqlStatementCache* cache_ = nullptr;
    const char* sql_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    int error_ = 0;
};
