// The table in its room: the events of a hand in the order the client draws them, hidden cards,
// the turn timer, events a client must not be able to send, chat, and coming back to the table.
#include "holdem/TexasHoldemPlugin.h"

#include <gtest/gtest.h>

#include "tests/holdem/DealtCards.h"
#include "tests/holdem/TableRoom.h"
#include "tests/support/LogCapture.h"

namespace {
constexpr int64_t Second = TableRoom::Second;

// Two players at a hold'em table, the hand dealt: A (1001, seat 0, button and small blind) is on turn.
struct HeadsUp : ::testing::Test {
    // The default settings fix the seed at 7, so the cards are the same on each run.
    TableRoom table{"HoldemTable", 9, TableRoom::HoldemProperties()};
    int a = 0;
    int b = 0;

    // A failed ASSERT here keeps the test body from running, so the tests may count on A being on
    // turn with the blinds posted. The 3 s cover the wait from the second join to the deal.
    void SetUp() override {
        ASSERT_TRUE(table.Table());
        a = table.Join("1001", TableRoom::BuyIn("500"));
        b = table.Join("1002", TableRoom::BuyIn("500"));
        table.Run(3 * Second);
        ASSERT_EQ(table.OnTurn(a), "1001");
    }
    // The `which`-th card event an actor has got, counted from 0: in the first hand 0 is the deal
    // and 1 the showdown. Gives an empty list while that event has not come, which lets a test
    // wait for it. The count starts over after ClearEvents.
    std::vector<PlayerCards> CardsOf(int actor, size_t which) const {
        std::vector<std::vector<PlayerCards>> seen;
        for (const SeenEvent& event : table.Events(actor)) {
            if (event.Code == Handler::PlayerCards)
                seen.push_back(*Json::Read<std::vector<PlayerCards>>(*event.Content.AsString()));
        }
        return which < seen.size() ? seen[which] : std::vector<PlayerCards>{};
    }
};

// The codes from position `from` on. Clamping to the size gives an empty list, not an iterator
// past the end, when nothing has followed.
std::vector<int> After(const std::vector<int>& codes, size_t from) {
    return std::vector<int>(codes.begin() + static_cast<long>(std::min(from, codes.size())), codes.end());
}
}  // namespace

// Checks the opening events and the first turn's offers, then lets both players call or check to
// the end and compares the codes one by one. Last come the winnings and the chip totals.
TEST_F(HeadsUp, AHandToTheShowdownSendsItsEventsInTheClientsOrder) {
    // A was there first, so it also hears of B's arrival (10). From the second seating on, both
    // get the same codes.
    EXPECT_EQ(table.Codes(a), (std::vector<int>{1, 2, 10, 2, 3, 5, 7}));
    EXPECT_EQ(table.Codes(b), (std::vector<int>{1, 2, 2, 3, 5, 7}));
    const auto blinds = table.Last<std::vector<BootDetectionInfo>>(b, Handler::BootAmount);
    ASSERT_TRUE(blinds && blinds->size() == 2);
    // With two players the button posts the small blind, so A's entry comes first.
    EXPECT_TRUE((*blinds)[0].isSmallblind);
    EXPECT_EQ((*blinds)[0].UserId, "1001");
    EXPECT_EQ((*blinds)[0].BootAmountDeduct, 5);
    EXPECT_TRUE((*blinds)[1].isBigblind);
    EXPECT_EQ((*blinds)[1].BootAmountDeduct, 10);
    const auto seating = table.Last<std::vector<PlayerInfo>>(b, Handler::PlayerInfo);
    ASSERT_TRUE(seating && seating->size() == 2);
    EXPECT_EQ((*seating)[0].PlayerType, "D");
    // Still the full 500, because this seating goes out before the blinds are taken.
    EXPECT_EQ((*seating)[0].ActorScore, 500);
    const auto turn = table.Last<TurnHandler>(a, Handler::TurnStatus);
    // A has 5 in against 10, so it owes chips and may not check. The least it can put in is the
    // missing 5, the most its remaining 495, and the pot is 5 + 10.
    EXPECT_TRUE(turn->CanCall && turn->CanRaise && turn->CanAllIn && !turn->CanCheck && !turn->CanBet);
    EXPECT_EQ(turn->minBet, Decimal(5));
    EXPECT_EQ(turn->maxBet, Decimal(495));
    EXPECT_EQ(turn->currentPotAmount, Decimal(15));

    // Marks where the opening events end, so that the comparison below starts with the first bet.
    const size_t start = table.Codes(a).size();
    ASSERT_TRUE(table.PlayUntil(
        {{a, "1001"}, {b, "1002"}}, TableRoom::Passive,
        [&] { return table.Last<std::vector<WinnerInFo>>(a, Handler::Winner).has_value(); }, 60 * Second));
    // The Winner event ends PlayUntil, but 15 comes some seconds after it.
    table.Run(6 * Second + Second / 10);
    // Before the flop: A calls (8), B is given the turn (7) and checks (8), then 4 and the pots
    // (21) close the round. Flop, turn and river each repeat 6, two turns with their checks, 4 and
    // 21. The shown cards (5), the winners (14) and 15 end the hand.
    std::vector<int> expected = {8, 7, 8, 4,  21, 6, 7, 8, 7, 8, 4,  21, 6,  7, 8,
                                 7, 8, 4, 21, 6,  7, 8, 7, 8, 4, 21, 5,  14, 15};
    const std::vector<int> seen = After(table.Codes(a), start);
    // Guards the iterator below. Only the first codes are compared, so later events do not matter.
    ASSERT_GE(seen.size(), expected.size()) << ::testing::PrintToString(seen);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);

    const auto board = table.Last<std::vector<CommunityCards>>(a, Handler::CommunityCards);
    EXPECT_EQ(board->size(), 5u);
    const auto winners = table.Last<std::vector<WinnerInFo>>(a, Handler::Winner);
    ASSERT_FALSE(winners->empty());
    Decimal won;
    for (const WinnerInFo& winner : *winners) {
        won += winner.WinAmount;
        EXPECT_EQ(winner.WinningCards.size(), 5u);
        EXPECT_NE(winner.WinReason, "");
    }
    // Each player put in 10. Adding up the winners makes the check hold for a split pot too.
    EXPECT_EQ(won, Decimal(20));
    EXPECT_EQ(table.Table()->StackAt(0) + table.Table()->StackAt(1), Decimal(1000));
    EXPECT_EQ(table.bank.AtTable("Table-1"), Decimal(1000));
    EXPECT_EQ(table.ChipTotal(), TableRoom::StartingChips * Decimal(10));
}

