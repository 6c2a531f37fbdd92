// The lobby screen as built, on a scripted service and the manual clock.
#include "scenes/LobbyScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Picture.h"
#include "engine/SceneManager.h"
#include "engine/ui/Slider.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/ChooseGameModeHandler.h"
#include "lobby/ConfigurePrivateTable.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/PokerHorizontalScrollSnap.h"
#include "lobby/RoomCode.h"
#include "lobby/SelectTableElement.h"
#include "lobby/TournamentTable.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScriptedMultiplayerClient.h"
#include "ui/AlertDialogController.h"
#include "ui/BackButtonHandler.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"

namespace {
// Loads the lobby through its real scene builder, with the service, device and clock under the
// test's control. Two fund records matter: the one in PlayerConfig and the one published through
// QuorixUtils. StoreRecord writes both, and tests that need them to differ change the published
// one afterwards.
struct LobbySceneTest : ::testing::Test {
    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};
    GameLobbyHandler* lobby = nullptr;
    bool loginLoaded = false;

    void SetUp() override {
        Preferences::ResetProcessValues();
        // The notification centre is shared by the whole process, so listeners left by an earlier
        // test are dropped before the scene adds its own.
        NotificationCenter::DefaultCenter().Clear();
        GameNetworkManager::SetClient(&service);
        service.SetConnected(true);
        driver.GetEngine().Scenes().Register(Constants::Scene_Type_Login, [this](Scene&) { loginLoaded = true; });
        LobbyScene::Register(driver.GetEngine().Scenes());
        // Must come before the scene loads: the lobby asks for user data at once and takes the
        // user id and session key from this record.
        StoreRecord("5000", "700");
        driver.LoadScene(LobbyScene::Name);
        // The instance belongs to the loaded scene, so it is fetched only now.
        lobby = GameLobbyHandler::Instance();
        ASSERT_NE(lobby, nullptr);
    }
    void TearDown() override { GameNetworkManager::SetClient(nullptr); }

    static void StoreRecord(const std::string& score, const char* cash) {
        PlayerDataModel record;
        record.UserID = "u1";
        record.UserName = "Ravi";
        record.SessionKey = "key-1";
        record.Score = score;
        record.CashPoints = *Decimal::Parse(cash);
        PlayerConfig::SavePlayerData(record);
        // Publishes the stored record as well. Buy-in and sit-and-go checks go by the published
        // one, so storing alone would leave them on old funds.
        QuorixUtils::SaveUserInQuorix();
    }
    size_t Calls(const std::string& method) const {
        size_t count = 0;
        // Each comparison adds 1 or 0, so calls of other methods fall out of the count.
        for (const std::string& name : service.WebRpcMethods()) count += name == method;
        return count;
    }
    GamePopup& Popups() { return *GamePopup::Instance(); }
    // An empty or expired reference counts as not shown, so callers need no null check of their
    // own.
    bool Shown(const Ref<GameObject>& object) { return object && object->ActiveSelf(); }
    // The lobby has an alert dialog of its own, used for account and session messages.
    // PopupAlertText reads the other one, which belongs to the popup manager. Mixing them up gives
    // an empty string instead of an error.
    std::string AlertText() {
        GameObject* dialog = lobby->AlertDialog.Get();
        return dialog->ActiveSelf() ? dialog->GetComponent<AlertDialogController>()->TextMessage->text : "";
    }
    std::string PopupAlertText() {
        GameObject* dialog = Popups().AlertDialog.Get();
        return dialog->ActiveSelf() ? dialog->GetComponent<AlertDialogController>()->TextMessage->text : "";
    }
    std::string LowFundText() { return Popups().LowFundPopUp->ActiveSelf() ? Popups().LowFundPopUpText->text : ""; }
    // Wraps one score entry as a complete user-data answer. Saving must come before the post,
    // because the notification carries no data and the lobby has to read the entry from
    // PlayerConfig.
    void DeliverScore(const std::string& scoreJson) {
        PlayerConfig::SaveCommonUserData(*Json::Read<JsonUtils::CommonUserData>(R"({"Score":[)" + scoreJson + "]}"));
        NotificationCenter::DefaultCenter().PostNotification(nullptr, GameLobbyHandler::SCORE_RECEIVED);
    }
    // Blinds are always 50/100 and seats 9; the tests vary only the name and the buy-in range,
    // which decide the slider and the checks on cash.
    static JsonUtils::HoldemNoLimitTableModel Holdem(const std::string& name, int minBuyIn, int maxBuyIn) {
        JsonUtils::HoldemNoLimitTableModel table;
        table.tableName = name;
        table.lobbyName = "HoldemTable";
        table.smallBlind = 50;
        table.bigBlind = 100;
        table.minBuyIn = minBuyIn;
        table.maxBuyIn = maxBuyIn;
        table.maxPlayer = 9;
        table.currentPlayers = 2;
        table.tableType = "NoLimit";
        return table;
    }
};

