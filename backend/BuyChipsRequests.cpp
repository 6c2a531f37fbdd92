/*
 * Stores purchase requests under a random reference and counts an account's recent ones, both
 * against the same table and clock.
 */
#include "backend/BuyChipsRequests.h"

#include "backend/SecureRandom.h"
#include "engine/Log.h"

// The reference is returned only after the row is stored, so a caller never holds one from a
// failed insert. A failure is logged without the e-mail address or mobile number as separate
// fields.
std::optional<std::string> BuyChipsRequests::Record(int64_t accountId, std::string_view email,
                                                    std::string_view mobile) {
    std::string reference = SecureRandom::Code(ReferenceLength);
    SqlStatement insert = database_.Prepare(
        "INSERT INTO buy_chips_requests (reference, account_id, email, mobile, created_at) VALUES (?1, ?2, ?3, ?4, "
        "?5)");
    insert.Bind(1, reference).Bind(2, accountId).Bind(3, email).Bind(4, mobile).Bind(5, clock_.NowSeconds());
    if (!insert.Run()) {
        Log::Error("buy-chips requests: storing a request failed: ", insert.ErrorMessage());
        return std::nullopt;
    }
    return reference;
}

// The bound is inclusive: a request made exactly at since counts. Callers must test for -1 before
// comparing with a limit, since it would look like a very low count.
int64_t BuyChipsRequests::CountSince(int64_t accountId, int64_t since) const {
    SqlStatement count =
        database_.Prepare("SELECT COUNT(*) FROM buy_chips_requests WHERE account_id = ?1 AND created_at >= ?2");
    count.Bind(1, accountId).Bind(2, since);
    if (count.Next() != SqlStatement::Step::Row) {
        Log::Error("buy-chips requests: counting failed: ", count.ErrorMessage());
        return -1;
    }
    return count.Integer(0);
}
