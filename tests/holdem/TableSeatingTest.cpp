// Who sits with how many chips, who is turned away, players arriving during a hand, and the
// computer players that fill a play-now table and make room for a player.
#include <gtest/gtest.h>

#include "net/ServiceFrameCodec.h"
#include "tests/holdem/TableRoom.h"
#include "tests/support/LogCapture.h"

namespace {
constexpr int64_t Second = TableRoom::Second;

// Dereferences the parse result unchecked, so it takes only well-formed literals.
JsonValue Properties(const std::string& json) { return *Json::Parse(json); }

// `base` is a copy, so the object passed in stays as it was.
JsonValue Merge(JsonValue base, const JsonValue& more) {
    for (size_t i = 0; i < more.Size(); ++i) base.Set(std::string(more.KeyAt(i)), more.Items()[i]);
    return base;
}
}  // namespace

// Runs one join per row and compares the seat, the chips at the table and the log. A refused
// player must hear event 13 alone, with no table info or seating before it, and leave no chips
// behind.
TEST(TableSeatingTest, APlayerSitsWithWhatItBroughtWithinTheBuyInLimits) {
    const std::string holdem = R"({"smallBlind":5,"BigBlind":10,"minBuy":100,"maxBuy":1000,"TableFor":"Fun"})";
    // Names no buy-in limits, so the least and the most have to come from the blinds: 100 x 60
    // gives the 6000 expected below.
    const std::string privateCash = R"({"game_name":"1","smallBlind":30,"BigBlind":60,"Rake":"3","TableFor":"Cash"})";
    struct Case {
        const char* what;
        std::string lobby;
        JsonValue properties;
        std::string account;
        JsonValue player;
        int seatedWith;  // 0: turned away with event 13
    };
    // The expected stack is the amount brought, capped and rounded down: a Score of 5000 is held
    // to the 1000 limit, and 350.75 becomes 350. Account 2000 is outside the bank's 1001 to 1009,
    // so it has nothing to pay with.
    const Case cases[] = {
        {"fun Score", "PlayNow", TableRoom::PlayNowProperties("Fun"), "1001", TableRoom::Profile("Ravi", "700"), 700},
        {"fun Score above the most", "PlayNow", TableRoom::PlayNowProperties("Fun"), "1001",
         TableRoom::Profile("Ravi", "5000"), 1000},
        {"cash points", "PlayNow", TableRoom::PlayNowProperties("Cash"), "1001", TableRoom::Profile("Ravi", "9", "300"),
         300},
        {"cut to whole chips", "HoldemTable", Properties(holdem), "1001", TableRoom::BuyIn("350.75"), 350},
        {"a chosen buy-in wins over the profile", "HoldemTable", Properties(holdem), "1001",
         Merge(TableRoom::BuyIn("400"), TableRoom::Profile("Ravi", "900")), 400},
        {"a hundred big blinds at a private table", "PrivateTable", Properties(privateCash), "1001",
         TableRoom::Profile("Ravi", "0", "100000"), 6000},
        {"below the least", "HoldemTable", Properties(holdem), "1001", TableRoom::BuyIn("50"), 0},
        {"no amount", "HoldemTable", Properties(holdem), "1001", Properties(R"({"selectedBuyIn":true})"), 0},
        {"nothing brought", "HoldemTable", Properties(holdem), "1001", JsonValue::MakeObject(), 0},
        {"an account that cannot pay", "HoldemTable", Properties(holdem), "2000", TableRoom::BuyIn("500"), 0},
        {"no account", "HoldemTable", Properties(holdem), "", TableRoom::BuyIn("500"), 0},
    };
    for (const Case& tried : cases) {
        // A new room and bank for each row: the account has its full balance again and seat 0 is
        // free, which the Position and AtTable checks rely on.
        TableRoom table(tried.lobby, 5, tried.properties);
        ASSERT_TRUE(table.Table()) << tried.what;
        LogCapture log;
        const int actor = table.Join(tried.account, tried.player);
        const auto seating = table.Last<std::vector<PlayerInfo>>(actor, Handler::PlayerInfo);
        if (tried.seatedWith == 0) {
            EXPECT_EQ(table.Codes(actor), std::vector<int>{13}) << tried.what;
            EXPECT_TRUE(log.Contains("cannot sit down") || log.Contains("would not pay")) << tried.what;
            // Config().Chips gives the table's own kind, so a cash row is checked against cash
            // chips and a fun row against fun chips.
            EXPECT_EQ(table.bank.AtTable("Table-1", table.Table()->Config().Chips), Decimal()) << tried.what;
            continue;
        }
        // Stops the test here on failure, because the lines below index the first entry.
        ASSERT_TRUE(seating && seating->size() == 1) << tried.what;
        EXPECT_EQ((*seating)[0].ActorScore, tried.seatedWith) << tried.what;
        EXPECT_EQ((*seating)[0].Position, 0) << tried.what;
        EXPECT_EQ((*seating)[0].DbUserId, tried.account) << tried.what;
        EXPECT_EQ(table.bank.AtTable("Table-1", table.Table()->Config().Chips), Decimal(tried.seatedWith))
            << tried.what;
        EXPECT_FALSE(log.Contains("secret-session-key")) << tried.what;
    }
}

