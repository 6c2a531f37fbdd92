// The table controller replaying the recorded nine-seat hand: the time each event takes to be
// handled with the screen changes it makes at once, and the time of a frame while the nine seats
// animate (cards flying in, the turn ring, chips swept to the pot, the board flipping).
#include <benchmark/benchmark.h>

#include <memory>

#include "session/GameNetworkManager.h"
#include "table/GamePlay.h"
#include "table/TableEvent.h"
#include "tests/support/TableFixture.h"

namespace {
const std::vector<RecordedTableEvent>& Hand() {
    static const std::vector<RecordedTableEvent> events = TableFixture::LoadFixture("nine_seat_hand.events");
    return events;
}

// Seconds of measured time per item, printed with an SI prefix ("12.3u" is 12.3 µs).
benchmark::Counter PerItem(const benchmark::State& state, size_t itemsPerIteration) {
    return benchmark::Counter(static_cast<double>(state.iterations() * itemsPerIteration),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::unique_ptr<TableFixture> OpenTable() {
    auto table = std::make_unique<TableFixture>();
    table->SetRoom(9);
    table->Open();
    return table;
}

// Each event as the session manager hands it to the table: dispatch, handler and the immediate
// screen changes; the frames that animate them are measured below.
void BM_EventHandling(benchmark::State& state) {
    const auto& events = Hand();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = OpenTable();
        state.ResumeTiming();
        for (const RecordedTableEvent& event : events) {
            table->network->OnEventReceived(event.Code, event.Content, TableEvent::TableLogicSender);
        }
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["per_event"] = PerItem(state, events.size());
}
BENCHMARK(BM_EventHandling)->Unit(benchmark::kMicrosecond);

// Each event delivered through the fake service and followed by one frame, as in play.
void BM_EventWithItsFrame(benchmark::State& state) {
    const auto& events = Hand();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = OpenTable();
        state.ResumeTiming();
        table->FeedAll(events);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["per_event"] = PerItem(state, events.size());
}
BENCHMARK(BM_EventWithItsFrame)->Unit(benchmark::kMicrosecond);

// One 60 Hz frame while all nine seats animate: every 30 frames the deal, a turn, a bet sweep and
// the board start again, so that cards fly, the ring fills, chips fly and cards flip throughout.
void BM_FrameWhileNineSeatsAnimate(benchmark::State& state) {
    const auto& events = Hand();
    auto table = OpenTable();
    // Seated, blinds posted, and the recorded events that set every seat moving.
    for (size_t i = 0; i < 4; ++i) table->Feed(events[i]);
    std::vector<RecordedTableEvent> motion;
    for (const RecordedTableEvent& event : events) {
        if (event.Code == 5 || event.Code == 7 || event.Code == 8 || event.Code == 6) motion.push_back(event);
    }
    size_t next = 0;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            state.PauseTiming();
            // The deal, to all nine.
            table->network->OnEventReceived(events[4].Code, events[4].Content, TableEvent::TableLogicSender);
            for (int i = 0; i < 6; ++i, next = (next + 1) % motion.size()) {
                table->network->OnEventReceived(motion[next].Code, motion[next].Content, TableEvent::TableLogicSender);
            }
            state.ResumeTiming();
        }
        table->driver.StepFrame();
    }
}
BENCHMARK(BM_FrameWhileNineSeatsAnimate)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
