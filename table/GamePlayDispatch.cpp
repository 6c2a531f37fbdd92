// Activation, the table-event dispatch with its gate, table set-up and seating.
#include <algorithm>

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "settings/Constants.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "session/QuorixUtils.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/OutgoingTableEvents.h"
#include "table/TableEvent.h"
#include "ui/GamePopup.h"
#include "ui/ToastMessage.h"

namespace {
// Codes dropped while the table description has not arrived.
bool IsGated(Handler code) {
    // The listed events act on seats, pot or board, which need the layout chosen by SetUpTable.
    // ForgroundData is left out because ResumePlayer chooses a layout itself when there is none.
    switch (code) {
        case Handler::PlayerInfo:
        case Handler::BootAmount:
        case Handler::UpdatePotAmount:
        case Handler::PlayerCards:
        case Handler::CommunityCards:
        case Handler::TurnStatus:
        case Handler::PlaceBet:
        case Handler::NewPlayer:
        case Handler::PlayerFold:
        case Handler::Winner:
        case Handler::RestartGame:
        case Handler::PlayerLeave: return true;
        default: return false;
    }
}

// Event 16's account id arrives wrapped in any of '"', '_' and '.'.
std::string StripWrapping(const std::string& text) {
    constexpr std::string_view wrapping = "\"_.";
    // Only the ends are trimmed; the same characters inside the id stay. For `"_a.b_"`, quotes
    // included, first is 2 and last is 4, so three characters are kept: `a.b`. A text made up of
    // wrapping alone gives an empty string.
    const size_t first = text.find_first_not_of(wrapping);
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(wrapping);
    return text.substr(first, last - first + 1);
}

// The picture of the room player with `actorNr`, from its "profile" property; "" without one.
std::string ProfilePictureOf(const std::vector<RoomPlayer>& roomPlayers, int actorNr) {
    for (const RoomPlayer& player : roomPlayers) {
        if (player.ActorNumber != actorNr) continue;
        const JsonValue* profile = player.CustomProperties.Find(QuorixUtils::KEY_PROFILE);
        // The property is a string that itself holds JSON, hence the second parse. A missing
        // property, a non-string value or unreadable JSON all end in an empty picture address.
        const std::optional<std::string_view> text = profile ? profile->AsString() : std::nullopt;
        if (!text) return "";
        const std::optional<PlayerDataModel> record = Json::Read<PlayerDataModel>(*text);
        return record ? record->ProfilePicUrl : "";
    }
    return "";
}

// Amounts stay decimal through the capping in SetSinglePlayer and become double only when handed
// to the seat.
double ToAmount(const Decimal& value) { return value.ToDouble(); }
}  // namespace

void GamePlay::OnEnable() {
    Engine::Current().GetDevice().SetKeepAwake(true);
    instance = this;
    // The initialiser is positional, so this order must match the fields of TableSounds. The sound
    // manager receives the address of this member, which is why OnDestroy has to clear it.
    tableSounds_ = {SoundPlayerEntry, SoundPlayerFold, SoundCommunityCards, SoundCardDistribution,
                    SoundBet,         SoundChipCollection, SoundWin,         SoundTimer};
    GameSoundManger::SetTableSounds(&tableSounds_);
    if (GameNetworkManager* network = GameNetworkManager::Instance) {
        network->RegisterRequiredEvents(Bind(this, &GamePlay::MyconnectionLost),
                                        Bind(this, &GamePlay::OtherPlayerconnectionLost),
                                        Bind(this, &GamePlay::DisConnectedFromQuorix),
                                        Bind(this, &GamePlay::ServerResponse));
    } else {
        Log::Warning("GamePlay: no session manager; table events will not arrive");
    }
    ShowLoader(true);
    if (Button* back = ButtonBack.Get()) {
        // Enabling can happen more than once. Dropping the previous listener first keeps a single
        // click from asking the exit question twice.
        back->onClick.RemoveListener(backListener_);
        backListener_ = back->onClick.AddListener(Bind(this, &GamePlay::GoToLobby));
    }
}

void GamePlay::Start() { Preferences::Current_Scene_Type = Constants::Scene_Type_GamePlay; }