// Compares the card events the two players get: at the deal both seats are listed with the other's
// cards blanked, at the showdown only the other's seat, now with the cards its owner saw at the
// start.
TEST_F(HeadsUp, EachPlayerSeesOnlyItsOwnCardsUntilTheShowdownShowsTheHandsInIt) {
    const std::vector<PlayerCards> seenByA = CardsOf(a, 0);
    const std::vector<PlayerCards> seenByB = CardsOf(b, 0);
    ASSERT_EQ(seenByA.size(), 2u);
    ASSERT_EQ(seenByB.size(), 2u);
    // A default Card is what a player gets in place of a card it may not see.
    const ::Card hidden{};
    EXPECT_EQ(seenByA[0].Possition, 0);
    EXPECT_NE(seenByA[0].Cards[0], hidden);
    EXPECT_EQ(seenByA[1].Cards, (std::vector<::Card>{hidden, hidden}));
    EXPECT_EQ(seenByB[0].Cards, (std::vector<::Card>{hidden, hidden}));
    EXPECT_NE(seenByB[1].Cards[0], hidden);

    ASSERT_TRUE(table.PlayUntil(
        {{a, "1001"}, {b, "1002"}}, TableRoom::Passive, [&] { return !CardsOf(a, 1).empty(); }, 60 * Second));
    // At the showdown each gets the other's real cards, and not its own again.
    const std::vector<PlayerCards> shownToA = CardsOf(a, 1);
    ASSERT_EQ(shownToA.size(), 1u);
    EXPECT_EQ(shownToA[0].Possition, 1);
    EXPECT_EQ(shownToA[0].Cards, seenByB[1].Cards);
    EXPECT_EQ(CardsOf(b, 1)[0].Cards, seenByA[0].Cards);
}