// Tries to seat 1001 three times while it already has a seat or has just given it up: in the same
// room, in a second room sharing the directory, and there again after leaving the first.
TEST(TableSeatingTest, AnAccountPlaysAtOneTableAtATime) {
    TableRoom table("HoldemTable", 5, TableRoom::HoldemProperties());
    const int first = table.Join("1001", TableRoom::BuyIn("500"));
    // The same account again in this room, from a second connection.
    const int second = table.Join("1001", TableRoom::BuyIn("500"));
    // The refused connection gets event 20 and nothing else, and the one already seated hears
    // nothing of the attempt.
    EXPECT_EQ(table.Codes(second), std::vector<int>{20});
    EXPECT_EQ(table.Codes(first), (std::vector<int>{1, 2}));

    // And in another room of the same service.
    std::vector<int> heard;
    int64_t now = 0;
    RoomOptions options;
    options.Plugins = {holdem::TableDirectory::PluginName};
    options.MaxPlayers = 5;
    options.CustomRoomProperties = TableRoom::PlayNowProperties();
    // Built by hand because another TableRoom would have its own directory and bank, and so could
    // not know of the seat taken here. `heard` is declared first, since the hook writes to it by
    // reference for as long as the room lives.
    ServiceRoom other(
        "Table-2", TypedLobby{"PlayNow", LobbyType::SqlLobby}, options,
        ServiceRoom::Hooks::PerSession([&](ServiceRoom::SessionId, const SharedFrame& frame) {
            const auto decoded = ServiceFrameCodec::DecodeServerFrame(*frame);
            // Frames of other kinds are passed over, so `heard` lists event codes only.
            if (const auto* event = std::get_if<EventFrame>(&*decoded.frame)) heard.push_back(event->code);
        }),
        now);
    // The plug-in has to be in place before the first join, or that join would not reach it.
    other.SetPlugin(table.directory.Factory()(other));
    other.Join(1, "1001", TableRoom::Profile("Ravi", "500"), 0);
    EXPECT_EQ(heard, std::vector<int>{20});
    // Only the first join was paid for: 100,000 - 500 = 99,500. The two refused ones took nothing.
    EXPECT_EQ(table.bank.Balance("1001"), TableRoom::StartingChips - Decimal(500));

    // Once it stands up here, it may sit there.
    table.Leave(first);
    // No hand was played, so the full 500 comes back.
    EXPECT_EQ(table.bank.Balance("1001"), TableRoom::StartingChips);
    heard.clear();
    other.Join(2, "1001", TableRoom::Profile("Ravi", "500"), 0);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 10}));
}

