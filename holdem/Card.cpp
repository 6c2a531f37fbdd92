/*
 * Converts cards to and from two characters by their positions in two strings, whose order
 * therefore fixes the rank and suit numbers.
 */
#include "holdem/Card.h"

namespace holdem {
namespace {
constexpr std::string_view Ranks = "23456789TJQKA";
constexpr std::string_view Suits = "shdc";
}  // namespace

std::optional<Card> Card::Parse(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    const size_t rank = Ranks.find(text[0]);
    const size_t suit = Suits.find(text[1]);
    if (rank == std::string_view::npos || suit == std::string_view::npos) return std::nullopt;
    // "Th" finds T at 8 and h at 1, giving rank 10 and suit 1.
    return Card(static_cast<int>(suit), static_cast<int>(rank) + 2);
}

std::string Card::ToString() const {
    // A default card has rank 0, which would index Ranks at -2.
    if (!IsValid()) return "??";
    return {Ranks[static_cast<size_t>(rank_ - 2)], Suits[static_cast<size_t>(suit_)]};
}

}  // namespace holdem
