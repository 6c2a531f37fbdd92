/*
 * Builds the lobby's two table lists, the buy-in popup and the private table panels, and stores
 * what the lobby needs in its fields. A column table drives both the headings and the labels of a
 * row, so they line up and share one order. Each list starts with one row in its scroll content
 * and gives the lobby a prefab that makes more of the same kind. Button handlers play the click
 * sound, then call the lobby, the popup or the row's own element.
 */
#include "scenes/LobbyListsBuilder.h"

#include <string>
#include <vector>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/ConfigurePrivateTable.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/SelectTableElement.h"
#include "lobby/TournamentTable.h"
#include "scenes/LayoutKit.h"
#include "scenes/LobbyKit.h"
#include "scenes/SliderTrack.h"
#include "ui/Utilities.h"

using LayoutKit::MakeObject;
using LayoutKit::MakeText;
using LobbyKit::MakeButton;
using LobbyKit::MakePanel;

namespace {
// With the 6 that MakePanel adds for the frame, the list is 1280 wide, the same as a shade.
constexpr float ListWidth = 1274.f;
constexpr float RowWidth = 1100.f;
constexpr float RowHeight = 64.f;

// One column of a list: `name` becomes the label's object name, `title` is the heading's text, and
// `x` is the column's centre measured from the middle of the row.
struct Column {
    const char* name;
    const char* title;
    float x;
    float width;
};

// A row's labels at their columns; the row is pressed as a whole.
std::vector<Text*> MakeColumns(GameObject* row, const std::vector<Column>& columns) {
    // The labels come back in column order, and the row makers pick them by index.
    std::vector<Text*> labels;
    for (const Column& column : columns) {
        labels.push_back(MakeText(column.name, row, "", 24, {column.x, 0.f, 0.f}, column.width, RowHeight));
    }
    return labels;
}

// Headings use the same x values as the row labels although their parent is the panel and not the
// row. They line up because the scroll view and its content are centred at x 0 in the panel;
// moving the view sideways would need the same shift here.
void MakeHeadings(GameObject* parent, const std::vector<Column>& columns, float y) {
    for (const Column& column : columns) {
        Text* heading = MakeText(std::string("Heading_") + column.name, parent, column.title, 22, {column.x, y, 0.f},
                                 column.width, 40.f);
        heading->color = LayoutKit::Gold;
        heading->bold = true;
    }
}

// A list panel: title, headings, a scroll view whose content holds the rows, and a Back button.
GameObject* MakeList(const std::string& name, GameObject& root, const std::string& title,
                     const std::vector<Column>& columns, Button*& back) {
    // Built hidden. Y grows downwards from the centre: 45 + 312 + 3 of frame puts the lower edge
    // at 360, the bottom of a 720 high screen, and the upper edge at -270 leaves 90 free above the
    // list.
    GameObject* panel = MakePanel(name, &root, {0.f, 45.f, 0.f}, ListWidth, 624.f, LayoutKit::PanelDark, false);
    Text* heading = MakeText("Title", panel, title, 34, {0.f, -260.f, 0.f}, 700.f, 50.f);
    heading->bold = true;
    heading->color = LayoutKit::Gold;
    // Handed out through the reference without a listener, because each list goes back through a
    // different lobby method.
    back = MakeButton("Button_Back", panel, {-530.f, -260.f, 0.f}, 150.f, 50.f, LobbyKit::Red, "Back");
    MakeHeadings(panel, columns, -205.f);
    // The view covers y from -175 to 295, so it starts 10 below the headings, which end at -185.
    GameObject* view = MakeObject("Scroll", panel, {0.f, 60.f, 0.f}, RowWidth, 470.f);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeObject("Content", view, {}, RowWidth, RowHeight);
    scroll->content = content;
    // Callers get the content, where rows go, and reach the panel by climbing two parents:
    // content, Scroll, panel. Another object in between would break that climb.
    return content;
}

// The part both kinds of row share. The Button has no listener yet; the row makers fetch it again
// and attach their own.
GameObject* MakeRowObject(GameObject* content) {
    GameObject* row = MakeObject("Row", content, {}, RowWidth, RowHeight);
    row->AddComponent<Image>()->color = {0.16f, 0.22f, 0.18f, 1.f};
    row->AddComponent<Button>();
    return row;
}

// MakeHoldemRow reads these by position, so a column added or moved here needs the same change to
// its label indices. The columns do not overlap and stay inside the row's -550 to 550: the first
// begins at -500 - 40 = -540 and the last ends at 450 + 80 = 530.
const std::vector<Column> HoldemColumns = {
    {"SrNumber", "No.", -500.f, 80.f}, {"TableName", "Table", -330.f, 260.f}, {"Blinds", "Blinds", -100.f, 180.f},
    {"BuyIn", "Buy-In", 110.f, 220.f}, {"Players", "Players", 300.f, 140.f},  {"PotType", "Type", 450.f, 160.f},
};

// The same rule holds for MakeSitAndGoRow: index 0 is the name and index 4 the blinds.
const std::vector<Column> SitAndGoColumns = {
    {"TournamentName", "Table", -380.f, 300.f},
    {"EntryFee", "Entry Fee", -130.f, 180.f},
    {"Prize", "Prize", 60.f, 180.f},
    {"Players", "Players", 240.f, 160.f},
    {"Blinds", "Blinds", 420.f, 180.f},
};

// Makes both the list's first row and, through the prefab, the later ones, so they share one
// layout and one handler.
GameObject* MakeHoldemRow(GameObject* content) {
    GameObject* row = MakeRowObject(content);
    auto* element = row->AddComponent<SelectTableElement>();
    std::vector<Text*> labels = MakeColumns(row, HoldemColumns);
    element->SrNumber = labels[0];
    element->TableName = labels[1];
    element->Blinds = labels[2];
    element->BuyIn = labels[3];
    element->Players = labels[4];
    element->PotType = labels[5];
    // The listener captures this row's element, so a press selects the table of the row that was
    // pressed.
    row->GetComponent<Button>()->onClick.AddListener(Bind(element, [element] {
        Utilities::PlayButtonClick();
        element->SelectHoldemTable();
    }));
    return row;
}

GameObject* MakeSitAndGoRow(GameObject* content, GameObject* lowFund) {
    GameObject* row = MakeRowObject(content);
    auto* element = row->AddComponent<TournamentTable>();
    std::vector<Text*> labels = MakeColumns(row, SitAndGoColumns);
    element->TournamentName = labels[0];
    element->EntryFee = labels[1];
    element->Prize = labels[2];
    element->Players = labels[3];
    element->Blinds = labels[4];
    // Rows do not own an alert; they all point to the one that BuildSitAndGoList makes.
    element->lowFundPopUp = lowFund;
    row->GetComponent<Button>()->onClick.AddListener(Bind(element, [element] {
        Utilities::PlayButtonClick();
        element->OnClickTournament();
    }));
    return row;
}

// A slider: its track, the filled part and the knob are drawn from its value.
Slider* MakeSlider(const std::string& name, GameObject* parent, Vector3 at, float width, float minimum, float maximum) {
    GameObject* object = MakeObject(name, parent, at, width, 16.f);
    object->AddComponent<Image>()->color = {0.30f, 0.30f, 0.30f, 1.f};
    // The fill starts with no width, as the slider has no value to show yet. The knob is 40 across
    // on a track 16 high, so it stands out 12 above and below.
    LayoutKit::AddImage(MakeObject("Fill", object, {}, 0.f, 16.f), "", LayoutKit::Gold);
    LayoutKit::AddImage(MakeObject("Knob", object, {}, 40.f, 40.f), "", LayoutKit::Cream, true);
    object->AddComponent<SliderTrack>();
    auto* slider = object->AddComponent<Slider>();
    // The maximum goes first: for a range of 1 to 100 the upper end is already 100 when the lower
    // end rises to 1.
    slider->SetMaxValue(maximum);
    slider->SetMinValue(minimum);
    return slider;
}
}  // namespace

