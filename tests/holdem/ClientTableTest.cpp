// The real client (GameNetworkManager -> GamePlay, the whole table view) at tables of the plug-in,
// embedded and over WebSocket. Each case plays hands with cards worked out from the seed, checks
// what the player sees at the end (seats, pots, board, controls, hand history) and that no chip
// was made or lost in the ledger.
#include "tests/holdem/ClientTable.h"

#include <gtest/gtest.h>

#include "holdem/WinningCodition.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "tests/holdem/DealtCards.h"

namespace {
const std::string Room = "Silver 5/10";
const std::string Holdem = "HoldemTable";
const RoomOptions NineSeats = ClientTable::HoldemRoom(9, 5, 10, 100, 1000);
const std::map<std::string, std::string> FiveHundred = {{"selectedBuyIn", "500"}};

bool Beats(const DealtHand& cards, size_t winner, size_t loser) {
    return cards.Value(winner).Rank > cards.Value(loser).Rank;
}

std::vector<holdem::Card> Five(const holdem::HandValue& value) { return {value.Cards.begin(), value.Cards.end()}; }

// Two players at a nine-seat hold'em table, 500 each: the game's player Ravi on seat 0 (the first
// button) against Mina, on the cards of `seed`.
struct HeadsUp {
    explicit HeadsUp(uint64_t seed, ClientTable::Transport transport = ClientTable::Transport::Embedded)
        : table(transport, seed) {
        ravi = table.NewAccount(5000);
        mina = table.NewAccount(5000);
        chips = table.ChipTotal();
        cards = Deals(seed, 2, 2).front();
        table.SitDown(ravi, "Ravi", Room, NineSeats, Holdem, FiveHundred);
        table.AddPeer(mina, "Mina", Room, NineSeats, Holdem, FiveHundred);
    }
    // The local player checks or calls whenever it is its turn, until the winners are shown.
    void CheckDown() {
        while (!Shown()) {
            ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn() || Shown(); }, 60));
            if (!Shown()) table.Press(table.BettingView().find("Check") != std::string::npos ? "Check" : "Call");
        }
    }
    bool Shown() const { return table.History().find("Win reason: ") != std::string::npos; }
    // Long enough for the won chips to count up (4 s after the winners), short of the reset at 6 s.
    void Settle() { table.Run(5); }

    ClientTable table;
    std::string ravi;
    std::string mina;
    Decimal chips;
    DealtHand cards;
};
}  // namespace

TEST(ClientTableTest, AHeadsUpHandToTheShowdownShowsTheTrueHands) {
    const auto seed = SeedWhere(2, 2, [](const DealtHand& cards) { return Beats(cards, 0, 1); });
    ASSERT_TRUE(seed);
    HeadsUp game(*seed);
    ClientTable& table = game.table;
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 10));
    table.Run(1);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹495 D up:" + game.cards.Shown(0) + " chip[sb]:₹5 ring");
    // The other seat's cards are face down, and no client could tell them.
    EXPECT_EQ(table.SeatView(1), "Mina ₹490 down:2 chip[bb]:₹10");
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");

    game.CheckDown();
    game.Settle();
    const holdem::HandValue won = game.cards.Value(0);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹510 D up:" + game.cards.Shown(0, Five(won)));
    EXPECT_EQ(table.SeatView(1), "Mina ₹490 up:" + game.cards.Shown(1));
    EXPECT_EQ(table.BoardView(), game.cards.ShownBoard(Five(won)));
    EXPECT_EQ(table.PotsView(), "");
    EXPECT_NE(table.History().find("Ravi ,   Won : 20\nWin reason: " + std::string(holdem::HandName(won.Category))),
              std::string::npos)
        << table.History();
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.ChipTotal(), game.chips);
    EXPECT_EQ(table.AtTable(Room, Currency::Cash), Decimal(1000));
}

