#pragma once
// A set of cards as one 64-bit word: suit s, rank r is bit s × 16 + (r − 2), so each suit is a
// 13-bit lane of ranks. The hand evaluator works on this form.
#include <bit>
#include <cstdint>
#include <span>

#include "holdem/Card.h"

namespace holdem {

class CardSet {
public:
    constexpr CardSet() = default;
    constexpr explicit CardSet(uint64_t bits) : bits_(bits) {}
    static constexpr CardSet Of(std::span<const Card> cards) {
        CardSet set;
        for (Card card : cards) set.Add(card);
        return set;
    }

    static constexpr uint64_t Bit(Card card) { return uint64_t{1} << (card.Suit() * 16 + card.Rank() - 2); }

    constexpr void Add(Card card) { bits_ |= Bit(card); }
    constexpr bool Contains(Card card) const { return (bits_ & Bit(card)) != 0; }
    constexpr int Size() const { return std::popcount(bits_); }
    constexpr uint64_t Bits() const { return bits_; }
    // The ranks held in one suit: bit r − 2 for rank r.
    constexpr uint32_t Lane(int suit) const { return static_cast<uint32_t>(bits_ >> (suit * 16)) & 0x1FFF; }

    friend constexpr CardSet operator|(CardSet a, CardSet b) { return CardSet(a.bits_ | b.bits_); }
    friend constexpr bool operator==(CardSet, CardSet) = default;

private:
    uint64_t bits_ = 0;
};

}  // namespace holdem
