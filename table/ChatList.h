#pragma once
// The list of ready-made messages in the message panel, rebuilt from the table controller's
// last received list whenever that list arrives while the panel's list is on screen.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/ui/Text.h"
#include "net/TableEventRecords.h"

class GameObject;
class GamePlay;

class ChatList : public Component {
public:
    static constexpr const char* GetChatList = "GetChatList";

    // One cell: a button whose first child carries the message text.
    Prefab ChatListItem;
    Ref<GameObject> Content;
    int itemCount = 0;
    std::vector<Ref<GameObject>> list;
    std::vector<std::string> GetChatListList;
    std::vector<ChatMessageModel> chatData;
    Ref<GamePlay> gamePlay;
    // The text of the cell tapped last.
    Ref<Text> textMessage;

    void Generatelist();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ClearCells();
};
