/*
 * For queries the grants afresh on each call and Amount searches that same list, so both leave out
 * the same rows.
 */
#include "backend/SignUpGrants.h"

#include "engine/Log.h"

std::vector<std::pair<Currency, Decimal>> SignUpGrants::For(Account::Kind kind) const {
    SqlStatement select =
        database_.Prepare("SELECT currency, amount FROM signup_grants WHERE kind = ?1 ORDER BY currency");
    select.Bind(1, Account::KindName(kind));
    std::vector<std::pair<Currency, Decimal>> grants;
    while (select.Next() == SqlStatement::Step::Row) {
        const std::optional<Currency> currency = CurrencyFromName(select.Text(0));
        const std::optional<Decimal> amount = select.Amount(1);
        // A negative amount counts as unreadable, so a grant cannot take chips away.
        if (!currency || !amount || amount->IsNegative()) {
            Log::Error("sign-up grants: a stored grant for ", Account::KindName(kind), " accounts is unreadable");
            continue;
        }
        // A zero grant is not listed; Amount still answers zero for it through its fallback.
        if (!amount->IsZero()) grants.emplace_back(*currency, *amount);
    }
    return grants;
}

Decimal SignUpGrants::Amount(Account::Kind kind, Currency currency) const {
    for (const auto& [granted, amount] : For(kind)) {
        if (granted == currency) return amount;
    }
    return Decimal();
}
