#pragma once
// Why chips moved. Chips enter and leave the game only by the reasons that are not table moves;
// a table buy-in and cash-out move chips between an account and a table's holding.
#include <optional>
#include <string_view>

enum class LedgerReason { SignUp, Bonus, Purchase, Adjustment, TableBuyIn, TableCashOut };

inline const char* LedgerReasonName(LedgerReason reason) {
    switch (reason) {
        case LedgerReason::SignUp: return "sign-up";
        case LedgerReason::Bonus: return "bonus";
        case LedgerReason::Purchase: return "purchase";
        case LedgerReason::Adjustment: return "adjustment";
        case LedgerReason::TableBuyIn: return "table-buy-in";
        case LedgerReason::TableCashOut: return "table-cash-out";
    }
    return "";
}

inline std::optional<LedgerReason> LedgerReasonFromName(std::string_view name) {
    for (LedgerReason reason : {LedgerReason::SignUp, LedgerReason::Bonus, LedgerReason::Purchase,
                                LedgerReason::Adjustment, LedgerReason::TableBuyIn, LedgerReason::TableCashOut}) {
        if (name == LedgerReasonName(reason)) return reason;
    }
    return std::nullopt;
}

inline bool IsTableMove(LedgerReason reason) {
    return reason == LedgerReason::TableBuyIn || reason == LedgerReason::TableCashOut;
}
