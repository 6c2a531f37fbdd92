#pragma once
// The table's chat panel: a message panel (first child) with the ready-made messages and the
// history, and an emoji panel (second child). Both slide between a closed and an open resting
// place; while either is open the table's chat and emoji buttons are hidden.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/Interpolate.h"

class GameObject;

class ChatPopUp : public Component {
public:
    // Pictures "emoji/1" to "emoji/12": emoji numbers 0 to 11.
    static constexpr int EmojiCount = 12;
    static constexpr float SlideSeconds = 0.2f;

    static ChatPopUp* Instance;

    std::optional<Interpolate::Position> PositionAnim;
    // Markers whose absolute positions are the panels' resting places.
    Ref<GameObject> ChatPosIn;
    Ref<GameObject> SmilePosIn;
    Ref<GameObject> ChatPosOut;
    Ref<GameObject> MsgButton;
    Ref<GameObject> SmilesBtn;
    Ref<GameObject> closePopup;
    Ref<InputField> MessageInput;
    Ref<InputField> InputMessage;
    bool isEmojiOpen = false;
    bool isChatOpen = false;
    Ref<Text> Chat_Text;
    // History line templates: others' messages on the left, the local player's on the right.
    Prefab ChatHistoryItemLeft;
    Prefab ChatHistoryItemRight;
    Ref<GameObject> chatHistoryItemTrans;

    void ShowChatPopUp();
    void HideTextPopUp();
    void OnClickCancelButton();
    void ShowSmilesPopUp();
    void HideSmilesPopUp();
    // Sends the text of `msg` (a ready-made message cell's label) and closes the message panel.
    void OnClickSendButton(Text* msg);
    // An emoji button of the panel, numbered from 0.
    void OnClickSmilesButton(int numb);
    void ChatHistory(const std::string& userMsg, const std::string& userPic, bool isOwnChat);

    GameObject* MessagePanel() const;
    GameObject* SmilesPanel() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Slide(GameObject* panel, const Ref<GameObject>& from, const Ref<GameObject>& to);
    void SetTableButtonsShown(bool shown);
};
