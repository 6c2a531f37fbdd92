/*
 * Checks that the JSON records survive reading and writing, and how the answer framings, the Items
 * wrapper and the flat-pair reader treat unusual input. A table pairs each sample text with an
 * instantiation of RoundTrip, so one loop covers many record types through a plain function
 * pointer. Small texts are shared by nesting them in larger samples. The comparison is by exact
 * text, so key order, number scale and absent keys all count.
 */
#include "session/JsonUtils.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {
// Sample answers with every key of a record, in declared order, each with a value other than the
// default: a key the record spells differently would come back as its default under its own name.
const std::string Avatar = R"({"Image":"http://img/7.png","Method":"updateprofilepic","ImageType":"Male"})";
// CashPoints is a bare number with a trailing zero, while Points and Hammer are numbers held as
// strings. Both forms have to come back as they were, so the record's field types must match them.
const std::string Score =
    R"({"Points":"5000","Hammer":"3","TableCoin":"10","CoinLength":"12","Method":"getuserdatanew","UserId":"42",)"
    R"("Name":"Ravi","PlayerId":"P-42","SessionKey":"sk","DeviceToken":"dt","IsActive":"True",)"
    R"("StatusMessage":"blocked","IsSessionKey":"1","SessionError":"expired","CashPoints":1250.50,"AgentId":"A7",)"
    R"("IsAgentActive":true})";
const std::string Invite =
    R"({"RefferCode":"RC1","InvitorHammer":"1","InvitorCoins":"100","InviteeHammer":"2","InviteeCoins":"50",)"
    R"("Method":"invitedata"})";
const std::string Bonus =
    R"({"UserId":"42","BonusCoins":"500","BonusHammer":"1","TotalHammer":"4","TotalCoins":"5500",)"
    R"("LastRedeemed":"2024-05-01 10:00:00","CurrentDate":"2024-05-01 12:00:00",)"
    R"("UpComingRedeemOn":"2024-05-01 14:00:00","Method":"getbonustime"})";
const std::string Gift =
    R"({"OfferId":"9","OfferCoins":"1000","OfferHammer":"2","OfferMessage":"Welcome","TotalCoins":"6000",)"
    R"("TotalHammer":"5","Status":"1","Method":"RedeemOffer"})";
// Used both as a row of CommonUserDataPojo and under "Items" in TablePotInfo, so a changed key
// affects both samples.
const std::string RulesRow =
    R"({"Id":"1","TableType":"Holdem","BootAmount":"10","MaxBlind":"4","MaxChaal":"8","MaxPot":"1000",)"
    R"("CreateDate":"2024-01-01","Method":"defaultuserdata"})";
const std::string ChatLine = R"({"Id":"1","Message":"Nice hand","Method":"defaultuserdata"})";
const std::string Plan =
    R"({"PlanId":"7","PlanName":"Starter","PurType":"Coins","Coins":"10000","Hammer":"1","PlanPrice":"₹ 99",)"
    R"("Extra":"10%","Method":"getplanlist","TotalCoins":"11000","TotalHammer":"1","StoreKey":" chips_10k ",)"
    R"("IsActive":true,"CreateDate":"2024-01-01"})";
const std::string Iap = R"({"PlanId":"7","ReceptDetail":"receipt"})";

// One row of the table. The record name is only a label for the failure trace; the type that gets
// tested is fixed by the function pointer, so the two have to be kept in step by hand.
struct Sample {
    const char* record;
    std::string text;
    // True when the text is one record inside array brackets that are cut off before reading.
    // False when the text is read whole, whether it is an object or an array.
    bool trimmed;
    // Reads the text with the framing and writes the record back in the same framing.
    std::optional<std::string> (*roundTrip)(std::string_view text, bool trimmed);
};

template <class R>
std::optional<std::string> RoundTrip(std::string_view text, bool trimmed) {
    const auto record = JsonUtils::ReadAnswer<R>(text, trimmed);
    // An empty optional does not compare equal to a string, so a failed read shows up as a failed
    // sample.
    if (!record) return std::nullopt;
    const std::string written = Json::Write(*record);
    // Reading dropped the outer brackets, so they are put back: "[{...}]" is read as "{...}" and
    // has to end as "[{...}]" again.
    return trimmed ? "[" + written + "]" : written;
}

