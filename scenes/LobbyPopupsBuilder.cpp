/*
 * Builds the lobby's eight popups under one host and registers each with the popup manager under
 * its PopupType. A builder makes the frame and panel through PopupLayout, adds the popup's own
 * component and fills that component's fields with the buttons and labels it works with.
 * BuildLobbyPopups runs the builders after it has looked for a manager. The dark overlay with a
 * spinner for the bonus button is built separately and returned to the caller.
 */
#include "scenes/LobbyPopupsBuilder.h"

#include "art/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "lobby/BonusOverlay.h"
#include "lobby/BonusPopup.h"
#include "lobby/FreeChipsPopup.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/IAPManager.h"
#include "lobby/InfoPopup.h"
#include "lobby/SettingsPopup.h"
#include "lobby/SupportPopup.h"
#include "lobby/VIPClubPopup.h"
#include "scenes/LayoutKit.h"
#include "scenes/PopupLayout.h"
#include "scenes/ProfilePopupBuilder.h"
#include "scenes/ShopPopupBuilder.h"
#include "ui/GamePopup.h"
#include "ui/ProgressLoader.h"
#include "ui/Utilities.h"

namespace {
using PopupLayout::MakeButton;
using PopupLayout::MakeLabel;
using PopupLayout::MakePopup;
using PopupLayout::PanelOf;

// The popup's component receives the message and the button, so the text and the click are its
// business; nothing is wired here.
GameObject* BuildBonusPopup(GameObject& host) {
    GameObject* popup = MakePopup("BonusPopup", &host, "Bonus", 560.f, 380.f);
    GameObject* panel = PanelOf(popup);
    for (int i = 0; i < 5; ++i) {
        // The five chips are centred at -120, -60, 0, 60 and 120. Each is 64 wide on a step of 60,
        // so neighbours overlap by 4. Names and pictures count from 1, hence i + 1.
        GameObject* chip = LayoutKit::MakeObject("Chip" + std::to_string(i + 1), panel,
                                                 {-120.f + 60.f * static_cast<float>(i), -60.f, 0.f}, 64.f, 64.f);
        LayoutKit::AddImage(chip, AssetPaths::Chip(i + 1));
    }
    auto* bonus = popup->AddComponent<BonusPopup>();
    bonus->Message = MakeLabel("Message", panel, "Your bonus is ready. Collect it now!", 26, {0.f, 40.f, 0.f}, 480.f, 60.f);
    bonus->ButtonOk = MakeButton("ButtonOk", panel, "Collect", {0.f, 130.f, 0.f}, 200.f, 56.f, PopupLayout::ButtonGold, 24);
    return popup;
}

// The shared shape of the text-only popups: a title and a body. It adds no component and no close
// button, so each caller must add both to the popup it gets back.
GameObject* BuildTextPopup(GameObject& host, const char* name, const char* title, const char* body) {
    GameObject* popup = MakePopup(name, &host, title, 640.f, 400.f);
    MakeLabel("Body", PanelOf(popup), body, 22, {0.f, 20.f, 0.f}, 560.f, 260.f);
    return popup;
}

GameObject* BuildFreeChipsPopup(GameObject& host) {
    GameObject* popup = BuildTextPopup(host, "FreeChipsPopup", "Free Chips",
                                       "A bonus of free chips waits on the bonus button every few hours.\n\n"
                                       "Come back when its countdown ends and collect it.");
    // The close button is made from the popup itself, while other pieces are placed on
    // PanelOf(popup).
    popup->AddComponent<FreeChipsPopup>()->ButtonClose = PopupLayout::MakeCloseButton(popup);
    return popup;
}

GameObject* BuildSupportPopup(GameObject& host) {
    GameObject* popup = BuildTextPopup(host, "SupportPopup", "Support",
                                       "Something went wrong at a table, or with your chips?\n\n"
                                       "Write to our support team from the game's web site\n"
                                       "with your player id: we answer within a day.");
    popup->AddComponent<SupportPopup>()->ButtonClose = PopupLayout::MakeCloseButton(popup);
    return popup;
}

GameObject* BuildVipClubPopup(GameObject& host) {
    GameObject* popup = BuildTextPopup(host, "VipClubPopup", "VIP Club",
                                       "VIP members get bigger bonuses, their own tables\n"
                                       "and a personal manager.");
    GameObject* panel = PanelOf(popup);
    auto* vip = popup->AddComponent<VIPClubPopup>();
    // This popup has two ways out, the corner button and Cancel, and its component holds both.
    vip->ButtonClose = PopupLayout::MakeCloseButton(popup);
    vip->ButtonCancel = MakeButton("ButtonCancel", panel, "Cancel", {0.f, 140.f, 0.f}, 180.f, 52.f, LayoutKit::ButtonDark);
    return popup;
}

GameObject* BuildInfoPopup(GameObject& host) {
    GameObject* popup = BuildTextPopup(host, "InfoPopup", "How to Play",
                                       "Texas Hold'em: two cards are yours, five are shared.\n"
                                       "Make the best five-card hand from the seven.\n\n"
                                       "Royal Flush > Straight Flush > Four of a Kind > Full House\n"
                                       "> Flush > Straight > Three of a Kind > Two Pair > Pair > High Card");
    popup->AddComponent<InfoPopup>()->ButtonClose = PopupLayout::MakeCloseButton(popup);
    return popup;
}

// Lays out the settings in four areas: the player's picture and id on the left, the switches on
// the right, then a row of languages and a row of links below. SettingsPopup gets the controls it
// works with through its fields; the language buttons are not among them.
GameObject* BuildSettingsPopup(GameObject& host) {
    GameObject* popup = MakePopup("SettingsPopup", &host, "Settings", 820.f, 560.f);
    GameObject* panel = PanelOf(popup);
    auto* settings = popup->AddComponent<SettingsPopup>();
    settings->ButtonClose = PopupLayout::MakeCloseButton(popup);

    GameObject* picture = LayoutKit::MakeObject("ProfileImage", panel, {-290.f, -120.f, 0.f}, 130.f, 130.f);
    // BuildLobbyPopups later passes this same Image to the lobby, so the default picture is only
    // what shows until another one is set.
    settings->ProfileImage = LayoutKit::AddImage(picture, AssetPaths::DefaultProfilePicture, LayoutKit::White, true);
    MakeLabel("PlayerIDCaption", panel, "Player ID", 20, {-290.f, -30.f, 0.f}, 200.f, 30.f)->color = PopupLayout::Muted;
    settings->TextPlayerID = MakeLabel("TextPlayerID", panel, "", 24, {-290.f, 2.f, 0.f}, 200.f, 34.f);

    // Ties a button's name and caption to the SettingsPopup field that is to hold it. The member
    // pointer lets one loop fill four different fields.
    struct Row {
        const char* name;
        const char* caption;
        Ref<Button> SettingsPopup::*field;
    };
    static constexpr Row rows[] = {
        {"ButtonNotification", "Notifications", &SettingsPopup::ButtonNotification},
        {"ButtonVibration", "Vibration", &SettingsPopup::ButtonVibration},
        {"ButtonGetFrndReq", "Friend Requests", &SettingsPopup::ButtonGetFrndReq},
        {"ButtonHandStrength", "Hand Strength", &SettingsPopup::ButtonHandStrength},
    };
    constexpr float captionX = -20.f;
    constexpr float switchX = 250.f;
    // Rows are 52 apart and 40 high, which leaves 12 between them. Row 0 is the sound at -170 and
    // row 4, the last, lies at -170 + 208 = 38.
    const auto rowY = [](int row) { return -170.f + 52.f * static_cast<float>(row); };
    MakeLabel("SoundCaption", panel, "Sound", 24, {captionX, rowY(0), 0.f}, 300.f, 40.f, TextAlignment::Left);
    GameObject* soundObject = LayoutKit::MakeObject("Toggle_Sound", panel, {switchX, rowY(0), 0.f}, 46.f, 40.f);
    soundObject->AddComponent<Image>()->color = PopupLayout::FieldLight;
    auto* sound = soundObject->AddComponent<Toggle>();
    GameObject* check = LayoutKit::MakeObject("Checkmark", soundObject, Vector3::Zero(), 30.f, 26.f);
    LayoutKit::AddImage(check, "", PopupLayout::ButtonGreen);
    // The toggle is given the check mark alone, so the light box behind it is not part of its
    // graphic.
    sound->graphic = check;
    settings->Toggle_Sound = sound;
    // The count must match `rows`. Row 0 is taken by the sound toggle, so entry i goes to row i +
    // 1.
    for (int i = 0; i < 4; ++i) {
        MakeLabel(std::string(rows[i].name) + "Caption", panel, rows[i].caption, 24, {captionX, rowY(i + 1), 0.f},
                  300.f, 40.f, TextAlignment::Left);
        // The index and the dot bind tighter than ->*, so this picks the entry's member pointer
        // first and then assigns to that field of `settings`.
        settings->*rows[i].field = PopupLayout::MakeOnOffButton(rows[i].name, panel, {switchX, rowY(i + 1), 0.f});
    }

    // The languages have no action in this version: only the click.
    static constexpr const char* languages[] = {"English", "Hindi", "Arabic", "Gujrati", "Marathi"};
    // Centres run from -300 to 300 in steps of 150, and a width of 136 leaves 14 between buttons.
    for (int i = 0; i < 5; ++i) {
        Button* language = MakeButton(std::string("Button") + languages[i], panel, languages[i],
                                      {-300.f + 150.f * static_cast<float>(i), 125.f, 0.f}, 136.f, 42.f,
                                      LayoutKit::ButtonDark, 18);
        language->onClick.AddListener([] { Utilities::PlayButtonClick(); });
    }
    // Like Row, with a colour for each button, since the links do not share one look.
    struct Link {
        const char* name;
        const char* caption;
        Ref<Button> SettingsPopup::*field;
        Color color;
    };
    const Link links[] = {
        {"ButtonFacebook", "Facebook", &SettingsPopup::ButtonFacebook, {0.23f, 0.35f, 0.60f, 1.f}},
        {"ButtonRateUs", "Rate Us", &SettingsPopup::ButtonRateUs, PopupLayout::ButtonGold},
        {"ButtonSupport", "Support", &SettingsPopup::ButtonSupport, PopupLayout::ButtonGreen},
        {"ButtonPolicy", "Privacy Policy", &SettingsPopup::ButtonPolicy, LayoutKit::ButtonDark},
    };
    for (int i = 0; i < 4; ++i) {
        // The centres are -279, -93, 93 and 279. With a width of 170 the gaps are 16, and the
        // outer edges at -364 and 364 stay inside the 820 wide panel.
        settings->*links[i].field = MakeButton(links[i].name, panel, links[i].caption,
                                               {-279.f + 186.f * static_cast<float>(i), 200.f, 0.f}, 170.f, 50.f,
                                               links[i].color, 18);
    }
    return popup;
}
}  // namespace

