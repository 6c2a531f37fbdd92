// Seven-card hands per second: the evaluator beside the naive best-of-21-fives on the same random
// hands, the evaluator with its five cards named, an Omaha showdown, and every one of the
// 133,784,560 seven-card hands once, with its category counts checked (a wrong count aborts).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

#include "holdem/HandEvaluator.h"
#include "tests/holdem/NaiveHandEvaluator.h"

using holdem::Card;
using holdem::CardSet;
using holdem::HandEvaluator;
using holdem::WinningCodition;

namespace {
// Must stay a power of two: the loops below wrap their index with a mask, HandCount - 1.
constexpr size_t HandCount = 1 << 16;

// Deals of Size distinct cards. The fixed seed gives the same hands on every run, so results can
// be compared between runs and between evaluators.
template <size_t Size>
std::vector<std::array<Card, Size>> RandomDeals() {
    std::mt19937_64 random(7);
    std::vector<std::array<Card, Size>> deals(HandCount);
    for (auto& deal : deals) {
        CardSet taken;
        for (auto& card : deal) {
            // Draws again while the card is already in this deal. The set starts empty for each
            // deal, so cards repeat between deals but not within one.
            do card = Card::FromIndex(static_cast<int>(random() % Card::Count));
            while (taken.Contains(card));
            taken.Add(card);
        }
    }
    return deals;
}

// Dealt on the first call and then shared, so the seven-card benchmarks all rank the same hands.
const std::vector<std::array<Card, 7>>& Hands() {
    static const auto hands = RandomDeals<7>();
    return hands;
}

// The card sets are built before the loop, so this times the ranking alone; the next benchmark
// adds the cost of building the set.
void BM_Evaluator7(benchmark::State& state) {
    std::vector<CardSet> sets;
    for (const auto& hand : Hands()) sets.push_back(CardSet::Of(hand));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HandEvaluator::Rank(sets[next]));
        // Wraps without a division: 65535 + 1 masked with 65535 is 0.
        next = (next + 1) & (HandCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluator7);

// From the cards themselves, as a showdown has them.
void BM_Evaluator7FromCards(benchmark::State& state) {
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HandEvaluator::Rank(CardSet::Of(Hands()[next])));
        next = (next + 1) & (HandCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluator7FromCards);

void BM_Naive7(benchmark::State& state) {
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveHandEvaluator::RankBest(Hands()[next]));
        next = (next + 1) & (HandCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Naive7);

// Checked and with the five winning cards picked out: what a showdown asks for.
void BM_Evaluate7WithCards(benchmark::State& state) {
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HandEvaluator::Evaluate(Hands()[next]));
        next = (next + 1) & (HandCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate7WithCards);

// Four hole cards and a five-card board: 60 five-card hands each.
void BM_EvaluateOmaha(benchmark::State& state) {
    // Nine distinct cards per deal: the first four are the hole cards, the other five the board.
    // Omaha takes two of the four and three of the five, 6 * 10 = 60 hands.
    const auto deals = RandomDeals<9>();
    size_t next = 0;
    for (auto _ : state) {
        const std::span<const Card> cards = deals[next];
        benchmark::DoNotOptimize(HandEvaluator::EvaluateOmaha(cards.first(4), cards.subspan(4)));
        next = (next + 1) & (HandCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateOmaha);

// Each index starts one above the index before it, so every set of seven cards comes up exactly
// once, in ascending order and never as a permutation.
void BM_AllSevenCardHands(benchmark::State& state) {
    std::array<int64_t, 10> counts{};
    for (auto _ : state) {
        // Cleared in each pass, as the check below expects the counts of a single pass.
        counts = {};
        std::array<uint64_t, 52> bit{};
        for (int i = 0; i < 52; ++i) bit[static_cast<size_t>(i)] = CardSet::Bit(Card::FromIndex(i));
        for (size_t a = 0; a < 52; ++a)
            for (size_t b = a + 1; b < 52; ++b)
                for (size_t c = b + 1; c < 52; ++c) {
                    // The unions of the outer cards are kept, so the innermost loop only has to
                    // add the last two bits.
                    const uint64_t abc = bit[a] | bit[b] | bit[c];
                    for (size_t d = c + 1; d < 52; ++d)
                        for (size_t e = d + 1; e < 52; ++e) {
                            const uint64_t abcde = abc | bit[d] | bit[e];
                            for (size_t f = e + 1; f < 52; ++f)
                                for (size_t g = f + 1; g < 52; ++g) {
                                    const auto rank = HandEvaluator::Rank(CardSet(abcde | bit[f] | bit[g]));
                                    ++counts[static_cast<size_t>(HandEvaluator::CategoryOf(rank))];
                                }
                        }
                }
    }
    // Indexed by category, from high card up to royal flush, and adding up to 133,784,560. The
    // royal flush is counted apart from the other straight flushes: 4 suits times the 1,081 pairs
    // that can join its five cards are 4,324. A change to the order of the categories has to be
    // made here too.
    const std::array<int64_t, 10> known = {23'294'460, 58'627'800, 31'433'400, 6'461'620, 6'180'020,
                                           4'047'644,  3'473'184,  224'848,    37'260,    4'324};
    for (size_t category = 0; category < known.size(); ++category) {
        if (counts[category] != known[category]) {
            std::fprintf(stderr, "category %zu: %lld seven-card hands, not %lld\n", category,
                         static_cast<long long>(counts[category]), static_cast<long long>(known[category]));
            std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations() * 133'784'560);
}
// Fixed at one iteration, since a single pass already ranks every hand.
BENCHMARK(BM_AllSevenCardHands)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
