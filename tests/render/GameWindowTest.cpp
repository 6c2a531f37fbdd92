// The window wiring on SDL's dummy video driver: SDL's event queue reaches the controls through
// the engine's frame, and a frame is drawn and presented only when the screen changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "art/AssetPaths.h"
#include "engine/render/GameWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/HeadlessDriver.h"

namespace {
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is set just around the opening, because SDL picks its video driver when
        // video starts; nothing later in the process inherits it.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RenderDevice::WindowResult opened = RenderDevice::OpenWindow("test", 1280, 720);
        unsetenv("SDL_VIDEODRIVER");
        // A fatal failure in SetUp makes the framework skip the test body, which would otherwise
        // use a null window.
        ASSERT_TRUE(opened.device) << opened.error;
        window = std::make_unique<GameWindow>(driver.GetEngine(), std::move(opened.device));
    }
    void TearDown() override { window.reset(); }

    // This only queues the event. The window takes it from SDL's queue when the driver steps a
    // frame.
    static void Push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    // The engine must outlive the window built on it, so it is declared first and destroyed last;
    // TearDown also drops the window early.
    HeadlessDriver driver;
    std::unique_ptr<GameWindow> window;
};

TEST_F(GameWindowTest, EventsOfAFrameReachTheEngineAndTheFrameIsDrawn) {
    GameObject* object = GameObject::Create("Button");
    object->SetPosition({200.f, 200.f, 0.f});
    object->SetSize(100.f, 60.f);
    // The test's resources get the real picture under the path the sprite names, so that the
    // texture count below has something to count.
    driver.Resources().Add(AssetPaths::TurnRing, *RenderFixture::Art().Load(AssetPaths::TurnRing));
    object->AddComponent<Image>()->sprite = AssetPaths::TurnRing;
    int presses = 0;
    object->AddComponent<Button>()->onClick.AddListener([&] { ++presses; });
    Push(SDL_MOUSEBUTTONDOWN, 200, 200);
    Push(SDL_MOUSEBUTTONUP, 200, 200);
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    driver.StepFrame();
    // Press and release arrived in the same frame and still make one whole click.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(window->GetRenderer().Textures().Count(), 1u);  // drawn in the frame
    // The queue is read during a frame, so the Escape taken in the first step shows as newly
    // pressed in the second. It is a back key, not a request to quit.
    driver.StepFrame();
    EXPECT_TRUE(driver.GetEngine().GetInput().GetBackKeyDown());
    EXPECT_FALSE(driver.GetEngine().QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    driver.StepFrame();
    EXPECT_TRUE(driver.GetEngine().QuitRequested());
    // Without the window the engine runs on, headless.
    window.reset();
    driver.StepFrame();
}
}  // namespace

namespace {
// A small screen with one of everything the renderer draws; each change below alters what it
// shows in one way, and must cost exactly one presented frame.
class WindowFramesTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        panel = GameObject::Create("Panel");
        panel->SetPosition({300.f, 300.f, 0.f});
        panel->SetSize(200.f, 100.f);
        image = panel->AddComponent<Image>();
        image->color = {0.2f, 0.4f, 0.6f, 1.f};
        label = GameObject::Create("Label", panel);
        label->SetSize(200.f, 40.f);
        text = label->AddComponent<Text>();
        text->text = "1,000";
        // This step presents the finished screen, so the tests below start from a count of 1.
        driver.StepFrame();
    }
    int64_t Presented() const { return window->PresentedFrames(); }

    GameObject* panel = nullptr;
    GameObject* label = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
};

// Has no behaviour of its own; it is there to run a coroutine on.
class Mover : public Component {};

// It waits before each move, so nothing changes in the call that starts it. Three steps of 5 move
// the object 15 to the right, one step a frame.
Routine Slide(GameObject* object) {
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame{};
        object->SetLocalPosition(object->LocalPosition() + Vector3{5.f, 0.f, 0.f});
    }
}

TEST_F(WindowFramesTest, AStillScreenPresentsNothingAndIsNotDueAgain) {
    EXPECT_EQ(Presented(), 1);
    driver.StepFrame();  // the frame after a change is due at once, and finds nothing new
    EXPECT_EQ(driver.GetEngine().MicrosUntilDue(), Engine::NothingDue);
    // Neither more frames nor passing time may present anything while the screen stays the same.
    driver.StepFrames(20);
    driver.AdvanceSeconds(3.0);
    EXPECT_EQ(Presented(), 1);
}

TEST_F(WindowFramesTest, EachVisibleChangePresentsExactlyOneFrame) {
    // The changes run in this order on the same objects and build on each other: "fill amount"
    // needs the radial fill set before it, "shown" undoes "hidden", and the label is removed last
    // because the earlier entries use it and its text.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"text", [&] { text->text = "2,000"; }},
        {"text colour", [&] { text->color = {1.f, 0.f, 0.f, 1.f}; }},
        {"font size", [&] { text->fontSize = 30; }},
        {"picture", [&] { image->sprite = AssetPaths::TurnRing; }},
        {"colour", [&] { image->color.a = 0.5f; }},
        {"fill", [&] {
             // Two fields change between frames here, and together they still cost one frame.
             image->fillMethod = ImageFill::Radial360;
             image->fillAmount = 0.4f;
         }},
        {"fill amount", [&] { image->SetFillAmount(0.41f); }},
        {"position", [&] { panel->SetPosition({301.f, 300.f, 0.f}); }},
        {"scale", [&] { label->SetLocalScale({1.1f, 1.f, 1.f}); }},
        {"rotation", [&] { panel->SetLocalEulerAngles({0.f, 0.f, 10.f}); }},
        {"size", [&] { panel->SetSize(210.f, 100.f); }},
        {"hidden", [&] { label->SetActive(false); }},
        {"shown", [&] { label->SetActive(true); }},
        {"component off", [&] { image->SetEnabled(false); }},
        {"component added", [&] { label->AddComponent<Outline>(); }},
        {"object removed", [&] { GameObject::Destroy(label); }},
    };
    driver.Resources().Add(AssetPaths::TurnRing, *RenderFixture::Art().Load(AssetPaths::TurnRing));
    // Settles the screen after the picture is added, before the first count is taken.
    driver.StepFrame();
    for (const auto& [name, change] : changes) {
        const int64_t before = Presented();
        change();
        // The first of the five frames can show the change; the others prove that it is not
        // presented again.
        driver.StepFrames(5);
        EXPECT_EQ(Presented(), before + 1) << name;
    }
}

TEST_F(WindowFramesTest, ARoutineMovingSomethingPresentsOneFramePerStepThenStops) {
    auto* mover = panel->AddComponent<Mover>();
    driver.StepFrame();
    const int64_t before = Presented();
    mover->StartCoroutine(Slide(panel));
    // A routine waiting for the next frame makes that frame due at once, even though nothing
    // visible has changed yet.
    EXPECT_EQ(driver.GetEngine().MicrosUntilDue(), 0);
    driver.StepFrames(10);
    // Ten frames run, but just the three in which the panel moved are presented.
    EXPECT_EQ(Presented(), before + 3);
    EXPECT_EQ(driver.GetEngine().MicrosUntilDue(), Engine::NothingDue);
}

TEST_F(WindowFramesTest, AnExposedWindowIsDrawnAgainThoughNothingChanged) {
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    driver.StepFrames(3);
    // One frame from SetUp and one for the exposure, although three were stepped.
    EXPECT_EQ(Presented(), 2);
}
}  // namespace
