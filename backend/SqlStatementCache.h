#pragma once
// Prepared statements kept for their next use: parsing a statement costs more than running most
// of the back end's, and every call runs the same few. A statement goes back reset, without its
// bindings; at most a few copies of each text are kept. One connection, one thread.
#include <cstddef>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqlStatementCache {
public:
    explicit SqlStatementCache(sqlite3* db) : db_(db) {}
    // Finalizes every kept statement; before the connection closes.
    ~SqlStatementCache();
    SqlStatementCache(const SqlStatementCache&) = delete;
    SqlStatementCache& operator=(const SqlStatementCache&) = delete;

    // A kept statement of `sql`, or a new one; null, with the error in `error`, when it does not
    // prepare.
    sqlite3_stmt* Take(const char* sql, int& error);
    void Give(const char* sql, sqlite3_stmt* statement);

private:
    static constexpr size_t kCopiesKept = 4;

    sqlite3* db_;
    // By the text's address: the texts are the program's constants.
    std::unordered_map<const char*, std::vector<sqlite3_stmt*>> kept_;
};