TEST_F(LobbySceneTest, UserDataIsAskedForAtOnceThenEveryFiveSeconds) {
    EXPECT_EQ(Calls("getuserdatanew"), 1u);
    const ScriptedMultiplayerClient::Request* first = service.Last("WebRpc");
    ASSERT_TRUE(first && first->Parameters);
    EXPECT_EQ(first->Parameters->at("UserId"), "u1");
    EXPECT_EQ(first->Parameters->at("SessionKey"), "key-1");
    EXPECT_EQ(first->Parameters->count("AppVersion"), 1u);
    // 4.9 s and then 5.1 s enclose the second request, so both a shorter and a longer interval
    // would fail.
    driver.AdvanceSeconds(4.9);
    EXPECT_EQ(Calls("getuserdatanew"), 1u);
    driver.AdvanceSeconds(0.2);
    EXPECT_EQ(Calls("getuserdatanew"), 2u);
    // The table view hides the lobby's panels but not the object that asks.
    lobby->ShowGameScene(true);
    // The clock now stands at 10.1 s, just past the third request, which is due at 10 s.
    driver.AdvanceSeconds(5.0);
    EXPECT_EQ(Calls("getuserdatanew"), 3u);
    EXPECT_EQ(lobby->UserName->text, "Ravi");
    EXPECT_EQ(lobby->Cash_PlayerChips->text, "700");
    EXPECT_EQ(lobby->UserProfile->sprite, GameLobbyHandler::DefaultProfilePicture);
}

TEST_F(LobbySceneTest, ScoreUpdateCopiesTheEntryAndAlertsABlockedAccountOnly) {
    struct Case {
        const char* isActive;
        bool blocked;
    };
    // The flag is compared without regard to case, so FALSE blocks. An empty value does not count
    // as false and blocks nobody.
    for (const Case& c : {Case{"FALSE", true}, Case{"", false}, Case{"true", false}}) {
        SCOPED_TRACE(c.isActive);
        // The dialog of the blocked case stays up until it is dismissed, so it would be mistaken
        // for an alert of the next case.
        lobby->AlertDialog->SetActive(false);
        DeliverScore(
            std::string(R"({"Points":"900","Name":"Asha","CashPoints":12.5,"StatusMessage":"Blocked","IsActive":")") +
            c.isActive + R"("})");
        // The entry is copied into the stored record and the header in every case, the blocked one
        // included.
        EXPECT_EQ(PlayerConfig::GetPlayerData()->Score, "900");
        EXPECT_EQ(lobby->UserName->text, "Asha");
        EXPECT_EQ(lobby->Cash_PlayerChips->text, "12.5");
        EXPECT_EQ(AlertText(), c.blocked ? "Blocked" : "");
    }
    // A third spelling of the flag. This time the alert is answered, and its Ok button leads to
    // the login scene.
    DeliverScore(R"({"Points":"1","IsActive":"False","StatusMessage":"Blocked"})");
    ASSERT_TRUE(driver.Click("Lobby/AlertDialog/Panel/Button_Ok"));
    driver.StepFrames(2);
    EXPECT_TRUE(loginLoaded);
}

TEST_F(LobbySceneTest, TheSessionAlertWaitsForNoOtherAlert) {
    // The entry is blocked and has a session error at once. There is one dialog, and the block
    // message takes it.
    DeliverScore(
        R"({"IsActive":"false","StatusMessage":"Blocked","IsSessionKey":"0","SessionError":"Signed in elsewhere"})");
    EXPECT_EQ(AlertText(), "Blocked");
    lobby->AlertDialog->SetActive(false);
    // With no block in the entry, the same session error does show.
    DeliverScore(R"({"IsSessionKey":"0","SessionError":"Signed in elsewhere"})");
    EXPECT_EQ(AlertText(), "Signed in elsewhere");
    ASSERT_TRUE(driver.Click("Lobby/AlertDialog/Panel/Button_Ok"));
    driver.StepFrames(3);
    EXPECT_TRUE(loginLoaded);
}

