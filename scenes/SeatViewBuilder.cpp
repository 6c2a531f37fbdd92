#include "scenes/SeatViewBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/AssetPaths.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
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
constexpr Color Gold{0.98f, 0.82f, 0.30f, 1.f};
constexpr Color White{1.f, 1.f, 1.f, 1.f};
constexpr Color Ink{0.10f, 0.10f, 0.12f, 1.f};

GameObject* Element(const std::string& name, GameObject* parent, Vector3 localPosition, float width, float height,
                    bool active = true) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetLocalPosition(localPosition);
    object->SetSize(width, height);
    object->SetActive(active);
    return object;
}

Image* AddImage(GameObject* object, const std::string& sprite, Color color = White, bool round = false) {
    auto* image = object->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->round = round;
    image->raycastTarget = false;
    return image;
}

Text* AddText(GameObject* object, int fontSize, Color color, bool bold = false) {
    auto* text = object->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->bold = bold;
    return text;
}

// Bets rest between the seat and the table's centre.
Vector3 BetOffset(Vector3 position) {
    const Vector3 toCentre = TableCentre - position;
    const float length = std::sqrt(toCentre.x * toCentre.x + toCentre.y * toCentre.y);
    if (length < 1.f) return {0.f, -BetDistance, 0.f};
    return toCentre * (BetDistance / length);
}

void BuildInfo(MySeat& seat, GameObject* root) {
    GameObject* box = Element("InfoBox", root, {0.f, 66.f, 0.f}, 140.f, 46.f);
    AddImage(box, "", {0.06f, 0.06f, 0.08f, 0.85f});
    GameObject* name = Element("PlayerName_Text", box, {0.f, -11.f, 0.f}, 134.f, 20.f);
    seat.PlayerName_Text = AddText(name, 15, White);
    GameObject* amount = Element("PlayerAmount_Text", box, {0.f, 11.f, 0.f}, 134.f, 20.f);
    seat.PlayerAmount_Text = AddText(amount, 15, Gold, true);
}

ActionTimeController* BuildRing(MySeat& seat, GameObject* root) {
    GameObject* ring = Element("PlayerTurndUI", root, {}, RingSize, RingSize, false);
    Image* image = AddImage(ring, AssetPaths::TurnRing, {0.30f, 0.90f, 0.40f, 1.f});
    image->fillMethod = ImageFill::Radial360;
    image->fillAmount = 0.f;
    seat.PlayerTurndUI = ring;
    return ring->AddComponent<ActionTimeController>();
}

// Over the picture, so it is built after it.
void BuildCountDown(MySeat& seat, GameObject* root, ActionTimeController& timer) {
    GameObject* holder = Element("TimerObj", root, {}, PictureSize, PictureSize, false);
    AddImage(holder, "", {0.f, 0.f, 0.f, 0.45f}, true);
    GameObject* countDown = Element("TimerText", holder, {}, PictureSize, 56.f);
    timer.TimerText = AddText(countDown, 40, White, true);
    seat.TimerObj = holder;
}

void BuildDownCards(MySeat& seat, GameObject* root, Vector3 at) {
    GameObject* target = Element("CardsTargetPoint", root, at, 0.f, 0.f);
    seat.CardsTargetPoint = target;
    GameObject* cards = Element("PlayerDownCards", root, at, 80.f, 46.f, false);
    for (int i = 0; i < 4; ++i) {
        // The third and fourth are for four-card hands only.
        GameObject* card =
            Element("DownCard" + std::to_string(i + 1), cards, {-18.f + 12.f * i, 0.f, 0.f}, 32.f, 44.f, i < 2);
        AddImage(card, AssetPaths::CardBack);
    }
    seat.PlayerDownCards = cards;
}

void BuildOpenCards(MySeat& seat, GameObject* root, bool localSeat) {
    const float width = localSeat ? 62.f : 44.f;
    const float height = localSeat ? 86.f : 62.f;
    const float spacing = width + 4.f;
    const Vector3 at = localSeat ? LocalCardsAt : Vector3{0.f, -8.f, 0.f};
    GameObject* row = Element("PlayerOpenCards", root, at, spacing * 4.f, height, false);
    for (int i = 0; i < 4; ++i) {
        // Two cards sit centred on the row's place; the third and fourth continue to the right.
        const float x = spacing * (static_cast<float>(i) - 0.5f);
        GameObject* card = Element("OpenCard" + std::to_string(i + 1), row, {x, 0.f, 0.f}, width, height, false);
        Image* image = AddImage(card, AssetPaths::Card(0));
        image->backSprite = AssetPaths::CardBack;
        card->AddComponent<Outline>()->SetEnabled(false);
        seat.PlayerOpenCards.emplace_back(image);
    }
}

