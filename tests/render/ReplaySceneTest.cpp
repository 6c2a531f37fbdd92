#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "scenes/ReplayScene.h"
#include "settings/Preferences.h"
#include "table/StatePopUp.h"
#include "ui/BackButtonHandler.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"

namespace {
const std::string Fixture = std::filesystem::path(__FILE__).parent_path().parent_path() / "table/fixtures/nine_seat_hand.events";

// The scene built as the program builds it: the popup manager comes alive only after the builder
// has run, so the table's menu and exit question must not depend on it being awake already.
struct ReplaySceneTest : ::testing::Test {
    HeadlessDriver driver;

    void SetUp() override {
        Preferences::ResetProcessValues();
        ReplayScene::Register(driver.GetEngine().Scenes(), TableReplay::LoadEvents(Fixture));
        driver.LoadScene(ReplayScene::Name);
        driver.StepFrames(BackButtonHandler::RepeatFrames + 1);  // the back key is taken after a few frames
    }
    bool Shown(const std::string& path) {
        GameObject* object = driver.Find(path);
        return object && object->ActiveInHierarchy();
    }
};

TEST_F(ReplaySceneTest, TheMenuButtonOpensTheTablesMenu) {
    ASSERT_TRUE(driver.Click("Lobby/TableView/OptionsBar/ButtonMenu"));
    driver.StepFrames(30);
    EXPECT_TRUE(Shown("Lobby/TableView/MenuPopup"));
    EXPECT_FALSE(Shown("GamePopup/Menu"));  // the manager's placeholder stays shut
}

TEST_F(ReplaySceneTest, TheBackKeyAsksTheExitQuestionAndYesEndsTheReplay) {
    driver.PressBack();
    driver.StepFrames(30);
    EXPECT_EQ(driver.Device().quits, 0);
    ASSERT_TRUE(Shown("GamePopup/ExitYesNoPopup"));
    auto* message = driver.FindComponent<Text>("GamePopup/ExitYesNoPopup/Panel/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "Are you sure you want to exit this Game Play?");
    ASSERT_TRUE(driver.Click("GamePopup/ExitYesNoPopup/Panel/ButtonYes"));
    driver.StepFrames(120);
    EXPECT_EQ(driver.Device().quits, 1);
}
TEST(ReplaySceneHistory, AReplayMayShowTheHandHistoryFromTheStart) {
    HeadlessDriver driver;
    Preferences::ResetProcessValues();
    const std::vector<ReplayEvent> events = TableReplay::LoadEvents(Fixture);
    ReplayScene::Register(driver.GetEngine().Scenes(), events, {}, true);
    driver.LoadScene(ReplayScene::Name);
    // Up to the blinds at the replay's own pace, and a moment more.
    double blinds = 1.0;
    for (size_t index = 0; index < events.size() && events[index].Code != 3; ++index) {
        blinds += TableReplay::PauseAfter(events, index, {});
    }
    driver.AdvanceSeconds(blinds);
    auto* states = driver.FindComponent<StatePopUp>("Lobby/TableView/States");
    ASSERT_NE(states, nullptr);
    EXPECT_TRUE(states->IsStatePopUpVisible);
    EXPECT_NE(states->TextFile->text.find("SmallBlind : 25"), std::string::npos);
}
}  // namespace