// An array can appear with either framing. PlayNowTableModel reads "[{...}]" whole into a vector,
// while UserPojo has its brackets trimmed and gives a single record. Key spelling differs between
// records, such as "Method" and "returnMethod", and must be copied exactly. A new sample needs its
// keys in the order the record declares them and no value equal to a default.
const Sample samples[] = {
    {"PlayNowTableModel",
     R"([{"TableName":"Bronze 1","LobbyName":"PlayNow_1","SmallBlind":25.00,"BigBlind":50.00,"MinBuyIn":1000,)"
     R"("MaxBuyIn":1250.50,"PotAmount":0.5,"TableType":"NoLimit","IsActive":true,"Maxplayer":9,"Rake":2.5,)"
     R"("TableFor":"Cash","Method":"getlobbyname"}])",
     false, &RoundTrip<std::vector<JsonUtils::PlayNowTableModel>>},
    {"UserPojo",
     R"([{"IsActive":true,"UserId":"42","Name":"Ravi","Points":"5000","Pic":"http://img/p.png",)"
     R"("Method":"CreateProfile","DeviceId":"dev-1","IsGuest":"0","FacebookId":"fb-1","Email":"r@example.com",)"
     R"("DeviceType":"Android","CreateDate":"2024-01-02","DeviceToken":"tok","RefferCode":"RC1",)"
     R"("RefferalUrl":"http://ref","PlayerId":"P-42","SessionKey":"sk","Level":3,"Difference":"7",)"
     R"("TableCoin":"10","LogoutMsg":"bye","Facebookstatus":true,"IsEmailVerified":true,"CashPoints":1250.50,)"
     R"("AgentId":"A7","IsAgentActive":true}])",
     true, &RoundTrip<JsonUtils::UserPojo>},
    {"BonusData", "[" + Bonus + "]", true, &RoundTrip<JsonUtils::BonusData>},
    {"CommonUserData",
     R"({"AvatarImage":[)" + Avatar + R"(],"Score":[)" + Score + R"(],"invitedate":[)" + Invite +
         R"(],"bonustime":[)" + Bonus + R"(],"redeemoffer":[)" + Gift + "]}",
     false, &RoundTrip<JsonUtils::CommonUserData>},
    {"NickNameModel", R"({"UserId":"42","NickName":"Ace","Status":true,"Msg":"updated","Method":"updatenickname"})",
     false, &RoundTrip<JsonUtils::NickNameModel>},
    {"UserPasswordForgetResponse", R"({"IsStatus":true,"Msg":"Mail sent","Method":"forgetpassword"})", false,
     &RoundTrip<JsonUtils::UserPasswordForgetResponse>},
    {"CommonUserDataPojo",
     R"({"signupbenefit":[{"GuestPoint":"1000","GuestHammer":"1","FacebookPoint":"5000","FacebookHammer":"2",)"
     R"("CurrentVersion":"1.0.0","MaxCoinLength":"12","Method":"defaultuserdata"}],"tablerules":[)" +
         RulesRow + R"(],"chatmessages":[)" + ChatLine + "]}",
     false, &RoundTrip<JsonUtils::CommonUserDataPojo>},
    {"PlanPurchagePojo", R"({"NormalPlan":[)" + Plan + R"(],"VipPlan":[)" + Plan + "]}", false,
     &RoundTrip<JsonUtils::PlanPurchagePojo>},
    {"GetScorePojo", "[" + Score + "]", true, &RoundTrip<JsonUtils::GetScorePojo>},
    {"AvtarPojo", "[" + Avatar + "]", true, &RoundTrip<JsonUtils::AvtarPojo>},
    {"HoldemNoLimitTableModel",
     R"([{"returnMethod":"getholdemtablelist","tableName":"Holdem_7","lobbyName":"HoldemTable","smallBlind":10,)"
     R"("bigBlind":20,"minBuyIn":200,"maxBuyIn":2000,"maxPotAmount":{"limit":"No Limit","cap":1.50},)"
     R"("tableType":"Pot Limit","maxPlayer":5,"currentPlayers":3,"Rake":1.50,"TableFor":"Fun"}])",
     false, &RoundTrip<std::vector<JsonUtils::HoldemNoLimitTableModel>>},
    {"Tournaments",
     R"([{"returnMethod":"getsitngotablelist","TurnamentName":"SitnGo_3","smallBlind":5,"bigBlind":10,)"
     R"("Enterfees":100.5,"Winprice":450.25,"tableType":"SitnGo","maxPlayer":6,"currentPlayers":2,"Rake":0.75,)"
     R"("tableFor":"Cash","LobbyName":"SitnGo"}])",
     false, &RoundTrip<std::vector<JsonUtils::Tournaments>>},
    {"GetBuyChipsResponse", R"({"Status":true,"Msg":"ok","Url":"https://pay.example/1","Method":"requestbuychips"})",
     false, &RoundTrip<JsonUtils::GetBuyChipsResponse>},
    {"TableRules", R"({"BootAmt":"10","MaxBlind":"4","MaxChaal":"8","MaxPot":"1000"})", false,
     &RoundTrip<JsonUtils::TableRules>},
    {"CommonBonusPojo", R"({"TotalHammer":"4","TotalCoins":"5500","BonusCoins":"500","BonusHammer":"1"})", false,
     &RoundTrip<JsonUtils::CommonBonusPojo>},
    {"IAPDataPojo", Iap, false, &RoundTrip<JsonUtils::IAPDataPojo>},
    {"BotPojo",
     R"({"UserId":"b1","Name":"Bot","Points":"900","Pic":"p","Method":"GetBot","Hammer":"1","DeviceId":"d",)"
     R"("IsGuest":"1","FacebookId":"f","Email":"e","DeviceType":"Bot","CreateDate":"c","Status":"1",)"
     R"("PlayerId":"P","SessionKey":"s"})",
     false, &RoundTrip<JsonUtils::BotPojo>},
    {"ChattingMessagemain", R"({"Items":[)" + ChatLine + "]}", false, &RoundTrip<JsonUtils::ChattingMessagemain>},
    {"TablePotInfo", R"({"Items":[)" + RulesRow + "]}", false, &RoundTrip<JsonUtils::TablePotInfo>},
    {"RequestBuyChips", R"({"UserId":"42","Email":"r@example.com","Mobile":"9999999999"})", false,
     &RoundTrip<JsonUtils::RequestBuyChips>},
    {"NickNameModelSend", R"({"UserId":"42","NickName":"Ace"})", false, &RoundTrip<JsonUtils::NickNameModelSend>},
    {"StartGamePojo",
     R"({"GameId":"g","RoomName":"r","GameName":"n","GameType":"t","ParticipentsIds":"1;2","UserId":"42",)"
     R"("Method":"StartGame"})",
     false, &RoundTrip<JsonUtils::StartGamePojo>},
    {"UpdateandSaveImagePath", R"({"UserId":"42","Image":"i"})", false, &RoundTrip<JsonUtils::UpdateandSaveImagePath>},
    {"QuestionList", R"({"list":[)" + Score + "]}", false, &RoundTrip<JsonUtils::QuestionList>},
    {"CreatePrivateTable",
     R"({"Exists":"1","TableNo":"77","TableName":"Private_77","UserId":"42","Method":"createtable"})", false,
     &RoundTrip<JsonUtils::CreatePrivateTable>},
    {"RefrralCodeData",
     R"({"TotalHammer":"1","TotalCoins":"2","Status":"3","OfferCoins":"4","OfferHammer":"5",)"
     R"("Method":"redeemreferral","UserId":"42"})",
     false, &RoundTrip<JsonUtils::RefrralCodeData>},
    {"InboxData", R"({"Id":"1","UserId":"42","Msg":"m","IsType":"t","Method":"notificationlist"})", false,
     &RoundTrip<JsonUtils::InboxData>},
    {"UpdateDeviceToken", R"({"UserId":"42","DeviceToken":"tok","Method":"updatedevicetoken"})", false,
     &RoundTrip<JsonUtils::UpdateDeviceToken>},
    {"RedeemOfferPojo", R"({"Column1":"c"})", false, &RoundTrip<JsonUtils::RedeemOfferPojo>},
    {"RangePojo",
     R"({"StagePlanId":"1","StageName":"s","MinimumRange":"0","MaximumRange":"9","Extra":"x","CoinTransfer":"y",)"
     R"("Method":"getstageplan"})",
     false, &RoundTrip<JsonUtils::RangePojo>},
    {"AvtarData", R"({"Items":[)" + Avatar + "]}", false, &RoundTrip<JsonUtils::AvtarData>},
    {"ChatMessagePojo", R"({"Message":"m","Method":"GetChatMessage"})", false, &RoundTrip<JsonUtils::ChatMessagePojo>},
    {"IAPPojo", R"({"items":"1","Items":[)" + Iap + "]}", false, &RoundTrip<JsonUtils::IAPPojo>},
    {"PlanPurchaseDetail", R"({"PlanId":"7","UserId":"42","Receipt":"r"})", false,
     &RoundTrip<JsonUtils::PlanPurchaseDetail>},
};

