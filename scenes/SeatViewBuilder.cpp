#include "scenes/SeatViewBuilder.h"

#include <algorithm>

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
constexpr float TableMiddleX = 640.f;
constexpr float SeatSize = 150.f;
// The picture, a little above the seat's centre, with the name box just under it.
constexpr Vector3 PictureAt{0.f, -6.f, 0.f};
constexpr float PictureSize = 84.f;
constexpr float PictureHalf = PictureSize / 2.f;
constexpr float RingSize = 102.f;
constexpr Vector3 InfoAt{0.f, 58.f, 0.f};
constexpr float InfoWidth = 136.f;
constexpr float InfoHeight = 40.f;
constexpr float Gap = 4.f;
constexpr float DealerSize = 30.f;
// The local player's own cards, to the right of the picture.
constexpr float LocalCardWidth = 62.f;
constexpr float LocalCardHeight = 86.f;
constexpr Vector3 LocalCardsAt{PictureHalf + Gap + LocalCardWidth + 2.f, PictureAt.y, 0.f};
constexpr float CardWidth = 44.f;
constexpr float CardHeight = 62.f;
constexpr float DownCardWidth = 32.f;
constexpr float DownCardHeight = 44.f;
constexpr float DownCardStep = 14.f;
constexpr float MessageHeight = 32.f;
// Landing amounts stay within the picture's width, clear of the cards beside it.
constexpr float LandingTextWidth = 90.f;
constexpr Color Ink{0.10f, 0.10f, 0.12f, 1.f};

using LayoutKit::AddImage;
using LayoutKit::AddText;
using LayoutKit::Gold;
using LayoutKit::MakeObject;
using LayoutKit::White;

// +1 when the seat's cards lie to the right of its picture (seats on the left half and the
// local seat), -1 when to the left.
float CardsSide(Vector3 position, bool localSeat) { return localSeat || position.x < TableMiddleX ? 1.f : -1.f; }

void BuildInfo(MySeat& seat, GameObject* root) {
    GameObject* box = MakeObject("InfoBox", root, InfoAt, InfoWidth, InfoHeight);
    AddImage(box, "", {0.06f, 0.06f, 0.08f, 0.85f});
    GameObject* name = MakeObject("PlayerName_Text", box, {0.f, -10.f, 0.f}, InfoWidth - 6.f, 20.f);
    seat.PlayerName_Text = AddText(name, "", 15, White, false);
    GameObject* amount = MakeObject("PlayerAmount_Text", box, {0.f, 10.f, 0.f}, InfoWidth - 6.f, 20.f);
    seat.PlayerAmount_Text = AddText(amount, "", 15, Gold, true);
}

ActionTimeController* BuildRing(MySeat& seat, GameObject* root) {
    GameObject* ring = MakeObject("PlayerTurndUI", root, PictureAt, RingSize, RingSize, false);
    Image* image = AddImage(ring, AssetPaths::TurnRing, {0.30f, 0.90f, 0.40f, 1.f});
    image->fillMethod = ImageFill::Radial360;
    image->fillAmount = 0.f;
    seat.PlayerTurndUI = ring;
    return ring->AddComponent<ActionTimeController>();
}

// Over the picture, so it is built after it.
void BuildCountDown(MySeat& seat, GameObject* root, ActionTimeController& timer) {
    GameObject* holder = MakeObject("TimerObj", root, PictureAt, PictureSize, PictureSize, false);
    AddImage(holder, "", {0.f, 0.f, 0.f, 0.45f}, true);
    GameObject* countDown = MakeObject("TimerText", holder, {}, PictureSize, 56.f);
    timer.TimerText = AddText(countDown, "", 40, White, true);
    seat.TimerObj = holder;
}

