// When the engine next has work, on the manual clock: what MicrosUntilDue tells the main loop,
// and the frame delta the loop hands over after sleeping.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/MainLoop.h"
#include "engine/platform/HttpClient.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/HeadlessDriver.h"

namespace {
class Host : public Component {};

struct FrameDueTest : ::testing::Test {
    // Both members exist by now, so this frame runs the Host's pending Start. Without it that
    // Start would make Due() answer 0 in each test.
    FrameDueTest() { driver.StepFrame(); }
    int64_t Due() { return driver.GetEngine().MicrosUntilDue(); }

    // Declared before host: members are initialised in order, so the driver is there when host's
    // initialiser creates its object.
    HeadlessDriver driver;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

// Suspends once on the chosen wait, then ends. The arguments are taken by value, so the coroutine
// keeps its own copies while suspended; seconds is ignored for the frame and physics waits.
Routine Wait(RoutineWait kind, float seconds) {
    switch (kind) {
        case RoutineWait::GameSeconds: co_await WaitSeconds{seconds}; break;
        case RoutineWait::RealSeconds: co_await WaitRealSeconds{seconds}; break;
        case RoutineWait::NextFrame: co_await NextFrame{}; break;
        case RoutineWait::NextPhysicsStep: co_await NextPhysicsStep{}; break;
        default: break;
    }
}

TEST_F(FrameDueTest, NothingIsDueOnAStillEngine) {
    driver.StepFrame();
    EXPECT_EQ(Due(), Engine::NothingDue);
}

TEST_F(FrameDueTest, RoutinesAreDueWhenTheirWaitEnds) {
    struct Case {
        RoutineWait wait;
        float seconds;
        float timeScale;
        int64_t due;
    };
    // Game time is divided by the time scale: 2 s at 0.5 takes 4,000,000 real microseconds, and at
    // 0 the wait never ends. Real seconds and NextFrame ignore the scale, even at 0.
    const Case cases[] = {
        {RoutineWait::GameSeconds, 2.f, 1.f, 2'000'000},
        {RoutineWait::GameSeconds, 2.f, 0.5f, 4'000'000},
        {RoutineWait::GameSeconds, 2.f, 0.f, Engine::NothingDue},
        {RoutineWait::RealSeconds, 1.5f, 0.f, 1'500'000},
        {RoutineWait::NextFrame, 0.f, 1.f, 0},
        {RoutineWait::NextFrame, 0.f, 0.f, 0},
        {RoutineWait::NextPhysicsStep, 0.f, 1.f, -1},  // within one physics step
    };
    for (const Case& test : cases) {
        // Shadows the fixture's driver, so each case has its own engine and no routine or time
        // scale carries over from the case before.
        HeadlessDriver driver;
        Host* owner = GameObject::Create("Host")->AddComponent<Host>();
        driver.StepFrames(3);
        driver.GetEngine().Clock().SetTimeScale(test.timeScale);
        owner->StartCoroutine(Wait(test.wait, test.seconds));
        const int64_t due = driver.GetEngine().MicrosUntilDue();
        // The time to the next physics step depends on how much game time has already built up, so
        // a negative due asks only for a range: above 0 and at most one fixed step.
        if (test.due < 0) {
            EXPECT_GT(due, 0);
            EXPECT_LE(due, TimeState::FixedStepMicros);
        } else {
            EXPECT_EQ(due, test.due) << static_cast<int>(test.wait) << " at " << test.timeScale;
        }
    }
}

TEST_F(FrameDueTest, ATimedWaitCountsDownAndEndsOnTime) {
    RoutineHandle handle = host->StartCoroutine(Wait(RoutineWait::GameSeconds, 1.f));
    driver.StepFrame(400'000);
    EXPECT_EQ(Due(), 600'000);
    driver.StepFrame(600'000);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(Due(), Engine::NothingDue);
}

TEST_F(FrameDueTest, WakesAsked) {
    driver.GetEngine().WakeAfter(300'000);
    driver.GetEngine().WakeAfter(500'000);  // the earlier one stands
    EXPECT_EQ(Due(), 300'000);
    driver.StepFrame(100'000);
    EXPECT_EQ(Due(), 200'000);
    driver.StepFrame(200'000);
    // 300,000 microseconds have passed in all. The later request would still have 200,000 to go,
    // so this shows it was dropped, not queued behind the earlier one.
    EXPECT_EQ(Due(), Engine::NothingDue);
}

TEST_F(FrameDueTest, FramePollsHttpScenesAndNewComponentsBringFrames) {
    int64_t pollDue = Engine::NothingDue;
    // The second callback reads pollDue by reference, so changing the variable changes the poll's
    // answer without registering again.
    const Engine::PollId poll = driver.GetEngine().AddFramePoll([] {}, [&] { return pollDue; });
    EXPECT_EQ(Due(), Engine::NothingDue);
    pollDue = 42;
    EXPECT_EQ(Due(), 42);
    pollDue = -5;
    // An overdue poll is reported as 0, so the main loop is not handed a negative sleep.
    EXPECT_EQ(Due(), 0);
    driver.GetEngine().RemoveFramePoll(poll);
    EXPECT_EQ(Due(), Engine::NothingDue);

    HttpRequest request;
    request.url = "http://127.0.0.1/";
    const HttpClient::RequestId transferId = driver.Http().Send(request, [](const HttpResponse&) {});
    // A transfer in flight has no known end, so only bounds are checked: the loop may sleep, but
    // for less than 100 ms.
    const int64_t transfer = Due();
    EXPECT_GT(transfer, 0);
    EXPECT_LT(transfer, 100'000);
    driver.Http().Cancel(transferId);
    EXPECT_EQ(Due(), Engine::NothingDue);

    // Its Start waits for the next frame's updates.
    GameObject::Create("Late")->AddComponent<Host>();
    EXPECT_EQ(Due(), 0);
    driver.StepFrame();
    EXPECT_EQ(Due(), Engine::NothingDue);

    driver.GetEngine().Scenes().Register("Next", [](Scene&) {});
    driver.GetEngine().Scenes().LoadSceneAsync("Next");
    EXPECT_EQ(Due(), 0);
}

TEST_F(FrameDueTest, TheBackKeyHeldKeepsFramesComing) {
    driver.GetEngine().GetInput().SetBackKeyHeld(true);
    driver.StepFrame();
    EXPECT_EQ(Due(), 0);
    driver.GetEngine().GetInput().SetBackKeyHeld(false);
    // The release shows only after a further frame has run, hence the step before asking again.
    driver.StepFrame();
    EXPECT_EQ(Due(), Engine::NothingDue);
}

TEST(FrameDeltaMicros, APlannedSleepCountsInFullAndAStallIsCut) {
    struct Case {
        int64_t elapsed, planned, expected;
    };
    // The delta is capped at the planned sleep plus MaxDelta: 900,000 after planning 16,667
    // becomes 16,667 + 250,000 = 266,667, while 5,010,000 after planning 5,000,000 is within the
    // cap and passes whole. A negative elapsed time gives 0.
    constexpr int64_t MaxDelta = 250'000;
    for (const Case& test : {Case{16'667, 16'667, 16'667}, Case{5'000'000, 5'000'000, 5'000'000},
                             Case{5'010'000, 5'000'000, 5'010'000}, Case{900'000, 16'667, 266'667},
                             Case{9'000'000, 5'000'000, 5'250'000}, Case{-3, 0, 0}}) {
        EXPECT_EQ(FrameDeltaMicros(test.elapsed, test.planned, MaxDelta), test.expected)
            << test.elapsed << " after planning " << test.planned;
    }
}
}  // namespace
