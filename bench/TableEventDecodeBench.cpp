// Decoding the table events of one nine-seat hand into their records, beside simdjson On-Demand
// walking every field of the same texts: the whole stream, then each code on its own.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "table/TableEvent.h"
#include "tests/table/TableEventStream.h"

namespace ondemand = simdjson::ondemand;

namespace {
// Reads every key and value, as a decoder that keeps everything would.
bool Walk(ondemand::value value, size_t& scalars) {
    // Asking for the type does not consume the value, so the matching getter below can still read
    // it. Each `get` returns an error code, which is why a true condition means failure
    // throughout.
    ondemand::json_type type{};
    if (value.type().get(type)) return false;
    switch (type) {
        case ondemand::json_type::object: {
            ondemand::object object;
            if (value.get_object().get(object)) return false;
            // On-Demand parses as the loop advances, so malformed JSON can surface at any member,
            // not only when the object is opened. The key has to be read before the value because
            // the parser only moves forward.
            for (auto member : object) {
                ondemand::field field;
                std::string_view key;
                if (std::move(member).get(field) || field.unescaped_key().get(key)) return false;
                benchmark::DoNotOptimize(key);
                // A failure deeper down ends the whole walk at once; nothing after it is read.
                if (!Walk(field.value(), scalars)) return false;
            }
            return true;
        }
        case ondemand::json_type::array: {
            ondemand::array array;
            if (value.get_array().get(array)) return false;
            for (auto element : array) {
                ondemand::value item;
                if (std::move(element).get(item) || !Walk(item, scalars)) return false;
            }
            return true;
        }
        case ondemand::json_type::number: {
            ondemand::number number;
            if (value.get_number().get(number)) return false;
            benchmark::DoNotOptimize(number);
            break;
        }
        case ondemand::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text)) return false;
            benchmark::DoNotOptimize(text);
            break;
        }
        case ondemand::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag)) return false;
            benchmark::DoNotOptimize(flag);
            break;
        }
        case ondemand::json_type::null: {
            bool isNull = false;
            // The switch has already settled that this is null, so only the error code matters
            // here.
            if (value.is_null().get(isNull)) return false;
            break;
        }
    }
    // Containers return before this point, so just the leaves count: {"a":[1,2],"b":null} adds 3.
    ++scalars;
    return true;
}

// `events` and `texts` run in parallel: the same index is the same event in both. `bytes` is the
// sum of the text lengths without their padding.
struct Stream {
    std::vector<RecordedTableEvent> events;
    std::vector<simdjson::padded_string> texts;  // the JSON of each event, padded once up front
    size_t bytes = 0;
};

// Code 0 selects every event, any other code just the events that carry it. The recorded order is
// kept.
Stream Subset(const std::vector<RecordedTableEvent>& all, int code) {
    Stream stream;
    for (const auto& event : all) {
        if (code != 0 && event.Code != code) continue;
        // String content is itself the JSON text; otherwise the text of the number is used.
        std::string text = event.Content.IsString() ? std::string(*event.Content.AsString())
                                                    : std::string(event.Content.NumberText());
        // An event without text is left out of both lists, so the two benchmarks work through the
        // same events.
        if (text.empty()) continue;
        stream.bytes += text.size();
        stream.events.push_back(event);
        // The padded copy gives simdjson the spare bytes it needs to read past the end of the
        // text, and making it here keeps the copying out of the timed loop.
        stream.texts.emplace_back(text);
    }
    return stream;
}

// Works from the recorded content, not from `texts`. One iteration decodes the whole stream once,
// and `SkipWithError` marks the run as failed without leaving the inner loop.
void Decode(benchmark::State& state, const Stream& stream) {
    for (auto _ : state) {
        for (const auto& event : stream.events) {
            auto decoded = TableEvent::Decode(event.Code, event.Content);
            if (!decoded.Event) state.SkipWithError("an event failed to decode");
            benchmark::DoNotOptimize(decoded);
        }
    }
    // An item is one event: 200 iterations over 50 events report 10,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stream.events.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes));
}

void SimdjsonWalk(benchmark::State& state, const Stream& stream) {
    // One parser serves all iterations, so its buffers are reused. It can serve one live document
    // at a time, hence the document declared inside the loop.
    ondemand::parser parser;
    for (auto _ : state) {
        size_t scalars = 0;
        for (const auto& text : stream.texts) {
            ondemand::document document;
            bool ok = !parser.iterate(text).get(document);
            bool scalar = false;
            // On-Demand refuses to hand out a scalar root as a value, so an event whose whole text
            // is a number is read from the document directly. Any other scalar root fails
            // `get_double` and is reported as an error. These roots do not add to `scalars`.
            if (ok && !document.is_scalar().get(scalar) && scalar) {
                double number = 0;
                ok = !document.get_double().get(number);
                benchmark::DoNotOptimize(number);
            } else if (ok) {
                ondemand::value root;
                ok = !document.get_value().get(root) && Walk(root, scalars);
            }
            if (!ok) state.SkipWithError("simdjson could not walk an event");
        }
        benchmark::DoNotOptimize(scalars);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stream.events.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes));
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetMinimumLevel(LogLevel::Error);
    const auto events = LoadTableEventStream(NineSeatHandFixture());
    if (!events) {
        std::fprintf(stderr, "cannot load %s\n", NineSeatHandFixture().string().c_str());
        return 1;
    }
    // The benchmarks keep references into this map until they run. Map nodes stay put when more
    // codes are inserted, so those references remain valid.
    static std::map<int, Stream> streams;
    // Filled first, so key 0 is taken by the whole hand before the loop looks at the events' own
    // codes.
    streams[0] = Subset(*events, 0);
    for (const auto& event : *events) {
        // Codes 5, 7, 5 build two subsets; the second 5 finds its stream already there.
        if (!streams.contains(event.Code)) streams[event.Code] = Subset(*events, event.Code);
    }
    for (auto& [code, stream] : streams) {
        // A code whose events all had empty text has nothing to measure.
        if (stream.events.empty()) continue;
        const std::string name =
            code == 0 ? std::string("whole hand") : std::to_string(code) + " " + std::string(HandlerName(static_cast<Handler>(code)));
        benchmark::RegisterBenchmark(("Decode/" + name).c_str(), Decode, std::cref(stream));
        benchmark::RegisterBenchmark(("SimdjsonWalk/" + name).c_str(), SimdjsonWalk, std::cref(stream));
    }
    // Removes the flags it recognises from the arguments, so whatever is left afterwards can be
    // reported as unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
