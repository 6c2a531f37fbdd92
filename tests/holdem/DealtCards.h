#pragma once
// The cards a table deals, worked out as the table deals them: the first table that a directory
// with this seed opens, its players dealt in seat order, then the five board cards. Tests pick a
// seed whose cards make the hand they are about, and say what the screen must show from them.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "holdem/Deck.h"
#include "holdem/HandEvaluator.h"

struct DealtHand {
    std::vector<std::vector<holdem::Card>> Hole;  // by seat
    std::vector<holdem::Card> Board;

    // The best hand of a seat: any five (hold'em) or two hole cards with three of the board (Omaha).
    holdem::HandValue Value(size_t seat) const {
        const std::vector<holdem::Card>& hole = Hole[seat];
        if (hole.size() == 4) return *holdem::HandEvaluator::EvaluateOmaha(hole, Board);
        std::vector<holdem::Card> cards = hole;
        cards.insert(cards.end(), Board.begin(), Board.end());
        return *holdem::HandEvaluator::Evaluate(cards);
    }
    // A seat's cards as the seat view writes them face up, "*" on those of `winning`.
    std::string Shown(size_t seat, const std::vector<holdem::Card>& winning = {}) const {
        return Marked(Hole[seat], winning, ",");
    }
    // The board as the board view writes it, "*" on the cards of any hand in `winning`.
    std::string ShownBoard(const std::vector<holdem::Card>& winning = {}) const { return Marked(Board, winning, " "); }

    static std::string Marked(const std::vector<holdem::Card>& cards, const std::vector<holdem::Card>& winning,
                              const char* separator) {
        std::string text;
        for (const holdem::Card& card : cards) {
            const bool won = std::find(winning.begin(), winning.end(), card) != winning.end();
            text += (text.empty() ? "" : separator) + card.ToString() + (won ? "*" : "");
        }
        return text;
    }
};

// The first `hands` hands of `players` seats.
inline std::vector<DealtHand> Deals(uint64_t seed, int players, int holeCards, int hands = 1) {
    std::mt19937_64 seeds(seed);
    holdem::Deck deck(seeds());
    std::vector<DealtHand> dealt;
    for (int hand = 0; hand < hands; ++hand) {
        deck.Shuffle();
        DealtHand cards;
        cards.Hole.resize(static_cast<size_t>(players));
        for (auto& hole : cards.Hole) {
            for (int card = 0; card < holeCards; ++card) hole.push_back(*deck.Deal());
        }
        for (int card = 0; card < 5; ++card) cards.Board.push_back(*deck.Deal());
        dealt.push_back(std::move(cards));
    }
    return dealt;
}

// The first seed from 1 whose first hand is `wanted`.
inline std::optional<uint64_t> SeedWhere(int players, int holeCards,
                                         const std::function<bool(const DealtHand&)>& wanted) {
    for (uint64_t seed = 1; seed < 200'000; ++seed) {
        if (wanted(Deals(seed, players, holeCards).front())) return seed;
    }
    return std::nullopt;
}
