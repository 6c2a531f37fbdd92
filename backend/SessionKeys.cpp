/*
 * Keeps one digest in an account's row: Issue overwrites it, IsCurrent compares with it and Revoke
 * clears it. The plain key leaves only as the result of Issue. A lost key cannot be read back,
 * only replaced.
 */
#include "backend/SessionKeys.h"

#include <sodium.h>

#include "backend/SecretDigest.h"
#include "backend/SecureRandom.h"
#include "engine/Log.h"

std::optional<std::string> SessionKeys::Issue(int64_t accountId) {
    std::string key = SecureRandom::Token(KeyBytes);
    SqlStatement update = database_.Prepare(
        "UPDATE accounts SET session_digest = ?2, session_started_at = ?3 WHERE id = ?1 AND blocked = 0");
    update.Bind(1, accountId).Bind(2, SecretDigest::Of(key)).Bind(3, clock_.NowSeconds());
    if (!update.Run()) {
        Log::Error("session keys: storing a key failed: ", update.ErrorMessage());
        return std::nullopt;
    }
    // No changed row means the id is unknown or the account is blocked, so the key was not stored.
    if (database_.Changes() == 0) return std::nullopt;
    return key;
}

bool SessionKeys::IsCurrent(int64_t accountId, std::string_view key) const {
    // An issued key is 64 hex digits, so longer text cannot match and is refused before the query
    // and the hashing.
    if (key.empty() || key.size() > MaxKeyBytes) return false;
    SqlStatement select =
        database_.Prepare("SELECT session_digest FROM accounts WHERE id = ?1 AND session_digest IS NOT NULL");
    select.Bind(1, accountId);
    if (select.Next() != SqlStatement::Step::Row) return false;
    const std::string stored = select.Text(0);
    const std::string offered = SecretDigest::Of(key);
    // sodium_memcmp takes one length for both sides, so the sizes must agree first; its time does
    // not tell where the texts differ.
    return stored.size() == offered.size() && sodium_memcmp(stored.data(), offered.data(), stored.size()) == 0;
}

void SessionKeys::Revoke(int64_t accountId) {
    SqlStatement update = database_.Prepare("UPDATE accounts SET session_digest = NULL WHERE id = ?1");
    update.Bind(1, accountId);
    if (!update.Run()) Log::Error("session keys: revoking a key failed: ", update.ErrorMessage());
}
