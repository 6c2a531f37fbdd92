// The window wiring on SDL's dummy video driver: SDL's event queue reaches the controls through
// the engine's frame, and each frame is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/GameObject.h"
#include "art/AssetPaths.h"
#include "engine/render/GameWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/HeadlessDriver.h"

namespace {
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RenderDevice::WindowResult opened = RenderDevice::OpenWindow("test", 1280, 720);
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_TRUE(opened.device) << opened.error;
        window = std::make_unique<GameWindow>(driver.GetEngine(), std::move(opened.device));
    }
    void TearDown() override { window.reset(); }

    static void Push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    HeadlessDriver driver;
    std::unique_ptr<GameWindow> window;
};

TEST_F(GameWindowTest, EventsOfAFrameReachTheEngineAndTheFrameIsDrawn) {
    GameObject* object = GameObject::Create("Button");
    object->SetPosition({200.f, 200.f, 0.f});
    object->SetSize(100.f, 60.f);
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
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(window->GetRenderer().Textures().Count(), 1u);  // drawn in the frame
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
