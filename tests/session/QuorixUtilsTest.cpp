/*
 * Checks how the locally stored player record becomes the "profile" property that the multiplayer
 * service holds for the local player. SaveUserInQuorix builds the property from the record in
 * PlayerConfig, while UpdatePublishedRecord reads the property back, applies a change and sends it
 * again without touching the stored record. The scripted service records each request and can
 * refuse one, so the tests see both what was sent and what the service kept.
 */
#include "session/QuorixUtils.h"

#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedMultiplayerClient.h"

namespace {
// GameNetworkManager is given a plain pointer to the fixture's service, so TearDown clears it
// before the fixture and its members are destroyed. Otherwise a later test could reach a dead
// client.
struct QuorixUtilsTest : ::testing::Test {
    HeadlessDriver driver;
    ScriptedMultiplayerClient service;

    void SetUp() override { GameNetworkManager::SetClient(&service); }
    void TearDown() override { GameNetworkManager::SetClient(nullptr); }

    std::string ProfileText() {
        // The properties stay in a local because Find returns a pointer into them. A missing
        // property and one that isn't text both come back as empty text.
        const JsonValue properties = service.LocalPlayerProperties();
        const JsonValue* profile = properties.Find("profile");
        return profile ? std::string(profile->AsString().value_or("")) : "";
    }
};

TEST_F(QuorixUtilsTest, SaveUserInQuorixPublishesTheStoredRecord) {
    PlayerDataModel record;
    record.UserID = "u42";
    record.CashPoints = *Decimal::Parse("1250.50");
    PlayerConfig::SavePlayerData(record);
    EXPECT_TRUE(QuorixUtils::SaveUserInQuorix());
    EXPECT_EQ(ProfileText(), Json::Write(record));
    ASSERT_NE(service.Last("SetLocalPlayerProperties"), nullptr);
    // One parameter means that publishing sends the profile alone and doesn't resend other
    // properties.
    EXPECT_EQ(service.Last("SetLocalPlayerProperties")->Parameters->size(), 1u);
}

TEST_F(QuorixUtilsTest, NoSecretOfTheRecordReachesTheServiceAndTheStoredRecordStaysWhole) {
    PlayerDataModel record;
    record.UserID = "u42";
    record.UserName = "Ravi";
    record.ProfilePicUrl = "https://pictures.test/u42.png";
    record.Score = "700";
    record.CashPoints = *Decimal::Parse("1250.50");
    // Each value that must stay private contains the word "secret", so one search per sent value
    // covers them all and a failure message shows which one got out.
    record.SessionKey = "secret-session";
    record.UserEmail = "secret-mail@x.in";
    record.PhoneNumber = "secret-phone";
    record.DeviceToken = "secret-device-token";
    record.UniqueDeviceIdentifier = "secret-device-id";
    record.FacebookID = "secret-facebook-id";
    record.FacebookAccessToken = "secret-facebook-token";
    record.Password = "secret-password";
    PlayerConfig::SavePlayerData(record);

    EXPECT_TRUE(QuorixUtils::SaveUserInQuorix());
    EXPECT_TRUE(QuorixUtils::UpdatePublishedRecord([](PlayerDataModel& published) { published.Score = "300"; }));
    // A record published whole (by an older client) is republished without its secrets.
    service.SetLocalPlayerProperties({{"profile", Json::Write(record)}});
    // This update starts from a profile that already contains the private fields, so it shows that
    // they are removed on each publish and not just when the stored record is first sent.
    EXPECT_TRUE(QuorixUtils::UpdatePublishedRecord([](PlayerDataModel& published) { published.Score = "400"; }));

    const std::vector<ScriptedMultiplayerClient::Request> sent = service.RequestsOf("SetLocalPlayerProperties");
    // The four requests in order are the save at index 0, the first update at 1, the test's own
    // direct call at 2 and the second update at 3. Index 2 contains the private values on purpose
    // and is skipped.
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 0; i < sent.size(); ++i) {
        if (i == 2) continue;  // the test's own
        ASSERT_TRUE(sent[i].Parameters);
        for (const auto& [key, value] : *sent[i].Parameters) {
            EXPECT_EQ(value.find("secret"), std::string::npos) << "request " << i << ", " << key << ": " << value;
        }
    }
    const std::optional<PlayerDataModel> published = QuorixUtils::PublishedRecord();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->UserID, "u42");
    EXPECT_EQ(published->UserName, "Ravi");
    EXPECT_EQ(published->ProfilePicUrl, "https://pictures.test/u42.png");
    // The published score went from 700 to 300, back to 700 through the test's own call, and then
    // to 400.
    EXPECT_EQ(published->Score, "400");
    EXPECT_EQ(published->CashPoints.ToString(), "1250.50");
    // Removing fields must happen on a copy: the stored record still has its private values and
    // its score of 700.
    EXPECT_EQ(Json::Write(*PlayerConfig::GetPlayerData()), Json::Write(record));
}

