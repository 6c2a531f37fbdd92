// A whole purchase on one machine: the shop's popup, the store adapter and the desktop store in
// the client, the embedded service and the real back end, which checks the store's receipt.
#include <gtest/gtest.h>

#include <string>

#include "answers/WebRpcAnswerRouter.h"
#include "app/EmbeddedService.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/ChipBuyHandler.h"
#include "lobby/ChipDetailHandler.h"
#include "lobby/GameLobbyHandler.h"
#include "net/StoreReceipt.h"
#include "scenes/LobbyPopupsBuilder.h"
#include "scenes/SharedManagersBuilder.h"
#include "session/DesktopStore.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "tests/lobby/NotificationSpy.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScopedTempDir.h"
#include "ui/GamePopup.h"

namespace {
// Both sides depend on this one value: the store is built from it and the back end receives the
// public key derived from it, so the receipts match only while the two agree.
constexpr const char* kSeed = "3c1e5f7a9b2d4c6e8f0a1b3c5d7e9f1a2b4c6d8e0f1a3b5c7d9e1f2a4b6c8d0e";

TEST(ShopOverBackendTest, ABoughtPlanIsCreditedFromTheDesktopStoresReceipt) {
    HeadlessDriver driver;
    ScopedTempDir dir;
    EmbeddedService service;
    // Clears values that earlier tests in the same process may have left behind.
    Preferences::ResetProcessValues();
    BackendService::Settings settings;
    // The cheapest hashing keeps the test quick; the strength of passwords plays no part here.
    settings.PasswordCost = PasswordHasher::Cost::Minimum;
    settings.StorePublicKey = StoreReceipt::PublicKeyOfSeed(kSeed).value_or("");
    ASSERT_EQ(service.StartBackend(dir.File("data"), settings), std::nullopt);
    // Ties the service to the engine's frames, which is why every request below is followed by a
    // few steps before its result is read.
    service.PollEveryFrame(driver.GetEngine());
    GameNetworkManager::SetClient(&service.Client());
    WebRpcAnswerRouter::Install();
    DesktopStore store(driver.GetEngine(), kSeed);
    InAppStore::SetCurrent(&store);
    auto* manager = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    BuildGamePopup();
    BuildGameSoundManger();
    GameObject* root = GameObject::Create("Lobby");
    auto* lobby = root->AddComponent<GameLobbyHandler>();
    BuildLobbyPopups(*GameObject::Create("GamePopups", root), *lobby);
    driver.StepFrame();

    bool master = false;
    manager->ConncectToServer("v1", false, nullptr, [&] { master = true; }, nullptr, nullptr);
    // Stops as soon as the callback has run and gives up after ten frames, so a failed connection
    // ends in the assertion below and not in an endless loop.
    for (int i = 0; i < 10 && !master; ++i) driver.StepFrame();
    ASSERT_TRUE(master);
    manager->LoginRPC(nullptr, nullptr,
                      {{"Name", "Guest"}, {"IsGuest", "1"}, {"Email", ""}, {"Pic", ""}, {"DeviceId", "phone-9"},
                       {"DeviceType", "Linux"}, {"FacebookId", ""}, {"DeviceToken", ""}});
    driver.StepFrames(3);
    ASSERT_TRUE(PlayerConfig::GetPlayerData().has_value());
    // The login answer has filled the player data by now, and this balance is the base for both
    // sums below.
    const Decimal before = *Decimal::Parse(PlayerConfig::GetPlayerData()->Score);

    // Listening starts after the login, so the count of two covers only what follows.
    NotificationSpy* chips = NotificationSpy::Listen("UpdateUserData");
    lobby->GetPlanList();
    driver.StepFrames(4);
    auto* plans = GamePopup::Instance()->PopupOf(PopupType::POPUP_BUY_CHIPS)->GetComponentInChildren<ChipBuyHandler>();
    ASSERT_FALSE(plans->list.empty());
    // Plans and cells share one order, so the first plan belongs to the first button.
    const JsonUtils::GetBuyPlan& plan = plans->plan.front();
    ASSERT_TRUE(plans->list.front()->GetComponent<Button>()->Press());
    driver.StepFrames(6);

    ASSERT_EQ(chips->heard.size(), 2u) << "the purchase reported as it starts, then with its receipt";
    // Casting through a pointer gives null for a payload of another type instead of throwing,
    // which the next line can report.
    const auto* after = std::any_cast<JsonUtils::GetScorePojo>(&chips->heard.back());
    ASSERT_NE(after, nullptr);
    // With 1000 chips before and a plan of 500, the first post carries 1000 and the last one 1500.
    EXPECT_EQ(*Decimal::Parse(after->Points), before + *Decimal::Parse(plan.TotalCoins));
    EXPECT_EQ(*Decimal::Parse(std::any_cast<JsonUtils::GetScorePojo>(chips->heard.front()).Points), before);

    // Both globals point at objects local to this test, so they are cleared before those are
    // destroyed.
    InAppStore::SetCurrent(nullptr);
    GameNetworkManager::SetClient(nullptr);
}
}  // namespace