void GamePlay::OnDestroy() {
    // Another controller may have become active in the meantime; its pointer must survive the
    // destruction of this one.
    if (instance == this) instance = nullptr;
    GameSoundManger::ClearTableSounds(&tableSounds_);
}

// Only asks the question. Nothing is left or unloaded until the player answers the popup.
void GamePlay::GoToLobby() {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowYesNoAlert(ExitQuestion);
}

// Entry point for every table event. The sender, the code range, the repeated description and the
// gate are checked in that order, then the content is decoded, and only a complete event reaches
// Dispatch.
void GamePlay::ServerResponse(uint8_t Responsecode, const JsonValue& data, int senderID) {
    // In a room without the table logic any player could raise a table event of its own.
    if (senderID != TableEvent::TableLogicSender) {
        Log::Warning("GamePlay: event ", static_cast<int>(Responsecode), " from player ", senderID,
                     " ignored; only the table logic sends table events");
        return;
    }
    // ChatMessage is the highest code accepted. The range is checked on the raw byte before the
    // cast, so a new event with a higher code needs this limit raised.
    if (Responsecode < TableEvent::FirstCode || Responsecode > static_cast<uint8_t>(Handler::ChatMessage)) {
        Log::Debug("GamePlay: event ", static_cast<int>(Responsecode), " is not handled");
        return;
    }
    const auto code = static_cast<Handler>(Responsecode);
    // IgnorResposes starts true and is cleared when the first description is dispatched. After
    // that another description would set the table up again in the middle of play, so it is
    // refused.
    if (code == Handler::TableInfo && !IgnorResposes) {
        Log::Info("GamePlay: a further table description is ignored");
        return;
    }
    // A gated event is dropped, not queued; it is not replayed once the description arrives.
    if (IgnorResposes && IsGated(code)) {
        Log::Info("GamePlay: event ", HandlerName(code), " dropped before the table description");
        return;
    }
    // Chat contents skip the common decoding because their handlers read the JSON themselves. The
    // background notice needs no action on receipt.
    switch (code) {
        case Handler::Send_TextMessage: HandleMessage(data); return;
        case Handler::Send_Smiley: HandleSmiley(data); return;
        case Handler::ChatMessage:
            if (!data.IsNull()) HandleChatList(data);
            return;
        case Handler::BackgroundForground: return;
        default: break;
    }
    // Every other content is checked whole before anything changes.
    const TableEventDecoding decoded = TableEvent::Decode(Responsecode, data);
    // Without a decoded event nothing has changed yet. A description that fails here also leaves
    // the gate shut, so a later one can still set up the table.
    if (!decoded.Event) return;
    Dispatch(*decoded.Event);
}

