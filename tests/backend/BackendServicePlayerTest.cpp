// The signed-in player's calls: user data with its session check, nickname, picture, bonus; and
// who may make them: only the caller, for its own account.
#include <gtest/gtest.h>

#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"
#include "tests/backend/BackendServiceTestBed.h"

namespace {
using Map = std::map<std::string, std::string>;
using UserPojo = JsonUtils::UserPojo;
// Names for the last argument of Read. Which one fits depends on the method that answered: bonus,
// picture and sign-in answers are read as Trimmed here, user data and nickname answers as Whole.
constexpr bool Trimmed = true;
constexpr bool Whole = false;

// Gives each test a fresh back end with one guest, phone-1, already signed in. user keeps the
// answer to that sign-in, including the session key of that moment, and id is the same account as
// a number.
struct BackendServicePlayerTest : ::testing::Test {
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use
        // bed.service without checking it again.
        ASSERT_TRUE(bed.service);
        user = bed.SignInGuest("phone-1");
        id = bed.IdOf(user);
    }

    // UserId is always the fixture's own account, while caller says who is asking. Passing another
    // id or nullopt therefore tests ownership, and passing id tests the session key alone. An
    // unreadable answer is recorded as a failure and replaced by an empty object, so the tests
    // assert the size of Score or use at(0) before reading it.
    JsonUtils::CommonUserData UserData(const std::string& sessionKey, std::optional<int64_t> caller, int code = 0) {
        const BackendAnswer answer =
            bed.Call(WebRpcConstants::GET_USER_DATA,
                     {{"UserId", *user.UserId}, {"AppVersion", "1.0.0"}, {"SessionKey", sessionKey}}, caller);
        EXPECT_EQ(answer.ReturnCode, code) << answer.Answer;
        std::optional<JsonUtils::CommonUserData> data =
            BackendServiceTestBed::Read<JsonUtils::CommonUserData>(answer, Whole);
        EXPECT_TRUE(data) << answer.Answer;
        return data.value_or(JsonUtils::CommonUserData{});
    }
    // Caller and UserId are the same account here, so a code other than 0 cannot come from the
    // ownership check.
    JsonUtils::BonusData Bonus(const char* method, int code = 0) {
        const BackendAnswer answer = bed.Call(method, {{"UserId", *user.UserId}}, id);
        EXPECT_EQ(answer.ReturnCode, code) << answer.Answer;
        std::optional<JsonUtils::BonusData> bonus = BackendServiceTestBed::Read<JsonUtils::BonusData>(answer, Trimmed);
        EXPECT_TRUE(bonus) << answer.Answer;
        return bonus.value_or(JsonUtils::BonusData{});
    }
    // No count can be -1, so that value marks a query that returned no row.
    int64_t LedgerRows() {
        SqlStatement count = bed.service->Database().Prepare("SELECT COUNT(*) FROM ledger");
        return count.Next() == SqlStatement::Step::Row ? count.Integer(0) : -1;
    }

    BackendServiceTestBed bed;
    UserPojo user;
    int64_t id = 0;
};
}  // namespace

TEST_F(BackendServicePlayerTest, UserDataCarriesTheScoreTheBonusAndTheAvatars) {
    const JsonUtils::CommonUserData data = UserData(*user.SessionKey, id);
    ASSERT_EQ(data.Score.size(), 1u);
    const JsonUtils::GetScorePojo& score = data.Score[0];
    EXPECT_EQ(score.Points, "10000");
    EXPECT_EQ(score.CashPoints, Decimal(500));
    EXPECT_EQ(score.Name, "Guest");
    EXPECT_EQ(score.PlayerId, user.PlayerId);
    EXPECT_EQ(score.IsActive, "true");
    EXPECT_EQ(score.IsSessionKey, "1");
    EXPECT_EQ(score.SessionKey, "") << "the key is not sent back";
    ASSERT_EQ(data.bonustime.size(), 1u);
    // Exact dates can be expected because the bed's clock moves when a test calls Advance, not
    // with real time.
    EXPECT_EQ(data.bonustime[0].CurrentDate, "2023-11-14 22:13:20");
    EXPECT_EQ(data.bonustime[0].UpComingRedeemOn, "2023-11-14 22:13:20") << "a new account's bonus is due";
    // The size is asserted first because the checks below read index 11, the last of the twelve.
    ASSERT_EQ(data.AvatarImage.size(), 12u);
    EXPECT_EQ(data.AvatarImage[0].Image, "http://127.0.0.1:8080/avatars/poker-1.png");
    EXPECT_EQ(data.AvatarImage[0].ImageType, "Poker");
    EXPECT_EQ(data.AvatarImage[11].ImageType, "Special");
}

