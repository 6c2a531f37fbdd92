#include "scenes/SeatViewBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "art/AssetPaths.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "scenes/LayoutKit.h"
#include "table/ActionTimeController.h"
#include "table/MySeat.h"
#include "table/PlayerWinAnimation.h"
#include "ui/ToastMessage.h"

namespace {
constexpr Vector3 TableCentre{640.f, 330.f, 0.f};
constexpr float SeatSize = 150.f;
constexpr float PictureSize = 96.f;
constexpr float RingSize = 114.f;
constexpr float BetDistance = 105.f;
constexpr Vector3 LocalCardsAt{100.f, -6.f, 0.f};
constexpr Color Ink{0.10f, 0.10f, 0.12f, 1.f};

using LayoutKit::AddImage;
using LayoutKit::AddText;
using LayoutKit::Gold;
using LayoutKit::MakeObject;
using LayoutKit::White;

// Bets rest between the seat and the table's centre.
Vector3 BetOffset(Vector3 position) {
    const Vector3 toCentre = TableCentre - position;
    const float length = std::sqrt(toCentre.x * toCentre.x + toCentre.y * toCentre.y);
    if (length < 1.f) return {0.f, -BetDistance, 0.f};
    return toCentre * (BetDistance / length);
}

void BuildInfo(MySeat& seat, GameObject* root) {
    GameObject* box = MakeObject("InfoBox", root, {0.f, 66.f, 0.f}, 140.f, 46.f);
    AddImage(box, "", {0.06f, 0.06f, 0.08f, 0.85f});
    GameObject* name = MakeObject("PlayerName_Text", box, {0.f, -11.f, 0.f}, 134.f, 20.f);
    seat.PlayerName_Text = AddText(name, "", 15, White, false);
    GameObject* amount = MakeObject("PlayerAmount_Text", box, {0.f, 11.f, 0.f}, 134.f, 20.f);
    seat.PlayerAmount_Text = AddText(amount, "", 15, Gold, true);
}

ActionTimeController* BuildRing(MySeat& seat, GameObject* root) {
    GameObject* ring = MakeObject("PlayerTurndUI", root, {}, RingSize, RingSize, false);
    Image* image = AddImage(ring, AssetPaths::TurnRing, {0.30f, 0.90f, 0.40f, 1.f});
    image->fillMethod = ImageFill::Radial360;
    image->fillAmount = 0.f;
    seat.PlayerTurndUI = ring;
    return ring->AddComponent<ActionTimeController>();
}

// Over the picture, so it is built after it.
void BuildCountDown(MySeat& seat, GameObject* root, ActionTimeController& timer) {
    GameObject* holder = MakeObject("TimerObj", root, {}, PictureSize, PictureSize, false);
    AddImage(holder, "", {0.f, 0.f, 0.f, 0.45f}, true);
    GameObject* countDown = MakeObject("TimerText", holder, {}, PictureSize, 56.f);
    timer.TimerText = AddText(countDown, "", 40, White, true);
    seat.TimerObj = holder;
}

void BuildDownCards(MySeat& seat, GameObject* root, Vector3 at) {
    GameObject* target = MakeObject("CardsTargetPoint", root, at, 0.f, 0.f);
    seat.CardsTargetPoint = target;
    GameObject* cards = MakeObject("PlayerDownCards", root, at, 80.f, 46.f, false);
    for (int i = 0; i < 4; ++i) {
        // The third and fourth are for four-card hands only.
        GameObject* card =
            MakeObject("DownCard" + std::to_string(i + 1), cards, {-18.f + 12.f * i, 0.f, 0.f}, 32.f, 44.f, i < 2);
        AddImage(card, AssetPaths::CardBack);
    }
    seat.PlayerDownCards = cards;
}

void BuildOpenCards(MySeat& seat, GameObject* root, bool localSeat) {
    const float width = localSeat ? 62.f : 44.f;
    const float height = localSeat ? 86.f : 62.f;
    const float spacing = width + 4.f;
    const Vector3 at = localSeat ? LocalCardsAt : Vector3{0.f, -8.f, 0.f};
    GameObject* row = MakeObject("PlayerOpenCards", root, at, spacing * 4.f, height, false);
    for (int i = 0; i < 4; ++i) {
        // Two cards sit centred on the row's place; the third and fourth continue to the right.
        const float x = spacing * (static_cast<float>(i) - 0.5f);
        GameObject* card = MakeObject("OpenCard" + std::to_string(i + 1), row, {x, 0.f, 0.f}, width, height, false);
        Image* image = AddImage(card, AssetPaths::Card(0));
        image->backSprite = AssetPaths::CardBack;
        card->AddComponent<Outline>()->SetEnabled(false);
        seat.PlayerOpenCards.emplace_back(image);
    }
}

void BuildBetChip(MySeat& seat, GameObject* root, Vector3 betAt) {
    seat.PreBetPosition = MakeObject("PreBetPosition", root, betAt, 0.f, 0.f);
    GameObject* chip = MakeObject("PlaceBetUI", root, betAt, 32.f, 32.f, false);
    GameObject* kind = MakeObject("PlaceBetTypeImg", chip, {}, 32.f, 32.f);
    seat.PlaceBetTypeImg = AddImage(kind, AssetPaths::Chip(1), White, true);
    GameObject* amount = MakeObject("BetAmount_Text", chip, {0.f, 26.f, 0.f}, 120.f, 20.f);
    AddText(amount, "", 15, Gold, true);
    seat.PlaceBetUI = chip;
}

void BuildTokens(MySeat& seat, GameObject* root) {
    seat.BootSourcePoint = MakeObject("BootSourcePoint", root, {}, 0.f, 0.f);
    GameObject* token = MakeObject("BootAmountObj", root, {}, 28.f, 28.f, false);
    AddImage(token, AssetPaths::Chip(2), White, true);
    GameObject* tokenText = MakeObject("BootAmount_Text", token, {0.f, 22.f, 0.f}, 110.f, 18.f);
    seat.BootAmount_Text = AddText(tokenText, "", 14, Gold, true);
    seat.BootAmountObj = token;

    seat.BetSourcePoint = MakeObject("BetSourcePoint", root, {}, 0.f, 0.f);
    seat.WinTargetPoint = MakeObject("WinTargetPoint", root, {0.f, -70.f, 0.f}, 0.f, 0.f);

    GameObject* win = MakeObject("WinAnimation", root, {}, 0.f, 0.f);
    auto* animation = win->AddComponent<PlayerWinAnimation>();
    animation->winAnim = win->AddComponent<Animator>();
    GameObject* winToken = MakeObject("CollectWinAmt", win, {}, 36.f, 36.f, false);
    AddImage(winToken, AssetPaths::Chip(3), White, true);
    GameObject* winText = MakeObject("WinAmount_Text", winToken, {0.f, 28.f, 0.f}, 140.f, 24.f);
    AddText(winText, "", 20, Gold, true);
    animation->CollectWinAmt = winToken;
}

// Above the seat, but no higher than the top of the screen (the seats of the top row).
float Above(float offset, float halfHeight, float seatY) {
    constexpr float TopMargin = 4.f;
    return std::max(offset, TopMargin + halfHeight - seatY);
}

void BuildMessages(MySeat& seat, GameObject* root, float seatY) {
    GameObject* emoji = MakeObject("Emoji", root, {0.f, -4.f, 0.f}, 64.f, 64.f, false);
    seat.Emoji = AddImage(emoji, AssetPaths::Emoji(1));

    GameObject* bubble = MakeObject("Message", root, {0.f, Above(-92.f, 22.f, seatY), 0.f}, 176.f, 44.f, false);
    AddImage(bubble, "", {0.97f, 0.97f, 0.94f, 0.95f});
    GameObject* bubbleText = MakeObject("Msg_Text", bubble, {}, 166.f, 40.f);
    seat.Msg_Text = AddText(bubbleText, "", 15, Ink, false);
    seat.Message = bubble;

    // The message line tints its text like its panel, so the panel's picture gives the contrast.
    GameObject* line = MakeObject("MessageToast", root, {0.f, Above(-70.f, 18.f, seatY), 0.f}, 0.f, 0.f);
    seat.MessageToast = line->AddComponent<ToastMessage>();
    GameObject* panel = MakeObject("Panel", line, {}, 178.f, 36.f, false);
    AddImage(panel, AssetPaths::LabelPanel, {1.f, 1.f, 1.f, 0.f});
    GameObject* panelText = MakeObject("Text", panel, {}, 168.f, 30.f);
    AddText(panelText, "", 15, {1.f, 1.f, 1.f, 0.f}, true);
}
}  // namespace

