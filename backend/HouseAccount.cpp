#include "backend/HouseAccount.h"

#include "engine/Log.h"

namespace {
constexpr const char* HouseDevice = "house-computer-players";
}  // namespace

std::optional<std::string> HouseAccount::Ensure(Accounts& accounts, ChipLedger& ledger, const Decimal& floor) {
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
