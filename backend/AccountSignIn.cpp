/*
 * Brings guest, e-mail, Facebook and one-time-pass sign-ins to one result: the account, a session
 * key that may be empty, and whether the account is new. Slow work such as password hashing is
 * done before a SqlTransaction opens, so the write lock is held briefly. Inside it a route finds
 * or creates the account, Finish records the device and issues the key, and Committed makes the
 * changes last. A refusal returns without a commit. Resetting a password follows the same order
 * but issues no key.
 */
#include "backend/AccountSignIn.h"

#include "backend/AccountRules.h"
#include "backend/PlainText.h"
#include "backend/SqlTransaction.h"

namespace {
using SignedIn = AccountSignIn::SignedIn;

// Commits the transaction around a finished sign-in.
Result<SignedIn, AccountError> Committed(SqlTransaction& transaction, Result<SignedIn, AccountError> result) {
    // A success counts only once it is stored, so a failed commit replaces it with Storage. A
    // result without a session key is still a success and is committed, which keeps the device
    // update.
    if (result && !transaction.Commit()) return AccountError::Storage;
    return result;
}
}  // namespace

AccountSignIn::AccountSignIn(BackendDatabase& database, Accounts& accounts, SessionKeys& sessions,
                             OneTimePasses& passes, const PasswordHasher& hasher)
    : database_(database), accounts_(accounts), sessions_(sessions), passes_(passes), hasher_(hasher) {}

// `device` is null when there is nothing to update: the account was just created with its device,
// or the route has none, as with a pass.
Result<SignedIn, AccountError> AccountSignIn::Finish(const Account& account, const Device* device, bool created) {
    SignedIn result{account, "", created};
    if (device) {
        Result<Account, AccountError> updated = accounts_.SetDevice(account.Id, device->Id, device->Type, device->Token);
        if (!updated) return updated.Error();
        result.User = updated.Value();
    }
    // Refers to the account as SetDevice returned it, so the checks below do not rely on the copy
    // the caller read earlier.
    const Account& user = result.User;
    // A blocked or unverified account is returned as a success with an empty SessionKey, so
    // callers must look at the key and not only at the error. The verification rule covers e-mail
    // accounts alone; a Facebook account without an address still gets a key.
    if (user.Blocked || (user.Type == Account::Kind::Email && !user.EmailVerified)) return result;
    std::optional<std::string> key = sessions_.Issue(user.Id);
    if (!key) return AccountError::Storage;
    result.SessionKey = std::move(*key);
    return result;
}

Result<SignedIn, AccountError> AccountSignIn::Guest(std::string_view name, const Device& device) {
    if (!AccountRules::IsDeviceId(device.Id)) return AccountError::InvalidDevice;
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    // The lookup and the creation share one transaction, so that two first visits from the same
    // device do not both create a guest. For a known device the given name is ignored.
    if (std::optional<Account> existing = accounts_.FindGuest(device.Id))
        return Committed(transaction, Finish(*existing, &device, false));
    Accounts::NewAccount guest;
    guest.Type = Account::Kind::Guest;
    guest.Name = std::string(name);
    guest.DeviceId = device.Id;
    guest.DeviceType = device.Type;
    guest.DeviceToken = device.Token;
    Result<Account, AccountError> created = accounts_.Create(guest);
    if (!created) return created.Error();
    return Committed(transaction, Finish(created.Value(), nullptr, true));
}

Result<SignedIn, AccountError> AccountSignIn::Register(std::string_view name, std::string_view email,
                                                       std::string_view password, const Device& device) {
    // The checks run in a fixed order and the first failure decides which message the player sees.
    if (std::optional<AccountError> refused = AccountRules::CheckName(name)) return *refused;
    if (!AccountRules::NormalisedEmail(email)) return AccountError::InvalidEmail;
    if (!AccountRules::IsPassword(password)) return AccountError::InvalidPassword;
    if (!AccountRules::IsDeviceId(device.Id)) return AccountError::InvalidDevice;
    // Spares the cost of hashing for a taken address. It runs outside the transaction, so another
    // sign-up may still get in between; a refusal from Create below is passed on.
    if (accounts_.FindByEmail(email)) return AccountError::EmailTaken;
    // Hashing takes tens of milliseconds: it happens before the write lock is taken.
    std::optional<std::string> hash = hasher_.Hash(password);
    if (!hash) return AccountError::Storage;

    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    Accounts::NewAccount account;
    account.Type = Account::Kind::Email;
    account.Name = std::string(name);
    account.Email = std::string(email);
    account.PasswordHash = std::move(*hash);
    account.DeviceId = device.Id;
    account.DeviceType = device.Type;
    account.DeviceToken = device.Token;
    Result<Account, AccountError> created = accounts_.Create(account);
    if (!created) return created.Error();
    // The device is already in the new row, hence null. While the address is unverified Finish
    // withholds the key, so the result can be a created account with no session.
    return Committed(transaction, Finish(created.Value(), nullptr, true));
}

