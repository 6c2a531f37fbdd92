#pragma once
// The ways into an account: as a guest by device id, by e-mail and password (registration and
// login), by a Facebook token, and by a one-time pass from a mailed link. A successful sign-in
// gets a fresh session key, which replaces the account's previous one; a blocked account, or an
// e-mail account whose address is not confirmed yet, is found but gets no key.
#include <string>
#include <string_view>

#include "backend/Account.h"
#include "backend/AccountError.h"
#include "backend/Accounts.h"
#include "backend/BackendDatabase.h"
#include "backend/FacebookTokenChecker.h"
#include "backend/OneTimePasses.h"
#include "backend/PasswordHasher.h"
#include "backend/Result.h"
#include "backend/SessionKeys.h"

class AccountSignIn {
public:
    struct Device {
        std::string Id;
        std::string Type;
        std::string Token;
    };

    struct SignedIn {
        Account User;
        // Empty when the account may not play (see Blocked and EmailVerified).
        std::string SessionKey;
        bool Created = false;
    };

    static constexpr size_t MaxFacebookTokenBytes = 4096;
    // A Facebook name that cannot be a name here becomes this one; the player may change it.
    static constexpr const char* FallbackName = "Player";

    AccountSignIn(BackendDatabase& database, Accounts& accounts, SessionKeys& sessions, OneTimePasses& passes,
                  const PasswordHasher& hasher);

    // Facebook sign-in is refused while no checker is set; the checker must outlive this object.
    void SetFacebookChecker(const FacebookTokenChecker* checker) { facebook_ = checker; }

    Result<SignedIn, AccountError> Guest(std::string_view name, const Device& device);
    Result<SignedIn, AccountError> Register(std::string_view name, std::string_view email, std::string_view password,
                                            const Device& device);
    Result<SignedIn, AccountError> Login(std::string_view email, std::string_view password, const Device& device);
    Result<SignedIn, AccountError> Facebook(std::string_view token, const Device& device);
    // A sign-in pass also confirms the e-mail address it was mailed to.
    Result<SignedIn, AccountError> WithPass(std::string_view pass);
    // Spends a reset pass and sets the new password; the account signs in afresh afterwards.
    Result<Account, AccountError> ResetPassword(std::string_view pass, std::string_view password);

private:
    // Records the device and issues a key when the account may play; inside the caller's change.
    Result<SignedIn, AccountError> Finish(const Account& account, const Device* device, bool created);

    BackendDatabase& database_;
    Accounts& accounts_;
    SessionKeys& sessions_;
    OneTimePasses& passes_;
    const PasswordHasher& hasher_;
    const FacebookTokenChecker* facebook_ = nullptr;
};
