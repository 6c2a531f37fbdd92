/*
 * Builds the object tree for choosing a bet and fills in the BettingOptions and Bet_Raise_PopUp
 * components behind it. Clicks take two paths: action and pre-bet buttons look up
 * BettingOptions::instance and hand it an option's text, while the chooser's controls, Confirm
 * among them, call their own pop-up. Both rows, the action buttons, the chooser and Confirm start
 * inactive, so nothing shows until other code activates it. The action row must be stored in the
 * options before the chooser is built, because Confirm is created under it.
 */
#include "scenes/BettingControlsBuilder.h"

#include <string>
#include <string_view>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/LayoutKit.h"
#include "table/Bet_Raise_PopUp.h"
#include "table/BettingOptions.h"

namespace {
// Layout of the controls on the 1280 x 720 table, relative to the table view's centre: both rows
// share the bottom right corner, right of the local seat's name box; the chooser rises from below
// the screen into the bottom left corner, left of the local seat, clear of every seat and card.
constexpr Vector3 RowPosition{350.f, 318.f, 0.f};
constexpr float ChooserWidth = 390.f;
constexpr float ChooserHeight = 100.f;
constexpr Vector3 ChooserShown{-273.f, 308.f, 0.f};
// Y grows downwards and the screen ends 360 below the centre. Hidden, the panel is centred at 428
// and its top edge lies at 378, just out of sight; shown, it spans 258 to 358.
constexpr Vector3 ChooserHidden{-273.f, 308.f + ChooserHeight + 20.f, 0.f};
constexpr float ActionWidth = 104.f;
constexpr float ActionHeight = 58.f;
constexpr float PreBetWidth = 128.f;
constexpr float PreBetHeight = 48.f;
constexpr float ShortcutWidth = 116.f;

// Some colours are shared: CallGreen also paints Check and Confirm, and ShortcutGrey the pre-bet
// toggles and the minus and plus buttons.
constexpr Color FoldRed{0.62f, 0.13f, 0.12f, 1.f};
constexpr Color CallGreen{0.13f, 0.45f, 0.22f, 1.f};
constexpr Color BetBlue{0.14f, 0.30f, 0.55f, 1.f};
constexpr Color AllInGold{0.72f, 0.52f, 0.10f, 1.f};
constexpr Color ShortcutGrey{0.28f, 0.30f, 0.32f, 1.f};

using LayoutKit::Cream;
using LayoutKit::MakeButton;
using LayoutKit::MakeObject;
using LayoutKit::PanelDark;

// A bold cream label; returns its object.
GameObject* MakeText(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
                     float width, float height) {
    Text* label = LayoutKit::MakeText(name, parent, text, fontSize, at, width, height);
    label->bold = true;
    return &label->gameObject();
}

// The instance is looked up at each click, not captured when the button is built; with none, the
// click does nothing.
void OnActionButton(std::string_view betOption) {
    if (BettingOptions::instance) BettingOptions::instance->OnClickBetOptions(betOption);
}

void OnPreBetToggle(std::string_view betOption) {
    if (BettingOptions::instance) BettingOptions::instance->OnClickPreBetOptions(betOption);
}

// An action button passing `betOption`; with an amount, its first child is the caption and the
// caption's first child the amount label.
GameObject* MakeActionButton(GameObject* row, const std::string& name, const std::string& caption,
                             std::string_view betOption, Color color, bool withAmount) {
    // The click handler copies only the string_view, so the text behind betOption must outlive the
    // button.
    Button* button = MakeButton(name, row, Vector3::Zero(), ActionWidth, ActionHeight, color,
                                [betOption] { OnActionButton(betOption); });
    GameObject* object = &button->gameObject();
    if (!withAmount) {
        MakeText("Caption", object, caption, 20, Vector3::Zero(), ActionWidth, ActionHeight);
    } else {
        // The caption's centre is 11 above the button's and the amount hangs 23 below that, so it
        // sits at 12. It starts empty.
        GameObject* captionObject = MakeText("Caption", object, caption, 18, {0.f, -11.f, 0.f}, ActionWidth, 26.f);
        MakeText("Amount", captionObject, "", 16, {0.f, 23.f, 0.f}, ActionWidth, 22.f);
    }
    object->SetActive(false);
    return object;
}

// A pre-bet toggle: a button whose first child is its check mark, then its caption.
GameObject* MakePreBetToggle(GameObject* row, const std::string& name, const std::string& caption,
                             std::string_view betOption) {
    Button* button = MakeButton(name, row, Vector3::Zero(), PreBetWidth, PreBetHeight, ShortcutGrey,
                                [betOption] { OnPreBetToggle(betOption); });
    GameObject* object = &button->gameObject();
    GameObject* mark = MakeObject("CheckMark", object, {-PreBetWidth / 2.f + 16.f, 0.f, 0.f}, 18.f, 18.f, false);
    mark->AddComponent<Image>()->color = Cream;
    // Shifted right and narrowed to make room for the mark: 102 wide around 10, it runs from -41
    // to 61, while the mark spans -57 to -39.
    MakeText("Caption", object, caption, 15, {10.f, 0.f, 0.f}, PreBetWidth - 26.f, PreBetHeight);
    return object;
}

// Both rows are put in the same place, so at most one should be active at a time, or they overlap.
GameObject* MakeRow(const std::string& name, GameObject* parent, float spacing) {
    GameObject* row = MakeObject(name, parent, RowPosition, 620.f, ActionHeight);
    row->AddComponent<HorizontalLayoutGroup>()->spacing = spacing;
    row->SetActive(false);
    return row;
}

void BuildChooser(GameObject* controls, BettingOptions& options) {
    GameObject* panel = MakeObject("Raise_Bet_PopUp", controls, ChooserHidden, ChooserWidth, ChooserHeight);
    panel->AddComponent<Image>()->color = PanelDark;
    auto* popUp = panel->AddComponent<Bet_Raise_PopUp>();

    // The chosen amount on top, the slider between minus and plus, the shortcuts below.
    popUp->SelectedAmount_Text =
        MakeText("SelectedAmount", panel, "", 24, {0.f, -32.f, 0.f}, 300.f, 30.f)->GetComponent<Text>();
    popUp->MinuesButton = MakeButton("MinuesButton", panel, {-168.f, 0.f, 0.f}, 40.f, 30.f, ShortcutGrey,
                                     Bind(popUp, &Bet_Raise_PopUp::OnClickMinus));
    MakeText("Caption", &popUp->MinuesButton->gameObject(), "-", 26, Vector3::Zero(), 40.f, 30.f);
    popUp->PlusButton = MakeButton("PlusButton", panel, {168.f, 0.f, 0.f}, 40.f, 30.f, ShortcutGrey,
                                   Bind(popUp, &Bet_Raise_PopUp::OnClickPlus));
    MakeText("Caption", &popUp->PlusButton->gameObject(), "+", 26, Vector3::Zero(), 40.f, 30.f);

    // The slider reaches from -140 to 140, and the buttons beside it are 40 wide around -168 and
    // 168, which leaves 8 free on either side.
    GameObject* sliderObject = MakeObject("BetSlider", panel, Vector3::Zero(), 280.f, 12.f);
    sliderObject->AddComponent<Image>()->color = Cream;
    auto* slider = sliderObject->AddComponent<Slider>();
    // OnChangeValue takes no argument, so the lambda drops the slider's new value.
    slider->onValueChanged.AddListener(Bind(popUp, [popUp](float) { popUp->OnChangeValue(); }));
    popUp->BetSlider = slider;

    // Centres lie 122 apart: buttons 116 wide leave gaps of 6, and the row spans -180 to 180
    // within a panel reaching 195 each way.
    const float shortcutStep = ShortcutWidth + 6.f;
    popUp->HalfPotButton = MakeButton("HalfPotButton", panel, {-shortcutStep, 32.f, 0.f}, ShortcutWidth, 28.f,
                                      ShortcutGrey, Bind(popUp, &Bet_Raise_PopUp::OnClickHalfPot));
    MakeText("Caption", &popUp->HalfPotButton->gameObject(), "1/2 POT", 16, Vector3::Zero(), ShortcutWidth, 28.f);
    popUp->FullPotButton = MakeButton("FullPotButton", panel, {0.f, 32.f, 0.f}, ShortcutWidth, 28.f, ShortcutGrey,
                                      Bind(popUp, &Bet_Raise_PopUp::OnClickFullPot));
    MakeText("Caption", &popUp->FullPotButton->gameObject(), "POT", 16, Vector3::Zero(), ShortcutWidth, 28.f);
    // Kept in a local only: unlike the other two shortcuts, this button is not handed to the
    // pop-up.
    Button* allIn = MakeButton("AllInButton", panel, {shortcutStep, 32.f, 0.f}, ShortcutWidth, 28.f, AllInGold,
                               Bind(popUp, &Bet_Raise_PopUp::OnClickAllIn));
    MakeText("Caption", &allIn->gameObject(), "ALL IN", 16, Vector3::Zero(), ShortcutWidth, 28.f);

    // The chooser constants are relative to controls, while the two points include its position:
    // with controls at 640, 360 the shown point is 367, 668. They are worked out once, so moving
    // controls afterwards would leave them behind.
    const Vector3 origin = controls->Position();
    popUp->InnerPoint = origin + ChooserShown;
    popUp->OuterPoint = origin + ChooserHidden;
    panel->SetActive(false);
    options.Raise_Bet_PopUp = panel;

    // Confirm sits in the action row but answers for the chooser.
    Button* confirm = MakeButton("Confirm", options.BetOptions.Get(), Vector3::Zero(), ActionWidth, ActionHeight,
                                 CallGreen, Bind(popUp, &Bet_Raise_PopUp::OnClickConfirmBet));
    MakeText("Caption", &confirm->gameObject(), "CONFIRM", 18, Vector3::Zero(), ActionWidth, ActionHeight);
    // Confirm is a child of the row, not of the panel, so hiding the panel does not hide it; it
    // has to be switched off on its own.
    confirm->gameObject().SetActive(false);
    options.Confirm = &confirm->gameObject();
}
}  // namespace

