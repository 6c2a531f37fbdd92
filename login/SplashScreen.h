#pragma once
// What the "Login" screen does first: the logo animation once per process and then the login
// panel; or, when the application was opened through an e-mail pass address, the sign-in from
// that address's value through the web back end, straight on to the lobby.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"

class GameObject;
struct HttpResponse;

class SplashScreen : public Component {
public:
    static constexpr float AnimationSeconds = 1.9f;
    static constexpr const char* EmailPassPath = "/api/Emailpass";

    // Set once per process: the service reached connected to master during a sign-in; the
    // e-mail pass sign-in stored the user record.
    static inline bool isConnection = false;
    static inline bool isLogin = false;

    Ref<GameObject> _GameSplashScreen;
    Ref<GameObject> _LoginScreen;
    Ref<GameObject> ProgressDialog;
    // Builds the animated copy of the splash panel under the given parent.
    Prefab SplashCopy;

    // Loads "Lobby", or says plainly that this build has no such screen.
    static void OpenLobby();
    // Back to a new launch's values (tests).
    static void ResetProcessValues();

protected:
    void Awake() override;

private:
    Routine GameSplashScreen(bool switchToLogin);
    // The e-mail pass sign-in that fails, or is not complete in time, returns to the login panel
    // with a message instead of leaving the splash and the progress indicator up for good.
    Routine EmailPassTimeout();
    void GiveUp(const std::string& message);
    void ShowLoginPanel();
    void PostEmailPass(const std::string& value);
    void OnEmailPassAnswer(const HttpResponse& response);

    Ref<GameObject> copy_;
    RoutineHandle timeout_;
};
