#include "table/ChatList.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "table/ChatPopUp.h"
#include "table/GamePlay.h"
#include "ui/Utilities.h"

void ChatList::OnEnable() {
    gamePlay = GamePlay::instance;
    if (GamePlay* table = gamePlay.Get()) {
        table->myDelegate = Bind(this, &ChatList::Generatelist);
        // The table keeps the last list it was sent, also one that came before the panel first opened.
        Generatelist();
    }
}

void ChatList::OnDisable() {
    if (GamePlay* table = gamePlay.Get()) table->myDelegate = nullptr;
}

void ChatList::ClearCells() {
    for (const Ref<GameObject>& cell : list) {
        if (GameObject* object = cell.Get()) {
            // Destruction waits for the end of the frame; hiding keeps the old cell out of sight now.
            object->SetActive(false);
            GameObject::Destroy(object);
        }
    }
    list.clear();
    GetChatListList.clear();
    itemCount = 0;
}

void ChatList::Generatelist() {
    ClearCells();
    GamePlay* table = gamePlay.Get();
    GameObject* content = Content.Get();
    if (!table || !content || !ChatListItem) {
        Log::Warning("chat list: no table, list or cell template; the list stays empty");
        return;
    }
    chatData = table->chatmessga;
    for (const ChatMessageModel& entry : chatData) {
        GameObject* cell = ChatListItem.Instantiate(content);
        GameObject* label = cell ? cell->Child(0) : nullptr;
        Text* text = label ? label->GetComponent<Text>() : nullptr;
        Button* button = cell ? cell->GetComponent<Button>() : nullptr;
        if (!text || !button) {
            Log::Warning("chat list: the cell template lacks its button or text");
            if (cell) GameObject::Destroy(cell);
            continue;
        }
        text->text = entry.Message;
        // The cell is inside the list, so it goes when the list goes.
        Ref<Text> textRef(text);
        button->onClick.AddListener(Bind(this, [this, textRef] {
            Utilities::PlayButtonClick();
            textMessage = textRef;
            if (ChatPopUp* panel = ChatPopUp::Instance) panel->OnClickSendButton(textRef.Get());
        }));
        list.emplace_back(cell);
        GetChatListList.push_back(entry.Message);
    }
    itemCount = static_cast<int>(list.size());
}
