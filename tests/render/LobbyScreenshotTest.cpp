// The lobby drawn off-screen: the header and the carousel, the hold'em list with its buy-in
// popup, and the private table panel, each left in <build>/tests/render/ to look at.
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/render/ObjectRect.h"
#include "engine/ui/Slider.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/SelectTableElement.h"
#include "scenes/LobbyScene.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/ScriptedMultiplayerClient.h"
#include "ui/NotificationCenter.h"

namespace {
// Blue is left out, so white and yellowish lettering both count; red must be at least 201 and
// green at least 191.
bool IsLight(SDL_Color pixel) { return pixel.r > 200 && pixel.g > 190; }

class LobbyScreenshotTest : public RenderFixture {
protected:
    // The client, the scenes and the saved player are in place before LoadScene, so whatever the
    // lobby reads as it starts is already there.
    void SetUp() override {
        Preferences::ResetProcessValues();
        NotificationCenter::DefaultCenter().Clear();
        GameNetworkManager::SetClient(&service);
        service.SetConnected(true);
        driver.GetEngine().Scenes().Register(Constants::Scene_Type_Login, [](Scene&) {});
        LobbyScene::Register(driver.GetEngine().Scenes());
        PlayerDataModel record;
        record.UserID = "100234";
        record.UserName = "Ravi Kumar";
        record.Score = "125000";
        record.CashPoints = *Decimal::Parse("4850.50");
        PlayerConfig::SavePlayerData(record);
        QuorixUtils::SaveUserInQuorix();
        driver.LoadScene(LobbyScene::Name);
        lobby = GameLobbyHandler::Instance();
        // A fatal failure in SetUp keeps the test body from running, and the bodies use lobby
        // without checking it.
        ASSERT_NE(lobby, nullptr);
        driver.AdvanceSeconds(1.0);
    }
    // The client is a member of this fixture, so the manager must let go of its address before the
    // fixture is destroyed.
    void TearDown() override { GameNetworkManager::SetClient(nullptr); }

    // Light text pixels inside an element's rectangle: its label was drawn.
    int LightPixelsOf(const GameObject& object) {
        // Counts in the pixels that the last Draw read back, so a test draws first. A centre of
        // 640 with a half width of 100 gives the columns from 540 to 740.
        const ObjectRect rect = ObjectRect::Of(object);
        return Count(int(rect.centre.x - rect.halfWidth), int(rect.centre.y - rect.halfHeight),
                     int(rect.centre.x + rect.halfWidth), int(rect.centre.y + rect.halfHeight), IsLight);
    }

    // Built from the base class's driver, which is constructed before this member and destroyed
    // after it.
    ScriptedMultiplayerClient service{driver.GetEngine()};
    GameLobbyHandler* lobby = nullptr;
};

TEST_F(LobbyScreenshotTest, TheLobbyShowsThePlayerAndTheTableKinds) {
    Draw();
    Save("lobby");
    EXPECT_GT(LightPixelsOf(*lobby->UserName->gameObject().Parent()->Find("UserName")), 30);
    EXPECT_GT(LightPixelsOf(lobby->Cash_PlayerChips->gameObject()), 20);
    EXPECT_GT(LightPixelsOf(lobby->Button_PlayNow->gameObject()), 20);
}

TEST_F(LobbyScreenshotTest, TheHoldemListWithItsBuyInPopup) {
    lobby->OnClickHoldemTables();
    std::vector<JsonUtils::HoldemNoLimitTableModel> tables;
    const char* names[] = {"Emerald", "Ruby", "Sapphire", "Diamond"};
    for (int i = 0; i < 4; ++i) {
        JsonUtils::HoldemNoLimitTableModel table;
        table.tableName = names[i];
        // The shifts double every amount from table to table: Emerald has blinds of 10 and 20 with
        // a buy-in of 200 to 2000, Diamond 80 and 160 with 1600 to 16000. The limits stay at 10
        // and 100 big blinds.
        table.smallBlind = 10 << i;
        table.bigBlind = 20 << i;
        table.minBuyIn = 200 << i;
        table.maxBuyIn = 2000 << i;
        // Odd indexes get 5, so Ruby and Diamond differ from the 9 of Emerald and Sapphire.
        table.maxPlayer = i % 2 ? 5 : 9;
        table.currentPlayers = i + 1;
        table.tableType = "No Limit";
        tables.push_back(table);
    }
    lobby->AssignHoldemTableData(tables);
    // Draw shows the scene as it stands and advances no frame, so the new rows get their frames
    // here.
    driver.StepFrames(2);
    Draw();
    Save("lobby-holdem");
    EXPECT_GT(LightPixelsOf(*lobby->TexasHoldemTablesElement->Find("TableName")), 30);

    lobby->TexasHoldemTablesElement->GetComponent<SelectTableElement>()->SelectHoldemTable();
    // 1250 lies within the buy-in limits of the first three tables, but below Diamond's minimum of
    // 1600.
    lobby->BuyInPopUp->GetComponent<BuyInPopUp>()->BuyInSelectSlider->SetValue(1250.f);
    driver.StepFrames(30);
    Draw();
    Save("lobby-buyin");
    EXPECT_GT(LightPixelsOf(lobby->BuyInPopUp->GetComponent<BuyInPopUp>()->CurrentSelectedBuyIn->gameObject()), 30);
}

TEST_F(LobbyScreenshotTest, ThePrivateTablePanel) {
    lobby->OnClickPrivateTable();
    driver.StepFrames(2);
    Draw();
    Save("lobby-private");
    EXPECT_GT(LightPixelsOf(*lobby->PrivateTableConfiguration->Find("Panel/Create/Selected_Blinds")), 30);
}
}  // namespace
