/*
 * Adds the menus to a table view: the sliding hand history, the options bar and the menu popup,
 * plus the exit question, which hangs from the popup manager instead. Each builder creates the
 * objects, stores them in the fields of the component that runs them, and attaches only the few
 * clicks that component is not left to handle. The exit question has to exist before the options
 * bar, which keeps a reference to it.
 */
#include "scenes/TableMenuBuilder.h"

#include <string>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "scenes/LayoutKit.h"
#include "table/ExitGameHandler.h"
#include "table/GamePlay.h"
#include "table/GamePlayOption.h"
#include "table/MenuPopup.h"
#include "table/StatePopUp.h"
#include "table/TableCofiguration.h"
#include "ui/GamePopup.h"
#include "ui/PopupType.h"
#include "ui/Utilities.h"

namespace {
// Layout relative to the table view's centre: the options bar in the top-right corner, the
// hand-history panel sliding in from the left edge with its tab showing while closed.
constexpr float OptionButtonSize = 52.f;
constexpr float OptionSpacing = 8.f;
// The bar is 4 x 52 + 3 x 8 = 232 wide and 52 high, so this centre leaves 6 units to the right and
// top edges of the 1280 x 720 view.
constexpr Vector3 OptionsBarAt{518.f, -328.f, 0.f};
constexpr float StatesWidth = 380.f;
constexpr float StatesHeight = 480.f;
// Open, the panel's centre is at -640 + 190 = -450, flush with the left edge. Closed, it is at
// -830, so the panel's right edge just touches the screen and only the tab reaches in.
constexpr Vector3 StatesInnerAt{-640.f + StatesWidth / 2.f, 0.f, 0.f};
constexpr Vector3 StatesOuterAt{-640.f - StatesWidth / 2.f, 0.f, 0.f};
// High on the panel's edge, clear of the chat panel below it.
constexpr Vector3 StatesTabAt{StatesWidth / 2.f + 24.f, -StatesHeight / 2.f + 60.f, 0.f};
// Inside the open panel, beside its title, so that nothing of it covers the seats beyond.
constexpr Vector3 StatesCloseAt{StatesWidth / 2.f - 30.f, -StatesHeight / 2.f + 24.f, 0.f};
// For the exit question, whose parent is the popup manager: the table view's centre is no origin
// there.
constexpr Vector3 CanvasCentre{640.f, 360.f, 0.f};

constexpr Color ButtonGreen{0.13f, 0.40f, 0.22f, 1.f};
constexpr Color ButtonRed{0.55f, 0.14f, 0.12f, 1.f};
constexpr Color Shade{0.f, 0.f, 0.f, 0.6f};

using LayoutKit::ButtonDark;
using LayoutKit::Cream;
using LayoutKit::MakeObject;
using LayoutKit::PanelDark;
using LayoutKit::MakeText;

// A labelled button; its actions are wired by the component that owns it.
Button* MakeButton(const std::string& name, GameObject* parent, const std::string& caption, Vector3 at, float width,
                   float height, Color color, int fontSize = 18) {
    GameObject* object = MakeObject(name, parent, at, width, height);
    object->AddComponent<Image>()->color = color;
    auto* button = object->AddComponent<Button>();
    MakeText("Caption", object, caption, fontSize, Vector3::Zero(), width, height);
    return button;
}

// A popup object: a screen-wide shade with the panel as its first child, built off.
GameObject* MakePopup(const std::string& name, GameObject* parent, float width, float height) {
    GameObject* popup = MakeObject(name, parent, Vector3::Zero(), 1280.f, 720.f);
    popup->SetActive(false);
    popup->AddComponent<Image>()->color = Shade;
    // Callers fetch this panel with Child(0), so it has to stay the first child.
    MakeObject("Panel", popup, Vector3::Zero(), width, height)->AddComponent<Image>()->color = PanelDark;
    return popup;
}

void BuildOptionsBar(GameObject* tableView, GameObject* exitQuestion) {
    GameObject* bar = MakeObject("OptionsBar", tableView, OptionsBarAt, 4.f * OptionButtonSize + 3.f * OptionSpacing,
                                 OptionButtonSize);
    // Off while the fields are filled and on again at the end, so GamePlayOption is never active
    // with a button or the exit question still unset. The configuration box and the hand-history
    // panel are built the same way.
    bar->SetActive(false);
    auto* options = bar->AddComponent<GamePlayOption>();
    // The step is 60, which puts the four centres at -90, -30, 30 and 90 around the bar's middle.
    const float step = OptionButtonSize + OptionSpacing;
    options->Button_Buy = MakeButton("ButtonBuy", bar, "Buy", {-1.5f * step, 0.f, 0.f}, OptionButtonSize,
                                     OptionButtonSize, ButtonGreen, 14);
    options->Button_Menu = MakeButton("ButtonMenu", bar, "Menu", {-0.5f * step, 0.f, 0.f}, OptionButtonSize,
                                      OptionButtonSize, ButtonDark, 14);
    options->Button_Info = MakeButton("ButtonInfo", bar, "Info", {0.5f * step, 0.f, 0.f}, OptionButtonSize,
                                      OptionButtonSize, ButtonDark, 14);
    options->Button_Setting = MakeButton("ButtonSetting", bar, "Setup", {1.5f * step, 0.f, 0.f}, OptionButtonSize,
                                         OptionButtonSize, ButtonDark, 14);
    options->ExitYesNoPopup = exitQuestion;
    bar->SetActive(true);
}

// The table's kind, blinds and seats, refreshed each time the menu opens.
void BuildConfiguration(GameObject* panel) {
    GameObject* box = MakeObject("TableConfiguration", panel, {0.f, 150.f, 0.f}, 440.f, 120.f);
    box->SetActive(false);
    box->AddComponent<Image>()->color = ButtonDark;
    auto* configuration = box->AddComponent<TableCofiguration>();
    const char* captions[] = {"Table", "Blinds", "Players"};
    // Runs parallel to the captions: row 0 fills TableType, row 1 Blinds, row 2 MaxPlayers. The
    // rows lie at y = -36, 0 and 36, and the value texts start empty.
    Ref<Text>* values[] = {&configuration->TableType, &configuration->Blinds, &configuration->MaxPlayers};
    for (int row = 0; row < 3; ++row) {
        const float y = -36.f + 36.f * static_cast<float>(row);
        MakeText(std::string(captions[row]) + "Caption", box, captions[row], 18, {-120.f, y, 0.f}, 160.f, 32.f,
                 TextAlignment::Left);
        *values[row] = MakeText(captions[row], box, "", 18, {80.f, y, 0.f}, 240.f, 32.f, TextAlignment::Right);
    }
    box->SetActive(true);
}

void BuildMenuPopup(GameObject* tableView, GamePopup& popups) {
    GameObject* popup = MakePopup("MenuPopup", tableView, 480.f, 520.f);
    GameObject* panel = popup->Child(0);
    MakeText("Title", panel, "Menu", 24, {0.f, -230.f, 0.f}, 300.f, 40.f);
    auto* menu = popup->AddComponent<MenuPopup>();
    menu->ButtonClose = MakeButton("ButtonClose", panel, "X", {210.f, -230.f, 0.f}, 44.f, 40.f, ButtonDark);
    // A pointer to member lets one loop both create a button and store it in the right MenuPopup
    // field; a new entry needs no other wiring here than its line in the table.
    struct Entry {
        const char* name;
        const char* caption;
        Ref<Button> MenuPopup::*field;
    };
    static constexpr Entry entries[] = {
        {"ButtonCloseMenu", "Resume", &MenuPopup::ButtonCloseMenu},
        {"ButtonExitToLobby", "Exit to Lobby", &MenuPopup::ButtonExitToLobby},
        {"ButtonSwitchTable", "Switch Table", &MenuPopup::ButtonSwitchTable},
        {"ButtonStartup", "Start-up", &MenuPopup::ButtonStartup},
        {"ButtonStore", "Store", &MenuPopup::ButtonStore},
        {"ButtonHowToPlay", "How to Play", &MenuPopup::ButtonHowToPlay},
        {"ButtonSetting", "Settings", &MenuPopup::ButtonSetting},
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        // Two columns filled row by row. Entry 4 goes left at y = -160 + 2 x 52 = -56; the seventh
        // stands alone in the fourth row at y = -4, well above the configuration box, which starts
        // at 90.
        const Vector3 at{i % 2 == 0 ? -110.f : 110.f, -160.f + 52.f * static_cast<float>(i / 2), 0.f};
        menu->*entries[i].field = MakeButton(entries[i].name, panel, entries[i].caption, at, 200.f, 44.f, ButtonDark);
    }
    // The menu leaves the table the way the back button does: through the exit question.
    menu->ButtonExitToLobby->onClick.AddListener([] {
        Utilities::PlayButtonClick();
        // The table is looked up at the click, not captured when the menu is built; with no table
        // the click only makes its sound.
        if (GamePlay* table = GamePlay::instance) table->GoToLobby();
    });
    BuildConfiguration(panel);
    // The menu is a child of the table view, though the manager opens it, so each table view built
    // registers its own.
    popups.SetPopup(PopupType::POPUP_MENU, popup);
}

void BuildHandHistory(GameObject* tableView) {
    // Empty markers for the two ends of the slide. They are siblings of the panel, not children,
    // so they stay put while it moves.
    GameObject* inner = MakeObject("StatesInnerPt", tableView, StatesInnerAt, 0.f, 0.f);
    GameObject* outer = MakeObject("StatesOuterPt", tableView, StatesOuterAt, 0.f, 0.f);
    GameObject* panel = MakeObject("States", tableView, StatesOuterAt, StatesWidth, StatesHeight);
    panel->SetActive(false);
    panel->AddComponent<Image>()->color = PanelDark;
    auto* states = panel->AddComponent<StatePopUp>();
    states->InnerPt = inner;
    states->OuterPt = outer;
    MakeText("Title", panel, "Hand History", 22, {0.f, -StatesHeight / 2.f + 24.f, 0.f}, StatesWidth, 36.f);
    // Under the title, the history scrolls within the panel; its text starts at the top.
    GameObject* view = MakeObject("HistoryView", panel, {0.f, 22.f, 0.f}, StatesWidth - 24.f, StatesHeight - 68.f);
    auto* scroll = view->AddComponent<ScrollRect>();
    Text* history = MakeText("TextFile", view, "", 15, Vector3::Zero(), StatesWidth - 24.f, 0.f, TextAlignment::Left);
    // The scroll moves the text object itself, so the Text and the scrolled content are one and
    // the same.
    scroll->content = &history->gameObject();
    states->TextFile = history;
    states->TextView = scroll;
    // Both buttons share this one handler, which has to tell opening from closing by itself.
    auto toggle = Bind(states, &StatePopUp::OnClickOpen_Close_Button);
    Button* open = MakeButton("OpenBtn", panel, ">", StatesTabAt, 44.f, 90.f, ButtonDark);
    open->onClick.AddListener(toggle);
    Button* close = MakeButton("CloseBtn", panel, "<", StatesCloseAt, 44.f, 36.f, ButtonDark);
    close->onClick.AddListener(toggle);
    // Matches the panel's start at the outer point: closed, with only the opening tab showing.
    close->gameObject().SetActive(false);
    states->OpenBtn = &open->gameObject();
    states->CloseBtn = &close->gameObject();
    panel->SetActive(true);
    // A table view without GamePlay still gets its panel; there is just no table to link it to.
    if (auto* table = tableView->GetComponent<GamePlay>()) table->States = panel;
}

// The question belongs to the popup manager and lives as long as it does; a manager that already
// holds a question with its exit handler keeps it.
GameObject* BuildExitQuestion(GamePopup& popups) {
    // Both conditions count: a question without ExitGameHandler is not reused, and the manager's
    // reference then moves to the new one built below.
    if (GameObject* existing = popups.YesNoPopup.Get(); existing && existing->GetComponent<ExitGameHandler>()) {
        return existing;
    }
    GameObject* popup = MakePopup("ExitYesNoPopup", &popups.gameObject(), 520.f, 260.f);
    popup->SetPosition(CanvasCentre);
    GameObject* panel = popup->Child(0);
    auto* handler = popup->AddComponent<ExitGameHandler>();
    handler->PopupMessage = MakeText("Message", panel, "", 22, {0.f, -40.f, 0.f}, 460.f, 100.f);
    handler->Button_Yes = MakeButton("ButtonYes", panel, "Yes", {-100.f, 70.f, 0.f}, 160.f, 52.f, ButtonRed);
    handler->Button_No = MakeButton("ButtonNo", panel, "No", {100.f, 70.f, 0.f}, 160.f, 52.f, ButtonGreen);
    popups.YesNoPopup = popup;
    // The manager and the handler share one Text, so a message set through either shows in the
    // same place.
    popups.YesNoPopupMessage = handler->PopupMessage;
    return popup;
}
}  // namespace

void BuildTableMenus(GameObject* tableView, GamePopup& popups) {
    BuildHandHistory(tableView);
    GameObject* exitQuestion = BuildExitQuestion(popups);
    BuildOptionsBar(tableView, exitQuestion);
    // Built last, so the menu and its shade come after the history and the options bar among the
    // table view's children.
    BuildMenuPopup(tableView, popups);
}
