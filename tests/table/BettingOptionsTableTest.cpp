// The betting controls on a whole table: what each button hands to PlaceBet (seen as the event 8
// the table raises), and the pre-bet choice carried out when the local player's turn arrives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/ui/Button.h"
#include "net/TableEventRecords.h"
#include "table/BettingOptions.h"
#include "tests/support/TableFixture.h"

namespace {
constexpr uint8_t TableInfoCode = 1;
constexpr uint8_t PlayerInfoCode = 2;
constexpr uint8_t TurnStatusCode = 7;
constexpr uint8_t PlaceBetCode = 8;

// A case names just the flags it needs; the others stay false, so the turn withholds those
// actions. minBet is 40 unless a case sets it, which is why 40 recurs in the expected amounts.
struct Offer {
    bool call = false, check = false, bet = false, all = false, raise = false;
    int minBet = 40;
};

// Writes the turn record as JSON text with the flags spelled out, false ones included, so an
// action is withheld explicitly and not by a missing key. User 1001 at position 0 is the local
// player that SetUp seats, which makes this the player's own turn.
std::string LocalTurn(const Offer& offer) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    // The first literal is wrapped in std::string because flag returns a plain character pointer,
    // and two pointers cannot be joined with +.
    return std::string(R"({"DbUserId":"1001","Position":0,"CanCall":)") + flag(offer.call) +
           R"(,"CanAllIn":)" + flag(offer.all) + R"(,"CanCheck":)" + flag(offer.check) + R"(,"CanBet":)" +
           flag(offer.bet) + R"(,"CanRaise":)" + flag(offer.raise) + R"(,"minBet":)" + std::to_string(offer.minBet) +
           R"(,"maxBet":1000,"currentPotAmount":30})";
}

// CanCall is true here although the turn belongs to user 1002. The tests still expect the pre-bet
// row, so the owner of the turn decides which row appears, not the flags.
const char* const OthersTurn = R"({"DbUserId":"1002","Position":1,"CanCall":true,"minBet":40,"maxBet":1000})";

struct BettingOptionsTableTest : ::testing::Test {
    TableFixture table;

    void SetUp() override {
        table.SetRoom(2);
        table.Open();
        table.Feed(TableInfoCode, R"({"TableType":"HoldemTable","BigBlind":10,"SmallBlind":5,"MaxPlayer":5,)"
                                  R"("IsGameStarted":true,"TableFor":"Fun"})");
        // Ravi's 300 lies below the maxBet of 1000 in LocalTurn, so an all-in made in the chooser
        // has to stop at 300.
        table.Feed(PlayerInfoCode,
                   R"([{"ActorNr":1,"DbUserId":"1001","UserName":"Ravi","ActorScore":300,"Position":0,)"
                   R"("UserId":"room-1","PlayerState":"Active","PlayerType":"D"},)"
                   R"({"ActorNr":2,"DbUserId":"1002","UserName":"Asha","ActorScore":5000,"Position":1,)"
                   R"("UserId":"room-2","PlayerState":"Active","PlayerType":"P"}])");
        ASSERT_NE(BettingOptions::instance, nullptr);
    }

    // Gives false for a missing object, an object without a Button and a press the button turns
    // down, so a wrong path fails the caller's ASSERT_TRUE instead of crashing.
    bool Press(const std::string& path) {
        GameObject* object = table.Find("BettingControls/" + path);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        return button && button->Press();
    }
    // The bets raised so far, as the table logic reads them.
    std::vector<BetModel> Sent() const {
        // The list covers the whole test, not one turn. Callers that loop therefore take its size
        // before acting and expect it to grow by one.
        std::vector<BetModel> bets;
        for (const auto& request : table.Raised(PlaceBetCode)) {
            const std::optional<std::string_view> text = request.Content.AsString();
            std::optional<BetModel> bet = text ? Json::Read<BetModel>(*text) : std::nullopt;
            EXPECT_TRUE(bet.has_value()) << "event 8 content is no BetModel";
            if (bet) bets.push_back(*bet);
        }
        return bets;
    }
    bool Shown(const std::string& path) const { return table.Shown("BettingControls/" + path); }
};

TEST_F(BettingOptionsTableTest, EachActionButtonSendsItsAmountAndType) {
    struct Case {
        const char* name;
        Offer offer;
        std::vector<std::string> presses;
        std::string amount, type;
    };
    // Amounts follow from a small blind of 5, a big blind of 10 and minBet 40. A raise opens at 40
    // + 10 = 50, while a bet opens at 40 and two presses of plus give 42. AllIn in the action row
    // sends the 40 to call, but the chooser's all-in picks the balance of 300 and still goes out
    // as Raise.
    const std::vector<Case> cases = {
        {"call without minimum sends the small blind", {.call = true, .minBet = 0}, {"BetOptions/Call"}, "5", "Call"},
        {"call", {.call = true, .raise = true}, {"BetOptions/Call"}, "40", "Call"},
        {"check", {.check = true, .bet = true}, {"BetOptions/Check"}, "0", "Check"},
        {"fold", {.call = true}, {"BetOptions/Fold"}, "0", "Fold"},
        {"all-in sends the call amount", {.call = true, .all = true}, {"BetOptions/AllIn"}, "40", "AllIn"},
        {"raise opens at one big blind above the minimum",
         {.call = true, .raise = true}, {"BetOptions/Raise", "BetOptions/Confirm"}, "50", "Raise"},
        {"bet moved up twice",
         {.check = true, .bet = true},
         {"BetOptions/Bet", "Raise_Bet_PopUp/PlusButton", "Raise_Bet_PopUp/PlusButton", "BetOptions/Confirm"},
         "42", "Bet"},
        {"all-in in the chooser stays a raise, capped by the balance",
         {.call = true, .raise = true},
         {"BetOptions/Raise", "Raise_Bet_PopUp/AllInButton", "BetOptions/Confirm"}, "300", "Raise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Sent().size();
        table.Feed(TurnStatusCode, LocalTurn(c.offer));
        ASSERT_TRUE(Shown("BetOptions"));
        for (size_t i = 0; i < c.presses.size(); ++i) {
            ASSERT_TRUE(Press(c.presses[i])) << c.presses[i];
            if (i + 1 < c.presses.size()) {
                EXPECT_EQ(Sent().size(), before) << "sent before the last press";
            }
        }
        const std::vector<BetModel> sent = Sent();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().UserId, "1001");
        EXPECT_EQ(sent.back().BetAmount.ToString(), c.amount);
        EXPECT_EQ(sent.back().BetType, c.type);
        EXPECT_FALSE(Shown("BetOptions"));
        // Folding ends the player's part in the hand, so there is no later choice to prepare;
        // after the other actions the pre-bet row comes back.
        EXPECT_EQ(Shown("PreBetOptions"), c.type != "Fold");
        // The chooser may still be closing right after the press, so it is checked once 0.35
        // seconds have passed on the driver's clock.
        table.driver.AdvanceSeconds(0.35);
        EXPECT_FALSE(Shown("Raise_Bet_PopUp"));
    }
}

