/*
 * Tests the shared notification centre with components that register for a named notification and
 * record what they receive. Listener registers while its object is active, so the tests steer
 * delivery by switching objects on and off. Posting reaches the current observers before the call
 * returns, and the tests read the recorded list straight afterwards. Because the centre is shared,
 * the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/NotificationCenter.h"

namespace {
// Observes while active, as the game's screens do.
class Listener : public Component {
public:
    std::vector<std::string> received;

    void OnScore(const Notification& n) {
        // Null when the notification was posted without a value; the entry is then the bare name,
        // while a posted 5 gives "ScoreReceived=5".
        const int* value = n.Data<int>();
        received.push_back(n.name + (value ? '=' + std::to_string(*value) : ""));
    }
    void OnOther(const Notification& n) { received.push_back("other:" + n.name); }

protected:
    void OnEnable() override { NotificationCenter::DefaultCenter().AddObserver(this, &Listener::OnScore, "ScoreReceived"); }
    // Has to name the same object, method and notification as OnEnable, or the registration would
    // remain while the object is inactive.
    void OnDisable() override {
        NotificationCenter::DefaultCenter().RemoveObserver(this, &Listener::OnScore, "ScoreReceived");
    }
};

struct BusFixture : ::testing::Test {
    HeadlessDriver driver;
    NotificationCenter& bus = NotificationCenter::DefaultCenter();
    void SetUp() override { bus.Clear(); }
    void TearDown() override { bus.Clear(); }
};

TEST_F(BusFixture, OnlyActiveObserversReceiveAndNothingIsQueued) {
    GameObject* screen = GameObject::Create("Lobby");
    auto* listener = screen->AddComponent<Listener>();
    bus.PostNotification(nullptr, "ScoreReceived", 5);
    screen->SetActive(false);
    // Posted while the listener is unregistered, so it is lost; switching the screen on again does
    // not replay it.
    bus.PostNotification(nullptr, "ScoreReceived");
    screen->SetActive(true);
    EXPECT_EQ(listener->received, (std::vector<std::string>{"ScoreReceived=5"}));

    // Inactive and active again: still one registration, not two.
    screen->SetActive(false);
    screen->SetActive(true);
    bus.PostNotification(nullptr, "ScoreReceived");
    EXPECT_EQ(listener->received.size(), 2u);
    EXPECT_EQ(bus.ObserverCount("ScoreReceived"), 1u);
}

TEST_F(BusFixture, HandlerIdentityIsObjectAndMethod) {
    GameObject* screen = GameObject::Create("Lobby");
    auto* listener = screen->AddComponent<Listener>();
    bus.AddObserver(listener, &Listener::OnScore, "ScoreReceived");  // same pair: no second copy
    bus.AddObserver(listener, &Listener::OnOther, "ScoreReceived");
    bus.PostNotification(nullptr, "ScoreReceived");
    EXPECT_EQ(listener->received, (std::vector<std::string>{"ScoreReceived", "other:ScoreReceived"}));
    // Takes out one method and leaves the object's other one registered, so the next post adds a
    // single entry: 2 + 1 = 3.
    bus.RemoveObserver(listener, &Listener::OnOther, "ScoreReceived");
    bus.PostNotification(nullptr, "ScoreReceived");
    EXPECT_EQ(listener->received.size(), 3u);
}

// Removes another observer while a notification is being delivered.
class Remover : public Component {
public:
    Listener* victim = nullptr;
    void OnScore(const Notification&) {
        NotificationCenter::DefaultCenter().RemoveObserver(victim, &Listener::OnScore, "ScoreReceived");
        GameObject::Destroy(&victim->gameObject());
    }
};

TEST_F(BusFixture, ObserversRemovedOrDestroyedAreNotCalled) {
    auto* remover = GameObject::Create("A")->AddComponent<Remover>();
    auto* victim = GameObject::Create("B")->AddComponent<Listener>();
    remover->victim = victim;
    bus.AddObserver(remover, &Remover::OnScore, "ScoreReceived");
    // The listener registered itself on creation, ahead of the remover. Removing and adding it
    // again puts it behind, so the remover runs first and takes it out in the middle of the
    // delivery.
    bus.RemoveObserver(victim, &Listener::OnScore, "ScoreReceived");
    bus.AddObserver(victim, &Listener::OnScore, "ScoreReceived");
    bus.PostNotification(nullptr, "ScoreReceived");
    EXPECT_TRUE(victim->received.empty());

    // The remover never unregisters: once destroyed it is skipped and dropped.
    GameObject::Destroy(&remover->gameObject());
    driver.StepFrame();
    bus.PostNotification(nullptr, "ScoreReceived");
    EXPECT_EQ(bus.ObserverCount("ScoreReceived"), 0u);
}
}  // namespace
