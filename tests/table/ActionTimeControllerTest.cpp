/*
 * Checks the turn timer on a manual clock: when the warning phase begins, how the ring fills and
 * how the countdown ends. The fixture hangs the timer, its ring image and its text on one object
 * and counts the two callbacks. Tests either set the timer's fields directly or call Start and
 * then advance the driver, whose physics steps move the timer on by 0.02 s.
 */
#include "table/ActionTimeController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessDriver.h"

namespace {
// Members are initialised in declared order, so ring has to stay above the components and the
// child built on it.
struct ActionTimeControllerTest : ::testing::Test {
    HeadlessDriver driver;
    GameObject* ring = GameObject::Create("Ring");
    Image* image = ring->AddComponent<Image>();
    ActionTimeController* timer = ring->AddComponent<ActionTimeController>();
    Text* text = GameObject::Create("TimerText", ring)->AddComponent<Text>();
    int warnings = 0;
    int timeOuts = 0;

    void SetUp() override { timer->TimerText = text; }
    void Start(float total, float elapsed) {
        timer->OnStartActionTime([this] { ++warnings; }, [this] { ++timeOuts; }, total, elapsed);
    }
};

TEST_F(ActionTimeControllerTest, WarningPhaseRoundsBothSidesTiesToEven) {
    // The rows fit one rule: the elapsed time, rounded, has reached three quarters of the total,
    // rounded. For 10 s that is 7.5, which rounds to 8, so 7.49 (7) is too early and 7.5 (8) is
    // not.
    const struct {
        float total, elapsed;
        bool warning;
    } cases[] = {
        {22.f, 15.49f, false},
        {22.f, 15.5f, true},  // 16 >= 16 (16.5 rounds down to even)
        {22.f, 14.5f, false},  // 14.5 rounds to 14
        {6.f, 3.5f, true},    // 4 >= 4: 4.5 rounds to 4, 3.5 to 4
        {6.f, 2.5f, false},   // 2.5 rounds to 2
        {10.f, 7.49f, false},
        {10.f, 7.5f, true},  // 8 >= 8
        {20.f, 14.5f, false},  // 14 < 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " s turn at " << c.elapsed);
        timer->TotalActionTime = c.total;
        timer->AnimationTimeFrame = c.elapsed;
        EXPECT_EQ(timer->InWarningPhase(), c.warning);
    }
}

TEST_F(ActionTimeControllerTest, StartEmptiesTheRingAndEachPhysicsStepFillsIt) {
    image->fillAmount = 0.7f;
    // A leftover value that Start has to overwrite with 7.
    timer->TimeLeft = 2.f;
    Start(22.f, 10.f);
    // The ring begins empty although 10 s have passed; the first step brings it to 10.02 / 22.
    EXPECT_EQ(image->fillAmount, 0.f);
    EXPECT_EQ(timer->TimeLeft, 7.f);
    EXPECT_TRUE(timer->IsActiveTimer);
    driver.StepFrame(20'000);
    EXPECT_NEAR(timer->AnimationTimeFrame, 10.02f, 1e-5f);
    EXPECT_NEAR(image->fillAmount, 10.02f / 22.f, 1e-5f);
    EXPECT_EQ(warnings, 0);
}

TEST_F(ActionTimeControllerTest, CountDownRunsInEveryStepOfTheWarningPhaseThenTimesOutOnce) {
    // 15.5 s already rounds to the threshold of 16, so the very first step warns. It leaves 7 -
    // 0.02 = 6.98 s, shown as "7".
    Start(22.f, 15.5f);
    driver.StepFrame(20'000);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(text->text, "7");
    driver.AdvanceSeconds(3.0);
    EXPECT_EQ(text->text, "4");  // 7 - 3.02
    // Brings the countdown to 7.02 s in total, just past the 7 s it started with.
    driver.AdvanceSeconds(4.0);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_FALSE(timer->IsActiveTimer);
    // Every step from the first past 15.5 s to the last one.
    EXPECT_EQ(warnings, std::lround((timer->AnimationTimeFrame - 15.5f) / 0.02f));
    // Compared exactly: after the timeout the elapsed time must not move at all.
    const float frozen = timer->AnimationTimeFrame;
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(timer->AnimationTimeFrame, frozen);
    EXPECT_EQ(timeOuts, 1);
}

}  // namespace
