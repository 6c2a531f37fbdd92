#pragma once
// The stored accounts: creating one (with its sign-up chips, in one transaction), finding one,
// and the changes a player or an operator may make. Every text is checked by AccountRules before
// it is stored. Secrets stay out of Account: the password hash is read only for a sign-in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/Account.h"
#include "backend/AccountError.h"
#include "backend/BackendDatabase.h"
#include "backend/ChipLedger.h"
#include "backend/Clock.h"
#include "backend/Result.h"

class Accounts {
public:
    struct NewAccount {
        Account::Kind Type = Account::Kind::Guest;
        std::string Name;
        std::string Email;         // as given; stored in lower case
        std::string PasswordHash;  // e-mail accounts only
        std::string FacebookId;    // Facebook accounts only
        bool EmailVerified = false;
        std::string Picture;
        std::string DeviceId;
        std::string DeviceType;
        std::string DeviceToken;
    };

    static constexpr size_t PlayerIdLength = 8;

    Accounts(BackendDatabase& database, ChipLedger& ledger, const Clock& clock);

    Result<Account, AccountError> Create(const NewAccount& account);

    // None for no such account (and for a storage failure, which is logged).
    std::optional<Account> Find(int64_t id) const;
    std::optional<Account> FindGuest(std::string_view deviceId) const;
    // `email` in any letter case.
    std::optional<Account> FindByEmail(std::string_view email) const;
    std::optional<Account> FindByFacebookId(std::string_view facebookId) const;
    // Empty when the account has no password.
    std::string PasswordHash(int64_t id) const;

    Result<Account, AccountError> SetNickname(int64_t id, std::string_view nickname);
    Result<Account, AccountError> SetPicture(int64_t id, std::string_view address);
    // A blocked account also loses its session; `message` is what it is told when it signs in.
    Result<Account, AccountError> SetBlocked(int64_t id, bool blocked, std::string_view message);
    Result<Account, AccountError> MarkEmailVerified(int64_t id);
    Result<Account, AccountError> SetPasswordHash(int64_t id, const std::string& hash);
    // The device a player signed in from; a guest keeps its device id, which is its identity.
    Result<Account, AccountError> SetDevice(int64_t id, std::string_view deviceId, std::string_view deviceType,
                                            std::string_view deviceToken);

private:
    std::optional<AccountError> CheckNew(const NewAccount& account) const;
    Result<Account, AccountError> Updated(int64_t id, SqlStatement& update);

    BackendDatabase& database_;
    ChipLedger& ledger_;
    const Clock& clock_;
};
