#include "scenes/TableViewBuilder.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "art/AssetPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "scenes/BettingControlsBuilder.h"
#include "scenes/ChatPanelBuilder.h"
#include "scenes/LayoutKit.h"
#include "scenes/SeatViewBuilder.h"
#include "scenes/TableMenuBuilder.h"
#include "table/CardsManager.h"
#include "table/GamePlay.h"
#include "table/PotValueTextContainer.h"
#include "ui/ToastMessage.h"

namespace {
// Canvas coordinates (1280 x 720, origin top-left); the table view's centre is the canvas centre.
constexpr Vector3 CanvasCentre{640.f, 360.f, 0.f};
constexpr float CanvasWidth = 1280.f;
constexpr float CanvasHeight = 720.f;
// Seats sit on an oval around the felt's centre, slot 0 at the bottom, the others clockwise.
constexpr Vector3 TableCentre{640.f, 330.f, 0.f};
constexpr float SeatRadiusX = 520.f;
constexpr float SeatRadiusY = 250.f;
constexpr Vector3 BoardAt{640.f, 300.f, 0.f};
constexpr float CardWidth = 62.f;
constexpr float CardHeight = 86.f;
constexpr float CardSpacing = 70.f;
constexpr int BoardSlots = 5;
// The middle of the table belongs to the pots and the board: the main pot above the board, the
// side pots below it, three to a row, as wide as the board; the seats' bets rest around them.
constexpr Vector3 MainPotAt{640.f, 236.f, 0.f};
constexpr float PotWidth = 116.f;
constexpr float PotHeight = 28.f;
constexpr float SidePotsY = 366.f;
constexpr float SidePotRowGap = 32.f;
constexpr float SidePotSpacing = 124.f;
constexpr int SidePotsPerRow = 3;
// A pot for every player of the nine-seat table: the main pot and eight side pots.
constexpr int PotCount = 9;
constexpr Vector3 DealerPointAt{640.f, 170.f, 0.f};
// The table's message line shows between hands, where the board lies during one.
constexpr Vector3 MessageAt = BoardAt;
constexpr float MessageWidth = 360.f;
constexpr float MessageHeight = 60.f;
constexpr Vector3 BackButtonAt{40.f, 40.f, 0.f};
constexpr Vector3 ShareCodeAt{156.f, 40.f, 0.f};
constexpr Vector3 TimerSoundAt{740.f, 520.f, 0.f};

constexpr Color PanelDark{0.06f, 0.06f, 0.08f, 0.85f};
constexpr Color Shade{0.f, 0.f, 0.f, 0.55f};

using LayoutKit::AddImage;
using LayoutKit::AddText;
using LayoutKit::ButtonDark;
using LayoutKit::Cream;
using LayoutKit::Gold;
using LayoutKit::MakeObject;

// `at` in canvas coordinates; `parent` spans the canvas, centred on it.
GameObject* Element(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                    bool active = true) {
    return MakeObject(name, parent, at - CanvasCentre, width, height, active);
}

Vector3 SeatPosition(int slot, int slots) {
    const double angle = std::numbers::pi / 2.0 + 2.0 * std::numbers::pi * slot / slots;
    return {TableCentre.x + SeatRadiusX * static_cast<float>(std::cos(angle)),
            TableCentre.y + SeatRadiusY * static_cast<float>(std::sin(angle)), 0.f};
}

// Where each seat's bets rest, from the seat's centre, for the seats from the bottom (the local
// seat) up the left side; the right side mirrors them. Each lies in the gap between its own seat,
// its neighbours and the middle of the table.
constexpr Vector3 FiveSeatBets[] = {{0.f, -90.f, 0.f}, {190.f, -12.f, 0.f}, {40.f, 98.f, 0.f}};
constexpr Vector3 NineSeatBets[] = {
    {0.f, -90.f, 0.f}, {194.f, -36.f, 0.f}, {196.f, 7.f, 0.f}, {195.f, 17.f, 0.f}, {40.f, 98.f, 0.f}};

Vector3 BetPlace(int slot, int slots) {
    const Vector3* bets = slots == 9 ? NineSeatBets : FiveSeatBets;
    const int mirrored = slots - slot;
    if (slot <= mirrored) return bets[slot];
    const Vector3 left = bets[mirrored];
    return {-left.x, left.y, 0.f};
}

GameObject* BuildSeats(GameObject* tableView, const std::string& name, int slots) {
    GameObject* container = Element(name, tableView, CanvasCentre, CanvasWidth, CanvasHeight);
    for (int slot = 0; slot < slots; ++slot) {
        BuildSeatView(container, "Seat" + std::to_string(slot), SeatPosition(slot, slots), BetPlace(slot, slots),
                      slot == 0);
    }
    return container;
}

GameObject* BuildBoard(GameObject* tableView) {
    GameObject* board = Element("Board", tableView, BoardAt, CardSpacing * BoardSlots, CardHeight, false);
    for (int i = 0; i < BoardSlots; ++i) {
        GameObject* slot = MakeObject("Slot" + std::to_string(i), board, {CardSpacing * (i - 2.f), 0.f, 0.f}, CardWidth,
                                 CardHeight);
        AddImage(slot, AssetPaths::Card(0))->backSprite = AssetPaths::CardBack;
        slot->AddComponent<Outline>()->SetEnabled(false);
        slot->SetActive(false);
    }
    return board;
}

Vector3 PotRestingPlace(int number) {
    if (number == 0) return MainPotAt;
    const int row = (number - 1) / SidePotsPerRow;
    const int column = (number - 1) % SidePotsPerRow;
    const float middle = (SidePotsPerRow - 1) / 2.f;
    return {CanvasCentre.x + SidePotSpacing * (static_cast<float>(column) - middle), SidePotsY + SidePotRowGap * row,
            0.f};
}

void BuildPots(GameObject* tableView, GamePlay& table) {
    GameObject* places = Element("PotPositions", tableView, CanvasCentre, 0.f, 0.f);
    GameObject* markers = Element("Pots", tableView, CanvasCentre, 0.f, 0.f);
    for (int number = 0; number < PotCount; ++number) {
        const std::string name = "Pot" + std::to_string(number);
        table.PotValuePositions.emplace_back(Element(name, places, PotRestingPlace(number), 0.f, 0.f));
        GameObject* marker = Element(name, markers, MainPotAt, PotWidth, PotHeight, false);
        AddImage(marker, "", PanelDark);
        GameObject* chip = MakeObject("Chip", marker, {-PotWidth / 2.f + 14.f, 0.f, 0.f}, 22.f, 22.f);
        AddImage(chip, AssetPaths::Chip(number % AssetPaths::ChipCount + 1))->round = true;
        GameObject* label = MakeObject("PotValueText", marker, {12.f, 0.f, 0.f}, PotWidth - 30.f, PotHeight - 4.f);
        auto* container = marker->AddComponent<PotValueTextContainer>();
        container->PotValueText = AddText(label, "", 16, Gold, true);
        table.Potvalues.emplace_back(marker);
    }
}

// The line's fade gives the text the panel's tint: both are white, and the dark picture under the
// text gives the contrast.
GameObject* BuildMessageLine(GameObject* tableView) {
    GameObject* line = Element("MessageToast", tableView, MessageAt, MessageWidth, MessageHeight);
    line->AddComponent<ToastMessage>();
    GameObject* panel = MakeObject("Panel", line, Vector3::Zero(), MessageWidth, MessageHeight);
    AddImage(panel, AssetPaths::LabelPanel, {1.f, 1.f, 1.f, 0.f});
    // A long message takes two lines.
    AddText(MakeObject("Text", panel, Vector3::Zero(), MessageWidth - 40.f, MessageHeight - 6.f), "", 18,
            {1.f, 1.f, 1.f, 0.f}, true);
    panel->SetActive(false);
    return line;
}

GameObject* BuildLoader(GameObject* tableView) {
    GameObject* loader = Element("Loader", tableView, CanvasCentre, CanvasWidth, CanvasHeight, false);
    AddImage(loader, "", Shade)->raycastTarget = true;
    GameObject* spinner = MakeObject("Spinner", loader, {0.f, -20.f, 0.f}, 72.f, 72.f);
    Image* ring = AddImage(spinner, AssetPaths::TurnRing, Gold);
    ring->fillMethod = ImageFill::Radial360;
    ring->fillAmount = 0.75f;
    AddText(MakeObject("Text", loader, {0.f, 40.f, 0.f}, 300.f, 30.f), "Please wait...", 20, Cream, true);
    return loader;
}

Ref<AudioSource> AddSound(GameObject* parent, const std::string& name, const char* clip) {
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->clip = clip;
    return source;
}

void BuildSounds(GameObject* tableView, GamePlay& table) {
    GameObject* sounds = Element("Sounds", tableView, CanvasCentre, 0.f, 0.f);
    table.SoundPlayerEntry = AddSound(sounds, "SoundPlayerEntry", AssetPaths::SoundPlayerEntry);
    table.SoundPlayerFold = AddSound(sounds, "SoundPlayerFold", AssetPaths::SoundFold);
    table.SoundCommunityCards = AddSound(sounds, "SoundCommunityCards", AssetPaths::SoundCard);
    table.SoundCardDistribution = AddSound(sounds, "SoundCardDistribution", AssetPaths::SoundCard);
    table.SoundBet = AddSound(sounds, "SoundBet", AssetPaths::SoundBet);
    table.SoundChipCollection = AddSound(sounds, "SoundChipCollection", AssetPaths::SoundChips);
    table.SoundWin = AddSound(sounds, "SoundWin", AssetPaths::SoundWin);
    // The warning sound sits on the holder the turn warning shows, and stops when it is hidden.
    GameObject* holder = Element("TimerSound", tableView, TimerSoundAt, 40.f, 40.f, false);
    AddImage(holder, AssetPaths::TurnRing, Gold);
    auto* timer = holder->AddComponent<AudioSource>();
    timer->clip = AssetPaths::SoundTimer;
    timer->loop = true;
    table.SoundTimer = timer;
    table.TimerSound = holder;
}

void BuildCorner(GameObject* tableView, GamePlay& table) {
    GameObject* back = Element("ButtonBack", tableView, BackButtonAt, 56.f, 56.f);
    AddImage(back, "", ButtonDark)->raycastTarget = true;
    AddText(MakeObject("Caption", back, Vector3::Zero(), 56.f, 56.f), "<", 28, Cream, true);
    table.ButtonBack = back->AddComponent<Button>();

    GameObject* share = Element("ShareCode", tableView, ShareCodeAt, 160.f, 40.f, false);
    AddText(MakeObject("Text", share, Vector3::Zero(), 156.f, 36.f), "", 18, Gold, true);
    AddImage(share, "", PanelDark);
    table.ShareCode = share;
}

void SetPictures(GamePlay& table) {
    table.CallImg = AssetPaths::BetKind("Call");
    table.CheckImg = AssetPaths::BetKind("Check");
    table.BetImg = AssetPaths::BetKind("Bet");
    table.AllInImg = AssetPaths::BetKind("AllIn");
    table.RaiseImg = AssetPaths::BetKind("Raise");
    table.ChipImg = AssetPaths::Chip(1);
    table.SmallBlind = AssetPaths::SmallBlind;
    table.BigBlind = AssetPaths::BigBlind;
}
}  // namespace

