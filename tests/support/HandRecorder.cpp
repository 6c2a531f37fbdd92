#include "tests/support/HandRecorder.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "net/ServiceFrameCodec.h"
#include "net/TableEventRecords.h"
#include "service/ServiceRoom.h"
#include "table/TableEvent.h"
#include "tests/holdem/MemoryTableBank.h"

namespace {
constexpr int64_t Second = 1'000'000;
constexpr int64_t Tick = Second / 10;
// A script that has not played out in this much table time does not fit its seed.
constexpr int64_t Limit = 900 * Second;
const Decimal AccountChips = 1'000'000;
// The local player, whose events are recorded: the account the table tests sign in with.
constexpr const char* LocalAccount = "1001";

// A player who joins the room, in the order of the script. Its steps run in order:
//   "Call", "Check", "Fold", "AllIn", "Bet:N", "Raise:N"  its next turn's action (N chips put in);
//   "Play"                                                 its next turn: a call when it owes, a check
//                                                          when it does not, all in when a call
//                                                          would take more than it has;
//   "Chat:text", "Smiley:N", "ChatList"                   events 9, 11 and 25, sent at once;
//   "Hide"                                                 event 18 true: the client goes to the
//                                                          background and reads nothing more;
//   "Show:N"                                               N seconds into its turn, event 18 false.
// Once its steps are done it plays every turn as "Play".
struct Player {
    std::string Account;
    std::string Name;
    std::string BuyIn;  // "selectedBuyIn"; empty: none (a sit-and-go takes its entry fee)
    std::vector<std::string> Steps;
};

struct Script {
    std::string Lobby;
    int Seats = 5;
    std::string Properties;       // the room's properties as the lobby writes them
    std::vector<Player> Players;  // in the order they join
    int Bots = 0;                 // computer players who sit down once everyone has joined
    // The recording ends with the local player's first event 15.
};

std::string HoldemTable(int small, int big, int minBuy, int maxBuy) {
    return R"({"game_name":"1","TableName":"Silver )" + std::to_string(small) + "/" + std::to_string(big) +
           R"(","smallBlind":)" + std::to_string(small) + R"(,"BigBlind":)" + std::to_string(big) + R"(,"minBuy":)" +
           std::to_string(minBuy) + R"(,"maxBuy":)" + std::to_string(maxBuy) +
           R"(,"maxPotAmount":0,"TableType":"No Limit","TableFor":"Cash","Rake":"0","LobbyName":"HoldemTable"})";
}

std::string SitAndGo(int small, int big, int prize) {
    return R"({"game_name":"1","TableName":"Sit and Go","smallBlind":)" + std::to_string(small) + R"(,"BigBlind":)" +
           std::to_string(big) + R"(,"Enteryfees":"100","Winprice":")" + std::to_string(prize) +
           R"(","TableFor":"Fun","LobbyName":"SitnGo"})";
}

Player Local(std::string buyIn, std::vector<std::string> steps) {
    return {LocalAccount, "Ravi", std::move(buyIn), std::move(steps)};
}

