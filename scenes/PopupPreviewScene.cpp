/*
 * Registers a scene that builds the lobby's popups over a felt background and opens one of them.
 * Build stores a sample player, creates the popup managers and a switched-off lobby controller,
 * then has the popups built on a host object. Opening is left to the PopupPreview component, which
 * runs in Start and feeds sample data to the chosen popup directly or through the notification
 * center.
 */
#include "scenes/PopupPreviewScene.h"

#include "art/AssetPaths.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/BonusPopup.h"
#include "lobby/GameLobbyHandler.h"
#include "scenes/LobbyPopupsBuilder.h"
#include "scenes/SharedManagersBuilder.h"
#include "session/PlayerConfig.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"
#include "ui/QuitOnEscapeOrBack.h"

namespace {
// The player's own picture and the avatar list both get their addresses here, so avatar 2 and the
// profile picture are equal strings.
std::string AvatarAddress(int number) { return "http://127.0.0.1:8080/avatars/" + std::to_string(number) + ".png"; }

void StorePlayer() {
    PlayerDataModel player;
    player.UserID = "1001";
    player.PlayerId = "PK1001";
    player.UserName = "Ravi";
    player.ProfilePicUrl = AvatarAddress(2);
    PlayerConfig::SavePlayerData(player);
    JsonUtils::CommonUserData data;
    static constexpr const char* types[] = {"Poker", "God", "Special"};
    // The types repeat every three pictures: 1 is Poker, 2 God, 3 Special, 4 Poker again. Twelve
    // pictures give four of each, so each category tab has something to show.
    for (int i = 1; i <= 12; ++i) data.AvatarImage.push_back({AvatarAddress(i), "getuserdatanew", types[(i - 1) % 3]});
    PlayerConfig::SaveCommonUserData(data);
}

JsonUtils::PlanPurchagePojo SamplePlans() {
    JsonUtils::PlanPurchagePojo plans;
    // The store key is derived from the id, so plan "11" gets "chips_11"; ids must therefore
    // differ between the normal and the VIP plans.
    const auto plan = [](const char* id, const char* coins, const char* price) {
        JsonUtils::GetBuyPlan offer;
        offer.PlanId = id;
        offer.TotalCoins = coins;
        offer.PlanPrice = price;
        offer.StoreKey = std::string("chips_") + id;
        return offer;
    };
    // The price literals are split after the escapes because a hex escape takes in every hex digit
    // that follows it; joined to "49", the last one would no longer fit a char.
    plans.NormalPlan = {plan("1", "5,000", "\xE2\x82\xB9" "49"), plan("2", "12,000", "\xE2\x82\xB9" "99"),
                        plan("3", "30,000", "\xE2\x82\xB9" "199"), plan("4", "75,000", "\xE2\x82\xB9" "449")};
    plans.VipPlan = {plan("11", "2 L", "\xE2\x82\xB9" "999"), plan("12", "5 L", "\xE2\x82\xB9" "1999"),
                     plan("13", "15 L", "\xE2\x82\xB9" "4999")};
    return plans;
}

// Opens the popup once the screen has started, when the popups observe their notifications.
class PopupPreview : public Component {
public:
    std::string popup;
    Ref<GameObject> host;
    Ref<GameLobbyHandler> lobby;

protected:
    void Start() override {
        GamePopup* popups = GamePopup::Instance();
        // Without the popup manager, the host or the lobby nothing is opened, and the plain
        // background stays.
        if (!popups || !host || !lobby) return;
        NotificationCenter& center = NotificationCenter::DefaultCenter();
        if (popup == "bonus") {
            JsonUtils::CommonBonusPojo bonus;
            bonus.BonusCoins = "2500";
            // The message is set before the popup is shown. If no BonusPopup is found under the
            // host, the popup is still asked for, only without the sample amount.
            if (auto* bonusPopup = host->GetComponentInChildren<BonusPopup>(true)) bonusPopup->SetMessage(bonus);
            popups->ShowGamePopUp(PopupType::POPUP_BONUS, nullptr);
        } else if (popup == "profile") {
            popups->ShowGamePopUp(PopupType::POPUP_AVTAR_PROFILE, nullptr);
            center.PostNotification(lobby.Get(), "GetAvtarList");
        } else if (popup == "shop") {
            popups->ShowGamePopUp(PopupType::POPUP_BUY_CHIPS, nullptr);
            // The same plans go out under two notification names, each with its own freshly built
            // copy and the lobby controller as sender.
            center.PostNotification(lobby.Get(), "SetBuyList", SamplePlans());
            center.PostNotification(lobby.Get(), "IAPPlanList", SamplePlans());
        } else {
            // Besides "settings", any name not matched above ends here, so names are to be checked
            // with IsPreview beforehand.
            popups->ShowGamePopUp(PopupType::POPUP_SETTING, nullptr);
        }
    }
};

void Build(const std::string& popup) {
    GameObject* background = GameObject::Create("Background");
    background->SetSize(1280.f, 720.f);
    background->SetLocalPosition({640.f, 360.f, 0.f});
    background->AddComponent<Image>()->sprite = AssetPaths::TableFelt;
    background->AddComponent<QuitOnEscapeOrBack>();
    BuildGamePopup();
    BuildGameSoundManger();
    StorePlayer();

    // The lobby controller only as the popups' owner: it stays switched off and does nothing.
    GameObject* lobbyObject = GameObject::Create("Lobby");
    // Switched off before the controller is added, so the controller is never on an active object.
    lobbyObject->SetActive(false);
    auto* lobby = lobbyObject->AddComponent<GameLobbyHandler>();
    auto* name = GameObject::Create("UserName", lobbyObject)->AddComponent<Text>();
    name->text = "Ravi";
    lobby->UserName = name;

    GameObject* host = GameObject::Create("GamePopups");
    host->SetSize(1280.f, 720.f);
    host->SetLocalPosition({640.f, 360.f, 0.f});
    BuildLobbyPopups(*host, *lobby);
    // The component sits on the background, which stays active, unlike the lobby object. Its
    // fields are filled right here because Start gives up when host or lobby is unset.
    auto* preview = background->AddComponent<PopupPreview>();
    preview->popup = popup;
    preview->host = host;
    preview->lobby = lobby;
}
}  // namespace

bool PopupPreviewScene::IsPreview(const std::string& popup) {
    return popup == "bonus" || popup == "profile" || popup == "shop" || popup == "settings";
}

void PopupPreviewScene::Register(SceneManager& scenes, const std::string& popup) {
    // The name is captured by value, since the scene may be built after the caller's string is
    // gone.
    scenes.Register(Name, [popup](Scene&) { Build(popup); });
}