TEST(ClientTableTest, ASplitPotSharesThePotAndShowsBothWinners) {
    const auto seed =
        SeedWhere(2, 2, [](const DealtHand& cards) { return cards.Value(0).Rank == cards.Value(1).Rank; });
    ASSERT_TRUE(seed);
    HeadsUp game(*seed);
    game.CheckDown();
    game.Settle();
    ClientTable& table = game.table;
    const holdem::HandValue ravi = game.cards.Value(0);
    const holdem::HandValue mina = game.cards.Value(1);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹500 D up:" + game.cards.Shown(0, Five(ravi)));
    EXPECT_EQ(table.SeatView(1), "Mina ₹500 up:" + game.cards.Shown(1, Five(mina)));
    std::vector<holdem::Card> both = Five(ravi);
    both.insert(both.end(), mina.Cards.begin(), mina.Cards.end());
    EXPECT_EQ(table.BoardView(), game.cards.ShownBoard(both));
    // Shared from the first seat left of the button: Mina, then Ravi.
    EXPECT_NE(table.History().find("Mina ,   Won : 10\nMina , Ravi ,   Won : 10\n"), std::string::npos)
        << table.History();
    EXPECT_EQ(table.ChipTotal(), game.chips);
}

TEST(ClientTableTest, AnUncalledRaiseComesBack) {
    HeadsUp game(7);
    ClientTable& table = game.table;
    table.Peer(0).Script({{"Fold"}});
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 10));
    ASSERT_TRUE(table.BetOrRaise("Raise", 100));
    ASSERT_TRUE(table.RunUntil([&] { return game.Shown(); }, 10));
    game.Settle();
    // 105 in, the 95 Mina did not call back, and the blinds won.
    EXPECT_EQ(table.SeatView(0), "Ravi ₹510 D up:" + game.cards.Shown(0));
    EXPECT_EQ(table.SeatView(1), "Mina ₹490 dim");
    EXPECT_NE(table.History().find("Ravi    Raise : 100\nMina  Fold\nRavi ,   Won : 20\nWin reason: Others folded"),
              std::string::npos)
        << table.History();
    EXPECT_EQ(table.ChipTotal(), game.chips);
}

TEST(ClientTableTest, ATurnThatRunsOutFoldsAndClosesTheLocalControls) {
    HeadsUp game(7);
    ClientTable& table = game.table;
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 10));
    table.Run(21);
    EXPECT_TRUE(table.MyTurn());
    ASSERT_TRUE(table.RunUntil([&] { return game.Shown(); }, 2));
    game.Settle();
    // Folded: the local controls close; its cards stay face up for itself, dimmed. The winner's
    // cards stay face down: nobody saw them.
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.SeatView(0), "Ravi ₹495 D up:" + game.cards.Shown(0) + " dim");
    EXPECT_EQ(table.SeatView(1), "Mina ₹505 down:2 chip[bb]:₹10");
    EXPECT_NE(table.History().find("Ravi  Fold\nMina ,   Won : 10"), std::string::npos) << table.History();
    EXPECT_EQ(table.ChipTotal(), game.chips);
}