TEST_F(BackendServicePlayerTest, ASessionKeyReplacedElsewhereOrABlockIsToldInTheScore) {
    // The key has to be copied before the second sign-in from the same device, which gives the
    // account a new key and leaves its id as it was.
    const std::string oldKey = *user.SessionKey;
    bed.SignInGuest("phone-1");
    // The return code is still 0, because caller already names the owner. The replaced key shows
    // only in IsSessionKey and SessionError, so the player's points are still sent.
    const JsonUtils::GetScorePojo ended = UserData(oldKey, id).Score.at(0);
    EXPECT_EQ(ended.IsSessionKey, "0");
    EXPECT_EQ(ended.SessionError, "You have signed in on another device. Please sign in again.");
    EXPECT_EQ(ended.Points, "10000") << "still the player's own data";

    ASSERT_TRUE(bed.service->AccountStore().SetBlocked(id, true, "Blocked for cheating."));
    const JsonUtils::GetScorePojo blocked = UserData(oldKey, id).Score.at(0);
    EXPECT_EQ(blocked.IsActive, "false");
    EXPECT_EQ(blocked.StatusMessage, "Blocked for cheating.");
    // Goes through bed.Call because the answer wanted here is a refused sign-in, one without a
    // session key. The LogoutMsg check below also shows that the answer was really parsed, since
    // the empty fallback object would pass the IsActive and SessionKey checks.
    const UserPojo signIn =
        BackendServiceTestBed::Read<UserPojo>(bed.Call(WebRpcConstants::CREATE_PROFILE,
                                                       BackendServiceTestBed::GuestMap("phone-1"), std::nullopt),
                                              Trimmed)
            .value_or(UserPojo{});
    EXPECT_FALSE(signIn.IsActive);
    EXPECT_EQ(signIn.LogoutMsg, "Blocked for cheating.");
    EXPECT_FALSE(signIn.SessionKey);
    // A blocked account may not act.
    EXPECT_EQ(Bonus(WebRpcConstants::GET_REDEEM_BONUS, 403).BonusCoins, "0");
}

TEST_F(BackendServicePlayerTest, TheSessionKeyProvesTheCallerOnlyWhileItIsTheAccountsCurrentOne) {
    const UserPojo other = bed.SignInGuest("phone-2");
    // The same request as UserData makes, plus the mark that asks for the session key to be
    // accepted as proof of the caller. With caller set to nullopt, the key is the only proof there
    // is.
    const auto byKey = [&](const std::string& key, std::optional<int64_t> caller) {
        return bed.Call(WebRpcConstants::GET_USER_DATA,
                        {{"UserId", *user.UserId},
                         {"AppVersion", "1.0.0"},
                         {"SessionKey", key},
                         {WebRpcCaller::BY_SESSION_KEY, "1"}},
                        caller);
    };
    // With the current key and the mark, a call without a caller succeeds, and SignedInAs tells
    // the service which account the key belongs to.
    const BackendAnswer taken = byKey(*user.SessionKey, std::nullopt);
    EXPECT_EQ(taken.ReturnCode, 0) << taken.Answer;
    EXPECT_EQ(taken.SignedInAs, *user.UserId);
    EXPECT_EQ(BackendServiceTestBed::Read<JsonUtils::CommonUserData>(taken, Whole)->Score.at(0).Points, "10000");
    // The mark does not overrule a caller the service knows.
    const BackendAnswer otherCaller = byKey(*user.SessionKey, bed.IdOf(other));
    EXPECT_EQ(otherCaller.ReturnCode, 403);
    EXPECT_EQ(otherCaller.SignedInAs, "");

    // The order is needed. oldKey is saved first, two sign-ins then replace it, and newKey is the
    // key of the last one. The block has to come after that, because a blocked account gets no key
    // when it signs in.
    const std::string oldKey = *user.SessionKey;
    bed.SignInGuest("phone-1");
    const std::string newKey = *bed.SignInGuest("phone-1").SessionKey;
    ASSERT_TRUE(bed.service->AccountStore().SetBlocked(id, true, ""));
    // Both keys belonged to this account once. They get the same text about another device, so the
    // answer does not reveal that the second account state is a block.
    const struct {
        const char* what;
        std::string key;
    } refused[] = {{"a key replaced by a sign-in elsewhere", oldKey}, {"a key a block ended", newKey}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const BackendAnswer answer = byKey(c.key, std::nullopt);
        EXPECT_EQ(answer.ReturnCode, 403);
        EXPECT_EQ(answer.SignedInAs, "");
        const auto data = BackendServiceTestBed::Read<JsonUtils::CommonUserData>(answer, Whole);
        ASSERT_TRUE(data && data->Score.size() == 1);
        EXPECT_EQ(data->Score[0].IsSessionKey, "0");
        EXPECT_EQ(data->Score[0].SessionError, "You have signed in on another device. Please sign in again.");
        // When the key is the only proof and it fails, even the points are withheld, unlike a
        // stale key sent with the owner as caller, which still shows 10000.
        EXPECT_EQ(data->Score[0].Points, "") << "nothing of the account";
        EXPECT_TRUE(data->AvatarImage.empty() && data->bonustime.empty());
    }
}

