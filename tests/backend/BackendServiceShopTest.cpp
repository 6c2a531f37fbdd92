// The tables offered and the chip shop: the play-now choice, the lists with the service's player
// counts, the plans, store purchases that credit once per receipt, buy-chips requests.
#include <gtest/gtest.h>

#include "net/StoreReceipt.h"
#include "net/WebRpcConstants.h"
#include "tests/backend/BackendServiceTestBed.h"

namespace {
using Map = std::map<std::string, std::string>;
// Names for the last argument of Read. Purchase answers are read as Trimmed, while lists, plans
// and buy-chips answers are read as Whole.
constexpr bool Trimmed = true;
constexpr bool Whole = false;

// Each test starts with a new guest who holds 10000 fun chips and 500 cash chips; the expected
// offers and balances below are worked out from these two amounts.
struct BackendServiceShopTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(bed.service);
        user = bed.SignInGuest("phone-1");
        id = bed.IdOf(user);
    }

    // The player asks for its own account, so a refusal can only concern TableFor or GameType. An
    // unreadable answer comes back as an empty list, which is why the tests assert the size before
    // they index it.
    std::vector<JsonUtils::PlayNowTableModel> PlayNow(const char* tableFor, const char* gameType, int code = 0) {
        const BackendAnswer answer =
            bed.Call(WebRpcConstants::GET_LOBBY_NAME,
                     {{"UserId", *user.UserId}, {"TableFor", tableFor}, {"GameType", gameType}}, id);
        EXPECT_EQ(answer.ReturnCode, code) << answer.Answer;
        return BackendServiceTestBed::Read<std::vector<JsonUtils::PlayNowTableModel>>(answer, Whole)
            .value_or(std::vector<JsonUtils::PlayNowTableModel>{});
    }
    // "planpurchase" as the client sends it; the chips it answers with.
    JsonUtils::GetScorePojo Purchase(const std::string& planId, const std::string& receipt, int64_t caller,
                                     int code = 0) {
        // caller is also sent as the UserId, so the ownership check always passes and a refusal
        // has to come from the plan or the receipt.
        const BackendAnswer answer =
            bed.Call(WebRpcConstants::SEND_PLANE,
                     {{"UserId", std::to_string(caller)}, {"PlanId", planId}, {"Receipt", receipt}}, caller);
        EXPECT_EQ(answer.ReturnCode, code) << answer.Answer;
        std::optional<JsonUtils::GetScorePojo> score =
            BackendServiceTestBed::Read<JsonUtils::GetScorePojo>(answer, Trimmed);
        EXPECT_TRUE(score) << answer.Answer;
        return score.value_or(JsonUtils::GetScorePojo{});
    }

    BackendServiceTestBed bed;
    JsonUtils::UserPojo user;
    int64_t id = 0;
};
}  // namespace

TEST_F(BackendServiceShopTest, PlayNowOffersTheHighestStakesTheChipsCover) {
    // 10000 fun chips cover the largest buy-in of 25/50 Omaha (5000), not of 100/200 (20000).
    const std::vector<JsonUtils::PlayNowTableModel> omaha = PlayNow("Fun", "Omaha");
    ASSERT_EQ(omaha.size(), 5u);
    EXPECT_EQ(omaha[0].BigBlind, Decimal(50));
    EXPECT_EQ(omaha[0].MaxBuyIn, Decimal(5000));
    EXPECT_EQ(omaha[0].TableType, "Pot Limit");
    EXPECT_EQ(omaha[0].Maxplayer, Decimal(6));
    EXPECT_EQ(omaha[1].BigBlind, Decimal(2)) << "then the others, lowest first";
    // 500 cash chips cover 200 (1/2); 5/10 takes up to 1000.
    const std::vector<JsonUtils::PlayNowTableModel> cash = PlayNow("Cash", "PlayNow");
    ASSERT_FALSE(cash.empty());
    EXPECT_EQ(cash[0].BigBlind, Decimal(2));
    EXPECT_EQ(cash[0].MinBuyIn, Decimal(20));
    EXPECT_EQ(cash[0].TableFor, "Cash");
    EXPECT_TRUE(cash[0].IsActive);
    EXPECT_EQ(cash[0].Maxplayer, Decimal(9));
    EXPECT_EQ(cash[0].Method, WebRpcConstants::GET_LOBBY_NAME);

    // Each pair has one unknown word, first in TableFor and then in GameType. The refusal still
    // holds one row with empty fields, not an empty list.
    for (const auto& [tableFor, gameType] : {std::pair{"Chips", "PlayNow"}, std::pair{"Cash", "Rummy"}}) {
        const std::vector<JsonUtils::PlayNowTableModel> refused = PlayNow(tableFor, gameType, 400);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].TableFor, "") << "the lobby only stops its progress dialog";
    }
}