GameObject* BuildBettingControls(GameObject* tableView) {
    // Centred on the view, so positions given relative to controls are also relative to the view's
    // centre.
    GameObject* controls = MakeObject("BettingControls", tableView, Vector3::Zero(), 1280.f, 720.f);
    auto* options = controls->AddComponent<BettingOptions>();

    GameObject* actions = MakeRow("BetOptions", controls, 8.f);
    options->BetOptions = actions;
    options->Fold = MakeActionButton(actions, "Fold", "FOLD", BettingOptions::BetOption_FOLD, FoldRed, false);
    options->Check = MakeActionButton(actions, "Check", "CHECK", BettingOptions::betOption_CHECK, CallGreen, false);
    options->Call = MakeActionButton(actions, "Call", "CALL", BettingOptions::BetOption_CALL, CallGreen, true);
    options->Bet = MakeActionButton(actions, "Bet", "BET", BettingOptions::betOption_BET, BetBlue, false);
    options->Raise = MakeActionButton(actions, "Raise", "RAISE", BettingOptions::betOption_RAISE, BetBlue, false);
    options->AllIn = MakeActionButton(actions, "AllIn", "ALL IN", BettingOptions::BetOption_ALL_IN, AllInGold, true);

    GameObject* preBets = MakeRow("PreBetOptions", controls, 10.f);
    options->PreBetOptions = preBets;
    // The toggles share option texts with the action buttons; what tells them apart is the
    // handler, which calls OnClickPreBetOptions instead of OnClickBetOptions.
    options->BeforeCheck_Fold =
        MakePreBetToggle(preBets, "BeforeCheck_Fold", "CHECK/FOLD", BettingOptions::BetOption_CHECK_FOLD);
    options->BeforeCheck = MakePreBetToggle(preBets, "BeforeCheck", "CHECK", BettingOptions::betOption_CHECK);
    options->BeforeCall = MakePreBetToggle(preBets, "BeforeCall", "CALL", BettingOptions::BetOption_CALL);
    options->BeforeFold = MakePreBetToggle(preBets, "BeforeFold", "FOLD", BettingOptions::BetOption_FOLD);

    BuildChooser(controls, *options);
    return controls;
}