TEST_F(BackendServicePlayerTest, ACallForAnotherAccountIsRefusedAndChangesNothing) {
    // The nickname serves as a marker: if Victim turns up in an answer to someone else, account
    // data has leaked.
    ASSERT_TRUE(bed.service->AccountStore().SetNickname(id, "Victim"));
    const UserPojo other = bed.SignInGuest("phone-2");
    const int64_t otherId = bed.IdOf(other);
    const std::string otherUserId = *other.UserId;
    // Counted once both accounts exist, so that anything the sign-ups wrote to the ledger is not
    // mistaken for the effect of a refused call.
    const int64_t rows = LedgerRows();

    // The user data of another account: the session-ended entry, and none of its data.
    for (const std::optional<int64_t> caller : {std::optional<int64_t>(otherId), std::optional<int64_t>()}) {
        const JsonUtils::CommonUserData data = UserData(*user.SessionKey, caller, 403);
        ASSERT_EQ(data.Score.size(), 1u);
        EXPECT_EQ(data.Score[0].IsSessionKey, "0");
        EXPECT_EQ(data.Score[0].Points, "");
        EXPECT_TRUE(data.AvatarImage.empty());
    }

    // The parameters are well formed, down to a properly signed receipt for the product of plan 1,
    // so that the 403 comes from who is calling and not from what is asked.
    const struct {
        const char* method;
        Map parameters;
    } calls[] = {
        {WebRpcConstants::GET_BONUS_TIME, {{"UserId", *user.UserId}}},
        {WebRpcConstants::GET_REDEEM_BONUS, {{"UserId", *user.UserId}}},
        {WebRpcConstants::UPDATE_NICK_NAME, {{"UserId", *user.UserId}, {"NickName", "Hijacked"}}},
        {WebRpcConstants::UPDATE_USER_IMAGE,
         {{"UserId", *user.UserId}, {"PicUrl", "http://127.0.0.1:8080/avatars/god-1.png"}}},
        {WebRpcConstants::GET_LOBBY_NAME, {{"UserId", *user.UserId}, {"TableFor", "Cash"}, {"GameType", "PlayNow"}}},
        {WebRpcConstants::SEND_PLANE,
         {{"UserId", *user.UserId}, {"PlanId", "1"}, {"Receipt", bed.SignedReceipt("r-1", "chips_10000")}}},
        {WebRpcConstants::REQUEST_BUY_CHIPS,
         {{"UserId", *user.UserId}, {"Email", "ada@example.com"}, {"Mobile", "9876543210"}}},
    };
    for (const auto& call : calls) {
        const BackendAnswer asOther = bed.Call(call.method, call.parameters, otherId);
        EXPECT_EQ(asOther.ReturnCode, 403) << call.method << ": " << asOther.Answer;
        EXPECT_EQ(asOther.Answer.find("Victim"), std::string::npos) << call.method << ": nothing of the account";
        EXPECT_EQ(bed.Call(call.method, call.parameters, std::nullopt).ReturnCode, 403) << call.method;
    }
    EXPECT_EQ(LedgerRows(), rows) << "no bonus, no purchase";
    // Looks in the account store itself, because a refusing answer alone would not prove that
    // nothing was written.
    EXPECT_EQ(bed.service->AccountStore().Find(id)->Nickname, "Victim");
    EXPECT_EQ(bed.service->AccountStore().Find(id)->Picture, "");

    // The refusals a client reads: its own nickname stays on the label, its own chips are shown.
    const auto nickname = BackendServiceTestBed::Read<JsonUtils::NickNameModel>(
        bed.Call(WebRpcConstants::UPDATE_NICK_NAME, {{"UserId", *user.UserId}, {"NickName", "Hijacked"}}, otherId),
        Whole);
    ASSERT_TRUE(nickname);
    EXPECT_FALSE(nickname->Status);
    EXPECT_EQ(nickname->NickName, "Guest") << "the caller's own";
    EXPECT_EQ(nickname->Msg, "This is not the account you signed in with. Please sign in again.");
    // Pins that the UserId text is the plain decimal form of the store's numeric id.
    EXPECT_EQ(otherUserId, std::to_string(otherId));
}

