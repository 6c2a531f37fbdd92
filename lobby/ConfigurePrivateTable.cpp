/*
 * Collects the settings for a private table, or the code of an existing one, and passes them to
 * the lobby. The slider drives the blinds and their label, and enabling the panel resets slider
 * and seats. Bad input ends in an alert before the lobby is reached.
 */
#include "lobby/ConfigurePrivateTable.h"

#include <cmath>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "lobby/GameLobbyHandler.h"
#include "ui/GamePopup.h"

namespace {
constexpr size_t ShortestCode = 5;

void Alert(const char* message) {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowAlert(message);
}

// Characters, not bytes: a typed code may hold any letter.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    // Skips UTF-8 continuation bytes (binary 10xxxxxx): "é" is the two bytes C3 A9 and counts as
    // one.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}
}  // namespace

void ConfigurePrivateTable::Awake() {
    if (Slider* slider = Blind_Slider.Get()) {
        slider->onValueChanged.AddListener(Bind(this, [this](float) { OnChangeSliderValue(); }));
    }
}

void ConfigurePrivateTable::OnEnable() {
    if (Slider* slider = Blind_Slider.Get()) slider->SetValue(0.f);
    if (Dropdown* seats = Player_Select_DropDown.Get()) seats->SetValue(0);
    // Called directly, so blinds and label are right even if resetting the slider raises no
    // change.
    OnChangeSliderValue();
}

void ConfigurePrivateTable::OnChangeSliderValue() {
    const float value = Blind_Slider ? Blind_Slider->Value() : 0.f;
    // The fraction is dropped: 3.7 becomes 3, giving blinds of 30/60.
    const int whole = static_cast<int>(std::trunc(value));
    SmallBlind = whole * 10;
    BigBlinds = whole * 20;
    if (Text* label = Selected_Blinds.Get()) label->text = std::to_string(SmallBlind) + "/" + std::to_string(BigBlinds);
}

void ConfigurePrivateTable::OnClickCreate() {
    const int choice = Player_Select_DropDown ? Player_Select_DropDown->Value() : 0;
    if (choice == 0) {
        Alert(SelectSeatsMessage);
        return;
    }
    // Entry 2 means nine seats and entry 1 five; entry 0, the prompt, was turned away above.
    const uint8_t seats = choice == 2 ? 9 : 5;
    OnChangeSliderValue();
    GameLobbyHandler* lobby = GameLobbyHandler::instance;
    if (!lobby) return;
    lobby->ShowGameScene(true);
    lobby->CreatePrivateRoom(SmallBlind, BigBlinds, seats);
}

void ConfigurePrivateTable::OnClickJoinTable() {
    const std::string code = JoinTable_Name ? JoinTable_Name->GetText() : std::string();
    if (code.empty()) {
        Alert(EnterCodeMessage);
        return;
    }
    // Four characters are refused and five pass; whether such a table exists is left to the join.
    if (CharacterCount(code) < ShortestCode) {
        Alert(InvalidCodeMessage);
        return;
    }
    if (GameLobbyHandler* lobby = GameLobbyHandler::instance) lobby->JoinPrivateRoom(code);
}

void ConfigurePrivateTable::OnClickClose_P_T_C() { gameObject().SetActive(false); }