TEST_F(LobbySceneTest, ALostConnectionShowsThePopupAtTheFifthCheck) {
    driver.Device().reachability = NetworkReachability::NotReachable;
    service.QueueConnectionLost("gone");
    driver.StepFrame();
    // The popup must come between 7.8 s and 8.2 s. That is the fifth check when the first runs at
    // once and the others follow 2 s apart: 0, 2, 4, 6, 8.
    driver.AdvanceSeconds(7.8);
    EXPECT_FALSE(Popups().InternetDisconnectPopUp->ActiveSelf());
    driver.AdvanceSeconds(0.4);
    EXPECT_TRUE(Popups().InternetDisconnectPopUp->ActiveSelf());
    // The network never returned, so no reconnect may have been tried.
    EXPECT_EQ(service.CountOf("Reconnect"), 0u);
}

TEST_F(LobbySceneTest, TheNetworkBackAtTheThirdCheckReconnectsOnce) {
    driver.Device().reachability = NetworkReachability::NotReachable;
    service.QueueConnectionLost("gone");
    driver.StepFrame();
    // At 3 s two checks have failed, at 0 and 2 s, and the one at 4 s is the first to find the
    // network back.
    driver.AdvanceSeconds(3.0);
    driver.Device().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // Runs past the time at which the popup would have come. A count of exactly one also shows
    // that the later checks do not reconnect again.
    driver.AdvanceSeconds(8.0);
    EXPECT_EQ(service.CountOf("Reconnect"), 1u);
    EXPECT_FALSE(Popups().InternetDisconnectPopUp->ActiveSelf());
}

TEST_F(LobbySceneTest, TheListButtonsAndPlayNowTestTheCashAtTen) {
    struct Case {
        const char* cash;
        bool passes;
    };
    // The lobby's buttons accept 10 itself and refuse 9.99.
    for (const Case& c : {Case{"9.99", false}, Case{"10", true}}) {
        SCOPED_TRACE(c.cash);
        for (const char* button : {"Button_PlayNow", "Button_HoldemTables", "Button_SitNGo", "Button_PrivateTable"}) {
            SCOPED_TRACE(button);
            // The score is 0 throughout, so a pass can come from the cash alone.
            StoreRecord("0", c.cash);
            // Each round undoes what the last button left behind: the low-fund popup, the progress
            // dialog, the private form and the carousel page.
            Popups().HideLowFundPopUp();
            lobby->StopProgress();
            lobby->HidePrivateTableForm();
            driver.StepFrames(20);
            // No frame runs from here to the checks, so the periodic user-data request cannot slip
            // into the count.
            service.ClearRequests();
            lobby->pokerHorizontalScrollSnap->GoToScreen(0);
            GameLobbyHandler& handler = *lobby;
            if (std::string(button) == "Button_PlayNow") handler.OnClickPlayNow();
            if (std::string(button) == "Button_HoldemTables") handler.OnClickHoldemTables();
            if (std::string(button) == "Button_SitNGo") handler.OnClickSitNGo();
            if (std::string(button) == "Button_PrivateTable") handler.OnClickPrivateTable();
            EXPECT_EQ(LowFundText(), c.passes ? "" : Constants::KEY_LOW_CASH_MSG);
            // A button that passes either sends a web call or, for private tables, opens the form
            // without one. The condition accepts both.
            EXPECT_EQ(service.CountOf("WebRpc") > 0 || handler.IsPrivateTableFormShown(), c.passes);
        }
    }
    // A cash play-now table then wants more than 10.
    StoreRecord("0", "10");
    JsonUtils::PlayNowTableModel table;
    table.TableFor = "Cash";
    table.IsActive = true;
    table.MaxBuyIn = 500;
    table.Maxplayer = 9;
    Popups().HideLowFundPopUp();
    lobby->JoinPlayNowTable(table);
    // The same 10 that opened the lists is refused here, because joining a cash table needs
    // strictly more.
    EXPECT_EQ(LowFundText(), Constants::KEY_LOW_CASH_MSG);
}

TEST_F(LobbySceneTest, PlayNowAsksForTheLobbyNameAndAnUnansweredRequestTimesOut) {
    service.ClearRequests();
    // Clicks through the scene path, so the test also covers the wiring of the button and not just
    // the handler.
    ASSERT_TRUE(driver.Click(
        "Lobby/TexasHoldemGameTypeSelection/PokerHorizontalScrollSnap/Content/PlayNowPage/Card/Button_PlayNow"));
    const ScriptedMultiplayerClient::Request* request = service.Last("WebRpc");
    ASSERT_TRUE(request && request->Parameters);
    EXPECT_EQ(request->Name, "getlobbyname");
    EXPECT_EQ(*request->Parameters,
              (std::map<std::string, std::string>{{"UserId", "u1"}, {"TableFor", "Cash"}, {"GameType", "PlayNow"}}));
    EXPECT_TRUE(GameLobbyHandler::IsProgressShown());
    EXPECT_FALSE(Shown(lobby->ChooseGameModePopUp));
    // Nothing answers the request, so the tenth of a second past the limit is enough to trigger
    // the timeout.
    driver.AdvanceSeconds(GameLobbyHandler::RequestTimeoutSeconds + 0.1);
    EXPECT_FALSE(GameLobbyHandler::IsProgressShown());
    // The table view opens only once a table is being joined, so a timeout must not leave it
    // visible.
    EXPECT_FALSE(Shown(lobby->GameScene));
    EXPECT_EQ(PopupAlertText(), GameLobbyHandler::NoAnswerMessage);
}

