/*
 * Tests short-lived messages and progress displays by advancing a headless engine's clock and
 * reading colour, text, scale and rotation. A toast line fades its panel and text with routines
 * that belong to the line object, so the tests step in units of one fade step and can count the
 * routines still running. The popup notification, the loader and the spinning dialog are built by
 * hand in their own tests, with their references set before a frame is stepped.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/ProgressDialogController.h"
#include "ui/ProgressLoader.h"
#include "ui/ToastMessage.h"
#include "ui/ToastNotification.h"

namespace {
// In microseconds, the unit StepFrame takes. The first alpha step happens at once, so full alpha
// comes after 19 waits, 19 * 80 ms = 1.52 s.
constexpr int64_t FadeStep = 80'000;

struct ToastFixture : ::testing::Test {
    HeadlessDriver driver;
    // Member initialisers run in declaration order, so the driver exists before this object is
    // created.
    GameObject* line = GameObject::Create("Toast");
    ToastMessage* toast = line->AddComponent<ToastMessage>();
    Image* panel = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        GameObject* panelObject = GameObject::Create("Panel", line);
        panel = panelObject->AddComponent<Image>();
        // Red differs from the panel's green and blue and from the text's grey, so a test can tell
        // which channel the text's colour came from.
        panel->color = {0.2f, 0.5f, 0.5f, 0.f};
        label = GameObject::Create("Text", panelObject)->AddComponent<Text>();
        label->color = {0.9f, 0.9f, 0.9f, 0.f};
        panelObject->SetActive(false);
    }
};

TEST_F(ToastFixture, FadesInInTwentyStepsOfEightyMilliseconds) {
    toast->ShowToast("Waiting for other players", 0.f);
    EXPECT_TRUE(panel->gameObject().ActiveSelf());
    EXPECT_EQ(label->text, "Waiting for other players");
    // Already at the first step before any frame has run: 1 * 0.05.
    EXPECT_FLOAT_EQ(panel->color.a, 0.05f);
    EXPECT_EQ(label->color, (Color{0.2f, 0.2f, 0.2f, 0.05f}));  // the text takes the panel's red
    for (int step = 2; step <= 20; ++step) {
        driver.StepFrame(FadeStep);
        EXPECT_FLOAT_EQ(panel->color.a, static_cast<float>(step) * 0.05f) << "step " << step;
    }
    EXPECT_EQ(panel->color.a, 1.f);
    driver.AdvanceSeconds(5.0);  // 0 seconds: stays until hidden
    EXPECT_TRUE(panel->gameObject().ActiveSelf());
    // No routine is left, so no hide is still waiting; it is not merely late.
    EXPECT_EQ(driver.GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(ToastFixture, HideFadesOutInTwentyStepsThenSwitchesThePanelOff) {
    toast->ShowToast("Hello", 0.f);
    driver.AdvanceSeconds(2.0);
    // Restores the text's own colour, which fading in had replaced, so that the next check can
    // tell the two reds apart.
    label->color = {0.9f, 0.9f, 0.9f, 1.f};
    toast->HideToast();
    EXPECT_FLOAT_EQ(panel->color.a, 0.95f);
    EXPECT_FLOAT_EQ(label->color.r, 0.9f);  // fading out keeps the text's own red
    for (int step = 2; step <= 20; ++step) driver.StepFrame(FadeStep);
    EXPECT_EQ(panel->color.a, 0.f);
    // Alpha is 0 after step 20, but the routine waits one more step before it switches the panel
    // off.
    EXPECT_TRUE(panel->gameObject().ActiveSelf());
    driver.StepFrame(FadeStep);
    EXPECT_FALSE(panel->gameObject().ActiveSelf());
}

TEST_F(ToastFixture, TimedToastHidesAtItsTimeEvenWhenShownAgainMeanwhile) {
    toast->ShowToast("first", 2.f);
    driver.AdvanceSeconds(0.5);
    toast->ShowToast("second", 0.f);  // two fades run at once on the same line
    // The three are the first fade, the first toast's pending hide and the second fade; showing
    // again cancels neither of the earlier two.
    EXPECT_EQ(driver.GetEngine().Routines().RunningCount(), 3u);
    // The clock now stands at 0.5 + 1.65 = 2.15 s, past the first toast's 2 s, although the second
    // toast asked for no hide.
    driver.AdvanceSeconds(1.65);
    EXPECT_LT(panel->color.a, 1.f);  // the first toast's hide began its fade-out at 2 s
    driver.AdvanceSeconds(2.0);
    EXPECT_FALSE(panel->gameObject().ActiveSelf());
}

TEST_F(ToastFixture, SwitchingTheLineOffStopsItsFades) {
    toast->ShowToast("x", 0.f);
    // Switching the line off ends the routine, and switching it on does not resume it, so alpha
    // stays at its first step.
    line->SetActive(false);
    line->SetActive(true);
    driver.AdvanceSeconds(2.0);
    EXPECT_FLOAT_EQ(panel->color.a, 0.05f);
}

TEST(ToastNotification, PopsInAndOutAfterThreeSeconds) {
    HeadlessDriver driver;
    auto* toast = GameObject::Create("Notifier")->AddComponent<ToastNotification>();
    GameObject* popup = GameObject::Create("Popup");
    GameObject* panel = GameObject::Create("Panel", popup);
    toast->MessageObject = popup;
    toast->messageText = GameObject::Create("Text", panel)->AddComponent<Text>();
    popup->SetActive(false);
    toast->ShowTost("Chips added");
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(toast->messageText->text, "Chips added");
    EXPECT_EQ(panel->LocalScale(), Vector3::Zero());
    // The three seconds are over but the popup is still active, since it needs time to shrink; by
    // 3.3 s it is off.
    driver.AdvanceSeconds(3.1);
    EXPECT_TRUE(popup->ActiveSelf());
    driver.AdvanceSeconds(0.2);
    EXPECT_FALSE(popup->ActiveSelf());
}

TEST(ProgressLoader, CyclesDotsEverySecondAndRestartsWithANewMessage) {
    HeadlessDriver driver;
    GameObject* object = GameObject::Create("Loader");
    // Kept inactive while it is built, so that the text and image are wired before Show starts the
    // loader.
    object->SetActive(false);
    auto* view = GameObject::Create("Text", object)->AddComponent<Text>();
    view->text = "Loading";
    GameObject* image = GameObject::Create("Image", object);
    auto* loader = object->AddComponent<ProgressLoader>();
    loader->ProgressTextView = view;
    loader->RotateImage = image;
    loader->Show();
    EXPECT_EQ(view->text, "Loading.");
    driver.StepFrame(1'000'000);
    EXPECT_EQ(view->text, "Loading..");
    driver.StepFrame(1'000'000);
    driver.StepFrame(1'000'000);
    // Back to one dot three seconds after the first, so the cycle has three stages of one second.
    EXPECT_EQ(view->text, "Loading.");
    // Three seconds hold 150 physics steps, and 150 * -10 = -1500; the angle is not wrapped into
    // one turn.
    EXPECT_FLOAT_EQ(image->LocalEulerAngles().z, -1500.f);  // 10 degrees a physics step
    loader->Hide();
    loader->Show("Joining");
    EXPECT_EQ(view->text, "Joining.");
    // Without a message the loader returns to the text the view held originally, not to the last
    // message.
    loader->Show();
    EXPECT_EQ(view->text, "Loading.");
}

TEST(ProgressDialogController, TurnsFiveHundredDegreesASecond) {
    HeadlessDriver driver;
    GameObject* dialog = GameObject::Create("Progress");
    auto* controller = dialog->AddComponent<ProgressDialogController>();
    controller->ProgressImage = GameObject::Create("Image", dialog);
    controller->Message = GameObject::Create("Text", dialog)->AddComponent<Text>();
    driver.StepFrame(100'000);
    // 0.1 s * 500 degrees = 50, turning in the negative direction.
    EXPECT_FLOAT_EQ(controller->ProgressImage->LocalEulerAngles().z, -50.f);
    controller->UpdateMessage("Please wait");
    EXPECT_EQ(controller->Message->text, "Please wait");
}
}  // namespace
