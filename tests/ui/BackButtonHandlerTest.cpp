/*
 * Drives the back key through a headless device and checks what one press does: close the popup in
 * the slot, step back from one lobby panel, or ask the yes/no question about leaving. FakeLobby
 * keeps a flag for each panel and logs each cancel or hide call while lowering the flag, so the
 * next press finds the next panel. The tests pick the branch through the current LobbyScreen and
 * Preferences::Current_Scene_Type. The last test covers QuitOnEscapeOrBack, which quits without
 * asking and needs no fixture.
 */
#include <gtest/gtest.h>

#include "tests/support/FakeDevice.h"
#include "tests/ui/PopupFixture.h"
#include "ui/BackButtonHandler.h"
#include "ui/LobbyScreen.h"
#include "ui/QuitOnEscapeOrBack.h"

namespace {
class FakeLobby : public LobbyScreen {
public:
    bool holdemList = false, buyIn = false, privateForm = false;
    std::vector<std::string> calls;
    GameObject* GameSceneObject() override { return nullptr; }
    bool IsHoldemListShown() override { return holdemList; }
    bool IsBuyInPanelShown() override { return buyIn; }
    void CancelBuyIn() override {
        calls.push_back("CancelBuyIn");
        buyIn = false;
    }
    void HideHoldemTables() override {
        calls.push_back("HideHoldemTables");
        holdemList = false;
    }
    bool IsPrivateTableFormShown() override { return privateForm; }
    void HidePrivateTableForm() override {
        calls.push_back("HidePrivateTableForm");
        privateForm = false;
    }
};

struct BackKeyTest : PopupFixture {
    BackButtonHandler* handler = nullptr;
    FakeLobby lobby;
    void SetUp() override {
        PopupFixture::SetUp();
        handler = GameObject::Create("Back")->AddComponent<BackButtonHandler>();
        // The handler spaces its actions six frames apart, so these frames leave it ready to act
        // on a press in a test's first frame.
        driver.StepFrames(6);
    }
    // SetCurrent is given the address of a fixture member, so it is cleared before the fixture
    // goes away.
    void TearDown() override { LobbyScreen::ClearCurrent(&lobby); }
    bool Asked() { return driver.Find("GamePopup/YesNo")->ActiveSelf(); }
};

TEST_F(BackKeyTest, HeldDownItActsEverySixFramesNeverTwoFramesRunning) {
    LobbyScreen::SetCurrent(&lobby);
    Preferences::Current_Scene_Type = "Lobby";
    std::vector<int> actedOn;
    driver.GetEngine().GetInput().SetBackKeyHeld(true);
    // Thirteen frames are the shortest run that shows two whole gaps of six: 1 to 7 and 7 to 13.
    for (int frame = 1; frame <= 13; ++frame) {
        lobby.holdemList = true;  // every handled press hides the list again
        const size_t before = lobby.calls.size();
        driver.StepFrame();
        if (lobby.calls.size() != before) actedOn.push_back(frame);
    }
    EXPECT_EQ(actedOn, (std::vector<int>{1, 7, 13}));
}

TEST_F(BackKeyTest, OpenPopupIsClosedFirstAndAnEmptySlotCountsAsNone) {
    popups->ShowGamePopUp(PopupType::POPUP_SETTING, nullptr);
    driver.PressBack();
    // Closing is animated, so the popup is checked only once the animation has had time to end.
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(Popup("Setting")->ActiveSelf());
    EXPECT_FALSE(Asked());

    Preferences::IsPopupOpen = true;  // set, but the popup itself is gone
    driver.StepFrames(6);
    driver.PressBack();
    EXPECT_TRUE(Asked());
}

TEST_F(BackKeyTest, LobbyPanelsStepBackBeforeTheExitQuestion) {
    LobbyScreen::SetCurrent(&lobby);
    Preferences::Current_Scene_Type = "Lobby";
    // All three panels are up at once, so the log gives their priority: buy-in first, then the
    // table list, then the private form.
    lobby.holdemList = true;
    lobby.buyIn = true;
    lobby.privateForm = true;
    auto press = [&] {
        // Without these frames a press could fall inside the six-frame gap after the last one and
        // be dropped.
        driver.StepFrames(6);
        driver.PressBack();
    };
    press();
    press();
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"CancelBuyIn", "HideHoldemTables"}));
    press();
    EXPECT_EQ(lobby.calls.back(), "HidePrivateTableForm");
    // Activated directly and not through ShowGamePopUp, so the press has to close a popup that
    // nothing here has put in the slot.
    popups->PopupOf(PopupType::POPUP_BUY_CHIPS)->SetActive(true);
    press();
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(popups->PopupOf(PopupType::POPUP_BUY_CHIPS)->ActiveSelf());
    EXPECT_FALSE(Asked());
    press();
    EXPECT_TRUE(Asked());
    EXPECT_EQ(popups->YesNoPopupMessage->text, "Are you sure you want to exit this Game Play?");
}

TEST_F(BackKeyTest, AtTheTableTheLobbyPanelsAreSkipped) {
    LobbyScreen::SetCurrent(&lobby);
    Preferences::Current_Scene_Type = "GamePlay";
    // The list claims to be shown, so an empty log proves that the scene type alone keeps the
    // lobby panels out of it.
    lobby.holdemList = true;
    driver.PressBack();
    EXPECT_TRUE(lobby.calls.empty());
    EXPECT_TRUE(Asked());
}

TEST(QuitOnEscapeOrBack, QuitsOnTheFrameTheKeyGoesDownOnly) {
    HeadlessDriver driver;
    GameObject::Create("Splash")->AddComponent<QuitOnEscapeOrBack>();
    driver.HoldBack(5);
    EXPECT_EQ(driver.Device().quits, 1);
}
}  // namespace
