/*
 * Turns a hand category into the fixed English text shown to players; the texts are literals, so
 * the returned views stay valid for the whole run.
 */
#include "holdem/WinningCodition.h"

namespace holdem {

std::string_view HandName(WinningCodition category) {
    switch (category) {
        case WinningCodition::HighCard: return "High Card";
        case WinningCodition::Pair: return "Pair";
        case WinningCodition::TwoPair: return "Two Pair";
        case WinningCodition::ThreeofaKind: return "Three of a Kind";
        case WinningCodition::Straight: return "Straight";
        case WinningCodition::Flush: return "Flush";
        case WinningCodition::FullHouse: return "Full House";
        case WinningCodition::FourofaKind: return "Four of a Kind";
        case WinningCodition::StraightFlush: return "Straight Flush";
        case WinningCodition::TheRoyalFlush: return "Royal Flush";
    }
    // Reached only by a value outside the listed categories, which reads as the lowest hand.
    return "High Card";
}

}  // namespace holdem
