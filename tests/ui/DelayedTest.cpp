/*
 * Checks Delayed::Function, which calls something after a delay in game time, and CommonMono, the
 * host object its waits depend on. The delay comes last, after the arguments meant for the
 * callable. The tests step a headless engine and show what ends a wait early: CancelAction on the
 * returned handle, or loading another scene. A callable wrapped in Bind is also dropped once its
 * owner is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Bind.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/CommonMono.h"
#include "ui/Delayed.h"

namespace {
// Writes into a vector it does not own. The pointer starts null, so it must be set before Hear
// runs, as MakeListener does, and the vector must outlive the waiting calls.
struct Listener : Component {
    std::vector<std::string>* calls = nullptr;
    void Hear(std::string word) { calls->push_back(word); }
};

Listener* MakeListener(const std::string& name, std::vector<std::string>& calls) {
    auto* listener = GameObject::Create(name)->AddComponent<Listener>();
    listener->calls = &calls;
    return listener;
}

TEST(Delayed, ZeroDelayRunsBeforeFunctionReturns) {
    HeadlessDriver driver;
    bool ran = false;
    // With no delay the callable runs inside Function, so whatever it uses must be ready by then.
    // The handle returned is still usable, and cancelling it is harmless.
    auto action = Delayed::Function([&] { ran = true; }, 0.f);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(action->cr.IsRunning());
    action->CancelAction();  // nothing left to stop
}

TEST(Delayed, RunsInTheFirstFrameItsGameTimeHasPassedWithArgumentsFixedAtScheduling) {
    HeadlessDriver driver;
    std::vector<std::string> calls;
    std::string text = "early";
    Delayed::Function([&](std::string value, int number, bool flag, double amount) {
        calls.push_back(value + std::to_string(number) + (flag ? "y" : "n") + std::to_string(static_cast<int>(amount)));
    }, text, 7, true, 2.0, 1.f);
    text = "late";
    // This stops just short of the 1 s delay and the single frame after it passes it, so a call
    // that comes early or a frame late fails.
    driver.AdvanceSeconds(0.99);
    EXPECT_TRUE(calls.empty());
    driver.StepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"early7y2"}));
}

TEST(Delayed, CancelStopsAWaitingCall) {
    HeadlessDriver driver;
    int calls = 0;
    auto one = Delayed::Function([&](int step) { calls += step; }, 1, 0.5f);
    auto two = Delayed::Function([&](int a, int b) { calls += a * b; }, 10, 10, 0.5f);
    one->CancelAction();
    driver.AdvanceSeconds(1.0);
    // Only the second call's 10 * 10 arrives; 101 would mean the cancelled step of 1 had run too.
    EXPECT_EQ(calls, 100);
}

TEST(Delayed, HidingTheCallerDoesNotStopItButTimeScaleZeroHoldsIt) {
    HeadlessDriver driver;
    GameObject* caller = GameObject::Create("Popup");
    int calls = 0;
    Delayed::Function([&] { ++calls; }, 0.2f);
    caller->SetActive(false);
    // The delay counts scaled time, so a whole second at scale 0 takes nothing off the 0.2 s wait.
    Time::SetTimeScale(0.f);
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(1.f);
    driver.AdvanceSeconds(0.25);
    EXPECT_EQ(calls, 1);
}

TEST(Delayed, PendingCallsDieWithTheSceneAndTheNextSceneMakesANewHost) {
    HeadlessDriver driver;
    driver.GetEngine().Scenes().Register("Next", [](Scene&) {});
    int calls = 0;
    Delayed::Function([&] { ++calls; }, 0.1f);
    CommonMono* oldHost = CommonMono::instance();
    driver.GetEngine().Scenes().LoadScene("Next");  // just before the call is due
    driver.AdvanceSeconds(0.5);
    EXPECT_EQ(calls, 0);
    CommonMono* newHost = CommonMono::instance();
    EXPECT_NE(newHost, nullptr);
    // The scene's name shows that instance() made this host in the new scene and did not hand back
    // the one from before the load.
    EXPECT_EQ(newHost->gameObject().GetScene()->Name(), "Next");
    Delayed::Function([&] { ++calls; }, 0.1f);
    driver.AdvanceSeconds(0.2);
    EXPECT_EQ(calls, 1);
    (void)oldHost;
}

TEST(Delayed, ACallBoundToAnOwnerDestroyedWhileItWaitsDoesNothing) {
    HeadlessDriver driver;
    std::vector<std::string> calls;
    Listener* kept = MakeListener("Kept", calls);
    Listener* gone = MakeListener("Gone", calls);
    Delayed::Function(Bind(kept, &Listener::Hear), std::string("kept"), 0.5f);
    Delayed::Function(Bind(gone, &Listener::Hear), std::string("gone"), 0.5f);
    Delayed::Function(Bind(gone, [&] { calls.push_back("gone lambda"); }), 0.5f);
    // The bound lambda captures only the log and could run without its owner, so its silence shows
    // that Bind checks the owner and not just the method's target.
    GameObject::Destroy(&gone->gameObject());
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

TEST(CommonMono, InactiveHostIsReplaced) {
    HeadlessDriver driver;
    CommonMono* first = CommonMono::instance();
    EXPECT_EQ(CommonMono::instance(), first);
    // instance() does not hand out an inactive host, so a pointer kept from an earlier call may no
    // longer be the current one.
    first->gameObject().SetActive(false);
    CommonMono* second = CommonMono::instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject().Name(), "CommonMono");
}
}  // namespace