TEST_F(LobbySceneTest, HoldemRowsFollowEachAnswerAndTheBuyInSliderRunsToTheCash) {
    lobby->OnClickHoldemTables();
    lobby->AssignHoldemTableData({Holdem("A", 200, 1000), Holdem("B", 200, 1000), Holdem("C", 200, 1000)});
    driver.StepFrame();
    GameObject* content = lobby->TexasHoldemTablesElement->Parent();
    // Three tables give exactly three children, so the row element the lobby holds is itself one
    // of the rows and not an extra hidden template.
    ASSERT_EQ(content->ChildCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* row = content->Child(i)->GetComponent<SelectTableElement>();
        // Row numbers start at 1, while the children are counted from 0.
        EXPECT_EQ(row->SrNumber->text, std::to_string(i + 1));
        EXPECT_EQ(row->Blinds->text, "50/100");
        EXPECT_EQ(row->BuyIn->text, "200/1000");
    }
    EXPECT_EQ(content->Child(2)->GetComponent<SelectTableElement>()->TableName->text, "C");
    // The shorter answer must remove two rows and rewrite the remaining one. The empty answer
    // after it must change nothing.
    lobby->AssignHoldemTableData({Holdem("D", 200, 1000)});
    lobby->AssignHoldemTableData({});
    driver.StepFrame();
    ASSERT_EQ(content->ChildCount(), 1u);
    EXPECT_EQ(content->Child(0)->GetComponent<SelectTableElement>()->TableName->text, "D");

    auto* popup = lobby->BuyInPopUp->GetComponent<BuyInPopUp>();
    // The slider ends at the smaller of cash and the table's maximum: 700 stays below 1000, while
    // 5000 is cut to 1000. It starts at the minimum of 200 in both cases.
    for (const auto& [cash, top] : std::vector<std::pair<const char*, float>>{{"700", 700.f}, {"5000", 1000.f}}) {
        SCOPED_TRACE(cash);
        StoreRecord("5000", cash);
        content->Child(0)->GetComponent<SelectTableElement>()->SelectHoldemTable();
        ASSERT_TRUE(lobby->IsBuyInPanelShown());
        EXPECT_EQ(popup->BuyInSelectSlider->MinValue(), 200.f);
        EXPECT_EQ(popup->BuyInSelectSlider->MaxValue(), top);
        EXPECT_EQ(popup->CurrentSelectedBuyIn->text, "200");
        // Closed again so that the next case opens the popup afresh and works out its range from
        // the new cash.
        lobby->CancelBuyIn();
    }
    // Fractions are rounded up to the next whole amount, so 350.2 reads 351.
    popup->BuyInSelectSlider->SetValue(350.2f);
    EXPECT_EQ(popup->CurrentSelectedBuyIn->text, "351");
}

TEST_F(LobbySceneTest, TheRefresherStopsWhileTheBuyInIsOpenAndTheBackKeyStepsBack) {
    lobby->OnClickHoldemTables();
    // The minimum buy-in equals the 700 in cash from SetUp, which puts the selection below right
    // on the limit.
    lobby->AssignHoldemTableData({Holdem("A", 700, 1000)});
    // Drops the request made when the list appeared, so the count after 3.1 s is the first timed
    // refresh alone.
    service.ClearRequests();
    driver.AdvanceSeconds(3.1);
    EXPECT_EQ(Calls("getholdemtablelist"), 1u);
    // Cash exactly at the minimum buy-in opens the popup.
    lobby->TexasHoldemTablesElement->GetComponent<SelectTableElement>()->SelectHoldemTable();
    ASSERT_TRUE(lobby->IsBuyInPanelShown());
    // Two refreshes would fall into this time. The unchanged count shows that the open buy-in
    // holds them back.
    driver.AdvanceSeconds(6.1);
    EXPECT_EQ(Calls("getholdemtablelist"), 1u);
    // The back key closes the innermost view first: the buy-in here, and the list only at the next
    // press.
    driver.PressBack();
    EXPECT_FALSE(lobby->IsBuyInPanelShown());
    EXPECT_TRUE(lobby->IsHoldemListShown());
    // Lets the handler's repeat span pass, so that the second press counts as a new one.
    driver.StepFrames(BackButtonHandler::RepeatFrames);
    driver.PressBack();
    EXPECT_FALSE(lobby->IsHoldemListShown());
    EXPECT_TRUE(Shown(lobby->TexasHoldemGameTypeSelection));
}

