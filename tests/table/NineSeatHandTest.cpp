/*
 * Replays the recorded nine-seat hand and checks that its events decode and that its totals agree,
 * then checks that the stream loader refuses malformed files. The first test walks the events
 * once, collecting player count, board sizes, pots and winnings, and compares them at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/table/TableEventStream.h"

namespace {
// The recorded hand is shared with the table's replay tests, so its contents must hold together.
TEST(NineSeatHand, EveryEventDecodesAndTheChipsAddUp) {
    LogCapture log;
    const auto events = LoadTableEventStream(NineSeatHandFixture());
    ASSERT_TRUE(events);
    std::vector<size_t> boards;
    Decimal lastPots;
    Decimal won;
    size_t players = 0;
    for (const auto& recorded : *events) {
        const auto decoded = TableEvent::Decode(recorded.Code, recorded.Content);
        ASSERT_TRUE(decoded.Event) << static_cast<int>(recorded.Code) << ": " << decoded.Failure;
        const TableEvent& event = *decoded.Event;
        // A new player also decodes to a list of players, so the code is checked too; otherwise a
        // later arrival would overwrite the count.
        if (const auto* seated = event.Get<std::vector<PlayerInfo>>(); seated && event.Code == Handler::PlayerInfo) {
            players = seated->size();
        }
        if (const auto* board = event.Get<std::vector<CommunityCards>>()) boards.push_back(board->size());
        if (const auto* pots = event.Get<std::vector<PotAmountCollection>>()) {
            // Each pot event replaces the previous total, while winnings below accumulate over the
            // winner events.
            lastPots = 0;
            for (const auto& pot : *pots) lastPots += pot.PotValue;
        }
        if (const auto* winners = event.Get<std::vector<WinnerInFo>>()) {
            for (const auto& winner : *winners) won += winner.WinAmount;
        }
    }
    EXPECT_EQ(players, 9u);
    EXPECT_EQ(boards, (std::vector<size_t>{3, 4, 5}));
    EXPECT_EQ(lastPots.ToString(), "2499");
    EXPECT_EQ(won, lastPots);
    EXPECT_FALSE(log.Contains("", LogLevel::Warning));
}

TEST(NineSeatHand, AMalformedStreamIsRefusedWithTheLineNumber) {
    const ScopedTempDir dir;
    const struct {
        const char* text;
        const char* line;
    } cases[] = {{"4 775.00\nx {}\n", "line 2"}, {"4 775.00\n\n7 {}\n16 \"unclosed\n", "line 4"}, {"300 1\n", "line 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded.
        std::ofstream(dir.File("bad.events")) << c.text;
        LogCapture log;
        EXPECT_FALSE(LoadTableEventStream(dir.File("bad.events")));
        EXPECT_TRUE(log.Contains(c.line, LogLevel::Warning));
    }
}
}  // namespace
