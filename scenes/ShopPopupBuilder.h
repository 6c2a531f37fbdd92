#pragma once
// The buy-chips popup (POPUP_BUY_CHIPS): the chip plans, the VIP plans and the request form.
class GameObject;

GameObject* BuildShopPopup(GameObject& popupHost);