TEST_F(LobbySceneTest, PlayingAHoldemRowPublishesTheBuyInAndJoinsItsRoom) {
    lobby->OnClickHoldemTables();
    lobby->AssignHoldemTableData({Holdem("Emerald", 200, 1000)});
    lobby->TexasHoldemTablesElement->GetComponent<SelectTableElement>()->SelectHoldemTable();
    auto* popup = lobby->BuyInPopUp->GetComponent<BuyInPopUp>();
    popup->BuyInSelectSlider->SetValue(450.f);
    service.ClearRequests();
    popup->OnClickPlay();
    ASSERT_NE(service.Last("SetLocalPlayerProperties"), nullptr);
    // What gets published as the score is the chosen buy-in of 450 and not the stored score of
    // 5000.
    EXPECT_EQ(QuorixUtils::PublishedRecord()->Score, "450");
    const ScriptedMultiplayerClient::Request* join = service.Last("JoinOrCreateRoom");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->Name, "Emerald");
    EXPECT_EQ(join->Lobby.Name, "HoldemTable");
    // The blinds and limits are numbers here, whereas a play-now room sends them as strings. The
    // pot limit was never set on the table and goes out as null.
    EXPECT_EQ(Json::Write(join->Options.CustomRoomProperties),
              R"({"game_name":"1","TableName":"Emerald","smallBlind":50,"BigBlind":100,"minBuy":200,"maxBuy":1000,)"
              R"("maxPotAmount":null,"TableType":"NoLimit","TableFor":"Cash","Rake":"0","LobbyName":"HoldemTable"})");
    EXPECT_TRUE(Shown(lobby->GameScene));

    // More than the published chips is refused before any request.
    QuorixUtils::UpdatePublishedRecord([](PlayerDataModel& record) { record.Score = "100"; });
    service.ClearRequests();
    popup->OnClickPlay();
    EXPECT_EQ(PopupAlertText(), BuyInPopUp::NotEnoughMessage);
    EXPECT_EQ(service.CountOf("JoinOrCreateRoom"), 0u);
}

TEST_F(LobbySceneTest, ASitAndGoRowNeedsItsEntryFee) {
    JsonUtils::Tournaments table;
    table.TurnamentName = "SNG-1";
    table.Enterfees = 700;
    table.Winprice = 2.5;
    table.maxPlayer = 5;
    table.LobbyName = "SitnGo";
    lobby->OnClickSitNGo();
    lobby->AssignTournamentsInfo({table});
    // With one tournament in the list, the lobby's row element is that tournament's row.
    auto* row = lobby->TexasHoldemTournamentElement->GetComponent<TournamentTable>();
    EXPECT_EQ(row->EntryFee->text, "700");
    EXPECT_EQ(row->Prize->text, "2.5");
    service.ClearRequests();
    row->OnClickTournament();  // cash 700, exactly the fee
    ASSERT_NE(service.Last("JoinOrCreateRoom"), nullptr);
    EXPECT_EQ(service.Last("JoinOrCreateRoom")->Lobby.Name, "SitnGo");
    // The entry fee takes the place of a chosen buy-in and is sent as text.
    EXPECT_EQ(service.Last("SetLocalPlayerProperties")->Parameters->at("selectedBuyIn"), "700");

    // One cent below the fee of 700. Only the published record changes, which shows that the row
    // checks that one.
    QuorixUtils::UpdatePublishedRecord([](PlayerDataModel& record) { record.CashPoints = *Decimal::Parse("699.99"); });
    service.ClearRequests();
    row->OnClickTournament();
    EXPECT_EQ(service.CountOf("JoinOrCreateRoom"), 0u);
    EXPECT_TRUE(row->lowFundPopUp->ActiveSelf());
}

