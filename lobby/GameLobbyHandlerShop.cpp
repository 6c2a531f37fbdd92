// The chip shop: the plan list request and the answer to a request to buy chips outside the store.
#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "lobby/BackendCall.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/PopupActions.h"
#include "session/WebRpcConstants.h"

std::string GameLobbyHandler::PlanFor() {
    switch (Engine::Current().GetDevice().Kind()) {
        case PlatformKind::Android: return "Android";
        case PlatformKind::IPhone: return "iOs";
        case PlatformKind::Desktop: return "";
    }
    return "";
}

void GameLobbyHandler::GetPlanList() {
    BackendCall::Send(WebRpcConstants::GET_PLANE,
                      {{"CurrentVersion", BackendCall::ApplicationVersion()}, {"PlanFor", PlanFor()}});
    PopupActions::Show(PopupType::POPUP_BUY_CHIPS);
}

void GameLobbyHandler::BuyChipsResponse(const JsonUtils::GetBuyChipsResponse& response) {
    PopupActions::Close(*this, PopupType::POPUP_BUY_CHIPS);
    // The device opens web addresses only; anything else the back end sent is refused there.
    Engine::Current().GetDevice().OpenAddress(response.Url);
}
