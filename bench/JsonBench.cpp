// Decoding a table event into its record, against simdjson visiting the same fields by hand.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

namespace {

// The field names are the event's keys, and JSON_RECORD names them a second time, so a new field
// has to be added in both places.
struct TurnHandler {
    int32_t ActorNr = 0;
    std::string UserId;
    std::string DbUserId;
    std::string PlayerState;
    std::string PlayerType;
    bool IsBot = false;
    int32_t Position = 0;
    Decimal BootAmountDeduct;
    bool IsBackground = false;
    bool CanCall = false;
    bool CanAllIn = false;
    bool CanCheck = false;
    bool CanBet = false;
    bool CanRaise = false;
    bool CanFold = false;
    Decimal TotalDoneBetAmount;
    Decimal minBet;
    Decimal maxBet;
    Decimal currentPotAmount;
    bool isBigblind = false;
    bool isSmallblind = false;
    JSON_RECORD(TurnHandler, ActorNr, UserId, DbUserId, PlayerState, PlayerType, IsBot, Position, BootAmountDeduct,
                IsBackground, CanCall, CanAllIn, CanCheck, CanBet, CanRaise, CanFold, TotalDoneBetAmount, minBet, maxBet,
                currentPotAmount, isBigblind, isSmallblind)
};

// One event for all the benchmarks here, so their times can be set side by side. The adjacent raw
// strings join into a single line of JSON with no spaces between its parts.
const std::string Event =
    R"({"ActorNr":2,"UserId":"5f2a9c1e-77d4-4f0e-9a51-0002","DbUserId":"100234","PlayerState":"Active",)"
    R"("PlayerType":"","IsBot":false,"Position":3,"BootAmountDeduct":10.00,"IsBackground":false,"CanCall":true,)"
    R"("CanAllIn":true,"CanCheck":false,"CanBet":false,"CanRaise":true,"CanFold":true,"TotalDoneBetAmount":20.00,)"
    R"("minBet":40.00,"maxBet":1250.50,"currentPotAmount":60.00,"isBigblind":false,"isSmallblind":false})";

void BM_JsonReadTurnHandler(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Json::Read<TurnHandler>(Event));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Event.size()));
}

// The parser's own work for the same event: every value visited, strings copied, numbers taken raw.
void BM_SimdjsonVisitTurnHandler(benchmark::State& state) {
    simdjson::ondemand::parser parser;
    // simdjson may read a little past the end of its input, so it needs a padded copy. The copy is
    // made once, outside the measured loop.
    const simdjson::padded_string padded(Event);
    for (auto _ : state) {
        // A new record each time, so its strings start empty, as they do in a record that is read
        // afresh.
        TurnHandler record;
        // An on-demand document is walked forward once, so each iteration has to start a new one;
        // the parser and its buffers are reused.
        auto document = parser.iterate(padded);
        for (auto field : document.get_object()) {
            const std::string_view key = field.unescaped_key().value();
            auto value = field.value();
            // Sorts by the value's type, not by its key: strings other than UserId all land in
            // PlayerState and every boolean in IsBot. That is enough to pay for each read and
            // copy, but the record does not end up holding the event. Numbers stay unconverted
            // text, so the Decimal parsing of Json::Read has no counterpart here.
            switch (value.type().value()) {
                case simdjson::ondemand::json_type::string:
                    (key == "UserId" ? record.UserId : record.PlayerState) = std::string_view(value.get_string().value());
                    break;
                case simdjson::ondemand::json_type::boolean: record.IsBot = value.get_bool().value(); break;
                default: benchmark::DoNotOptimize(value.raw_json_token()); break;
            }
        }
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Event.size()));
}

void BM_JsonWriteTurnHandler(benchmark::State& state) {
    // Read once before the loop, so only the writing is timed.
    const TurnHandler record = *Json::Read<TurnHandler>(Event);
    for (auto _ : state) benchmark::DoNotOptimize(Json::Write(record));
}

// Parses into the generic value instead of a record, to set beside the typed read.
void BM_JsonParseValue(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Json::Parse(Event));
}

}  // namespace

BENCHMARK(BM_JsonReadTurnHandler);
BENCHMARK(BM_SimdjsonVisitTurnHandler);
BENCHMARK(BM_JsonWriteTurnHandler);
BENCHMARK(BM_JsonParseValue);
BENCHMARK_MAIN();