// The ids are empty, zero, negative, zero-padded, fractional, letters, too long, or a digit
// followed by bytes that are not UTF-8. The 19-digit one would still fit in an int64_t, whose
// maximum is 9223372036854775807, so the accepted range is narrower than the type.
TEST_F(BackendServicePlayerTest, MalformedAccountIdsAreBadRequests) {
    for (const char* userId : {"", "0", "-1", "007", "1.0", "abc", "1234567890123456789", "1\xff\xff"}) {
        // The caller is a valid account, and the answer is 400 instead of the 403 given for a
        // well-formed id of someone else, which keeps a malformed request apart from a forbidden
        // one.
        const BackendAnswer answer = bed.Call(WebRpcConstants::GET_BONUS_TIME, {{"UserId", userId}}, id);
        EXPECT_EQ(answer.ReturnCode, 400) << userId;
        const auto bonus = BackendServiceTestBed::Read<JsonUtils::BonusData>(answer, Trimmed);
        ASSERT_TRUE(bonus) << answer.Answer;
        EXPECT_EQ(bonus->CurrentDate, "") << "no times, so no countdown";
    }
    const BackendAnswer data =
        bed.Call(WebRpcConstants::GET_USER_DATA, {{"UserId", "x"}, {"AppVersion", "1.0.0"}, {"SessionKey", ""}}, id);
    EXPECT_EQ(data.ReturnCode, 400);
    EXPECT_EQ(data.Answer.find(WebRpcConstants::GET_USER_DATA), std::string::npos) << "nothing for the router";
}

TEST_F(BackendServicePlayerTest, TheBonusIsCollectedOncePerPeriod) {
    // Asking for the time must not pay anything: the total is still 10000 here and becomes 12500
    // only with the redeem call below.
    const JsonUtils::BonusData due = Bonus(WebRpcConstants::GET_BONUS_TIME);
    EXPECT_EQ(due.Method, WebRpcConstants::GET_BONUS_TIME);
    EXPECT_EQ(due.BonusCoins, "2500");
    EXPECT_EQ(due.TotalCoins, "10000");
    EXPECT_EQ(due.CurrentDate, due.UpComingRedeemOn);

    const JsonUtils::BonusData collected = Bonus(WebRpcConstants::GET_REDEEM_BONUS);
    EXPECT_EQ(collected.BonusCoins, "2500");
    EXPECT_EQ(collected.TotalCoins, "12500");
    EXPECT_EQ(collected.LastRedeemed, "2023-11-14 22:13:20");
    // The next bonus is due four hours after the last one: 22:13:20 plus 4 hours is 02:13:20 on
    // the following day.
    EXPECT_EQ(collected.UpComingRedeemOn, "2023-11-15 02:13:20");

    // Moves to one second before the due time, 14399 of 14400 seconds. Redeeming there is not an
    // error: the code is 0, with BonusCoins 0 and an unchanged total.
    bed.clock.Advance(4 * 60 * 60 - 1);
    const JsonUtils::BonusData early = Bonus(WebRpcConstants::GET_REDEEM_BONUS);
    EXPECT_EQ(early.BonusCoins, "0") << "the router posts nothing for it";
    EXPECT_EQ(early.TotalCoins, "12500");
    bed.clock.Advance(1);
    // At exactly 14400 seconds the bonus is paid, 12500 plus 2500 making 15000. So the due moment
    // itself counts, and the early attempt did not restart the wait.
    EXPECT_EQ(Bonus(WebRpcConstants::GET_REDEEM_BONUS).TotalCoins, "15000");
}