// Lets A's time run out twice: first where it owes chips and must fold, then where it owes nothing
// and checks.
TEST_F(HeadsUp, ATurnRunsOutAfterTwentyTwoSecondsWithAFoldOrACheck) {
    // One second short of the limit the turn must still be A's; the next 1.1 s take it past 22 s.
    table.Run(21 * Second);
    EXPECT_EQ(table.OnTurn(b), "1001");
    table.ClearEvents();
    table.Run(Second + Second / 10);
    // The small blind cannot check: it folds, and the big blind's uncalled 5 comes back.
    EXPECT_EQ(table.Codes(b), (std::vector<int>{8, 12, 22, 4, 21, 14}));
    EXPECT_EQ(table.Last<BetModel>(b, Handler::PlayerFold)->UserId, "1001");
    // B's 10 met only 5, so 5 goes back first: 490 + 5 = 495. The pot it then wins is the matched
    // 5 + 5.
    const auto back = table.Last<ReturnChipsModel>(b, Handler::ReturnChips);
    EXPECT_EQ(back->Position, 1);
    EXPECT_EQ(back->ReturnedChips, 5);
    EXPECT_EQ(back->Score, 495);
    const auto winners = table.Last<std::vector<WinnerInFo>>(b, Handler::Winner);
    ASSERT_EQ(winners->size(), 1u);
    EXPECT_EQ((*winners)[0].UserId, "1002");
    EXPECT_EQ((*winners)[0].WinAmount, Decimal(10));
    EXPECT_EQ((*winners)[0].WinReason, "Others folded");
    // Nobody had to show a hand, so no cards are named.
    EXPECT_TRUE((*winners)[0].WinningCards.empty());

    // Next hand B has the button; A, in the big blind, may check, and does when its time is up.
    table.Run(9 * Second + Second / 10);
    ASSERT_EQ(table.OnTurn(a), "1002");
    table.Bet(b, "1002", "Call", Decimal(5));
    table.Run(Second / 10);
    ASSERT_EQ(table.OnTurn(a), "1001");
    table.ClearEvents();
    table.Run(22 * Second + Second / 10);
    EXPECT_EQ(table.Last<BetModel>(a, Handler::PlaceBet)->BetType, "Check");
    // A lost 5 in the first hand and has its big blind of 10 in this one: 500 - 5 - 10.
    EXPECT_EQ(table.Table()->StackAt(0), Decimal(485));
}

// Sends 17 events that must be turned down, one after another in the same turn. After each, the
// stacks and B's events are unchanged and a warning is logged; at the end A can still make a
// proper bet.
TEST_F(HeadsUp, AnEventAClientMayNotSendChangesNothingAndIsLogged) {
    // A client's content is JSON text inside a string value. The "no text" row sends the bare
    // object to break that rule.
    const auto text = [](const std::string& json) { return JsonValue::FromString(json); };
    // The amount is pasted in without quotes, so a row can give a fraction such as 20.5.
    const auto bet = [&](const std::string& user, const std::string& type, const std::string& amount) {
        return text(R"({"UserId":")" + user + R"(","BetAmount":)" + amount + R"(,"BetType":")" + type + R"("})");
    };
    struct Case {
        const char* what;
        bool fromA;
        Handler code;
        JsonValue content;
        bool resumed;  // the player on turn gets its controls back
    };
    // A gets its controls back only for a readable bet in its own name that breaks the betting
    // rules. It owes 5 and a raise adds at least the big blind, so 5 + 10 = 15 is the least and 14
    // falls one short; a call must be exactly 5.
    const Case cases[] = {
        {"not on turn", false, Handler::PlaceBet, bet("1002", "Call", "5"), false},
        {"another account", true, Handler::PlaceBet, bet("1002", "Call", "5"), false},
        {"unknown type", true, Handler::PlaceBet, bet("1001", "Shove", "5"), false},
        {"not offered", true, Handler::PlaceBet, bet("1001", "Check", "0"), true},
        {"wrong call", true, Handler::PlaceBet, bet("1001", "Call", "3"), true},
        {"raise too small", true, Handler::PlaceBet, bet("1001", "Raise", "14"), true},
        {"raise beyond the stack", true, Handler::PlaceBet, bet("1001", "Raise", "100000"), true},
        {"fractional raise", true, Handler::PlaceBet, bet("1001", "Raise", "20.5"), true},
        {"no text", true, Handler::PlaceBet, *Json::Parse(R"({"UserId":"1001","BetAmount":5,"BetType":"Call"})"),
         false},
        {"malformed", true, Handler::PlaceBet, text(R"({"UserId":"1001","BetAmount":)"), false},
        {"wrong kind", true, Handler::PlaceBet, text(R"({"UserId":"1001","BetAmount":"five","BetType":"Call"})"),
         false},
        {"blinds from a client", true, Handler::BootAmount, text("[]"), false},
        {"winners from a client", true, Handler::Winner, text("[]"), false},
        {"no such code", true, static_cast<Handler>(200), text("{}"), false},
        {"chat for another", true, Handler::Send_TextMessage, text(R"({"UserId":"1002","Message":"hi"})"), false},
        {"emoji out of range", true, Handler::Send_Smiley, text(R"({"UserId":"1001","SmilyNumber":99})"), false},
        {"background not bool", true, Handler::BackgroundForground, text("yes"), false},
    };
    // Has to be read before the loop, because OnTurn looks through the kept events and ClearEvents
    // drops them.
    const std::string turnBefore = table.OnTurn(b);
    std::optional<ResumePlayer> resumed;
    for (const Case& tried : cases) {
        table.ClearEvents();
        LogCapture log;
        table.Raise(tried.fromA ? a : b, tried.code, tried.content);
        // Gives a late reaction time to show. At 1 s a row the 17 rows stay inside the 22 s turn;
        // a list of 22 or more would run it out, and the fold would add events.
        table.Run(Second);
        EXPECT_TRUE(log.Contains("ignored", LogLevel::Warning) || log.Contains("refused", LogLevel::Warning) ||
                    log.Contains("does not read", LogLevel::Warning))
            << tried.what;
        EXPECT_EQ(table.Codes(b), std::vector<int>{}) << tried.what;
        // Event 19 goes to A alone; a refused bet is not shown to the other player.
        EXPECT_EQ(table.Codes(a), tried.resumed ? std::vector<int>{19} : std::vector<int>{}) << tried.what;
        // Only the blinds are gone: 500 - 5 and 500 - 10.
        EXPECT_EQ(table.Table()->StackAt(0), Decimal(495)) << tried.what;
        EXPECT_EQ(table.Table()->StackAt(1), Decimal(490)) << tried.what;
        // Kept outside the loop, since the next row clears the events it came from.
        if (tried.resumed) resumed = table.Last<ResumePlayer>(a, Handler::ForgroundData);
    }
    EXPECT_EQ(turnBefore, "1001");
    // The resumed turn keeps its time: the last refusal came 7 s into it.
    ASSERT_TRUE(resumed);
    // RemainTime counts the seconds already used, not those left. The last resumed row is the
    // eighth, sent after seven rows of 1 s.
    EXPECT_EQ(resumed->RemainTime, 7);
    EXPECT_EQ(resumed->CurrentPlayerTurn.DbUserId, "1001");

    table.ClearEvents();
    table.Bet(a, "1001", "Raise", Decimal(25));
    EXPECT_EQ(table.Last<BetModel>(b, Handler::PlaceBet)->BetAmount, Decimal(25));
    EXPECT_EQ(table.OnTurn(b), "1002");
}