GameObject* BuildTableView(GameObject* parent, GamePopup& popups) {
    GameObject* tableView = GameObject::Create("TableView", parent);
    // Off while it is built: the controller comes alive when the lobby switches the view on.
    tableView->SetActive(false);
    tableView->SetSize(CanvasWidth, CanvasHeight);
    tableView->SetPosition(CanvasCentre);
    auto* table = tableView->AddComponent<GamePlay>();

    // Untinted: the felt has its own colours, and a tint would also slow the software blit.
    AddImage(Element("Felt", tableView, CanvasCentre, CanvasWidth, CanvasHeight), AssetPaths::TableFelt);
    table->CommunityCards = BuildBoard(tableView);
    BuildPots(tableView, *table);
    table->DealerActionPoint = Element("DealerActionPoint", tableView, DealerPointAt, 0.f, 0.f);
    // It lands on the seat's picture: its amount, on a pill, stays within the picture's width.
    GameObject* returned = Element("ReturnChips", tableView, DealerPointAt, 36.f, 36.f, false);
    GameObject* returnedText = MakeObject("Text", returned, {0.f, 26.f, 0.f}, 90.f, 22.f);
    AddImage(returnedText, AssetPaths::LabelPanel);
    AddText(returnedText, "", 16, Gold, true);
    AddImage(returned, AssetPaths::Chip(2))->round = true;
    table->returnChips = returned;
    table->FivePlayerContainer = BuildSeats(tableView, "Seats5", 5);
    table->NinePlayerContainer = BuildSeats(tableView, "Seats9", 9);
    table->NinePlayerContainer->SetActive(false);
    table->playerContainer = table->FivePlayerContainer;
    BuildSounds(tableView, *table);
    BuildCorner(tableView, *table);
    table->MessageToast = BuildMessageLine(tableView);
    table->cardsManager = Element("CardsManager", tableView, CanvasCentre, 0.f, 0.f)->AddComponent<CardsManager>();
    SetPictures(*table);
    BuildBettingControls(tableView);
    BuildChatPanels(tableView);
    BuildTableMenus(tableView, popups);
    table->Loader = BuildLoader(tableView);
    return tableView;
}
