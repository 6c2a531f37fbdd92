/*
 * Presses the buttons of the settings popup and of the support, VIP club and info popups, then
 * checks preferences, button faces, opened pages and visibility. Open shows the settings and runs
 * one frame before a test reads them. Closing is watched in two places: Preferences holds the slot
 * of the open popup, which can change at the press, and IsShown follows the popup itself, which
 * may stay visible until its animation ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Toggle.h"
#include "lobby/SettingsPopup.h"
#include "settings/AppConfig.h"
#include "settings/Preferences.h"
#include "tests/lobby/LobbyPopupsFixture.h"
#include "tests/support/FakeDevice.h"

namespace {
struct SettingsTest : LobbyPopupsFixture {
    SettingsPopup* settings = nullptr;

    void SetUp() override {
        LobbyPopupsFixture::SetUp();
        settings = Popup(PopupType::POPUP_SETTING)->GetComponent<SettingsPopup>();
    }
    void Open() {
        Show(PopupType::POPUP_SETTING);
        driver.StepFrame();
    }
    // Which face of an on/off button shows: "on", "off" or something broken.
    std::string Face(const char* button) {
        GameObject* object = Popup(PopupType::POPUP_SETTING)->Find(std::string("Panel/") + button);
        const bool on = object->Child(0)->ActiveSelf();
        const bool off = object->Child(1)->ActiveSelf();
        return on && !off ? "on" : (off && !on ? "off" : "both or none");
    }
};

TEST_F(SettingsTest, OpeningShowsTheStoredPreferencesThePlayerIdAndClicksOnce) {
    // Set before Open, because the popup takes the stored values over when it is shown.
    Preferences::SetIsNotification(false);
    const size_t clicks = Clicks();
    Open();
    EXPECT_EQ(Face("ButtonNotification"), "off");
    EXPECT_EQ(Clicks(), clicks + 1) << "the notification button's refresh clicks";
    EXPECT_TRUE(settings->Toggle_Sound->IsOn());
    EXPECT_EQ(settings->TextPlayerID->text, "PK-77");

    // Hiding and showing the same popup again proves that the toggle is read at each opening, not
    // just at the first.
    Popup(PopupType::POPUP_SETTING)->SetActive(false);
    Preferences::SetIsSound(false);
    Open();
    EXPECT_FALSE(settings->Toggle_Sound->IsOn());
}

TEST_F(SettingsTest, EachOnOffButtonFlipsItsPreferenceAndTwoPressesRestoreIt) {
    Open();
    struct Case {
        const char* button;
        // A pointer to the static getter lets one loop read four different preferences.
        bool (*get)();
    };
    for (const Case& c : {Case{"ButtonNotification", &Preferences::GetIsNotification},
                          Case{"ButtonVibration", &Preferences::GetIsVibrate},
                          Case{"ButtonGetFrndReq", &Preferences::GetIsGetFriendRequest},
                          Case{"ButtonHandStrength", &Preferences::GetIsHandStrength}}) {
        SCOPED_TRACE(c.button);
        // The starting value is read, not assumed, so the case holds for either default. From
        // true, the faces go "on", "off", "on" and the preference true, false, true.
        const bool first = c.get();
        EXPECT_EQ(Face(c.button), first ? "on" : "off");
        ASSERT_TRUE(Press(PopupType::POPUP_SETTING, std::string("Panel/") + c.button));
        EXPECT_EQ(c.get(), !first);
        EXPECT_EQ(Face(c.button), first ? "off" : "on");
        ASSERT_TRUE(Press(PopupType::POPUP_SETTING, std::string("Panel/") + c.button));
        EXPECT_EQ(c.get(), first);
        EXPECT_EQ(Face(c.button), first ? "on" : "off");
    }
}

TEST_F(SettingsTest, TheSoundToggleSetsTheSoundWithoutAClick) {
    Open();
    // Taken after Open, since opening the popup makes a click of its own that must not count here.
    const size_t clicks = Clicks();
    ASSERT_TRUE(driver.Click("Lobby/GamePopups/SettingsPopup/Panel/Toggle_Sound"));
    EXPECT_FALSE(Preferences::GetIsSound());
    ASSERT_TRUE(driver.Click("Lobby/GamePopups/SettingsPopup/Panel/Toggle_Sound"));
    EXPECT_TRUE(Preferences::GetIsSound());
    EXPECT_EQ(Clicks(), clicks);
}

TEST_F(SettingsTest, SupportClosesBackToTheSettingsWhichTheBackKeyThenFinds) {
    Open();
    ASSERT_TRUE(Press(PopupType::POPUP_SETTING, "Panel/ButtonSupport"));
    EXPECT_TRUE(IsShown(PopupType::POPUP_SUPPORT));
    driver.AdvanceSeconds(0.3);
    ASSERT_TRUE(Press(PopupType::POPUP_SUPPORT, "Panel/ButtonClose"));
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_SUPPORT));
    EXPECT_TRUE(IsShown(PopupType::POPUP_SETTING));
    // Closing support does not empty the slot but hands it back to the settings, and ActivePopup
    // must name them again for the back key to act on the right popup.
    EXPECT_TRUE(Preferences::IsPopupOpen);
    EXPECT_EQ(Preferences::ActivePopup.Get(), Popup(PopupType::POPUP_SETTING));
}

TEST_F(SettingsTest, RateUsAndThePolicyOpenTheirPagesAndCloseEmptiesTheSlot) {
    // The store address is opened as it stands, while the policy page is the site address with
    // "/PrivacyPolicy/Index" appended. Both must be set before the presses.
    AppConfig::Current().webSiteAddress = "https://poker.example";
    AppConfig::Current().storePageAddress = "https://store.example/poker";
    Open();
    ASSERT_TRUE(Press(PopupType::POPUP_SETTING, "Panel/ButtonRateUs"));
    ASSERT_TRUE(Press(PopupType::POPUP_SETTING, "Panel/ButtonPolicy"));
    EXPECT_EQ(driver.Device().openedAddresses,
              (std::vector<std::string>{"https://store.example/poker", "https://poker.example/PrivacyPolicy/Index"}));
    // The configuration outlives this test, so the defaults are put back once the addresses have
    // been checked.
    AppConfig::Current() = AppConfig{};
    ASSERT_TRUE(Press(PopupType::POPUP_SETTING, "Panel/ButtonClose"));
    EXPECT_FALSE(Preferences::IsPopupOpen);
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_SETTING));
}

TEST_F(SettingsTest, TheVipClubCancelsAtOnceAndClosesWithTheAnimation) {
    Show(PopupType::POPUP_VIP_CLUB);
    driver.StepFrame();
    ASSERT_TRUE(Press(PopupType::POPUP_VIP_CLUB, "Panel/ButtonCancel"));
    // No time passes between the press and this check: cancel hides the popup without an
    // animation, unlike the close button below, which frees the slot first and hides the popup
    // later.
    EXPECT_FALSE(IsShown(PopupType::POPUP_VIP_CLUB));
    EXPECT_TRUE(Preferences::IsPopupOpen) << "cancel leaves the slot as it is";

    Show(PopupType::POPUP_VIP_CLUB);
    ASSERT_TRUE(Press(PopupType::POPUP_VIP_CLUB, "Panel/ButtonClose"));
    EXPECT_FALSE(Preferences::IsPopupOpen);
    EXPECT_TRUE(IsShown(PopupType::POPUP_VIP_CLUB)) << "still popping out";
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_VIP_CLUB));

    Show(PopupType::POPUP_INFO);
    driver.StepFrame();
    ASSERT_TRUE(Press(PopupType::POPUP_INFO, "Panel/ButtonClose"));
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_INFO));
}
}  // namespace
