/*
 * Runs the chat and emoji panels and passes what the player picks to the table. Each panel has an
 * open flag that its hide method checks, so closing a closed panel does nothing. Opening activates
 * the panel, slides it in and swaps the table's buttons for the closePopup object; closing
 * reverses the slide and the swap. Sending goes through GamePlay, while ChatHistory adds lines to
 * the history list independently of whether a panel is open.
 */
#include "table/ChatPopUp.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/ScrollRect.h"
#include "table/ChatHistoryItemInfo.h"
#include "table/GamePlay.h"
#include "table/StatePopUp.h"

ChatPopUp* ChatPopUp::Instance = nullptr;

void ChatPopUp::Awake() { Instance = this; }

void ChatPopUp::OnDestroy() {
    // A newer panel may have taken over Instance in Awake, and its pointer must survive this one's
    // destruction.
    if (Instance == this) Instance = nullptr;
}

// The panels are found by position, so the order of the first two children must not change.
GameObject* ChatPopUp::MessagePanel() const { return gameObject().Child(0); }

GameObject* ChatPopUp::SmilesPanel() const { return gameObject().Child(1); }

void ChatPopUp::Slide(GameObject* panel, const Ref<GameObject>& from, const Ref<GameObject>& to) {
    if (!panel || !from || !to) {
        Log::Warning("chat panel: a panel or one of its resting places is missing; not moved");
        return;
    }
    // The markers are read at the moment of the call. One animation is held for both panels, so a
    // new slide replaces the previous one.
    PositionAnim.emplace(panel, from->Position(), to->Position(), SlideSeconds, false);
}

void ChatPopUp::SetTableButtonsShown(bool shown) {
    if (GameObject* button = MsgButton.Get()) button->SetActive(shown);
    if (GameObject* button = SmilesBtn.Get()) button->SetActive(shown);
    // This object is on exactly when the two buttons are off.
    if (GameObject* catcher = closePopup.Get()) catcher->SetActive(!shown);
}

void ChatPopUp::ShowChatPopUp() {
    // An open state pop-up is closed first, so the two are not on screen together.
    if (StatePopUp* states = StatePopUp::Instance; states && states->IsStatePopUpVisible) states->HideStatePopUp();
    isChatOpen = true;
    if (InputField* input = MessageInput.Get()) input->SetText("");
    if (InputField* input = InputMessage.Get()) input->SetText("");
    GameObject* panel = MessagePanel();
    if (panel) panel->SetActive(true);
    Slide(panel, ChatPosOut, ChatPosIn);
    SetTableButtonsShown(false);
}

void ChatPopUp::HideTextPopUp() {
    if (!isChatOpen) return;
    isChatOpen = false;
    // The panel stays on, out of sight, so its list keeps listening for the next refresh.
    Slide(MessagePanel(), ChatPosIn, ChatPosOut);
    SetTableButtonsShown(true);
}

void ChatPopUp::OnClickCancelButton() { HideTextPopUp(); }

void ChatPopUp::ShowSmilesPopUp() {
    isEmojiOpen = true;
    SetTableButtonsShown(false);
    GameObject* panel = SmilesPanel();
    if (panel) panel->SetActive(true);
    // The emoji panel has its own open place but shares the closed one with the message panel.
    Slide(panel, ChatPosOut, SmilePosIn);
}

void ChatPopUp::HideSmilesPopUp() {
    if (!isEmojiOpen) return;
    isEmojiOpen = false;
    Slide(SmilesPanel(), SmilePosIn, ChatPosOut);
    SetTableButtonsShown(true);
}

void ChatPopUp::OnClickSendButton(Text* msg) {
    if (!msg) {
        Log::Warning("chat panel: a message cell without a text was tapped; nothing sent");
        return;
    }
    // The text is copied once, so the input field and the server get the same message.
    const std::string message = msg->text;
    if (InputField* input = MessageInput.Get()) input->SetText(message);
    if (GamePlay* table = GamePlay::instance) {
        table->SendMessageToServer(message);
    } else {
        Log::Warning("chat panel: no table to send the message to");
    }
    // The panel closes even when no table was there to take the message.
    HideTextPopUp();
}

void ChatPopUp::OnClickSmilesButton(int numb) {
    // Closing comes first and does not depend on a table being present.
    HideSmilesPopUp();
    if (GamePlay* table = GamePlay::instance) {
        table->SendSmilesToServer(numb);
    } else {
        Log::Warning("chat panel: no table to send emoji ", numb, " to");
    }
}

void ChatPopUp::ChatHistory(const std::string& userMsg, const std::string& userPic, bool isOwnChat) {
    const Prefab& line = isOwnChat ? ChatHistoryItemRight : ChatHistoryItemLeft;
    GameObject* history = chatHistoryItemTrans.Get();
    if (!history || !line) {
        Log::Warning("chat panel: no history list or line template; line not added: ", userMsg);
        return;
    }
    GameObject* item = line.Instantiate(history);
    ChatHistoryItemInfo* info = item ? item->GetComponent<ChatHistoryItemInfo>() : nullptr;
    if (!info) {
        Log::Warning("chat panel: the history line template has no ChatHistoryItemInfo");
        // A line without its info component cannot be filled in, so the fresh copy is removed
        // rather than left blank in the list.
        if (item) GameObject::Destroy(item);
        return;
    }
    if (Text* text = info->msg.Get()) text->text = userMsg;
    if (Image* picture = info->image.Get()) picture->sprite = userPic;
    // The newest line stays in sight; older ones scroll up out of the panel.
    GameObject* view = history->Parent();
    if (ScrollRect* scroll = view ? view->GetComponent<ScrollRect>() : nullptr) {
        // Only the vertical position changes, to 0, the end where the newest line sits. The
        // horizontal one is passed back as it was.
        scroll->SetNormalizedPosition(scroll->HorizontalNormalizedPosition(), 0.f);
        scroll->Arrange();
    }
}
