/*
 * Builds the lobby screen in code as one object tree under "Lobby" and stores its working elements
 * in the slots of the GameLobbyHandler on that root. Build first sees that the network, popup and
 * sound managers exist, then makes the root with its handler, and then runs the section builders,
 * which take the root as parent and fill their own slots. The order of those calls matters twice:
 * siblings made later are drawn over earlier ones, and the popup manager has to exist before the
 * table view and the alerts are built.
 */
#include "scenes/LobbyScene.h"

#include <string>
#include <vector>

#include "art/AssetPaths.h"
#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "lobby/ChooseGameModeHandler.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/PokerHorizontalScrollSnap.h"
#include "media/ImagePicker.h"
#include "media/LoadImage.h"
#include "scenes/LayoutKit.h"
#include "scenes/LobbyKit.h"
#include "scenes/LobbyListsBuilder.h"
#include "scenes/LobbyPopupsBuilder.h"
#include "scenes/SharedManagersBuilder.h"
#include "scenes/TableViewBuilder.h"
#include "session/GameNetworkManager.h"
#include "ui/BackButtonHandler.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"
#include "ui/Utilities.h"

using LayoutKit::MakeObject;
using LayoutKit::MakeText;
using LobbyKit::MakeButton;

namespace {
// The view, the content, the pages and the cards all take this size, so one page exactly fills the
// view; change it here and not on one of them.
constexpr float CarouselPageWidth = 330.f;
constexpr float CarouselPageHeight = 380.f;

// Positions are offsets from the parent's centre, with y growing downwards: the bar, 90 high at y
// -315, covers -360 to -270, the top strip of the 720 high screen. Elements the handler updates or
// listens to are stored in `lobby`; the rest is decoration.
void BuildHeader(GameObject& root, GameLobbyHandler& lobby) {
    GameObject* bar = MakeObject("Header", &root, {0.f, -315.f, 0.f}, 1280.f, 90.f);
    bar->AddComponent<Image>()->color = LobbyKit::HeaderBar;

    // The caption is empty because the picture covers the button: 70 inside 76 leaves a gold rim
    // of 3 units all round. The button's own image is made round further down to match the round
    // picture; left square, its corners would show behind it.
    Button* profile = MakeButton("Button_ProfileImage", bar, {-590.f, 0.f, 0.f}, 76.f, 76.f, LayoutKit::Gold, "");
    GameObject* picture = MakeObject("UserProfile", &profile->gameObject(), {}, 70.f, 70.f);
    lobby.UserProfile = LayoutKit::AddImage(picture, AssetPaths::LobbyDefaultProfilePicture, LayoutKit::White, true);
    lobby.Button_ProfileImage = profile;
    profile->gameObject().GetComponent<Image>()->round = true;

    lobby.UserName = MakeText("UserName", bar, "", 26, {-430.f, -16.f, 0.f}, 220.f, 34.f, TextAlignment::Left);
    lobby.UserName->bold = true;
    // Both slots point to the same label, so a change made through one of them shows through the
    // other.
    lobby.NameBox = lobby.UserName;
    lobby.UserID = MakeText("UserID", bar, "", 20, {-430.f, 18.f, 0.f}, 220.f, 28.f, TextAlignment::Left);
    lobby.UserID->color = {0.75f, 0.78f, 0.75f, 1.f};

    // The chip panels sit at y 8 instead of 0 to leave room for the caption above them. The panel
    // covers -18 to 34 in the bar, and the caption, at -36 from the panel's centre, covers -37 to
    // -19, still inside the bar's upper edge at -45.
    GameObject* fun = LobbyKit::MakePanel("FunChips", bar, {-200.f, 8.f, 0.f}, 170.f, 52.f, {0.10f, 0.16f, 0.13f, 1.f});
    LayoutKit::AddImage(MakeObject("Icon", fun, {-62.f, 0.f, 0.f}, 38.f, 38.f), AssetPaths::Chip(2));
    Text* funCaption = MakeText("Caption", fun, "FUN CHIPS", 13, {0.f, -36.f, 0.f}, 160.f, 18.f);
    funCaption->color = LayoutKit::Gold;
    lobby.Text_PlayerChips = MakeText("Text_PlayerChips", fun, "0", 26, {20.f, 0.f, 0.f}, 120.f, 40.f);
    GameObject* cash =
        LobbyKit::MakePanel("CashChips", bar, {-10.f, 8.f, 0.f}, 170.f, 52.f, {0.10f, 0.16f, 0.13f, 1.f});
    LayoutKit::AddImage(MakeObject("Icon", cash, {-62.f, 0.f, 0.f}, 38.f, 38.f), AssetPaths::Chip(4));
    Text* cashCaption = MakeText("Caption", cash, "CASH CHIPS", 13, {0.f, -36.f, 0.f}, 160.f, 18.f);
    cashCaption->color = LayoutKit::Gold;
    lobby.Cash_PlayerChips = MakeText("Cash_PlayerChips", cash, "0", 26, {20.f, 0.f, 0.f}, 120.f, 40.f);

    // From here the buttons fill the right half of the bar with small gaps: 90 to 210, 220 to 340,
    // 350 to 460, 468 to 532, 538 to 582 and 590 to 634, where the bar ends at 640. Widening one
    // means moving its neighbours.
    lobby.Button_BuyChips =
        MakeButton("Button_BuyChips", bar, {150.f, 0.f, 0.f}, 120.f, 56.f, LobbyKit::Green, "Buy Chips", 20);
    Button* bonus = MakeButton("Button_Bonus", bar, {280.f, 0.f, 0.f}, 120.f, 56.f, LobbyKit::Orange, "", 20);
    lobby.Button_Bonus = bonus;
    // When the bonus is due the button turns red under its "Get Bonus" text.
    lobby.GetBonusImg = MakeObject("GetBonusImg", &bonus->gameObject(), {}, 120.f, 56.f, false);
    LayoutKit::AddImage(lobby.GetBonusImg.Get(), "", {0.80f, 0.18f, 0.12f, 1.f});
    // Takes the place of the button's empty caption. It is made after GetBonusImg so that the text
    // is drawn over the red picture, and before the overlay, which has to be the last child.
    lobby.Text_BonusTimer = MakeText("Text_BonusTimer", &bonus->gameObject(), "00:00:00", 20, {}, 112.f, 48.f);
    lobby.BonusOverlay = BuildBonusOverlay(bonus->gameObject());
    lobby.Button_FreeChips =
        MakeButton("Button_FreeChips", bar, {405.f, 0.f, 0.f}, 110.f, 56.f, LobbyKit::Blue, "Free Chips", 18);
    lobby.Button_VIPClub =
        MakeButton("Button_VIPClub", bar, {500.f, 0.f, 0.f}, 64.f, 56.f, LobbyKit::Purple, "VIP", 20);
    lobby.Button_Info = MakeButton("Button_Info", bar, {560.f, 0.f, 0.f}, 44.f, 44.f, LayoutKit::ButtonDark, "i", 26);
    lobby.Button_Setting =
        MakeButton("Button_Setting", bar, {612.f, 0.f, 0.f}, 44.f, 44.f, LayoutKit::ButtonDark, "\u2630", 24);
    // This button hangs from the root and not from the header bar, so its offset is from the
    // screen's centre and puts it in the lower right corner. Its caption starts empty, and the
    // label goes to the handler as FbSignoutText.
    Button* signIn = MakeButton("Button_FBLogin", &root, {560.f, 300.f, 0.f}, 130.f, 48.f, LobbyKit::Blue, "", 22);
    lobby.Button_FBLogin = signIn;
    lobby.FbSignoutText = LobbyKit::LabelOf(*signIn);
}

// One row of the carousel's table: the object names, texts, colour and pictures of a page, and the
// handler slot that receives its button. A new page needs a new row and a Ref<Button> member in
// GameLobbyHandler.
struct PageSpec {
    const char* page;
    const char* button;
    const char* title;
    const char* line;
    Color color;
    // A pointer to a member, not to a button: it names which field of the handler to fill, so a
    // single loop can assign a different field for each row.
    Ref<Button> GameLobbyHandler::*slot;
    int cards[2];
    int chip;
};

// Nests the pages as selection, carousel object, content, page and card. The pages are all made at
// the centre of the content; no offset is worked out here. Their order in the table is their order
// as children.
void BuildCarousel(GameObject& root, GameLobbyHandler& lobby) {
    GameObject* kinds = MakeObject("TexasHoldemGameTypeSelection", &root, {0.f, 10.f, 0.f}, 1280.f, 450.f);
    lobby.TexasHoldemGameTypeSelection = kinds;
    GameObject* carouselObject =
        MakeObject("PokerHorizontalScrollSnap", kinds, {}, CarouselPageWidth, CarouselPageHeight);
    GameObject* content = MakeObject("Content", carouselObject, {}, CarouselPageWidth, CarouselPageHeight);
    const std::vector<PageSpec> pages = {
        {"PlayNowPage",
         "Button_PlayNow",
         "PLAY NOW",
         "A seat at once",
         LobbyKit::Green,
         &GameLobbyHandler::Button_PlayNow,
         {12, 11},
         1},
        {"HoldemPage",
         "Button_HoldemTables",
         "TEXAS HOLD'EM",
         "Choose a table",
         LobbyKit::Blue,
         &GameLobbyHandler::Button_HoldemTables,
         {25, 24},
         2},
        {"SitNGoPage",
         "Button_SitNGo",
         "SIT & GO",
         "Play for a prize",
         LobbyKit::Purple,
         &GameLobbyHandler::Button_SitNGo,
         {38, 37},
         3},
        {"PrivatePage",
         "Button_PrivateTable",
         "PRIVATE TABLE",
         "Play with friends",
         LobbyKit::Red,
         &GameLobbyHandler::Button_PrivateTable,
         {51, 50},
         4},
        {"OmahaPage",
         "Button_Omaha",
         "OMAHA",
         "Four cards each",
         LobbyKit::Orange,
         &GameLobbyHandler::Button_Omaha,
         {12, 25},
         5},
    };
    for (const PageSpec& spec : pages) {
        GameObject* page = MakeObject(spec.page, content, {}, CarouselPageWidth, CarouselPageHeight);
        // The transparent image and the button make the whole page a press target. The card drawn
        // over it has raycastTarget switched off, so a press on the card's background reaches the
        // page instead of stopping at the card.
        page->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.f};
        page->AddComponent<Button>();
        GameObject* card = LobbyKit::MakePanel("Card", page, {}, CarouselPageWidth, CarouselPageHeight, spec.color);
        card->GetComponent<Image>()->raycastTarget = false;
        // Two cards and a stack of chips: the picture of every table kind.
        for (int i = 0; i < 2; ++i) {
            // The centres fall at x -30 and 30. With a width of 96 the faces cover -78 to 18 and
            // -18 to 78, so the second overlaps the first by 36 units and is drawn on top of it.
            GameObject* face =
                MakeObject("Card" + std::to_string(i), card, {-30.f + 60.f * i, -75.f, 0.f}, 96.f, 134.f);
            LayoutKit::AddImage(face, AssetPaths::Card(spec.cards[i]));
        }
        LayoutKit::AddImage(MakeObject("Chips", card, {95.f, -30.f, 0.f}, 60.f, 60.f), AssetPaths::Chip(spec.chip));
        Text* title = MakeText("Title", card, spec.title, 32, {0.f, 60.f, 0.f}, 310.f, 44.f);
        title->bold = true;
        title->color = LayoutKit::White;
        MakeText("Line", card, spec.line, 22, {0.f, 98.f, 0.f}, 310.f, 30.f);
        // spec.slot is read first and then applied to the lobby, so the first row assigns
        // lobby.Button_PlayNow.
        lobby.*spec.slot = MakeButton(spec.button, card, {0.f, 150.f, 0.f}, 200.f, 56.f, LobbyKit::Wood, "PLAY", 28);
    }
    // Added once the pages are in place. The settings are assigned after AddComponent returns, so
    // whatever the component does while being added still sees its defaults.
    auto* carousel = carouselObject->AddComponent<PokerHorizontalScrollSnap>();
    carousel->PageStep = 1.12f;
    carousel->StartingScreen = 0;
    lobby.pokerHorizontalScrollSnap = carousel;

