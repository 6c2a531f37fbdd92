/*
 * Runs a single table in a ServiceRoom for tests, on a clock that Run moves forward. The
 * constructor fills the bank, builds the room and attaches the plugin; event frames the room sends
 * are decoded and stored by session, and readers such as Events and PendingTurn look them up by
 * actor. A test joins players first, then either alternates bets with Run or leaves both to
 * PlayUntil.
 */
#include "tests/holdem/TableRoom.h"

#include <gtest/gtest.h>

#include "net/ServiceFrameCodec.h"

const Decimal TableRoom::StartingChips = 100'000;

holdem::TexasHoldemSettings TableRoom::Settings(uint64_t seed) {
    holdem::TexasHoldemSettings settings;
    settings.Seed = seed;
    // Has to match the account name the constructor opens with chips.
    settings.BotAccount = "house";
    return settings;
}

// The extra text is spliced in as it stands after "Rake", so it must be empty or start with a
// comma, as in ,"key":1. Anything that breaks the JSON leaves the parse result empty, and it is
// dereferenced unchecked.
JsonValue TableRoom::HoldemProperties(const std::string& extra) {
    return *Json::Parse(R"({"game_name":"1","TableName":"Silver 5/10","smallBlind":5,"BigBlind":10,"minBuy":100,)"
                        R"("maxBuy":1000,"maxPotAmount":0,"TableType":"No Limit","TableFor":"Fun","Rake":"0")" +
                        extra + R"(,"LobbyName":"HoldemTable"})");
}

// Writes every amount as text, the way the play-now lobby does, while HoldemProperties uses JSON
// numbers and other key names.
JsonValue TableRoom::PlayNowProperties(const std::string& tableFor, const std::string& rake) {
    JsonValue properties = JsonValue::MakeObject();
    properties.Add("game_name", JsonValue::FromString("1"));
    properties.Add("TableName", JsonValue::FromString("Hold'em 5/10"));
    properties.Add("smallBlind", JsonValue::FromString("5"));
    properties.Add("BigBlind", JsonValue::FromString("10"));
    properties.Add("MinBuyIn", JsonValue::FromString("100"));
    properties.Add("MaxBuyIn", JsonValue::FromString("1000"));
    properties.Add("PotAmount", JsonValue::FromString("0"));
    properties.Add("TableFor", JsonValue::FromString(tableFor));
    properties.Add("Rake", JsonValue::FromString(rake));
    properties.Add("GameType", JsonValue::FromString("PlayNow"));
    properties.Add("LobbyName", JsonValue::FromString("PlayNow_1"));
    return properties;
}

JsonValue TableRoom::BuyIn(const std::string& amount) {
    JsonValue properties = JsonValue::MakeObject();
    properties.Set("selectedBuyIn", JsonValue::FromString(amount));
    return properties;
}

JsonValue TableRoom::Profile(const std::string& name, const std::string& score, const std::string& cash) {
    JsonValue record = JsonValue::MakeObject();
    record.Set("UserName", JsonValue::FromString(name));
    record.Set("Score", JsonValue::FromString(score));
    // CashPoints becomes a JSON number while Score stays text, so the argument must be valid
    // number text.
    record.Set("CashPoints", *JsonValue::FromNumberText(cash));
    record.Set("SessionKey", JsonValue::FromString("secret-session-key"));
    JsonValue properties = JsonValue::MakeObject();
    // The record is stored as JSON text inside a string property, so a reader has to parse it a
    // second time.
    properties.Set("profile", JsonValue::FromString(Json::Write(record)));
    return properties;
}

TableRoom::TableRoom(const std::string& lobby, int seats, JsonValue properties, holdem::TexasHoldemSettings settings)
    : directory(bank, std::move(settings)) {
    // Nine player accounts and the house make ten, so the chips of either kind add up to ten times
    // StartingChips, a total tests can check after play.
    for (int account = 1001; account <= 1009; ++account) {
        bank.Open(std::to_string(account), holdem::ChipKind::Fun, StartingChips);
        bank.Open(std::to_string(account), holdem::ChipKind::Cash, StartingChips);
    }
    bank.Open("house", holdem::ChipKind::Fun, StartingChips);
    bank.Open("house", holdem::ChipKind::Cash, StartingChips);
    RoomOptions options;
    options.Plugins = {holdem::TableDirectory::PluginName};
    options.MaxPlayers = static_cast<uint8_t>(seats);
    options.CustomRoomProperties = std::move(properties);
    room = std::make_unique<ServiceRoom>(
        "Table-1", TypedLobby{lobby, LobbyType::SqlLobby}, std::move(options),
        ServiceRoom::Hooks::PerSession([this](ServiceRoom::SessionId session, const SharedFrame& frame) {
            const DecodedFrame<ServerFrame> decoded = ServiceFrameCodec::DecodeServerFrame(*frame);
            // A failed assertion returns from this lambda only: the frame is not recorded and the
            // test is marked failed, but the room carries on.
            ASSERT_TRUE(decoded.frame) << decoded.error;
            if (const auto* event = std::get_if<EventFrame>(&*decoded.frame)) {
                events_[session].push_back({static_cast<Handler>(event->code), event->content});
            }
        }),
        now);
    std::unique_ptr<RoomPlugin> plugin = directory.Factory()(*room);
    // Taken before the move below hands the plugin to the room. The pointer is null if the factory
    // gave no plugin of this type, and it is valid only as long as the room keeps the plugin.
    table_ = dynamic_cast<holdem::TexasHoldemPlugin*>(plugin.get());
    room->SetPlugin(std::move(plugin));
}

