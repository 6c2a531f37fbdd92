/*
 * Checks that the 52 cards map one to one to the indexes 0 to 51 and to their two-character text,
 * and that text or numbers outside those ranges give no valid card.
 */
#include "holdem/Card.h"

#include <gtest/gtest.h>

#include "holdem/CardSet.h"

using holdem::Card;

TEST(CardTest, IndexFollowsTheCardPictureOrderAndTextRoundTrips) {
    holdem::CardSet seen;
    for (int index = 0; index < Card::Count; ++index) {
        const Card card = Card::FromIndex(index);
        ASSERT_TRUE(card.IsValid());
        // Thirteen cards a suit with the deuce first: the ace of suit 3 is 3 * 13 + 14 - 2 = 51.
        EXPECT_EQ(card.Index(), card.Suit() * 13 + card.Rank() - 2);
        EXPECT_EQ(card.Index(), index);
        EXPECT_EQ(Card::Parse(card.ToString()), card);
        EXPECT_FALSE(seen.Contains(card));
        seen.Add(card);
    }
    EXPECT_EQ(seen.Size(), 52);
    EXPECT_EQ(Card::FromIndex(0), Card(0, 2));
    EXPECT_EQ(Card::FromIndex(51), Card(3, 14));
    EXPECT_EQ(Card::Parse("As"), Card(0, 14));
    EXPECT_EQ(Card::Parse("Th"), Card(1, 10));
    EXPECT_EQ(Card::Parse("2d"), Card(2, 2));
    EXPECT_EQ(Card::Parse("Kc"), Card(3, 13));
}

TEST(CardTest, RefusesWhatIsNotACard) {
    // Ten is written T, so 10h is refused.
    for (const char* text : {"", "A", "Asx", "1s", "Ax", "as", "10h"}) {
        EXPECT_FALSE(Card::Parse(text)) << text;
    }
    EXPECT_FALSE(Card(4, 5).IsValid());
    EXPECT_FALSE(Card(0, 1).IsValid());
    EXPECT_FALSE(Card(0, 15).IsValid());
    EXPECT_EQ(Card(0, 15).ToString(), "??");
}
