#pragma once
// One session key per account: a sign-in issues a fresh one and the one before stops working
// (the player signed in elsewhere). Only the key's digest is stored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/BackendDatabase.h"
#include "backend/Clock.h"

class SessionKeys {
public:
    static constexpr size_t KeyBytes = 32;
    static constexpr size_t MaxKeyBytes = 2 * KeyBytes;

    SessionKeys(BackendDatabase& database, const Clock& clock) : database_(database), clock_(clock) {}

    // None when there is no such account or the key cannot be stored.
    std::optional<std::string> Issue(int64_t accountId);
    bool IsCurrent(int64_t accountId, std::string_view key) const;
    void Revoke(int64_t accountId);

private:
    BackendDatabase& database_;
    const Clock& clock_;
};
