#include "scenes/ChatPanelBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "art/AssetPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "scenes/LayoutKit.h"
#include "table/ChatHistoryItemInfo.h"
#include "table/ChatList.h"
#include "table/ChatPopUp.h"
#include "table/GamePlay.h"

namespace {
// Layout relative to the table view's centre: the chat and emoji buttons sit in the bottom-left
// corner, and both panels rise from below the screen to rest above them.
constexpr Vector3 ChatButtonAt{-590.f, 310.f, 0.f};
constexpr Vector3 SmilesButtonAt{-510.f, 310.f, 0.f};
constexpr Vector3 ChatPosInAt{-390.f, 110.f, 0.f};
constexpr Vector3 SmilePosInAt{-390.f, 170.f, 0.f};
constexpr Vector3 ChatPosOutAt{-390.f, 640.f, 0.f};
constexpr float PanelWidth = 460.f;
constexpr float MessagePanelHeight = 440.f;
constexpr float SmilesPanelHeight = 240.f;
constexpr float RowWidth = 430.f;
constexpr float CellHeight = 38.f;
constexpr float LineHeight = 44.f;
constexpr float EmojiSize = 60.f;
constexpr int EmojiPerRow = 6;
static_assert(ChatPopUp::EmojiCount == AssetPaths::EmojiCount, "one emoji button per emoji picture");

constexpr Color CellGreen{0.13f, 0.36f, 0.22f, 1.f};
constexpr Color OwnBubble{0.20f, 0.34f, 0.52f, 1.f};
constexpr Color OtherBubble{0.24f, 0.26f, 0.27f, 1.f};
constexpr Color Invisible{0.f, 0.f, 0.f, 0.f};

using LayoutKit::ButtonDark;
using LayoutKit::Cream;
using LayoutKit::MakeButton;
using LayoutKit::MakeObject;
using LayoutKit::PanelDark;
using LayoutKit::MakeText;

ChatPopUp* Panel() { return ChatPopUp::Instance; }

// Rows of a list stack downwards from the top of `list`, which grows to hold them all (at least as
// tall as its view, whose scroll rect clips and scrolls it); cells on their way out do not count.
void StackRows(GameObject& list, float rowHeight) {
    std::vector<GameObject*> rows;
    for (const auto& child : list.Children()) {
        if (!child->IsDestroyed()) rows.push_back(child.get());
    }
    const GameObject* view = list.Parent();
    const float height = std::max(view ? view->Height() : 0.f, rowHeight * static_cast<float>(rows.size()));
    list.SetSize(list.Width(), height);
    for (size_t index = 0; index < rows.size(); ++index) {
        rows[index]->SetLocalPosition({0.f, -height / 2.f + rowHeight * (static_cast<float>(index) + 0.5f), 0.f});
    }
    if (view) {
        if (auto* scroll = view->GetComponent<ScrollRect>()) scroll->Arrange();
    }
}

// One ready-made message: a button whose first child is its text.
GameObject* BuildChatCell(GameObject* content) {
    GameObject* cell = MakeObject("ChatCell", content, Vector3::Zero(), RowWidth, CellHeight - 4.f);
    cell->AddComponent<Image>()->color = CellGreen;
    cell->AddComponent<Button>();
    MakeText("Text", cell, "", 18, Vector3::Zero(), RowWidth - 16.f, CellHeight - 4.f);
    StackRows(*content, CellHeight);
    return cell;
}

// One history line: the sender's picture on its side and the message beside it.
GameObject* BuildHistoryLine(GameObject* content, bool isOwnChat) {
    GameObject* line =
        MakeObject(isOwnChat ? "ChatLineRight" : "ChatLineLeft", content, Vector3::Zero(), RowWidth, LineHeight - 4.f);
    auto* info = line->AddComponent<ChatHistoryItemInfo>();
    const float side = isOwnChat ? 1.f : -1.f;
    GameObject* picture = MakeObject("Picture", line, {side * (RowWidth / 2.f - 20.f), 0.f, 0.f}, 36.f, 36.f);
    auto* image = picture->AddComponent<Image>();
    image->round = true;
    info->image = image;
    GameObject* bubble = MakeObject("Bubble", line, {-side * 22.f, 0.f, 0.f}, RowWidth - 52.f, LineHeight - 6.f);
    bubble->AddComponent<Image>()->color = isOwnChat ? OwnBubble : OtherBubble;
    info->msg = MakeText("Message", bubble, "", 17, Vector3::Zero(), RowWidth - 68.f, LineHeight - 6.f,
                         isOwnChat ? TextAlignment::Right : TextAlignment::Left);
    StackRows(*content, LineHeight);
    return line;
}

// A scrolled list under `parent`; returns its content object.
GameObject* MakeList(const std::string& name, GameObject* parent, Vector3 at, float height) {
    GameObject* view = MakeObject(name, parent, at, RowWidth, height);
    GameObject* content = MakeObject("Content", view, Vector3::Zero(), RowWidth, height);
    view->AddComponent<ScrollRect>()->content = content;
    return content;
}

void BuildMessagePanel(GameObject* root, ChatPopUp* chat) {
    GameObject* panel = MakeObject("MessagePanel", root, Vector3::Zero(), PanelWidth, MessagePanelHeight);
    panel->SetPosition(chat->ChatPosOut->Position());
    panel->AddComponent<Image>()->color = PanelDark;
    chat->Chat_Text = MakeText("Title", panel, "Chat", 22, {0.f, -196.f, 0.f}, 300.f, 36.f);
    Button* cancel = MakeButton("ButtonCancel", panel, {200.f, -196.f, 0.f}, 40.f, 36.f, ButtonDark, [] {
        if (ChatPopUp* popUp = Panel()) popUp->OnClickCancelButton();
    });
    MakeText("Caption", &cancel->gameObject(), "X", 20, Vector3::Zero(), 40.f, 36.f);

    // The list switches itself on and off with the panel; built off so it starts listening only
    // once the panel is first shown.
    GameObject* listView = MakeObject("ChatList", panel, {0.f, -80.f, 0.f}, RowWidth, 190.f);
    listView->SetActive(false);
    auto* chatList = listView->AddComponent<ChatList>();
    GameObject* cells = MakeObject("Content", listView, Vector3::Zero(), RowWidth, 190.f);
    listView->AddComponent<ScrollRect>()->content = cells;
    chatList->Content = cells;
    chatList->ChatListItem = Prefab(&BuildChatCell);
    listView->SetActive(true);

    GameObject* history = MakeList("History", panel, {0.f, 110.f, 0.f}, 170.f);
    chat->chatHistoryItemTrans = history;
    chat->ChatHistoryItemLeft = Prefab([](GameObject* parent) { return BuildHistoryLine(parent, false); });
    chat->ChatHistoryItemRight = Prefab([](GameObject* parent) { return BuildHistoryLine(parent, true); });

    // The message last sent; messages are chosen from the list, not typed.
    GameObject* sent = MakeObject("MessageInput", panel, {0.f, 206.f, 0.f}, RowWidth, 30.f);
    sent->AddComponent<Image>()->color = ButtonDark;
    auto* input = sent->AddComponent<InputField>();
    input->interactable = false;
    input->fontSize = 16;
    input->textColor = Cream;
    chat->MessageInput = input;
    panel->SetActive(false);
}

void BuildSmilesPanel(GameObject* root, ChatPopUp* chat) {
    GameObject* panel = MakeObject("SmilesPanel", root, Vector3::Zero(), PanelWidth, SmilesPanelHeight);
    panel->SetPosition(chat->ChatPosOut->Position());
    panel->AddComponent<Image>()->color = PanelDark;
    Button* close = MakeButton("ButtonClose", panel, {200.f, -96.f, 0.f}, 40.f, 36.f, ButtonDark, [] {
        if (ChatPopUp* popUp = Panel()) popUp->HideSmilesPopUp();
    });
    MakeText("Caption", &close->gameObject(), "X", 20, Vector3::Zero(), 40.f, 36.f);
    const float left = -(EmojiPerRow - 1) * (EmojiSize + 10.f) / 2.f;
    for (int number = 0; number < ChatPopUp::EmojiCount; ++number) {
        const Vector3 at{left + static_cast<float>(number % EmojiPerRow) * (EmojiSize + 10.f),
                         -20.f + static_cast<float>(number / EmojiPerRow) * (EmojiSize + 12.f), 0.f};
        Button* emoji = MakeButton("Emoji" + std::to_string(number + 1), panel, at, EmojiSize, EmojiSize, Cream, [number] {
            if (ChatPopUp* popUp = Panel()) popUp->OnClickSmilesButton(number);
        });
        auto* image = emoji->gameObject().GetComponent<Image>();
        image->sprite = AssetPaths::Emoji(number + 1);
        image->preserveAspect = true;
    }
    panel->SetActive(false);
}
}  // namespace

