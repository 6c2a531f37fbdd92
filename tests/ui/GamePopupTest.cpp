/*
 * Checks how GamePopup opens and closes popups and keeps the single slot in Preferences, made of
 * IsPopupOpen and ActivePopup. Opening fills the slot at once, while closing empties it only when
 * the animation is over, so the tests advance the driver before they look. Other tests cover the
 * popups that stay out of the slot, the way back to the lobby when funds are low, the alert dialog
 * with its handler, and a second manager replacing the first.
 */
#include <gtest/gtest.h>

#include "engine/Routine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/FakeDevice.h"
#include "tests/ui/PopupFixture.h"
#include "ui/LobbyScreen.h"

namespace {
// CloseGamePopUp returns a coroutine, and this empty component gives the tests something to start
// it on.
class Runner : public Component {};

struct GamePopupTest : PopupFixture {
    Runner* runner = nullptr;
    void SetUp() override {
        PopupFixture::SetUp();
        runner = GameObject::Create("Caller")->AddComponent<Runner>();
    }
    // Returns while the popup is still closing; the caller has to advance the driver before
    // checking the result.
    void Close(PopupType type, GameObject* object = nullptr) {
        runner->StartCoroutine(popups->CloseGamePopUp(type, object));
    }
};

TEST_F(GamePopupTest, OpeningPopsThePanelInAndFillsTheSlot) {
    popups->ShowGamePopUp(PopupType::POPUP_SETTING, nullptr);
    GameObject* setting = Popup("Setting");
    EXPECT_TRUE(setting->ActiveSelf());
    // Child 0 is the panel that grows. It is read before any frame has run, so the popup is active
    // and in the slot while its panel still has no size.
    EXPECT_EQ(setting->Child(0)->LocalScale(), Vector3::Zero());
    EXPECT_TRUE(Preferences::IsPopupOpen);
    EXPECT_EQ(Preferences::ActivePopup.Get(), setting);
    driver.AdvanceSeconds(0.25);
    EXPECT_EQ(setting->Child(0)->LocalScale(), Vector3::One());
}

TEST_F(GamePopupTest, ClosingEmptiesTheSlotAfterTheAnimationWhicheverPopupItHeld) {
    popups->ShowGamePopUp(PopupType::POPUP_MENU, nullptr);
    popups->ShowGamePopUp(PopupType::POPUP_INFO, nullptr);
    // Info was opened last and holds the slot, yet closing Menu empties it, because the close does
    // not compare the two. The animation ends between 0.1 s and 0.25 s after this call.
    Close(PopupType::POPUP_MENU);
    driver.AdvanceSeconds(0.1);
    EXPECT_TRUE(Popup("Menu")->ActiveSelf());
    EXPECT_TRUE(Preferences::IsPopupOpen);
    driver.AdvanceSeconds(0.15);
    EXPECT_FALSE(Popup("Menu")->ActiveSelf());
    EXPECT_TRUE(Popup("Info")->ActiveSelf());
    EXPECT_FALSE(Preferences::IsPopupOpen);  // the info popup is open but forgotten
    EXPECT_EQ(Preferences::ActivePopup.Get(), nullptr);
}

TEST_F(GamePopupTest, NoneOpensTheGivenObjectAndUnknownTypesOpenNothing) {
    GameObject* own = MakePopup(nullptr, "Own");
    popups->ShowGamePopUp(PopupType::NONE, own);
    EXPECT_TRUE(own->ActiveSelf());
    // Empties the slot first, so a flag left by the opening above is not taken for one set by the
    // unknown type.
    Preferences::SetActivePopup(nullptr, false);
    // The object given to NONE comes along again, but for a type without a popup the open leaves
    // the slot empty and the close leaves the object active.
    popups->ShowGamePopUp(static_cast<PopupType>(11), own);
    EXPECT_FALSE(Preferences::IsPopupOpen);
    Close(static_cast<PopupType>(11), own);  // nothing to close
    driver.AdvanceSeconds(0.3);
    EXPECT_TRUE(own->ActiveSelf());
}

TEST_F(GamePopupTest, LostConnectionAndLowFundsPopupsNeverEnterTheSlot) {
    popups->ShowInternetDisconnectPopUp();
    GameObject* panel = Popup("Disconnect")->Child(0);
    // Lets the first pop-in finish. A second one would put the panel back to zero scale at once,
    // which the check right after the next call would catch.
    driver.AdvanceSeconds(0.3);
    popups->ShowInternetDisconnectPopUp();  // already shown: no second pop-in
    EXPECT_EQ(panel->LocalScale(), Vector3::One());
    popups->ShowLowFundPopUp("You don't have enough coins to play on this table!");
    EXPECT_EQ(popups->LowFundPopUpText->text, "You don't have enough coins to play on this table!");
    EXPECT_FALSE(Preferences::IsPopupOpen);
    popups->HideLowFundPopUp();
    // Hiding is animated as well: the popup is still active after 0.15 s and gone by 0.25 s.
    driver.AdvanceSeconds(0.15);
    EXPECT_TRUE(Popup("LowFund")->ActiveSelf());
    driver.AdvanceSeconds(0.1);
    EXPECT_FALSE(Popup("LowFund")->ActiveSelf());
}

class FakeLobby : public LobbyScreen {
public:
    // Not owned; null until a test sets the scene object that stands for being at a table.
    GameObject* gameScene = nullptr;
    bool holdemList = false, buyIn = false, privateForm = false;
    std::vector<std::string> calls;
    GameObject* GameSceneObject() override { return gameScene; }
    bool IsHoldemListShown() override { return holdemList; }
    bool IsBuyInPanelShown() override { return buyIn; }
    void CancelBuyIn() override { calls.push_back("CancelBuyIn"), buyIn = false; }
    void HideHoldemTables() override { calls.push_back("HideHoldemTables"), holdemList = false; }
    bool IsPrivateTableFormShown() override { return privateForm; }
    void HidePrivateTableForm() override { calls.push_back("HidePrivateTableForm"), privateForm = false; }
};

TEST_F(GamePopupTest, LowFundOkAtATableLeavesTheTableForTheLobby) {
    FakeLobby lobby;
    LobbyScreen::SetCurrent(&lobby);
    driver.GetEngine().Scenes().Register("Lobby", [](Scene&) { GameObject::Create("LobbyRoot"); });
    lobby.gameScene = GameObject::Create("GameScene");
    popups->ShowLowFundPopUp("low");
    popups->OnClickOkLowFundPopUp();
    // The table is hidden within the click itself, whereas the lobby scene is looked for only
    // after a frame has run.
    EXPECT_FALSE(lobby.gameScene->ActiveSelf());
    // The lobby is a local of this test, so it must stop being the current one before it goes out
    // of scope.
    LobbyScreen::ClearCurrent(&lobby);
    driver.StepFrame();
    EXPECT_NE(driver.Find("LobbyRoot"), nullptr);
}

TEST_F(GamePopupTest, AlertShowsTheMessageAndOkHidesThenCallsTheHandler) {
    int handled = 0;
    auto* alert = Popup("Alert")->GetComponent<AlertDialogController>();
    alert->Show("Connect To Game Server Failed!", [&] { ++handled; });
    EXPECT_EQ(alert->TextMessage->text, "Connect To Game Server Failed!");
    EXPECT_TRUE(driver.Click("GamePopup/Alert/Panel/Ok"));
    EXPECT_FALSE(Popup("Alert")->ActiveSelf());
    EXPECT_EQ(handled, 1);
    popups->ShowAlert("second");  // clears the handler
    driver.Click("GamePopup/Alert/Panel/Ok");
    EXPECT_EQ(handled, 1);
}

TEST_F(GamePopupTest, VerifyEmailTurnsOkIntoTheResendPageAndLeavesTheDialogOpen) {
    auto* alert = Popup("Alert")->GetComponent<AlertDialogController>();
    alert->Show("Your account is blocked.");  // first shown in the same frame: no Start has run yet
    // Set before Start has run, so neither Start nor the Show that follows may put Ok back to its
    // usual job.
    alert->VerifyEmail("a+b@x.com");
    alert->Show("Your account is blocked.");
    driver.StepFrame();
    driver.Click("GamePopup/Alert/Panel/Ok");
    // A second click opens the page again, so the resend mode is not used up by the first.
    driver.Click("GamePopup/Alert/Panel/Ok");
    ASSERT_EQ(driver.Device().openedAddresses.size(), 2u);
    // The address is percent-encoded, + as %2B and @ as %40, since a bare + in a query is commonly
    // read as a space.
    EXPECT_EQ(driver.Device().openedAddresses[0], "http://127.0.0.1:8080/Home/ResendEmail?e=a%2Bb%40x.com");
    EXPECT_TRUE(Popup("Alert")->ActiveSelf());
}

TEST_F(GamePopupTest, ALaterManagerTakesOverAndTheOlderGoes) {
    GameObject* second = GameObject::Create("GamePopup2");
    auto* newer = second->AddComponent<GamePopup>();
    // The newer manager is current as soon as it is added, but the older object is only checked to
    // be gone after a frame. Code holding a pointer to the older one must not keep it past that.
    EXPECT_EQ(GamePopup::Instance(), newer);
    driver.StepFrame();
    EXPECT_EQ(GamePopup::instance, newer);
    EXPECT_EQ(driver.Find("GamePopup"), nullptr);
}
}  // namespace
