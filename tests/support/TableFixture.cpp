#include "tests/support/TableFixture.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/json/Json.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "scenes/SharedManagersBuilder.h"
#include "scenes/TableViewBuilder.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "session/QuorixUtils.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/PotValueTextContainer.h"
#include "table/TableEvent.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"

namespace {
bool IsShown(const GameObject* object) { return object && object->ActiveInHierarchy(); }

std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Outlined(const GameObject& object) {
    const Outline* outline = object.GetComponent<Outline>();
    return outline && outline->Enabled();
}

}  // namespace

PlayerDataModel TableFixture::DefaultPlayer() {
    PlayerDataModel player;
    player.QuorixID = 1;
    player.UserID = "1001";
    player.UserName = "Ravi";
    player.Score = "5000.5";
    player.CashPoints = 100000;
    player.ProfilePicUrl = "https://pictures.test/1.png";
    player.UserEmail = "ravi@example.com";
    return player;
}

TableFixture::TableFixture() : TableFixture(DefaultPlayer()) {}

TableFixture::TableFixture(PlayerDataModel record) : player(std::move(record)) {
    Preferences::ResetProcessValues();
    GameNetworkManager::ConnectionLost = nullptr;
    GameNetworkManager::OtherPlayerConnectionLost = nullptr;
    GameNetworkManager::GetSentEventResponse = nullptr;
    GameNetworkManager::SetClient(&service);
    service.SetConnected(true);
    service.SetAutoAnswer(true);
    network = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    popups = BuildGamePopup();
    sounds = BuildGameSoundManger();

    PlayerConfig::SavePlayerData(player);
    QuorixUtils::SaveUserInQuorix();
    SetRoom(1);

    lobby = GameObject::Create("Lobby");
    lobby->SetSize(1280.f, 720.f);
    lobby->SetPosition({640.f, 360.f, 0.f});
    tableView = BuildTableView(lobby, *popups);
    gamePlay = tableView->GetComponent<GamePlay>();
    driver.StepFrame();
}

TableFixture::~TableFixture() {
    GameSoundManger::SetTableSounds(nullptr);
    GameNetworkManager::SetClient(nullptr);
    GameNetworkManager::ConnectionLost = nullptr;
    GameNetworkManager::OtherPlayerConnectionLost = nullptr;
    GameNetworkManager::GetSentEventResponse = nullptr;
}

std::filesystem::path TableFixture::FixturePath(const std::string& name) {
    return NineSeatHandFixture().parent_path() / name;
}

std::vector<RecordedTableEvent> TableFixture::LoadFixture(const std::string& name) {
    std::optional<std::vector<RecordedTableEvent>> events = LoadTableEventStream(FixturePath(name));
    if (!events) {
        ADD_FAILURE() << "fixture " << name << " does not load";
        return {};
    }
    return std::move(*events);
}

void TableFixture::SetRoom(int players, const std::string& roomName) {
    RoomInfo room;
    room.Name = roomName;
    room.PlayerCount = players;
    room.MaxPlayers = 9;
    RoomPlayer local;
    local.ActorNumber = 1;
    local.UserId = "room-1";
    local.IsLocal = true;
    local.CustomProperties = service.LocalPlayerProperties();
    room.Players.push_back(local);
    for (int actor = 2; actor <= players; ++actor) {
        PlayerDataModel other;
        other.UserID = std::to_string(1000 + actor);
        other.ProfilePicUrl = "https://pictures.test/" + std::to_string(actor) + ".png";
        RoomPlayer roomPlayer;
        roomPlayer.ActorNumber = actor;
        roomPlayer.UserId = "room-" + std::to_string(actor);
        roomPlayer.CustomProperties.Set(QuorixUtils::KEY_PROFILE, JsonValue::FromString(Json::Write(other)));
        room.Players.push_back(std::move(roomPlayer));
    }
    service.SetCurrentRoom(std::move(room));
}

