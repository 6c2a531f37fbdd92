/*
 * Drives a seat's turn ring through simulated frames and checks the fill, the count-down text and
 * what is hidden at the end. A test seats the player, starts a turn with the seconds already
 * elapsed, then steps the driver and reads the ring back through the fixture. The ring covers 22
 * seconds, and the number appears only in the last stretch of about six and a half.
 */
#include "engine/ui/Text.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "tests/table/MySeatFixture.h"

namespace {
// Adds stepping by elapsed ring time to the shared fixture.
struct MySeatTurn : MySeatFixture {
    // Runs physics steps until the ring's elapsed time reaches `seconds`.
    void RunUntilElapsed(float seconds) {
        // Also stops when the timer goes inactive, and after 5000 steps at the latest, so a ring
        // that never advances cannot hang the test. It may pass the target by up to one step of
        // 0.02 s.
        for (int guard = 0; guard < 5000 && Timer()->IsActiveTimer && Timer()->AnimationTimeFrame < seconds; ++guard) {
            driver.StepFrame(20'000);
        }
    }
};

TEST_F(MySeatTurn, RingStartedTenSecondsInCountsDownFromFifteenAndAHalfAndTimesOutAtTwentyTwo) {
    Sit();
    seat->PlayTurnAnnimation(false, 10);
    EXPECT_TRUE(Shown("PlayerTurndUI"));
    EXPECT_TRUE(Shown("TimerObj"));
    EXPECT_EQ(seat->TimeDuration, 22.f);
    EXPECT_EQ(CountDown(), "");

    // One step adds 0.02 s to the 10 s the ring started with, hence 10.02 of 22.
    driver.StepFrame(20'000);
    EXPECT_NEAR(RingFill(), 10.02f / 22.f, 1e-4f);

    RunUntilElapsed(15.46f);
    EXPECT_EQ(CountDown(), "") << "elapsed " << Timer()->AnimationTimeFrame;
    // The number is the time left rounded up: 22 - 15.54 = 6.46 shows 7, and 22 - 17.8 = 4.2 shows
    // 5.
    RunUntilElapsed(15.54f);
    EXPECT_EQ(CountDown(), "7") << "elapsed " << Timer()->AnimationTimeFrame;
    RunUntilElapsed(17.8f);
    EXPECT_EQ(CountDown(), "5");
    // The tolerance is wider than above because the loop can overshoot by a step, which is 0.02 /
    // 22, or about 0.0009 of the ring.
    EXPECT_NEAR(RingFill(), 17.8f / 22.f, 2e-3f);

    RunUntilElapsed(21.9f);
    EXPECT_TRUE(Shown("PlayerTurndUI"));
    // Six steps add 0.12 s, which carries 21.9 past the 22 s limit.
    driver.StepFrames(6, 20'000);
    EXPECT_FALSE(Shown("PlayerTurndUI"));
    EXPECT_FALSE(Shown("TimerObj"));
    EXPECT_EQ(CountDown(), "");
    EXPECT_FALSE(Timer()->IsActiveTimer);
}

TEST_F(MySeatTurn, ANewTurnRestartsTheRingAndTheCountDown) {
    Sit();
    // Starting at 18 s is already inside the count-down stretch, so there is a number for the stop
    // to clear.
    seat->PlayTurnAnnimation(false, 18);
    driver.StepFrames(10, 20'000);
    EXPECT_FALSE(CountDown().empty());
    seat->StopTurnAnnimation();
    EXPECT_EQ(CountDown(), "");
    seat->PlayTurnAnnimation(true, 0);
    EXPECT_EQ(Timer()->TimeLeft, 7.f);
    EXPECT_EQ(Timer()->AnimationTimeFrame, 0.f);
    driver.StepFrames(50, 20'000);
    EXPECT_NEAR(RingFill(), 1.f / 22.f, 1e-4f);
    EXPECT_EQ(CountDown(), "");
}

TEST_F(MySeatTurn, StoppingATurnHidesTheBettingRowsAndTheTimerSound) {
    GameObject* controls = GameObject::Create("Controls");
    auto* betting = controls->AddComponent<BettingOptions>();
    betting->BetOptions = GameObject::Create("BetOptions", controls);
    betting->PreBetOptions = GameObject::Create("PreBetOptions", controls);
    GameObject* tableView = GameObject::Create("TableView");
    tableView->SetActive(false);
    auto* gamePlay = tableView->AddComponent<GamePlay>();
    gamePlay->TimerSound = GameObject::Create("TimerSound");
    GamePlay::instance = gamePlay;

    Sit();
    seat->PlayTurnAnnimation(true, 0);
    seat->StopTurnAnnimation();
    EXPECT_FALSE(betting->BetOptions->ActiveSelf());
    EXPECT_FALSE(betting->PreBetOptions->ActiveSelf());
    EXPECT_FALSE(gamePlay->TimerSound->ActiveSelf());
    EXPECT_FALSE(Shown("PlayerTurndUI"));
    // The instance is static and outlives the test, so it is cleared before a later test can see
    // this object.
    GamePlay::instance = nullptr;
}

TEST_F(MySeatTurn, CountDownHolderStaysWhileTheRingIsShown) {
    Sit();
    seat->PlayTurnAnnimation(false, 17);
    driver.StepFrame(20'000);
    const std::string shown = CountDown();
    ASSERT_FALSE(shown.empty());
    // Hiding the timer mid-turn must leave both the holder and its number alone.
    seat->HideTimer();
    EXPECT_TRUE(Shown("TimerObj"));
    EXPECT_EQ(CountDown(), shown);
}
}  // namespace
