/*
 * Checks what a scene change does to objects, components and their routines, for immediate and
 * background loads. SetUp registers two builders by name; loading a name runs its builder, which
 * creates the new scene's objects. Components report through flags and counters held by the test,
 * because they are destroyed with their scene while the results are still needed. After a load the
 * tests look objects up by name again, and only the persistent object's pointer is compared across
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"

namespace {
// Reads a sibling made later by the same builder: it must exist by the time Awake runs.
class NeedsSibling : public Component {
public:
    bool sawSibling = false;
    bool destroyed = false;
    bool* destroyedFlag = nullptr;

protected:
    void Awake() override { sawSibling = Engine::Current().FindObject("Second") != nullptr; }
    void OnDestroy() override {
        if (destroyedFlag) *destroyedFlag = true;
    }
};

class Forever : public Component {};

// Counts after the wait, so starting the routine leaves the counter at 0 until a frame resumes it.
Routine Tick(int& ticks) {
    for (;;) {
        co_await NextFrame{};
        ++ticks;
    }
}

struct SceneFixture : ::testing::Test {
    HeadlessDriver driver;
    bool firstDestroyed = false;

    void SetUp() override {
        driver.GetEngine().Scenes().Register("One", [this](Scene&) {
            auto* first = GameObject::Create("First")->AddComponent<NeedsSibling>();
            first->destroyedFlag = &firstDestroyed;
            GameObject::Create("Second");
        });
        driver.GetEngine().Scenes().Register("Two", [](Scene&) { GameObject::Create("Other"); });
    }
};

TEST_F(SceneFixture, BuilderObjectsAwakeOnceTheWholeSceneExists) {
    driver.LoadScene("One");
    EXPECT_EQ(driver.GetEngine().Scenes().ActiveScene().Name(), "One");
    EXPECT_TRUE(driver.FindComponent<NeedsSibling>("First")->sawSibling);
}

TEST_F(SceneFixture, LoadingDestroysTheOldSceneButKeepsPersistentObjects) {
    driver.LoadScene("One");
    GameObject* kept = GameObject::Create("Kept");
    GameObject::DontDestroyOnLoad(kept);
    int keptTicks = 0;
    int lostTicks = 0;
    kept->AddComponent<Forever>()->StartCoroutine(Tick(keptTicks));
    driver.Find("Second")->AddComponent<Forever>()->StartCoroutine(Tick(lostTicks));

    driver.LoadScene("Two");
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(driver.Find("First"), nullptr);
    EXPECT_NE(driver.Find("Other"), nullptr);
    EXPECT_EQ(driver.Find("Kept"), kept);
    driver.StepFrames(2);
    EXPECT_EQ(lostTicks, 0);
    // A lower bound: the two frames stepped here must count, and any frame run during the load may
    // add to them.
    EXPECT_GE(keptTicks, 2);
}

class UpdateCounter : public Component {
public:
    // Must be set before the first frame runs, since Update dereferences it without a check.
    int* updates = nullptr;
protected:
    void Update() override { ++*updates; }
};

TEST_F(SceneFixture, BackgroundLoadLetsTheOldSceneRunOneMoreFrame) {
    driver.LoadScene("One");
    int updates = 0;
    driver.Find("First")->AddComponent<UpdateCounter>()->updates = &updates;
    auto load = driver.GetEngine().Scenes().LoadSceneAsync("Two");
    EXPECT_FALSE(load->isDone);
    driver.StepFrame();
    // Within this one frame the old scene updates once and is then replaced, so the load is done
    // when StepFrame returns.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(load->isDone);
    EXPECT_NE(driver.Find("Other"), nullptr);

    // A load at once, asked between frames, replaces the scene before the next frame runs.
    driver.LoadScene("One");
    updates = 0;
    driver.Find("First")->AddComponent<UpdateCounter>()->updates = &updates;
    // Asked of the scene manager directly, so that the StepFrame below is the frame in which the
    // old counter would have run.
    driver.GetEngine().Scenes().LoadScene("Two");
    driver.StepFrame();
    EXPECT_EQ(updates, 0);
}

TEST_F(SceneFixture, UnknownSceneIsRefusedAndNothingChanges) {
    driver.LoadScene("One");
    driver.LoadScene("Nowhere");
    EXPECT_EQ(driver.GetEngine().Scenes().ActiveScene().Name(), "One");
}
}  // namespace
