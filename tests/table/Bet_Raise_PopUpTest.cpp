// The amount chooser: its bounds, the plus and minus step, the pot shortcuts and the slide on the
// manual clock. What Confirm sends is in BettingOptionsTableTest.cpp, on a whole table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/BettingControlsBuilder.h"
#include "table/Bet_Raise_PopUp.h"
#include "table/BettingOptions.h"
#include "tests/support/HeadlessDriver.h"

namespace {
// Dereferences the parse result unchecked, so pass well-formed numbers. Text is used where the
// written decimals matter, as in "10.00".
Decimal Amount(const char* text) { return *Decimal::Parse(text); }

// Builds just the betting controls under a bare "Table" object, without GamePlay. Tests reach the
// chooser in two ways: Open goes through the action row like a player, while a direct call of
// ShowBet_RaisePopUp sets the amounts without that detour.
struct Bet_Raise_PopUpTest : ::testing::Test {
    HeadlessDriver driver;
    BettingOptions* options = nullptr;
    Bet_Raise_PopUp* chooser = nullptr;
    const std::string path = "Table/BettingControls/Raise_Bet_PopUp/";

    void SetUp() override {
        GameObject* table = GameObject::Create("Table");
        table->SetSize(1280.f, 720.f);
        table->SetLocalPosition({640.f, 360.f, 0.f});
        BuildBettingControls(table);
        // Building the controls is what fills the static instance. Should it be null, the ASSERT
        // in SetUp keeps the test body from running.
        options = BettingOptions::instance;
        ASSERT_NE(options, nullptr);
        chooser = options->Raise_Bet_PopUp->GetComponent<Bet_Raise_PopUp>();
        ASSERT_NE(chooser, nullptr);
    }

