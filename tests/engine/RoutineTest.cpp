/*
 * Runs coroutines on a component inside a headless engine and checks when a wait resumes and what
 * ends a routine early. A test starts a routine on the fixture's host, moves time through the
 * driver, then reads a counter, flag or log that the routine wrote through a reference. Those
 * variables belong to the test, so they have to stay alive while the routine can still be resumed.
 * Expected counts include the first step, which runs inside StartCoroutine when the owner is
 * active.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"

namespace {
class Host : public Component {};

struct Fixture : ::testing::Test {
    // Declared first because members initialise in order: the engine has to exist before the
    // object and its component are created.
    HeadlessDriver driver;
    GameObject* object = GameObject::Create("Host");
    Host* host = object->AddComponent<Host>();
    std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame{};
    log.push_back("second");
    co_await WaitSeconds{0.5f};
    log.push_back("third");
}

TEST_F(Fixture, FirstStepRunsAtOnceThenOneStepPerWait) {
    RoutineHandle handle = host->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
    driver.StepFrame();
    EXPECT_EQ(log.size(), 2u);
    driver.AdvanceSeconds(0.49);
    EXPECT_EQ(log.size(), 2u);
    // The wait began in the frame before, so 0.49 s leaves 0.01 s for this one frame to cover.
    driver.StepFrame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(handle.IsRunning());
}

Routine WaitThenMark(float seconds, bool real, bool& done) {
    if (real) {
        co_await WaitRealSeconds{seconds};
    } else {
        co_await WaitSeconds{seconds};
    }
    done = true;
}

TEST_F(Fixture, WaitsEndInTheFirstFrameTheirTimeHasPassedNeverTheSameFrame) {
    bool zero = false;
    host->StartCoroutine(WaitThenMark(0.f, false, zero));
    EXPECT_FALSE(zero);
    driver.StepFrame(1);
    EXPECT_TRUE(zero);

    bool exact = false;
    host->StartCoroutine(WaitThenMark(0.1f, false, exact));
    // 0.1 s is 100'000 of StepFrame's units, so they are microseconds, and this stops one short.
    // The float 0.1f lies slightly above 0.1, yet the wait has to end exactly on the boundary.
    driver.StepFrame(99'999);
    EXPECT_FALSE(exact);
    driver.StepFrame(1);
    EXPECT_TRUE(exact);
}

TEST_F(Fixture, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
    bool game = false;
    bool real = false;
    host->StartCoroutine(WaitThenMark(1.f, false, game));
    host->StartCoroutine(WaitThenMark(1.f, true, real));
    Time::SetTimeScale(0.f);
    driver.AdvanceSeconds(2.0);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.f);
    driver.AdvanceSeconds(1.0);
    EXPECT_TRUE(game);
}

Routine CountPhysicsSteps(int& steps) {
    for (;;) {
        co_await NextPhysicsStep{};
        ++steps;
    }
}

TEST_F(Fixture, PhysicsWaitsFollowTheFixedStep) {
    int steps = 0;
    host->StartCoroutine(CountPhysicsSteps(steps));
    driver.AdvanceSeconds(0.5);
    // 0.5 s over 25 steps is a fixed step of 0.02 s. Starting adds nothing, because the increment
    // comes after the wait.
    EXPECT_EQ(steps, 25);
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(Fixture, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    int ticks = 0;
    RoutineHandle handle = host->StartCoroutine(Forever(ticks));
    driver.StepFrames(3);
    // One tick at the start, before the first wait, plus three frames.
    EXPECT_EQ(ticks, 4);
    object->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    object->SetActive(true);
    driver.StepFrames(3);
    EXPECT_EQ(ticks, 4);  // a stopped routine does not come back

    host->StartCoroutine(Forever(ticks));
    GameObject::Destroy(object);
    driver.StepFrames(3);
    EXPECT_EQ(ticks, 6);  // ran at start and in the frame of the destroy call
    EXPECT_EQ(driver.GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(Fixture, InactiveObjectsCannotStartRoutines) {
    int ticks = 0;
    object->SetActive(false);
    RoutineHandle handle = host->StartCoroutine(Forever(ticks));
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(handle.IsRunning());
}

Routine StopSelf(RoutineHandle& self, int& after) {
    co_await NextFrame{};
    // Stop is called from inside the running body, which goes on to its next co_await and is never
    // resumed from there. The first wait gives the caller time to assign the handle that self
    // refers to.
    self.Stop();
    co_await NextFrame{};
    ++after;
}

Routine StartAnother(Host& host, int& ticks, RoutineHandle& started) {
    co_await NextFrame{};
    started = host.StartCoroutine(Forever(ticks));
}

TEST_F(Fixture, RoutinesMayStopThemselvesAndStartOthersWhileResumed) {
    int after = 0;
    RoutineHandle self;
    self = host->StartCoroutine(StopSelf(self, after));
    int ticks = 0;
    RoutineHandle started;
    host->StartCoroutine(StartAnother(*host, ticks, started));
    driver.StepFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_TRUE(started.IsRunning());
    // The inner routine starts during the first frame and is not resumed again in that frame, so
    // it ticks in frames 1, 2 and 3.
    EXPECT_EQ(ticks, 3);  // first step at start, then two frames
}

Routine AwaitOther(const RoutineHandle& other, bool& done) {
    // The wait keeps the address of the caller's handle, so that handle must outlive it.
    co_await WaitFor{&other};
    done = true;
}

TEST_F(Fixture, WaitForResumesAfterTheOtherRoutineEnds) {
    bool inner = false;
    bool outer = false;
    RoutineHandle other = host->StartCoroutine(WaitThenMark(0.2f, false, inner));
    host->StartCoroutine(AwaitOther(other, outer));
    driver.AdvanceSeconds(0.19);
    EXPECT_FALSE(outer);
    driver.AdvanceSeconds(0.05);
    EXPECT_TRUE(inner);
    EXPECT_TRUE(outer);
}
}  // namespace
