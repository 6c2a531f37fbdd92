/*
 * Fills one avatar cell and compares its picture with the stored player's; without a stored player
 * record the highlight is switched off.
 */
#include "lobby/AvtarImageScript.h"

#include "engine/GameObject.h"
#include "lobby/LobbyPicture.h"
#include "session/PlayerConfig.h"

void AvtarImageScript::SetAvtarPhotos(const JsonUtils::AvtarPojo& avatar) {
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    const bool current = record && record->ProfilePicUrl == avatar.Image;
    if (GameObject* highlight = HightLight.Get()) highlight->SetActive(current);
    LobbyPicture::Show(AvtarImage.Get(), avatar.Image);
}