    // The local turn, then a press on Bet or Raise.
    void Open(const char* betType, const Decimal& balance, const Decimal& smallBlind, const Decimal& minBet,
              const Decimal& maxBet, const Decimal& pot) {
        options->HandleBetOptions(true);
        options->InitializeBetOptions(balance, smallBlind, false, false, true, true, true, true, minBet, maxBet, pot);
        // An ASSERT in a helper returns from the helper alone; the calling test is marked as
        // failed but carries on.
        ASSERT_TRUE(driver.Click(std::string("Table/BettingControls/BetOptions/") + betType));
    }
    Slider& BetSlider() { return *chooser->BetSlider; }
    std::string Shown() { return chooser->SelectedAmount_Text->text; }
    bool Enabled(const char* button) { return driver.FindComponent<Button>(path + button)->interactable; }
    // Clicks through the driver, so a disabled button gives false, which the test of the limits
    // relies on.
    bool Press(const char* button) { return driver.Click(path + button); }
};

TEST_F(Bet_Raise_PopUpTest, RaiseStartsOneBigBlindAboveTheMinimumAndStopsAtTheBalance) {
    Open("Raise", 300, 10, 40, 1000, 100);
    EXPECT_TRUE(chooser->gameObject().ActiveInHierarchy());
    EXPECT_EQ(chooser->BetType, "Raise");
    EXPECT_EQ(chooser->IncrementRatio, 20);
    // The minimum is 40 plus the big blind of 2 * 10, so 60. The maximum is the smaller of the
    // balance, 300, and the highest bet, 1000.
    EXPECT_EQ(BetSlider().MinValue(), 60.f);
    EXPECT_EQ(BetSlider().MaxValue(), 300.f);
    EXPECT_EQ(BetSlider().Value(), 60.f);
    EXPECT_EQ(chooser->CurrentSelectedAmount, 60);
    EXPECT_EQ(Shown(), "60");
    EXPECT_FALSE(Enabled("MinuesButton"));

    ASSERT_TRUE(Press("AllInButton"));
    EXPECT_EQ(BetSlider().Value(), 300.f);
    EXPECT_EQ(Shown(), "300");
    EXPECT_FALSE(Enabled("PlusButton"));
    EXPECT_TRUE(Enabled("MinuesButton"));
    EXPECT_EQ(chooser->BetType, "Raise");  // all-in from the chooser still goes out as a raise
}

TEST_F(Bet_Raise_PopUpTest, BetStartsAtTheMinimumAndBelowTheBalanceAtTheMaximum) {
    Open("Bet", 5000, 10, 40, 1000, 100);
    EXPECT_EQ(chooser->BetType, "Bet");
    // Unlike a raise, a bet adds no big blind to the minimum of 40. Here the highest bet, 1000, is
    // below the balance of 5000 and sets the upper end.
    EXPECT_EQ(BetSlider().MinValue(), 40.f);
    EXPECT_EQ(BetSlider().MaxValue(), 1000.f);
    EXPECT_EQ(Shown(), "40");
}

// A shortcut is enabled when its amount fits between the lowest bet and the balance. With a pot of
// 100, half is 50 and full is 100: a minimum of 60 rules out half but not full, and a balance of
// 60 does the reverse.
TEST_F(Bet_Raise_PopUpTest, PotShortcutsNeedTheBalanceAndALowEnoughMinimum) {
    struct Case {
        const char* balance;
        const char* minBet;
        bool half, full;
    };
    const std::vector<Case> cases = {
        {"60", "20", true, false},   // pot 100: half affordable, full not
        {"40", "20", false, false},  // neither affordable
        {"500", "20", true, true},
        {"500", "60", false, true},  // lowest amount above half the pot
        {"500", "120", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "balance " << c.balance << " min " << c.minBet);
        chooser->ShowBet_RaisePopUp(Amount(c.balance), 20, Amount(c.minBet), 1000, 100, "Bet");
        EXPECT_EQ(Enabled("HalfPotButton"), c.half);
        EXPECT_EQ(Enabled("FullPotButton"), c.full);
    }
}

TEST_F(Bet_Raise_PopUpTest, HalfAndFullPotChooseFromThePotWithinTheSliderRange) {
    Open("Bet", 1000, 10, 20, 300, 1000);
    ASSERT_TRUE(Press("HalfPotButton"));
    EXPECT_EQ(Shown(), "300");  // 500 clamped to the maximum
    EXPECT_EQ(chooser->CurrentSelectedAmount, 300);
    EXPECT_TRUE(Enabled("MinuesButton"));

    // Half of 150.50 is 75.25, so the shortcut keeps cents instead of rounding to whole steps. The
    // full pot shows as "150.5", without the trailing zero.
    chooser->ShowBet_RaisePopUp(1000, 20, 20, 1000, Amount("150.50"), "Bet");
    ASSERT_TRUE(Press("HalfPotButton"));
    EXPECT_EQ(Shown(), "75.25");
    ASSERT_TRUE(Press("FullPotButton"));
    EXPECT_EQ(Shown(), "150.5");
    EXPECT_TRUE(Enabled("PlusButton"));  // the maximum lies above the pot

    // The balance caps the slider at 150, which equals the pot, so the full-pot press lands on the
    // maximum and Plus has to go off.
    chooser->ShowBet_RaisePopUp(150, 20, 20, 1000, 150, "Bet");
    ASSERT_TRUE(Press("FullPotButton"));
    EXPECT_FALSE(Enabled("PlusButton"));  // the pot is all there is
}

// All-in leaves Plus disabled, and the same chooser object is used again, so opening it has to set
// the button states afresh. The last call covers a range of zero width, where lowest and highest
// amount are both 20.
TEST_F(Bet_Raise_PopUpTest, ReopenedAfterAllInThePlusButtonWorksAgain) {
    Open("Bet", 1000, 10, 20, 300, 1000);
    ASSERT_TRUE(Press("AllInButton"));
    EXPECT_FALSE(Enabled("PlusButton"));
    Open("Bet", 1000, 10, 20, 300, 1000);
    EXPECT_EQ(Shown(), "20");
    EXPECT_TRUE(Enabled("PlusButton"));
    ASSERT_TRUE(Press("PlusButton"));
    EXPECT_EQ(Shown(), "21");
    chooser->ShowBet_RaisePopUp(20, 20, 20, 1000, 100, "Bet");  // the balance is the lowest amount
    EXPECT_FALSE(Enabled("PlusButton"));
}

// After all-in the slider stands at 300, and the pot of 1000 is clamped to 300 as well, so its
// value does not change. An amount corrected only by a change of the slider would stay at 1000;
// this test guards against that.
TEST_F(Bet_Raise_PopUpTest, ShortcutAtTheCurrentValueStillEndsClamped) {
    Open("Bet", 1000, 10, 20, 300, 1000);
    ASSERT_TRUE(Press("AllInButton"));
    ASSERT_TRUE(Press("FullPotButton"));  // the slider stays at 300, and so must the amount
    EXPECT_EQ(chooser->CurrentSelectedAmount, 300);
    EXPECT_EQ(Shown(), "300");
}

// The step follows the way the big blind is written, not just its value. 20 and 20.00 step by one,
// while 0.50 and 1.0 step by a tenth, although 1.0 is a whole number.
TEST_F(Bet_Raise_PopUpTest, PlusAndMinusStepByOneOrATenthByTheBigBlindsText) {
    struct Case {
        const char* smallBlind;
        std::vector<std::string> afterThreePlus;
    };
    const std::vector<Case> cases = {
        {"10", {"21", "22", "23"}},            // big blind 20
        {"10.00", {"21", "22", "23"}},  // 20.00: decimals "00" step by one
        {"0.25", {"20.1", "20.2", "20.3"}},    // 0.50
        {"0.5", {"20.1", "20.2", "20.3"}},     // 1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smallBlind);
        // Doubling must keep the decimals of the small blind: "0.5" has to become 1.0 and not 1,
        // or the step would change from a tenth to one.
        chooser->ShowBet_RaisePopUp(1000, Amount(c.smallBlind) * 2, 20, 1000, 100, "Bet");
        std::vector<std::string> shown;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Press("PlusButton"));
            shown.push_back(Shown());
        }
        EXPECT_EQ(shown, c.afterThreePlus);
        EXPECT_TRUE(Enabled("MinuesButton"));
        ASSERT_TRUE(Press("MinuesButton"));
        // One step back from the third value is the second, at index 1.
        EXPECT_EQ(Shown(), c.afterThreePlus[1]);
        EXPECT_TRUE(Enabled("PlusButton"));
    }
}