TEST(JsonUtilsRecords, EverySampleReadsEveryKeyAndWritesTheSameText) {
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.record);
        // Exact text is stricter than equal values: 25.00 must not come back as 25, and the spaces
        // in " chips_10k " must not be trimmed.
        EXPECT_EQ(sample.roundTrip(sample.text, sample.trimmed), sample.text);
    }
}

TEST(JsonUtilsRecords, AmountsKeepTheirScaleAndNestedListsTheirOrder) {
    const auto data = JsonUtils::ReadAnswer<JsonUtils::CommonUserData>(
        R"({"Score":[{"Points":"1","CashPoints":1250.50},{"CashPoints":3}],"bonustime":[]})", false);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Score.size(), 2u);
    // The text form keeps the scale it was read with, so 1250.50 does not shorten to 1250.5. The
    // plain 3 below does not gain decimals from its neighbour either.
    EXPECT_EQ(data->Score[0].CashPoints.ToString(), "1250.50");
    EXPECT_EQ(data->Score[1].CashPoints.ToString(), "3");
    // "bonustime" was sent as an empty list and "AvatarImage" not at all. Both end up empty, so
    // the record does not tell the two apart.
    EXPECT_TRUE(data->bonustime.empty());
    EXPECT_TRUE(data->AvatarImage.empty());
}

