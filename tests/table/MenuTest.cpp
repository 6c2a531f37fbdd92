/*
 * Clicks through the table scene as a player would and checks which popups open, what the service
 * is asked and which texts appear. The TableMenu tests run on a table opened in SetUp; clicks go
 * in by object path, and results come back from the popup controller, the shared Preferences
 * state, the recorded requests and the recorded sounds. Several tests also compare the state
 * before and after a quarter second, because a popup can be closed logically while its object is
 * still visible. The last test needs no table and formats blinds on a bare panel.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "table/GamePlay.h"
#include "table/TableCofiguration.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TableFixture.h"
#include "ui/GamePopup.h"

namespace {
struct TableMenu : ::testing::Test {
    TableFixture table;

    void SetUp() override { table.Open(); }
    // A failed assertion here returns from Click but not from the test that called it, so the
    // checks after the click still run.
    void Click(const std::string& path) { ASSERT_TRUE(table.driver.Click("Lobby/TableView/" + path)) << path; }
    GameObject* Popup(PopupType type) const { return table.popups->PopupOf(type); }
    bool Open(PopupType type) const { return Popup(type)->ActiveInHierarchy(); }
};

TEST_F(TableMenu, BuyAsksForChipsWhenAnEmailIsStoredAndOtherwiseOpensTheForm) {
    const struct {
        const char* email;  // none: no stored record
        std::optional<std::string> phone;
        bool sends;
    } cases[] = {
        {"ravi@example.com", "9876543210", true},
        {"ravi@example.com", std::nullopt, true},
        {"", "9876543210", false},
        {nullptr, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email ? c.email : "no record");
        // All rounds share one table. Without this, the last case would still find the record
        // saved in the round before.
        PlayerConfig::Clear();
        // Only a null pointer skips the save. The third case does store a record and still expects
        // the form.
        if (c.email) {
            PlayerDataModel record = table.player;
            record.UserEmail = c.email;
            record.PhoneNumber = c.phone;
            PlayerConfig::SavePlayerData(record);
        }
        // The third case leaves the form open; unless it is hidden again, the fourth would pass
        // even if its click did nothing.
        Popup(PopupType::POPUP_BUY_CHIPS)->SetActive(false);
        table.service.ClearRequests();
        Click("OptionsBar/ButtonBuy");
        if (c.sends) {
            ASSERT_EQ(table.service.WebRpcMethods(), std::vector<std::string>{"RequestBuyChips"});
            // A missing phone number is still sent, as an empty Mobile value, so the parameter map
            // has three entries in both sending cases.
            const std::map<std::string, std::string> expected{
                {"Email", c.email}, {"Mobile", c.phone.value_or("")}, {"UserId", "1001"}};
            EXPECT_EQ(table.service.Last("WebRpc")->Parameters, expected);
            EXPECT_FALSE(Open(PopupType::POPUP_BUY_CHIPS));
        } else {
            EXPECT_TRUE(table.service.WebRpcMethods().empty());
            EXPECT_TRUE(Open(PopupType::POPUP_BUY_CHIPS));
        }
    }
}

TEST_F(TableMenu, BarButtonsOpenTheirPopups) {
    const struct {
        const char* button;
        PopupType popup;
    } cases[] = {
        {"ButtonMenu", PopupType::POPUP_MENU},
        {"ButtonInfo", PopupType::POPUP_INFO},
        {"ButtonSetting", PopupType::POPUP_SETTING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Click(std::string("OptionsBar/") + c.button);
        EXPECT_TRUE(Open(c.popup));
        // The earlier popups are not closed between rounds, so the slot has to move on to the
        // newest one.
        EXPECT_EQ(Preferences::ActivePopup.Get(), Popup(c.popup));
    }
    EXPECT_EQ(Popup(PopupType::POPUP_MENU), table.Find("MenuPopup")) << "the table's menu is the menu popup";
}

TEST_F(TableMenu, CloseClearsTheSlotAtOnceAndHidesTheMenuAfterItsAnimation) {
    Click("OptionsBar/ButtonMenu");
    table.driver.AdvanceSeconds(0.25);
    // Counted after the menu button's click, so that the difference belongs to the close button
    // alone.
    const size_t clicks = table.driver.Audio().CountPlayed("sounds/click");
    Click("MenuPopup/Panel/ButtonClose");
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/click"), clicks + 1);
    EXPECT_FALSE(Preferences::IsPopupOpen);
    // The slot is already free here, but the menu object stays visible until its closing animation
    // has run.
    EXPECT_TRUE(table.Shown("MenuPopup"));
    table.driver.AdvanceSeconds(0.25);
    EXPECT_FALSE(table.Shown("MenuPopup"));
}

TEST_F(TableMenu, EntriesWithoutAnActionOnlyClick) {
    Click("OptionsBar/ButtonMenu");
    table.driver.AdvanceSeconds(0.25);
    // ButtonSetting here is the entry inside the menu panel. The button of the same name on the
    // options bar does open a popup.
    for (const char* entry : {"ButtonCloseMenu", "ButtonSwitchTable", "ButtonStartup", "ButtonStore",
                              "ButtonHowToPlay", "ButtonSetting"}) {
        SCOPED_TRACE(entry);
        const size_t clicks = table.driver.Audio().CountPlayed("sounds/click");
        Click(std::string("MenuPopup/Panel/") + entry);
        // The close test sees the menu gone after this same time, so an entry that wrongly closed
        // it would show up below.
        table.driver.AdvanceSeconds(0.25);
        EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/click"), clicks + 1);
        EXPECT_TRUE(table.Shown("MenuPopup"));
        EXPECT_TRUE(Preferences::IsPopupOpen);
    }
}

TEST_F(TableMenu, ExitToLobbyAsksTheExitQuestion) {
    Click("OptionsBar/ButtonMenu");
    Click("MenuPopup/Panel/ButtonExitToLobby");
    GameObject* question = table.popups->YesNoPopup.Get();
    // Fatal, because the next check dereferences the pointer.
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->ActiveInHierarchy());
    EXPECT_EQ(table.popups->YesNoPopupMessage->text, "Are you sure you want to exit this Game Play?");
}

TEST_F(TableMenu, ConfigurationShowsTheTableEachTimeTheMenuOpens) {
    table.Feed(1, R"({"TableType":"SitnGo","BigBlind":1,"SmallBlind":0.5,"MaxPlayer":9,"TableFor":"Fun"})");
    Click("OptionsBar/ButtonMenu");
    EXPECT_EQ(table.TextAt("MenuPopup/Panel/TableConfiguration/Table"), "SitnGo");
    EXPECT_EQ(table.TextAt("MenuPopup/Panel/TableConfiguration/Blinds"), "₹0.5 / ₹1");
    EXPECT_EQ(table.TextAt("MenuPopup/Panel/TableConfiguration/Players"), "9");
}

TEST(TableConfigurationValues, BlindsAreFormattedAmounts) {
    // Zeros at the end are kept, as in 12.50. 0.125 becomes 0.12, so a half is not rounded up to
    // 0.13.
    const struct {
        const char* small;
        const char* big;
        const char* shown;
    } cases[] = {
        {"0.5", "1", "₹0.5 / ₹1"},
        {"5", "10", "₹5 / ₹10"},
        {"12.50", "25.00", "₹12.50 / ₹25.00"},
        {"0.125", "0.25", "₹0.12 / ₹0.25"},
    };
    HeadlessDriver driver;
    GameObject* panel = GameObject::Create("Configuration");
    auto* configuration = panel->AddComponent<TableCofiguration>();
    // Only Blinds is assigned. The table type and player count texts of the real menu do not exist
    // here, so UpdateTableValues has to work without them.
    configuration->Blinds = GameObject::Create("Blinds", panel)->AddComponent<Text>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TableInfo info;
        info.SmallBlind = Decimal::Parse(c.small).value();
        info.BigBlind = Decimal::Parse(c.big).value();
        configuration->UpdateTableValues(info);
        EXPECT_EQ(configuration->Blinds->text, c.shown);
    }
}
}  // namespace
