#pragma once
// A playing card as the table logic keeps it: suit 0 to 3 (spades, hearts, diamonds, clubs) and
// rank 2 to 14 (14 is the ace), the values the table events carry as `cardType` and `cardNumber`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace holdem {

class Card {
public:
    static constexpr int Count = 52;

    constexpr Card() = default;
    constexpr Card(int suit, int rank) : suit_(static_cast<int8_t>(suit)), rank_(static_cast<int8_t>(rank)) {}

    // Index 0 to 51: suit × 13 + (rank − 2), the order of the client's card pictures.
    static constexpr Card FromIndex(int index) { return Card(index / 13, index % 13 + 2); }
    // Two characters, rank then suit: "As", "Th", "9d", "2c".
    static std::optional<Card> Parse(std::string_view text);

    constexpr int Suit() const { return suit_; }
    constexpr int Rank() const { return rank_; }
    constexpr int Index() const { return suit_ * 13 + rank_ - 2; }
    constexpr bool IsValid() const { return suit_ >= 0 && suit_ <= 3 && rank_ >= 2 && rank_ <= 14; }
    std::string ToString() const;

    friend constexpr bool operator==(Card, Card) = default;

private:
    int8_t suit_ = 0;
    int8_t rank_ = 0;
};

}  // namespace holdem
