#pragma once
// Passes the back end mails as links: each works once, for the account it was issued to, for its
// purpose, and only until it expires. Only the pass's digest is stored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/BackendDatabase.h"
#include "backend/Clock.h"

class OneTimePasses {
public:
    enum class Purpose { SignIn, ResetPassword };

    static constexpr size_t PassBytes = 32;
    static constexpr size_t MaxPassBytes = 2 * PassBytes;
    static constexpr int64_t SignInLifetimeSeconds = 24 * 60 * 60;
    static constexpr int64_t ResetLifetimeSeconds = 60 * 60;
    // Spent and expired passes are kept this long after they expire, then deleted.
    static constexpr int64_t KeepSeconds = 7 * 24 * 60 * 60;

    OneTimePasses(BackendDatabase& database, const Clock& clock) : database_(database), clock_(clock) {}

    // The pass to mail, valid for the purpose's lifetime; none when it cannot be stored.
    std::optional<std::string> Issue(int64_t accountId, Purpose purpose);
    // The account the pass was issued to, when it is valid for the purpose; it is spent then.
    std::optional<int64_t> Redeem(std::string_view pass, Purpose purpose);
    // Passes issued to the account for the purpose from `since` (seconds) on, spent or not; -1
    // when they cannot be counted.
    int64_t IssuedSince(int64_t accountId, Purpose purpose, int64_t since) const;

    static int64_t LifetimeSeconds(Purpose purpose);

private:
    BackendDatabase& database_;
    const Clock& clock_;
};
