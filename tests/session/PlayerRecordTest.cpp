/*
 * Checks how a player record is written to JSON text, read back, filled from a user response and
 * kept in settings, and how a remembered web login splits into an email in settings and a password
 * in credential storage. PlayerConfig and RememberedWebLogin are called statically, so a
 * HeadlessDriver is created first in those tests, and its settings and credential fakes show what
 * was stored. Credential answers arrive through a callback, so the tests step a frame before they
 * look at the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/Json.h"
#include "settings/Constants.h"
#include "session/PlayerConfig.h"
#include "session/PlayerDataModel.h"
#include "settings/Preferences.h"
#include "session/RememberedWebLogin.h"
#include "session/UserPojo.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemorySettings.h"

namespace {
// The text holds 20 keys although the record describes 29 fields: the other nine are optionals
// without a value and are left out. The whole string is compared, so moving a field or changing a
// default fails here.
TEST(PlayerDataModel, DefaultsWriteTheTwentyNineKeysInOrderWithoutEmptyOptionals) {
    const std::string json = Json::Write(PlayerDataModel{});
    EXPECT_EQ(json,
              "{\"QuorixID\":-1,\"UserID\":\"\",\"FacebookID\":\"\",\"UserEmail\":\"\",\"UserName\":\"Guest\","
              "\"ProfilePicUrl\":\"\",\"FacebookAccessToken\":\"\",\"UniqueDeviceIdentifier\":\"\",\"PlatformName\":\"\","
              "\"Score\":\"0\",\"Level\":\"\",\"Hammer\":\"\",\"DeviceType\":\"\",\"IsGuest\":\"1\",\"PlayerId\":\"\","
              "\"SessionKey\":\"\",\"Difference\":\"0\",\"TableCoin\":\"\",\"CashPoints\":0,\"IsAgentActive\":false}");
    EXPECT_EQ(PlayerDataModel::JsonRecord().Count, 29u);
}

TEST(PlayerDataModel, RoundTripKeepsEveryValueAndTheCashScale) {
    PlayerDataModel record;
    record.UserID = "42";
    record.UserName = "Asha \"Ace\"";
    // The trailing zero is the point of this value: a binary floating-point number would come back
    // as 1250.5, while Decimal keeps both places in the JSON number and in ToString().
    record.CashPoints = *Decimal::Parse("1250.50");
    record.CreateDate = "2026-12-01T10:00:00";
    record.AgentId = "7";
    record.IsAgentActive = true;
    const std::string json = Json::Write(record);
    EXPECT_NE(json.find("\"CashPoints\":1250.50"), std::string::npos);
    auto back = Json::Read<PlayerDataModel>(json);
    ASSERT_TRUE(back);
    // Comparing the rewritten text checks all the written fields at once, including the escaped
    // quotes in UserName, without an equality operator on the record.
    EXPECT_EQ(Json::Write(*back), json);
    EXPECT_EQ(back->CashPoints.ToString(), "1250.50");
}

TEST(PlayerDataModel, SaveFromUserResponseCopiesWhatTheUserRecordCarries) {
    // Level is a JSON number here but ends as the text "3" in the record, and the nested Unknown
    // entry must be skipped without failing the read.
    auto user = Json::Read<UserPojo>(
        R"({"IsActive":true,"UserId":"u1","Name":"Ravi","Points":"5000","Pic":"avatar/3","DeviceId":"d1",)"
        R"("IsGuest":"0","FacebookId":"fb","Email":"r@x.in","DeviceType":"Android","CreateDate":"2026-01-01",)"
        R"("Level":3,"CashPoints":99.90,"AgentId":"a","IsAgentActive":true,"Unknown":[1,{"x":2}]})");
    ASSERT_TRUE(user);
    PlayerDataModel record;
    // These three fields are filled beforehand because the response has no such keys: they must be
    // overwritten with empty text. Hammer is the opposite case, a field that the copy must leave
    // alone.
    record.PlayerId = "stale";
    record.SessionKey = "stale";
    record.TableCoin = "stale";
    record.Hammer = "kept";
    record.SaveFromUserResponse(*user);
    EXPECT_EQ(record.UserID, "u1");
    EXPECT_EQ(record.UserName, "Ravi");
    EXPECT_EQ(record.Score, "5000");
    EXPECT_EQ(record.ProfilePicUrl, "avatar/3");
    EXPECT_EQ(record.UniqueDeviceIdentifier, "d1");
    EXPECT_EQ(record.IsGuest, "0");
    EXPECT_EQ(record.FacebookID, "fb");
    EXPECT_EQ(record.UserEmail, "r@x.in");
    EXPECT_EQ(record.Level, "3");
    EXPECT_EQ(record.CashPoints.ToString(), "99.90");
    EXPECT_EQ(record.CreateDate, "2026-01-01");
    EXPECT_TRUE(record.IsAgentActive);
    // Without PlayerId, SessionKey or TableCoin the record still fills, with those empty.
    EXPECT_EQ(record.PlayerId, "");
    EXPECT_EQ(record.SessionKey, "");
    EXPECT_EQ(record.TableCoin, "");
    EXPECT_EQ(record.Hammer, "kept");
    EXPECT_FALSE(record.Password);
}

TEST(PlayerConfig, FreshInstallHasNoRecordAndABrokenEntryReadsAsNothing) {
    HeadlessDriver driver;
    EXPECT_FALSE(PlayerConfig::GetPlayerData());
    // Cut-off JSON stands in for a damaged entry. It must read as no record, leave a log line, and
    // not stop a later save from replacing it.
    driver.Settings().SetString("player_data", "{\"UserID\":");
    LogCapture log;
    EXPECT_FALSE(PlayerConfig::GetPlayerData());
    EXPECT_FALSE(log.Lines().empty());
    PlayerDataModel record;
    record.UserID = "9";
    // The count is taken just before the call, so the check shows that one SavePlayerData call
    // triggers exactly one settings save.
    const int saves = driver.Settings().SaveCount();
    PlayerConfig::SavePlayerData(record);
    EXPECT_EQ(driver.Settings().SaveCount(), saves + 1);
    EXPECT_EQ(PlayerConfig::GetPlayerData()->UserID, "9");
}

TEST(PlayerConfig, RecordEntriesReadBackUnderTheirKeys) {
    HeadlessDriver driver;
    JsonUtils::CommonUserData userData;
    userData.Score.push_back({});
    userData.Score[0].Points = "2500";
    userData.Score[0].CashPoints = *Decimal::Parse("10.50");
    PlayerConfig::SaveCommonUserData(userData);
    // A default record is still stored, with both keys present and empty, so GetIAPData finds an
    // entry. GetCommonData finds nothing because no such entry was saved.
    PlayerConfig::SaveIAPData({});
    PlayerConfig::SaveBotNotAvailable(1);
    PlayerConfig::SaveCoinLimit("500");
    EXPECT_EQ(PlayerConfig::GetCommonUserData()->Score.at(0).CashPoints.ToString(), "10.50");
    EXPECT_EQ(driver.Settings().GetString("Iap_Data", ""), "{\"PlanId\":\"\",\"ReceptDetail\":\"\"}");
    EXPECT_TRUE(PlayerConfig::GetIAPData());
    EXPECT_FALSE(PlayerConfig::GetCommonData());
    EXPECT_EQ(PlayerConfig::GetBotNotAvailable(), 1);
    EXPECT_EQ(PlayerConfig::GetCoinLimit(), "500");
    // After Clear the settings are empty, so GetBotNotAvailable falls back to 0 instead of the 1
    // saved above.
    PlayerConfig::Clear();
    EXPECT_EQ(driver.Settings().Size(), 0u);
    EXPECT_EQ(PlayerConfig::GetBotNotAvailable(), 0);
}

TEST(RememberedWebLogin, PasswordGoesOnlyToCredentialStorageAndSurvivesLogout) {
    HeadlessDriver driver;
    RememberedWebLogin::Remember("asha@example.com", "s3cret-pass");
    driver.StepFrame();
    // The record and the preference give ClearKeepingLogin something to delete; afterwards the
    // login id is the one key left.
    PlayerConfig::SavePlayerData(PlayerDataModel{});
    Preferences::SetIsHandStrength(true);
    // Scanning all the stored keys catches a password written under an unexpected name, which a
    // check of one known key would miss.
    for (const std::string& key : driver.Settings().Keys()) {
        EXPECT_EQ(driver.Settings().GetString(key, "").find("s3cret-pass"), std::string::npos) << key;
    }

    RememberedWebLogin::ClearKeepingLogin();
    EXPECT_EQ(driver.Settings().Keys(), (std::vector<std::string>{Constants::web_login_Id}));
    EXPECT_EQ(RememberedWebLogin::Email(), "asha@example.com");
    // The starting text differs from both possible answers, so a callback that never ran can't
    // pass as an empty password. The lambda writes to this local by reference, so it must live
    // until the frame is stepped.
    std::string password = "unread";
    RememberedWebLogin::ReadPassword([&](const std::string& value) { password = value; });
    driver.StepFrame();
    EXPECT_EQ(password, "s3cret-pass");

    RememberedWebLogin::Forget();
    driver.StepFrame();
    // The variable still holds the old password, so the empty text below also proves that the
    // callback ran again after Forget.
    RememberedWebLogin::ReadPassword([&](const std::string& value) { password = value; });
    driver.StepFrame();
    EXPECT_EQ(password, "");
    EXPECT_EQ(RememberedWebLogin::Email(), "");
}

TEST(RememberedWebLogin, UnreachableStorageRemembersNoPassword) {
    HeadlessDriver driver;
    driver.Credentials().SetAvailable(false);
    RememberedWebLogin::Remember("asha@example.com", "s3cret-pass");
    std::string password = "unread";
    RememberedWebLogin::ReadPassword([&](const std::string& value) { password = value; });
    // No frame was stepped between Remember and ReadPassword, so two are stepped before the result
    // is checked. The email is still remembered because it doesn't depend on credential storage.
    driver.StepFrames(2);
    EXPECT_EQ(password, "");
    EXPECT_EQ(RememberedWebLogin::Email(), "asha@example.com");
}
}  // namespace
