/*
 * Checks how CardsManager turns a suit and a rank into a picture name, and that a card outside the
 * valid ranges or past the end of the picture table gives no value and a logged warning.
 */
#include "table/CardsManager.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/LogCapture.h"

namespace {
TEST(CardsManager, IndexIsSuitTimesThirteenPlusRankLessTwo) {
    const CardsManager cards;
    // Suit 2, rank 9 gives 2 * 13 + 9 - 2 = 33. Ranks run from 2 to 14, so rank 1 is refused.
    const struct {
        int suit, rank;
        std::optional<std::string> picture;
    } cases[] = {
        {0, 2, "cards/0"},   {0, 14, "cards/12"}, {1, 2, "cards/13"}, {2, 9, "cards/33"},
        {3, 14, "cards/51"}, {1, 1, std::nullopt}, {4, 5, std::nullopt}, {-1, 2, std::nullopt},
        {0, 15, std::nullopt}, {3, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.suit) + "/" + std::to_string(c.rank));
        LogCapture log;
        EXPECT_EQ(cards.GetCard(c.suit, c.rank), c.picture);
        EXPECT_EQ(log.Contains("CardsManager", LogLevel::Warning), !c.picture);
    }
}

TEST(CardsManager, EveryCardHasItsOwnPictureAndAShortTableGivesNone) {
    CardsManager cards;
    std::set<std::string> seen;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 2; rank <= 14; ++rank) seen.insert(cards.GetCard(suit, rank).value());
    }
    EXPECT_EQ(seen.size(), 52u);

    // Thirteen entries leave indexes 0 to 12, just the first suit.
    cards.Cards.resize(13);
    LogCapture log;
    EXPECT_EQ(cards.GetCard(0, 14), "cards/12");
    EXPECT_EQ(cards.GetCard(1, 2), std::nullopt);
    EXPECT_TRUE(log.Contains("no picture 13", LogLevel::Warning));
}
}  // namespace