// Each case dereferences the result of Get without a check, so the type named there must be the
// one Decode stores for that code. Keep the two in step when adding an event.
void GamePlay::Dispatch(const TableEvent& event) {
    switch (event.Code) {
        case Handler::TableInfo:
            // Cleared only here, after the description has decoded, which opens the gate for
            // seats, cards and bets.
            IgnorResposes = false;
            SetUpTable(*event.Get<::TableInfo>());
            break;
        case Handler::PlayerInfo:
            PlacePlayers(*event.Get<std::vector<PlayerInfo>>());
            if (TableInfo.TableType == "SitnGo") {
                TournamentWaitMsg();
            } else {
                WaitMsg();
                HideMessage();
            }
            break;
        case Handler::BootAmount:
            // Set before the blinds are handled, because TournamentWaitMsg stays silent once the
            // game has started, including when it runs from a delayed call.
            TableInfo.IsGameStarted = true;
            BootDetection(*event.Get<std::vector<BootDetectionInfo>>());
            break;
        case Handler::UpdatePotAmount:
            // The amount is optional: without one the last known pot stays, but the bets on the
            // table are still collected.
            if (const auto& amount = event.Get<PotUpdate>()->PotAmount) PotAmount = *amount;
            CollectBetAmount();
            break;
        case Handler::PlayerCards: CardsDistribute(*event.Get<std::vector<PlayerCards>>()); break;
        case Handler::CommunityCards:
            PlayTableSound(&GameSoundManger::PlayCommunityCardsSound);
            CommunityCardHandler(*event.Get<std::vector<::CommunityCards>>());
            break;
        // A live turn has just begun, so no time has elapsed. ResumePlayer uses the same handler
        // with the time from its record.
        case Handler::TurnStatus: TurnHandler(*event.Get<::TurnHandler>(), 0); break;
        case Handler::PlaceBet: BetPlaced(*event.Get<BetModel>()); break;
        case Handler::NewPlayer:
            PlayTableSound(&GameSoundManger::PlayPlayerEntrySound);
            PlacePlayers(*event.Get<std::vector<PlayerInfo>>());
            // A sit-and-go's wait line counts the players still missing, this one seated.
            if (TableInfo.TableType == "SitnGo") {
                TournamentWaitMsg();
            } else {
                HideMessage();
            }
            break;
        case Handler::PlayerFold:
            PlayTableSound(&GameSoundManger::PlayPlayerFoldSound);
            HandlePlayerFold(*event.Get<BetModel>());
            break;
        case Handler::LowFund:
            if (!event.Get<ContentPresence>()->Present) break;
            // The flag must be set before leaving: OnLeaveMyRoomSuccess reads it to show the
            // low-fund popup instead of loading the lobby. An event without content is ignored.
            IsPlayerLowFund = true;
            LeaveRoom();
            break;
        case Handler::Winner:
            PlayTableSound(&GameSoundManger::PlayWinSound);
            HandleWinner(*event.Get<std::vector<WinnerInFo>>());
            break;
        case Handler::RestartGame: HandleRestart(); break;
        case Handler::TournamentOver: {
            // The flag is set whoever the event names, and it keeps WaitMsg from announcing a
            // search for players. TournamentOver itself runs only when the unwrapped id equals the
            // stored account id.
            IsTournamentOver = true;
            const std::optional<PlayerDataModel> stored = PlayerConfig::GetPlayerData();
            if (stored && StripWrapping(*event.Get<std::string>()) == stored->UserID) TournamentOver();
            break;
        }
        case Handler::PlayerLeave: FreeSeat(*event.Get<LeavePlayer>()); break;
        case Handler::ForgroundData: ResumePlayer(*event.Get<::ResumePlayer>()); break;
        case Handler::AlreadyPlaying:
            if (!event.Get<ContentPresence>()->Present) break;
            // With this flag cleared, a successful leave goes on to the lobby after a short delay,
            // unless isPlayerHighFund is set.
            IsPlayerLowFund = false;
            LeaveRoom();
            break;
        case Handler::PotAmountCollection: ShowPotValues(*event.Get<std::vector<PotAmountCollection>>()); break;
        case Handler::ReturnChips: StartCoroutine(ShowReturnChipsAnimation(*event.Get<ReturnChipsModel>())); break;
        case Handler::FundExceed:
            if (!event.Get<ContentPresence>()->Present) break;
            // Works like the low-fund case: OnLeaveMyRoomSuccess picks the high-fund message when
            // only this flag is set.
            isPlayerHighFund = true;
            LeaveRoom();
            break;
        default: break;
    }
}

// Reads: TableType, MaxPlayer, IsGameStarted, CrrentPot, CommunityCards, IsCardsDistributed (kept whole).
void GamePlay::SetUpTable(const ::TableInfo& tableInfo) {
    // Stored first, since ChooseLayout, SetSinglePlayer and the wait messages all read the table
    // type or player limit from this member.
    TableInfo = tableInfo;
    if (GameObject* shareCode = ShareCode.Get()) {
        const bool privateTable = TableInfo.TableType == "PrivateTable";
        shareCode->SetActive(privateTable);
        GameObject* label = shareCode->Child(0);
        Text* text = label ? label->GetComponent<Text>() : nullptr;
        // The code shown to share a private table is the name of the current room.
        if (privateTable && text && GameNetworkManager::Instance) text->text = GameNetworkManager::Instance->MyCurrentRoomName();
    }
    ChooseLayout();
    // Joining during a hand: the pot and board are restored from the description.
    // IsCardsDistributed is kept for the seating that follows, where it decides whether seats
    // start with cards visible.
    if (TableInfo.IsGameStarted) {
        if (TableInfo.CrrentPot > 0) UpdatePotAmount(TableInfo.CrrentPot);
        if (!TableInfo.CommunityCards.empty()) CommunityCardHandler(TableInfo.CommunityCards);
        IsCardsDistributed = TableInfo.IsCardsDistributed;
    }
    // Must come before SetSinglePlayer and the first PlacePlayers, which take the local name,
    // picture and account id from this record.
    ReadMyPlayerData();
    const GameNetworkManager* network = GameNetworkManager::Instance;
    // With others in the room, seating waits for the player list, and the loader stays until
    // PlacePlayers hides it. Without a session manager the player is treated as alone.
    if (network && network->TotalPlayerInCurrentRoom() > 1) return;
    SetSinglePlayer();
    if (TableInfo.TableType == "SitnGo") {
        TournamentWaitMsg();
    } else {
        WaitMsg();
    }
}