    // The bottom bar steps the carousel a page at a time.
    GameObject* bottom = MakeObject("PanelBottom", &root, {0.f, 300.f, 0.f}, 900.f, 60.f);
    bottom->AddComponent<HorizontalLayoutGroup>();
    lobby.PanelBottom = bottom;
    Button* previous = MakeButton("Button_Previous", bottom, {}, 90.f, 52.f, LayoutKit::ButtonDark, "<", 32);
    Button* next = MakeButton("Button_Next", bottom, {}, 90.f, 52.f, LayoutKit::ButtonDark, ">", 32);
    // The lambda keeps a raw pointer to the carousel, valid only while that component lives.
    // Carousel and buttons hang from the same root; keep it that way if they are moved.
    previous->onClick.AddListener(Bind(carousel, [carousel] {
        Utilities::PlayButtonClick();
        carousel->PreviousScreen();
    }));
    next->onClick.AddListener(Bind(carousel, [carousel] {
        Utilities::PlayButtonClick();
        carousel->NextScreen();
    }));
}

// The two choice buttons get no listener here; they are handed to the ChooseGameModeHandler. That
// handler sits on the shade, so it is shown and hidden together with the shade that the lobby
// holds.
void BuildChooser(GameObject& root, GameLobbyHandler& lobby) {
    GameObject* shade = LobbyKit::MakeShade("ChooseGameModePopUp", &root, false);
    shade->AddComponent<Button>();
    auto* chooser = shade->AddComponent<ChooseGameModeHandler>();
    GameObject* panel = LobbyKit::MakePanel("FunCashPanel", shade, {}, 560.f, 260.f, LayoutKit::PanelDark);
    MakeText("Title", panel, "Choose your chips", 32, {0.f, -80.f, 0.f}, 500.f, 50.f)->bold = true;
    chooser->Button_Fun = MakeButton("Button_Fun", panel, {-130.f, 40.f, 0.f}, 200.f, 70.f, LobbyKit::Blue, "Fun", 30);
    chooser->Button_Cash =
        MakeButton("Button_Cash", panel, {130.f, 40.f, 0.f}, 200.f, 70.f, LobbyKit::Green, "Cash", 30);
    chooser->FunCashPanel = panel;
    lobby.ChooseGameModePopUp = shade;
}