TEST_F(LobbySceneTest, PrivateTablesAreCreatedWithFreshCodesAndARefusedOneStopsAfterFiveRetries) {
    lobby->OnClickPrivateTable();
    auto* form = lobby->PrivateTableConfiguration->GetComponent<ConfigurePrivateTable>();
    driver.StepFrame();
    // The slider is set between whole steps, and the form must still settle on one pair of blinds.
    form->Blind_Slider->SetValue(2.7f);
    EXPECT_EQ(form->Selected_Blinds->text, "20/40");
    // No seat count is chosen yet, so the form answers with a message and must not create a room.
    form->OnClickCreate();
    EXPECT_EQ(PopupAlertText(), ConfigurePrivateTable::SelectSeatsMessage);
    // The third entry of the list stands for nine seats, as the room options below confirm.
    form->Player_Select_DropDown->SetValue(2);
    service.ClearRequests();
    form->OnClickCreate();
    // Sends more refusals than there can be rooms. With five retries that makes eight refusals for
    // six creations, and the surplus ones must not cause another request.
    for (int refusal = 0; refusal <= GameLobbyHandler::PrivateRoomAttempts + 2; ++refusal) {
        service.QueueCreateRoomFailed();
        driver.StepFrame();
    }
    const std::vector<ScriptedMultiplayerClient::Request> creations = service.RequestsOf("CreateRoom");
    // The first creation plus the retries.
    ASSERT_EQ(creations.size(), 1u + GameLobbyHandler::PrivateRoomAttempts);
    for (const auto& creation : creations) {
        EXPECT_EQ(creation.Name.size(), 5u);
        // Searches for any character outside the code alphabet; npos means there is none.
        EXPECT_EQ(creation.Name.find_first_not_of(RoomCode::Alphabet), std::string::npos);
        EXPECT_EQ(creation.Options.MaxPlayers, 9);
        EXPECT_EQ(creation.Lobby.Name, "PrivateTable");
        EXPECT_EQ(Json::Write(creation.Options.CustomRoomProperties),
                  R"({"game_name":"1","smallBlind":20,"BigBlind":40,"Rake":"3","TableFor":"Cash"})");
    }
    // A refused code must not be tried again, so the second attempt needs a different name.
    EXPECT_NE(creations[0].Name, creations[1].Name);
    EXPECT_FALSE(GameLobbyHandler::IsProgressShown());
    EXPECT_FALSE(Shown(lobby->GameScene));
    // Once the retries are used up, the dialog and the table view are closed and the player is
    // told.
    EXPECT_EQ(PopupAlertText(), GameLobbyHandler::PrivateRoomFailedMessage);
}
}  // namespace

