/*
 * Stores accounts in the accounts table and reads them back as Account values. Create checks the
 * fields, then does the uniqueness lookups, the insert, the sign-up chips and the read-back under
 * one transaction, committing only when all of them have succeeded. The finders share one column
 * list and ReadAccount. The setters each bind a single UPDATE and pass it to Updated, which tells
 * an unknown id from a storage failure and returns the row as it now stands.
 */
#include "backend/Accounts.h"

#include "backend/AccountRules.h"
#include "backend/PlainText.h"
#include "backend/SecureRandom.h"
#include "backend/SignUpGrants.h"
#include "backend/SqlTransaction.h"
#include "engine/Log.h"

// The columns Account is read from, in ReadAccount's order.
#define ACCOUNT_SELECT                                                                                       \
    "SELECT id, player_id, kind, name, nickname, email, email_verified, facebook_id, device_id, device_type, " \
    "device_token, picture, level, blocked, block_message, created_at FROM accounts "

namespace {
// Takes one step of an already bound select. No row and a failed read both give nullopt, but only
// the failure is logged. The column numbers follow ACCOUNT_SELECT, so a column inserted in its
// middle shifts every number after it.
std::optional<Account> ReadAccount(SqlStatement& select) {
    const SqlStatement::Step step = select.Next();
    if (step == SqlStatement::Step::Failed) Log::Error("accounts: reading an account failed: ", select.ErrorMessage());
    if (step != SqlStatement::Step::Row) return std::nullopt;
    // A row whose kind cannot be parsed is refused as a whole, rather than read as some default
    // kind with other sign-in rules.
    const std::optional<Account::Kind> kind = Account::KindFromName(select.Text(2));
    if (!kind) {
        Log::Error("accounts: account ", select.Integer(0), " has an unknown kind");
        return std::nullopt;
    }
    Account account;
    account.Id = select.Integer(0);
    account.PlayerId = select.Text(1);
    account.Type = *kind;
    account.Name = select.Text(3);
    account.Nickname = select.Text(4);
    account.Email = select.Text(5);
    account.EmailVerified = select.Integer(6) != 0;
    account.FacebookId = select.Text(7);
    account.DeviceId = select.Text(8);
    account.DeviceType = select.Text(9);
    account.DeviceToken = select.Text(10);
    account.Picture = select.Text(11);
    account.Level = static_cast<int32_t>(select.Integer(12));
    account.Blocked = select.Integer(13) != 0;
    account.BlockMessage = select.Text(14);
    account.CreatedAt = select.Integer(15);
    return account;
}

// The type and the token share one rule and differ only in their byte limit; the id has a stricter
// place, as guests are looked up by it.
bool IsDevice(std::string_view id, std::string_view type, std::string_view token) {
    return AccountRules::IsDeviceId(id) && AccountRules::IsDeviceDetail(type, AccountRules::MaxDeviceTypeBytes) &&
           AccountRules::IsDeviceDetail(token, AccountRules::MaxDeviceTokenBytes);
}

// Logs the statement's own message and hands back the error code, so that a caller can log and
// return in one line.
AccountError StorageFault(const char* step, const SqlStatement& statement) {
    Log::Error("accounts: ", step, " failed: ", statement.ErrorMessage());
    return AccountError::Storage;
}
}  // namespace

Accounts::Accounts(BackendDatabase& database, ChipLedger& ledger, const Clock& clock)
    : database_(database), ledger_(ledger), clock_(clock) {}

// Checks the fields alone, without the database; the first rule broken decides the error. Whether
// an address, device or Facebook id is already in use is left to Create, which asks inside its
// transaction.
std::optional<AccountError> Accounts::CheckNew(const NewAccount& account) const {
    if (std::optional<AccountError> refused = AccountRules::CheckName(account.Name)) return refused;
    if (!IsDevice(account.DeviceId, account.DeviceType, account.DeviceToken)) return AccountError::InvalidDevice;
    if (!AccountRules::IsPicture(account.Picture)) return AccountError::InvalidPicture;
    // An empty address passes here, since the switch below decides which kinds need one.
    if (!account.Email.empty() && !AccountRules::NormalisedEmail(account.Email)) return AccountError::InvalidEmail;
    switch (account.Type) {
        case Account::Kind::Guest:
            // A guest may carry no other identity; a password hash or Facebook id on one is
            // reported as InvalidEmail too.
            if (!account.Email.empty() || !account.PasswordHash.empty() || !account.FacebookId.empty())
                return AccountError::InvalidEmail;
            break;
        case Account::Kind::Email:
            if (account.Email.empty()) return AccountError::InvalidEmail;
            if (account.PasswordHash.empty()) return AccountError::InvalidPassword;
            break;
        case Account::Kind::Facebook:
            // An address is optional for this kind. It does not clash with an e-mail account's,
            // because FindByEmail looks at rows of kind 'email' only.
            if (!AccountRules::IsFacebookId(account.FacebookId)) return AccountError::FacebookRefused;
            break;
    }
    return std::nullopt;
}

