// A table read from its room: every kind's properties in the spellings the lobby writes them, and
// the rooms that cannot be a table.
#include "holdem/TableConfig.h"

#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "tests/support/LogCapture.h"

using holdem::BettingLimit;
using holdem::ChipKind;
using holdem::TableConfig;

namespace {
// Properties that do not parse become an empty object, so a typo in a test's JSON shows up as a
// room without properties, not as a parse error. The player count is narrowed to a byte, so it has
// to stay within 0 to 255.
std::optional<TableConfig> Read(const std::string& lobby, const std::string& properties, int maxPlayers = 9) {
    RoomOptions options;
    options.MaxPlayers = static_cast<uint8_t>(maxPlayers);
    return TableConfig::FromRoom("Table-1", TypedLobby{lobby, LobbyType::SqlLobby}, options,
                                 Json::Parse(properties).value_or(JsonValue::MakeObject()));
}
}  // namespace

// Reads one room of each kind and checks the fields its spelling feeds. Each ASSERT_TRUE comes
// before the optional is dereferenced, so a refused room ends the test there instead of reading an
// empty value.
TEST(TableConfigTest, EveryKindOfRoomReadsInItsOwnSpelling) {
    // Here the amounts are written as text and the limits are called MinBuyIn and MaxBuyIn.
    const auto playNow = Read("PlayNow",
                              R"({"game_name":"1","TableName":"Hold'em 5/10","smallBlind":"5","BigBlind":"10",)"
                              R"("MinBuyIn":"100","MaxBuyIn":"1000.00","PotAmount":"0","TableFor":"Cash","Rake":"2.5",)"
                              R"("GameType":"PlayNow","LobbyName":"PlayNow_1"})");
    ASSERT_TRUE(playNow);
    EXPECT_EQ(playNow->TableType, "PlayNow");
    EXPECT_EQ(playNow->TableName, "Hold'em 5/10");
    EXPECT_EQ(playNow->Rules.SmallBlind, Decimal(5));
    EXPECT_EQ(playNow->Rules.BigBlind, Decimal(10));
    EXPECT_EQ(playNow->MinBuyIn, Decimal(100));
    // Compared by value: the text "1000.00" equals the whole number 1000.
    EXPECT_EQ(playNow->MaxBuyIn, Decimal(1000));
    EXPECT_EQ(playNow->Chips, ChipKind::Cash);
    EXPECT_EQ(playNow->RakePercent, *Decimal::Parse("2.5"));
    EXPECT_TRUE(playNow->PlayNow);
    EXPECT_FALSE(playNow->Omaha);
    // The properties name no betting limit, so this is what the room falls back to.
    EXPECT_EQ(playNow->Rules.Limit, BettingLimit::NoLimit);

    // This spelling writes amounts as JSON numbers and uses other names: minBuy and maxBuy for the
    // buy-in bounds, maxPotAmount for what becomes WinningsLimit, and TableType for the betting
    // limit.
    const auto holdem = Read("HoldemTable",
                             R"({"game_name":"1","TableName":"Gold 25/50","smallBlind":25,"BigBlind":50,"minBuy":1000,)"
                             R"("maxBuy":5000,"maxPotAmount":250000,"TableType":"Pot Limit","TableFor":"Cash",)"
                             R"("Rake":"3","LobbyName":"HoldemTable"})",
                             6);
    ASSERT_TRUE(holdem);
    EXPECT_EQ(holdem->MinBuyIn, Decimal(1000));
    EXPECT_EQ(holdem->MaxBuyIn, Decimal(5000));
    EXPECT_EQ(holdem->WinningsLimit, Decimal(250000));
    EXPECT_EQ(holdem->Rules.Limit, BettingLimit::PotLimit);
    EXPECT_FALSE(holdem->PlayNow);
    // Six seats spread over the nine-seat layout.
    EXPECT_EQ(holdem->Seats, 6);
    EXPECT_EQ(holdem->LayoutSeats, 9);
    std::vector<int> positions;
    for (int seat = 0; seat < holdem->Seats; ++seat) positions.push_back(holdem->PositionOf(seat));
    // The expected positions equal seat × 9 / 6 rounded down: seat 1 gives 1.5 and so 1, seat 3
    // gives 4.5 and so 4, seat 5 gives 7.5 and so 7. No two seats share a position.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 3, 4, 6, 7}));

    const auto sitAndGo = Read("SitnGo",
                               R"({"game_name":"1","smallBlind":10,"BigBlind":20,"Enteryfees":100.0,"Winprice":540,)"
                               R"("TableFor":"Cash","Rake":"10","LobbyName":"SitnGo"})",
                               5);
    ASSERT_TRUE(sitAndGo);
    EXPECT_TRUE(sitAndGo->SitAndGo);
    EXPECT_EQ(sitAndGo->EntryFee, Decimal(100));
    EXPECT_EQ(sitAndGo->Prize, Decimal(540));
    // Unlike the six-seat table above, this one is not spread over nine places: its layout has as
    // many seats as the room.
    EXPECT_EQ(sitAndGo->LayoutSeats, 5);

    const auto privateTable =
        Read("PrivateTable", R"({"game_name":"1","smallBlind":30,"BigBlind":60,"Rake":"3","TableFor":"Cash"})", 5);
    ASSERT_TRUE(privateTable);
    EXPECT_TRUE(privateTable->PrivateTable);
    EXPECT_EQ(privateTable->RakePercent, Decimal(3));
    // No buy-in bounds are given for this room, and a missing maximum reads as zero without the
    // room being refused.
    EXPECT_TRUE(privateTable->MaxBuyIn.IsZero());

    // Pot limit comes without any property asking for it, and the room counts as both Omaha and
    // play-now.
    const auto omaha = Read("Omaha", R"({"smallBlind":"1","BigBlind":"2","TableFor":"Fun","GameType":"Omaha"})", 6);
    ASSERT_TRUE(omaha);
    EXPECT_TRUE(omaha->Omaha);
    EXPECT_TRUE(omaha->PlayNow);
    EXPECT_EQ(omaha->Rules.Limit, BettingLimit::PotLimit);
    EXPECT_EQ(omaha->Chips, ChipKind::Fun);
}