GameObject* BuildSeatView(GameObject* parent, const std::string& name, Vector3 position, bool localSeat) {
    GameObject* root = GameObject::Create(name, parent);
    root->SetSize(SeatSize, SeatSize);
    root->SetPosition(position);
    // Wired while inactive: a seat shows nothing until a player sits on it.
    root->SetActive(false);
    auto* seat = root->AddComponent<MySeat>();

    ActionTimeController* timer = BuildRing(*seat, root);
    GameObject* picture = MakeObject("PlayerProfilePic", root, {}, PictureSize, PictureSize);
    seat->PlayerProfilePic = AddImage(picture, AssetPaths::DefaultProfilePicture, White, true);
    seat->playerImg = AssetPaths::DefaultProfilePicture;
    BuildCountDown(*seat, root, *timer);
    GameObject* dealer = MakeObject("DealerUI", root, {44.f, -42.f, 0.f}, 30.f, 30.f, false);
    AddImage(dealer, AssetPaths::DealerButton, White, true);
    seat->DealerUI = dealer;
    BuildInfo(*seat, root);
    BuildDownCards(*seat, root, localSeat ? LocalCardsAt : Vector3{58.f, 10.f, 0.f});
    BuildOpenCards(*seat, root, localSeat);
    BuildBetChip(*seat, root, BetOffset(position));
    BuildTokens(*seat, root);
    BuildMessages(*seat, root, position.y);
    return root;
}