TEST_F(QuorixUtilsTest, NothingIsPublishedWithoutAStoredRecordOrWhenTheServiceRefuses) {
    LogCapture log;
    EXPECT_FALSE(QuorixUtils::SaveUserInQuorix());
    // Without a stored record no request is made at all, whereas the refused call below does reach
    // the service but leaves the profile unset.
    EXPECT_EQ(service.CountOf("SetLocalPlayerProperties"), 0u);
    PlayerConfig::SavePlayerData(PlayerDataModel{});
    service.Refuse("SetLocalPlayerProperties");
    EXPECT_FALSE(QuorixUtils::SaveUserInQuorix());
    EXPECT_EQ(ProfileText(), "");
    EXPECT_TRUE(log.Contains("refused", LogLevel::Warning));
}

TEST_F(QuorixUtilsTest, UpdatingThePublishedRecordChangesOnlyThePropertyAndOnlyTheChangedFields) {
    PlayerDataModel stored;
    // Three different scores tell the sources apart: 10 is stored locally, 20 is published and 30
    // is the change. Had the update started from the stored record, UserName would be lost as
    // well.
    stored.Score = "10";
    PlayerConfig::SavePlayerData(stored);
    PlayerDataModel published;
    published.UserName = "Ravi";
    published.Score = "20";
    service.SetLocalPlayerProperties({{"profile", Json::Write(published)}, {"selectedBuyIn", "500"}});

    EXPECT_TRUE(QuorixUtils::UpdatePublishedRecord([](PlayerDataModel& record) { record.Score = "30"; }));
    published.Score = "30";
    EXPECT_EQ(ProfileText(), Json::Write(published));
    EXPECT_EQ(PlayerConfig::GetPlayerData()->Score, "10");
    EXPECT_EQ(service.LocalPlayerProperties().Find("selectedBuyIn")->AsString(), "500");
}

TEST_F(QuorixUtilsTest, AnUnreadablePublishedRecordIsLeftAsItIs) {
    LogCapture log;
    bool changed = false;
    auto change = [&changed](PlayerDataModel&) { changed = true; };
    // No profile exists yet, so this covers the missing property; the cut-off JSON below covers
    // one that can't be parsed.
    EXPECT_FALSE(QuorixUtils::UpdatePublishedRecord(change));
    service.SetLocalPlayerProperties({{"profile", "{\"UserID\":"}});
    // The test's own property call is dropped from the list so that the count of zero below speaks
    // for UpdatePublishedRecord alone.
    service.ClearRequests();
    EXPECT_FALSE(QuorixUtils::UpdatePublishedRecord(change));
    EXPECT_FALSE(changed);
    EXPECT_EQ(ProfileText(), "{\"UserID\":");
    EXPECT_EQ(service.CountOf("SetLocalPlayerProperties"), 0u);
    EXPECT_TRUE(log.Contains("not updated", LogLevel::Warning));
}
}  // namespace
