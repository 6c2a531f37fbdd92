/*
 * Checks on bare seat lists, with no table running, where the button goes next and which seats
 * then owe the blinds.
 */
#include "holdem/DealerButton.h"

#include <gtest/gtest.h>

#include <vector>

using holdem::DealerButton;

TEST(DealerButtonTest, MovesClockwiseToTheNextSeatDealtIn) {
    struct Case {
        int previous;
        std::vector<int> seats;
        int next;
    };
    // With no higher seat left the search wraps: after 5 in {1, 3, 5} comes 1. A previous of -1
    // gives the lowest seat, and an empty list gives -1.
    const std::vector<Case> cases = {
        {3, {1, 3, 5}, 5}, {5, {1, 3, 5}, 1}, {4, {1, 3, 5}, 5},  // the button's player left
        {-1, {2, 7}, 2},   {8, {0, 8}, 0},    {7, {7}, 7},        {2, {}, -1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(DealerButton::Next(test.previous, test.seats), test.next) << "after " << test.previous;
    }
}

TEST(DealerButtonTest, HeadsUpTheButtonPostsTheSmallBlind) {
    const std::vector<int> two = {2, 7};
    auto blinds = DealerButton::Blinds(7, two);
    EXPECT_EQ(blinds.SmallBlind, 7);
    EXPECT_EQ(blinds.BigBlind, 2);
    // From three seats on, the button posts nothing: after 3 comes 8, then the order wraps to 1.
    const std::vector<int> three = {1, 3, 8};
    blinds = DealerButton::Blinds(3, three);
    EXPECT_EQ(blinds.Button, 3);
    EXPECT_EQ(blinds.SmallBlind, 8);
    EXPECT_EQ(blinds.BigBlind, 1);
}
