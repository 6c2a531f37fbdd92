/*
 * Loads the start scene without a display and checks the message it shows and its answer to the
 * back key.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "scenes/StartScene.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"

namespace {
TEST(StartSceneTest, SaysTheScreensAreOnTheirWayAndTheBackKeyQuits) {
    HeadlessDriver driver;
    StartScene::Register(driver.GetEngine().Scenes());
    driver.LoadScene("Start");
    auto* text = driver.FindComponent<Text>("Felt/Message");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Poker \u2014 screens are on their way");
    driver.PressBack();
    // Checked straight after the key press, with no frames stepped between.
    EXPECT_EQ(driver.Device().quits, 1);
}
}  // namespace