void BuildBetChip(MySeat& seat, GameObject* root, Vector3 betAt) {
    seat.PreBetPosition = Element("PreBetPosition", root, betAt, 0.f, 0.f);
    GameObject* chip = Element("PlaceBetUI", root, betAt, 32.f, 32.f, false);
    GameObject* kind = Element("PlaceBetTypeImg", chip, {}, 32.f, 32.f);
    seat.PlaceBetTypeImg = AddImage(kind, AssetPaths::Chip(1), White, true);
    GameObject* amount = Element("BetAmount_Text", chip, {0.f, 26.f, 0.f}, 120.f, 20.f);
    AddText(amount, 15, Gold, true);
    seat.PlaceBetUI = chip;
}

void BuildTokens(MySeat& seat, GameObject* root) {
    seat.BootSourcePoint = Element("BootSourcePoint", root, {}, 0.f, 0.f);
    GameObject* token = Element("BootAmountObj", root, {}, 28.f, 28.f, false);
    AddImage(token, AssetPaths::Chip(2), White, true);
    GameObject* tokenText = Element("BootAmount_Text", token, {0.f, 22.f, 0.f}, 110.f, 18.f);
    seat.BootAmount_Text = AddText(tokenText, 14, Gold, true);
    seat.BootAmountObj = token;

    seat.BetSourcePoint = Element("BetSourcePoint", root, {}, 0.f, 0.f);
    seat.WinTargetPoint = Element("WinTargetPoint", root, {0.f, -70.f, 0.f}, 0.f, 0.f);

    GameObject* win = Element("WinAnimation", root, {}, 0.f, 0.f);
    auto* animation = win->AddComponent<PlayerWinAnimation>();
    animation->winAnim = win->AddComponent<Animator>();
    GameObject* winToken = Element("CollectWinAmt", win, {}, 36.f, 36.f, false);
    AddImage(winToken, AssetPaths::Chip(3), White, true);
    GameObject* winText = Element("WinAmount_Text", winToken, {0.f, 28.f, 0.f}, 140.f, 24.f);
    AddText(winText, 20, Gold, true);
    animation->CollectWinAmt = winToken;
}

// Above the seat, but no higher than the top of the screen (the seats of the top row).
float Above(float offset, float halfHeight, float seatY) {
    constexpr float TopMargin = 4.f;
    return std::max(offset, TopMargin + halfHeight - seatY);
}

void BuildMessages(MySeat& seat, GameObject* root, float seatY) {
    GameObject* emoji = Element("Emoji", root, {0.f, -4.f, 0.f}, 64.f, 64.f, false);
    seat.Emoji = AddImage(emoji, AssetPaths::Emoji(1));

    GameObject* bubble = Element("Message", root, {0.f, Above(-92.f, 22.f, seatY), 0.f}, 176.f, 44.f, false);
    AddImage(bubble, "", {0.97f, 0.97f, 0.94f, 0.95f});
    GameObject* bubbleText = Element("Msg_Text", bubble, {}, 166.f, 40.f);
    seat.Msg_Text = AddText(bubbleText, 15, Ink);
    seat.Message = bubble;

    // The message line tints its text like its panel, so the panel's picture gives the contrast.
    GameObject* line = Element("MessageToast", root, {0.f, Above(-70.f, 18.f, seatY), 0.f}, 0.f, 0.f);
    seat.MessageToast = line->AddComponent<ToastMessage>();
    GameObject* panel = Element("Panel", line, {}, 178.f, 36.f, false);
    AddImage(panel, AssetPaths::LabelPanel, {1.f, 1.f, 1.f, 0.f});
    GameObject* panelText = Element("Text", panel, {}, 168.f, 30.f);
    AddText(panelText, 15, {1.f, 1.f, 1.f, 0.f}, true);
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
    GameObject* picture = Element("PlayerProfilePic", root, {}, PictureSize, PictureSize);
    seat->PlayerProfilePic = AddImage(picture, AssetPaths::DefaultProfilePicture, White, true);
    seat->playerImg = AssetPaths::DefaultProfilePicture;
    BuildCountDown(*seat, root, *timer);
    GameObject* dealer = Element("DealerUI", root, {44.f, -42.f, 0.f}, 30.f, 30.f, false);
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