// The request for the list is answered to the asker only, while a line or an emoji goes to both
// players, its sender included.
TEST_F(HeadsUp, ChatLinesAndEmojiComeBackToEveryoneAndTheChatListToTheOneAsking) {
    table.ClearEvents();
    // This request carries no message; what comes back is the list of ready-made lines.
    table.Raise(a, Handler::SendChatMessage, JsonValue::FromString(R"({"UserId":"1001","Message":""})"));
    const auto list = table.Last<std::vector<ChatMessageModel>>(a, Handler::ChatMessage);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 8u);
    EXPECT_EQ((*list)[0].Message, "Hello!");
    EXPECT_EQ((*list)[0].Method, "GetChatList");
    EXPECT_EQ(table.Codes(b), std::vector<int>{});

    table.Raise(b, Handler::Send_TextMessage, JsonValue::FromString(R"({"UserId":"1002","Message":"Nice hand!"})"));
    table.Raise(a, Handler::Send_Smiley, JsonValue::FromString(R"({"UserId":"1001","SmilyNumber":3})"));
    for (int actor : {a, b}) {
        EXPECT_EQ(table.Last<MessageModel>(actor, Handler::Send_TextMessage)->Message, "Nice hand!");
        EXPECT_EQ(table.Last<SmilyModel>(actor, Handler::Send_Smiley)->SmilyNumber, 3);
    }
}

// Going to the background stops neither the hand nor the turn's clock, and it sends nothing by
// itself. Coming back brings one event with the whole state of the hand.
TEST_F(HeadsUp, BackFromTheBackgroundAPlayerGetsTheTurnUnderWayWithItsTime) {
    table.Raise(a, Handler::BackgroundForground, JsonValue::FromBool(true));
    table.Run(5 * Second);
    EXPECT_FALSE(table.Last<ResumePlayer>(a, Handler::ForgroundData).has_value());
    table.Raise(a, Handler::BackgroundForground, JsonValue::FromBool(false));
    const auto resume = table.Last<ResumePlayer>(a, Handler::ForgroundData);
    ASSERT_TRUE(resume);
    // Seconds used so far, as the turn began 5 s ago; 17 are left.
    EXPECT_EQ(resume->RemainTime, 5);
    EXPECT_EQ(resume->CurrentPlayerTurn.DbUserId, "1001");
    EXPECT_TRUE(resume->CurrentPlayerTurn.CanCall);
    EXPECT_EQ(resume->potvalue, 15);
    EXPECT_EQ(resume->actorlist.size(), 2u);
    EXPECT_TRUE(resume->CommunityCard.empty());
}

