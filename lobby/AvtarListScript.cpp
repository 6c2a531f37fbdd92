/*
 * Fills the avatar list from the stored user data and passes the player's choice on by
 * notification. A list request or a tab click rebuilds the cells; a click on a cell only previews
 * it and keeps its record, and the apply button posts that record. Rebuilding drops the choice, so
 * applying needs a click made since the last filling.
 */
#include "lobby/AvtarListScript.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "lobby/AvtarImageScript.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/LobbyPicture.h"
#include "session/PlayerConfig.h"
#include "ui/NotificationCenter.h"

void AvtarListScript::OnEnable() {
    NotificationCenter::DefaultCenter().AddObserver(this, &AvtarListScript::Generatelist, GetAvtarList);
}

void AvtarListScript::OnDisable() {
    NotificationCenter::DefaultCenter().RemoveObserver(this, &AvtarListScript::Generatelist, GetAvtarList);
}

// Each request starts again on tab 0, which shows every category.
void AvtarListScript::Generatelist(const Notification&) { OnTabbedBtnclicked(0); }

void AvtarListScript::OnTabbedBtnclicked(int index) {
    for (size_t tab = 0; tab < tabbedIMG.size(); ++tab) {
        if (Image* image = tabbedIMG[tab].Get()) {
            image->sprite = static_cast<int>(tab) == index ? tabSelected : tabUnSelected;
        }
    }
    PopulateList(index);
}

// An image type of "Poker Special" shows under tabs 0, 1 and 3, while "poker" shows under tab 0
// alone.
bool AvtarListScript::InCategory(int index, const std::string& imageType) {
    switch (index) {
        case 0: return true;
        case 1: return imageType.find("Poker") != std::string::npos;
        case 2: return imageType.find("God") != std::string::npos;
        case 3: return imageType.find("Special") != std::string::npos;
        default: return imageType.find("All") != std::string::npos;
    }
}

void AvtarListScript::PopulateList(int index) {
    for (const Ref<GameObject>& cell : list) GameObject::Destroy(cell.Get());
    list.clear();
    // A choice among the cells of the previous filling is not one among these.
    data.reset();
    const std::optional<JsonUtils::CommonUserData> stored = PlayerConfig::GetCommonUserData();
    if (!stored) Log::Warning("AvtarListScript: no stored user data; the avatar list is empty");
    GameObject* content = Content.Get();
    if (stored && content) {
        for (const JsonUtils::AvtarPojo& avatar : stored->AvatarImage) {
            if (!InCategory(index, avatar.ImageType)) continue;
            GameObject* cell = avtarCell.Instantiate(content);
            // A cell that cannot be built ends the filling; the cells before it stay.
            if (!cell) break;
            AvtarImageScript* script = cell->GetComponent<AvtarImageScript>();
            Button* button = cell->GetComponentInChildren<Button>(true);
            if (button && script) {
                // The listener outlives this call, so it keeps its own copies: avatar refers into
                // stored, which is gone when the function returns.
                Ref<Image> image = script->AvtarImage;
                button->onClick.AddListener(
                    Bind(this, [this, avatar, image] { OnClickedButton(avatar, image.Get()); }));
            }
            if (script) script->SetAvtarPhotos(avatar);
            list.push_back(cell);
        }
    }
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    LobbyPicture::Show(ProfileImageAppearance.Get(), record ? record->ProfilePicUrl : "");
    GameLobbyHandler* lobby = GameLobbyHandler::Instance();
    Text* lobbyName = lobby ? lobby->UserName.Get() : nullptr;
    if (Text* name = UserName.Get(); name && lobbyName) name->text = lobbyName->text;
    // Posted even when no cell was built, so AvtarProfileHandler hides its waiting label in that
    // case too.
    NotificationCenter::DefaultCenter().PostNotification(this, "dataRecive");
}

void AvtarListScript::OnClickedButton(const JsonUtils::AvtarPojo& avatar, Image* image) {
    if (Image* preview = ProfileImageAppearance.Get(); preview && image) preview->sprite = image->sprite;
    data = avatar;
}

void AvtarListScript::OnClickApplyButton() {
    // With nothing chosen the button does nothing.
    if (data) NotificationCenter::DefaultCenter().PostNotification(this, "UpdateImage", *data);
}
