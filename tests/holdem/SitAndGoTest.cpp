// A sit-and-go from its entries to its winner: the fees, the same stack for everyone, rising
// blinds, busted players leaving, and the prize.
#include <gtest/gtest.h>

#include "tests/holdem/TableRoom.h"

namespace {
constexpr int64_t Second = TableRoom::Second;
constexpr auto Cash = holdem::ChipKind::Cash;
}  // namespace

TEST(SitAndGoTest, ItStartsWhenFullAndEndsWithThePrizeForItsLastPlayer) {
    holdem::TexasHoldemSettings settings = TableRoom::Settings();
    settings.BlindLevelMicros = 30 * Second;
    TableRoom table("SitnGo", 3,
                    *Json::Parse(R"({"game_name":"1","smallBlind":10,"BigBlind":20,"Enteryfees":100,"Winprice":270,)"
                                 R"("TableFor":"Cash","Rake":"10","LobbyName":"SitnGo"})"),
                    settings);
    ASSERT_TRUE(table.Table());
    const Decimal start = TableRoom::StartingChips;
    const int a = table.Join("1001", TableRoom::BuyIn("100"));
    const int b = table.Join("1002", TableRoom::BuyIn("100"));
    const auto info = table.Last<TableInfo>(a, Handler::TableInfo);
    EXPECT_EQ(info->TableType, "SitnGo");
    EXPECT_EQ(info->MaxPlayer, 3);
    EXPECT_FALSE(info->IsGameStarted);
    EXPECT_EQ(table.Last<std::vector<PlayerInfo>>(b, Handler::PlayerInfo)->at(1).ActorScore, 1500);
    EXPECT_EQ(table.bank.Balance("1001", Cash), start - Decimal(100));

    // Leaving before the start gives the fee back.
    const int c = table.Join("1003", TableRoom::BuyIn("100"));
    table.Run(Second);
    table.Leave(c);
    table.Run(5 * Second);
    EXPECT_FALSE(table.Table()->HandUnderWay());
    EXPECT_EQ(table.bank.Balance("1003", Cash), start);

    const int d = table.Join("1004", TableRoom::BuyIn("100"));
    table.Run(3 * Second);
    ASSERT_TRUE(table.Table()->HandUnderWay());
    EXPECT_EQ(table.Last<std::vector<BootDetectionInfo>>(a, Handler::BootAmount)->at(1).BootAmountDeduct, 20);

    // The first hand times out to the big blind; the next one is dealt at the second level.
    ASSERT_TRUE(table.PlayUntil(
        {}, TableRoom::Passive, [&] { return table.Table()->HandsPlayed() == 2; }, 120 * Second));
    EXPECT_EQ(table.Last<std::vector<BootDetectionInfo>>(a, Handler::BootAmount)->at(1).BootAmountDeduct, 40);

    const std::map<int, std::string> players = {{a, "1001"}, {b, "1002"}, {d, "1004"}};
    ASSERT_TRUE(table.PlayUntil(
        players, TableRoom::Shove,
        [&] {
            const std::vector<int> codes = table.Codes(a);
            return std::find(codes.begin(), codes.end(), 16) != codes.end();
        },
        600 * Second));
    std::string winner;
    for (const SeenEvent& event : table.Events(a)) {
        if (event.Code == Handler::TournamentOver) winner = std::string(*event.Content.AsString());
    }
    ASSERT_FALSE(winner.empty());
    for (const std::string account : {"1001", "1002", "1004"}) {
        EXPECT_EQ(table.bank.Balance(account, Cash), account == winner ? start + Decimal(170) : start - Decimal(100))
            << account;
    }
    // The fees over the prize stay with the table: the house's share.
    EXPECT_EQ(table.bank.AtTable("Table-1", Cash), Decimal(30));
    EXPECT_EQ(table.Table()->ChipsHeld(), Decimal(30));
    EXPECT_EQ(table.ChipTotal(Cash), start * Decimal(10));
    int left = 0;
    for (const SeenEvent& event : table.Events(a)) left += event.Code == Handler::PlayerLeave;
    EXPECT_EQ(left, 4);  // C before the start, then the two busted players and the winner
}
