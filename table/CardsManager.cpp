/*
 * Fills a list of picture paths once, on construction, and then finds a card's path by arithmetic
 * on its suit and rank.
 */
#include "table/CardsManager.h"

#include "art/AssetPaths.h"
#include "engine/Log.h"

CardsManager::CardsManager() {
    Cards.reserve(AssetPaths::CardCount);
    for (int index = 0; index < AssetPaths::CardCount; ++index) Cards.push_back(AssetPaths::Card(index));
}

std::optional<std::string> CardsManager::GetCard(int cardType, int cardNumber) const {
    if (cardType < 0 || cardType > 3 || cardNumber < 2 || cardNumber > 14) {
        Log::Warning("CardsManager: no card of suit ", cardType, " and rank ", cardNumber);
        return std::nullopt;
    }
    // Suit 2 with rank 14 gives 2 × 13 + 12 = 38.
    const size_t index = static_cast<size_t>(cardType * 13 + (cardNumber - 2));
    // Cards is public and may have been shortened, so valid arguments alone do not guarantee an
    // entry.
    if (index >= Cards.size()) {
        Log::Warning("CardsManager: the card table has no picture ", index);
        return std::nullopt;
    }
    return Cards[index];
}
