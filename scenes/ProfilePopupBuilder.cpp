/*
 * Builds the profile popup and wires its parts to two scripts: AvtarProfileHandler on the popup
 * itself for the nickname, messages and closing, and AvtarListScript on a child of the panel for
 * the tabs, preview and avatar grid. The grid's cells are not made here; the list script gets
 * MakeAvatarCell as its prefab, and each cell works out its own place from the cells already in
 * the content. The popup is returned still switched off.
 */
#include "scenes/ProfilePopupBuilder.h"

#include <algorithm>

#include "art/AssetPaths.h"
#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/AvtarImageScript.h"
#include "lobby/AvtarListScript.h"
#include "lobby/AvtarProfileHandler.h"
#include "media/ImagePicker.h"
#include "scenes/LayoutKit.h"
#include "scenes/PopupLayout.h"
#include "ui/Utilities.h"

namespace {
using PopupLayout::MakeButton;
using PopupLayout::MakeLabel;

constexpr float CellSize = 104.f;
constexpr float CellGap = 12.f;
constexpr int Columns = 4;
// Four cells and the three gaps between them: 4 * 104 + 3 * 12 = 452.
constexpr float ListWidth = Columns * CellSize + (Columns - 1) * CellGap;
// Rows are 116 apart, so three of them take 348 and just fit without scrolling.
constexpr float ListHeight = 350.f;

// A cell at the next free place of the grid, counted from the top-left corner of the list.
GameObject* MakeAvatarCell(GameObject* content) {
    // Cells being destroyed are not counted, so a list that is cleared and refilled in one go
    // starts again at the top-left corner. The count has to be taken before the new cell is added
    // to the content.
    const size_t index = PopupLayout::LiveChildren(content);
    const float column = static_cast<float>(index % Columns);
    const float row = static_cast<float>(index / Columns);
    // Cell 5 is in column 1, row 1: x = -226 + 52 + 116 = -58 and y = -175 + 52 + 116 = -7.
    const Vector3 at{-ListWidth / 2.f + CellSize / 2.f + column * (CellSize + CellGap),
                     -ListHeight / 2.f + CellSize / 2.f + row * (CellSize + CellGap), 0.f};
    GameObject* cell = LayoutKit::MakeObject("AvtarCell", content, at, CellSize, CellSize);
    cell->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.f};
    cell->AddComponent<Button>();
    auto* script = cell->AddComponent<AvtarImageScript>();
    // Made switched off, before the picture and 12 units larger, so a gold rim of 6 units is left
    // around the picture when the cell is highlighted.
    GameObject* highlight = LayoutKit::MakeObject("HightLight", cell, Vector3::Zero(), CellSize, CellSize, false);
    LayoutKit::AddImage(highlight, "", LayoutKit::Gold, true);
    GameObject* picture = LayoutKit::MakeObject("AvtarImage", cell, Vector3::Zero(), CellSize - 12.f, CellSize - 12.f);
    script->AvtarImage = LayoutKit::AddImage(picture, AssetPaths::DefaultProfilePicture, LayoutKit::White, true);
    script->HightLight = highlight;
    // Content grows with its rows, so the list scrolls over them.
    const float rows = row + 1.f;
    // The twelfth cell is in the third row, 3 * 116 = 348, and the height stays 350; the
    // thirteenth opens a fourth row and makes it 464. The size follows the newest cell, so a
    // refill from index 0 also brings it back to 350.
    content->SetSize(ListWidth, std::max(ListHeight, rows * (CellSize + CellGap)));
    return cell;
}
}  // namespace

