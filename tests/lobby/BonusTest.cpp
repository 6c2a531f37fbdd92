/*
 * Drives the lobby's bonus feature from date text to redeemed coins. An answer reaches the lobby
 * by two routes: GetBonusData takes the record as its argument, while StoreUserData saves one in
 * PlayerConfig for BonusData to read afterwards. The tests then read the button's label, picture,
 * popup and loader, and move time through the driver, so the countdown follows the test and not
 * the wall clock. The record's own two dates decide the time left; the date of the machine plays
 * no part.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>

#include "engine/ui/Text.h"
#include "lobby/BonusPopup.h"
#include "lobby/ServerDate.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "tests/lobby/LobbyPopupsFixture.h"
#include "tests/lobby/NotificationSpy.h"
#include "tests/support/LogCapture.h"

namespace {
// Dates go in as raw text, so a test can also pass empty or unreadable ones. The user id matches
// the record that the fixture stores.
JsonUtils::BonusData Bonus(const std::string& now, const std::string& next) {
    JsonUtils::BonusData bonus;
    bonus.UserId = "u1";
    bonus.CurrentDate = now;
    bonus.UpComingRedeemOn = next;
    bonus.Method = "getbonustime";
    return bonus;
}

struct BonusTest : LobbyPopupsFixture {
    std::string ButtonText() const { return lobby->Text_BonusTimer->text; }
    bool PictureShown() const { return lobby->GetBonusImg->ActiveSelf(); }
    bool OverlayShown() const { return lobby->BonusOverlay->ActiveSelf(); }
    // A user-data answer as the answer router stores it.
    void StoreUserData(const JsonUtils::BonusData& bonus) {
        // BonusData takes its record from PlayerConfig, so this has to run before it. The list
        // gets a single entry.
        JsonUtils::CommonUserData data;
        data.bonustime.push_back(bonus);
        PlayerConfig::SaveCommonUserData(data);
    }
};

TEST(ServerDateTest, ReadsTheBackEndsDatesAndRefusesAnythingElse) {
    EXPECT_EQ(ServerDate::Parse("1970-01-01 00:00:00"), 0);
    // The result is in microseconds since 1970: one day and one second is 86,401 s, times
    // 1,000,000.
    EXPECT_EQ(ServerDate::Parse("1970-01-02 00:00:01"), 86'401'000'000);
    // The form with T, fraction and Z must agree with the plain one, so the difference is just the
    // 0.25 s. 2024 is a leap year, which makes 29 February valid here.
    EXPECT_EQ(ServerDate::Parse("2024-02-29T10:00:00.25Z").value() - ServerDate::Parse("2024-02-29 10:00:00").value(),
              250'000);
    // In turn: empty, 29 February outside a leap year, month 13, hour 24, no seconds, trailing
    // text, a one-digit month, and month-first order with slashes.
    for (const char* bad : {"", "2023-02-29 10:00:00", "2024-13-01 10:00:00", "2024-01-01 24:00:00",
                            "2024-01-01 10:00", "2024-01-01 10:00:00 PM", "2024-1-01 10:00:00", "12/24/2026 5:40:05 PM"}) {
        EXPECT_EQ(ServerDate::Parse(bad), std::nullopt) << bad;
    }
}

TEST_F(BonusTest, TheButtonCountsDownTheHoursPartMinutesAndSeconds) {
    struct Case {
        const char* next;
        const char* text;
    };
    // The second case is 25 hours ahead and shows 01:00:00: the label carries the hours left over
    // after whole days, and the day itself is not shown.
    for (const Case& c : {Case{"2026-12-24 10:00:01", "00:00:01"}, Case{"2026-12-25 11:00:00", "01:00:00"},
                          Case{"2026-12-24 15:07:09", "05:07:09"}}) {
        lobby->GetBonusData(nullptr, std::any(Bonus("2026-12-24 10:00:00", c.next)));
        EXPECT_EQ(ButtonText(), c.text) << c.next;
        EXPECT_FALSE(lobby->isBonus);
        EXPECT_FALSE(PictureShown());
        EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS));
    }
}

TEST_F(BonusTest, OneSecondLeftTurnsIntoGetBonusASecondLaterWithoutAnAnswer) {
    StoreUserData(Bonus("2026-12-24 10:00:00", "2026-12-24 10:00:01"));
    lobby->BonusData();
    EXPECT_EQ(ButtonText(), "00:00:01");
    // 0.1 s is still left. The label shows whole seconds and so reads zero, yet the bonus is not
    // due.
    driver.AdvanceSeconds(0.9);
    EXPECT_EQ(ButtonText(), "00:00:00");
    EXPECT_FALSE(lobby->isBonus);
    // Pressing the button while it counts down does nothing.
    lobby->BonusClick();
    EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS));
    // 1.1 s in total, just past the end. The change comes from the countdown alone, as no second
    // answer is delivered.
    driver.AdvanceSeconds(0.2);
    EXPECT_EQ(ButtonText(), "Get Bonus");
    EXPECT_TRUE(lobby->isBonus);
    EXPECT_TRUE(PictureShown());
    EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS)) << "a due bonus waits for the button";
}

TEST_F(BonusTest, EqualDatesOpenThePopupAtTheFirstAnswerButNotAfterUserData) {
    // Equal dates leave zero time, which counts as due.
    StoreUserData(Bonus("2026-12-24 10:00:00", "2026-12-24 10:00:00"));
    lobby->BonusData();
    EXPECT_TRUE(lobby->isBonus);
    EXPECT_EQ(ButtonText(), "Get Bonus");
    EXPECT_TRUE(PictureShown());
    EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS));

    // The same record through GetBonusData opens the popup at once, so the route decides and not
    // the dates.
    lobby->GetBonusData(nullptr, std::any(Bonus("2026-12-24 10:00:00", "2026-12-24 10:00:00")));
    EXPECT_TRUE(lobby->isBonus);
    EXPECT_TRUE(IsShown(PopupType::POPUP_BONUS));
    EXPECT_EQ(Preferences::ActivePopup.Get(), Popup(PopupType::POPUP_BONUS));
}

TEST_F(BonusTest, ADueBonusEndsTheCountdownOfAnEarlierAnswer) {
    lobby->GetBonusData(nullptr, std::any(Bonus("2026-12-24 10:00:00", "2026-12-24 12:00:00")));
    // The next date lies an hour before the current one, so the bonus is overdue and no new
    // countdown replaces the two-hour one.
    StoreUserData(Bonus("2026-12-24 12:00:00", "2026-12-24 11:00:00"));
    lobby->BonusData();
    // A countdown still running from the first answer would overwrite the label within these
    // frames.
    driver.StepFrames(3);
    EXPECT_EQ(ButtonText(), "Get Bonus");
}

TEST_F(BonusTest, TheButtonOpensADueBonusOnlyWhileConnected) {
    StoreUserData(Bonus("2026-12-24 10:00:00", "2026-12-24 09:00:00"));
    lobby->BonusData();
    // The connection drops after the bonus became due. The refused click must leave it due, since
    // the same click works once the service is back.
    service.SetConnected(false);
    lobby->BonusClick();
    EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS));
    service.SetConnected(true);
    lobby->BonusClick();
    EXPECT_TRUE(IsShown(PopupType::POPUP_BONUS));
}

TEST_F(BonusTest, UnreadableDatesGiveNoCountdown) {
    LogCapture log;
    // A marker text: if either bad answer started a countdown, the label would no longer read
    // this.
    lobby->Text_BonusTimer->text = "layout";
    lobby->GetBonusData(nullptr, std::any(Bonus("yesterday", "2026-12-24 10:00:00")));
    // The argument holds a string instead of a bonus record, so it fails on its type before any
    // date is looked at.
    lobby->GetBonusData(nullptr, std::any(std::string("no record")));
    driver.StepFrames(2);
    EXPECT_EQ(ButtonText(), "layout");
    EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS));
    EXPECT_TRUE(log.Contains("cannot be read"));
    EXPECT_TRUE(log.Contains("without its record"));
}

TEST_F(BonusTest, TheOkButtonClosesThePopupAndAsksForTheBonus) {
    Show(PopupType::POPUP_BONUS);
    driver.AdvanceSeconds(0.3);
    // Sounds may have played before the press, so the test compares against this count and not
    // against zero.
    const size_t clicks = Clicks();
    ASSERT_TRUE(Press(PopupType::POPUP_BONUS, "Panel/ButtonOk"));
    EXPECT_EQ(Clicks(), clicks + 1);
    // The open flag is already clear right after the press, while the popup object is checked only
    // after another 0.3 s.
    EXPECT_FALSE(Preferences::IsPopupOpen);
    EXPECT_EQ(Calls("redeembonus"), (std::vector<std::map<std::string, std::string>>{{{"UserId", "u1"}}}));
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_BONUS));
}

TEST_F(BonusTest, ACollectedBonusIsToldAndAddedToTheChips) {
    // The spy has to listen before the redeem answer is handled, or it would miss the
    // notification.
    NotificationSpy* added = NotificationSpy::Listen("AddBonusData");
    JsonUtils::BonusData collected = Bonus("", "");
    collected.BonusCoins = "2500";
    collected.BonusHammer = "1";
    collected.TotalCoins = "12500";
    collected.TotalHammer = "4";
    lobby->GetBonusRedeemData(nullptr, std::any(collected));
    // The popup was never shown here, so the search includes inactive children.
    EXPECT_EQ(host->GetComponentInChildren<BonusPopup>(true)->Message->text, "You Get 2,500 Bonus Coins.");
    ASSERT_EQ(added->heard.size(), 1u);
    // The pointer form of any_cast gives null on a wrong type instead of throwing, which lets the
    // assertion below report it.
    const auto* record = std::any_cast<JsonUtils::CommonBonusPojo>(&added->heard[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Json::Write(*record), R"({"TotalHammer":"4","TotalCoins":"12500","BonusCoins":"2500","BonusHammer":"1"})");

    // Adding it shows the loader and asks for the user data, whose answer hides the loader again.
    const size_t asked = Calls("getuserdatanew").size();
    // The payload the spy heard is handed on unchanged, so this also proves that the posted type
    // is the one AddBonusCoin accepts.
    lobby->AddBonusCoin(nullptr, added->heard[0]);
    EXPECT_TRUE(OverlayShown());
    ASSERT_EQ(Calls("getuserdatanew").size(), asked + 1);
    EXPECT_EQ(Calls("getuserdatanew").back(), (std::map<std::string, std::string>{
                                                  {"UserId", "u1"}, {"AppVersion", "1.0.0"}, {"SessionKey", "session-1"}}));
    StoreUserData(Bonus("2026-12-24 10:00:00", "2026-12-24 14:00:00"));
    lobby->BonusData();
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(ButtonText(), "04:00:00");

    // Without a ready connection nothing is asked.
    service.SetConnected(false);
    lobby->AddBonusCoin(nullptr, added->heard[0]);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Calls("getuserdatanew").size(), asked + 1);
}

TEST_F(BonusTest, TheFreeChipsPopupClosesWithItsButton) {
    Show(PopupType::POPUP_FREE_CHIPS);
    driver.StepFrame();
    ASSERT_TRUE(Press(PopupType::POPUP_FREE_CHIPS, "Panel/ButtonClose"));
    EXPECT_FALSE(Preferences::IsPopupOpen);
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_FREE_CHIPS));
}
}  // namespace
