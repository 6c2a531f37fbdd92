#pragma once
// A popup manager with every popup it knows, each with its panel as first child.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "session/Preferences.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/AlertDialogController.h"
#include "ui/GamePopup.h"

struct PopupFixture : ::testing::Test {
    HeadlessDriver driver;
    GamePopup* popups = nullptr;

    static GameObject* MakePopup(GameObject* parent, const std::string& name) {
        GameObject* popup = GameObject::Create(name, parent);
        GameObject::Create("Panel", popup);
        popup->SetActive(false);
        return popup;
    }

    void SetUp() override {
        Preferences::ResetProcessValues();
        GameObject* root = GameObject::Create("GamePopup");
        popups = root->AddComponent<GamePopup>();
        static const char* names[] = {"", "Menu", "Info", "Setting", "Bonus", "BuyChips", "FreeChips",
                                      "VipClub", "Support", "AvtarProfile", "SettingWeb"};
        for (int type = 1; type <= 10; ++type) popups->SetPopup(static_cast<PopupType>(type), MakePopup(root, names[type]));
        GameObject* yesNo = MakePopup(root, "YesNo");
        popups->YesNoPopup = yesNo;
        popups->YesNoPopupMessage = GameObject::Create("Message", yesNo->Child(0))->AddComponent<Text>();
        popups->LowFundPopUp = MakePopup(root, "LowFund");
        popups->LowFundPopUpText = GameObject::Create("Text", popups->LowFundPopUp->Child(0))->AddComponent<Text>();
        popups->InternetDisconnectPopUp = MakePopup(root, "Disconnect");
        GameObject* alert = MakePopup(root, "Alert");
        auto* controller = alert->AddComponent<AlertDialogController>();
        controller->TextMessage = GameObject::Create("Message", alert->Child(0))->AddComponent<Text>();
        controller->ButtonOk = GameObject::Create("Ok", alert->Child(0))->AddComponent<Button>();
        popups->AlertDialog = alert;
        driver.StepFrame();
    }

    GameObject* Popup(const std::string& name) { return driver.Find("GamePopup/" + name); }
};
