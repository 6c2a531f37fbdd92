/*
 * Turns such text into cards for the tests and cards back into text, with one space between them
 * and none at the ends.
 */
#pragma once
// Cards written as a test reads them: "As Kd 7h", space-separated.
#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "holdem/Card.h"
#include "tests/holdem/HoldemPrinters.h"

inline std::vector<holdem::Card> Cards(const std::string& text) {
    std::vector<holdem::Card> cards;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const auto card = holdem::Card::Parse(word);
        // A word that is no card fails the running test but is left out, so the cards after it are
        // still read.
        EXPECT_TRUE(card) << "not a card: " << word;
        if (card) cards.push_back(*card);
    }
    return cards;
}

inline std::string Text(std::span<const holdem::Card> cards) {
    std::string text;
    for (const holdem::Card& card : cards) {
        if (!text.empty()) text += ' ';
        text += card.ToString();
    }
    return text;
}
