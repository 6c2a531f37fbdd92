// What the back end's web pages and plain requests do: the e-mail pass sign-in, the address
// confirmation sent again, the password reset, and the upload's proof of who uploads.
#include "backend/AccountRules.h"
#include "backend/BackendService.h"
#include "engine/Log.h"
#include "engine/json/Json.h"

// Exchanges a pass for the user's record as JSON with code 0. On failure the body is a message
// instead, so a caller must look at the code before parsing it.
BackendAnswer BackendService::SignInWithPass(const std::string& pass) {
    // Bounds the pass before it reaches the sign-in; a pass of exactly MaxPassBytes still goes
    // through. The log line leaves out the pass itself.
    if (pass.empty() || pass.size() > OneTimePasses::MaxPassBytes) {
        Log::Info("backend: a pass sign-in without a well-formed pass refused");
        return BackendAnswer{BadRequest, AccountErrorText(AccountError::PassNotValid)};
    }
    const Result<AccountSignIn::SignedIn, AccountError> signedIn = signIn_.WithPass(pass);
    if (!signedIn) {
        const Refusal refusal = RefusalOf(signedIn.Error());
        Log::Info("backend: a pass sign-in refused (", refusal.Code, "): ", refusal.Message);
        return BackendAnswer{refusal.Code, refusal.Message};
    }
    // WithPass can succeed without a session key, so success alone does not mean the player may
    // play. This test must stay ahead of UserOf, or the answer would be a record with code 0.
    if (signedIn->SessionKey.empty()) {
        // A blocked account: the record would say so, but the start-up stores any record it reads.
        Log::Info("backend: account ", signedIn->User.Id, " may not play; its pass sign-in refused");
        return BackendAnswer{NotAllowed, signedIn->User.BlockMessage.empty() ? "This account is blocked."
                                                                             : signedIn->User.BlockMessage};
    }
    const std::optional<Records::UserPojo> user = UserOf(signedIn.Value());
    if (!user) return BackendAnswer{Failed, AccountErrorText(AccountError::Storage)};
    Log::Info("backend: account ", signedIn->User.Id, " signed in with a mailed pass");
    return BackendAnswer{0, Json::Write(*user)};
}

// An unknown address, an account that needs no confirmation and one over its hourly limit get the
// same code and text as a mail that was sent. Keep them identical, or the answer tells a stranger
// which addresses have accounts.
BackendAnswer BackendService::ResendAddressConfirmation(const std::string& email) {
    const char* sent = "If an account uses this address and waits for its confirmation, we have sent it a new link.";
    if (!AccountRules::NormalisedEmail(email))
        return BackendAnswer{BadRequest, AccountErrorText(AccountError::InvalidEmail)};
    const std::optional<Account> account = accounts_.FindByEmail(email);
    if (!account || account->Type != Account::Kind::Email || account->EmailVerified || account->Blocked)
        return BackendAnswer{0, sent};
    // Counts the sign-in passes issued to the account in the last 3600 seconds, a window that
    // slides with the clock instead of starting on the hour.
    const int64_t recent =
        passes_.IssuedSince(account->Id, OneTimePasses::Purpose::SignIn, clock_.NowSeconds() - 60 * 60);
    // A negative count means the passes could not be read. It has to be caught before the
    // comparison below, where -1 would pass as being under the limit.
    if (recent < 0) return BackendAnswer{Failed, AccountErrorText(AccountError::Storage)};
    // With a limit of 3, a count of 2 still sends a mail and a count of 3 does not.
    if (recent >= settings_.ConfirmationResendsPerHour) {
        Log::Info("backend: account ", account->Id, " asked for more address confirmations than allowed in an hour");
        return BackendAnswer{0, sent};
    }
    MailAddressConfirmation(*account);
    return BackendAnswer{0, sent};
}

// Tests the shape of the pass here and leaves the pass and the new password to signIn_, whose
// error becomes the code and message of the answer. The log names the account, not the password.
BackendAnswer BackendService::ResetPassword(const std::string& pass, const std::string& password) {
    if (pass.empty() || pass.size() > OneTimePasses::MaxPassBytes)
        return BackendAnswer{BadRequest, AccountErrorText(AccountError::PassNotValid)};
    const Result<Account, AccountError> changed = signIn_.ResetPassword(pass, password);
    if (!changed) {
        const Refusal refusal = RefusalOf(changed.Error());
        Log::Info("backend: a password reset refused (", refusal.Code, "): ", refusal.Message);
        return BackendAnswer{refusal.Code, refusal.Message};
    }
    Log::Info("backend: account ", changed->Id, " chose a new password");
    return BackendAnswer{0, "Your new password is set. Please sign in with it in the game."};
}

// Returns the account when the id is well formed, the key is current for it and the account is not
// blocked. The failures look alike to the caller, who learns no reason.
std::optional<Account> BackendService::SessionAccount(const std::string& userId, const std::string& sessionKey) const {
    const std::optional<int64_t> id = CallParameters::AccountId(userId);
    if (!id || sessionKey.empty() || sessionKey.size() > SessionKeys::MaxKeyBytes) return std::nullopt;
    if (!sessions_.IsCurrent(*id, sessionKey)) return std::nullopt;
    // A current session is not enough: the account is read afresh, so a block takes effect even
    // while its key is still current.
    std::optional<Account> account = accounts_.Find(*id);
    if (!account || account->Blocked) return std::nullopt;
    return account;
}

// Lists the file names in catalogue order; BackendWebServer::Start passes them on to have the
// missing pictures drawn.
std::vector<std::string> BackendService::AvatarFiles() const {
    std::vector<std::string> files;
    for (const AvatarCatalogue::Avatar& avatar : avatars_.Avatars()) files.push_back(avatar.File);
    return files;
}
