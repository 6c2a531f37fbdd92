#pragma once
// The two kinds of chips: cash chips (`CashPoints` to the client) and fun chips (`Points`).
#include <optional>
#include <string_view>

enum class Currency { Cash, Fun };

// The names the database stores.
inline const char* CurrencyName(Currency currency) { return currency == Currency::Cash ? "cash" : "fun"; }

inline std::optional<Currency> CurrencyFromName(std::string_view name) {
    if (name == "cash") return Currency::Cash;
    if (name == "fun") return Currency::Fun;
    return std::nullopt;
}
