#pragma once
// A table plug-in in a real service room, without connections: players join as sessions, every
// table event the room sends each of them is kept, and the room's clock is a number the test
// moves. The bank is in memory, with accounts "1001" to "1009" and the computer players'
// "house" holding 100,000 fun and cash chips each.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "net/Handler.h"
#include "net/TableEventRecords.h"
#include "service/ServiceRoom.h"
#include "tests/holdem/MemoryTableBank.h"

struct SeenEvent {
    Handler Code = Handler::TableInfo;
    JsonValue Content;
};

class TableRoom {
public:
    static constexpr int64_t Second = 1'000'000;
    static const Decimal StartingChips;

    // Seed 7, computer players from "house", their 1 to 4 s of thought kept.
    static holdem::TexasHoldemSettings Settings(uint64_t seed = 7);
    // A hold'em fun table of the list: blinds 5/10, buy-in 100 to 1000, no rake, as the lobby
    // writes it; `extra` adds members.
    static JsonValue HoldemProperties(const std::string& extra = "");
    // A play-now fun table: blinds 5/10, buy-in 100 to 1000, no rake, as the lobby writes it.
    static JsonValue PlayNowProperties(const std::string& tableFor = "Fun", const std::string& rake = "0");
    // A player's properties: the chosen buy-in, or a profile with that Score and cash.
    static JsonValue BuyIn(const std::string& amount);
    static JsonValue Profile(const std::string& name, const std::string& score, const std::string& cash = "0");

    TableRoom(const std::string& lobby, int seats, JsonValue properties,
              holdem::TexasHoldemSettings settings = Settings());
    ~TableRoom();

    // Null when the room was refused.
    holdem::TexasHoldemPlugin* Table() const { return table_; }

    // Account `userId` joins with these properties; its actor number.
    int Join(const std::string& userId, const JsonValue& properties);
    void Leave(int actor);
    void LoseConnection(int actor);
    void Raise(int actor, Handler code, const JsonValue& content);
    // Event 8 as the client writes it, in the name of `userId`.
    void Bet(int actor, const std::string& userId, const std::string& type, const Decimal& amount);
    // Moves the clock in steps of 100 ms, running the room's timers.
    void Run(int64_t micros);

    const std::vector<SeenEvent>& Events(int actor) const;
    std::vector<int> Codes(int actor) const;
    void ClearEvents();
    // The last event of `code` an actor got, read as its record.
    template <class Record>
    std::optional<Record> Last(int actor, Handler code) const {
        const std::vector<SeenEvent>& events = Events(actor);
        for (auto event = events.rbegin(); event != events.rend(); ++event) {
            if (event->Code != code) continue;
            const auto text = event->Content.AsString();
            return text ? Json::Read<Record>(*text) : std::nullopt;
        }
        return std::nullopt;
    }
    // The seat whose turn the last event 7 gave, as its account id; "" when none.
    std::string OnTurn(int actor) const;
    // The turn an actor last heard of, while no bet has followed it.
    std::optional<TurnHandler> PendingTurn(int actor) const;
    // Runs the table until `done`, at most `limit` of table time; each time a turn is pending for
    // one of `players` (actor -> account), `choose` gives its bet type and amount.
    using Choice = std::pair<std::string, Decimal>;
    bool PlayUntil(const std::map<int, std::string>& players, const std::function<Choice(const TurnHandler&)>& choose,
                   const std::function<bool()>& done, int64_t limit);
    // All in when offered, else call, else check.
    static Choice Shove(const TurnHandler& turn);
    // Call when offered, else check, else all in.
    static Choice Passive(const TurnHandler& turn);

    // Accounts and the table together: constant whatever happens at the table.
    Decimal ChipTotal(holdem::ChipKind kind = holdem::ChipKind::Fun) const { return bank.Total(kind); }

    MemoryTableBank bank;
    holdem::TableDirectory directory;
    int64_t now = 0;
    std::unique_ptr<ServiceRoom> room;

private:
    holdem::TexasHoldemPlugin* table_ = nullptr;
    std::map<int, ServiceRoom::SessionId> sessions_;
    std::map<ServiceRoom::SessionId, std::vector<SeenEvent>> events_;
    ServiceRoom::SessionId nextSession_ = 1;
};
