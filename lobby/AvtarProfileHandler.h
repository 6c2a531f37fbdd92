#pragma once
// The profile popup's own controls (POPUP_AVTAR_PROFILE): the waiting label, the nickname and the
// close button.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class GameObject;
struct Notification;

class AvtarProfileHandler : public Component {
public:
    static constexpr const char* dataRecive = "dataRecive";
    static constexpr float ValidationSeconds = 1.5f;

    Ref<Button> ButtonClose;
    Ref<GameObject> SearchingText;
    Ref<Text> ValidationText;
    Ref<InputField> NickName;

    // `text` is the label that shows the typed nickname; null when the field shows it itself.
    void SaveNickName(Text* text);
    void ClosePopup();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DataReceived(const Notification& notification);
};
