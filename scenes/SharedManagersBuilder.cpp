/*
 * Builds two root objects, one carrying GamePopup and one carrying GameSoundManger, and fills in
 * the references those components hold. The popups made here are bare shells with an empty panel;
 * the low-fund one also gets a text.
 */
#include "scenes/SharedManagersBuilder.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "art/AssetPaths.h"
#include "engine/ui/Text.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"

namespace {
GameObject* MakePopup(GameObject* parent, const std::string& name) {
    GameObject* popup = GameObject::Create(name, parent);
    GameObject::Create("Panel", popup);
    popup->SetActive(false);
    return popup;
}
}  // namespace

GamePopup* BuildGamePopup() {
    GameObject* root = GameObject::Create("GamePopup");
    auto* popups = root->AddComponent<GamePopup>();
    // Indexed by the PopupType value, so the order has to follow the enum. Slot 0 is a filler: the
    // loop runs from 1 (Menu) to 10 (SettingWeb).
    static const char* names[] = {"",          "Menu",    "Info",    "Setting",      "Bonus",     "BuyChips",
                                  "FreeChips", "VipClub", "Support", "AvtarProfile", "SettingWeb"};
    for (int type = 1; type <= 10; ++type) popups->SetPopup(static_cast<PopupType>(type), MakePopup(root, names[type]));
    popups->LowFundPopUp = MakePopup(root, "LowFund");
    // Child(0) is the Panel, which MakePopup creates first.
    popups->LowFundPopUpText = GameObject::Create("Text", popups->LowFundPopUp->Child(0))->AddComponent<Text>();
    popups->InternetDisconnectPopUp = MakePopup(root, "Disconnect");
    popups->ProgressDialog = MakePopup(root, "Progress");
    return popups;
}

GameSoundManger* BuildGameSoundManger() {
    GameObject* object = GameObject::Create("GameSoundManger");
    auto* sounds = object->AddComponent<GameSoundManger>();
    auto* click = GameObject::Create("SoundButtonClick", object)->AddComponent<AudioSource>();
    click->clip = AssetPaths::SoundClick;
    sounds->SoundButtonClick = click;
    return sounds;
}