TEST(ClientTableTest, NineSeatsWithTwoAllInsAndTwoSidePots) {
    // Ravi (button, 1000) and five others of 1000; Kiran (seat 3) all in for 200, Leela (seat 4)
    // all in for 500, Om (seat 5) calls and plays on with Ravi. The cards give the main pot to
    // Kiran, the first side pot to Leela and the second to Ravi.
    const auto seed = SeedWhere(9, 2, [](const DealtHand& cards) {
        return Beats(cards, 3, 4) && Beats(cards, 3, 0) && Beats(cards, 3, 5) && Beats(cards, 4, 0) &&
               Beats(cards, 4, 5) && Beats(cards, 0, 5);
    });
    ASSERT_TRUE(seed);
    ClientTable table(ClientTable::Transport::Embedded, *seed);
    const DealtHand cards = Deals(*seed, 9, 2).front();
    const std::vector<std::pair<std::string, int>> others = {{"Asha", 1000},  {"Bala", 1000}, {"Kiran", 200},
                                                             {"Leela", 500},  {"Om", 1000},   {"Pia", 1000},
                                                             {"Qadir", 1000}, {"Rhea", 1000}};
    const std::string ravi = table.NewAccount(5000);
    std::vector<std::string> accounts;
    for (size_t i = 0; i < others.size(); ++i) accounts.push_back(table.NewAccount(5000));
    const Decimal chips = table.ChipTotal();
    table.SitDown(ravi, "Ravi", Room, NineSeats, Holdem, {{"selectedBuyIn", "1000"}});
    for (size_t i = 0; i < others.size(); ++i) {
        TablePeer& peer = table.AddPeer(accounts[i], others[i].first, Room, NineSeats, Holdem,
                                        {{"selectedBuyIn", std::to_string(others[i].second)}});
        const std::string& name = others[i].first;
        if (name == "Kiran" || name == "Leela") {
            peer.Script({{"AllIn"}});
        } else if (name == "Om") {
            peer.Script({{"Call"}, {"Check"}, {"Call"}, {"Check"}, {"Check"}});
        } else {
            peer.Script({{"Fold"}});
        }
    }
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 30));
    ASSERT_TRUE(table.Press("Call"));
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 30));
    ASSERT_TRUE(table.BetOrRaise("Bet", 300));
    for (int street = 0; street < 2; ++street) {
        ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 30));
        ASSERT_TRUE(table.Press("Check"));
    }
    // After the river: the main pot of 4 x 200 and the blinds, 3 x 300 and 2 x 300.
    ASSERT_TRUE(table.RunUntil([&] { return table.PotsView().find("2:") != std::string::npos; }, 5));
    EXPECT_EQ(table.PotsView(), "0:₹815 1:₹900 2:₹600");
    ASSERT_TRUE(table.RunUntil([&] { return table.History().find("Win reason: ") != std::string::npos; }, 5));
    table.Run(5);
    const std::vector<std::string> seats = {
        "Ravi ₹800 D up:" + cards.Shown(0, Five(cards.Value(0))),
        "Asha ₹995 dim",
        "Bala ₹990 dim",
        "Kiran ₹815 up:" + cards.Shown(3, Five(cards.Value(3))),
        "Leela ₹900 up:" + cards.Shown(4, Five(cards.Value(4))),
        "Om ₹200 up:" + cards.Shown(5),
        "Pia ₹1000 dim",
        "Qadir ₹1000 dim",
        "Rhea ₹1000 dim",
    };
    for (size_t slot = 0; slot < seats.size(); ++slot) EXPECT_EQ(table.SeatView(static_cast<int>(slot)), seats[slot]);
    EXPECT_EQ(table.PotsView(), "");
    EXPECT_NE(
        table.History().find("Kiran ,   Won : 815\nKiran , Leela ,   Won : 900\nKiran , Leela , Ravi ,   Won : 600"),
        std::string::npos)
        << table.History();
    EXPECT_EQ(table.ChipTotal(), chips);
    EXPECT_EQ(table.AtTable(Room, Currency::Cash), Decimal(7700));
}

TEST(ClientTableTest, APlayerBackFromTheBackgroundOrAfterALostConnectionFindsItsTurn) {
    HeadsUp game(7);
    ClientTable& table = game.table;
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 10));
    table.gamePlay->OnApplicationPause(true);
    table.Run(4);
    table.gamePlay->OnApplicationPause(false);
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 2));
    table.Run(1);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹495 D up:" + game.cards.Shown(0) + " chip[sb]:₹5 ring");

    table.GameClient().Disconnect();
    table.Run(5);
    table.Rejoin(Room, NineSeats, Holdem);
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 5));
    table.Run(1);
    // A new table view: the seats, its own cards and the turn with its time come back.
    EXPECT_EQ(table.SeatView(0), "Ravi ₹495 D up:" + game.cards.Shown(0) + " ring");
    EXPECT_EQ(table.SeatView(1), "Mina ₹490 down:2");
    ASSERT_TRUE(table.Press("Call"));
    game.CheckDown();
    game.Settle();
    EXPECT_NE(table.History().find("Win reason: "), std::string::npos);
    EXPECT_EQ(table.ChipTotal(), game.chips);
}

