#pragma once
// The back-end answer router. An answer is recognised by the first method name, in a fixed order,
// that its text contains (the back end writes that name into every answer), and goes to the
// lobby, the login screen, the stored player record or the notification bus. It lives above the
// screen controllers it calls; GameNetworkManager hands it every answer once it is installed.
#include <string>

#include "session/GameNetworkManager.h"

class WebRpcAnswerRouter {
public:
    // Every GameNetworkManager routes its answers here from now on.
    static void Install();
    static void Route(GameNetworkManager& manager, const std::string& answer);

private:
    static void OnLobbyNameAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnCreateProfileAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnBonusTimeAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnRedeemBonusAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnUserDataAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnNickNameAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnForgetPasswordAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnDefaultUserDataAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnPlanListAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnPlanPurchaseAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnProfilePicAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnHoldemTableListAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnSitNGoTableListAnswer(GameNetworkManager& manager, const std::string& answer);
    static void OnBuyChipsAnswer(GameNetworkManager& manager, const std::string& answer);
};