TEST_F(Bet_Raise_PopUpTest, PlusDisablesItselfAtTheMaximumAndMinusAtTheMinimum) {
    // The balance of 22 caps the range at 20 to 22, two steps of one. The first press gives 21 and
    // leaves Plus on; the second reaches 22 and turns it off.
    chooser->ShowBet_RaisePopUp(22, 20, 20, 1000, 100, "Bet");
    ASSERT_TRUE(Press("PlusButton"));
    EXPECT_TRUE(Enabled("PlusButton"));
    ASSERT_TRUE(Press("PlusButton"));
    EXPECT_EQ(Shown(), "22");
    EXPECT_FALSE(Enabled("PlusButton"));
    // The click itself is refused now, so the amount cannot go past the limit.
    EXPECT_FALSE(Press("PlusButton"));

    ASSERT_TRUE(Press("MinuesButton"));
    ASSERT_TRUE(Press("MinuesButton"));
    EXPECT_EQ(Shown(), "20");
    EXPECT_FALSE(Enabled("MinuesButton"));
    EXPECT_TRUE(Enabled("PlusButton"));
}

TEST_F(Bet_Raise_PopUpTest, DraggedValuesAreRoundedToCents) {
    chooser->ShowBet_RaisePopUp(1000, 20, 20, 1000, 100, "Bet");
    // Sets the slider directly, as a drag does, which can give values between the button steps.
    // The label and the stored amount must agree on the rounded 123.46, since the slider itself
    // holds a float.
    BetSlider().SetValue(123.456f);
    EXPECT_EQ(Shown(), "123.46");
    EXPECT_EQ(chooser->CurrentSelectedAmount, Amount("123.46"));
    // Beyond the upper end of 1000, so the slider clamps it.
    BetSlider().SetValue(5000.f);
    EXPECT_EQ(Shown(), "1000");
}

// Samples the slide on both sides of its end: at 0.15 s the panel is between the two points, and
// after 0.15 + 0.17 = 0.32 s it has arrived. OuterPoint has the larger y, so the panel moves down
// to open.
TEST_F(Bet_Raise_PopUpTest, SlidesInAndOutInAThirdOfASecond) {
    GameObject& panel = chooser->gameObject();
    Open("Bet", 1000, 10, 20, 1000, 100);
    EXPECT_EQ(panel.Position(), chooser->OuterPoint);
    driver.AdvanceSeconds(0.15);
    EXPECT_GT(panel.Position().y, chooser->InnerPoint.y);
    EXPECT_LT(panel.Position().y, chooser->OuterPoint.y);
    driver.AdvanceSeconds(0.17);
    EXPECT_EQ(panel.Position(), chooser->InnerPoint);

    chooser->HideBet_RaisePopUp();
    driver.AdvanceSeconds(0.2);
    // Hiding keeps the object active while it slides; it is switched off once the slide is over,
    // here between 0.2 and 0.32 s.
    EXPECT_TRUE(panel.ActiveSelf());
    driver.AdvanceSeconds(0.12);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(panel.Position(), chooser->OuterPoint);
}

// The chooser is reopened 0.1 s into its slide out. The switch-off that belongs to the broken-off
// slide must not come through later and hide the open panel.
TEST_F(Bet_Raise_PopUpTest, ReopeningWhileSlidingOutStaysOpen) {
    GameObject& panel = chooser->gameObject();
    Open("Raise", 1000, 10, 20, 1000, 100);
    driver.AdvanceSeconds(0.35);
    chooser->HideBet_RaisePopUp();
    driver.AdvanceSeconds(0.1);
    options->OnClickRaise_Bet_Options("Bet");
    // Longer than a full slide, so a leftover switch-off would have happened by now.
    driver.AdvanceSeconds(0.5);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(panel.Position(), chooser->InnerPoint);
    EXPECT_EQ(chooser->BetType, "Bet");
}

TEST_F(Bet_Raise_PopUpTest, ChooserOpensOnlyForBetAndRaise) {
    // Calls the handler directly with a type that needs no amount; neither the chooser nor the
    // Confirm button may appear.
    options->OnClickRaise_Bet_Options("Call");
    EXPECT_FALSE(chooser->gameObject().ActiveSelf());
    EXPECT_FALSE(options->Confirm->ActiveSelf());
}
}  // namespace
