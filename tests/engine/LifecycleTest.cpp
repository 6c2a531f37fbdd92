#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "tests/support/HeadlessDriver.h"

namespace {
// Writes each lifecycle call into a shared journal as "name:Call".
class Journal : public Component {
public:
    Journal(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override { Write("Update"); }
    void FixedUpdate() override { Write("FixedUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const char* call) { journal_.push_back(name_ + ":" + call); }
    std::vector<std::string>& journal_;
    std::string name_;
};

using Calls = std::vector<std::string>;

TEST(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    Calls journal;  // outlives the driver, whose objects write into it as they go
    HeadlessDriver driver;
    GameObject* object = GameObject::Create("A");
    object->AddComponent<Journal>(journal, "a");
    EXPECT_EQ(journal, (Calls{"a:Awake", "a:OnEnable"}));
    driver.StepFrame(10'000);  // shorter than a physics step
    EXPECT_EQ(journal, (Calls{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationOnly) {
    Calls journal;  // outlives the driver, whose objects write into it as they go
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    parent->SetActive(false);
    child->AddComponent<Journal>(journal, "c");
    driver.StepFrame(10'000);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(journal, (Calls{"c:Awake", "c:OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (Calls{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));

    // A child switched off on its own stays off when its parent comes back.
    journal.clear();
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (Calls{"c:OnDisable"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEndsReferences) {
    Calls journal;  // outlives the driver, whose objects write into it as they go
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("Parent");
    GameObject::Create("Child", parent)->AddComponent<Journal>(journal, "c");
    Ref<GameObject> childRef(parent->Child(0));
    driver.StepFrame(5'000);  // frames shorter than a physics step
    journal.clear();

    GameObject::Destroy(parent);
    EXPECT_TRUE(childRef);  // still there until the frame ends
    driver.StepFrame(5'000);
    EXPECT_EQ(journal, (Calls{"c:Update", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(driver.Find("Parent"), nullptr);
}

TEST(Lifecycle, PhysicsStepsFollowGameTimeInFixedSteps) {
    Calls journal;  // outlives the driver, whose objects write into it as they go
    HeadlessDriver driver;
    GameObject::Create("A")->AddComponent<Journal>(journal, "a");
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:FixedUpdate"), 50);
    Time::SetTimeScale(0.f);
    journal.clear();
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:FixedUpdate"), 0);
}

// Destroys a sibling and makes a new object while the frame's updates run.
class Meddler : public Component {
public:
    int updates = 0;
protected:
    void Update() override {
        ++updates;
        if (GameObject* victim = gameObject().Parent()->Find("Victim")) GameObject::Destroy(victim);
        GameObject::Create("Newcomer", gameObject().Parent())->AddComponent<Meddler>();
    }
};

class Counter : public Component {
public:
    explicit Counter(int& updates) : updates_(updates) {}
protected:
    void Update() override { ++updates_; }
private:
    int& updates_;
};

TEST(Lifecycle, ChangesDuringUpdateAreSafeAndTakeEffectNextFrame) {
    HeadlessDriver driver;
    GameObject* root = GameObject::Create("Root");
    auto* meddler = GameObject::Create("Meddler", root)->AddComponent<Meddler>();
    int victimUpdates = 0;
    GameObject::Create("Victim", root)->AddComponent<Counter>(victimUpdates);
    driver.StepFrame();
    EXPECT_EQ(meddler->updates, 1);
    EXPECT_EQ(victimUpdates, 1);  // destroyed at the end of this frame, not under the loop
    EXPECT_EQ(root->Find("Victim"), nullptr);
    EXPECT_EQ(root->ChildCount(), 2u);  // Meddler and the first Newcomer, which has not updated yet
    driver.StepFrame();
    EXPECT_EQ(root->ChildCount(), 4u);
}

// Writes its name into a shared list at each Update and physics step, then runs its action.
class Updater : public Component {
public:
    Updater(Calls& updates, std::string name) : updates_(updates), name_(std::move(name)) {}
    std::function<void()> action;

protected:
    void Update() override {
        updates_.push_back(name_);
        if (action) action();
    }
    void FixedUpdate() override { updates_.push_back(name_ + ":fixed"); }

private:
    Calls& updates_;
    std::string name_;
};

TEST(Lifecycle, EachFrameReachesExactlyTheActiveComponentsAfterAnyChange) {
    struct World {
        HeadlessDriver& driver;
        GameObject* a;          // root, updater "a"
        GameObject* b;          // under a, updater "b"
        Updater* bUpdater;
        GameObject* inactive;   // root switched off, updater "c"
        GameObject* d;          // root, updater "d"
        Calls& updates;
    };
    const struct {
        const char* name;
        std::function<void(World&)> change;
        Calls updates;  // in the frame after the change
        int64_t frameMicros = 10'000;  // shorter than a physics step: Update only
    } cases[] = {
        {"nothing", [](World&) {}, {"a", "b", "d"}},
        {"component added", [](World& w) { w.b->AddComponent<Updater>(w.updates, "b2"); }, {"a", "b", "b2", "d"}},
        {"object switched off", [](World& w) { w.b->SetActive(false); }, {"a", "d"}},
        {"parent switched off", [](World& w) { w.a->SetActive(false); }, {"d"}},
        {"object switched on", [](World& w) { w.inactive->SetActive(true); }, {"a", "b", "c", "d"}},
        {"object created",
         [](World& w) { GameObject::Create("E", w.a)->AddComponent<Updater>(w.updates, "e"); },
         {"a", "b", "e", "d"}},
        {"moved under an inactive parent", [](World& w) { w.b->SetParent(w.inactive); }, {"a", "d"}},
        {"moved to the end of the roots", [](World& w) { w.b->SetParent(nullptr); }, {"a", "d", "b"}},
        {"component disabled", [](World& w) { w.bUpdater->SetEnabled(false); }, {"a", "d"}},
        {"destroyed",
         [](World& w) {
             GameObject::Destroy(w.b);
             w.driver.StepFrame(5'000);
         },
         {"a", "d"}},
        {"kept across a scene change",
         [](World& w) {
             GameObject::DontDestroyOnLoad(w.d);
             w.driver.GetEngine().Scenes().Register("Next", [](Scene&) {});
             w.driver.GetEngine().Scenes().LoadScene("Next");
             w.driver.StepFrame(5'000);
         },
         {"d"}},
        {"switched off by an earlier component in the same frame",
         [](World& w) { w.bUpdater->action = [&w] { w.d->SetActive(false); }; },
         {"a", "b"}},
        {"a frame with a physics step", [](World&) {}, {"a:fixed", "b:fixed", "d:fixed", "a", "b", "d"}, 20'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calls updates;  // outlives the driver, whose objects write into it as they go
        HeadlessDriver driver;
        GameObject* a = GameObject::Create("A");
        a->AddComponent<Updater>(updates, "a");
        GameObject* b = GameObject::Create("B", a);
        Updater* bUpdater = b->AddComponent<Updater>(updates, "b");
        GameObject* inactive = GameObject::Create("C");
        inactive->AddComponent<Updater>(updates, "c");
        inactive->SetActive(false);
        GameObject* d = GameObject::Create("D");
        d->AddComponent<Updater>(updates, "d");
        driver.StepFrames(2, 10'000);  // so that the next 10 ms frame has no physics step
        World world{driver, a, b, bUpdater, inactive, d, updates};
        c.change(world);
        updates.clear();
        driver.StepFrame(c.frameMicros);
        EXPECT_EQ(updates, c.updates);
    }
}

TEST(Lifecycle, FindByPathReachesInactiveChildrenAndPersistentObjects) {
    HeadlessDriver driver;
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject::Create("Label", panel);
    panel->SetActive(false);
    GameObject* kept = GameObject::Create("Kept");
    GameObject::DontDestroyOnLoad(kept);
    EXPECT_EQ(driver.Find("Root/Panel/Label"), panel->Child(0));
    EXPECT_EQ(driver.Find("Kept"), kept);
    EXPECT_EQ(driver.Find("Root/Nothing"), nullptr);
    EXPECT_EQ(panel->Child(0)->Path(), "Root/Panel/Label");
}

TEST(Lifecycle, PositionsComposeThroughParentScale) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent);
    parent->SetLocalPosition({100, 50, 0});
    parent->SetLocalScale({2, 2, 1});
    child->SetLocalPosition({10, 5, 0});
    EXPECT_EQ(child->Position(), (Vector3{120, 60, 0}));
    child->SetPosition({0, 0, 0});
    EXPECT_EQ(child->LocalPosition(), (Vector3{-50, -25, 0}));
    parent->SetLocalEulerAngles({0, 90, 0});
    child->SetEulerAngles({0, 180, 0});
    EXPECT_EQ(child->LocalEulerAngles(), (Vector3{0, 90, 0}));
}
}  // namespace

namespace {
TEST(Prefab, EachInstanceIsAFreshCopyUnderItsParent) {
    HeadlessDriver driver;
    GameObject* list = GameObject::Create("List");
    int built = 0;
    Prefab row([&](GameObject* parent) {
        ++built;
        GameObject* item = GameObject::Create("Row", parent);
        GameObject::Create("Label", item);
        return item;
    });
    GameObject* first = row.Instantiate(list);
    GameObject* second = row.Instantiate(list);
    EXPECT_NE(first, second);
    EXPECT_EQ(list->ChildCount(), 2u);
    EXPECT_NE(second->Find("Label"), nullptr);
    EXPECT_EQ(Prefab().Instantiate(list), nullptr);
    EXPECT_EQ(built, 2);
}
}  // namespace

namespace {
class PauseListener : public Component {
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST(Lifecycle, ApplicationPauseReachesActiveComponentsOnceEachWay) {
    HeadlessDriver driver;
    auto* active = GameObject::Create("Active")->AddComponent<PauseListener>();
    GameObject* hidden = GameObject::Create("Hidden");
    auto* inactive = hidden->AddComponent<PauseListener>();
    hidden->SetActive(false);
    driver.GetEngine().SetApplicationPaused(true);
    driver.GetEngine().SetApplicationPaused(true);
    driver.GetEngine().SetApplicationPaused(false);
    EXPECT_EQ(active->heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(inactive->heard.empty());
}
}  // namespace

namespace {
class Plain : public Component {};

// Reports a pause from inside its own Update, as a platform callback on the main loop might.
class PausesDuringUpdate : public Component {
public:
    int updates = 0;
protected:
    void Update() override {
        ++updates;
        // More objects than the frame started with: a reused list would have to grow under the loop.
        for (int i = 0; i < 64; ++i) GameObject::Create("Newcomer")->AddComponent<Plain>();
        Engine::Current().SetApplicationPaused(updates % 2 == 1);
    }
};

TEST(Lifecycle, APauseReportedDuringUpdatesLeavesTheFramesUpdatesIntact) {
    HeadlessDriver driver;
    std::vector<PausesDuringUpdate*> components;
    for (int i = 0; i < 3; ++i) components.push_back(GameObject::Create("P")->AddComponent<PausesDuringUpdate>());
    driver.StepFrames(2, 5'000);
    for (auto* component : components) EXPECT_EQ(component->updates, 2);
}
}  // namespace
