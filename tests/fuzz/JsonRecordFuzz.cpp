// libFuzzer target for the JSON record reader: the input is read as a few record shapes, as a list
// answer and as a JsonValue; whatever reads must write, read back and write again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

namespace {

enum class Mode { Cash = 0, Fun = 1 };

struct Card {
    int32_t cardType = 0;
    int32_t cardNumber = 0;
    JSON_RECORD(Card, cardType, cardNumber)
};

struct Seat {
    int32_t ActorNr = 0;
    std::string UserId;
    double ActorScore = 0;
    float Ratio = 0;
    int64_t Points = 0;
    bool IsBot = false;
    Decimal BetAmount;
    Mode TableFor = Mode::Cash;
    JSON_RECORD(Seat, ActorNr, UserId, ActorScore, Ratio, Points, IsBot, BetAmount, TableFor)
};

// Brings together the shapes a flat record lacks: absent values, lists of records, lists of lists,
// list items that may themselves be absent, a record inside a record and a raw JSON value.
struct Table {
    std::optional<std::string> CreateDate;
    std::optional<Decimal> MaxPot;
    std::vector<Card> CommunityCards;
    std::vector<std::vector<Decimal>> Pots;
    std::vector<std::optional<int32_t>> Slots;
    Seat Dealer;
    JsonValue FinalCards;
    JSON_RECORD(Table, CreateDate, MaxPot, CommunityCards, Pots, Slots, Dealer, FinalCards)
};

// Input that does not read as T is a normal outcome and ends the check. The input text is never
// compared, because spacing as in { "cardType" : 1 } need not survive; the first written text is
// the reference for the second.
template <class T>
void RoundTrip(std::string_view text) {
    const auto first = Json::Read<T>(text);
    if (!first) return;
    const std::string written = Json::Write(*first);
    const auto second = Json::Read<T>(written);
    // Comparing texts instead of records means T needs no equality operator.
    if (!second || Json::Write(*second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::SetSink(nullptr);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<Seat>(text);
    RoundTrip<Table>(text);
    RoundTrip<std::vector<Card>>(text);
    if (const auto value = Json::Parse(text)) {
        const std::string written = Json::Write(*value);
        const auto again = Json::Parse(written);
        // A JsonValue can be compared directly, so this also catches two different values that
        // happen to write to the same text.
        if (!again || *again != *value || Json::Write(*again) != written) std::abort();
    }
    return 0;
}
