/*
 * Lays out the shop panel in two columns and hands its parts to three components: BuyChipsPopup
 * for the form, ChipBuyHandler for the chip plans and InAppPlanList for the VIP plans. No plan is
 * created here. Each list receives a Prefab that builds one cell under its content object, and the
 * cell works out its own place from how many children are already there.
 */
#include "scenes/ShopPopupBuilder.h"

#include <algorithm>

#include "art/AssetPaths.h"
#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "lobby/BuyChipsPopup.h"
#include "lobby/ChipBuyHandler.h"
#include "lobby/ChipDetailHandler.h"
#include "lobby/InAppPlanList.h"
#include "scenes/LayoutKit.h"
#include "scenes/PopupLayout.h"
#include "ui/Utilities.h"

namespace {
using PopupLayout::MakeButton;
using PopupLayout::MakeLabel;

constexpr float CellWidth = 200.f;
constexpr float CellHeight = 116.f;
constexpr float CellGap = 14.f;
constexpr int Columns = 3;
// 3 cells of 200 and 2 gaps of 14 give 628.
constexpr float RowWidth = Columns * CellWidth + (Columns - 1) * CellGap;

// A plan at the next free place of its row; the rows hold three plans.
GameObject* MakePlanCell(GameObject* content, Color face, Color chipsColor) {
    // Read before the new cell is created, so the first cell gets index 0. Anything else parented
    // to the content object would count as a plan and push the cells along.
    const size_t index = PopupLayout::LiveChildren(content);
    // Positions are cell centres measured from the content object. Index 4 is column 1, row 1: x =
    // -314 + 100 + 214 = 0 and y = 130, the middle of the second row.
    const Vector3 at{-RowWidth / 2.f + CellWidth / 2.f + static_cast<float>(index % Columns) * (CellWidth + CellGap),
                     static_cast<float>(index / Columns) * (CellHeight + CellGap), 0.f};
    GameObject* cell = LayoutKit::MakeObject("PlanCell", content, at, CellWidth, CellHeight);
    auto* image = cell->AddComponent<Image>();
    image->sprite = AssetPaths::ButtonFace;
    image->color = face;
    auto* button = cell->AddComponent<Button>();
    auto* detail = cell->AddComponent<ChipDetailHandler>();
    LayoutKit::AddImage(LayoutKit::MakeObject("Chip", cell, {-66.f, -18.f, 0.f}, 46.f, 46.f), AssetPaths::Chip(3));
    detail->Text_Chips = LayoutKit::AddText(LayoutKit::MakeObject("Text_Chips", cell, {22.f, -18.f, 0.f}, 130.f, 40.f),
                                            "", 26, chipsColor, true);
    detail->Text_Amount = LayoutKit::AddText(LayoutKit::MakeObject("Text_Amount", cell, {0.f, 30.f, 0.f}, 180.f, 34.f),
                                             "", 22, LayoutKit::Cream, false);
    // The listener is bound to the cell's own ChipDetailHandler, so each cell acts on its own
    // plan.
    button->onClick.AddListener(Bind(detail, [detail] {
        Utilities::PlayButtonClick();
        detail->OnClickItem();
    }));
    return cell;
}
}  // namespace

GameObject* BuildShopPopup(GameObject& popupHost) {
    GameObject* popup = PopupLayout::MakePopup("BuyChipsPopup", &popupHost, "Buy Chips", 1040.f, 640.f);
    GameObject* panel = PopupLayout::PanelOf(popup);
    auto* form = popup->AddComponent<BuyChipsPopup>();
    form->ButtonClose = PopupLayout::MakeCloseButton(popup);

    // Left: the chip plans, then the VIP plans.
    constexpr float listsX = -170.f;
    // Centred on listsX, the lists span -484 to 144 across the panel, which leaves the right side
    // to the form. The caption is a child of the panel, not of the list, to stay out of the cell
    // count.
    MakeLabel("PlansCaption", panel, "Chip Plans", 22, {listsX, -222.f, 0.f}, RowWidth, 30.f, TextAlignment::Left)
        ->color = PopupLayout::Muted;
    GameObject* plans = LayoutKit::MakeObject("Plans", panel, {listsX, -152.f, 0.f}, RowWidth, CellHeight);
    auto* chipList = plans->AddComponent<ChipBuyHandler>();
    // The list's own object is the parent of its cells. Its centre is that of the first row, and
    // further rows go downwards; two rows end at y = 36, above the VIP caption at 112, while a
    // third would run into it.
    chipList->Content = plans;
    chipList->chipCell = Prefab([](GameObject* content) { return MakePlanCell(content, PopupLayout::ButtonGreen, LayoutKit::Gold); });

    MakeLabel("VipCaption", panel, "VIP Plans", 22, {listsX, 112.f, 0.f}, RowWidth, 30.f, TextAlignment::Left)->color =
        PopupLayout::Muted;
    GameObject* vip = LayoutKit::MakeObject("VipPlans", panel, {listsX, 186.f, 0.f}, RowWidth, CellHeight);
    auto* vipList = vip->AddComponent<InAppPlanList>();
    vipList->Content = vip;
    // One row's worth: a second row would be centred at y = 316, across the panel's lower edge at
    // 320.
    vipList->itemCount = Columns;
    vipList->chipCell = Prefab([](GameObject* content) { return MakePlanCell(content, PopupLayout::ButtonGold, LayoutKit::White); });

    // Lies over the chip plans' area but hangs from the panel, so it takes no cell's place. The
    // form gets the object itself, not just its Text.
    GameObject* waiting = LayoutKit::MakeObject("text", panel, {listsX, -40.f, 0.f}, RowWidth, 40.f);
    LayoutKit::AddText(waiting, "Loading plans...", 22, PopupLayout::Muted, false);
    form->text = waiting;

    // Right: the request to buy chips outside the store.
    constexpr float formX = 345.f;
    MakeLabel("FormCaption", panel, "Buy through our team", 22, {formX, -222.f, 0.f}, 300.f, 30.f)->color =
        PopupLayout::Muted;
    MakeLabel("EmailCaption", panel, "E-mail", 20, {formX, -180.f, 0.f}, 280.f, 28.f, TextAlignment::Left);
    form->EmailText = PopupLayout::MakeField("EmailText", panel, "you@example.com", {formX, -142.f, 0.f}, 280.f, 46.f);
    form->EmailText->SetContentType(InputContentType::EmailAddress);
    MakeLabel("MobileCaption", panel, "Mobile", 20, {formX, -90.f, 0.f}, 280.f, 28.f, TextAlignment::Left);
    form->MobileText = PopupLayout::MakeField("MobileText", panel, "10-digit number", {formX, -52.f, 0.f}, 280.f, 46.f);
    form->MobileText->SetContentType(InputContentType::IntegerNumber);
    // No click action is attached here; the button is only handed to the form.
    form->ButtonSubmit = MakeButton("ButtonSubmit", panel, "Submit", {formX, 14.f, 0.f}, 200.f, 52.f,
                                    PopupLayout::ButtonGold, 22);
    MakeLabel("FormNote", panel, "We answer with a payment page\nthat opens in your browser.", 18,
              {formX, 84.f, 0.f}, 340.f, 56.f)
        ->color = PopupLayout::Muted;
    return popup;
}
