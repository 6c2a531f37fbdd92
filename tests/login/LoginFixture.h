#pragma once
// The real "Login" screen on the manual clock, against the scripted service and the answer
// router, with a tiny stand-in registered as "Lobby".
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScriptedMultiplayerClient.h"

struct LoginFixture : ::testing::Test {
    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};

    void SetUp() override;
    void TearDown() override;

    // Loads "Login" and lets the splash run out.
    void OpenLoginPanel();
    std::string ActiveScene();
    bool Shown(const std::string& path);
    std::string AlertText();
    std::string LabelText(const std::string& path);
    InputField* Field(const std::string& path) { return driver.FindComponent<InputField>(path); }
    Toggle* ToggleAt(const std::string& path) { return driver.FindComponent<Toggle>(path); }
    // The parameters of the latest "CreateProfile" call, or nothing.
    std::optional<std::map<std::string, std::string>> ProfileRequest();
    void Answer(const std::string& method, const std::string& answer, int frames = 3);

    static constexpr const char* WebPanel = "Canvas/WebLoginPanel/Panel";
    static constexpr const char* RegisterPanel = "Canvas/RegisterPanel/Panel";
    static constexpr const char* ActiveUser =
        R"([{"IsActive":true,"UserId":"7","Name":"Guest","Method":"CreateProfile","SessionKey":"k1"}])";
};
