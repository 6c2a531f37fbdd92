#pragma once
// The tables' bank at a web back end over HTTP (poker-service --backend): each buy-in and
// cash-out is a POST to the back end's internal table calls with the service key, answered before
// the table goes on. The table logic asks synchronously, so the call waits for its answer on the
// main loop, for at most the timeout; on loopback that is a fraction of a millisecond.
#include <chrono>
#include <optional>
#include <string>

#include "engine/Decimal.h"
#include "holdem/TableBank.h"
#include "holdem/TexasHoldemSettings.h"

class HttpTableBank : public holdem::TableBank {
public:
    // `backendAddress` is "http://HOST:PORT" with an optional path prefix.
    HttpTableBank(std::string backendAddress, std::string serviceKey,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(5'000));

    bool BuyIn(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
               const std::string& table) override;
    bool CashOut(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                 const std::string& table) override;

    // The computer players' account, made and topped up to `floor` of both kinds by the back end.
    std::optional<std::string> HouseAccount(const Decimal& floor);
    // Table settings as LedgerTableBank::TableSettings gives them, with the house account from
    // the back end.
    holdem::TexasHoldemSettings TableSettings(std::optional<uint64_t> seed);

private:
    struct Answer {
        long Status = 0;
        std::string Body;
    };
    // None when the back end cannot be reached in time.
    std::optional<Answer> Post(const std::string& path, const std::string& form);
    bool Move(const char* path, const char* what, const std::string& accountId, holdem::ChipKind kind,
              const Decimal& amount, const std::string& table);

    std::string base_;
    std::string serviceKey_;
    std::chrono::milliseconds timeout_;
};