TEST_F(BackendServiceShopTest, TheListsCarryThePlayerCountsTheServiceReports) {
    // Reports four players for one room and none for the others, so the test can tell whether each
    // row is asked for by its own name: row 3 must show 4 and row 0 must show 0.
    bed.service->SetPlayerCount([](const std::string& room) { return room == "Gold 25/50" ? 4 : 0; });
    // The table lists are open to a call without a caller, unlike the play-now choice, which
    // depends on the player's chips.
    const BackendAnswer holdem = bed.Call(WebRpcConstants::GET_HOLDEM_TABLE_LIST, {}, std::nullopt);
    const auto rows = BackendServiceTestBed::Read<std::vector<JsonUtils::HoldemNoLimitTableModel>>(holdem, Whole);
    ASSERT_TRUE(rows && rows->size() == 6) << holdem.Answer;
    const JsonUtils::HoldemNoLimitTableModel& gold = (*rows)[3];
    EXPECT_EQ(gold.tableName, "Gold 25/50");
    EXPECT_EQ(gold.currentPlayers, 4);
    EXPECT_EQ(gold.smallBlind, 25);
    EXPECT_EQ(gold.maxBuyIn, 5000);
    EXPECT_EQ(gold.returnMethod, WebRpcConstants::GET_HOLDEM_TABLE_LIST);
    EXPECT_EQ(gold.maxPotAmount.NumberText(), "0");
    EXPECT_EQ((*rows)[0].currentPlayers, 0);

    const BackendAnswer sitAndGo = bed.Call(WebRpcConstants::GET_TOURNAMENT_LIST, {}, std::nullopt);
    const auto tournaments = BackendServiceTestBed::Read<std::vector<JsonUtils::Tournaments>>(sitAndGo, Whole);
    ASSERT_TRUE(tournaments && tournaments->size() == 4) << sitAndGo.Answer;
    EXPECT_EQ((*tournaments)[1].TurnamentName, "Sit & Go 500");
    EXPECT_EQ((*tournaments)[1].Enterfees, 500.0);
    EXPECT_EQ((*tournaments)[1].Winprice, 2700.0);
    EXPECT_EQ((*tournaments)[1].LobbyName, "SitnGo");

    // A parameter that the method does not know is refused, not ignored, and the body is still a
    // valid empty list, so a client that parses it as a list does not fail.
    const BackendAnswer extra = bed.Call(WebRpcConstants::GET_HOLDEM_TABLE_LIST, {{"Page", "2"}}, std::nullopt);
    EXPECT_EQ(extra.ReturnCode, 400);
    EXPECT_EQ(extra.Answer, "[]");
}

TEST_F(BackendServiceShopTest, PlansAreListedWithTheirStoreKeys) {
    const BackendAnswer answer =
        bed.Call(WebRpcConstants::GET_PLANE, {{"CurrentVersion", "1.0.0"}, {"PlanFor", ""}}, std::nullopt);
    const auto plans = BackendServiceTestBed::Read<JsonUtils::PlanPurchagePojo>(answer, Whole);
    ASSERT_TRUE(plans) << answer.Answer;
    ASSERT_EQ(plans->NormalPlan.size(), 4u);
    ASSERT_EQ(plans->VipPlan.size(), 2u);
    const JsonUtils::GetBuyPlan& regular = plans->NormalPlan[1];
    EXPECT_EQ(regular.PlanId, "2");
    EXPECT_EQ(regular.StoreKey, "chips_25000");
    // The total is what a purchase credits, and it is more than the 25000 in the store key: the
    // next test goes from 10000 to 37500 with this plan.
    EXPECT_EQ(regular.TotalCoins, "27500");
    EXPECT_EQ(regular.PlanPrice, "₹99");
    EXPECT_TRUE(regular.IsActive);
    // An empty PlanFor is accepted above, but an unknown platform name is a bad request, not an
    // empty list of plans.
    EXPECT_EQ(bed.Call(WebRpcConstants::GET_PLANE, {{"CurrentVersion", "1.0.0"}, {"PlanFor", "Symbian"}}, std::nullopt)
                  .ReturnCode,
              400);
}