void GamePlay::ChooseLayout() {
    // Only a limit of exactly 9 selects the nine-seat layout; every other value uses the five-seat
    // one.
    const bool nineSeats = TableInfo.MaxPlayer == 9;
    GameObject* used = (nineSeats ? NinePlayerContainer : FivePlayerContainer).Get();
    GameObject* other = (nineSeats ? FivePlayerContainer : NinePlayerContainer).Get();
    if (other) other->SetActive(false);
    if (used) used->SetActive(true);
    // If the chosen container is not wired this becomes empty. SlotCount then returns 0 and
    // PlacePlayers refuses to seat anyone.
    playerContainer = used;
}

void GamePlay::ReadMyPlayerData() {
    if (std::optional<PlayerDataModel> published = QuorixUtils::PublishedRecord()) {
        MyPlayerData = std::move(*published);
    } else {
        Log::Warning("GamePlay: the local player's \"profile\" property does not read; the local record stays");
    }
}

// Seats the local player alone in slot 0 and works out the amount to show. On a non-cash table a
// score of 25,000,000 is cut to 10,000,000. On a cash PrivateTable with a big blind of 50 the
// amount is 5,000, and with 3,200 cash points it becomes 3,200.
void GamePlay::SetSinglePlayer() {
    const std::vector<MySeat*> seats = Seats();
    // Starts at 1 because slot 0 belongs to the local player; the other slots are cleared of
    // earlier occupants.
    for (size_t slot = 1; slot < seats.size(); ++slot) {
        if (seats[slot]) seats[slot]->gameObject().SetActive(false);
    }
    const bool cash = TableInfo.TableFor == "Cash";
    std::optional<Decimal> amount = Decimal::ParseLoose(MyPlayerData.Score);
    if (cash) {
        const std::string& kind = TableInfo.TableType;
        // Private cash tables start from 100 big blinds. Cash tables of type SitnGo or HoldemTable
        // keep the parsed score, and other cash tables use the session's cash points.
        if (kind == "PrivateTable") {
            amount = TableInfo.BigBlind * 100;
        } else if (kind != "SitnGo" && kind != "HoldemTable") {
            amount = GameNetworkManager::Instance ? GameNetworkManager::Instance->gameCashPoints : Decimal();
        }
    }
    // Reached only when the score is the source and does not parse; the branches that replace it
    // make the score irrelevant.
    if (!amount) {
        Log::Warning("GamePlay: the local score \"", MyPlayerData.Score, "\" is not a number; seated with 0");
        amount = Decimal();
    }
    Decimal seated = std::min(*amount, Decimal(MaxSinglePlayerAmount));
    // A cash seat never shows more than the player's own cash points, whichever source gave the
    // amount.
    if (cash) seated = std::min(seated, MyPlayerData.CashPoints);
    // Provisional seat: actor 1, seat number 0 and no room user id. When a player list names the
    // local player, EnableSeat finds this seat active and passes the real room id, amount and
    // player type to it.
    EnableSeat(0, 1, MyPlayerData.UserName, 0, "", ToAmount(seated), IsCardsDistributed, MyPlayerData.UserID,
               MyPlayerData.ProfilePicUrl, "D", "Active");
    ShowLoader(false);
}

