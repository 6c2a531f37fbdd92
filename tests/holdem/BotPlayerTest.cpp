// Computer players: how strong a hand is against random hands, and choices that the hand always
// takes.
#include "holdem/BotPlayer.h"

#include <gtest/gtest.h>

#include "holdem/Deck.h"
#include "holdem/HandStrength.h"
#include "holdem/HoldemHand.h"
#include "tests/holdem/CardText.h"

using holdem::BettingType;
using holdem::HandStrength;

TEST(BotPlayerTest, HandStrengthMatchesTheKnownOddsOfHoldemAndOmahaHands) {
    // The fixed seed makes the estimates repeat from run to run, so a failure is a change in the
    // code, not bad luck.
    std::mt19937_64 random(1);
    struct Case {
        const char* hole;
        const char* board;
        int opponents;
        // An estimate gets a range around the known odds. Where the unseen cards cannot change the
        // result, both bounds are the same: 1 for a sure win, 0.5 for a board that both hands
        // play.
        double least;
        double most;
    };
    const Case cases[] = {
        {"As Ah", "", 1, 0.82, 0.88},                  // aces against one hand win 85 %
        {"7c 2d", "", 1, 0.31, 0.38},                  // the worst hand, 35 %
        {"As Ah", "", 4, 0.52, 0.60},                  // fewer wins against more hands
        {"As Ks", "Qs Js Ts 2d 3c", 3, 1, 1},          // the nuts
        {"9d 8c", "As Ks Qs Js Ts", 1, 0.5, 0.5},      // a royal flush on the board: a split
        {"Ah Kh 2c 3d", "Qh Jh Th 9s 8s", 2, 1, 1},    // Omaha: a royal flush from two and three
        {"Ah 2c 3d 4s", "Kh Qh Jh Th 5c", 1, 0, 0.6},  // one heart in the hand is no flush in Omaha
    };
    for (const Case& tried : cases) {
        const double equity =
            HandStrength::Equity(Cards(tried.hole), Cards(tried.board), tried.opponents, 4000, random);
        EXPECT_GE(equity, tried.least) << tried.hole << " | " << tried.board;
        EXPECT_LE(equity, tried.most) << tried.hole << " | " << tried.board;
    }
}

TEST(BotPlayerTest, EveryChoiceIsOneTheTurnOffersWithAnAmountTheHandTakes) {
    std::mt19937_64 random(3);
    int raises = 0;
    int folds = 0;
    for (int hand = 0; hand < 300; ++hand) {
        std::vector<holdem::HandPlayer> players;
        // Two to nine seats, as hand % 8 runs from 0 to 7.
        const int count = 2 + hand % 8;
        for (int seat = 0; seat < count; ++seat)
            players.push_back({seat, Decimal(int64_t{15 + static_cast<int64_t>(random() % 2000)})});
        const auto limit = hand % 3 == 0 ? holdem::BettingLimit::PotLimit : holdem::BettingLimit::NoLimit;
        auto dealt = holdem::HoldemHand::Begin({Decimal(5), Decimal(10), limit}, players, hand % count);
        ASSERT_TRUE(dealt);
        // Seeded by the hand's number, so a failing hand can be dealt again. Nine seats of four
        // cards and five on the board take 41 of the 52, so the deck does not run out.
        holdem::Deck deck(static_cast<uint64_t>(hand));
        // Every third hand is pot limit and gets four hole cards, so Omaha choices are tried as
        // well.
        const size_t holeSize = limit == holdem::BettingLimit::PotLimit ? 4 : 2;
        std::vector<std::vector<holdem::Card>> holes(static_cast<size_t>(count));
        for (auto& hole : holes) {
            for (size_t card = 0; card < holeSize; ++card) hole.push_back(*deck.Deal());
        }
        std::vector<holdem::Card> board;
        while (dealt->Stage() == holdem::HandStage::Betting || dealt->Stage() == holdem::HandStage::StreetOver) {
            if (dealt->Stage() == holdem::HandStage::StreetOver) {
                for (size_t card = 0, cards = board.empty() ? 3 : 1; card < cards; ++card)
                    board.push_back(*deck.Deal());
                ASSERT_TRUE(dealt->StartNextStreet());
                // The stage is read again after a new street, so SeatToAct is dereferenced only in
                // the betting stage.
                continue;
            }
            const int seat = *dealt->SeatToAct();
            // The bot is given its own cards, the board and its offer, and the opponents as a
            // count: seats still in the hand less its own.
            holdem::BotView view{holes[static_cast<size_t>(seat)], board, dealt->Options(),
                                 static_cast<int>(dealt->SeatsInHand().size()) - 1, dealt->Stack(seat)};
            const holdem::BotDecision decision = holdem::BotPlayer::Decide(view, random);
            raises += decision.Type == BettingType::Bet || decision.Type == BettingType::Raise;
            folds += decision.Type == BettingType::Fold;
            // The decision goes in unchanged, so an action or amount outside the offer is refused
            // here and ends the test.
            const auto result = dealt->Act(seat, decision.Type, decision.Amount);
            ASSERT_TRUE(result.Accepted) << result.Refusal;
        }
    }
    // They play: neither always folding nor never betting.
    EXPECT_GT(raises, 100);
    EXPECT_GT(folds, 100);
}
