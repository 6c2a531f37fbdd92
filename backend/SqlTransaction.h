#pragma once
// One all-or-nothing change. The outermost transaction takes the write lock at once (BEGIN
// IMMEDIATE), so it never fails half-way for want of the lock; one opened inside another is a
// savepoint, so a step can be undone on its own and the outer change still commits or not as a
// whole. Whatever is not committed is rolled back when the object goes.
class BackendDatabase;
struct sqlite3;

class SqlTransaction {
public:
    explicit SqlTransaction(BackendDatabase& database);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // False when the transaction could not be started; nothing should be written then.
    bool Active() const { return active_; }
    // False when the commit failed; everything is rolled back then.
    bool Commit();

private:
    void RollBack();

    sqlite3* db_;
    bool nested_ = false;
    bool active_ = false;
};
