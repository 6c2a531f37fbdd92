#pragma once

enum class LedgerError {
    UnknownAccount,
    // Zero, more than two decimals, beyond the largest amount, or a table move given to Apply.
    InvalidAmount,
    InvalidReference,
    // The change would make the balance negative.
    NotEnoughChips,
    // The table holds fewer chips than the cash-out asks for.
    NotEnoughAtTable,
    // The reference was already used once for this reason.
    AlreadyApplied,
    Storage,
};

inline const char* LedgerErrorText(LedgerError error) {
    switch (error) {
        case LedgerError::UnknownAccount: return "no such account";
        case LedgerError::InvalidAmount: return "the amount is not a valid chip amount";
        case LedgerError::InvalidReference: return "the reference is empty, too long or not plain text";
        case LedgerError::NotEnoughChips: return "not enough chips";
        case LedgerError::NotEnoughAtTable: return "the table holds fewer chips than that";
        case LedgerError::AlreadyApplied: return "this was already credited";
        case LedgerError::Storage: return "the chips could not be stored";
    }
    return "";
}
