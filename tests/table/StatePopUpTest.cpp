/*
 * Opens a full table and works the hand history panel through its buttons, checking visibility,
 * position and text. Entries written through GamePlay gather in its history string, which the
 * panel shows when opened and follows while open. The slide takes time, so the tests advance the
 * clock before reading a final position.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "table/GamePlay.h"
#include "table/StatePopUp.h"
#include "tests/support/TableFixture.h"

namespace {
struct HandHistoryPanel : ::testing::Test {
    TableFixture table;
    StatePopUp* states = nullptr;

    void SetUp() override {
        table.Open();
        states = table.gamePlay->States->GetComponent<StatePopUp>();
        ASSERT_NE(states, nullptr);
    }
    // The assertion ends only this helper, so after a click that finds no target the calling test
    // carries on with a recorded failure.
    void Click(const std::string& path) { ASSERT_TRUE(table.driver.Click("Lobby/TableView/" + path)) << path; }
    float X() const { return states->gameObject().Position().x; }
};

TEST_F(HandHistoryPanel, StartsClosedWithOnlyTheOpenButton) {
    EXPECT_FALSE(states->IsStatePopUpVisible);
    EXPECT_EQ(states->gameObject().Position(), states->OuterPt->Position());
    EXPECT_TRUE(table.Shown("States/OpenBtn"));
    EXPECT_FALSE(table.Shown("States/CloseBtn"));
}

TEST_F(HandHistoryPanel, HistoryButtonSlidesThePanelInAndOutOnTheClock) {
    table.gamePlay->WriteInStates("Asha   SmallBlind : 5");
    Click("States/OpenBtn");
    EXPECT_TRUE(states->IsStatePopUpVisible);
    // Each entry is written with a line break before it, so even the first one starts with an
    // empty line.
    EXPECT_EQ(states->TextFile->text, "\nAsha   SmallBlind : 5");
    EXPECT_FALSE(table.Shown("States/OpenBtn"));
    EXPECT_TRUE(table.Shown("States/CloseBtn"));

    const float outer = states->OuterPt->Position().x;
    const float inner = states->InnerPt->Position().x;
    // Partway through, the panel must be strictly between its two points. This shows that it
    // slides instead of jumping, and that the open position has the larger x.
    table.driver.AdvanceSeconds(0.1);
    EXPECT_GT(X(), outer);
    EXPECT_LT(X(), inner);
    // A total of 0.25 s is enough for the panel to land exactly on the inner point.
    table.driver.AdvanceSeconds(0.15);
    EXPECT_EQ(states->gameObject().Position(), states->InnerPt->Position());

    table.gamePlay->WriteInStates("Dev    Call : 10");
    EXPECT_EQ(states->TextFile->text, table.gamePlay->StatesString) << "an open panel follows new entries";

    Click("States/CloseBtn");
    EXPECT_FALSE(states->IsStatePopUpVisible);
    EXPECT_TRUE(table.Shown("States/OpenBtn"));
    EXPECT_FALSE(table.Shown("States/CloseBtn"));
    table.driver.AdvanceSeconds(0.25);
    EXPECT_EQ(states->gameObject().Position(), states->OuterPt->Position());
}

// A hand writes more lines than the panel holds: they scroll within it, the newest in sight.
TEST_F(HandHistoryPanel, ALongHistoryScrollsInsideThePanelToItsNewestLine) {
    const GameObject& view = states->TextView->gameObject();
    const GameObject& lines = states->TextFile->gameObject();
    // Position is taken as the centre, and y grows downwards, so the top edge is half the height
    // less than y.
    const auto top = [](const GameObject& object) { return object.Position().y - object.Height() / 2.f; };
    const auto bottom = [](const GameObject& object) { return object.Position().y + object.Height() / 2.f; };

    table.gamePlay->WriteInStates("Asha   SmallBlind : 5");
    Click("States/OpenBtn");
    table.driver.AdvanceSeconds(0.25);
    EXPECT_FLOAT_EQ(top(lines), top(view));  // a short history starts at the top
    EXPECT_LT(bottom(lines), bottom(view));

    // Forty more lines make the text taller than the view; only then can the bottom edges show
    // whether it scrolled.
    for (int i = 0; i < 40; ++i) table.gamePlay->WriteInStates("Dev    Call : " + std::to_string(i));
    EXPECT_GT(lines.Height(), view.Height());
    EXPECT_NEAR(bottom(lines), bottom(view), 0.01f);  // the newest line at the bottom of the view
    Click("States/CloseBtn");
    // Leaves the view away from the newest line, so the last check passes only if reopening
    // scrolls down again.
    states->TextView->SetNormalizedPosition(0.f, 1.f);  // scrolled back up, then shut
    Click("States/OpenBtn");
    table.driver.AdvanceSeconds(0.25);
    EXPECT_NEAR(bottom(lines), bottom(view), 0.01f);
}

TEST_F(HandHistoryPanel, OpeningShowsTheWholeHistoryOfTheTable) {
    // Sets the history directly instead of through WriteInStates, so the text can reach the panel
    // only by the opening itself.
    table.gamePlay->StatesString = "\nRavi   BigBlind : 10\nAsha  Fold";
    Click("States/OpenBtn");
    EXPECT_EQ(states->TextFile->text, "\nRavi   BigBlind : 10\nAsha  Fold");
}
}  // namespace