// The steps build on each other: each refusal is compared with the last accepted value, Ravi for
// the nickname and the uploaded picture for the image.
TEST_F(BackendServicePlayerTest, NicknameAndPictureChangeOnlyToAllowedValues) {
    const auto nickname = [&](const std::string& name, int code) {
        const BackendAnswer answer =
            bed.Call(WebRpcConstants::UPDATE_NICK_NAME, {{"UserId", *user.UserId}, {"NickName", name}}, id);
        EXPECT_EQ(answer.ReturnCode, code) << answer.Answer;
        return BackendServiceTestBed::Read<JsonUtils::NickNameModel>(answer, Whole)
            .value_or(JsonUtils::NickNameModel{});
    };
    // The spaces around the name are removed before it is stored, and the answer returns the
    // stored form, not the text that was sent.
    const JsonUtils::NickNameModel changed = nickname("  Ravi  ", 0);
    EXPECT_TRUE(changed.Status);
    EXPECT_EQ(changed.NickName, "Ravi");
    EXPECT_EQ(changed.UserId, *user.UserId);
    const JsonUtils::NickNameModel reserved = nickname("GetBonusTime", 400);
    EXPECT_FALSE(reserved.Status);
    EXPECT_EQ(reserved.NickName, "Ravi") << "the label keeps the nickname in force";
    EXPECT_EQ(reserved.Msg, "This name is not allowed, please choose another.");
    EXPECT_EQ(nickname(std::string(21, 'a'), 400).NickName, "Ravi");
    // Reads the name back through another call, which shows that neither refused name replaced the
    // stored one.
    EXPECT_EQ(UserData(*user.SessionKey, id).Score.at(0).Name, "Ravi");

    const auto picture = [&](const std::string& address, int code) {
        const BackendAnswer answer =
            bed.Call(WebRpcConstants::UPDATE_USER_IMAGE, {{"UserId", *user.UserId}, {"PicUrl", address}}, id);
        EXPECT_EQ(answer.ReturnCode, code) << address << ": " << answer.Answer;
        return BackendServiceTestBed::Read<JsonUtils::AvtarPojo>(answer, Trimmed).value_or(JsonUtils::AvtarPojo{});
    };
    // Two kinds of address are accepted, both under the service's own public address: a picture
    // from the avatars offered and a file in the upload folder.
    EXPECT_EQ(picture("http://127.0.0.1:8080/avatars/god-2.png", 0).Image, "http://127.0.0.1:8080/avatars/god-2.png");
    EXPECT_EQ(picture("http://127.0.0.1:8080/uploads/avatar/a1B2-c3.jpg", 0).Image,
              "http://127.0.0.1:8080/uploads/avatar/a1B2-c3.jpg");
    // Each address breaks one rule: a foreign host, a path that climbs out of the upload folder, a
    // file type that is not accepted, and an avatar that is not offered. The 400 still carries the
    // picture in force, so the client has something to show.
    for (const char* refused :
         {"https://tracker.example.com/pixel.png", "http://127.0.0.1:8080/uploads/avatar/../x.png",
          "http://127.0.0.1:8080/uploads/avatar/x.svg", "http://127.0.0.1:8080/avatars/nope.png"}) {
        const JsonUtils::AvtarPojo answer = picture(refused, 400);
        EXPECT_EQ(answer.Image, "http://127.0.0.1:8080/uploads/avatar/a1B2-c3.jpg")
            << refused << ": the picture in force";
        EXPECT_EQ(answer.Method, WebRpcConstants::UPDATE_USER_IMAGE);
    }
}