// Made as a child of the bonus button and with its size, so it covers the button exactly and moves
// with it. It is returned hidden, and the size is read once: a later resize of the button does not
// reach it.
GameObject* BuildBonusOverlay(GameObject& bonusButton) {
    GameObject* overlay = LayoutKit::MakeObject("BonusOverlay", &bonusButton, Vector3::Zero(), bonusButton.Width(),
                                                bonusButton.Height(), false);
    overlay->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.65f};
    auto* bonus = overlay->AddComponent<BonusOverlay>();
    // The loader is hidden on its own account as well, so showing the overlay alone brings up the
    // dark cover without the spinner.
    GameObject* loaderObject = LayoutKit::MakeObject("ProgressLoader", overlay, Vector3::Zero(), bonusButton.Width(),
                                                     bonusButton.Height(), false);
    auto* loader = loaderObject->AddComponent<ProgressLoader>();
    // Placed from the button's left edge: for a width of 200 the centre is -100 + 20 = -80, so the
    // ring covers -93 to -67. The text is then 160 wide around 12 and begins at -68, right beside
    // it.
    GameObject* spinner = LayoutKit::MakeObject("Spinner", loaderObject, {-bonusButton.Width() / 2.f + 20.f, 0.f, 0.f},
                                                26.f, 26.f);
    LayoutKit::AddImage(spinner, AssetPaths::TurnRing, LayoutKit::Gold);
    loader->RotateImage = spinner;
    loader->ProgressTextView = MakeLabel("Text", loaderObject, "Adding", 18, {12.f, 0.f, 0.f}, bonusButton.Width() - 40.f,
                                         bonusButton.Height(), TextAlignment::Left);
    bonus->ProgressLoader = loader;
    return overlay;
}