TEST(JsonUtilsRecords, UnknownKeysAreSkippedAndAbsentOnesKeepTheDefaults) {
    // The unknown "Extra" value holds an object, an array and a null. It has to be skipped as a
    // whole, or the keys after it, BonusCoins and Method, would be lost.
    const auto bonus = JsonUtils::ReadAnswer<JsonUtils::BonusData>(
        R"([{"UserId":"42","Extra":{"a":[1,{"b":null}]},"BonusCoins":"500","Method":"getbonustime"}])", true);
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->UserId, "42");
    EXPECT_EQ(bonus->BonusCoins, "500");
    EXPECT_EQ(bonus->Method, "getbonustime");
    EXPECT_EQ(bonus->TotalCoins, "");
    EXPECT_EQ(bonus->UpComingRedeemOn, "");

    // With only one key present, the flag falls back to false and the amount to zero.
    const auto table = JsonUtils::ReadAnswer<std::vector<JsonUtils::PlayNowTableModel>>(R"([{"LobbyName":"L"}])", false);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 1u);
    EXPECT_FALSE((*table)[0].IsActive);
    EXPECT_TRUE((*table)[0].MaxBuyIn.IsZero());
}

TEST(JsonUtilsFraming, TrimmedAndWholeAnswers) {
    LogCapture log;
    // Read whole, "[]" is a valid answer without rows, so the result is present but empty. The
    // same text fails below when a single record is expected after trimming.
    const auto empty = JsonUtils::ReadAnswer<std::vector<JsonUtils::HoldemNoLimitTableModel>>("[]", false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // One character cannot lose two brackets; "[]" trims to nothing readable.
    for (const char* text : {"", "[", "[]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonUtils::ReadAnswer<JsonUtils::BonusData>(text, true));
    }
    // One capture covers the whole loop, so this shows that at least one of the three texts was
    // reported as too short, not which one.
    EXPECT_TRUE(log.Contains("cannot be trimmed", LogLevel::Warning));

    // The object framing does not read an array, and a wrong kind of value fails the whole record.
    EXPECT_FALSE(JsonUtils::ReadAnswer<JsonUtils::BonusData>("[" + Bonus + "]", false));
    EXPECT_FALSE(JsonUtils::ReadAnswer<JsonUtils::GetBuyChipsResponse>(R"({"Status":"yes"})", false));
}

TEST(JsonUtilsJsonHelper, WrapsTopLevelArraysInItems) {
    using Helper = JsonUtils::JsonHelper<JsonUtils::ChattingMessage>;
    // The second line contains quotation marks, so that writing has to escape them and reading has
    // to restore them.
    const std::vector<JsonUtils::ChattingMessage> lines = {{"1", "Hi", "m"}, {"2", "Nice \"hand\"", "m"}};
    const std::string text = Helper::ToJson(lines);
    EXPECT_EQ(text, R"({"Items":[{"Id":"1","Message":"Hi","Method":"m"},{"Id":"2","Message":"Nice \"hand\"","Method":"m"}]})");
    // The second argument does not change the output: passing true gives the same compact text.
    EXPECT_EQ(Helper::ToJson(lines, true), text);

    const auto back = Helper::FromJson(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].Message, "Nice \"hand\"");

    // An object without "Items" is readable and gives an empty list, whereas the bare array below
    // fails. Callers have to test the optional first and the list second.
    const auto none = Helper::FromJson(R"({"Other":1})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    LogCapture log;
    EXPECT_FALSE(Helper::FromJson(R"([{"Id":"1"}])"));
}

