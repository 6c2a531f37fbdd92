#include "holdem/Deck.h"

#include <utility>

namespace holdem {

Deck::Deck(uint64_t seed) : random_(seed) { Shuffle(); }

void Deck::Shuffle() {
    for (int index = 0; index < Card::Count; ++index) cards_[static_cast<size_t>(index)] = Card::FromIndex(index);
    for (size_t i = cards_.size() - 1; i > 0; --i) std::swap(cards_[i], cards_[Below(i + 1)]);
    next_ = 0;
}

std::optional<Card> Deck::Deal() {
    if (next_ == Card::Count) return std::nullopt;
    return cards_[static_cast<size_t>(next_++)];
}

uint64_t Deck::Below(uint64_t bound) {
    // Outputs below 2^64 mod bound would make the low values more likely: draw again.
    const uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const uint64_t value = random_();
        if (value >= threshold) return value % bound;
    }
}

}  // namespace holdem
