/*
 * Lets the tables take and return chips straight from the ledger in the same process. A buy-in or
 * cash-out turns the table's textual account id into a number, maps the chip kind to a currency
 * and asks the ledger; Moved then turns the ledger's result into the yes or no the table expects
 * and logs a refusal. The static functions prepare the computer players' account and the table
 * settings.
 */
#include "app/LedgerTableBank.h"

#include <charconv>
#include <random>

#include "backend/HouseAccount.h"
#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"

namespace {
std::optional<int64_t> AccountNumber(const std::string& accountId) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(accountId.data(), accountId.data() + accountId.size(), number);
    // The whole text must be a positive number: "17" gives 17, while "17a", "0", "-3", an empty
    // text and a number beyond int64_t give none.
    if (error != std::errc() || end != accountId.data() + accountId.size() || number <= 0) return std::nullopt;
    return number;
}

// Every kind other than Cash is booked as Fun.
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
    // The leading colons are needed: inside this class the plain name means this very function.
    return ::HouseAccount::Ensure(accounts, ledger, floor);
}

holdem::TexasHoldemSettings LedgerTableBank::TableSettings(Accounts& accounts, ChipLedger& ledger,
                                                           std::optional<uint64_t> seed) {
    holdem::TexasHoldemSettings settings;
    // A given seed is used as it is, 0 included. Otherwise two draws are joined, the first shifted
    // into the upper 32 bits, to fill all 64.
    settings.Seed = seed ? *seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    // If the account cannot be ensured, BotAccount is left empty and the settings are returned all
    // the same.
    settings.BotAccount = HouseAccount(accounts, ledger, Decimal(HouseChips)).value_or(std::string());
    return settings;
}
