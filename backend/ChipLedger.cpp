#include "backend/ChipLedger.h"

#include <map>
#include <string>
#include <utility>

#include "backend/PlainText.h"
#include "backend/SqlTransaction.h"
#include "engine/Log.h"

namespace {
bool IsChipAmount(const Decimal& amount) {
    if (amount.IsZero() || amount.Scale() > ChipLedger::MaxDecimals) return false;
    return (amount.IsNegative() ? amount.Negate() : amount) <= ChipLedger::MaxChips();
}

bool IsReference(std::string_view reference) {
    return !reference.empty() && reference.size() <= ChipLedger::MaxReferenceBytes && PlainText::IsValid(reference);
}

LedgerError StorageFault(const char* step, const SqlStatement& statement) {
    Log::Error("chip ledger: ", step, " failed: ", statement.ErrorMessage());
    return LedgerError::Storage;
}
}  // namespace

Decimal ChipLedger::MaxChips() { return Decimal(int64_t{1'000'000'000'000'000}); }

ChipLedger::ChipLedger(BackendDatabase& database, const Clock& clock) : database_(database), clock_(clock) {}

Result<LedgerEntry, LedgerError> ChipLedger::Apply(const LedgerChange& change) {
    if (IsTableMove(change.Reason) || !IsChipAmount(change.Amount)) return LedgerError::InvalidAmount;
    if (!IsReference(change.Reference)) return LedgerError::InvalidReference;
    return Write({change.AccountId, change.Kind, change.Amount, change.Reason, change.Reference,
                  change.OncePerReference});
}

Result<LedgerEntry, LedgerError> ChipLedger::BuyIn(int64_t accountId, Currency currency, const Decimal& amount,
                                                   std::string_view table) {
    if (!IsChipAmount(amount) || amount.IsNegative()) return LedgerError::InvalidAmount;
    if (!IsReference(table)) return LedgerError::InvalidReference;
    return WriteTableMove({accountId, currency, amount.Negate(), LedgerReason::TableBuyIn, table, false});
}

Result<LedgerEntry, LedgerError> ChipLedger::CashOut(int64_t accountId, Currency currency, const Decimal& amount,
                                                     std::string_view table) {
    if (!IsChipAmount(amount) || amount.IsNegative()) return LedgerError::InvalidAmount;
    if (!IsReference(table)) return LedgerError::InvalidReference;
    return WriteTableMove({accountId, currency, amount, LedgerReason::TableCashOut, table, false});
}

Result<LedgerEntry, LedgerError> ChipLedger::WriteTableMove(const Move& move) {
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return LedgerError::Storage;
    // The table's side first: a cash-out beyond the holding fails before the account is touched.
    if (std::optional<LedgerError> error = ChangeHolding(move.reference, move.currency, move.amount.Negate()))
        return *error;
    Result<LedgerEntry, LedgerError> entry = Write(move);
    if (!entry) return entry;
    if (!transaction.Commit()) return LedgerError::Storage;
    return entry;
}

std::optional<LedgerError> ChipLedger::ChangeHolding(std::string_view table, Currency currency,
                                                     const Decimal& amount) {
    const Result<Decimal, LedgerError> held = ReadHolding(table, currency);
    if (!held) return held.Error();
    const std::optional<Decimal> next = Decimal::Add(held.Value(), amount);
    if (!next || *next > MaxChips()) return LedgerError::InvalidAmount;
    if (next->IsNegative()) return LedgerError::NotEnoughAtTable;
    SqlStatement store = database_.Prepare(
        "INSERT INTO table_holdings (table_reference, currency, amount) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (table_reference, currency) DO UPDATE SET amount = excluded.amount");
    store.Bind(1, table).Bind(2, CurrencyName(currency)).BindAmount(3, *next);
    if (!store.Run()) return StorageFault("storing a table holding", store);
    return std::nullopt;
}

Result<LedgerEntry, LedgerError> ChipLedger::Write(const Move& move) {
    SqlTransaction transaction(database_);
    if (!transaction.Active()) return LedgerError::Storage;
    const Result<Decimal, LedgerError> balance = ReadBalance(move.accountId, move.currency);
    if (!balance) return balance.Error();
    const std::optional<Decimal> next = Decimal::Add(balance.Value(), move.amount);
    if (!next || *next > MaxChips()) return LedgerError::InvalidAmount;
    if (next->IsNegative()) return LedgerError::NotEnoughChips;

    LedgerEntry entry;
    entry.AccountId = move.accountId;
    entry.Kind = move.currency;
    entry.Amount = move.amount;
    entry.BalanceAfter = *next;
    entry.Reason = move.reason;
    entry.Reference = std::string(move.reference);
    entry.CreatedAt = clock_.NowSeconds();

    SqlStatement insert = database_.Prepare(
        "INSERT INTO ledger (account_id, currency, amount, balance_after, reason, reference, once_reference, "
        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(1, entry.AccountId)
        .Bind(2, CurrencyName(entry.Kind))
        .BindAmount(3, entry.Amount)
        .BindAmount(4, entry.BalanceAfter)
        .Bind(5, LedgerReasonName(entry.Reason))
        .Bind(6, entry.Reference)
        .Bind(8, entry.CreatedAt);
    if (move.once) insert.Bind(7, entry.Reference);
    else insert.BindNull(7);
    if (!insert.Run()) {
        if (insert.FailedOnUniqueness()) return LedgerError::AlreadyApplied;
        return StorageFault("writing a ledger row", insert);
    }
    entry.Id = database_.LastInsertId();

    SqlStatement store = database_.Prepare(
        "INSERT INTO balances (account_id, currency, amount) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (account_id, currency) DO UPDATE SET amount = excluded.amount");
    store.Bind(1, entry.AccountId).Bind(2, CurrencyName(entry.Kind)).BindAmount(3, entry.BalanceAfter);
    if (!store.Run()) return StorageFault("storing a balance", store);
    if (!transaction.Commit()) return LedgerError::Storage;
    return entry;
}

Result<Decimal, LedgerError> ChipLedger::ReadBalance(int64_t accountId, Currency currency) const {
    SqlStatement select = database_.Prepare(
        "SELECT balances.amount FROM accounts LEFT JOIN balances ON balances.account_id = accounts.id "
        "AND balances.currency = ?2 WHERE accounts.id = ?1");
    select.Bind(1, accountId).Bind(2, CurrencyName(currency));
    const SqlStatement::Step step = select.Next();
    if (step == SqlStatement::Step::Failed) return StorageFault("reading a balance", select);
    if (step == SqlStatement::Step::Done) return LedgerError::UnknownAccount;
    if (select.IsNull(0)) return Decimal();
    const std::optional<Decimal> amount = select.Amount(0);
    if (!amount) {
        Log::Error("chip ledger: the stored balance of account ", accountId, " is not a decimal");
        return LedgerError::Storage;
    }
    return *amount;
}

Result<Decimal, LedgerError> ChipLedger::ReadHolding(std::string_view table, Currency currency) const {
    SqlStatement select =
        database_.Prepare("SELECT amount FROM table_holdings WHERE table_reference = ?1 AND currency = ?2");
    select.Bind(1, table).Bind(2, CurrencyName(currency));
    const SqlStatement::Step step = select.Next();
    if (step == SqlStatement::Step::Failed) return StorageFault("reading a table holding", select);
    if (step == SqlStatement::Step::Done) return Decimal();
    const std::optional<Decimal> amount = select.Amount(0);
    if (!amount) {
        Log::Error("chip ledger: a stored table holding is not a decimal");
        return LedgerError::Storage;
    }
    return *amount;
}

std::optional<Decimal> ChipLedger::Balance(int64_t accountId, Currency currency) const {
    Result<Decimal, LedgerError> balance = ReadBalance(accountId, currency);
    if (!balance) return std::nullopt;
    return balance.Value();
}

std::optional<Decimal> ChipLedger::AtTable(std::string_view table, Currency currency) const {
    Result<Decimal, LedgerError> held = ReadHolding(table, currency);
    if (!held) return std::nullopt;
    return held.Value();
}

bool ChipLedger::WasApplied(LedgerReason reason, std::string_view reference) const {
    SqlStatement select = database_.Prepare("SELECT 1 FROM ledger WHERE reason = ?1 AND once_reference = ?2");
    select.Bind(1, LedgerReasonName(reason)).Bind(2, reference);
    return select.Next() == SqlStatement::Step::Row;
}

std::vector<LedgerEntry> ChipLedger::Entries(int64_t accountId, size_t limit) const {
    SqlStatement select = database_.Prepare(
        "SELECT id, currency, amount, balance_after, reason, reference, created_at FROM ledger "
        "WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2");
    select.Bind(1, accountId).Bind(2, static_cast<int64_t>(limit));
    std::vector<LedgerEntry> entries;
    while (select.Next() == SqlStatement::Step::Row) {
        const std::optional<Currency> currency = CurrencyFromName(select.Text(1));
        const std::optional<Decimal> amount = select.Amount(2);
        const std::optional<Decimal> after = select.Amount(3);
        const std::optional<LedgerReason> reason = LedgerReasonFromName(select.Text(4));
        if (!currency || !amount || !after || !reason) {
            Log::Error("chip ledger: ledger row ", select.Integer(0), " is unreadable");
            continue;
        }
        entries.push_back({select.Integer(0), accountId, *currency, *amount, *after, *reason, select.Text(5),
                           select.Integer(6)});
    }
    return entries;
}

LedgerAudit ChipLedger::Audit() const {
    LedgerAudit audit;
    using Key = std::pair<std::string, std::string>;
    std::map<Key, Decimal> accountSums;
    std::map<Key, Decimal> tableSums;
    auto add = [&](std::map<Key, Decimal>& sums, const Key& key, const Decimal& amount, const std::string& where) {
        const std::optional<Decimal> sum = Decimal::Add(sums[key], amount);
        if (!sum) audit.Faults.push_back(where + ": the sum overflows");
        else sums[key] = *sum;
    };

    SqlStatement rows =
        database_.Prepare("SELECT id, account_id, currency, amount, balance_after, reason, reference FROM ledger "
                          "ORDER BY id");
    SqlStatement::Step step;
    while ((step = rows.Next()) == SqlStatement::Step::Row) {
        ++audit.Entries;
        const std::string where = "ledger row " + std::to_string(rows.Integer(0));
        const std::optional<Decimal> amount = rows.Amount(3);
        const std::optional<Decimal> after = rows.Amount(4);
        const std::optional<LedgerReason> reason = LedgerReasonFromName(rows.Text(5));
        if (!amount || !after || !reason) {
            audit.Faults.push_back(where + " is unreadable");
            continue;
        }
        const Key account{std::to_string(rows.Integer(1)), rows.Text(2)};
        add(accountSums, account, *amount, where);
        if (accountSums[account] != *after) audit.Faults.push_back(where + ": its balance after does not follow");
        if (IsTableMove(*reason)) add(tableSums, {rows.Text(6), rows.Text(2)}, amount->Negate(), where);
    }
    if (step == SqlStatement::Step::Failed) audit.Faults.push_back("the ledger cannot be read: " + rows.ErrorMessage());

    auto compare = [&](SqlStatement& stored, std::map<Key, Decimal>& sums, const char* what, Decimal& cash,
                       Decimal& fun) {
        while ((step = stored.Next()) == SqlStatement::Step::Row) {
            const Key key{stored.Text(0), stored.Text(1)};
            const std::string where = std::string(what) + " " + key.first + " (" + key.second + ")";
            const std::optional<Decimal> amount = stored.Amount(2);
            if (!amount) {
                audit.Faults.push_back(where + " is unreadable");
                continue;
            }
            if (sums[key] != *amount) audit.Faults.push_back(where + " differs from its ledger rows");
            sums.erase(key);
            Decimal& total = key.second == "cash" ? cash : fun;
            total += *amount;
        }
        if (step == SqlStatement::Step::Failed) audit.Faults.push_back(std::string(what) + " cannot be read");
        for (const auto& [key, sum] : sums) {
            if (!sum.IsZero()) audit.Faults.push_back(std::string(what) + " " + key.first + " is missing");
        }
    };
    SqlStatement balances = database_.Prepare("SELECT CAST(account_id AS TEXT), currency, amount FROM balances");
    compare(balances, accountSums, "the balance of account", audit.CashInAccounts, audit.FunInAccounts);
    SqlStatement holdings = database_.Prepare("SELECT table_reference, currency, amount FROM table_holdings");
    compare(holdings, tableSums, "the holding of table", audit.CashAtTables, audit.FunAtTables);
    return audit;
}
