#pragma once
// The 52 cards, shuffled from a seeded generator. The generator runs on from hand to hand, so one
// seed replays a whole game; the shuffle draws its own unbiased numbers from the generator's
// output (which the standard fixes), so a seed deals the same cards with every standard library.
#include <array>
#include <cstdint>
#include <optional>
#include <random>

#include "holdem/Card.h"

namespace holdem {

class Deck {
public:
    // Shuffled once already.
    explicit Deck(uint64_t seed);

    // All 52 cards back, in a new order.
    void Shuffle();
    // The next card; none when all 52 are dealt.
    std::optional<Card> Deal();
    int Remaining() const { return Card::Count - next_; }

private:
    // Uniform in [0, bound).
    uint64_t Below(uint64_t bound);

    std::mt19937_64 random_;
    std::array<Card, Card::Count> cards_{};
    int next_ = 0;
};

}  // namespace holdem