TEST_F(BettingOptionsTableTest, PreBetChoiceIsCarriedOutWhenTheOwnTurnArrives) {
    struct Case {
        const char* toggle;
        Offer offer;
        std::string type;  // empty: nothing is sent and the action row waits for the player
        bool preBetRowAfter;
    };
    const std::vector<Case> cases = {
        {"BeforeCheck_Fold", {.call = true, .raise = true}, "Fold", false},  // facing a bet
        {"BeforeCheck_Fold", {.check = true, .bet = true}, "Check", true},
        {"BeforeCheck", {.check = true, .bet = true}, "Check", true},
        {"BeforeCheck", {.call = true, .raise = true}, "", false},
        {"BeforeCall", {.call = true, .raise = true}, "Call", true},
        {"BeforeCall", {.check = true}, "", false},
        {"BeforeFold", {.check = true, .bet = true}, "Fold", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.toggle << " -> " << (c.type.empty() ? "nothing" : c.type));
        // Two cases leave their choice pending because the turn does not offer it. This drops it
        // and hides both rows, so the next case starts with no choice made.
        BettingOptions::instance->HandleBetOptionsOnGameOver();
        table.Feed(TurnStatusCode, OthersTurn);
        ASSERT_TRUE(Shown("PreBetOptions"));
        ASSERT_TRUE(Press(std::string("PreBetOptions/") + c.toggle));
        const size_t before = Sent().size();
        table.Feed(TurnStatusCode, LocalTurn(c.offer));
        const std::vector<BetModel> sent = Sent();
        if (c.type.empty()) {
            EXPECT_EQ(sent.size(), before);
            EXPECT_TRUE(Shown("BetOptions"));
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().BetType, c.type);
        EXPECT_EQ(sent.back().BetAmount.ToString(), c.type == "Call" ? "40" : "0");
        EXPECT_FALSE(Shown("BetOptions"));
        EXPECT_EQ(Shown("PreBetOptions"), c.preBetRowAfter);
        EXPECT_EQ(BettingOptions::instance->AssignedBetOption, assignedBetOption::None);
    }
}

// The turn with a call must neither send the held check nor discard it. The player calls by hand,
// and the check goes out at the later turn that offers it.
TEST_F(BettingOptionsTableTest, HeldCheckWaitsForATurnThatAllowsIt) {
    table.Feed(TurnStatusCode, OthersTurn);
    ASSERT_TRUE(Press("PreBetOptions/BeforeCheck"));
    table.Feed(TurnStatusCode, LocalTurn({.call = true, .raise = true}));
    ASSERT_TRUE(Sent().empty());
    ASSERT_TRUE(Press("BetOptions/Call"));
    table.Feed(PlaceBetCode, R"({"UserId":"1001","BetAmount":40,"BetType":"Call"})");
    table.Feed(TurnStatusCode, OthersTurn);
    EXPECT_TRUE(Shown("PreBetOptions"));
    // The mark is gone while the choice still stands, as the check sent below shows.
    EXPECT_FALSE(table.Shown("BettingControls/PreBetOptions/BeforeCheck/CheckMark"));  // shown afresh

    table.Feed(TurnStatusCode, LocalTurn({.check = true, .bet = true}));
    const std::vector<BetModel> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].BetType, "Call");
    EXPECT_EQ(sent[1].BetType, "Check");
    EXPECT_EQ(sent[1].BetAmount.ToString(), "0");
}

TEST_F(BettingOptionsTableTest, AllInChosenAheadGoesOutOnlyWhenOffered) {
    table.Feed(TurnStatusCode, OthersTurn);
    // AllIn is passed to OnClickPreBetOptions directly, not through a toggle press like the other
    // choices.
    BettingOptions::instance->OnClickPreBetOptions("AllIn");
    table.Feed(TurnStatusCode, LocalTurn({.check = true}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(BettingOptions::instance->AssignedBetOption, assignedBetOption::AllIn);
    table.Feed(TurnStatusCode, LocalTurn({.call = true, .all = true}));
    const std::vector<BetModel> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].BetType, "AllIn");
    EXPECT_EQ(sent[0].BetAmount.ToString(), "40");
}
}  // namespace