namespace {
TEST_F(LobbySceneTest, TheCarouselScalesTheCentredPageFullAndFarPagesToSeventyPercent) {
    PokerHorizontalScrollSnap* carousel = lobby->pokerHorizontalScrollSnap.Get();
    // The carousel needs a moment after the scene loads before it accepts input, which is what the
    // flag below confirms.
    driver.AdvanceSeconds(0.3);
    ASSERT_TRUE(carousel->can);
    GameObject* pages = carousel->Container();
    EXPECT_FLOAT_EQ(pages->Child(0)->LocalScale().x, 1.f);
    // Two pages from the centre is already far enough for the smallest scale.
    EXPECT_FLOAT_EQ(pages->Child(2)->LocalScale().x, PokerHorizontalScrollSnap::SmallestPageScale);

    // The finger moves from 600 to 450, 150 units to the left, within a single frame. That counts
    // as a swipe and turns one page, however far the content itself was dragged.
    carousel->OnBeginDrag(600.f);
    driver.StepFrame();
    carousel->OnDrag(450.f);
    carousel->OnEndDrag(450.f);  // a fast swipe left: one page on
    driver.AdvanceSeconds(2.0);
    EXPECT_EQ(carousel->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(pages->Child(1)->LocalScale().x, 1.f);
    // Page n is centred by moving the content n page widths to the left, so page 1 stands at minus
    // one width.
    EXPECT_FLOAT_EQ(pages->LocalPosition().x, -carousel->PageWidth());

    // A page's own button brings it to the centre.
    ASSERT_TRUE(driver.Click(pages->Child(3)->Path()));
    driver.AdvanceSeconds(2.0);
    EXPECT_EQ(carousel->CurrentPage(), 3);
}

// Uses a bare carousel without the lobby, as the scene always has several pages. With a single
// page there is no next one, so asking for it must leave both the page and the offset at 0.
TEST(PokerHorizontalScrollSnapTest, OnePageStaysAtItsStart) {
    HeadlessDriver driver;
    GameObject* view = GameObject::Create("Carousel");
    view->SetSize(300.f, 200.f);
    GameObject* content = GameObject::Create("Content", view);
    GameObject::Create("Only", content);
    auto* carousel = view->AddComponent<PokerHorizontalScrollSnap>();
    driver.StepFrames(5);
    carousel->NextScreen();
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(carousel->CurrentPage(), 0);
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 0.f);
}

TEST_F(LobbySceneTest, TheBackKeyPassesAPopupSlotWhosePopupIsGone) {
    // The form lies under the popup and is what the back key has to reach.
    lobby->OnClickPrivateTable();
    GameObject* gone = GameObject::Create("GonePopup");
    Preferences::SetActivePopup(gone, true);
    // The popup goes away without being closed, so the slot still refers to an object that no
    // longer exists. The back key must not spend its press on it.
    GameObject::Destroy(gone);
    driver.StepFrames(BackButtonHandler::RepeatFrames);
    driver.PressBack();
    EXPECT_FALSE(lobby->IsPrivateTableFormShown());
}

TEST_F(LobbySceneTest, AFiveCharacterCodeJoinsAndAnUnknownOneShowsTheNotFoundPanel) {
    lobby->OnClickPrivateTable();
    auto* form = lobby->PrivateTableConfiguration->GetComponent<ConfigurePrivateTable>();
    struct Case {
        const char* code;
        const char* alert;
    };
    // An empty code and one of four characters get different messages, and neither may reach the
    // service.
    for (const Case& c :
         {Case{"", ConfigurePrivateTable::EnterCodeMessage}, Case{"Ab3d", ConfigurePrivateTable::InvalidCodeMessage}}) {
        SCOPED_TRACE(c.code);
        service.ClearRequests();
        form->JoinTable_Name->SetText(c.code);
        form->OnClickJoinTable();
        EXPECT_EQ(PopupAlertText(), c.alert);
        EXPECT_EQ(service.CountOf("JoinRoom"), 0u);
    }
    // The code mixes upper and lower case, and the room name must keep it exactly as typed.
    form->JoinTable_Name->SetText("Ab3dE");
    form->OnClickJoinTable();
    ASSERT_NE(service.Last("JoinRoom"), nullptr);
    EXPECT_EQ(service.Last("JoinRoom")->Name, "Ab3dE");
    EXPECT_TRUE(Shown(lobby->GameScene));
    service.QueueJoinRoomFailed();
    driver.StepFrame();
    EXPECT_TRUE(Shown(lobby->ShowAlertTableNotExistsPrivateTable));
    // Ok dismisses the panel, and the table view opened for the attempt must be gone by then too.
    ASSERT_TRUE(driver.Click("Lobby/ShowAlertTableNotExistsPrivateTable/Panel/Button_Ok_Alert"));
    EXPECT_FALSE(Shown(lobby->ShowAlertTableNotExistsPrivateTable));
    EXPECT_FALSE(Shown(lobby->GameScene));
}

TEST_F(LobbySceneTest, ConnectingWhileConnectedKeepsTheMasterFlag) {
    bool master = false;
    // SetUp already connected the service, so the master callback has to run inside this call; no
    // frame is stepped before the checks.
    GameNetworkManager::Instance->ConncectToServer(
        Constants::Game_Version, false, nullptr, [&] { master = true; }, nullptr, nullptr);
    EXPECT_TRUE(master);
    EXPECT_TRUE(GameNetworkManager::Instance->IsconnectedToMaster);
}

TEST_F(LobbySceneTest, OmahaAsksForItsLobbyWithoutTheProgressDialog) {
    service.ClearRequests();
    lobby->OnClickOmaha();
    const ScriptedMultiplayerClient::Request* request = service.Last("WebRpc");
    ASSERT_TRUE(request && request->Parameters);
    EXPECT_EQ(request->Name, "getlobbyname");
    EXPECT_EQ(request->Parameters->at("GameType"), "Omaha");
    EXPECT_EQ(lobby->Type, GameType::OMAHA_TABLE);
    // Play now puts up the progress dialog for the same web call, but Omaha must not.
    EXPECT_FALSE(GameLobbyHandler::IsProgressShown());

    // Cash of 9 lies under the limit of 10, so the button is refused before any request goes out.
    StoreRecord("0", "9");
    service.ClearRequests();
    lobby->OnClickOmaha();
    EXPECT_EQ(LowFundText(), Constants::KEY_LOW_CASH_MSG);
    EXPECT_EQ(service.CountOf("WebRpc"), 0u);
}

TEST_F(LobbySceneTest, TheChooserRunsTheActionsItIsGivenAndClosesByItsBackground) {
    GameObject* shade = lobby->ChooseGameModePopUp.Get();
    auto* chooser = shade->GetComponent<ChooseGameModeHandler>();
    shade->SetActive(true);
    driver.StepFrame();
    EXPECT_TRUE(driver.Click(shade->Path() + "/FunCashPanel/Button_Fun"));  // no action yet: nothing happens
    std::vector<std::string> ran;
    // The panel must be active before this point. The coroutine runs on the chooser itself, and it
    // brings in the two actions that the buttons will call.
    chooser->StartCoroutine(chooser->OpenFunCashPanel([&] { ran.push_back("fun"); }, [&] { ran.push_back("cash"); }));
    driver.AdvanceSeconds(0.5);
    EXPECT_FLOAT_EQ(chooser->FunCashPanel->LocalScale().x, 1.f);
    ASSERT_TRUE(driver.Click(shade->Path() + "/FunCashPanel/Button_Cash"));
    ASSERT_TRUE(driver.Click(shade->Path() + "/FunCashPanel/Button_Fun"));
    // The list keeps the order of the clicks, so swapped buttons would show up, and both still
    // work after the first was used.
    EXPECT_EQ(ran, (std::vector<std::string>{"cash", "fun"}));
    // The shade is the background itself. It stays active for a short closing phase, so it is
    // still there after 0.1 s and gone by 0.3 s.
    ASSERT_TRUE(driver.Click(shade->Path()));
    driver.AdvanceSeconds(0.1);
    EXPECT_TRUE(shade->ActiveSelf());
    driver.AdvanceSeconds(0.2);
    EXPECT_FALSE(shade->ActiveSelf());
    // Hidden, its buttons hold no listeners.
    EXPECT_EQ(chooser->Button_Fun->onClick.ListenerCount(), 0u);
}
}  // namespace