// Builds the list and its buy-in popup, both hidden, and wires them into the lobby. The handlers
// keep a reference to the lobby, so it must outlive this call.
void BuildHoldemList(GameObject& root, GameLobbyHandler& lobby) {
    Button* back = nullptr;
    GameObject* content = MakeList("TexasHoldemTables", root, "Texas Hold'em Tables", HoldemColumns, back);
    lobby.TexasHoldemTables = content->Parent()->Parent();
    lobby.TexasHoldemTablesElement = MakeHoldemRow(content);
    // The first row above is a finished object in the list; this is a recipe that builds a new row
    // under whatever parent it is given.
    lobby.HoldemRowPrefab = Prefab([](GameObject* parent) { return MakeHoldemRow(parent); });
    back->onClick.AddListener(Bind(&lobby, [&lobby] {
        Utilities::PlayButtonClick();
        lobby.HideHoldemTables();
    }));

    // The popup component sits on the shade, and the panel is the shade's child, so showing or
    // hiding the shade takes the whole popup with it.
    GameObject* holder = LobbyKit::MakeShade("BuyInPopUp", &root, false);
    auto* popup = holder->AddComponent<BuyInPopUp>();
    GameObject* panel = MakePanel("Panel", holder, {}, 640.f, 380.f, LayoutKit::PanelDark);
    Text* title = MakeText("Title", panel, "Select Buy-In", 34, {0.f, -140.f, 0.f}, 560.f, 50.f);
    title->bold = true;
    title->color = LayoutKit::Gold;
    MakeText("Caption", panel, "Chips to bring to the table", 24, {0.f, -85.f, 0.f}, 560.f, 36.f);
    popup->CurrentSelectedBuyIn = MakeText("CurrentSelectedBuyIn", panel, "", 40, {0.f, -30.f, 0.f}, 400.f, 56.f);
    popup->CurrentSelectedBuyIn->bold = true;
    // The track runs from -220 to 220, and the labels for its ends start 5 further out, at -225
    // and 225.
    popup->BuyInSelectSlider = MakeSlider("BuyInSelectSlider", panel, {0.f, 40.f, 0.f}, 440.f, 0.f, 1.f);
    popup->MinimumLabel = MakeText("MinimumLabel", panel, "", 20, {-265.f, 40.f, 0.f}, 80.f, 30.f);
    popup->MaximumLabel = MakeText("MaximumLabel", panel, "", 20, {265.f, 40.f, 0.f}, 80.f, 30.f);
    Button* play = MakeButton("Button_Play", panel, {-120.f, 130.f, 0.f}, 200.f, 60.f, LobbyKit::Green, "Play", 28);
    Button* cancel = MakeButton("Button_Cancel", panel, {120.f, 130.f, 0.f}, 200.f, 60.f, LobbyKit::Red, "Cancel", 28);
    play->onClick.AddListener(Bind(popup, [popup] {
        Utilities::PlayButtonClick();
        popup->OnClickPlay();
    }));
    cancel->onClick.AddListener(Bind(popup, [popup] {
        Utilities::PlayButtonClick();
        popup->OnClickCancel();
    }));
    lobby.BuyInPopUp = holder;
}