// Reads: ActorNr, DbUserId, UserName, ActorScore, Position, UserId, PlayerState, PlayerType.
void GamePlay::PlacePlayers(const std::vector<PlayerInfo>& players) {
    const int slots = SlotCount();
    if (slots == 0) {
        Log::Warning("GamePlay: no seat layout in use; ", players.size(), " players not seated");
        return;
    }
    const std::string& localId = MyPlayerData.UserID;
    // The local player is recognised by account id, so MyPlayerData has to be read before any list
    // is placed.
    const auto local = std::find_if(players.begin(), players.end(),
                                    [&](const PlayerInfo& player) { return player.DbUserId == localId; });
    if (local != players.end()) {
        localSeatNumber_ = local->Position;
        EnableSeat(0, local->ActorNr, MyPlayerData.UserName, local->Position, local->UserId, local->ActorScore,
                   IsCardsDistributed, localId, MyPlayerData.ProfilePicUrl, local->PlayerType, local->PlayerState);
    }
    ShowLoader(false);
    MySeat* localView = SeatAt(0);
    // The other slots are relative to the local seat, so nobody else is placed until slot 0 is
    // shown.
    if (localView && localView->gameObject().ActiveSelf()) {
        // A list without the local player (a newcomer, say) is placed around the local seat as last
        // given; seated alone, the local player holds seat number 0.
        const int localSeat = localSeatNumber_.value_or(localView->SeatNumber());
        const std::vector<RoomPlayer> roomPlayers =
            GameNetworkManager::Instance ? GameNetworkManager::Instance->TotalPlayerListInCurrentRoom()
                                         : std::vector<RoomPlayer>{};
        for (const PlayerInfo& player : players) {
            if (player.DbUserId == localId) continue;
            // Turns table seat numbers into screen slots. With 5 slots and the local player on
            // seat 3, seat 4 gives 4 + 5 - 3 = 6, which wraps to slot 1, while seat 1 gives 3 and
            // stays. One subtraction is enough for seat numbers 0 to 4. A seat number 9 with the
            // local player on 0 gives 14, then 9, and is refused by the range check below.
            int slot = player.Position + slots - localSeat;
            if (slot >= slots) slot -= slots;
            if (slot < 0 || slot >= slots) {
                Log::Warning("GamePlay: seat number ", player.Position, " of ", player.UserName, " has no place in the ",
                             slots, "-seat layout; not seated");
                continue;
            }
            EnableSeat(slot, player.ActorNr, player.UserName, player.Position, player.UserId, player.ActorScore,
                       IsCardsDistributed, player.DbUserId, ProfilePictureOf(roomPlayers, player.ActorNr),
                       player.PlayerType, player.PlayerState);
        }
    }
    // The flag serves one seating only. Players placed by later lists start without visible cards
    // unless it is set again.
    IsCardsDistributed = false;
}

// Fills a free slot or refreshes a taken one. Callers can therefore pass the same player
// repeatedly without setting the seat up anew.
void GamePlay::EnableSeat(int slot, int actorNr, const std::string& userName, int seatNumber,
                          const std::string& userId, double amount, bool isCardVisible, const std::string& dbUserId,
                          const std::string& profilePicUrl, const std::string& playerType,
                          const std::string& playerState) {
    MySeat* seat = SeatAt(slot);
    if (!seat) {
        Log::Warning("GamePlay: no seat view at slot ", slot, "; ", userName, " not seated");
        return;
    }
    // For a seat already shown only the room user id, amount and player type are passed on; name,
    // picture, seat number and card visibility are not.
    if (seat->gameObject().ActiveSelf()) {
        seat->UpdatePlayerInfo(userId, amount, playerType);
        return;
    }
    // A seat number already on screen in another slot is not shown a second time.
    for (MySeat* shown : ShownSeats()) {
        if (shown->SeatNumber() == seatNumber) return;
    }
    seat->gameObject().SetActive(true);
    seat->InitializePlayerSeat(actorNr, isCardVisible, userName, amount, seatNumber, playerState, profilePicUrl,
                               playerType, userId, dbUserId);
}

// Reads: UserId (matched against the seats' room user ids).
void GamePlay::FreeSeat(const LeavePlayer& leavePlayer) {
    bool found = false;
    for (MySeat* seat : ShownSeats()) {
        // Compares the room user id, not the account id that chat and seating use. The loop has no
        // early exit, so every shown seat with that id is freed.
        if (seat->UserID() != leavePlayer.UserId) continue;
        seat->DisablePlayer();
        found = true;
    }
    if (!found) Log::Info("GamePlay: player ", leavePlayer.UserId, " left but has no shown seat");
}

