#pragma once
// The reference the fast evaluator is checked and measured against: every five-card subset,
// each judged by sorting its ranks into groups, the way a person reads a hand.
#include <array>
#include <span>

#include "holdem/HandValue.h"

class NaiveHandEvaluator {
public:
    static holdem::HandRank RankFive(const std::array<holdem::Card, 5>& cards);
    // The best of every five of the 5 to 7 cards (21 subsets of seven).
    static holdem::HandRank RankBest(std::span<const holdem::Card> cards);
};