Result<Account, AccountError> Accounts::Create(const NewAccount& account) {
    if (std::optional<AccountError> refused = CheckNew(account)) return *refused;
    // The dereference relies on CheckNew having refused any non-empty address that does not
    // normalise.
    const std::string email = account.Email.empty() ? "" : *AccountRules::NormalisedEmail(account.Email);
    const std::string name(PlainText::Trimmed(account.Name));

    SqlTransaction transaction(database_);
    if (!transaction.Active()) return AccountError::Storage;
    // Each kind is looked up by the one field that identifies it.
    if (account.Type == Account::Kind::Email && FindByEmail(email)) return AccountError::EmailTaken;
    if (account.Type == Account::Kind::Guest && FindGuest(account.DeviceId)) return AccountError::InvalidDevice;
    if (account.Type == Account::Kind::Facebook && FindByFacebookId(account.FacebookId))
        return AccountError::FacebookRefused;

    // The other unique columns were checked above, so a clash here is a clash of player ids.
    int64_t id = 0;
    // Zero means "not inserted yet", as SQLite numbers such rows from 1. If the first code is
    // taken, attempt 0 leaves id at 0, attempt 1 draws another code, and a successful insert ends
    // the loop.
    for (int attempt = 0; attempt < 5 && id == 0; ++attempt) {
        SqlStatement insert = database_.Prepare(
            "INSERT INTO accounts (player_id, kind, name, nickname, email, email_verified, password_hash, "
            "facebook_id, device_id, device_type, device_token, picture, created_at) "
            "VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        // Every attempt draws a new player id. Parameter 3 fills both name and nickname, so the
        // nickname starts out equal to the name.
        insert.Bind(1, SecureRandom::Code(PlayerIdLength))
            .Bind(2, Account::KindName(account.Type))
            .Bind(3, name)
            .Bind(4, email)
            .Bind(5, int64_t{account.EmailVerified})
            .Bind(8, account.DeviceId)
            .Bind(9, account.DeviceType)
            .Bind(10, account.DeviceToken)
            .Bind(11, account.Picture)
            .Bind(12, clock_.NowSeconds());
        if (account.PasswordHash.empty()) insert.BindNull(6);
        else insert.Bind(6, account.PasswordHash);
        // NULL rather than empty text: SQLite lets NULL repeat in a unique column, while a second
        // empty string would clash.
        if (account.FacebookId.empty()) insert.BindNull(7);
        else insert.Bind(7, account.FacebookId);
        // The row id is read at once, before the ledger can insert rows of its own. A uniqueness
        // failure goes on to the next attempt; any other failure ends the creation.
        if (insert.Run()) id = database_.LastInsertId();
        else if (!insert.FailedOnUniqueness()) return StorageFault("creating an account", insert);
    }
    if (id == 0) {
        Log::Error("accounts: no free player id after five tries");
        return AccountError::Storage;
    }

    // The reference text joins account id and currency, so account 42 gets a different one,
    // starting "42/", for each currency. A refused grant returns before Commit.
    for (const auto& [currency, amount] : SignUpGrants(database_).For(account.Type)) {
        LedgerChange grant{id, currency, amount, LedgerReason::SignUp,
                           std::to_string(id) + "/" + CurrencyName(currency), true};
        if (Result<LedgerEntry, LedgerError> granted = ledger_.Apply(grant); !granted) {
            Log::Error("accounts: the sign-up chips of a new account could not be granted: ",
                       LedgerErrorText(granted.Error()));
            return AccountError::Storage;
        }
    }
    // Read back because the insert leaves level and the block columns to the table. The connection
    // sees its own uncommitted row.
    std::optional<Account> created = Find(id);
    if (!created || !transaction.Commit()) return AccountError::Storage;
    return *created;
}

std::optional<Account> Accounts::Find(int64_t id) const {
    SqlStatement select = database_.Prepare(ACCOUNT_SELECT "WHERE id = ?1");
    select.Bind(1, id);
    return ReadAccount(select);
}

// The kind is part of the condition because other kinds store a device id too, so one device can
// appear in several rows.
std::optional<Account> Accounts::FindGuest(std::string_view deviceId) const {
    SqlStatement select = database_.Prepare(ACCOUNT_SELECT "WHERE kind = 'guest' AND device_id = ?1");
    select.Bind(1, deviceId);
    return ReadAccount(select);
}

// Normalises the way Create does, so a plain comparison finds the stored form. A malformed address
// counts as not found.
std::optional<Account> Accounts::FindByEmail(std::string_view email) const {
    const std::optional<std::string> normalised = AccountRules::NormalisedEmail(email);
    if (!normalised) return std::nullopt;
    SqlStatement select = database_.Prepare(ACCOUNT_SELECT "WHERE kind = 'email' AND email = ?1");
    select.Bind(1, *normalised);
    return ReadAccount(select);
}

// Rows without a Facebook id hold NULL, which no value equals in SQL, so even an empty argument
// does not match them.
std::optional<Account> Accounts::FindByFacebookId(std::string_view facebookId) const {
    SqlStatement select = database_.Prepare(ACCOUNT_SELECT "WHERE facebook_id = ?1");
    select.Bind(1, facebookId);
    return ReadAccount(select);
}

// A missing account and a failed read also give the empty string, so a caller cannot tell them
// from an account without a password.
std::string Accounts::PasswordHash(int64_t id) const {
    SqlStatement select = database_.Prepare("SELECT password_hash FROM accounts WHERE id = ?1");
    select.Bind(1, id);
    return select.Next() == SqlStatement::Step::Row ? select.Text(0) : std::string();
}

// Expects the UPDATE with its parameters bound. SQLite counts matched rows even when the value
// stays the same, so setting the same nickname twice succeeds, and zero changes means that no row
// has this id.
Result<Account, AccountError> Accounts::Updated(int64_t id, SqlStatement& update) {
    if (!update.Run()) return StorageFault("changing an account", update);
    if (database_.Changes() == 0) return AccountError::UnknownAccount;
    std::optional<Account> account = Find(id);
    if (!account) return AccountError::Storage;
    return *account;
}

Result<Account, AccountError> Accounts::SetNickname(int64_t id, std::string_view nickname) {
    if (std::optional<AccountError> refused = AccountRules::CheckName(nickname)) return *refused;
    SqlStatement update = database_.Prepare("UPDATE accounts SET nickname = ?2 WHERE id = ?1");
    update.Bind(1, id).Bind(2, PlainText::Trimmed(nickname));
    return Updated(id, update);
}

Result<Account, AccountError> Accounts::SetPicture(int64_t id, std::string_view address) {
    if (!AccountRules::IsPicture(address)) return AccountError::InvalidPicture;
    SqlStatement update = database_.Prepare("UPDATE accounts SET picture = ?2 WHERE id = ?1");
    update.Bind(1, id).Bind(2, address);
    return Updated(id, update);
}

Result<Account, AccountError> Accounts::SetBlocked(int64_t id, bool blocked, std::string_view message) {
    if (!AccountRules::IsMessage(message)) return AccountError::InvalidMessage;
    // The session is dropped in the same statement that sets the block, so neither is stored
    // without the other. Unblocking does not bring a session back.
    SqlStatement update = database_.Prepare(
        "UPDATE accounts SET blocked = ?2, block_message = ?3, "
        "session_digest = CASE WHEN ?2 = 1 THEN NULL ELSE session_digest END WHERE id = ?1");
    // Unblocking stores an empty message whatever was passed, though the text must still satisfy
    // IsMessage.
    update.Bind(1, id).Bind(2, int64_t{blocked}).Bind(3, blocked ? message : std::string_view());
    return Updated(id, update);
}

Result<Account, AccountError> Accounts::MarkEmailVerified(int64_t id) {
    SqlStatement update = database_.Prepare("UPDATE accounts SET email_verified = 1 WHERE id = ?1");
    update.Bind(1, id);
    return Updated(id, update);
}

Result<Account, AccountError> Accounts::SetPasswordHash(int64_t id, const std::string& hash) {
    // An empty hash is refused because PasswordHash uses the empty string for "no password".
    if (hash.empty()) return AccountError::InvalidPassword;
    SqlStatement update = database_.Prepare("UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.Bind(1, id).Bind(2, hash);
    return Updated(id, update);
}

Result<Account, AccountError> Accounts::SetDevice(int64_t id, std::string_view deviceId, std::string_view deviceType,
                                                  std::string_view deviceToken) {
    if (!IsDevice(deviceId, deviceType, deviceToken)) return AccountError::InvalidDevice;
    // FindGuest looks guests up by device_id, so the CASE leaves theirs alone; type and token are
    // replaced for every kind.
    SqlStatement update = database_.Prepare(
        "UPDATE accounts SET device_id = CASE WHEN kind = 'guest' THEN device_id ELSE ?2 END, "
        "device_type = ?3, device_token = ?4 WHERE id = ?1");
    update.Bind(1, id).Bind(2, deviceId).Bind(3, deviceType).Bind(4, deviceToken);
    return Updated(id, update);
}
