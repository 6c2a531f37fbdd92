#pragma once
// The "TexasHoldem" room plug-in: one poker table in one room of the service. It seats the
// players who join with the chips they bring (taken from their accounts through the table's bank,
// and paid back when they stand up), deals hold'em or Omaha hands with the pure parts of holdem/,
// times each turn on the service's clock, fills play-now tables with computer players, runs
// sit-and-go tournaments, and tells every player what happens in the table events the client
// reads. It is the authority: an event a client raises is checked against the seat it comes from,
// and one that does not fit is logged and changes nothing.
//
// Each player's hole cards go to that player only; the others get placeholder cards, which the
// client shows face down, until the showdown sends the real cards of the hands that reach it.
//
// Seats are numbered 0 to Seats - 1; the clients see them as the seat numbers of their layout
// (TableConfig::PositionOf).
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/LogLimiter.h"
#include "engine/json/Json.h"
#include "holdem/Card.h"
#include "holdem/Deck.h"
#include "holdem/HoldemHand.h"
#include "holdem/TableConfig.h"
#include "net/Handler.h"
#include "net/TableEventRecords.h"
#include "service/RoomPlugin.h"

namespace holdem {

class TableDirectory;

class TexasHoldemPlugin : public RoomPlugin {
public:
    TexasHoldemPlugin(RoomContext& room, TableDirectory& directory, TableConfig config, uint64_t seed);
    // The room closes: every stack still at the table goes back to its account.
    ~TexasHoldemPlugin() override;
    TexasHoldemPlugin(const TexasHoldemPlugin&) = delete;
    TexasHoldemPlugin& operator=(const TexasHoldemPlugin&) = delete;

    void OnPlayerJoined(const RoomPlayer& player) override;
    void OnPlayerRejoined(const RoomPlayer& player) override;
    void OnPlayerLeft(const RoomPlayer& player) override;
    void OnPlayerDisconnected(const RoomPlayer& player) override;
    void OnRaiseEvent(const RaisedEvent& event) override;

    const TableConfig& Config() const { return config_; }
    // Computer players sit in up to `count` empty seats; how many sat down.
    int AddBots(int count);
    // The chips the table holds for its players in the table's currency: the stacks, the pots
    // and the rake it kept; at a sit-and-go, the entry fees it holds.
    Decimal ChipsHeld() const;
    Decimal RakeCollected() const { return rake_; }
    int HandsPlayed() const { return handsPlayed_; }
    bool HandUnderWay() const { return hand_.has_value(); }
    // The seat of a player or computer player by the user id the clients know it by; -1 for none.
    int SeatOf(const std::string& userId) const;
    // A seat's chips now, in its hand when one is under way; zero for an empty seat.
    Decimal StackAt(int seat) const;

private:
    using TimerId = RoomContext::TimerId;
    // The client's pot markers; later side pots are shown with the last one.
    static constexpr int PotMarkers = 9;

    struct Seat {
        bool Taken = false;
        bool Bot = false;
        std::string Account;  // whose chips these are at the bank
        std::string UserId;   // as the clients know the player: its account id, or the computer player's
        std::string Name;
        int Actor = 0;      // 0: no connection (a computer player, or a player whose connection was lost)
        Decimal Stack;      // between hands; during one, the hand holds it
        Decimal EntryPaid;  // a sit-and-go's entry fee, paid back when the player leaves before the start
        // Dealt into the hand under way; a seat left during the hand stays out of use until it ends.
        bool Dealt = false;
        bool Background = false;
        std::vector<Card> Hole;
        std::optional<TimerId> Reconnect;
    };

