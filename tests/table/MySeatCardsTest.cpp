/*
 * Checks how one seat deals, turns over and highlights its cards, and how a won amount travels
 * from the pot into the balance. The tests seat a player through the fixture, start an animation
 * on the seat, and then advance game time to just before or just after the moment something should
 * change. Checks made without advancing time pin down what the call itself does at once. The
 * showdown tests also follow the token that carries the won amount.
 */
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "table/PlayerWinAnimation.h"
#include "tests/support/LogCapture.h"
#include "tests/table/MySeatFixture.h"

namespace {
// Flight time in seconds: cards and the won amount are expected at their goal once this much time
// has run.
constexpr float Speed = 0.6f;

using MySeatDealing = MySeatFixture;

TEST_F(MySeatDealing, ThirdAndFourthFaceDownCardsOnlyForFourCardHands) {
    const struct {
        std::vector<Card> cards;
        bool thirdAndFourth;
    } cases[] = {
        {{{0, 2}, {1, 3}}, false},
        {{{0, 2}, {1, 3}, {2, 4}, {3, 5}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards.size());
        Sit();
        seat->DistributeCards(dealer, Speed, false, c.cards);
        EXPECT_EQ(seat->Cards, c.cards);
        EXPECT_TRUE(Shown("PlayerDownCards"));
        EXPECT_TRUE(Shown("PlayerDownCards/DownCard1"));
        EXPECT_TRUE(Shown("PlayerDownCards/DownCard2"));
        EXPECT_EQ(Shown("PlayerDownCards/DownCard3"), c.thirdAndFourth);
        EXPECT_EQ(Shown("PlayerDownCards/DownCard4"), c.thirdAndFourth);
    }
}

TEST_F(MySeatDealing, CardsFlyFromTheDealerAndOnlyTheLocalSeatTurnsThemUp) {
    for (const bool mine : {false, true}) {
        SCOPED_TRACE(mine);
        Sit();
        // A picture number is the card's first number times 13 plus its second minus 2: {3, 14}
        // gives 39 + 12 = 51, and {0, 2} gives 0.
        seat->DistributeCards(dealer, Speed, mine, {{3, 14}, {0, 2}});
        EXPECT_EQ(Part("PlayerDownCards")->Position(), DealerAt);
        // The small extra time makes sure that the frame finishing the flight has run.
        Run(Speed + 0.05);
        EXPECT_EQ(Part("PlayerDownCards")->Position(), Part("CardsTargetPoint")->Position());
        EXPECT_EQ(Shown("PlayerDownCards"), !mine);
        EXPECT_EQ(Shown("PlayerOpenCards"), mine);
        if (mine) {
            EXPECT_EQ(OpenCard(0)->sprite, "cards/51");
            EXPECT_EQ(OpenCard(1)->sprite, "cards/0");
            EXPECT_FALSE(OpenCard(2)->gameObject().ActiveSelf());
        }
    }
}

TEST_F(MySeatDealing, MalformedHandsAreNotDealt) {
    Sit();
    // A recognisable earlier hand, to prove that a refused deal leaves Cards as it was.
    seat->Cards = {{1, 9}, {1, 10}};
    LogCapture log;
    // Three cards is no valid hand size. The next hand has a valid size, but its second card
    // starts with 7, which is out of range.
    seat->DistributeCards(dealer, Speed, false, {{0, 2}, {0, 3}, {0, 4}});
    seat->DistributeCards(dealer, Speed, true, {{0, 2}, {7, 3}});
    EXPECT_EQ(seat->Cards, (std::vector<Card>{{1, 9}, {1, 10}}));
    EXPECT_FALSE(Shown("PlayerDownCards"));
    EXPECT_TRUE(log.Contains("not dealt", LogLevel::Warning));
}

TEST_F(MySeatDealing, FlipTurnsTheCardOverHalfASecondAlongTheSeatCurve) {
    Sit();
    // With a linear curve the values halfway through the flip can be worked out by hand.
    seat->AnimationCrv = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    seat->OpenCards({"cards/5", "cards/6"});
    GameObject& card = OpenCard(0)->gameObject();
    EXPECT_TRUE(card.ActiveInHierarchy());
    EXPECT_EQ(OpenCard(0)->sprite, "cards/5");
    EXPECT_EQ(card.LocalEulerAngles(), (Vector3{0.f, 90.f, 0.f}));
    EXPECT_FLOAT_EQ(card.LocalScale().x, 0.8f);

    // Frame lengths are in microseconds. 0.125 of 0.5 seconds is a quarter, so the angle is 90 *
    // 0.75 = 67.5 and the scale 0.8 + 0.2 * 0.25 = 0.85.
    driver.StepFrame(125'000);
    EXPECT_NEAR(card.LocalEulerAngles().y, 67.5f, 0.01f);  // a quarter of the way on the linear curve
    EXPECT_NEAR(card.LocalScale().x, 0.85f, 1e-4f);
    // Completes the half second exactly; the end values must be reached without a remainder, hence
    // the exact comparisons.
    driver.StepFrame(375'000);
    EXPECT_EQ(card.LocalEulerAngles(), Vector3::Zero());
    EXPECT_EQ(card.LocalScale(), Vector3::One());
    EXPECT_FALSE(Shown("PlayerDownCards"));
}

TEST_F(MySeatDealing, ShowCardsRevealsTheHandWithoutHighlights) {
    Sit(1000, "Active", true);
    seat->Cards = {{2, 12}, {3, 7}};
    // All four outlines are switched on, so ShowCards must also clear those of the two cards this
    // hand does not use.
    for (int i = 0; i < 4; ++i) OpenCard(i)->gameObject().GetComponent<Outline>()->SetEnabled(true);
    seat->ShowCards();
    EXPECT_FALSE(Shown("PlayerDownCards"));
    EXPECT_TRUE(Shown("PlayerOpenCards"));
    EXPECT_EQ(OpenCard(0)->sprite, "cards/36");
    EXPECT_EQ(OpenCard(1)->sprite, "cards/44");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Outlined(i)) << i;
}

struct MySeatShowdown : MySeatFixture {
    PlayerWinAnimation* win = nullptr;
    GameObject* token = nullptr;

    void SetUp() override {
        // The base builds the seat that the next line dereferences, so it has to run first.
        MySeatFixture::SetUp();
        win = seat->WinAnimation();
        token = win->CollectWinAmt.Get();
    }
};

TEST_F(MySeatShowdown, WonAmountFliesFromThePotAfterThreeSecondsThenCountsUp) {
    Sit(100);
    seat->Cards = {{0, 14}, {1, 14}};
    // {1, 14} matches the second card in hand and {2, 9} matches neither, so one outline is
    // expected.
    const std::vector<CommunityCards> winning = {{1, 14}, {2, 9}};
    seat->PlayWinnerAnnim(13, pot, &winning, Speed);

    EXPECT_TRUE(Shown("PlayerOpenCards"));
    EXPECT_FALSE(Outlined(0));
    EXPECT_TRUE(Outlined(1));

    // This step and the next bracket the three-second wait, checking at 2.95 and at 3.05 seconds.
    Run(2.95);
    EXPECT_FALSE(token->ActiveSelf());
    EXPECT_TRUE(pot->ActiveSelf());
    Run(0.1);
    EXPECT_TRUE(token->ActiveSelf());
    EXPECT_FALSE(pot->ActiveSelf());
    EXPECT_EQ(token->Child(0)->GetComponent<Text>()->text, "13");
    EXPECT_EQ(win->winAnim->LastTrigger(), "PlayWinAnim");
    Run(Speed);
    EXPECT_EQ(token->Position(), seat->BetSourcePoint->Position());
    EXPECT_EQ(Balance(), "\u20B9100");

    // Brings the total to 2.95 + 0.1 + 0.6 + 0.35 = 4 seconds. The token has landed by now, but
    // the balance starts counting only from here.
    Run(1.0 - Speed - 0.05);
    std::vector<std::string> shown;
    // The frame limit makes a stalled count fail the comparison below instead of looping forever.
    for (int frame = 0; frame < 12 && seat->PlayerAmount() != 113; ++frame) {
        driver.StepFrame();
        if (shown.empty() || shown.back() != Balance()) shown.push_back(Balance());
    }
    // Steps of two from 100 pass the goal at 114, after which the balance is set to the exact sum,
    // 113.
    const std::vector<std::string> expected = {"\u20B9102", "\u20B9104", "\u20B9106", "\u20B9108",
                                               "\u20B9110", "\u20B9112", "\u20B9114", "\u20B9113"};
    EXPECT_EQ(shown, expected);
    Run(0.5);
    EXPECT_EQ(Balance(), "\u20B9113");
    EXPECT_EQ(token->LocalScale(), Vector3::Zero());
}

TEST_F(MySeatShowdown, NoWinningCardsHighlightsNothing) {
    Sit(100);
    seat->Cards = {{0, 14}, {1, 14}};
    OpenCard(0)->gameObject().GetComponent<Outline>()->SetEnabled(true);
    seat->PlayWinnerAnnim(13, pot, nullptr, Speed);
    EXPECT_TRUE(Shown("PlayerOpenCards"));
    EXPECT_FALSE(Outlined(0));
    EXPECT_FALSE(Outlined(1));
}

TEST_F(MySeatShowdown, TwoPotsWonTogetherBothReachTheBalance) {
    Sit(100);
    seat->IncrementAmount(13);
    // One frame lets the first count get under way, so the second win arrives in the middle of it:
    // 100 + 13 + 50 = 163.
    driver.StepFrame();
    seat->IncrementAmount(50);
    Run(0.5);
    EXPECT_EQ(seat->PlayerAmount(), 163);
    EXPECT_EQ(Balance(), "\u20B9163");
}

TEST_F(MySeatShowdown, CountUpStopsWhenTheSeatIsDeactivated) {
    Sit(100);
    seat->IncrementAmount(120);
    // The first step happens inside the call, before any frame. Left running, the count would end
    // at 220.
    EXPECT_EQ(seat->PlayerAmount(), 110);
    seat->gameObject().SetActive(false);
    Run(0.5);
    EXPECT_EQ(seat->PlayerAmount(), 110);
}
}  // namespace