// The popup manager may be older than this lobby, because Build reuses an existing one, so its
// AlertDialog is pointed at the new screen's dialog on each build. The lobby's own alert hangs
// from the root after the popup host and is therefore drawn over the popups.
void BuildStatusAndAlerts(GameObject& root, GameLobbyHandler& lobby, GamePopup& popups) {
    GameObject* strip = MakeObject("statusOBJ", &root, {0.f, 240.f, 0.f}, 700.f, 50.f, false);
    strip->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.75f};
    lobby.statusOBJ = strip;
    lobby.profileStatus = MakeText("profileStatus", strip, "", 24, {}, 680.f, 44.f);

    GameObject* host = MakeObject("GamePopups", &root, {}, 1280.f, 720.f);
    lobby.GamePopups = host;
    BuildLobbyPopups(*host, lobby);
    popups.AlertDialog = LobbyKit::MakeAlertDialog("PopupAlert", host);
    // The yes/no question is the table view's exit question, on the popup manager.

    lobby.AlertDialog = LobbyKit::MakeAlertDialog("AlertDialog", &root);
}
}  // namespace

void LobbyScene::Register(SceneManager& scenes) { scenes.Register(Name, &LobbyScene::Build); }

// Each manager is made only when it is missing, so the screen works both as the first one opened
// and after the login screen, which makes the same three.
void LobbyScene::Build(Scene&) {
    if (!GameNetworkManager::Instance) GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    GamePopup* popups = GamePopup::Instance();
    if (!popups) popups = BuildGamePopup();
    if (!GameSoundManger::Instance()) BuildGameSoundManger();

    GameObject* root = MakeObject("Lobby", nullptr, {}, 1280.f, 720.f);
    // Half of 1280 by 720: the root's centre is the screen's centre, and the header's offset of y
    // -315 lands at 45.
    root->SetPosition({640.f, 360.f, 0.f});
    root->AddComponent<BackButtonHandler>();
    // The handler exists before its elements do; its slots are empty until the builders below have
    // run.
    auto* lobby = root->AddComponent<GameLobbyHandler>();
    // The profile-picture upload reports to the lobby; the picture cache outlives the screen.
    root->AddComponent<ImagePicker>();
    LoadImage::Ensure();
    // One opaque picture under everything: the software renderer fills each pixel once.
    LayoutKit::AddImage(MakeObject("Felt", root, {0.f, 45.f, 0.f}, 1280.f, 630.f), AssetPaths::TableFelt);

    // The felt above covers y -270 to 360 and the header bar ends at -270, so the two meet without
    // overlapping. A change to the bar's height has to be matched in the felt's size and position.
    BuildHeader(*root, *lobby);
    BuildCarousel(*root, *lobby);
    BuildChooser(*root, *lobby);
    BuildHoldemList(*root, *lobby);
    BuildSitAndGoList(*root, *lobby);
    BuildPrivateTablePanels(*root, *lobby);
    // Built after the lobby's panels and before the alerts: the table view covers the former, and
    // the popups and alerts can still appear over it.
    lobby->GameScene = BuildTableView(root, *popups);
    BuildStatusAndAlerts(*root, *lobby, *popups);
}
