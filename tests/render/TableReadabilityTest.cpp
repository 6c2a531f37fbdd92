// What the table writes must read on real pixels: the table's message line, the won amounts over
// cards and pictures, and the hand history inside its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/ObjectRect.h"
#include "engine/ui/Text.h"
#include "scenes/LayoutKit.h"
#include "scenes/ReplayScene.h"
#include "scenes/TableReplay.h"
#include "table/StatePopUp.h"
#include "tests/render/RenderFixture.h"

namespace {
std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "table" / "fixtures" / name;
}

struct Box {
    int left, top, right, bottom;
};

Box BoxOf(const GameObject& object) {
    const ObjectRect rect = ObjectRect::Of(object);
    return {static_cast<int>(rect.centre.x - rect.halfWidth), static_cast<int>(rect.centre.y - rect.halfHeight),
            static_cast<int>(rect.centre.x + rect.halfWidth), static_cast<int>(rect.centre.y + rect.halfHeight)};
}

int Distance(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class TableReadabilityTest : public RenderFixture {
protected:
    void Replay(const std::string& fixture, const ReplayPacing& pacing = {}) {
        ReplayScene::Register(driver.GetEngine().Scenes(), TableReplay::LoadEvents(Fixture(fixture)), pacing);
        driver.LoadScene(ReplayScene::Name);
        replay = driver.FindComponent<TableReplay>("Replay");
        ASSERT_NE(replay, nullptr);
    }
    GameObject* Table(const std::string& path) { return driver.Find("Lobby/TableView/" + path); }
    // Pixels of `box` that stand out from `background` as text does.
    int Ink(const Box& box, SDL_Color background) {
        return Count(box.left, box.top, box.right, box.bottom,
                     [&](SDL_Color pixel) { return Distance(pixel, background) > 240; });
    }

    TableReplay* replay = nullptr;
};

TEST_F(TableReadabilityTest, TheMessageLineReadsOnceFadedIn) {
    ReplayPacing slow;
    slow.secondsBetween = 5.0;
    Replay("sitngo_start.events", slow);
    driver.AdvanceSeconds(7.5);  // the seating list at 5 seconds, then the whole fade-in
    GameObject* panel = Table("MessageToast/Panel");
    GameObject* text = Table("MessageToast/Panel/Text");
    ASSERT_TRUE(panel && text && text->ActiveInHierarchy());
    Draw();
    Save("table-message-line");
    const Box line = BoxOf(*panel);
    const SDL_Color background = Pixel(line.left + 30, (line.top + line.bottom) / 2);
    EXPECT_GT(Ink(BoxOf(*text), background), 300) << "the text has the panel's colour";
}
// A whole hand's history, opened after the showdown: its lines stay inside the panel, under
// the title, the newest one in sight, on an opaque panel.
TEST_F(TableReadabilityTest, TheHandHistoryScrollsInsideItsOpaquePanel) {
    ReplayPacing quick;
    quick.secondsBetween = 0.1;
    quick.secondsAfterBoard = 1.0;
    quick.secondsAfterWinners = 30.0;
    Replay("nine_seat_hand.events", quick);
    const std::vector<ReplayEvent> events = TableReplay::LoadEvents(Fixture("nine_seat_hand.events"));
    size_t winners = 0;
    while (winners < events.size() && events[winners].Code != 14) ++winners;
    for (int frame = 0; frame < 20'000 && replay->Delivered() <= winners; ++frame) driver.StepFrame();
    ASSERT_TRUE(driver.Click("Lobby/TableView/States/OpenBtn"));
    driver.AdvanceSeconds(1.0);
    GameObject* panel = Table("States");
    GameObject* title = Table("States/Title");
    auto* states = driver.FindComponent<StatePopUp>("Lobby/TableView/States");
    ASSERT_TRUE(panel && title && states && states->TextFile);
    Text& lines = *states->TextFile;
    ASSERT_GT(std::count(lines.text.begin(), lines.text.end(), '\n'), 25);
    Draw();
    Save("table-hand-history");

    // The history's own pixels: the table drawn with it, against the table drawn without it.
    std::vector<SDL_Color> with;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) with.push_back(Pixel(x, y));
    }
    const std::string text = lines.text;
    lines.text.clear();
    Draw();
    lines.text = text;
    // Its place: the panel under the title.
    const Box shown = BoxOf(*panel);
    const Box place{shown.left, BoxOf(*title).bottom, shown.right, shown.bottom};
    int outside = 0;
    int newest = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            if (Distance(with[static_cast<size_t>(y * 1280 + x)], Pixel(x, y)) == 0) continue;
            const bool inPlace = x >= place.left && x < place.right && y >= place.top && y < place.bottom;
            if (!inPlace) ++outside;
            if (inPlace && y >= place.bottom - 40) ++newest;
        }
    }
    EXPECT_EQ(outside, 0) << "history lines over the title or beyond the panel";
    EXPECT_GT(newest, 30) << "the newest line is not in sight";
    // Nothing of the table shows through the panel.
    const SDL_Color blank = Pixel(place.right - 16, place.top + 16);
    EXPECT_TRUE(Near(blank, LayoutKit::PanelDark, 1)) << ::testing::PrintToString(blank);
}

// Won amounts land on the winners' pictures, next to their face-up cards.
TEST_F(TableReadabilityTest, WonAmountsReadOverPicturesAndCards) {
    ReplayPacing quick;
    quick.secondsBetween = 0.1;
    quick.secondsAfterBoard = 1.0;
    Replay("nine_seat_hand.events", quick);
    const std::vector<ReplayEvent> events = TableReplay::LoadEvents(Fixture("nine_seat_hand.events"));
    size_t winners = 0;
    while (winners < events.size() && events[winners].Code != 14) ++winners;
    ASSERT_LT(winners, events.size());
    for (int frame = 0; frame < 20'000 && replay->Delivered() <= winners; ++frame) driver.StepFrame();
    driver.AdvanceSeconds(3.8);  // the amounts wait 3 seconds, then fly in for 0.6
    Draw();
    Save("table-won-amounts");
    for (const char* seat : {"Seat1", "Seat2"}) {  // Asha and Vikram, who split the pot
        SCOPED_TRACE(seat);
        GameObject* text = Table(std::string("Seats9/") + seat + "/WinAnimation/CollectWinAmt/WinAmount_Text");
        ASSERT_TRUE(text && text->ActiveInHierarchy());
        const Box box = BoxOf(*text);
        const int area = (box.right - box.left) * (box.bottom - box.top);
        const int paper = Count(box.left, box.top, box.right, box.bottom,
                                [](SDL_Color pixel) { return pixel.r > 200 && pixel.g > 200 && pixel.b > 200; });
        EXPECT_LT(paper, area / 50) << "the amount lies on white";
        const SDL_Color backing = Pixel(box.left + 6, (box.top + box.bottom) / 2);
        EXPECT_GT(Ink(box, backing), 60) << "no amount to read";
    }
}
}  // namespace