// Feeds in rooms that must be refused and checks that each leaves a warning with the expected
// words, so a room refused for a different reason fails the test too.
TEST(TableConfigTest, ARoomThatCannotBeATableIsRefusedWithALogLine) {
    struct Case {
        const char* lobby;
        const char* properties;
        const char* logged;
        // Lets rows leave the seat count out; only the last one sets it, to 1, to fall below the
        // two seats a table needs.
        int maxPlayers = 9;
    };
    // Several faults share one message: "not whole chips" covers blinds of zero, a small blind
    // above the big one (20 over 10) and a fraction such as 0.5. A wrong JSON type, such as true
    // or an object, and text that is no number, such as "ten", both read as "not an amount".
    const Case cases[] = {
        {"PlayNow", R"({"room_name":"AbCdE","game_name":"1"})", "names no blinds"},
        {"PlayNow", R"({"smallBlind":"5"})", "are both needed"},
        {"PlayNow", R"({"smallBlind":true,"BigBlind":"10"})", "\"smallBlind\" is not an amount"},
        {"HoldemTable", R"({"smallBlind":5,"BigBlind":{"v":10}})", "\"BigBlind\" is not an amount"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"ten"})", "\"BigBlind\" is not an amount"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10","TableFor":5})", "\"TableFor\" is not text"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10","TableFor":"Gold"})", "not Cash or Fun"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10","Rake":[3]})", "\"Rake\" is not an amount"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10","Rake":"120"})", "above 100 percent"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10","MinBuyIn":"-100"})", "\"MinBuyIn\" is below zero"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10","MinBuyIn":"500","MaxBuyIn":"100"})", "down to"},
        {"PrivateTable", R"({"smallBlind":0,"BigBlind":0})", "not whole chips"},
        {"PlayNow", R"({"smallBlind":"20","BigBlind":"10"})", "not whole chips"},
        {"PlayNow", R"({"smallBlind":"0.5","BigBlind":"1"})", "not whole chips"},
        {"SitnGo", R"({"smallBlind":10,"BigBlind":20,"Enteryfees":100})", "needs \"Enteryfees\" and \"Winprice\""},
        {"SitnGo", R"({"smallBlind":10,"BigBlind":20,"Enteryfees":"x","Winprice":540})", "\"Enteryfees\" is not"},
        {"HoldemTable", R"({"smallBlind":5,"BigBlind":10,"TableName":7})", "\"TableName\" is not text"},
        {"PlayNow", R"({"smallBlind":"5","BigBlind":"10"})", "two seats or more", 1},
    };
    for (const Case& tried : cases) {
        // A fresh capture for each row, made before Read runs, keeps a warning from an earlier row
        // from satisfying this one.
        LogCapture log;
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the printed
        // properties tell which row it was.
        EXPECT_FALSE(Read(tried.lobby, tried.properties, tried.maxPlayers)) << tried.properties;
        EXPECT_TRUE(log.Contains(tried.logged, LogLevel::Warning)) << tried.properties;
    }
}