std::map<std::string, Script> Scripts() {
    std::map<std::string, Script> scripts;
    // Two players to the showdown: Asha bets the flop, the local player on the button the river.
    scripts["heads_up_showdown"] = {"HoldemTable",
                                    5,
                                    HoldemTable(10, 20, 200, 2000),
                                    {Local("2000", {"Call", "Call", "Check", "Bet:60"}),
                                     {"1002", "Asha", "1500", {"Check", "Bet:40", "Check", "Check", "Call"}}},
                                    0};
    // Three players; the local player joins last, in the big blind, and folds to a raise. Asha's
    // bet on the flop is not called: it comes back to her.
    scripts["local_fold"] = {"HoldemTable",
                             5,
                             HoldemTable(10, 20, 200, 2000),
                             {{"1002", "Asha", "1000", {"Raise:60", "Bet:100"}},
                              {"1003", "Vikram", "1000", {"Call", "Check", "Fold"}},
                              Local("1000", {"Fold"})},
                             0};
    // Nine seats: the local player on the button with eight computer players; it asks for the
    // ready-made messages, writes a line and sends an emoji during the hand.
    scripts["nine_seat_hand"] = {"HoldemTable",
                                 9,
                                 HoldemTable(25, 50, 500, 5000),
                                 {Local("5000", {"ChatList", "Call", "Chat:Good luck!", "Play", "Smiley:4"})},
                                 8};
    // Nine seats, two short stacks all in before the flop, two more players after them: three pots.
    scripts["nine_seat_side_pots"] = {"HoldemTable",
                                      9,
                                      HoldemTable(25, 50, 250, 5000),
                                      {Local("5000", {"Call", "Bet:500", "Check", "Check"}),
                                       {"1002", "Asha", "5000", {"Fold"}},
                                       {"1003", "Vikram", "5000", {"Call", "Check", "Call", "Check", "Check"}},
                                       {"1004", "Meera", "300", {"AllIn"}},
                                       {"1005", "Arjun", "800", {"AllIn"}},
                                       {"1006", "Priya", "5000", {"Fold"}},
                                       {"1007", "Kiran", "5000", {"Fold"}},
                                       {"1008", "Neha", "5000", {"Fold"}},
                                       {"1009", "Rohan", "5000", {"Fold"}}},
                                      0};
    // Three players; the local player calls on the button and goes to the background, and comes
    // back ten seconds into its turn on the flop.
    scripts["resume_after_background"] = {"HoldemTable",
                                          5,
                                          HoldemTable(20, 40, 400, 4000),
                                          {Local("1000", {"Call", "Hide", "Show:10", "Check"}),
                                           {"1002", "Asha", "1000", {}},
                                           {"1003", "Vikram", "1000", {}}},
                                          0};
    // A sit-and-go of five fills up one player after another and plays its first hand.
    scripts["sitngo_start"] = {"SitnGo",
                               5,
                               SitAndGo(10, 20, 450),
                               {Local("", {}),
                                {"1002", "Asha", "", {}},
                                {"1003", "Vikram", "", {}},
                                {"1004", "Meera", "", {}},
                                {"1005", "Arjun", "", {}}},
                               0};
    // A sit-and-go of two decided in one hand: both go all in before the flop.
    scripts["tournament_won"] = {
        "SitnGo", 2, SitAndGo(50, 100, 180), {Local("", {"AllIn"}), {"1002", "Asha", "", {"AllIn"}}}, 0};
    return scripts;
}

class Recording {
public:
    Recording(const Script& script, uint64_t seed) : script_(script), directory_(bank_, Settings(seed)) {
        bank_.Open("house", holdem::ChipKind::Fun, AccountChips * Decimal(1000));
        bank_.Open("house", holdem::ChipKind::Cash, AccountChips * Decimal(1000));
        RoomOptions options;
        options.Plugins = {holdem::TableDirectory::PluginName};
        options.MaxPlayers = static_cast<uint8_t>(script.Seats);
        options.CustomRoomProperties = Json::Parse(script.Properties).value_or(JsonValue::MakeObject());
        room_ = std::make_unique<ServiceRoom>(
            "Table-1", TypedLobby{script.Lobby, LobbyType::SqlLobby}, std::move(options),
            ServiceRoom::Hooks::PerSession(
                [this](ServiceRoom::SessionId session, const SharedFrame& frame) { Deliver(session, *frame); }),
            now_);
        std::unique_ptr<RoomPlugin> plugin = directory_.Factory()(*room_);
        table_ = dynamic_cast<holdem::TexasHoldemPlugin*>(plugin.get());
        room_->SetPlugin(std::move(plugin));
    }
    ~Recording() { room_.reset(); }

    bool Play(std::string& why) {
        if (!table_) {
            why = "the table refused its room";
            return false;
        }
        seats_.reserve(script_.Players.size());
        for (const Player& player : script_.Players) Join(player);
        if (script_.Bots > 0 && table_->AddBots(script_.Bots) != script_.Bots) {
            why = "the computer players found no seats";
            return false;
        }
        while (!ended_) {
            if (!failure_.empty()) {
                why = failure_;
                return false;
            }
            if (now_ >= Limit) {
                why = "the hand did not end";
                return false;
            }
            for (Seat& seat : seats_) Steps(seat);
            now_ += Tick;
            room_->Tick();
        }
        for (const Seat& seat : seats_) {
            if (seat.next < seat.player.Steps.size()) {
                why = seat.player.Name + "'s step \"" + seat.player.Steps[seat.next] + "\" never came";
                return false;
            }
        }
        return true;
    }

    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }

private:
    struct Seat {
        Player player;
        int actor = 0;
        ServiceRoom::SessionId session = 0;
        size_t next = 0;
        std::optional<TurnHandler> turn;  // its turn, while not yet answered
        int64_t turnSeen = 0;
    };

    static holdem::TexasHoldemSettings Settings(uint64_t seed) {
        holdem::TexasHoldemSettings settings;
        settings.Seed = seed;
        settings.BotAccount = "house";
        return settings;
    }

    void Join(const Player& player) {
        bank_.Open(player.Account, holdem::ChipKind::Fun, AccountChips);
        bank_.Open(player.Account, holdem::ChipKind::Cash, AccountChips);
        JsonValue profile = JsonValue::MakeObject();
        profile.Set("UserName", JsonValue::FromString(player.Name));
        profile.Set("Score", JsonValue::FromString("100000"));
        profile.Set("CashPoints", *JsonValue::FromNumberText("100000"));
        JsonValue properties = JsonValue::MakeObject();
        properties.Set("profile", JsonValue::FromString(Json::Write(profile)));
        if (!player.BuyIn.empty()) properties.Set("selectedBuyIn", JsonValue::FromString(player.BuyIn));
        Seat& seat = seats_.emplace_back();
        seat.player = player;
        seat.session = static_cast<ServiceRoom::SessionId>(seats_.size());
        seat.actor = room_->Join(seat.session, player.Account, properties, 0);
    }

    void Raise(const Seat& seat, Handler code, JsonValue content) {
        RaiseEventFrame frame;
        frame.code = static_cast<int32_t>(code);
        frame.content = std::move(content);
        room_->RaiseEvent(seat.actor, frame);
    }
    template <class Record>
    void RaiseRecord(const Seat& seat, Handler code, const Record& record) {
        Raise(seat, code, JsonValue::FromString(Json::Write(record)));
    }

    void Bet(Seat& seat, const std::string& type, const Decimal& amount) {
        seat.turn.reset();
        RaiseRecord(seat, Handler::PlaceBet, BetModel{seat.player.Account, amount, type});
    }

    static bool Offered(const TurnHandler& turn, const std::string& verb) {
        const std::map<std::string, bool> offered{{"Call", turn.CanCall}, {"Check", turn.CanCheck},
                                                  {"Fold", turn.CanFold}, {"AllIn", turn.CanAllIn},
                                                  {"Bet", turn.CanBet},   {"Raise", turn.CanRaise}};
        const auto found = offered.find(verb);
        return found != offered.end() && found->second;
    }

    // Runs the seat's steps that can run now.
    void Steps(Seat& seat) {
        const std::vector<std::string>& steps = seat.player.Steps;
        while (seat.next < steps.size()) {
            const std::string& step = steps[seat.next];
            const size_t colon = step.find(':');
            const std::string verb = step.substr(0, colon);
            const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
            int number = 0;
            std::from_chars(argument.data(), argument.data() + argument.size(), number);
            if (verb == "Show") {
                if (!seat.turn || now_ - seat.turnSeen < number * Second) return;
                if (seat.player.Account == LocalAccount) hidden_ = false;
                Raise(seat, Handler::BackgroundForground, JsonValue::FromBool(false));
            } else if (verb == "Hide") {
                Raise(seat, Handler::BackgroundForground, JsonValue::FromBool(true));
                if (seat.player.Account == LocalAccount) hidden_ = true;
            } else if (verb == "Chat") {
                RaiseRecord(seat, Handler::Send_TextMessage, MessageModel{seat.player.Account, argument});
            } else if (verb == "Smiley") {
                RaiseRecord(seat, Handler::Send_Smiley, SmilyModel{seat.player.Account, number});
            } else if (verb == "ChatList") {
                RaiseRecord(seat, Handler::SendChatMessage, MessageModel{seat.player.Account, ""});
            } else if (!seat.turn) {
                return;
            } else if (verb == "Play") {
                Play(seat);
            } else if (!Offered(*seat.turn, verb)) {
                failure_ = seat.player.Name + "'s step \"" + step + "\" is not offered on its turn";
                return;
            } else if (verb == "Call") {
                Bet(seat, verb, seat.turn->minBet);
            } else if (verb == "AllIn") {
                Bet(seat, verb, seat.turn->maxBet);
            } else if (verb == "Bet" || verb == "Raise") {
                Bet(seat, verb, Decimal(number));
            } else {
                Bet(seat, verb, Decimal());
            }
            ++seat.next;
        }
        if (seat.turn) Play(seat);
    }

    // A call when the seat owes and can pay, a check when it owes nothing, else all in.
    void Play(Seat& seat) {
        if (seat.turn->CanCall) return Bet(seat, "Call", seat.turn->minBet);
        if (seat.turn->CanCheck) return Bet(seat, "Check", Decimal());
        Bet(seat, "AllIn", seat.turn->maxBet);
    }

    void Deliver(ServiceRoom::SessionId session, const std::string& text) {
        const DecodedFrame<ServerFrame> decoded = ServiceFrameCodec::DecodeServerFrame(text);
        const auto* event = decoded.frame ? std::get_if<EventFrame>(&*decoded.frame) : nullptr;
        const auto found =
            std::find_if(seats_.begin(), seats_.end(), [&](const Seat& seat) { return seat.session == session; });
        if (!event || found == seats_.end()) return;
        Seat& seat = *found;
        const auto code = static_cast<Handler>(event->code);
        const auto content = event->content.AsString();
        if (code == Handler::TurnStatus && content) {
            const std::optional<TurnHandler> turn = Json::Read<TurnHandler>(*content);
            seat.turn.reset();
            if (turn && turn->DbUserId == seat.player.Account) {
                seat.turn = turn;
                seat.turnSeen = now_;
            }
        } else if (code == Handler::ForgroundData && content) {
            const std::optional<ResumePlayer> resume = Json::Read<ResumePlayer>(*content);
            if (resume && resume->CurrentPlayerTurn.DbUserId == seat.player.Account) {
                seat.turn = resume->CurrentPlayerTurn;
            }
        } else if (code == Handler::PlaceBet || code == Handler::Winner) {
            seat.turn.reset();
        }
        if (seat.player.Account != LocalAccount || hidden_ || ended_) return;
        std::string line = std::to_string(event->code);
        if (!event->content.IsNull()) {
            line += " ";
            line += content && TableEvent::CarriesJsonText(code) ? std::string(*content) : Json::Write(event->content);
        }
        lines_.push_back(std::move(line));
        if (code == Handler::RestartGame) ended_ = true;
    }

    const Script& script_;
    MemoryTableBank bank_;
    holdem::TableDirectory directory_;
    int64_t now_ = 0;
    std::unique_ptr<ServiceRoom> room_;
    holdem::TexasHoldemPlugin* table_ = nullptr;
    std::vector<Seat> seats_;
    std::vector<std::string> lines_;
    bool hidden_ = false;
    bool ended_ = false;
    std::string failure_;
};
}  // namespace

const std::vector<HandRecorder::Fixture>& HandRecorder::Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"heads_up_showdown", 3},       {"local_fold", 5},   {"nine_seat_hand", 23}, {"nine_seat_side_pots", 10},
        {"resume_after_background", 2}, {"sitngo_start", 4}, {"tournament_won", 1},
    };
    return fixtures;
}

std::optional<HandRecorder::Fixture> HandRecorder::Find(const std::string& name) {
    for (const Fixture& fixture : Fixtures()) {
        if (fixture.Name == name) return fixture;
    }
    return std::nullopt;
}

std::optional<std::string> HandRecorder::Record(const std::string& name, uint64_t seed, std::string& why) {
    const std::map<std::string, Script> scripts = Scripts();
    const auto script = scripts.find(name);
    if (script == scripts.end()) {
        why = "no fixture is called \"" + name + "\"";
        return std::nullopt;
    }
    Recording recording(script->second, seed);
    if (!recording.Play(why)) return std::nullopt;
    return recording.Text();
}