TableInfo TableFixture::Table(const std::string& tableType, int maxPlayer, const std::string& tableFor,
                              const Decimal& bigBlind, const Decimal& smallBlind) {
    TableInfo table;
    table.TableType = tableType;
    table.MaxPlayer = maxPlayer;
    table.TableFor = tableFor;
    table.BigBlind = bigBlind;
    table.SmallBlind = smallBlind;
    return table;
}

PlayerInfo TableFixture::Player(int actor, const std::string& name, int position, double score,
                                const std::string& playerType, const std::string& playerState) {
    PlayerInfo player;
    player.ActorNr = actor;
    player.DbUserId = std::to_string(1000 + actor);
    player.UserName = name;
    player.ActorScore = score;
    player.Position = position;
    player.UserId = "room-" + std::to_string(actor);
    player.PlayerState = playerState;
    player.PlayerType = playerType;
    return player;
}

void TableFixture::StartTable(const TableInfo& table, const std::vector<PlayerInfo>& players) {
    Open();
    FeedRecord(1, table);
    if (!players.empty()) FeedRecord(2, players);
}

void TableFixture::Open() {
    tableView->SetActive(true);
    driver.StepFrame();
}

void TableFixture::Feed(uint8_t code, const std::string& jsonText) {
    service.QueueEvent(code, jsonText, TableEvent::TableLogicSender);
    driver.StepFrame();
}

void TableFixture::FeedValue(uint8_t code, JsonValue content) {
    service.QueueEvent(code, std::move(content), TableEvent::TableLogicSender);
    driver.StepFrame();
}

void TableFixture::Feed(const RecordedTableEvent& event) { FeedValue(event.Code, event.Content); }

void TableFixture::FeedAll(const std::vector<RecordedTableEvent>& events, double secondsBetween) {
    for (const RecordedTableEvent& event : events) {
        Feed(event);
        if (secondsBetween > 0) driver.AdvanceSeconds(secondsBetween);
    }
}

std::vector<ScriptedMultiplayerClient::Request> TableFixture::Raised(uint8_t code) const {
    std::vector<ScriptedMultiplayerClient::Request> raised;
    for (const auto& request : service.RequestsOf("RaiseEvent")) {
        if (request.Code == code) raised.push_back(request);
    }
    return raised;
}

std::vector<std::string> TableFixture::RaisedContents(uint8_t code) const {
    std::vector<std::string> contents;
    for (const auto& request : Raised(code)) {
        const std::optional<std::string_view> text = request.Content.AsString();
        contents.push_back(text ? std::string(*text) : Json::Write(request.Content));
    }
    return contents;
}

bool TableFixture::Click(const std::string& path) { return driver.Click(tableView->Path() + "/" + path); }

GameObject* TableFixture::Find(const std::string& path) const { return tableView->Find(path); }

bool TableFixture::Shown(const std::string& path) const {
    const GameObject* object = Find(path);
    return object && object->ActiveInHierarchy();
}

std::string TableFixture::TextAt(const std::string& path) const {
    const GameObject* object = Find(path);
    if (!object) {
        ADD_FAILURE() << "no object at " << path;
        return "";
    }
    if (const Text* text = object->GetComponent<Text>()) return text->text;
    const GameObject* first = object->ChildCount() > 0 ? object->Child(0) : nullptr;
    const Text* text = first ? first->GetComponent<Text>() : nullptr;
    if (!text) ADD_FAILURE() << "no text at " << path;
    return text ? text->text : "";
}

MySeat* TableFixture::Seat(int slot) const { return gamePlay->SeatAt(slot); }

std::string TableFixture::SeatPath(int slot) const {
    const GameObject* container = gamePlay->playerContainer.Get();
    return (container ? container->Name() : std::string("Seats5")) + "/Seat" + std::to_string(slot);
}

std::string TableFixture::MessageLine() const {
    if (!Shown("MessageToast/Panel")) return "";
    return TextAt("MessageToast/Panel/Text");
}

