#pragma once
// The profile popup (POPUP_AVTAR_PROFILE): avatar tabs and cells, the preview, the nickname.
class GameObject;

GameObject* BuildProfilePopup(GameObject& popupHost);