// The local player's face-down cards land where their faces open; the others' are tucked beside
// the picture, where their faces open at the showdown.
void BuildDownCards(MySeat& seat, GameObject* root, float side, bool localSeat) {
    const Vector3 at = localSeat ? LocalCardsAt : Vector3{side * (PictureHalf + Gap), PictureAt.y + 6.f, 0.f};
    seat.CardsTargetPoint = MakeObject("CardsTargetPoint", root, at, 0.f, 0.f);
    GameObject* cards = MakeObject("PlayerDownCards", root, at, 80.f, DownCardHeight, false);
    for (int i = 0; i < 4; ++i) {
        // The third and fourth are for four-card hands only.
        const float x = localSeat ? -18.f + 12.f * i : side * (DownCardWidth / 2.f + DownCardStep * i);
        GameObject* card = MakeObject("DownCard" + std::to_string(i + 1), cards, {x, 0.f, 0.f}, DownCardWidth,
                                      DownCardHeight, i < 2);
        AddImage(card, AssetPaths::CardBack);
    }
    seat.PlayerDownCards = cards;
}

void BuildOpenCards(MySeat& seat, GameObject* root, float side, bool localSeat) {
    const float width = localSeat ? LocalCardWidth : CardWidth;
    const float height = localSeat ? LocalCardHeight : CardHeight;
    const float spacing = width + 4.f;
    // Two cards side by side next to the picture; the third and fourth continue to the right.
    const Vector3 at = localSeat ? LocalCardsAt : Vector3{side * (PictureHalf + Gap + spacing - 2.f), PictureAt.y, 0.f};
    GameObject* row = MakeObject("PlayerOpenCards", root, at, spacing * 4.f, height, false);
    for (int i = 0; i < 4; ++i) {
        const float x = spacing * (static_cast<float>(i) - 0.5f);
        GameObject* card = MakeObject("OpenCard" + std::to_string(i + 1), row, {x, 0.f, 0.f}, width, height, false);
        Image* image = AddImage(card, AssetPaths::Card(0));
        image->backSprite = AssetPaths::CardBack;
        card->AddComponent<Outline>()->SetEnabled(false);
        seat.PlayerOpenCards.emplace_back(image);
    }
}

// Beside the picture's top, on the side away from the cards.
void BuildDealer(MySeat& seat, GameObject* root, float side) {
    const Vector3 at{-side * (PictureHalf + Gap / 2.f + DealerSize / 2.f), PictureAt.y - PictureHalf + DealerSize / 2.f,
                     0.f};
    GameObject* dealer = MakeObject("DealerUI", root, at, DealerSize, DealerSize, false);
    AddImage(dealer, AssetPaths::DealerButton, White, true);
    seat.DealerUI = dealer;
}

void BuildBetChip(MySeat& seat, GameObject* root, Vector3 betAt) {
    seat.PreBetPosition = MakeObject("PreBetPosition", root, betAt, 0.f, 0.f);
    GameObject* chip = MakeObject("PlaceBetUI", root, betAt, 32.f, 32.f, false);
    GameObject* kind = MakeObject("PlaceBetTypeImg", chip, {}, 32.f, 32.f);
    seat.PlaceBetTypeImg = AddImage(kind, AssetPaths::Chip(1), White, true);
    GameObject* amount = MakeObject("BetAmount_Text", chip, {0.f, 27.f, 0.f}, 100.f, 20.f);
    AddText(amount, "", 15, Gold, true);
    seat.PlaceBetUI = chip;
}

void BuildTokens(MySeat& seat, GameObject* root) {
    seat.BootSourcePoint = MakeObject("BootSourcePoint", root, PictureAt, 0.f, 0.f);
    GameObject* token = MakeObject("BootAmountObj", root, PictureAt, 28.f, 28.f, false);
    AddImage(token, AssetPaths::Chip(2), White, true);
    GameObject* tokenText = MakeObject("BootAmount_Text", token, {0.f, 22.f, 0.f}, LandingTextWidth, 18.f);
    seat.BootAmount_Text = AddText(tokenText, "", 14, Gold, true);
    seat.BootAmountObj = token;

    // Won amounts land on the picture.
    seat.BetSourcePoint = MakeObject("BetSourcePoint", root, PictureAt, 0.f, 0.f);
    seat.WinTargetPoint = MakeObject("WinTargetPoint", root, PictureAt, 0.f, 0.f);

    GameObject* win = MakeObject("WinAnimation", root, {}, 0.f, 0.f);
    auto* animation = win->AddComponent<PlayerWinAnimation>();
    animation->winAnim = win->AddComponent<Animator>();
    GameObject* winToken = MakeObject("CollectWinAmt", win, {}, 36.f, 36.f, false);
    AddImage(winToken, AssetPaths::Chip(3), White, true);
    // On a pill of its own: the amount lands over pictures and cards of any colour.
    GameObject* winText = MakeObject("WinAmount_Text", winToken, {0.f, 28.f, 0.f}, LandingTextWidth, 24.f);
    AddImage(winText, AssetPaths::LabelPanel);
    AddText(winText, "", 17, Gold, true);
    animation->CollectWinAmt = winToken;
}