Result<SignedIn, AccountError> AccountSignIn::Login(std::string_view email, std::string_view password,
                                                    const Device& device) {
    // A malformed address or password skips the lookup and ends in the same error as a wrong one.
    const std::optional<Account> account =
        AccountRules::NormalisedEmail(email) && AccountRules::IsPassword(password) ? accounts_.FindByEmail(email)
                                                                                     : std::nullopt;
    if (!account) {
        // Takes the place of Verify when there is no account, so this path calls the hasher too.
        hasher_.VerifyNothing(password);
        return AccountError::WrongEmailOrPassword;
    }
    // The hash is fetched separately because Account carries no secrets. Verifying before the
    // transaction opens keeps the write lock free meanwhile.
    if (!hasher_.Verify(accounts_.PasswordHash(account->Id), password)) return AccountError::WrongEmailOrPassword;
    // Checked after the password, so only someone who knows it learns that the device was the
    // problem.
    if (!AccountRules::IsDeviceId(device.Id)) return AccountError::InvalidDevice;
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    return Committed(transaction, Finish(*account, &device, false));
}

Result<SignedIn, AccountError> AccountSignIn::Facebook(std::string_view token, const Device& device) {
    if (!facebook_) return AccountError::FacebookUnavailable;
    if (token.empty() || token.size() > MaxFacebookTokenBytes || !PlainText::IsValid(token))
        return AccountError::FacebookRefused;
    if (!AccountRules::IsDeviceId(device.Id)) return AccountError::InvalidDevice;
    // Asked before the transaction opens, so the write lock is not held while the token is
    // checked.
    const std::optional<FacebookTokenChecker::Identity> identity = facebook_->Check(token);
    // The id becomes the key by which the account is found again, so one that breaks the rules is
    // refused rather than repaired.
    if (!identity || !AccountRules::IsFacebookId(identity->Id)) return AccountError::FacebookRefused;

    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    // A returning player keeps the stored name, address and picture; only the device is updated.
    if (std::optional<Account> existing = accounts_.FindByFacebookId(identity->Id))
        return Committed(transaction, Finish(*existing, &device, false));
    Accounts::NewAccount account;
    account.Type = Account::Kind::Facebook;
    // CheckName returns an error when it refuses, so a true result selects the fallback. An
    // unsuitable name, address or picture from Facebook is replaced or dropped instead of failing
    // the sign-in.
    account.Name = AccountRules::CheckName(identity->Name) ? std::string(FallbackName) : identity->Name;
    // Facebook has confirmed the address it hands over.
    account.Email = AccountRules::NormalisedEmail(identity->Email).value_or("");
    // Without a usable address there is nothing to verify, so the flag stays false.
    account.EmailVerified = !account.Email.empty();
    account.FacebookId = identity->Id;
    account.Picture = AccountRules::IsPicture(identity->Picture) ? identity->Picture : "";
    account.DeviceId = device.Id;
    account.DeviceType = device.Type;
    account.DeviceToken = device.Token;
    Result<Account, AccountError> created = accounts_.Create(account);
    if (!created) return created.Error();
    return Committed(transaction, Finish(created.Value(), nullptr, true));
}

Result<SignedIn, AccountError> AccountSignIn::WithPass(std::string_view pass) {
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    // Redeeming the pass and marking the address verified share one transaction, so that they take
    // effect together. The purpose is passed along so that a pass made for resetting a password
    // does not serve here.
    const std::optional<int64_t> accountId = passes_.Redeem(pass, OneTimePasses::Purpose::SignIn);
    if (!accountId) return AccountError::PassNotValid;
    // Must come before Finish, which would otherwise withhold the key from an e-mail account that
    // is not yet verified.
    Result<Account, AccountError> verified = accounts_.MarkEmailVerified(*accountId);
    if (!verified) return verified.Error();
    return Committed(transaction, Finish(verified.Value(), nullptr, false));
}

Result<Account, AccountError> AccountSignIn::ResetPassword(std::string_view pass, std::string_view password) {
    // The password is checked and hashed before the pass is redeemed, so a password that is
    // refused does not use up the pass.
    if (!AccountRules::IsPassword(password)) return AccountError::InvalidPassword;
    std::optional<std::string> hash = hasher_.Hash(password);
    if (!hash) return AccountError::Storage;
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    const std::optional<int64_t> accountId = passes_.Redeem(pass, OneTimePasses::Purpose::ResetPassword);
    if (!accountId) return AccountError::PassNotValid;
    Result<Account, AccountError> changed = accounts_.SetPasswordHash(*accountId, *hash);
    if (!changed) return changed.Error();
    // Holding the pass counts as proof of the address here too, as in WithPass, so the player can
    // sign in with the new password straight away.
    Result<Account, AccountError> verified = accounts_.MarkEmailVerified(*accountId);
    if (!verified) return verified.Error();
    // Sessions opened under the old password should end with it, so this belongs before the
    // commit. No new key is issued: the player signs in again.
    sessions_.Revoke(*accountId);
    if (!transaction.Commit()) return AccountError::Storage;
    return verified;
}