using Pairs = std::map<std::string, std::string>;

TEST(JsonUtilsDictionary, FlatPairsWithTheThirdColonPartDropped) {
    // A value keeps at most two of its colon-separated parts, so the time "10:20:30" loses its
    // seconds and becomes "10:20".
    EXPECT_EQ(JsonUtils::dictionaryFromJson(R"([{"a":"1","t":"10:20:30"}])"), (Pairs{{"a", "1"}, {"t", "10:20"}}));
    EXPECT_EQ(JsonUtils::dictionaryFromJson(R"([{"k":"line\none","u":"\u0041\u00e9\uD83D\uDE00","q":"x\\y"}])"),
              (Pairs{{"k", "line\none"}, {"u", "Aé😀"}, {"q", "x\\y"}}));
    EXPECT_EQ(JsonUtils::dictionaryFromJson(R"([{"empty":""}])"), (Pairs{{"empty", ""}}));
    // An empty object gives the same empty map as the malformed texts in the next test, so the map
    // alone does not tell a caller which of them it had.
    EXPECT_EQ(JsonUtils::dictionaryFromJson("[{}]"), Pairs{});
    // Naive by design: a comma inside a value splits it.
    EXPECT_EQ(JsonUtils::dictionaryFromJson(R"([{"a":"1,b:2"}])"), (Pairs{{"a", "1"}, {"b", "2"}}));
}

TEST(JsonUtilsDictionary, MalformedTextGivesAnEmptyMapAndAWarning) {
    // Two of these start with a good pair, "a":"1", before the broken or repeated one. The result
    // is still empty, so one bad piece discards the whole answer rather than returning the part
    // already read.
    const char* cases[] = {
        "",                          // shorter than its brackets
        "[{",                        //
        R"("""""")",                 // nothing but quotes
        R"([{"a":"1","a":"2"}])",    // repeated key
        R"([{"a":"1","b"}])",        // a pair without a colon
        R"([{"a":"1\"}])",           // the backslash ends the value
        R"([{"a":"\u12"}])",         // short \u escape
        R"([{"a":"\xZ1"}])",         // bad \x escape
        "[{,}]",                     // empty pieces
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Created inside the loop so that each text has to produce its own warning; a shared
        // capture would let the first one satisfy the rest.
        LogCapture log;
        EXPECT_TRUE(JsonUtils::dictionaryFromJson(text).empty());
        EXPECT_TRUE(log.Contains("cannot read the flat answer", LogLevel::Warning));
    }
}
}  // namespace
