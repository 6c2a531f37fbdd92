/*
 * Builds the popup manager in a headless engine and hangs two inactive dialogs below it, each with
 * a Panel that holds its contents. SetUp resets the process-wide preferences first, then wires the
 * new objects into the fields that use them, and steps one frame before the test body runs.
 */
#pragma once
// The game's popup manager, plus the yes/no question and the alert the tests need.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/SharedManagersBuilder.h"
#include "settings/Preferences.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/AlertDialogController.h"
#include "ui/GamePopup.h"

struct PopupFixture : ::testing::Test {
    HeadlessDriver driver;
    GamePopup* popups = nullptr;

    static GameObject* MakePopup(GameObject* parent, const std::string& name) {
        GameObject* popup = GameObject::Create(name, parent);
        // Must stay the first child, because SetUp reaches it as Child(0).
        GameObject::Create("Panel", popup);
        popup->SetActive(false);
        return popup;
    }

    void SetUp() override {
        Preferences::ResetProcessValues();
        popups = BuildGamePopup();
        GameObject* root = &popups->gameObject();
        GameObject* yesNo = MakePopup(root, "YesNo");
        popups->YesNoPopup = yesNo;
        popups->YesNoPopupMessage = GameObject::Create("Message", yesNo->Child(0))->AddComponent<Text>();
        GameObject* alert = MakePopup(root, "Alert");
        // Added while the popup is inactive, so Awake waits for the first showing, when ButtonOk
        // is already set.
        auto* controller = alert->AddComponent<AlertDialogController>();
        controller->TextMessage = GameObject::Create("Message", alert->Child(0))->AddComponent<Text>();
        controller->ButtonOk = GameObject::Create("Ok", alert->Child(0))->AddComponent<Button>();
        popups->AlertDialog = alert;
        driver.StepFrame();
    }

    GameObject* Popup(const std::string& name) { return driver.Find("GamePopup/" + name); }
};
