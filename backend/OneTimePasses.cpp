/*
 * Issue makes a random pass, stores its digest with the account, purpose and expiry, and hands the
 * pass itself to the caller. Redeem digests the offered text, finds the row by that digest and
 * marks it used. Both work inside one SqlTransaction and return a value only after its commit.
 * IssuedSince just counts rows, so it depends on how long Issue leaves old ones in the table.
 */
#include "backend/OneTimePasses.h"

#include "backend/SecretDigest.h"
#include "backend/SecureRandom.h"
#include "backend/SqlTransaction.h"
#include "engine/Log.h"

namespace {
// These words are stored in the purpose column and matched by the queries; changing one makes
// passes already issued under it unredeemable.
const char* PurposeName(OneTimePasses::Purpose purpose) {
    return purpose == OneTimePasses::Purpose::SignIn ? "sign-in" : "reset-password";
}
}  // namespace

int64_t OneTimePasses::LifetimeSeconds(Purpose purpose) {
    return purpose == Purpose::SignIn ? SignInLifetimeSeconds : ResetLifetimeSeconds;
}

std::optional<std::string> OneTimePasses::Issue(int64_t accountId, Purpose purpose) {
    const int64_t now = clock_.NowSeconds();
    std::string pass = SecureRandom::Token(PassBytes);
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return std::nullopt;
    // Old rows are deleted as part of issuing a new pass. A reset pass issued at 0 expires at 3600
    // and goes with the first issue after 3600 + 604800 = 608400.
    SqlStatement purge = database_.Prepare("DELETE FROM one_time_passes WHERE expires_at < ?1");
    purge.Bind(1, now - KeepSeconds);
    SqlStatement insert = database_.Prepare(
        "INSERT INTO one_time_passes (digest, account_id, purpose, created_at, expires_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, SecretDigest::Of(pass))
        .Bind(2, accountId)
        .Bind(3, PurposeName(purpose))
        .Bind(4, now)
        .Bind(5, now + LifetimeSeconds(purpose));
    if (!purge.Run() || !insert.Run()) {
        Log::Error("one-time passes: storing a pass failed: ", database_.ErrorMessage());
        return std::nullopt;
    }
    if (!transaction.Commit()) return std::nullopt;
    return pass;
}

std::optional<int64_t> OneTimePasses::Redeem(std::string_view pass, Purpose purpose) {
    // Text over 2 * 32 = 64 bytes is turned away before any digest or database work.
    if (pass.empty() || pass.size() > MaxPassBytes) return std::nullopt;
    const int64_t now = clock_.NowSeconds();
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return std::nullopt;
    int64_t accountId = 0;
    int64_t expiresAt = 0;
    bool spent = false;
    {
        // The purpose is part of the lookup, so a sign-in pass offered as a reset pass counts as
        // unknown. The enclosing block ends the statement's life before the update and the commit;
        // the values needed later are copied out.
        SqlStatement select = database_.Prepare(
            "SELECT account_id, expires_at, used_at IS NOT NULL FROM one_time_passes WHERE digest = ?1 "
            "AND purpose = ?2");
        select.Bind(1, SecretDigest::Of(pass)).Bind(2, PurposeName(purpose));
        if (select.Next() != SqlStatement::Step::Row) {
            Log::Info("one-time passes: an unknown ", PurposeName(purpose), " pass was offered");
            return std::nullopt;
        }
        accountId = select.Integer(0);
        expiresAt = select.Integer(1);
        spent = select.Integer(2) != 0;
    }
    // The expiry second is already too late: a reset pass issued at 1000 works up to 4599 and is
    // refused at 4600.
    if (spent || now >= expiresAt) {
        Log::Info("one-time passes: a spent or expired ", PurposeName(purpose), " pass of account ", accountId,
                  " was offered");
        return std::nullopt;
    }
    SqlStatement spend = database_.Prepare("UPDATE one_time_passes SET used_at = ?2 WHERE digest = ?1");
    spend.Bind(1, SecretDigest::Of(pass)).Bind(2, now);
    if (!spend.Run()) {
        Log::Error("one-time passes: spending a pass failed: ", spend.ErrorMessage());
        return std::nullopt;
    }
    // The account is named only once used_at is committed; otherwise a caller could act on a pass
    // that still works.
    if (!transaction.Commit()) return std::nullopt;
    return accountId;
}

int64_t OneTimePasses::IssuedSince(int64_t accountId, Purpose purpose, int64_t since) const {
    SqlStatement count = database_.Prepare(
        "SELECT COUNT(*) FROM one_time_passes WHERE account_id = ?1 AND purpose = ?2 AND created_at >= ?3");
    count.Bind(1, accountId).Bind(2, PurposeName(purpose)).Bind(3, since);
    if (count.Next() != SqlStatement::Step::Row) {
        Log::Error("one-time passes: counting passes failed: ", count.ErrorMessage());
        // A caller that only compares the count with an upper limit would take -1 for few passes,
        // so it has to be tested first.
        return -1;
    }
    return count.Integer(0);
}