std::string TableFixture::CardName(const std::string& sprite) {
    static constexpr std::string_view prefix = "cards/";
    if (sprite.rfind(prefix, 0) != 0) return sprite;
    int index = -1;
    try {
        index = std::stoi(sprite.substr(prefix.size()));
    } catch (...) {
        return sprite;
    }
    if (index < 0 || index >= 52) return sprite;
    static constexpr const char* ranks = "23456789TJQKA";
    static constexpr const char* suits = "shdc";
    return std::string{ranks[index % 13], suits[index / 13]};
}

std::string TableFixture::SeatView(int slot) const {
    const MySeat* seat = Seat(slot);
    if (!seat || !seat->gameObject().ActiveInHierarchy()) return "-";
    std::string view = seat->PlayerName_Text ? seat->PlayerName_Text->text : "?";
    view += " " + (seat->PlayerAmount_Text ? seat->PlayerAmount_Text->text : std::string("?"));
    if (IsShown(seat->DealerUI.Get())) view += " D";
    if (const GameObject* down = seat->PlayerDownCards.Get(); IsShown(down)) {
        int count = 0;
        for (size_t i = 0; i < down->ChildCount(); ++i) count += down->Child(i)->ActiveSelf();
        view += " down:" + std::to_string(count);
    }
    std::string up;
    for (const Ref<Image>& card : seat->PlayerOpenCards) {
        if (!card || !card->gameObject().ActiveInHierarchy()) continue;
        up += (up.empty() ? "" : ",") + CardName(card->sprite) + (Outlined(card->gameObject()) ? "*" : "");
    }
    if (!up.empty()) view += " up:" + up;
    if (const GameObject* chip = seat->PlaceBetUI.Get(); IsShown(chip)) {
        const Text* amount = seat->BetAmountText();
        view += " chip[" + LastPart(seat->PlaceBetTypeImg ? seat->PlaceBetTypeImg->sprite : "") +
                "]:" + (amount ? amount->text : "");
    }
    if (IsShown(seat->PlayerTurndUI.Get())) view += " ring";
    if (seat->PlayerProfilePic && seat->PlayerProfilePic->color.a < 1.f) view += " dim";
    return view;
}

std::string TableFixture::SeatsView() const {
    std::string view;
    for (int slot = 0; slot < gamePlay->SlotCount(); ++slot) view += SeatView(slot) + "\n";
    return view;
}

std::string TableFixture::BoardView() const {
    const GameObject* board = gamePlay->CommunityCards.Get();
    if (!IsShown(board)) return "-";
    std::string view;
    for (size_t i = 0; i < board->ChildCount(); ++i) {
        const GameObject* slot = board->Child(i);
        if (!view.empty()) view += " ";
        if (!slot->ActiveSelf()) {
            view += ".";
            continue;
        }
        const Image* image = slot->GetComponent<Image>();
        view += CardName(image ? image->sprite : "") + (Outlined(*slot) ? "*" : "");
    }
    return view;
}

std::string TableFixture::PotsView() const {
    std::string view;
    for (size_t number = 0; number < gamePlay->Potvalues.size(); ++number) {
        const GameObject* marker = gamePlay->Potvalues[number].Get();
        if (!IsShown(marker)) continue;
        const PotValueTextContainer* label = marker->GetComponent<PotValueTextContainer>();
        view += (view.empty() ? "" : " ") + std::to_string(number) + ":" +
                (label && label->PotValueText ? label->PotValueText->text : "");
    }
    return view;
}

std::string TableFixture::BettingView() const {
    const BettingOptions* controls = BettingOptions::instance;
    if (!controls) return "";
    if (const GameObject* row = controls->BetOptions.Get(); IsShown(row)) {
        std::string shown;
        for (const Ref<GameObject>* button : {&controls->Fold, &controls->Check, &controls->Call, &controls->Bet,
                                              &controls->Raise, &controls->AllIn, &controls->Confirm}) {
            if (IsShown(button->Get())) shown += (shown.empty() ? "" : ",") + (*button)->Name();
        }
        return "actions:" + shown;
    }
    return IsShown(controls->PreBetOptions.Get()) ? "prebet" : "";
}