void BuildSitAndGoList(GameObject& root, GameLobbyHandler& lobby) {
    Button* back = nullptr;
    GameObject* content = MakeList("TexasHoldemTournament", root, "Sit & Go Tables", SitAndGoColumns, back);
    lobby.TexasHoldemTournament = content->Parent()->Parent();
    // Made before the first row, which needs it, and placed under the root instead of the list
    // panel, so hiding the list does not hide the alert.
    GameObject* lowFund = LobbyKit::MakeAlertDialog("LowFundAlert", &root);
    lobby.TexasHoldemTournamentElement = MakeSitAndGoRow(content, lowFund);
    // The prefab is used after this function has returned, so it holds the alert in a Ref and
    // takes the pointer out anew for each row.
    lobby.TournamentRowPrefab = Prefab(
        [lowFund = Ref<GameObject>(lowFund)](GameObject* parent) { return MakeSitAndGoRow(parent, lowFund.Get()); });
    back->onClick.AddListener(Bind(&lobby, [&lobby] {
        Utilities::PlayButtonClick();
        lobby.HideTournamentTables();
    }));
}

// Builds one form with two halves, create and join, and a separate alert for an unknown code. The
// form component on the shade holds the inputs of both halves, so its click methods have them at
// hand.
void BuildPrivateTablePanels(GameObject& root, GameLobbyHandler& lobby) {
    GameObject* shade = LobbyKit::MakeShade("PrivateTableConfiguration", &root, false);
    auto* form = shade->AddComponent<ConfigurePrivateTable>();
    GameObject* panel = MakePanel("Panel", shade, {0.f, 20.f, 0.f}, 1000.f, 500.f, LayoutKit::PanelDark);
    Text* title = MakeText("Title", panel, "Private Table", 36, {0.f, -205.f, 0.f}, 600.f, 50.f);
    title->bold = true;
    title->color = LayoutKit::Gold;
    Button* close = MakeButton("Button_Close", panel, {440.f, -205.f, 0.f}, 70.f, 56.f, LobbyKit::Red, "X", 30);

    // The halves are 460 wide and centred at -250 and 250, which leaves 40 between them and 20 to
    // each side of the panel.
    GameObject* create = MakeObject("Create", panel, {-250.f, 30.f, 0.f}, 460.f, 380.f);
    MakeText("Heading", create, "Create a Table", 30, {0.f, -150.f, 0.f}, 420.f, 44.f)->bold = true;
    MakeText("BlindsCaption", create, "Blinds", 24, {0.f, -95.f, 0.f}, 420.f, 34.f);
    form->Selected_Blinds = MakeText("Selected_Blinds", create, "10/20", 34, {0.f, -55.f, 0.f}, 300.f, 46.f);
    form->Blind_Slider = MakeSlider("Blind_Slider", create, {0.f, 0.f, 0.f}, 380.f, 1.f, 100.f);
    GameObject* seats = MakeObject("Player_Select_DropDown", create, {0.f, 70.f, 0.f}, 320.f, 50.f);
    seats->AddComponent<Image>()->color = LayoutKit::Cream;
    auto* dropdown = seats->AddComponent<Dropdown>();
    // The first option is a prompt and not a seat count: index 1 stands for 5 players and index 2
    // for 9.
    dropdown->options = {"Select Max Players", "5 Players", "9 Players"};
    form->Player_Select_DropDown = dropdown;
    Button* createButton =
        MakeButton("Button_Create", create, {0.f, 150.f, 0.f}, 220.f, 60.f, LobbyKit::Green, "Create", 28);

    GameObject* join = MakeObject("Join", panel, {250.f, 30.f, 0.f}, 460.f, 380.f);
    MakeText("Heading", join, "Join a Table", 30, {0.f, -150.f, 0.f}, 420.f, 44.f)->bold = true;
    MakeText("CodeCaption", join, "Table code", 24, {0.f, -60.f, 0.f}, 420.f, 34.f);
    GameObject* field = MakeObject("JoinTable_Name", join, {0.f, 0.f, 0.f}, 320.f, 56.f);
    field->AddComponent<Image>()->color = LayoutKit::Cream;
    auto* code = field->AddComponent<InputField>();
    code->placeholder = "Enter code";
    code->fontSize = 28;
    form->JoinTable_Name = code;
    Button* joinButton = MakeButton("Button_Join", join, {0.f, 150.f, 0.f}, 220.f, 60.f, LobbyKit::Blue, "Join", 28);

    createButton->onClick.AddListener(Bind(form, [form] {
        Utilities::PlayButtonClick();
        form->OnClickCreate();
    }));
    joinButton->onClick.AddListener(Bind(form, [form] {
        Utilities::PlayButtonClick();
        form->OnClickJoinTable();
    }));
    close->onClick.AddListener(Bind(form, [form] {
        Utilities::PlayButtonClick();
        form->OnClickClose_P_T_C();
    }));
    lobby.PrivateTableConfiguration = shade;

    // A shade of its own under the root, so it does not depend on the form being open.
    GameObject* notFound = LobbyKit::MakeShade("ShowAlertTableNotExistsPrivateTable", &root, false);
    GameObject* alert = MakePanel("Panel", notFound, {}, 620.f, 280.f, LayoutKit::PanelDark);
    MakeText("Message", alert, "No table was found with this code.", 28, {0.f, -40.f, 0.f}, 560.f, 120.f);
    // This button gets no listener here: the lobby receives the button itself, while the close
    // button above is wired on the spot.
    lobby.Button_Ok_Alert =
        MakeButton("Button_Ok_Alert", alert, {0.f, 90.f, 0.f}, 180.f, 60.f, LobbyKit::Green, "OK", 28);
    lobby.ShowAlertTableNotExistsPrivateTable = notFound;
}
