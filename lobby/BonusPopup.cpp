/*
 * Wires the OK button once, fills in the amount a collected bonus brought, and on closing asks the
 * lobby to redeem the bonus. The request hangs on ClosePopup, not on SetMessage.
 */
#include "lobby/BonusPopup.h"

#include "engine/Bind.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/PopupActions.h"
#include "ui/Utilities.h"

void BonusPopup::Start() {
    if (Button* ok = ButtonOk.Get()) {
        ok->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
}

void BonusPopup::SetMessage(const JsonUtils::CommonBonusPojo& record) {
    CommonBonusPojos = record;
    if (Text* message = Message.Get()) message->text = "You Get " + Utilities::FormatScore(std::string_view(record.BonusCoins)) + " Bonus Coins.";
}

void BonusPopup::ClosePopup() {
    PopupActions::Close(*this, PopupType::POPUP_BONUS);
    // Without a lobby the popup still closes and no request goes out.
    if (GameLobbyHandler* lobby = GameLobbyHandler::Instance()) lobby->GetRedeemBonus();
}
