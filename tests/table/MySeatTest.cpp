/*
 * Covers a seat from the moment a player sits down until he leaves: player data, dimming, bets,
 * messages, and the downloaded profile picture. The tests call the seat directly and read back the
 * texts, pictures and visibility a player would see. Most effects that last for some time are
 * checked on both sides of their end, and several are interrupted midway by a second call to show
 * that the older one no longer matters. Bad input is expected to log a warning and leave the
 * seat's data alone.
 */
#include <cmath>
#include <limits>
#include <optional>

#include "tests/support/LogCapture.h"
#include "tests/table/MySeatFixture.h"

namespace {
// Alpha of a dimmed picture, 100 of 255 steps or about 0.39.
constexpr float DullAlpha = 100.f / 255.f;

using MySeatSeating = MySeatFixture;

TEST_F(MySeatSeating, ShowsNameBalanceAndDealerButtonAndHidesEverythingOfAHand) {
    Sit(1250.5, "Active", true, "D");
    EXPECT_EQ(TextOf("InfoBox/PlayerName_Text"), "Asha");
    EXPECT_EQ(Balance(), "\u20B91250.5");
    EXPECT_EQ(seat->SeatNumber(), 3);
    EXPECT_EQ(seat->PlayerSeatNo, 3);
    EXPECT_EQ(seat->UserID(), "room-7");
    EXPECT_EQ(seat->DbID(), "acc-7");
    EXPECT_EQ(seat->ActorNr(), 7);
    EXPECT_TRUE(Shown("DealerUI"));
    EXPECT_TRUE(Shown("PlayerDownCards"));
    for (const char* hidden : {"PlaceBetUI", "BootAmountObj", "PlayerTurndUI", "TimerObj", "PlayerOpenCards",
                               "WinAnimation/CollectWinAmt"}) {
        EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    EXPECT_FALSE(seat->IsPlayerSpectetor());

    // An update replaces the user id, the balance and the dealer mark, but the name stays from
    // when the player was seated.
    seat->UpdatePlayerInfo("room-8", 900, "");
    EXPECT_EQ(Balance(), "\u20B9900");
    EXPECT_EQ(seat->UserID(), "room-8");
    EXPECT_FALSE(Shown("DealerUI"));
    EXPECT_EQ(TextOf("InfoBox/PlayerName_Text"), "Asha");
}

TEST_F(MySeatSeating, InActivePlayerIsDimmedWithoutCardsUntilTheNextHand) {
    // Visible cards are asked for, yet the InActive status wins and the face-down cards stay
    // hidden.
    Sit(500, "InActive", true);
    EXPECT_TRUE(seat->IsPlayerSpectetor());
    EXPECT_FALSE(Shown("PlayerDownCards"));
    EXPECT_FLOAT_EQ(seat->PlayerProfilePic->color.a, DullAlpha);
    EXPECT_EQ(seat->PlayerStatus(), "InActive");

    // A restart ends the dimming and the spectator state but does not bring cards back; those come
    // with the next deal.
    seat->InitializePlayerSeatOnRestart();
    EXPECT_FALSE(seat->IsPlayerSpectetor());
    EXPECT_EQ(seat->PlayerProfilePic->color, (Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_FALSE(Shown("PlayerDownCards"));

    // Seating again undoes dimming too.
    seat->MakePlayerDull();
    Sit(500, "Active", true);
    EXPECT_EQ(seat->PlayerProfilePic->color.a, 1.f);
    EXPECT_TRUE(Shown("PlayerDownCards"));
}

TEST_F(MySeatSeating, DimmingTouchesOnlyTheFaceUpCardsThatAreShown) {
    Sit();
    seat->Cards = {{0, 14}, {2, 9}};
    seat->ShowCards();
    seat->MakePlayerDull();
    EXPECT_FLOAT_EQ(OpenCard(0)->color.a, DullAlpha);
    EXPECT_FLOAT_EQ(OpenCard(1)->color.a, DullAlpha);
    // A two-card hand leaves the third picture hidden, and dimming skips it.
    EXPECT_EQ(OpenCard(2)->color.a, 1.f);
}

TEST_F(MySeatSeating, BalanceThatIsNoNumberChangesNothing) {
    Sit(1000);
    LogCapture log;
    seat->SetPlayerAmount(std::numeric_limits<double>::quiet_NaN());
    // The id and the dealer mark in this call are valid, but one bad amount refuses the whole
    // update, so the amount has to be checked before anything is stored.
    seat->UpdatePlayerInfo("other", std::numeric_limits<double>::infinity(), "D");
    EXPECT_EQ(seat->PlayerAmount(), 1000);
    EXPECT_EQ(Balance(), "\u20B91000");
    EXPECT_EQ(seat->UserID(), "room-7");
    EXPECT_FALSE(Shown("DealerUI"));
    EXPECT_TRUE(log.Contains("no amount", LogLevel::Warning));
}

using MySeatBets = MySeatFixture;

TEST_F(MySeatBets, ChipTextAndBalanceFollowTheAmount) {
    // The chip shows the amount as written, zeros at the end included, while the balance is a
    // plain number: 1000 - 250.50 leaves 749.5. A bet equal to the balance is taken and leaves 0.
    const struct {
        const char* amount;
        const char* chipText;
        double balanceAfter;
    } cases[] = {
        {"250", "\u20B9250", 750},
        {"250.50", "\u20B9250.50", 749.5},
        {"0", "", 1000},       // a check
        {"1500", "\u20B91500", 1000},  // more than the balance: shown, not taken
        {"1000", "\u20B91000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // Seating again puts the balance back to 1000, so no bet carries over into the next case.
        Sit(1000);
        seat->PlacedBet("bets/Check", c.amount, 0.3f, false);
        EXPECT_TRUE(Shown("PlaceBetUI"));
        EXPECT_EQ(Part("PlaceBetUI")->Position(), Part("PreBetPosition")->Position());
        EXPECT_EQ(seat->PlaceBetTypeImg->sprite, "bets/Check");
        EXPECT_EQ(TextOf("PlaceBetUI/BetAmount_Text"), c.chipText);
        EXPECT_DOUBLE_EQ(seat->PlayerAmount(), c.balanceAfter);
    }
}

TEST_F(MySeatBets, AmountThatIsNoNumberShowsNoChip) {
    Sit(1000);
    LogCapture log;
    // The last argument asks for the bet to be held as a blind. It must not take effect when the
    // amount is refused.
    seat->PlacedBet("bets/Bet", "ten", 0.3f, true);
    EXPECT_FALSE(Shown("PlaceBetUI"));
    EXPECT_FALSE(seat->holdBlind);
    EXPECT_EQ(seat->PlayerAmount(), 1000);
    EXPECT_TRUE(log.Contains("no amount", LogLevel::Warning));
}

TEST_F(MySeatBets, BlindStaysWhenCollectedUntilALaterBetClearsTheFlag) {
    Sit(1000);
    seat->PlacedBet("markers/bb", "50", 0.3f, true);
    const Vector3 resting = Part("PlaceBetUI")->Position();
    // For a held blind this call has no visible effect: marker, amount and position all stay.
    seat->CollectBetAmount("chips/1", 0.6f, pot);
    Run(1.0);
    EXPECT_TRUE(Shown("PlaceBetUI"));
    EXPECT_EQ(Part("PlaceBetUI")->Position(), resting);
    EXPECT_EQ(seat->PlaceBetTypeImg->sprite, "markers/bb");
    EXPECT_EQ(TextOf("PlaceBetUI/BetAmount_Text"), "\u20B950");

    seat->PlacedBet("bets/Call", "100", 0.3f, false);
    seat->CollectBetAmount("chips/1", 0.6f, pot);
    // The picture changes and the amount text empties as soon as collecting starts, before the
    // chip has moved.
    EXPECT_EQ(seat->PlaceBetTypeImg->sprite, "chips/1");
    EXPECT_EQ(TextOf("PlaceBetUI/BetAmount_Text"), "");
    // Half of the 0.6-second flight. The pot lies below the seat, so the chip's y must be between
    // the two, and the chip is already shrinking.
    Run(0.3);
    const Vector3 midway = Part("PlaceBetUI")->Position();
    EXPECT_LT(midway.y, resting.y);
    EXPECT_GT(midway.y, PotAt.y);
    EXPECT_LT(Part("PlaceBetUI")->LocalScale().x, 1.f);
    // 0.3 + 0.35 seconds is just past the end of the flight.
    Run(0.35);
    EXPECT_FALSE(Shown("PlaceBetUI"));
    EXPECT_EQ(Part("PlaceBetUI")->Position(), PotAt);
}

TEST_F(MySeatBets, BetShownDuringAFlightToThePotStaysInFrontOfTheSeat) {
    Sit(1000);
    seat->PlacedBet("bets/Bet", "100", 0.3f, false);
    seat->CollectBetAmount("chips/1", 0.6f, pot);
    Run(0.3);
    seat->PlacedBet("bets/Raise", "200", 0.3f, false);
    // Longer than the 0.3 seconds the old flight had left. Had it kept running, it would have
    // moved, shrunk and hidden the new chip.
    Run(1.0);
    EXPECT_TRUE(Shown("PlaceBetUI"));
    EXPECT_EQ(Part("PlaceBetUI")->Position(), Part("PreBetPosition")->Position());
    EXPECT_EQ(Part("PlaceBetUI")->LocalScale(), Vector3::One());
    EXPECT_EQ(TextOf("PlaceBetUI/BetAmount_Text"), "\u20B9200");
}

TEST_F(MySeatBets, FoldHidesChipAndCardsStopsTheTurnAndDims) {
    Sit(1000, "Active", true);
    seat->Cards = {{1, 5}, {1, 6}};
    // Turns the hand face up first, so the fold has open cards to dim.
    seat->ShowCards();
    seat->PlacedBet("bets/Bet", "100", 0.3f, false);
    seat->PlayTurnAnnimation(false, 0);
    seat->PlayerFold();
    EXPECT_TRUE(seat->IsplayerFolded());
    EXPECT_FALSE(Shown("PlaceBetUI"));
    EXPECT_FALSE(Shown("PlayerDownCards"));
    EXPECT_FALSE(Shown("PlayerTurndUI"));
    EXPECT_FALSE(Shown("TimerObj"));
    EXPECT_FLOAT_EQ(seat->PlayerProfilePic->color.a, DullAlpha);
    EXPECT_FLOAT_EQ(OpenCard(0)->color.a, DullAlpha);

    seat->InitializePlayerSeatOnRestart();
    EXPECT_FALSE(seat->IsplayerFolded());
    EXPECT_EQ(seat->PlayerProfilePic->color.a, 1.f);
    // The face-up cards lose their dimming as well, even though they are now hidden; otherwise the
    // next hand would open with dim cards.
    EXPECT_EQ(OpenCard(0)->color.a, 1.f);
    EXPECT_FALSE(Shown("PlayerOpenCards"));
}

using MySeatMessages = MySeatFixture;

TEST_F(MySeatMessages, BubbleStaysTwoSecondsAfterTheLastMessage) {
    Sit();
    seat->ShowChatMessage("Hi");
    EXPECT_TRUE(Shown("Message"));
    EXPECT_EQ(TextOf("Message/Msg_Text"), "Hi");
    Run(1.0);
    seat->ShowChatMessage("Nice hand");
    // 2.9 seconds after the first message but only 1.9 after the second, so the second message
    // must have restarted the two seconds.
    Run(1.9);
    EXPECT_TRUE(Shown("Message"));
    EXPECT_EQ(TextOf("Message/Msg_Text"), "Nice hand");
    Run(0.15);
    EXPECT_FALSE(Shown("Message"));
}

TEST_F(MySeatMessages, EmojiNumberZeroShowsPictureOneForTwoSeconds) {
    Sit();
    seat->ShowEmojies(0);
    EXPECT_TRUE(Shown("Emoji"));
    EXPECT_EQ(seat->Emoji->sprite, "emoji/1");
    Run(1.5);
    // Picture numbers start at one, so number 11 shows picture 12. Sent 1.5 seconds after the
    // first emoji, it also restarts the two seconds.
    seat->ShowEmojies(11);
    EXPECT_EQ(seat->Emoji->sprite, "emoji/12");
    Run(1.9);
    EXPECT_TRUE(Shown("Emoji"));
    Run(0.15);
    EXPECT_FALSE(Shown("Emoji"));

    LogCapture log;
    seat->ShowEmojies(-1);
    EXPECT_FALSE(Shown("Emoji"));
    EXPECT_TRUE(log.Contains("no emoji", LogLevel::Warning));
}

TEST_F(MySeatMessages, BubbleHidesOnTimeEvenAfterThePlayerLeaves) {
    Sit();
    seat->ShowChatMessage("Bye");
    // Leaving deactivates the seat object, but the bubble's timer has to keep running, unlike the
    // balance count, which stops with the seat.
    seat->DisablePlayer();
    Run(2.1);
    // ActiveSelf asks the bubble itself. Shown would be false anyway, because its parent seat is
    // inactive.
    EXPECT_FALSE(Part("Message")->ActiveSelf());
}

TEST_F(MySeatMessages, WinReasonShowsOnTheMessageLineAndFadesAfterTwoSeconds) {
    Sit();
    seat->PlayTurnAnnimation(false, 0);
    // Showing the reason also ends the running turn display.
    seat->ShowWinReason("Full House");
    EXPECT_FALSE(Shown("PlayerTurndUI"));
    EXPECT_TRUE(Shown("MessageToast/Panel"));
    EXPECT_EQ(TextOf("MessageToast/Panel/Text"), "Full House");
    Run(2.0 + 1.7);  // fading out starts after 2 seconds and takes 1.6
    EXPECT_FALSE(Shown("MessageToast/Panel"));
}

using MySeatLeaving = MySeatFixture;

TEST_F(MySeatLeaving, DisablePlayerHidesTheSeatAndStopsItsTurn) {
    Sit(1000, "Active", true);
    seat->PlayTurnAnnimation(false, 0);
    seat->DisablePlayer();
    EXPECT_FALSE(seat->gameObject().ActiveSelf());
    // These objects are asked directly, since under an inactive seat Shown would report each of
    // them as hidden whether or not DisablePlayer had switched it off.
    EXPECT_FALSE(Part("PlayerDownCards")->ActiveSelf());
    EXPECT_FALSE(Part("BootAmountObj")->ActiveSelf());
    EXPECT_FALSE(Part("PlayerTurndUI")->ActiveSelf());
    EXPECT_FALSE(Part("TimerObj")->ActiveSelf());
    EXPECT_FALSE(Timer()->IsActiveTimer);
}

// Replaces the seat's picture download with a fake that records the address and keeps the
// callback, so a test decides when the answer arrives and what it holds.
struct MySeatPicture : MySeatFixture {
    std::vector<std::string> asked;
    std::function<void(std::optional<std::string>)> answer;

    void SetUp() override {
        MySeatFixture::SetUp();
        MySeat::PictureDownloader = [this](const std::string& address,
                                           std::function<void(std::optional<std::string>)> done) {
            asked.push_back(address);
            answer = std::move(done);
        };
    }
    // The downloader is static and captures this fixture, so it must be cleared before the fixture
    // is destroyed.
    void TearDown() override { MySeat::PictureDownloader = nullptr; }

    void SitWithPicture(const std::string& address) {
        seat->gameObject().SetActive(true);
        seat->InitializePlayerSeat(7, false, "Asha", 1000, 3, "Active", address, "", "room-7", "acc-7");
    }
};

TEST_F(MySeatPicture, DownloadedPictureIsShownOnceItArrives) {
    SitWithPicture("https://img.example/7.png");
    ASSERT_EQ(asked, std::vector<std::string>{"https://img.example/7.png"});
    const std::string before = seat->PlayerProfilePic->sprite;
    answer("downloads/7");
    // The answer is not applied inside the callback; the picture changes with the next frame.
    EXPECT_EQ(seat->PlayerProfilePic->sprite, before);
    driver.StepFrame();
    EXPECT_EQ(seat->PlayerProfilePic->sprite, "downloads/7");
    EXPECT_EQ(seat->PlayerImg(), "downloads/7");
}

TEST_F(MySeatPicture, NoTextureOrALeftSeatKeepsThePicture) {
    SitWithPicture("https://img.example/7.png");
    const std::string before = seat->PlayerProfilePic->sprite;
    // An answer without a value means that no texture came, and the current picture stays.
    answer(std::nullopt);
    driver.StepFrame();
    EXPECT_EQ(seat->PlayerProfilePic->sprite, before);

    SitWithPicture("https://img.example/8.png");
    seat->DisablePlayer();
    // The answer arrives after the player has left, so it must not change the seat's picture.
    answer("downloads/8");
    driver.StepFrames(3);
    EXPECT_EQ(seat->PlayerProfilePic->sprite, before);
}

TEST_F(MySeatPicture, ANewPlayerWithoutAPictureShowsTheDefaultNotThePreviousPlayers) {
    // Read before anyone is seated, so this is the seat's default picture.
    const std::string standard = seat->PlayerProfilePic->sprite;
    SitWithPicture("https://img.example/7.png");
    answer("downloads/7");
    driver.StepFrame();
    seat->DisablePlayer();
    SitWithPicture("");
    EXPECT_EQ(seat->PlayerProfilePic->sprite, standard);
    EXPECT_EQ(seat->PlayerImg(), standard);
    SitWithPicture("https://img.example/8.png");  // nor while the new one's picture is on its way
    EXPECT_EQ(seat->PlayerProfilePic->sprite, standard);
}

TEST_F(MySeatPicture, OnlyWebAddressesAreFetched) {
    // The first address has the wrong scheme. The second starts like a web address but contains a
    // line break, and that alone must be enough to refuse it.
    for (const char* address : {"file:///etc/passwd", "https://img.example/7.png\r\nHost: elsewhere"}) {
        SCOPED_TRACE(address);
        LogCapture log;
        SitWithPicture(address);
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(log.Contains("not a web address", LogLevel::Warning));
        // A refused picture address does not stop the player from being seated.
        EXPECT_EQ(TextOf("InfoBox/PlayerName_Text"), "Asha");
        seat->DisablePlayer();
    }
}
}  // namespace
