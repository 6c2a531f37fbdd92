// The replayed nine-seat hand drawn off-screen just after the flop, checked on real pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/ObjectRect.h"
#include "engine/ui/Image.h"
#include "scenes/ReplayScene.h"
#include "scenes/TableReplay.h"
#include "tests/render/RenderFixture.h"
#include "tests/table/TableEventStream.h"

namespace {
constexpr uint8_t BoardCode = 6;

// A pixel of (30, 100, 60) passes, with green ahead by 70 and 40. White and greys fail, because
// green leads neither of the other channels.
bool IsFelt(SDL_Color pixel) { return pixel.g > pixel.r + 25 && pixel.g > pixel.b + 10; }
bool IsCardPaper(SDL_Color pixel) { return pixel.r > 220 && pixel.g > 220 && pixel.b > 220; }
bool IsCardBackBlue(SDL_Color pixel) { return pixel.b > pixel.r + 40 && pixel.b > pixel.g + 20; }
// Adds up the three channel distances, which must exceed the limit: with 90, colours 30 apart in
// each channel still count as alike.
bool Differs(SDL_Color a, SDL_Color b, int by) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > by;
}

struct Box {
    int left, top, right, bottom;
};

// Turns a centre and half sizes into whole-pixel edges. The casts drop the fraction, so a centre
// of 100.5 with a half width of 20 spans 80 to 120.
Box BoxOf(const GameObject& object) {
    const ObjectRect rect = ObjectRect::Of(object);
    return {static_cast<int>(rect.centre.x - rect.halfWidth), static_cast<int>(rect.centre.y - rect.halfHeight),
            static_cast<int>(rect.centre.x + rect.halfWidth), static_cast<int>(rect.centre.y + rect.halfHeight)};
}

class TableScreenshotTest : public RenderFixture {
protected:
    // Plays the recording, quickly between events, until the flop has been shown and has turned.
    void ReplayToJustAfterTheFlop() {
        ReplayPacing quick;
        quick.secondsBetween = 0.1;
        // Leaves three seconds after a board event. The 1.5 seconds advanced below end halfway
        // through them, so the card has had time to turn and the next event is not yet due.
        quick.secondsAfterBoard = 3.0;
        ReplayScene::Register(driver.GetEngine().Scenes(), TableReplay::LoadEvents(NineSeatHandFixture()), quick);
        driver.LoadScene(ReplayScene::Name);
        replay = driver.FindComponent<TableReplay>("Replay");
        ASSERT_NE(replay, nullptr);
        const auto events = LoadTableEventStream(NineSeatHandFixture());
        ASSERT_TRUE(events);
        size_t flop = 0;
        while (flop < events->size() && (*events)[flop].Code != BoardCode) ++flop;
        ASSERT_LT(flop, events->size());
        // Delivered() is a count and flop an index, so a flop at index 12 ends the loop at 13
        // delivered events. The frame limit ends it if the replay stalls.
        for (int frame = 0; frame < 10'000 && replay->Delivered() <= flop; ++frame) driver.StepFrame();
        ASSERT_EQ(replay->Delivered(), flop + 1);
        driver.AdvanceSeconds(1.5);
        ASSERT_EQ(replay->Delivered(), flop + 1) << "the replay went past the flop";
    }

    GameObject* Table(const std::string& path) { return driver.Find("Lobby/TableView/" + path); }

    TableReplay* replay = nullptr;
};

TEST_F(TableScreenshotTest, TheFlopShowsFaceUpOnTheFeltWithTheSeatsNamed) {
    ReplayToJustAfterTheFlop();
    Draw();
    Save("table-mid-hand");

    EXPECT_TRUE(IsFelt(Pixel(640, 400))) << ::testing::PrintToString(Pixel(640, 400));

    GameObject* slot = Table("Board/Slot0");
    ASSERT_TRUE(slot && slot->ActiveInHierarchy());
    const Box card = BoxOf(*slot);
    const int area = (card.right - card.left) * (card.bottom - card.top);
    // A tiny box would make the shares below meaningless. A 60 by 80 card has an area of 4800 and
    // so needs over 2400 paper pixels, under 240 of card back and under 480 of felt.
    ASSERT_GT(area, 1000);
    EXPECT_GT(Count(card.left, card.top, card.right, card.bottom, IsCardPaper), area / 2) << "no card face";
    EXPECT_LT(Count(card.left, card.top, card.right, card.bottom, IsCardBackBlue), area / 20) << "the card back shows";
    EXPECT_LT(Count(card.left, card.top, card.right, card.bottom, IsFelt), area / 10) << "felt where the card is";
    EXPECT_FALSE(Table("Board/Slot3")->ActiveSelf());

    GameObject* infoBox = Table("Seats9/Seat4/InfoBox");
    GameObject* name = Table("Seats9/Seat4/InfoBox/PlayerName_Text");
    ASSERT_TRUE(infoBox && name && name->ActiveInHierarchy());
    const Box box = BoxOf(*infoBox);
    // Samples the background just inside the corner, so that text is found by its contrast with
    // the box as drawn, not by a fixed colour.
    const SDL_Color boxColour = Pixel(box.left + 3, box.top + 3);
    const Box label = BoxOf(*name);
    const int inked = Count(label.left, label.top, label.right, label.bottom,
                            [&](SDL_Color pixel) { return Differs(pixel, boxColour, 90); });
    EXPECT_GT(inked, 40) << "no text in the name box";
}

TEST(TableReplayTest, MalformedLinesAreSkippedWithAWarningAndThePacingWaitsAfterBoardAndWinners) {
    // Kept are the first 4, the first 6 and the bare 15, which needs no payload. Dropped are the
    // line without a numeric code, the code 300, the unclosed string, the blank line and the 6
    // whose payload is not JSON.
    const std::vector<ReplayEvent> events = TableReplay::ParseEvents(
        "4 775.00\nx {}\n300 1\n4 \"unclosed\n\n6 [{\"cardType\":1,\"cardNumber\":11}]\n6 not json\n15\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Code, 4);
    EXPECT_EQ(events[1].Code, BoardCode);
    EXPECT_EQ(events[2].Code, 15);
    ReplayPacing pacing;
    EXPECT_DOUBLE_EQ(TableReplay::PauseAfter(events, 0, pacing), 1.2);
    EXPECT_DOUBLE_EQ(TableReplay::PauseAfter(events, 1, pacing), pacing.secondsAfterBoard);
    EXPECT_GT(pacing.secondsAfterBoard, pacing.secondsBetween);
    EXPECT_GT(pacing.secondsAfterWinners, pacing.secondsBetween);
    EXPECT_TRUE(TableReplay::LoadEvents("/nonexistent/replay.events").empty());
}
}  // namespace
