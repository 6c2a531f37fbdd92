#pragma once
// The "Login" screen, built in code at 1280 x 720: the splash panel and its animated copy, the
// login panel, the web login, registration and password-reset panels, the progress indicator,
// the alert dialog and the connection popup.
#include <string>

class Engine;
class Scene;
class SceneManager;

class LoginSceneBuilder {
public:
    static constexpr const char* Name = "Login";

    static void Register(SceneManager& scenes);
    static void Build(Scene& scene);
    // Opens a panel ("web", "register" or "reset") over the login panel as soon as the login
    // panel shows, for screenshots and for people trying a panel out.
    static void OpenPanelWhenShown(Engine& engine, const std::string& panel);
};