TEST(ClientTableTest, ASitAndGoToItsWinner) {
    const auto seed = SeedWhere(2, 2, [](const DealtHand& cards) { return Beats(cards, 0, 1); });
    ASSERT_TRUE(seed);
    ClientTable table(ClientTable::Transport::Embedded, *seed);
    const RoomOptions options = ClientTable::SitAndGoRoom(2, 10, 20, 100, 180);
    const std::string ravi = table.NewAccount(1000);
    const std::string mina = table.NewAccount(1000);
    const Decimal chips = table.ChipTotal();
    table.SitDown(ravi, "Ravi", "Sit & Go 100", options, "SitnGo", {{"selectedBuyIn", "100"}});
    EXPECT_EQ(table.MessageLine(), "Please wait while 1 player join");
    table.AddPeer(mina, "Mina", "Sit & Go 100", options, "SitnGo", {{"selectedBuyIn", "100"}}).Script({{"AllIn"}});
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 10));
    // The message line fades out over 1.6 s.
    table.Run(2);
    EXPECT_EQ(table.MessageLine(), "");
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1490 D up:" + Deals(*seed, 2, 2)[0].Shown(0) + " chip[sb]:₹10 ring");
    ASSERT_TRUE(table.Press("AllIn"));
    ASSERT_TRUE(table.RunUntil([&] { return table.gamePlay->IsTournamentOver; }, 30));
    EXPECT_EQ(table.MessageLine(), "Congratulations ! You have won the tournament .");
    EXPECT_EQ(table.Balance(ravi, Currency::Cash), Decimal(1080));
    EXPECT_EQ(table.Balance(mina, Currency::Cash), Decimal(900));
    EXPECT_EQ(table.AtTable("Sit & Go 100", Currency::Cash), Decimal(20));
    EXPECT_EQ(table.ChipTotal(), chips);
}

TEST(ClientTableTest, AnOmahaHandPlaysTwoHoleCardsWithThreeOfTheBoard) {
    const auto seed = SeedWhere(2, 4, [](const DealtHand& cards) { return Beats(cards, 0, 1); });
    ASSERT_TRUE(seed);
    ClientTable table(ClientTable::Transport::Embedded, *seed);
    const DealtHand cards = Deals(*seed, 2, 4).front();
    const RoomOptions options = ClientTable::OmahaRoom(6, 5, 10, 100, 1000);
    const std::string ravi = table.NewAccount(5000);
    const std::string mina = table.NewAccount(5000);
    const Decimal chips = table.ChipTotal();
    table.SitDown(ravi, "Ravi", "Omaha_1", options, "Omaha", {});
    table.AddPeer(mina, "Mina", "Omaha_1", options, "Omaha", {});
    ASSERT_TRUE(table.RunUntil([&] { return table.MyTurn(); }, 10));
    table.Run(1);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹995 D up:" + cards.Shown(0) + " chip[sb]:₹5 ring");
    // Pot limit: the call of 5, then the pot of 20 on top.
    EXPECT_EQ(BettingOptions::instance->MaxBet, Decimal(25));
    while (table.History().find("Win reason: ") == std::string::npos) {
        ASSERT_TRUE(table.RunUntil(
            [&] { return table.MyTurn() || table.History().find("Win reason: ") != std::string::npos; }, 60));
        if (table.MyTurn()) table.Press(table.BettingView().find("Check") != std::string::npos ? "Check" : "Call");
    }
    table.Run(5);
    const holdem::HandValue won = cards.Value(0);
    const std::string shown = cards.Shown(0, Five(won));
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1010 D up:" + shown);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '*'), 2);
    const std::string board = table.BoardView();
    EXPECT_EQ(board, cards.ShownBoard(Five(won)));
    EXPECT_EQ(std::count(board.begin(), board.end(), '*'), 3);
    EXPECT_EQ(table.SeatView(1), "Mina ₹990 up:" + cards.Shown(1));
    EXPECT_EQ(table.ChipTotal(), chips);
}

TEST(ClientTableTest, AHeadsUpHandOverWebSocket) {
    HeadsUp game(7, ClientTable::Transport::WebSocket);
    ClientTable& table = game.table;
    game.CheckDown();
    game.Settle();
    EXPECT_NE(table.SeatView(0).find("up:" + game.cards.Shown(0).substr(0, 2)), std::string::npos) << table.SeatView(0);
    EXPECT_NE(table.SeatView(1).find("up:" + game.cards.Shown(1).substr(0, 2)), std::string::npos) << table.SeatView(1);
    const std::string board = table.BoardView();
    EXPECT_EQ(std::count(board.begin(), board.end(), ' '), 4) << board;
    EXPECT_EQ(board.find('.'), std::string::npos) << board;
    EXPECT_EQ(table.ChipTotal(), game.chips);
}