// A and B play to the flop, then C joins. C must see the board and the pot as they stand, be
// marked as out of the hand, and get cards only from the second deal.
TEST(TableSeatingTest, APlayerArrivingDuringAHandWaitsForTheNextOneAndSeesTheHandAsItIs) {
    TableRoom table("HoldemTable", 5, TableRoom::HoldemProperties());
    const int a = table.Join("1001", TableRoom::BuyIn("500"));
    const int b = table.Join("1002", TableRoom::BuyIn("500"));
    table.Run(3 * Second);
    // Bet amounts are the chips added now, not the total: A's 25 on top of the small blind 5 makes
    // 30, and B's 20 on top of the big blind 10 matches it.
    table.Bet(a, "1001", "Raise", Decimal(25));
    table.Bet(b, "1002", "Call", Decimal(20));
    // Leaves time for the flop to be laid out, so that C arrives with three cards on the board.
    table.Run(Second + Second / 10);
    ASSERT_EQ(table.Last<std::vector<CommunityCards>>(a, Handler::CommunityCards)->size(), 3u);

    const int c = table.Join("1003", TableRoom::BuyIn("300"));
    // A join with no hand under way ends after 1 and 2. Here 19 follows with the state of the
    // hand, then 21 with its pots.
    EXPECT_EQ(table.Codes(c), (std::vector<int>{1, 2, 19, 21}));
    const auto info = table.Last<TableInfo>(c, Handler::TableInfo);
    EXPECT_TRUE(info->IsGameStarted);
    EXPECT_EQ(info->CommunityCards.size(), 3u);
    // 30 from A and 30 from B.
    EXPECT_EQ(info->CrrentPot, 60);
    const auto seating = table.Last<std::vector<PlayerInfo>>(c, Handler::PlayerInfo);
    ASSERT_EQ(seating->size(), 3u);
    EXPECT_EQ((*seating)[2].PlayerState, "InActive");
    EXPECT_EQ((*seating)[0].PlayerState, "Active");
    EXPECT_EQ(table.Last<PlayerInfo>(a, Handler::NewPlayer)->PlayerState, "InActive");
    EXPECT_EQ(table.Last<std::vector<PotAmountCollection>>(c, Handler::PotAmountCollection)->at(0).PotValue,
              Decimal(60));

    // Not dealt in this hand; dealt in the next.
    ASSERT_TRUE(table.PlayUntil(
        {{a, "1001"}, {b, "1002"}, {c, "1003"}}, TableRoom::Passive, [&] { return table.Table()->HandsPlayed() == 2; },
        120 * Second));
    // A deal has one entry for each seat dealt in, the others' cards hidden, so a size of 3 shows
    // that C is now in the hand.
    const auto dealt = table.Last<std::vector<PlayerCards>>(c, Handler::PlayerCards);
    EXPECT_EQ(dealt->size(), 3u);
}

// C leaves on its own turn, with its big blind still in the pot. The fold must be played out
// first, and only the chips not yet bet may go back to the account.
TEST(TableSeatingTest, APlayerLeavingDuringAHandFoldsAndTakesItsStackButNotWhatItBet) {
    TableRoom table("HoldemTable", 5, TableRoom::HoldemProperties());
    const int a = table.Join("1001", TableRoom::BuyIn("500"));
    const int b = table.Join("1002", TableRoom::BuyIn("500"));
    const int c = table.Join("1003", TableRoom::BuyIn("500"));
    table.Run(3 * Second);
    // Button on seat 0 (A), blinds B 5 and C 10; A raises to 40, B calls, C leaves.
    table.Bet(a, "1001", "Raise", Decimal(40));
    // With the small blind 5 already in, 35 more brings B level with A's 40.
    table.Bet(b, "1002", "Call", Decimal(35));
    ASSERT_EQ(table.OnTurn(a), "1003");
    table.ClearEvents();
    table.Leave(c);
    // C was the last to act, so its fold also closes the betting round: the pots (21) go out
    // before the leave (17).
    EXPECT_EQ(table.Codes(a), (std::vector<int>{8, 12, 4, 21, 17}));
    // It bought in for 500 and took 490 away; the 10 of the blind stays in the pot.
    EXPECT_EQ(table.bank.Balance("1003"), TableRoom::StartingChips - Decimal(10));
    EXPECT_EQ(table.Last<LeavePlayer>(a, Handler::PlayerLeave)->ActorScore, 490);
    table.Run(Second + Second / 10);
    // After the flop the first seat left of the button acts, which is B.
    EXPECT_EQ(table.OnTurn(a), "1002");
    // The 500 each that A and B brought, bets included, plus C's 10. The bank's count on the next
    // line must agree.
    EXPECT_EQ(table.Table()->ChipsHeld(), Decimal(1010));
    EXPECT_EQ(table.bank.AtTable("Table-1"), Decimal(1010));

    // The seat it left stays out of use until the hand ends.
    const int d = table.Join("1004", TableRoom::BuyIn("200"));
    EXPECT_EQ(table.Last<std::vector<PlayerInfo>>(d, Handler::PlayerInfo)->back().Position, 3);
}