TEST_F(BackendServiceShopTest, AReceiptThatVerifiesCreditsItsPlanOnce) {
    // An empty receipt is answered with code 0 and the current balance, so starting a purchase
    // neither fails nor credits anything.
    EXPECT_EQ(Purchase("2", "", id).Points, "10000") << "the empty receipt of a purchase that starts";
    const std::string receipt = bed.SignedReceipt("order-1", "chips_25000");
    const JsonUtils::GetScorePojo bought = Purchase("2", receipt, id);
    // 10000 from the sign-up plus the plan's 27500 makes 37500. The cash chips stay at 500,
    // because plans credit fun chips.
    EXPECT_EQ(bought.Points, "37500");
    EXPECT_EQ(bought.CashPoints, Decimal(500));
    EXPECT_EQ(bought.Method, WebRpcConstants::SEND_PLANE);
    // A repeated receipt is answered with success and the current balance, so a client that sends
    // it again after a lost answer gets a normal reply but no second credit.
    EXPECT_EQ(Purchase("2", receipt, id).Points, "37500") << "a replayed receipt credits nothing";

    // A receipt is used up for all accounts, not just for the one that redeemed it: the second
    // guest keeps its own 10000.
    const int64_t other = bed.IdOf(bed.SignInGuest("phone-2"));
    EXPECT_EQ(Purchase("2", receipt, other).Points, "10000") << "nor for another account";

    std::string forged = bed.SignedReceipt("order-2", "chips_25000");
    // Changes one character a third of the way into the text. Choosing B when an A is already
    // there makes sure that the receipt really differs from the signed one.
    forged[forged.size() / 3] = forged[forged.size() / 3] == 'A' ? 'B' : 'A';
    // This receipt is well formed and names a real product but is signed with a different seed, so
    // only the signature check can reject it.
    const std::optional<std::string> otherStore =
        StoreReceipt::Sign({"order-3", "chips_25000", 0}, std::string(64, '7'));
    // A request that is wrong in itself, with an unknown plan or a receipt one byte over the
    // limit, gets 400. A receipt that does not verify, or that was issued for another product than
    // the plan's, gets 403.
    const struct {
        const char* what;
        std::string planId;
        std::string receipt;
        int code;
    } refused[] = {
        {"a forged receipt", "2", forged, 403},
        {"another store's key", "2", otherStore.value_or(""), 403},
        {"another product", "4", bed.SignedReceipt("order-4", "chips_25000"), 403},
        {"no such plan", "99", bed.SignedReceipt("order-5", "chips_25000"), 400},
        {"not a receipt", "2", "{\"ReceiptId\":\"order-6\"}", 403},
        {"an overlong receipt", "2", std::string(StoreReceipt::MaxTextBytes + 1, 'a'), 400},
    };
    // The balance must still be 37500 after each row, so a credit given by mistake shows up under
    // the name of the row that caused it.
    for (const auto& r : refused) EXPECT_EQ(Purchase(r.planId, r.receipt, id, r.code).Points, "37500") << r.what;
    const LedgerAudit audit = bed.service->Ledger().Audit();
    EXPECT_TRUE(audit.Balanced());
}

