#pragma once
// The chips a new account starts with, by the kind of account (the sign-up benefit).
#include <utility>
#include <vector>

#include "backend/Account.h"
#include "backend/BackendDatabase.h"
#include "backend/Currency.h"
#include "engine/Decimal.h"

class SignUpGrants {
public:
    explicit SignUpGrants(const BackendDatabase& database) : database_(database) {}

    // Unreadable rows are logged and left out.
    std::vector<std::pair<Currency, Decimal>> For(Account::Kind kind) const;
    // Zero when the kind gets none of that currency.
    Decimal Amount(Account::Kind kind, Currency currency) const;

private:
    const BackendDatabase& database_;
};