int GamePlay::PlayersInLocalRoom() const { return static_cast<int>(ShownSeats().size()); }

void GamePlay::WaitMsg() {
    // The local player counts too, so 1 means alone. The tournament flag keeps the line from
    // returning after the tournament has ended, also when this runs from a delayed call.
    if (PlayersInLocalRoom() <= 1 && !IsTournamentOver) ShowMessage(SearchingForPlayers, 0);
}

void GamePlay::TournamentWaitMsg() {
    // Checked here and not only by the callers, because the delayed call made after a lost
    // connection may run once the game has begun.
    if (TableInfo.IsGameStarted) return;
    const int shown = PlayersInLocalRoom();
    if (shown >= TableInfo.MaxPlayer) {
        HideMessage();
        return;
    }
    // Counts the free places: with a limit of 5 and 2 seats shown, the line asks for 3 more.
    ShowMessage("Please wait while " + std::to_string(TableInfo.MaxPlayer - shown) + " player join", 0);
}

std::vector<MySeat*> GamePlay::Seats() const {
    std::vector<MySeat*> seats;
    const GameObject* container = playerContainer.Get();
    if (!container) return seats;
    seats.reserve(container->ChildCount());
    // Children without a MySeat are kept as null so that the index stays equal to the slot number.
    // Callers must check each entry.
    for (size_t i = 0; i < container->ChildCount(); ++i) seats.push_back(container->Child(i)->GetComponent<MySeat>());
    return seats;
}

// Unlike Seats, this holds no nulls, so callers use the entries directly, but an index here is not
// a slot number. The list is a snapshot, so hiding a seat while looping over it does not disturb
// the loop.
std::vector<MySeat*> GamePlay::ShownSeats() const {
    std::vector<MySeat*> shown;
    for (MySeat* seat : Seats()) {
        if (seat && seat->gameObject().ActiveSelf()) shown.push_back(seat);
    }
    return shown;
}

int GamePlay::SlotCount() const {
    const GameObject* container = playerContainer.Get();
    return container ? static_cast<int>(container->ChildCount()) : 0;
}

MySeat* GamePlay::SeatAt(int slot) const {
    const GameObject* container = playerContainer.Get();
    // The negative check comes before the conversion to size_t, where -1 would turn into a huge
    // index. Null also covers a child without a MySeat.
    if (!container || slot < 0 || static_cast<size_t>(slot) >= container->ChildCount()) return nullptr;
    return container->Child(static_cast<size_t>(slot))->GetComponent<MySeat>();
}

void GamePlay::ShowMessage(const std::string& message, float seconds) {
    GameObject* line = MessageToast.Get();
    if (ToastMessage* toast = line ? line->GetComponent<ToastMessage>() : nullptr) toast->ShowToast(message, seconds);
}

void GamePlay::HideMessage() {
    GameObject* line = MessageToast.Get();
    if (ToastMessage* toast = line ? line->GetComponent<ToastMessage>() : nullptr) toast->HideToast();
}

void GamePlay::ShowLoader(bool shown) {
    if (GameObject* loader = Loader.Get()) loader->SetActive(shown);
}

void GamePlay::PlayTableSound(void (GameSoundManger::*play)()) {
    // Takes the sound as a member function pointer, so the check for a missing sound manager is
    // made once here for all table sounds.
    if (GameSoundManger* sounds = GameSoundManger::Instance()) (sounds->*play)();
}

void GamePlay::RaiseEvent(uint8_t code, const JsonValue& content) {
    GameNetworkManager* network = GameNetworkManager::Instance;
    if (!network) {
        Log::Warning("GamePlay: no session manager; event ", static_cast<int>(code), " not raised");
        return;
    }
    network->SendEventToServer(code, content, OutgoingTableEvent::Reliable, OutgoingTableEvent::Receivers,
                               [code](const JsonValue&) {
                                   Log::Info("GamePlay: event ", static_cast<int>(code), " refused; dropped");
                               });
}