// Call it once for a lobby screen, with the host that all its popups are to hang under. The
// manager is looked up first, because every popup is registered as soon as it is built.
void BuildLobbyPopups(GameObject& popupHost, GameLobbyHandler& lobby) {
    lobby.GamePopups = &popupHost;
    // One store adapter for the run, kept across screens.
    if (!IAPManager::instance) GameObject::Create("IAPManager")->AddComponent<IAPManager>();
    // The manager of this screen: one built with it (which takes over once the screen starts), or
    // the one kept from an earlier screen.
    GameObject* managerObject = Engine::Current().FindObject("GamePopup");
    // An object with the right name but no GamePopup component also gives null and leads to the
    // kept instance below.
    GamePopup* popups = managerObject ? managerObject->GetComponent<GamePopup>() : nullptr;
    if (!popups) popups = GamePopup::Instance();
    // Only a warning: the popups are still built under the host, and the lobby still gets its
    // settings picture.
    if (!popups) Log::Warning("BuildLobbyPopups: no popup manager; the lobby's popups cannot be shown");
    // The popup is built as an argument, before this check runs, so without a manager only the
    // registration is skipped.
    const auto add = [popups](PopupType type, GameObject* popup) {
        if (popups) popups->SetPopup(type, popup);
    };
    add(PopupType::POPUP_INFO, BuildInfoPopup(popupHost));
    // Kept in a variable, unlike the others, because the lobby needs its picture before the popup
    // is registered.
    GameObject* settings = BuildSettingsPopup(popupHost);
    // The settings show the player's picture wherever the header does.
    lobby.SettingsProfileImage = settings->GetComponent<SettingsPopup>()->ProfileImage;
    add(PopupType::POPUP_SETTING, settings);
    add(PopupType::POPUP_BONUS, BuildBonusPopup(popupHost));
    add(PopupType::POPUP_BUY_CHIPS, BuildShopPopup(popupHost));
    add(PopupType::POPUP_FREE_CHIPS, BuildFreeChipsPopup(popupHost));
    add(PopupType::POPUP_VIP_CLUB, BuildVipClubPopup(popupHost));
    add(PopupType::POPUP_SUPPORT, BuildSupportPopup(popupHost));
    // Like the shop, the profile popup has a builder of its own elsewhere; here it is only hung
    // under the host and registered.
    add(PopupType::POPUP_AVTAR_PROFILE, BuildProfilePopup(popupHost));
}