// First A drops out and returns within 10 s to the same seat, cards and turn. Then B drops out and
// stays away until its seat is given up and paid out.
TEST_F(HeadsUp, ALostConnectionKeepsTheSeatForTheSameAccountToComeBackTo) {
    const std::vector<PlayerCards> dealt = CardsOf(a, 0);
    table.LoseConnection(a);
    table.Run(10 * Second);
    // No buy-in is needed, because the stack is still at the table; an account without a seat
    // would be turned away with these properties. From here on A is reached through the new actor
    // number.
    const int again = table.Join("1001", JsonValue::MakeObject());
    const std::vector<int> codes = table.Codes(again);
    // The state of the hand (19) comes before A's cards (5), and no other player's arrival is
    // among the events.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 19, 5}));
    const auto resume = table.Last<ResumePlayer>(again, Handler::ForgroundData);
    EXPECT_EQ(resume->CurrentPlayerTurn.DbUserId, "1001");
    EXPECT_EQ(resume->RemainTime, 10);
    // Its own cards again, the other seat's still hidden.
    EXPECT_EQ(CardsOf(again, 0)[0].Cards, dealt[0].Cards);
    EXPECT_EQ(CardsOf(again, 0)[1].Cards, (std::vector<::Card>{::Card{}, ::Card{}}));
    // The turn went on while A was away, and the new connection can finish it.
    table.Bet(again, "1001", "Call", Decimal(5));
    EXPECT_EQ(table.OnTurn(b), "1002");

    // Gone for good: the seat is given up and its chips go back to the account.
    const Decimal before = table.bank.Balance("1002");
    table.LoseConnection(b);
    table.Run(61 * Second);
    const auto left = table.Last<LeavePlayer>(again, Handler::PlayerLeave);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->UserId, "1002");
    // Compared with the stack named in the leave event, as B's chips may have changed while it was
    // away.
    EXPECT_EQ(table.bank.Balance("1002") - before, Decimal(left->ActorScore));
    EXPECT_EQ(table.Table()->SeatOf("1002"), -1);
    EXPECT_EQ(table.ChipTotal(), TableRoom::StartingChips * Decimal(10));
}

// Both players go all in on the first hand, with cards chosen so that A wins. A then has more than
// the table's limit and B has nothing, and each gets its own notice before the hand is closed.
TEST(TexasHoldemPluginTest, AfterTheHandTheBustedPlayerIsToldItsFundsAreLowAndTheWinnerItsLimit) {
    // Looks for a seed whose deal gives the first hand a strictly higher rank than the second,
    // since a tie would split the pot and leave nobody without chips.
    const auto seed = SeedWhere(2, 2, [](const DealtHand& cards) { return cards.Value(0).Rank > cards.Value(1).Rank; });
    ASSERT_TRUE(seed);
    // The added text starts with a comma because it continues the members already written.
    TableRoom table("HoldemTable", 9, TableRoom::HoldemProperties(R"(,"maxPotAmount":600)"),
                    TableRoom::Settings(*seed));
    const int a = table.Join("1001", TableRoom::BuyIn("500"));
    const int b = table.Join("1002", TableRoom::BuyIn("500"));
    EXPECT_EQ(table.Last<TableInfo>(a, Handler::TableInfo)->MaxPot, 600);
    ASSERT_TRUE(table.PlayUntil(
        {{a, "1001"}, {b, "1002"}}, TableRoom::Shove,
        [&] { return table.Last<std::vector<WinnerInFo>>(a, Handler::Winner).has_value(); }, 60 * Second));
    // A holds both buy-ins of 500.
    EXPECT_EQ(table.Table()->StackAt(0), Decimal(1000));
    table.ClearEvents();
    table.Run(6 * Second + Second / 10);
    // 1000 is over the limit of 600, so A gets 23. B, with 0, gets 13, the same code that turns
    // away a player without enough chips.
    EXPECT_EQ(table.Codes(a), (std::vector<int>{23, 15}));
    EXPECT_EQ(table.Codes(b), (std::vector<int>{13, 15}));
    // Nobody is dealt in with no chips: no next hand.
    table.Run(10 * Second);
    EXPECT_EQ(table.Table()->HandsPlayed(), 1);
}