// Ends the room while the bank, the directory and events_ still exist, since its plugin and its
// frame hook refer to them.
TableRoom::~TableRoom() { room.reset(); }

int TableRoom::Join(const std::string& userId, const JsonValue& properties) {
    const ServiceRoom::SessionId session = nextSession_++;
    const int actor = room->Join(session, userId, properties, 0);
    // The actor number is known only once Join returns, but events sent during the join are not
    // lost: they are already filed under the session.
    sessions_[actor] = session;
    return actor;
}

void TableRoom::Leave(int actor) { room->Leave(actor, false); }

void TableRoom::LoseConnection(int actor) { room->Disconnect(actor); }

void TableRoom::Raise(int actor, Handler code, const JsonValue& content) {
    RaiseEventFrame frame;
    frame.code = static_cast<int32_t>(code);
    frame.content = content;
    room->RaiseEvent(actor, frame);
}

void TableRoom::Bet(int actor, const std::string& userId, const std::string& type, const Decimal& amount) {
    Raise(actor, Handler::PlaceBet, JsonValue::FromString(Json::Write(BetModel{userId, amount, type})));
}

// Advances in steps of at most a tenth of a second with a tick after each, so 0.25 s becomes 0.1,
// 0.1 and 0.05. Zero or less does nothing.
void TableRoom::Run(int64_t micros) {
    for (int64_t left = micros; left > 0; left -= Second / 10) {
        now += std::min(left, Second / 10);
        room->Tick();
    }
}

const std::vector<SeenEvent>& TableRoom::Events(int actor) const {
    // Shared empty list, so that a reference can be returned for an actor without events.
    static const std::vector<SeenEvent> none;
    const auto session = sessions_.find(actor);
    if (session == sessions_.end()) return none;
    const auto found = events_.find(session->second);
    return found == events_.end() ? none : found->second;
}

std::vector<int> TableRoom::Codes(int actor) const {
    std::vector<int> codes;
    for (const SeenEvent& event : Events(actor)) codes.push_back(static_cast<int>(event.Code));
    return codes;
}

void TableRoom::ClearEvents() { events_.clear(); }

// Names the player of the last turn event even if that turn has since been answered; PendingTurn
// makes that distinction.
std::string TableRoom::OnTurn(int actor) const {
    const std::optional<TurnHandler> turn = Last<TurnHandler>(actor, Handler::TurnStatus);
    return turn ? turn->DbUserId : "";
}

std::optional<TurnHandler> TableRoom::PendingTurn(int actor) const {
    const std::vector<SeenEvent>& events = Events(actor);
    // Reads from the newest event back. A bet or a winner met before any turn event means the turn
    // is over; otherwise the first turn event found decides, even if its content cannot be read.
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        if (event->Code == Handler::PlaceBet || event->Code == Handler::Winner) return std::nullopt;
        if (event->Code != Handler::TurnStatus) continue;
        const auto text = event->Content.AsString();
        return text ? Json::Read<TurnHandler>(*text) : std::nullopt;
    }
    return std::nullopt;
}

// Plays for the given players until done holds, or returns false once limit microseconds have
// passed. Because done is tested before the clock, a goal reached on the last step still counts.
// With no players, only time passes and turns are left to run out.
bool TableRoom::PlayUntil(const std::map<int, std::string>& players,
                          const std::function<Choice(const TurnHandler&)>& choose, const std::function<bool()>& done,
                          int64_t limit) {
    const int64_t end = now + limit;
    while (!done()) {
        if (now >= end) return false;
        for (const auto& [actor, account] : players) {
            const std::optional<TurnHandler> turn = PendingTurn(actor);
            // Each actor's events can show someone else's turn, so an actor bets only when the
            // turn names its own account.
            if (!turn || turn->DbUserId != account) continue;
            const auto [type, amount] = choose(*turn);
            Bet(actor, account, type, amount);
            // One bet per step: the turn has changed by now, so the other players are looked at
            // again after the tick.
            break;
        }
        Run(Second / 10);
    }
    return true;
}

TableRoom::Choice TableRoom::Shove(const TurnHandler& turn) {
    if (turn.CanAllIn) return {"AllIn", turn.maxBet};
    if (turn.CanCall) return {"Call", turn.minBet};
    return {"Check", Decimal()};
}

// Calls or checks where it can; all-in is left for a turn that allows neither.
TableRoom::Choice TableRoom::Passive(const TurnHandler& turn) {
    if (turn.CanCall) return {"Call", turn.minBet};
    if (turn.CanCheck) return {"Check", Decimal()};
    return {"AllIn", turn.maxBet};
}