// Opens a service of its own because this case needs settings without a store key. The receipt is
// signed with the bed's seed and names the product of plan 1, so the absent key is the only reason
// left to refuse it.
TEST(BackendServiceStoreTest, WithoutAStoreKeyNoPurchaseCredits) {
    ScopedTempDir dir;
    ManualClock clock;
    BackendService::Settings settings;
    // The lowest hashing cost keeps the test quick; nothing here depends on the strength of a
    // password.
    settings.PasswordCost = PasswordHasher::Cost::Minimum;
    BackendService::Opened opened = BackendService::Open(dir.File("backend.db"), settings, clock);
    ASSERT_TRUE(opened);
    // The reference points into opened, which has to live as long as the service is used. dir is
    // declared before both, so the folder is removed only after the database in it is closed.
    BackendService& service = *opened.Value();
    const BackendAnswer guest = service.Call(WebRpcConstants::CREATE_PROFILE, BackendServiceTestBed::GuestMap("d"));
    const std::string userId = *JsonUtils::ReadAnswer<JsonUtils::UserPojo>(guest.Answer, true)->UserId;
    const BackendAnswer answer =
        service.Call(WebRpcConstants::SEND_PLANE,
                     {{"UserId", userId},
                      {"PlanId", "1"},
                      {"Receipt", *StoreReceipt::Sign({"order-1", "chips_10000", 0}, BackendServiceTestBed::StoreSeed)},
                      {"_CallerUserId", userId}});
    EXPECT_EQ(answer.ReturnCode, 403);
    // Even the refusal carries the balance, which lets the test see that nothing was credited.
    EXPECT_EQ(JsonUtils::ReadAnswer<JsonUtils::GetScorePojo>(answer.Answer, true)->Points, "10000");
}

TEST_F(BackendServiceShopTest, ABuyChipsRequestIsStoredMailedAndAnsweredWithItsPaymentPage) {
    const auto request = [&](const std::string& email, const std::string& mobile, int code) {
        const BackendAnswer answer = bed.Call(WebRpcConstants::REQUEST_BUY_CHIPS,
                                              {{"Email", email}, {"Mobile", mobile}, {"UserId", *user.UserId}}, id);
        EXPECT_EQ(answer.ReturnCode, code) << answer.Answer;
        EXPECT_NE(answer.Answer.find("requestbuychips"), std::string::npos) << "the router looks for it in lower case";
        return BackendServiceTestBed::Read<JsonUtils::GetBuyChipsResponse>(answer, Whole)
            .value_or(JsonUtils::GetBuyChipsResponse{});
    };
    const JsonUtils::GetBuyChipsResponse accepted = request("ada@example.com", "+919876543210", 0);
    EXPECT_TRUE(accepted.Status);
    ASSERT_TRUE(accepted.Url.starts_with("http://127.0.0.1:8080/Home/BuyChips?r=")) << accepted.Url;
    // The first equals sign is the one after r, as the prefix asserted above shows, so the rest is
    // the request's reference. The mail's subject must carry the same one, which ties the payment
    // page to the mail.
    const std::string reference = accepted.Url.substr(accepted.Url.find("=") + 1);
    const std::vector<std::string> mails = bed.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: sales@poker.invalid\r\n"), std::string::npos);
    // The mail goes to the sales address but names the player in Reply-To, so an answer to it
    // reaches the player.
    EXPECT_NE(mails[0].find("Reply-To: ada@example.com\r\n"), std::string::npos);
    EXPECT_NE(mails[0].find("Subject: Chips request " + reference), std::string::npos);

    const JsonUtils::GetBuyChipsResponse badMobile = request("ada@example.com", "12-34", 400);
    EXPECT_FALSE(badMobile.Status);
    EXPECT_EQ(badMobile.Msg, "Please enter a valid mobile number.");
    // The mobile number is valid here, so the message must be about the e-mail address; the call
    // before it was the reverse.
    EXPECT_EQ(request("ada@", "9876543210", 400).Msg, "Please enter a valid e-mail address.");
    // Four more requests after the first make five, and the sixth is refused. The two invalid ones
    // in between do not count towards the limit, or this loop would already meet the 403.
    for (int i = 1; i < 5; ++i) request("ada@example.com", "9876543210", 0);
    EXPECT_EQ(request("ada@example.com", "9876543210", 403).Msg,
              "You have sent enough requests today. We will contact you soon.");
    // Five mails for five accepted requests: neither the invalid requests nor the one over the
    // limit sent any.
    EXPECT_EQ(bed.Mails().size(), 5u);
}
