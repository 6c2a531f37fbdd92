/*
 * Builds a login screen that runs without a network: process-wide state is reset, the scripted
 * service and the answer router are put in place, and the scenes are registered before a test
 * loads one. TearDown() takes the shared pointers back, because the service dies with the fixture.
 */
#include "tests/login/LoginFixture.h"

#include "answers/WebRpcAnswerRouter.h"
#include "engine/GameObject.h"
#include "login/FacebookClient.h"
#include "login/SplashScreen.h"
#include "scenes/LoginSceneBuilder.h"
#include "session/GameNetworkManager.h"
#include "settings/Preferences.h"
#include "ui/NotificationCenter.h"

void LoginFixture::SetUp() {
    NotificationCenter::DefaultCenter().Clear();
    Preferences::ResetProcessValues();
    SplashScreen::ResetProcessValues();
    GameNetworkManager::SetClient(&service);
    service.SetAutoAnswer(true);
    WebRpcAnswerRouter::Install();
    LoginSceneBuilder::Register(driver.GetEngine().Scenes());
    driver.GetEngine().Scenes().Register("Lobby", [](Scene&) { GameObject::Create("TestLobby"); });
}

void LoginFixture::TearDown() {
    GameNetworkManager::SetClient(nullptr);
    NotificationCenter::DefaultCenter().Clear();
    FacebookClient::SetCurrent(nullptr);
}

void LoginFixture::OpenLoginPanel() {
    driver.LoadScene("Login");
    driver.AdvanceSeconds(2.0);
    ASSERT_TRUE(Shown("Canvas/LoginScreen"));
}

std::string LoginFixture::ActiveScene() { return driver.GetEngine().Scenes().ActiveScene().Name(); }

bool LoginFixture::Shown(const std::string& path) {
    // A path that does not exist counts as not shown, so a false result does not prove that the
    // object is there.
    GameObject* object = driver.Find(path);
    return object && object->ActiveInHierarchy();
}

std::string LoginFixture::AlertText() { return LabelText("Canvas/AlertDialog/Panel/TextMessage"); }

std::string LoginFixture::LabelText(const std::string& path) {
    Text* text = driver.FindComponent<Text>(path);
    // Keeps a wrong path apart from a label that is merely empty.
    return text ? text->text : "<missing>";
}

std::optional<std::map<std::string, std::string>> LoginFixture::ProfileRequest() {
    // Walks backwards to find the latest call. A call without parameters gives an empty map, no
    // call at all gives nothing.
    for (auto it = service.Requests().rbegin(); it != service.Requests().rend(); ++it) {
        if (it->Operation == "WebRpc" && it->Name == "CreateProfile") return it->Parameters.value_or(std::map<std::string, std::string>{});
    }
    return std::nullopt;
}

void LoginFixture::Answer(const std::string& method, const std::string& answer, int frames) {
    service.QueueWebRpcResponse(method, answer);
    driver.StepFrames(frames);
}