namespace {
// Adds picture downloads to the loaded lobby, with answers given by hand through the fake HTTP
// client.
struct LobbyPictureTest : LobbySceneTest {
    // Answers the oldest download with a PNG of that size.
    void AnswerPicture(int width, int height) {
        // Takes the oldest request, so a test should have just the one it means to answer
        // outstanding.
        const FakeHttpClient::Sent* sent = driver.Http().Oldest();
        ASSERT_NE(sent, nullptr);
        driver.Http().Answer(sent->id, 200, *Picture::Filled(width, height, 0xFF3060A0)->EncodePng(), "image/png");
        // The picture does not appear within the answer call; the frames give the lobby time to
        // take it up.
        driver.StepFrames(2);
    }
    // Works on a copy of the stored record and passes it to SetPlayerData, the same entry point
    // the header tests use. Only the picture address differs.
    void ShowRecordWithPicture(const std::string& address) {
        PlayerDataModel record = *PlayerConfig::GetPlayerData();
        record.ProfilePicUrl = address;
        lobby->SetPlayerData(record);
    }
    size_t Downloads() { return driver.Http().Requests().size(); }
};
}  // namespace

TEST_F(LobbyPictureTest, AProfilePictureShowsOnlyWhenLargerThanFiftyPixelsBothWays) {
    Image* header = lobby->UserProfile.Get();
    const std::string before = header->sprite;

    ShowRecordWithPicture("http://pics.example/thin.png");
    // The limit applies to each side alone: 200 high does not make up for a width of 50, which is
    // not larger than 50.
    AnswerPicture(50, 200);
    EXPECT_EQ(header->sprite, before) << "50 pixels wide is no profile picture";
    EXPECT_EQ(header->ShownPicture(), nullptr);

    ShowRecordWithPicture("http://pics.example/small.png");
    // 51 by 51 is the smallest picture that passes.
    AnswerPicture(51, 51);
    ASSERT_NE(header->ShownPicture(), nullptr);
    EXPECT_EQ(header->ShownPicture()->Width(), 51);
    ASSERT_NE(lobby->SettingsProfileImage.Get(), nullptr);
    // The pointers are compared, so the settings panel must share the header's picture and not
    // load its own.
    EXPECT_EQ(lobby->SettingsProfileImage->ShownPicture(), header->ShownPicture());

    // The user data brings the same address every 5 s: it is not fetched again.
    const size_t downloads = Downloads();
    ShowRecordWithPicture("http://pics.example/small.png");
    EXPECT_EQ(Downloads(), downloads);
}

TEST_F(LobbyPictureTest, AFailedDownloadShowsTheBuiltInPicture) {
    ShowRecordWithPicture("http://pics.example/gone.png");
    const FakeHttpClient::Sent* sent = driver.Http().Oldest();
    ASSERT_NE(sent, nullptr);
    // The request fails without any answer, unlike the pictures above that arrived but were too
    // small.
    driver.Http().Fail(sent->id);
    driver.StepFrames(2);
    EXPECT_EQ(lobby->UserProfile->sprite, "image-resource/common/default_profile_pic");
    // No downloaded picture may remain, as it would stand in the way of the built-in one.
    EXPECT_EQ(lobby->UserProfile->ShownPicture(), nullptr);
}
