#pragma once
// The private table panel: create a table with chosen blinds and seats, or join one by its code.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class ConfigurePrivateTable : public Component {
public:
    static constexpr const char* SelectSeatsMessage = "Please select max player on your table!";
    static constexpr const char* EnterCodeMessage = "Please enter table code! ";
    static constexpr const char* InvalidCodeMessage = "Please enter valid table code! ";

    Ref<Slider> Blind_Slider;
    Ref<Dropdown> Player_Select_DropDown;  // a prompt, then 5 and 9 seats
    Ref<Text> Selected_Blinds;
    Ref<InputField> JoinTable_Name;
    int SmallBlind = 0;
    int BigBlinds = 0;

    void OnChangeSliderValue();
    void OnClickCreate();
    void OnClickJoinTable();
    void OnClickClose_P_T_C();

protected:
    void Awake() override;
    void OnEnable() override;
};