// Follows a three-seat table from one player to two computer players joining it, a minute of their
// play, and a second player taking the place of one of them.
TEST(TableSeatingTest, ComputerPlayersFillAPlayNowTableAndMakeRoomForAPlayer) {
    holdem::TexasHoldemSettings settings = TableRoom::Settings();
    // Equal to the number of seats, so the table gets full and the later join needs a computer
    // player to go.
    settings.BotFillTo = 3;
    TableRoom table("PlayNow", 3, TableRoom::PlayNowProperties(), settings);
    const int a = table.Join("1001", TableRoom::Profile("Ravi", "500"));
    // The checks at 4 s and at 5.1 s bracket the wait before the empty seats are filled.
    table.Run(4 * Second);
    EXPECT_EQ(table.Table()->SeatOf("bot-1"), -1);
    table.Run(Second + Second / 10);
    EXPECT_EQ(table.Table()->SeatOf("bot-1"), 1);
    EXPECT_EQ(table.Table()->SeatOf("bot-2"), 2);
    const auto bot = table.Last<PlayerInfo>(a, Handler::NewPlayer);
    EXPECT_TRUE(bot->IsBot);
    // A computer player brings the table's most, 1000, so the two of them cost the house 2000.
    EXPECT_EQ(bot->ActorScore, 1000);
    EXPECT_EQ(table.bank.Balance("house"), TableRoom::StartingChips - Decimal(2000));

    // Computer players take one to four seconds over each turn.
    size_t seen = 0;
    std::string onTurn;
    int64_t turnAt = 0;
    int timed = 0;
    // Steps of 0.1 s set how exactly a turn can be timed, hence the 0.1 s of slack in the bounds
    // below. `until` is fixed once, at the start.
    for (const int64_t until = table.now + 60 * Second; table.now < until; table.Run(Second / 10)) {
        const std::vector<SeenEvent>& events = table.Events(a);
        for (; seen < events.size(); ++seen) {
            const auto text = events[seen].Content.AsString();
            // Remembers whose turn began and when. A bet is timed only if it comes from that same
            // account and the name starts with "bot-".
            if (events[seen].Code == Handler::TurnStatus) {
                onTurn = Json::Read<TurnHandler>(*text)->DbUserId;
                turnAt = table.now;
            } else if (events[seen].Code == Handler::PlaceBet && onTurn.rfind("bot-", 0) == 0 &&
                       Json::Read<BetModel>(*text)->UserId == onTurn) {
                EXPECT_GE(table.now - turnAt, Second - Second / 10) << onTurn;
                EXPECT_LE(table.now - turnAt, 4 * Second + Second / 10) << onTurn;
                ++timed;
            }
        }
        // The player folds whenever it is asked, so it never holds up the table and the computer
        // players keep getting turns.
        if (const auto turn = table.PendingTurn(a); turn && turn->DbUserId == "1001") {
            table.Bet(a, "1001", "Fold", Decimal());
        }
    }
    // Without this, a loop that timed no turn at all would pass.
    EXPECT_GT(timed, 5);

    // A player arrives at the full table: a computer player stands up for it.
    const int b = table.Join("1002", TableRoom::Profile("Mina", "500"));
    // The newcomer itself hears of the computer player leaving, even if it has no seat yet.
    EXPECT_EQ(table.Last<LeavePlayer>(b, Handler::PlayerLeave)->IsBot, true);
    // The seat may come free only when the hand ends, so the table is played on until SeatOf stops
    // giving -1 for the new account.
    ASSERT_TRUE(table.PlayUntil(
        {{a, "1001"}, {b, "1002"}}, TableRoom::Passive, [&] { return table.Table()->SeatOf("1002") >= 0; },
        120 * Second));
    // Nine accounts and the house, 100,000 each: stacks that moved between players and computer
    // players still add up to 1,000,000.
    EXPECT_EQ(table.ChipTotal(), TableRoom::StartingChips * Decimal(10));
}
