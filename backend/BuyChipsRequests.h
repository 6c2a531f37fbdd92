#pragma once
// Players' requests to buy chips outside the store: who asked, with which e-mail address and
// mobile number, and when. Each gets a random reference that the payment page is opened with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/BackendDatabase.h"
#include "backend/Clock.h"

class BuyChipsRequests {
public:
    static constexpr size_t ReferenceLength = 12;

    BuyChipsRequests(BackendDatabase& database, const Clock& clock) : database_(database), clock_(clock) {}

    // The request's reference; none when it cannot be stored.
    std::optional<std::string> Record(int64_t accountId, std::string_view email, std::string_view mobile);
    // The account's requests from `since` (seconds) on; -1 when they cannot be counted.
    int64_t CountSince(int64_t accountId, int64_t since) const;

private:
    BackendDatabase& database_;
    const Clock& clock_;
};
