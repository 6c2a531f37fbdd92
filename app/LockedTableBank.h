#pragma once
// A table bank whose every call holds a lock: tables on several threads play from one database
// connection, which the back end inside the same process uses under the same lock.
#include <mutex>
#include <string>

#include "holdem/TableBank.h"

class LockedTableBank : public holdem::TableBank {
public:
    LockedTableBank(holdem::TableBank& bank, std::mutex& lock) : bank_(bank), lock_(lock) {}

    bool BuyIn(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
               const std::string& table) override {
        const std::lock_guard<std::mutex> held(lock_);
        return bank_.BuyIn(accountId, kind, amount, table);
    }
    bool CashOut(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                 const std::string& table) override {
        const std::lock_guard<std::mutex> held(lock_);
        return bank_.CashOut(accountId, kind, amount, table);
    }

private:
    holdem::TableBank& bank_;
    std::mutex& lock_;
};