    // Seating (TexasHoldemSeating.cpp).
    int SeatOfActor(int actor) const;
    int SeatOfAccount(const std::string& account) const;
    void SeatPlayer(const RoomPlayer& player);
    // The chips a joining player brings, or none with the reason.
    std::optional<Decimal> BuyInOf(const RoomPlayer& player, std::string& why) const;
    // A seat for a joining player, asking a computer player to leave when the table is full; -1
    // for none now.
    int SeatForPlayer(bool aloneInRoom);
    void Welcome(int actor);
    void TakeBack(int seat, int actor);
    void StandUp(int seat, const std::string& why);
    void PayBack(Seat& seat, const Decimal& amount);
    void SeatWaitingPlayers();
    void ScheduleBots();
    void FillWithBots();
    bool HasHumans() const;

    // The hand (TexasHoldemHand.cpp).
    void ScheduleHand(int64_t delayMicros);
    bool CanStartHand() const;
    void StartHand();
    void Advance();
    void StartTurn();
    void OnTurnTimeout();
    void OnBotTurn();
    // The seat on turn acts; a refused action is logged (with `source`) and changes nothing.
    bool Act(int seat, BettingType type, const Decimal& amount, const std::string& source);
    void Withdraw(int seat);
    void EndBetting();
    void DealStreet();
    void ShowCards();
    void PayWinners();
    void Restart();
    void FinishTournament(int winner);
    HandRules CurrentRules() const;

    // Events from the clients (TexasHoldemEvents.cpp).
    void OnBet(int actor, const JsonValue& content);
    void OnMessage(int actor, const JsonValue& content);
    void OnSmiley(int actor, const JsonValue& content);
    void OnBackground(int actor, const JsonValue& content);
    void OnChatList(int actor, const JsonValue& content);
    // The seat of an actor whose record claims `userId`; -1, logged, when it is not its own.
    int ClaimedSeat(int actor, const std::string& userId, const char* what);
    void Refuse(int actor, const std::string& why);

    // The records the clients read (TexasHoldemRecords.cpp).
    TableInfo TableRecord() const;
    PlayerInfo PlayerRecord(int seat) const;
    std::vector<PlayerInfo> SeatingRecord() const;
    TurnHandler TurnRecord() const;
    ResumePlayer ResumeRecord() const;
    std::vector<PotAmountCollection> PotsRecord() const;
    std::vector<::CommunityCards> BoardRecord() const;
    void SendTo(int actor, Handler code, const JsonValue& content);
    void SendToAll(Handler code, const JsonValue& content);
    template <class Record>
    static JsonValue Text(const Record& record) {
        return JsonValue::FromString(Json::Write(record));
    }
    // Each player's own cards, placeholders for the other seats dealt in.
    void SendCards();
    void SendCardsTo(int actor);
    void SendResume(int actor);
    void SendPots();

    // Timers of the room; each slot holds one timer at a time.
    void After(std::optional<TimerId>& slot, int64_t delayMicros, void (TexasHoldemPlugin::*step)());
    void Cancel(std::optional<TimerId>& slot);

    RoomContext& room_;
    TableDirectory& directory_;
    TableConfig config_;
    LogLimiter log_;
    std::vector<Seat> seats_;
    std::vector<int> waiting_;  // actors with no seat free yet, in order of arrival

    Deck deck_;
    std::mt19937_64 botRandom_;
    int nextBot_ = 1;

    std::optional<HoldemHand> hand_;
    std::vector<Card> board_;
    int button_ = -1;
    bool returnedShown_ = false;
    int64_t turnStarted_ = 0;
    int handsPlayed_ = 0;
    Decimal rake_;
    // Chips the bank would not take back; they stay with the table.
    Decimal unpaid_;

    // A sit-and-go: started once every seat was taken; its blind level and when it began.
    bool tournamentStarted_ = false;
    int level_ = 0;
    int64_t levelStarted_ = 0;
    Decimal entriesHeld_;

    std::optional<TimerId> stepTimer_;
    std::optional<TimerId> turnTimer_;
    std::optional<TimerId> botTimer_;
    std::optional<TimerId> fillTimer_;
};

}  // namespace holdem
