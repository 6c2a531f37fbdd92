#include "app/LedgerTableBank.h"

#include <charconv>
#include <random>

#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"

namespace {
// The computer players' account is the guest of this device.
constexpr const char* HouseDevice = "house-computer-players";

std::optional<int64_t> AccountNumber(const std::string& accountId) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(accountId.data(), accountId.data() + accountId.size(), number);
    if (error != std::errc() || end != accountId.data() + accountId.size() || number <= 0) return std::nullopt;
    return number;
}

Currency CurrencyOf(holdem::ChipKind kind) { return kind == holdem::ChipKind::Cash ? Currency::Cash : Currency::Fun; }

bool Moved(const char* what, const std::string& accountId, const Decimal& amount, const std::string& table,
           const Result<LedgerEntry, LedgerError>& result) {
    if (result) return true;
    Log::Warning("tables: ", what, " of ", amount, " for account ", ServiceFrameCodec::Printable(accountId), " at ",
                 ServiceFrameCodec::Printable(table), " refused: ", LedgerErrorText(result.Error()));
    return false;
}
}  // namespace

bool LedgerTableBank::BuyIn(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                            const std::string& table) {
    const std::optional<int64_t> account = AccountNumber(accountId);
    if (!account) {
        Log::Warning("tables: no buy-in for \"", ServiceFrameCodec::Printable(accountId), "\", which is no account id");
        return false;
    }
    return Moved("a buy-in", accountId, amount, table, ledger_.BuyIn(*account, CurrencyOf(kind), amount, table));
}

bool LedgerTableBank::CashOut(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                              const std::string& table) {
    const std::optional<int64_t> account = AccountNumber(accountId);
    if (!account) {
        Log::Error("tables: no cash-out for \"", ServiceFrameCodec::Printable(accountId), "\", which is no account id");
        return false;
    }
    return Moved("a cash-out", accountId, amount, table, ledger_.CashOut(*account, CurrencyOf(kind), amount, table));
}

std::optional<std::string> LedgerTableBank::HouseAccount(Accounts& accounts, ChipLedger& ledger, const Decimal& floor) {
    std::optional<Account> house = accounts.FindGuest(HouseDevice);
    if (!house) {
        Accounts::NewAccount account;
        account.Name = "House";
        account.DeviceId = HouseDevice;
        Result<Account, AccountError> made = accounts.Create(account);
        if (!made) {
            Log::Error("tables: the computer players' account could not be made");
            return std::nullopt;
        }
        house = made.Value();
    }
    for (const Currency currency : {Currency::Cash, Currency::Fun}) {
        const std::optional<Decimal> balance = ledger.Balance(house->Id, currency);
        if (!balance || *balance >= floor) continue;
        LedgerChange topUp;
        topUp.AccountId = house->Id;
        topUp.Kind = currency;
        topUp.Amount = floor - *balance;
        topUp.Reason = LedgerReason::Adjustment;
        topUp.Reference = "computer players' chips";
        if (!ledger.Apply(topUp))
            Log::Warning("tables: the computer players' ", CurrencyName(currency), " chips could not be topped up");
    }
    return std::to_string(house->Id);
}

holdem::TexasHoldemSettings LedgerTableBank::TableSettings(Accounts& accounts, ChipLedger& ledger,
                                                           std::optional<uint64_t> seed) {
    holdem::TexasHoldemSettings settings;
    settings.Seed = seed ? *seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    settings.BotAccount = HouseAccount(accounts, ledger, Decimal(HouseChips)).value_or(std::string());
    return settings;
}
