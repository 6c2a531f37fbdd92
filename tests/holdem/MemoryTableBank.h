/*
 * Keeps chip balances for tests in two maps, one for accounts and one for tables, each keyed by
 * name and chip kind. A test seeds an account with Open, the code under test moves chips between
 * the maps through BuyIn and CashOut, and the const readers show where they ended up. Since the
 * kind is part of the key, fun and cash chips never mix.
 */
#pragma once
// A bank in memory with the ledger's rules: a buy-in needs the account's chips, a cash-out never
// takes more than the table holds, and every chip is either in an account or at a table.
#include <map>
#include <string>
#include <utility>

#include "holdem/TableBank.h"

class MemoryTableBank : public holdem::TableBank {
public:
    // Replaces the balance instead of adding to it, so opening an account again changes Total.
    void Open(const std::string& account, holdem::ChipKind kind, const Decimal& chips) {
        accounts_[{account, kind}] = chips;
    }

    bool BuyIn(const std::string& account, holdem::ChipKind kind, const Decimal& amount,
               const std::string& table) override {
        const auto found = accounts_.find({account, kind});
        // The end check must come first, because the next test reads through the iterator. A
        // negative amount would otherwise raise the account and lower the table.
        if (found == accounts_.end() || found->second < amount || amount <= Decimal()) return false;
        found->second -= amount;
        tables_[{table, kind}] += amount;
        return true;
    }
    bool CashOut(const std::string& account, holdem::ChipKind kind, const Decimal& amount,
                 const std::string& table) override {
        // An unknown table gets an empty entry here, even when the cash-out is then refused.
        Decimal& held = tables_[{table, kind}];
        if (held < amount || amount <= Decimal()) return false;
        held -= amount;
        accounts_[{account, kind}] += amount;
        return true;
    }

    Decimal Balance(const std::string& account, holdem::ChipKind kind = holdem::ChipKind::Fun) const {
        const auto found = accounts_.find({account, kind});
        return found == accounts_.end() ? Decimal() : found->second;
    }
    Decimal AtTable(const std::string& table, holdem::ChipKind kind = holdem::ChipKind::Fun) const {
        const auto found = tables_.find({table, kind});
        return found == tables_.end() ? Decimal() : found->second;
    }
    // Accounts and tables together.
    Decimal Total(holdem::ChipKind kind = holdem::ChipKind::Fun) const {
        Decimal total;
        for (const auto& [key, chips] : accounts_) {
            if (key.second == kind) total += chips;
        }
        for (const auto& [key, chips] : tables_) {
            if (key.second == kind) total += chips;
        }
        return total;
    }

private:
    std::map<std::pair<std::string, holdem::ChipKind>, Decimal> accounts_;
    std::map<std::pair<std::string, holdem::ChipKind>, Decimal> tables_;
};
