#pragma once
// A lobby controller on a test object with what its popups need: the bonus button's label,
// picture and loader, the player name, the popup host with every lobby popup built into it, the
// popup and sound managers, a stored player record and a scripted, connected service.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "lobby/GameLobbyHandler.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScriptedMultiplayerClient.h"
#include "ui/GamePopup.h"
#include "ui/PopupType.h"

struct LobbyPopupsFixture : ::testing::Test {
    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};
    GamePopup* popups = nullptr;
    GameLobbyHandler* lobby = nullptr;
    GameObject* host = nullptr;

    void SetUp() override;
    void TearDown() override;

    // The parameters of every back-end call of `method`, in order.
    std::vector<std::map<std::string, std::string>> Calls(const std::string& method) const;
    GameObject* Popup(PopupType type) const { return popups->PopupOf(type); }
    bool IsShown(PopupType type) const { return Popup(type) && Popup(type)->ActiveSelf(); }
    void Show(PopupType type) { popups->ShowGamePopUp(type, nullptr); }
    // Presses the button at `path` under the popup of `type`.
    bool Press(PopupType type, const std::string& path);
    size_t Clicks();
    // The alert's message while it is shown, else "".
    std::string AlertText() const;
};