GameObject* BuildProfilePopup(GameObject& popupHost) {
    GameObject* popup = PopupLayout::MakePopup("AvtarProfilePopup", &popupHost, "Profile", 900.f, 560.f);
    GameObject* panel = PopupLayout::PanelOf(popup);
    auto* handler = popup->AddComponent<AvtarProfileHandler>();
    handler->ButtonClose = PopupLayout::MakeCloseButton(popup);

    // The left column: the preview, the player's name, apply; the nickname below.
    GameObject* listObject = LayoutKit::MakeObject("AvtarList", panel, Vector3::Zero(), 900.f, 560.f);
    // The list object has the panel's size and centre, so positions given under either parent are
    // in the same coordinates and the two sets of controls line up.
    auto* list = listObject->AddComponent<AvtarListScript>();
    GameObject* preview = LayoutKit::MakeObject("ProfileImageAppearance", listObject, {-300.f, -120.f, 0.f}, 150.f, 150.f);
    list->ProfileImageAppearance = LayoutKit::AddImage(preview, AssetPaths::DefaultProfilePicture, LayoutKit::White, true);
    list->UserName = MakeLabel("UserName", listObject, "", 24, {-300.f, -22.f, 0.f}, 260.f, 36.f);
    Button* apply = MakeButton("ButtonApply", listObject, "Apply", {-300.f, 34.f, 0.f}, 180.f, 50.f,
                               PopupLayout::ButtonGold, 22);
    // The lambda holds the script as a plain pointer, and Bind is handed that same component along
    // with it.
    apply->onClick.AddListener(Bind(list, [list] {
        Utilities::PlayButtonClick();
        list->OnClickApplyButton();
    }));

    // A picture of the player's own, picked on the device and uploaded (the lobby's picker).
    Button* upload = MakeButton("ButtonUpload", listObject, "Upload Photo", {-300.f, 90.f, 0.f}, 180.f, 44.f,
                                PopupLayout::ButtonGreen, 20);
    // The picker is looked up at each press and may be absent; the press then only plays its
    // click.
    upload->onClick.AddListener([] {
        Utilities::PlayButtonClick();
        if (ImagePicker* picker = ImagePicker::Instance) picker->pickImage();
    });

    // The left column is tightly stacked: this field covers y 127 to 173, between the upload
    // button ending at 112 and the save button starting at 180. Moving or enlarging one means
    // shifting its neighbours.
    handler->NickName = PopupLayout::MakeField("NickName", panel, "Nickname", {-300.f, 150.f, 0.f}, 260.f, 46.f);
    Button* save = MakeButton("ButtonNickName", panel, "Save Nickname", {-300.f, 204.f, 0.f}, 200.f, 48.f,
                              PopupLayout::ButtonGreen, 20);
    save->onClick.AddListener(Bind(handler, [handler] {
        Utilities::PlayButtonClick();
        handler->SaveNickName(nullptr);
    }));
    handler->ValidationText = MakeLabel("ValidationText", panel, "", 18, {-300.f, 248.f, 0.f}, 380.f, 30.f);
    handler->ValidationText->color = {1.f, 0.55f, 0.45f, 1.f};

    // The right column: the category tabs above the cells.
    static constexpr const char* tabs[] = {"All", "Poker", "God", "Special"};
    list->tabSelected = AssetPaths::TabSelected;
    list->tabUnSelected = AssetPaths::TabUnSelected;
    // The index i is both the argument of OnTabbedBtnclicked and the image's place in tabbedIMG,
    // so images must be added in tab order. The tabs are centred at x 7, 129, 251 and 373, leaving
    // gaps of 10, and the row as a whole is centred at 190 like the list below.
    for (int i = 0; i < 4; ++i) {
        Button* tab = MakeButton(std::string("Tab") + tabs[i], listObject, tabs[i],
                                 {7.f + 122.f * static_cast<float>(i), -172.f, 0.f}, 112.f, 42.f, LayoutKit::White, 20);
        auto* image = tab->gameObject().GetComponent<Image>();
        // Replaces the face MakeButton put on; the white passed as colour leaves the tab sprites
        // untinted.
        image->sprite = AssetPaths::TabUnSelected;
        list->tabbedIMG.push_back(image);
        tab->onClick.AddListener(Bind(list, [list, i] {
            Utilities::PlayButtonClick();
            list->OnTabbedBtnclicked(i);
        }));
    }
    GameObject* view = LayoutKit::MakeObject("AvtarScroll", listObject, {190.f, 40.f, 0.f}, ListWidth, ListHeight);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = LayoutKit::MakeObject("Content", view, Vector3::Zero(), ListWidth, ListHeight);
    // The scroll view and the list script must share this one object: the script adds cells to it,
    // and MakeAvatarCell resizes it for scrolling.
    scroll->content = content;
    list->Content = content;
    list->avtarCell = Prefab(&MakeAvatarCell);
    // Centred over the list but parented to the panel, so the handler can hide it without touching
    // the list object.
    GameObject* waiting = LayoutKit::MakeObject("SearchingText", panel, {190.f, 40.f, 0.f}, ListWidth, 40.f);
    LayoutKit::AddText(waiting, "Looking for avatars...", 22, PopupLayout::Muted, false);
    handler->SearchingText = waiting;
    return popup;
}
