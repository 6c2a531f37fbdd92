// Cost of one lobby frame while the carousel glides between pages and the hold'em list takes a
// fresh answer every 3 seconds: the engine's frame alone (headless), and the frame drawn
// off-screen at 1280 x 720.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "art/ArtGenerator.h"
#include "engine/SceneManager.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/PokerHorizontalScrollSnap.h"
#include "scenes/LobbyScene.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScriptedMultiplayerClient.h"

namespace {
// Only the number of seated players depends on the round, so a fresh answer keeps names and stakes
// and changes the seats: the first table has 0 players in round 0 and 1 in round 1. The remainder
// keeps the number at 0 to 8, below the nine seats.
std::vector<JsonUtils::HoldemNoLimitTableModel> Tables(int count, int round) {
    std::vector<JsonUtils::HoldemNoLimitTableModel> tables;
    for (int i = 0; i < count; ++i) {
        JsonUtils::HoldemNoLimitTableModel table;
        table.tableName = "Table " + std::to_string(i + 1);
        table.smallBlind = 10;
        table.bigBlind = 20;
        table.minBuyIn = 200;
        table.maxBuyIn = 2000;
        table.maxPlayer = 9;
        table.currentPlayers = (i + round) % 9;
        table.tableType = "No Limit";
        tables.push_back(table);
    }
    return tables;
}

// Shared by both benchmarks, so the headless and the drawn run go through the same scene and the
// same steps, and their difference is the cost of drawing.
void LobbyFrames(benchmark::State& state, bool rendered) {
    // Read by Mesa's software rasteriser, where 0 means no worker threads. It has to be set before
    // the device is opened, and the last argument leaves a value from the caller's environment in
    // place.
    setenv("LP_NUM_THREADS", "0", 0);
    HeadlessDriver driver;
    if (rendered) ArtGenerator::Register(driver.Resources());
    ScriptedMultiplayerClient service(driver.GetEngine());
    service.SetConnected(true);
    // The manager is given the address of a local, so the ways out below set it back to null
    // before the client is gone.
    GameNetworkManager::SetClient(&service);
    Preferences::ResetProcessValues();
    driver.GetEngine().Scenes().Register(Constants::Scene_Type_Login, [](Scene&) {});
    LobbyScene::Register(driver.GetEngine().Scenes());
    PlayerDataModel record;
    record.UserID = "1";
    record.CashPoints = 5000;
    // The player is saved before the lobby is loaded, so the scene starts with a signed-in
    // player's record.
    PlayerConfig::SavePlayerData(record);
    QuorixUtils::SaveUserInQuorix();
    driver.LoadScene(LobbyScene::Name);
    GameLobbyHandler* lobby = GameLobbyHandler::Instance();
    lobby->OnClickHoldemTables();
    lobby->AssignHoldemTableData(Tables(8, 0));
    PokerHorizontalScrollSnap* carousel = lobby->pokerHorizontalScrollSnap.Get();

    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<Renderer> renderer;
    if (rendered) {
        device = RenderDevice::OpenOffscreen(1280, 720);
        if (!device) {
            state.SkipWithError("no off-screen renderer here");
            GameNetworkManager::SetClient(nullptr);
            return;
        }
        renderer = std::make_unique<Renderer>(device->Renderer(), driver.GetEngine().GetResources());
        state.SetLabel(device->Description());
    }
    long frame = 0;
    for (auto _ : state) {
        // Moves on one page every 40 frames, over pages 0 to 4: frame 40 goes to page 1, frame 160
        // to page 4, and frame 200 back to page 0.
        if (frame % 40 == 0) carousel->GoToScreen(static_cast<int>(frame / 40 % 5));
        // 180 frames are 3 seconds at 60 frames a second. Frame 0 counts as well, so the first
        // measured frame takes an answer.
        if (frame % 180 == 0) {
            service.ClearRequests();
            lobby->AssignHoldemTableData(Tables(8, static_cast<int>(frame / 180)));
        }
        driver.StepFrame();
        if (renderer) {
            renderer->Draw(driver.GetEngine().Scenes());
            // SDL queues its drawing, so without a read-back the loop could time little more than
            // the queueing. Reading one pixel, the middle of the 1280 x 720 picture, makes the
            // queued work finish inside the measured frame.
            Uint32 pixel = 0;
            const SDL_Rect one{640, 360, 1, 1};
            SDL_RenderReadPixels(device->Renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            device->Present();
            benchmark::DoNotOptimize(pixel);
        }
        ++frame;
    }
    // Released before the device, whose SDL renderer it was built on.
    renderer.reset();
    GameNetworkManager::SetClient(nullptr);
}

void BM_LobbyFrameHeadless(benchmark::State& state) { LobbyFrames(state, false); }
void BM_LobbyFrameRendered(benchmark::State& state) { LobbyFrames(state, true); }
}  // namespace

BENCHMARK(BM_LobbyFrameHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LobbyFrameRendered)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
