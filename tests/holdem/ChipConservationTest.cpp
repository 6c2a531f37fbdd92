// No chip is made or lost at a table: whatever its players do, the accounts and the table hold
// the same chips together, and the table holds exactly its stacks, pots and rake.
#include <gtest/gtest.h>

#include "tests/holdem/TableRoom.h"

namespace {
constexpr int64_t Second = TableRoom::Second;
constexpr auto Cash = holdem::ChipKind::Cash;
}  // namespace

TEST(ChipConservationTest, AccountsAndTheTableHoldTheSameChipsThroughHandsArrivalsAndDepartures) {
    TableRoom table("PlayNow", 9, TableRoom::PlayNowProperties("Cash", "5"));
    ASSERT_TRUE(table.Table());
    const Decimal total = table.ChipTotal(Cash);
    std::map<int, std::string> humans;
    humans[table.Join("1001", TableRoom::Profile("Ravi", "0", "800"))] = "1001";
    humans[table.Join("1002", TableRoom::Profile("Mina", "0", "600"))] = "1002";
    ASSERT_EQ(table.Table()->AddBots(6), 6);

    // Each player in turn plays passively or goes all in, with a departure, a lost connection
    // and an arrival along the way.
    int turns = 0;
    const auto choose = [&](const TurnHandler& turn) {
        return ++turns % 5 == 0 ? TableRoom::Shove(turn) : TableRoom::Passive(turn);
    };
    const std::vector<std::pair<int64_t, std::function<void()>>> happenings = {
        {120 * Second, [&] { table.LoseConnection(humans.begin()->first); }},
        {200 * Second, [&] { humans[table.Join("1003", TableRoom::Profile("Tara", "0", "1000"))] = "1003"; }},
        {400 * Second, [&] { table.Leave(std::prev(humans.end())->first); }},
        {500 * Second, [&] { humans[table.Join("1001", TableRoom::Profile("Ravi", "0", "900"))] = "1001"; }},
    };
    size_t next = 0;
    for (int64_t elapsed = 0; elapsed < 900 * Second; elapsed += Second / 10) {
        if (next < happenings.size() && elapsed >= happenings[next].first) happenings[next++].second();
        table.PlayUntil(
            humans, choose, [] { return false; }, Second / 10);
        ASSERT_EQ(table.ChipTotal(Cash), total) << "at " << elapsed / Second << " s";
        ASSERT_EQ(table.bank.AtTable("Table-1", Cash), table.Table()->ChipsHeld()) << "at " << elapsed / Second << " s";
    }
    EXPECT_GT(table.Table()->HandsPlayed(), 15);
    const Decimal rake = table.Table()->RakeCollected();
    EXPECT_GT(rake, Decimal());

    // The room closes: every stack goes back, the rake stays with the table.
    table.room.reset();
    EXPECT_EQ(table.bank.AtTable("Table-1", Cash), rake);
    EXPECT_EQ(table.ChipTotal(Cash), total);
}
