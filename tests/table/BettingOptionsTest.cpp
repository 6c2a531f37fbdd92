// The betting controls on their own: which buttons a turn shows, their labels, the two rows and the
// pre-bet toggles, and the pop-in on the manual clock. What the buttons send is in
// BettingOptionsTableTest.cpp, on a whole table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "scenes/BettingControlsBuilder.h"
#include "table/BettingOptions.h"
#include "tests/support/HeadlessDriver.h"

namespace {
Decimal Amount(const char* text) { return *Decimal::Parse(text); }

struct BettingOptionsTest : ::testing::Test {
    HeadlessDriver driver;
    BettingOptions* options = nullptr;

    // Builds just the controls, under an object named Table because At starts its paths with that
    // name. The instance is read after the build, which is expected to have set it.
    void SetUp() override {
        GameObject* table = GameObject::Create("Table");
        table->SetSize(1280.f, 720.f);
        table->SetLocalPosition({640.f, 360.f, 0.f});
        BuildBettingControls(table);
        options = BettingOptions::instance;
        ASSERT_NE(options, nullptr);
    }

    GameObject* At(const std::string& path) { return driver.Find("Table/BettingControls/" + path); }
    // Asks for activity in the hierarchy, so a button inside a hidden row counts as not shown even
    // if its own flag is on. A missing object also gives false.
    bool Shown(const std::string& path) {
        GameObject* object = At(path);
        return object && object->ActiveInHierarchy();
    }
    std::string AmountLabel(const std::string& button) {
        return At("BetOptions/" + button + "/Caption/Amount")->GetComponent<Text>()->text;
    }
    // The action buttons shown, in row order.
    std::vector<std::string> ShownActions() {
        // Confirm is in the list although no turn offers it, so that one left showing would break
        // the comparison with the expected buttons.
        std::vector<std::string> shown;
        for (const char* name : {"Fold", "Check", "Call", "Bet", "Raise", "AllIn", "Confirm"}) {
            if (Shown(std::string("BetOptions/") + name)) shown.push_back(name);
        }
        return shown;
    }
    std::vector<std::string> ShownMarks() {
        std::vector<std::string> shown;
        for (const char* name : {"BeforeCheck_Fold", "BeforeCheck", "BeforeCall", "BeforeFold"}) {
            if (Shown(std::string("PreBetOptions/") + name + "/CheckMark")) shown.push_back(name);
        }
        return shown;
    }
    // HandleBetOptions(true) switches to the action row, then InitializeBetOptions picks its
    // buttons. The balance is 1000, the small blind 10 and the pot 100, so tests vary just the
    // offers and the minimum. A pre-bet choice still pending from before is not cleared here.
    void OwnTurn(bool canCall, bool canCheck, bool canBet, bool canAll, bool canRaise, const Decimal& minBet = 40) {
        options->HandleBetOptions(true);
        options->InitializeBetOptions(1000, 10, canCall, canCheck, canBet, true, canAll, canRaise, minBet, 1000, 100);
    }
};

TEST_F(BettingOptionsTest, TurnShowsExactlyTheOfferedActionsAndFoldAlways) {
    struct Case {
        bool call, check, bet, all, raise;
        std::vector<std::string> shown;
    };
    // The rows run on one set of controls without a reset, so a turn must also hide what the one
    // before showed: the fourth has to take away Check, Bet and AllIn from the third.
    const std::vector<Case> cases = {
        {false, false, false, false, false, {"Fold"}},
        {true, false, false, true, true, {"Fold", "Call", "Raise", "AllIn"}},
        {false, true, true, true, false, {"Fold", "Check", "Bet", "AllIn"}},
        {true, false, false, false, false, {"Fold", "Call"}},
        {false, false, false, true, false, {"Fold", "AllIn"}},
        {true, true, true, true, true, {"Fold", "Check", "Call", "Bet", "Raise", "AllIn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "call " << c.call << " check " << c.check << " bet " << c.bet
                                          << " all " << c.all << " raise " << c.raise);
        OwnTurn(c.call, c.check, c.bet, c.all, c.raise);
        EXPECT_EQ(ShownActions(), c.shown);
        EXPECT_FALSE(Shown("PreBetOptions"));
    }
}

TEST_F(BettingOptionsTest, CallAndAllInShowTheRupeeSignAndTheShortForm) {
    struct Case {
        const char* minBet;
        std::string label;
    };
    // The short form divides by 1,000 for k, by 100,000 for L and by 10,000,000 for C, so 250000
    // becomes 2.5L. 12.345 lies halfway and goes to the even 12.34, whereas 12.355 goes up to
    // 12.36. The sign is a literal of its own because a hex escape takes in the hex digits that
    // follow it, and the 10 would be read as part of it.
    const std::vector<Case> cases = {
        {"0", "\xE2\x82\xB9" "10"},  // no minimum: the small blind
        {"1500", "\xE2\x82\xB9" "1.5k"},
        {"250000", "\xE2\x82\xB9" "2.5L"},
        {"12.345", "\xE2\x82\xB9" "12.34"},  // below 1,000: two decimals, ties to even
        {"12.355", "\xE2\x82\xB9" "12.36"},
        {"25000000", "\xE2\x82\xB9" "2.5C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minBet);
        OwnTurn(true, false, false, true, false, Amount(c.minBet));
        EXPECT_EQ(AmountLabel("Call"), c.label);
    }
    EXPECT_EQ(BettingOptions::ConvertTostring(100000), "1L");
}

// All-in puts in the whole balance, so that is what its button says; the call amount is Call's.
TEST_F(BettingOptionsTest, AllInIsLabelledWithTheBalance) {
    // 800.505 is halfway between 800.50 and 800.51 and goes to the even digit. The minimum of 800
    // stays below both balances, so a label that used the call amount would be noticed.
    for (const auto& [balance, label] :
         {std::pair{"5000", "\xE2\x82\xB9" "5k"}, {"800.505", "\xE2\x82\xB9" "800.50"}}) {
        SCOPED_TRACE(balance);
        options->HandleBetOptions(true);
        options->InitializeBetOptions(Amount(balance), 10, true, false, false, true, true, false, 800, 1000, 100);
        EXPECT_EQ(AmountLabel("AllIn"), label);
        EXPECT_EQ(AmountLabel("Call"), "\xE2\x82\xB9" "800");
    }
}

// The zero is replaced before it is stored: MinBet and the amount selected at the start both
// become 5, so later steps do not start from zero.
TEST_F(BettingOptionsTest, MinimumZeroFallsBackToTheSmallBlind) {
    options->InitializeBetOptions(1000, 5, true, false, false, true, false, true, 0, 1000, 100);
    EXPECT_EQ(options->MinBet, 5);
    EXPECT_EQ(options->CurrentSelectedBetAmount, 5);
    EXPECT_EQ(options->SmallBlind, 5);
    EXPECT_EQ(options->FullPot, 100);
}

TEST_F(BettingOptionsTest, ButtonsAndConfirmPopInOverTheSpeed) {
    OwnTurn(true, false, true, false, false);
    GameObject* call = At("BetOptions/Call");
    // Buttons are already active at scale zero, so visibility checks pass before the pop-in has
    // moved.
    EXPECT_EQ(call->LocalScale(), Vector3::Zero());
    driver.AdvanceSeconds(0.05);
    EXPECT_GT(call->LocalScale().x, 0.f);
    EXPECT_LT(call->LocalScale().x, 1.f);
    driver.AdvanceSeconds(0.07);
    EXPECT_EQ(call->LocalScale(), Vector3::One());

    EXPECT_TRUE(driver.Click("Table/BettingControls/BetOptions/Bet"));
    GameObject* confirm = At("BetOptions/Confirm");
    EXPECT_TRUE(confirm->ActiveInHierarchy());
    EXPECT_FALSE(Shown("BetOptions/Bet"));
    EXPECT_EQ(confirm->LocalScale(), Vector3::Zero());
    driver.AdvanceSeconds(0.12);
    // Confirm ends at 0.85, not at full size like Call, so the two pop-ins need different targets.
    EXPECT_EQ(confirm->LocalScale(), (Vector3{0.85f, 0.85f, 0.85f}));
}

// Repeated turns of others leave a visible row as it is, while a row that was hidden comes back
// without marks. The choice itself is kept apart from the marks and survives both.
TEST_F(BettingOptionsTest, OthersTurnsShowThePreBetRowAfreshOnlyWhenItIsHidden) {
    options->HandleBetOptions(false);
    EXPECT_TRUE(Shown("PreBetOptions"));
    EXPECT_FALSE(Shown("BetOptions"));
    GameObject* toggle = At("PreBetOptions/BeforeCall");
    EXPECT_EQ(toggle->LocalScale(), Vector3::Zero());
    driver.AdvanceSeconds(0.12);
    EXPECT_EQ(toggle->LocalScale(), Vector3::One());

    ASSERT_TRUE(driver.Click("Table/BettingControls/PreBetOptions/BeforeCall"));
    options->HandleBetOptions(false);  // still shown: the mark stays, no new pop-in
    EXPECT_EQ(ShownMarks(), std::vector<std::string>{"BeforeCall"});
    EXPECT_EQ(toggle->LocalScale(), Vector3::One());

    // HideBothBet_PreBet_Options takes away the rows but not the choice, unlike
    // HandleBetOptionsOnGameOver, which resets it to None.
    options->HideBothBet_PreBet_Options();  // a turn was stopped
    options->HandleBetOptions(false);
    EXPECT_TRUE(ShownMarks().empty());
    EXPECT_EQ(options->AssignedBetOption, assignedBetOption::Call);  // the choice outlives its mark
}

TEST_F(BettingOptionsTest, PreBetTogglesKeepOneMarkAndASecondPressClearsIt) {
    options->HandleBetOptions(false);
    const std::string row = "Table/BettingControls/PreBetOptions/";
    ASSERT_TRUE(driver.Click(row + "BeforeCheck"));
    EXPECT_EQ(options->AssignedBetOption, assignedBetOption::Check);
    EXPECT_EQ(ShownMarks(), std::vector<std::string>{"BeforeCheck"});

    ASSERT_TRUE(driver.Click(row + "BeforeCheck_Fold"));
    EXPECT_EQ(options->AssignedBetOption, assignedBetOption::Check_Fold);
    EXPECT_EQ(ShownMarks(), std::vector<std::string>{"BeforeCheck_Fold"});

    ASSERT_TRUE(driver.Click(row + "BeforeCheck_Fold"));
    EXPECT_EQ(options->AssignedBetOption, assignedBetOption::None);
    EXPECT_TRUE(ShownMarks().empty());

    ASSERT_TRUE(driver.Click(row + "BeforeFold"));
    // A name outside the pre-bet choices must neither replace nor clear the fold already held.
    options->OnClickPreBetOptions("Raise");  // not a pre-bet choice
    EXPECT_EQ(options->AssignedBetOption, assignedBetOption::Fold);
    EXPECT_EQ(ShownMarks(), std::vector<std::string>{"BeforeFold"});
}

TEST_F(BettingOptionsTest, EndOfHandClearsTheChoiceAndHidesBothRows) {
    options->HandleBetOptions(false);
    ASSERT_TRUE(driver.Click("Table/BettingControls/PreBetOptions/BeforeFold"));
    options->HandleBetOptionsOnGameOver();
    EXPECT_EQ(options->AssignedBetOption, assignedBetOption::None);
    EXPECT_FALSE(Shown("PreBetOptions"));
    EXPECT_FALSE(Shown("BetOptions"));

    OwnTurn(true, false, false, false, false);  // nothing is carried out
    // A fold still pending would have been carried out at this point and the action row hidden
    // again.
    EXPECT_TRUE(Shown("BetOptions"));
    EXPECT_EQ(ShownActions(), (std::vector<std::string>{"Fold", "Call"}));
}

TEST_F(BettingOptionsTest, PreBetChoiceThatTheTurnDoesNotOfferWaits) {
    struct Case {
        const char* toggle;
        assignedBetOption choice;
        bool call, check, all;
    };
    // AllIn is offered in both cases, so the controls must not put it in place of the choice that
    // is missing.
    const std::vector<Case> cases = {
        {"BeforeCall", assignedBetOption::Call, false, true, true},
        {"BeforeCheck", assignedBetOption::Check, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        // Without this reset the Call left pending by the first case would still be held when the
        // second begins.
        options->HandleBetOptionsOnGameOver();
        options->HandleBetOptions(false);
        ASSERT_TRUE(driver.Click(std::string("Table/BettingControls/PreBetOptions/") + c.toggle));
        OwnTurn(c.call, c.check, false, c.all, false);
        EXPECT_EQ(options->AssignedBetOption, c.choice);
        EXPECT_TRUE(Shown("BetOptions"));
        EXPECT_FALSE(Shown("PreBetOptions"));
    }
}
}  // namespace