// Above the seat, but no higher than the top of the screen (the seats of the top row).
float Above(float offset, float halfHeight, float seatY) {
    constexpr float TopMargin = 4.f;
    return std::max(offset, TopMargin + halfHeight - seatY);
}

void BuildMessages(MySeat& seat, GameObject* root, float seatY, bool localSeat) {
    GameObject* emoji = MakeObject("Emoji", root, PictureAt, 64.f, 64.f, false);
    seat.Emoji = AddImage(emoji, AssetPaths::Emoji(1));

    // The local seat's bets rest above it, so its messages go to the left of the picture.
    const float aboveY = Above(PictureAt.y - PictureHalf - 2.f - MessageHeight / 2.f, MessageHeight / 2.f, seatY);
    const Vector3 at = localSeat ? Vector3{-(PictureHalf + Gap + 89.f), 10.f, 0.f} : Vector3{0.f, aboveY, 0.f};

    GameObject* bubble = MakeObject("Message", root, at, 176.f, MessageHeight, false);
    AddImage(bubble, "", {0.97f, 0.97f, 0.94f, 0.95f});
    GameObject* bubbleText = MakeObject("Msg_Text", bubble, {}, 166.f, MessageHeight - 4.f);
    seat.Msg_Text = AddText(bubbleText, "", 15, Ink, false);
    seat.Message = bubble;

    // The message line tints its text like its panel, so the panel's picture gives the contrast.
    GameObject* line = MakeObject("MessageToast", root, at, 0.f, 0.f);
    seat.MessageToast = line->AddComponent<ToastMessage>();
    GameObject* panel = MakeObject("Panel", line, {}, 178.f, MessageHeight, false);
    AddImage(panel, AssetPaths::LabelPanel, {1.f, 1.f, 1.f, 0.f});
    GameObject* panelText = MakeObject("Text", panel, {}, 168.f, MessageHeight - 4.f);
    AddText(panelText, "", 15, {1.f, 1.f, 1.f, 0.f}, true);
}
}  // namespace

GameObject* BuildSeatView(GameObject* parent, const std::string& name, Vector3 position, Vector3 betAt,
                          bool localSeat) {
    GameObject* root = GameObject::Create(name, parent);
    root->SetSize(SeatSize, SeatSize);
    root->SetPosition(position);
    // Wired while inactive: a seat shows nothing until a player sits on it.
    root->SetActive(false);
    auto* seat = root->AddComponent<MySeat>();
    const float side = CardsSide(position, localSeat);

    ActionTimeController* timer = BuildRing(*seat, root);
    GameObject* picture = MakeObject("PlayerProfilePic", root, PictureAt, PictureSize, PictureSize);
    seat->PlayerProfilePic = AddImage(picture, AssetPaths::DefaultProfilePicture, White, true);
    seat->playerImg = AssetPaths::DefaultProfilePicture;
    BuildCountDown(*seat, root, *timer);
    BuildDealer(*seat, root, side);
    BuildInfo(*seat, root);
    BuildDownCards(*seat, root, side, localSeat);
    BuildOpenCards(*seat, root, side, localSeat);
    BuildBetChip(*seat, root, betAt);
    BuildTokens(*seat, root);
    BuildMessages(*seat, root, position.y, localSeat);
    return root;
}