void BuildChatPanels(GameObject* tableView) {
    // Under the panels, above the rest of the table: a tap anywhere outside closes what is open.
    GameObject* catcher = MakeObject("ChatClosePopup", tableView, Vector3::Zero(), 1280.f, 720.f);
    catcher->AddComponent<Image>()->color = Invisible;
    catcher->AddComponent<Button>()->onClick.AddListener([] {
        if (ChatPopUp* popUp = Panel()) {
            popUp->HideTextPopUp();
            popUp->HideSmilesPopUp();
        }
    });
    catcher->SetActive(false);

    GameObject* chatButton = &MakeButton("ButtonChat", tableView, ChatButtonAt, 64.f, 64.f, ButtonDark, [] {
                                  if (GamePlay* table = GamePlay::instance) table->OpenChatPopUp();
                              })->gameObject();
    MakeText("Caption", chatButton, "Chat", 16, Vector3::Zero(), 64.f, 64.f);
    GameObject* smilesButton = &MakeButton("ButtonSmiles", tableView, SmilesButtonAt, 64.f, 64.f, ButtonDark, [] {
                                    if (GamePlay* table = GamePlay::instance) table->OpenSmilesPopUp();
                                })->gameObject();
    auto* face = MakeObject("Face", smilesButton, Vector3::Zero(), 44.f, 44.f)->AddComponent<Image>();
    face->sprite = AssetPaths::Emoji(1);
    face->raycastTarget = false;

    // Built off and switched on once wired, so that the panel registers itself complete.
    GameObject* root = MakeObject("ChatPopUp", tableView, Vector3::Zero(), 0.f, 0.f);
    root->SetActive(false);
    auto* chat = root->AddComponent<ChatPopUp>();
    chat->MsgButton = chatButton;
    chat->SmilesBtn = smilesButton;
    chat->closePopup = catcher;
    // The resting places stay outside the panel, whose first two children must be the panels.
    GameObject* markers = MakeObject("RestingPlaces", tableView, Vector3::Zero(), 0.f, 0.f);
    chat->ChatPosIn = MakeObject("ChatPosIn", markers, ChatPosInAt, 0.f, 0.f);
    chat->SmilePosIn = MakeObject("SmilePosIn", markers, SmilePosInAt, 0.f, 0.f);
    chat->ChatPosOut = MakeObject("ChatPosOut", markers, ChatPosOutAt, 0.f, 0.f);
    BuildMessagePanel(root, chat);
    BuildSmilesPanel(root, chat);
    root->SetActive(true);
    if (auto* table = tableView->GetComponent<GamePlay>()) table->ChatPopUp = root;
}
