// The table's life in its room: players arriving, coming back, leaving and losing their
// connection, the events they raise, and the room's timers.
#include "holdem/TexasHoldemPlugin.h"

#include <algorithm>

#include "engine/Log.h"
#include "holdem/TableDirectory.h"
#include "net/ServiceFrameCodec.h"

namespace holdem {
namespace {
// Log lines a table writes about what its clients send, per window.
constexpr size_t LogLinesPerWindow = 20;
// Ten seconds in microseconds: log_ lets through at most 20 lines in each such window.
constexpr int64_t LogWindowMicros = 10'000'000;
// The computer players' random numbers are a stream of their own, so that their choices never
// change the order of the cards.
constexpr uint64_t BotStream = 0x9E3779B97F4A7C15;
}  // namespace

// The config parameter is moved from, so the later initialisers read config_ instead. That works
// because the header declares config_ before log_ and seats_, and members are built in declaration
// order.
TexasHoldemPlugin::TexasHoldemPlugin(RoomContext& room, TableDirectory& directory, TableConfig config, uint64_t seed)
    : room_(room),
      directory_(directory),
      config_(std::move(config)),
      log_("TexasHoldem: room " + ServiceFrameCodec::Printable(config_.Room), LogLinesPerWindow, LogWindowMicros),
      seats_(static_cast<size_t>(config_.Seats)),
      deck_(seed),
      botRandom_(seed ^ BotStream) {
    // The directory is handed the table itself, which is why the destructor has to take it out
    // again.
    directory_.Add(*this);
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), " is a ",
              config_.Omaha ? "pot-limit Omaha" : "hold'em", config_.SitAndGo ? " sit-and-go" : "", " table of ",
              config_.Seats, " seats, blinds ", config_.Rules.SmallBlind, "/", config_.Rules.BigBlind, ", ",
              config_.TableFor, " chips");
}

// The refunds are worked out while hand_ still exists, since both StackAt and the contributions
// read from it.
TexasHoldemPlugin::~TexasHoldemPlugin() {
    // A hand cut short is called off: every seat dealt in gets back what it put in.
    const std::vector<SeatContribution> putIn = hand_ ? hand_->Contributions() : std::vector<SeatContribution>{};
    for (size_t index = 0; index < seats_.size(); ++index) {
        Seat& seat = seats_[index];
        Decimal owed;
        // For a seat in the hand this is only what is left behind its bets. A player who began
        // with 100 and bet 30 has 70 here, and the loop below adds the 30 back.
        if (seat.Taken && !config_.SitAndGo) owed = StackAt(static_cast<int>(index));
        for (const SeatContribution& contribution : putIn) {
            // Taken is not asked for here, so a seat whose player left during the hand is still
            // owed what it had put in.
            if (contribution.Seat == static_cast<int>(index) && !config_.SitAndGo) owed += contribution.Amount;
        }
        // A tournament cut short pays back the entry fees of those still in it.
        if (seat.Taken && config_.SitAndGo) owed = seat.EntryPaid;
        // A sit-and-go's chips are not money; the held entry fees are, so each refund comes out of
        // that sum.
        if (config_.SitAndGo) entriesHeld_ -= owed;
        PayBack(seat, owed);
        if (seat.Taken && !seat.Bot) directory_.Unseat(seat.Account, config_.Room);
    }
    directory_.Remove(*this);
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), " closed after ", handsPlayed_,
              " hands, rake ", rake_);
}

void TexasHoldemPlugin::OnPlayerJoined(const RoomPlayer& player) { SeatPlayer(player); }

// A disconnect sets the seat's Actor to 0 and drops the player from waiting_, so someone returning
// after one is found by neither test and goes through SeatPlayer.
void TexasHoldemPlugin::OnPlayerRejoined(const RoomPlayer& player) {
    const int seat = SeatOfActor(player.ActorNumber);
    if (seat >= 0) {
        TakeBack(seat, player.ActorNumber);
    } else if (std::find(waiting_.begin(), waiting_.end(), player.ActorNumber) != waiting_.end()) {
        Welcome(player.ActorNumber);
    } else {
        SeatPlayer(player);
    }
}

void TexasHoldemPlugin::OnPlayerLeft(const RoomPlayer& player) {
    // Kept in the room as inactive, the player may still come back.
    if (player.IsInactive) return OnPlayerDisconnected(player);
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), player.ActorNumber), waiting_.end());
    const int seat = SeatOfActor(player.ActorNumber);
    // A player who really left gives up the seat at once, without the wait that a lost connection
    // gets.
    if (seat >= 0) StandUp(seat, "left the table");
}

void TexasHoldemPlugin::OnPlayerDisconnected(const RoomPlayer& player) {
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), player.ActorNumber), waiting_.end());
    const int index = SeatOfActor(player.ActorNumber);
    if (index < 0) return;
    Seat& seat = seats_[static_cast<size_t>(index)];
    // With no actor the seat stays Taken and keeps its chips, while SendTo skips it.
    seat.Actor = 0;
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": the player on seat ", index,
              " lost the connection; the seat waits ", directory_.Settings().ReconnectMicros / 1'000'000, " s");
    // A timer left from an earlier disconnect would otherwise still fire and cut the new wait
    // short.
    Cancel(seat.Reconnect);
    // The callback does not check whether the player is back, so whatever gives the seat a player
    // again must cancel this timer first. It clears its own slot before StandUp, because a timer
    // that has fired must not be cancelled later.
    seat.Reconnect = room_.StartTimer(directory_.Settings().ReconnectMicros, [this, index] {
        seats_[static_cast<size_t>(index)].Reconnect.reset();
        StandUp(index, "did not come back");
    });
}

void TexasHoldemPlugin::OnRaiseEvent(const RaisedEvent& event) {
    // The code comes from the client and may match no enumerator; such values, and handlers not
    // listed here, end in the default branch and change nothing.
    switch (static_cast<Handler>(event.Code)) {
        case Handler::PlaceBet: return OnBet(event.SenderActor, event.Content);
        case Handler::Send_TextMessage: return OnMessage(event.SenderActor, event.Content);
        case Handler::Send_Smiley: return OnSmiley(event.SenderActor, event.Content);
        case Handler::BackgroundForground: return OnBackground(event.SenderActor, event.Content);
        case Handler::SendChatMessage: return OnChatList(event.SenderActor, event.Content);
        default: Refuse(event.SenderActor, "event " + std::to_string(event.Code) + ", which a table does not take");
    }
}

Decimal TexasHoldemPlugin::ChipsHeld() const {
    // Stacks are left out at a sit-and-go, where they are tournament chips and not the table's
    // currency.
    if (config_.SitAndGo) return entriesHeld_ + rake_ + unpaid_;
    Decimal held = rake_ + unpaid_;
    // Chips that were bet have left the stacks, so the pot is counted beside them.
    if (hand_) held += hand_->Pot();
    for (size_t index = 0; index < seats_.size(); ++index) {
        if (seats_[index].Taken) held += StackAt(static_cast<int>(index));
    }
    return held;
}

int TexasHoldemPlugin::SeatOf(const std::string& userId) const {
    for (size_t index = 0; index < seats_.size(); ++index) {
        // Taken is tested first so that an id left over in an empty seat cannot match.
        if (seats_[index].Taken && seats_[index].UserId == userId) return static_cast<int>(index);
    }
    return -1;
}

Decimal TexasHoldemPlugin::StackAt(int seat) const {
    // An index outside the table gives zero, so the -1 that SeatOf returns for an unknown player
    // can be passed straight in.
    if (seat < 0 || seat >= config_.Seats) return Decimal();
    const Seat& taken = seats_[static_cast<size_t>(seat)];
    // Dealt is asked before Taken: during a hand Seat::Stack is out of date, and a seat left in
    // mid-hand still has its figures in the hand.
    if (hand_ && taken.Dealt) return hand_->Stack(seat);
    return taken.Taken ? taken.Stack : Decimal();
}

// The callback keeps a reference to the slot, so the slot must live as long as the timer; pass a
// member, not a local.
void TexasHoldemPlugin::After(std::optional<TimerId>& slot, int64_t delayMicros, void (TexasHoldemPlugin::*step)()) {
    Cancel(slot);
    slot = room_.StartTimer(delayMicros, [this, &slot, step] {
        // Emptied before the step runs, because the step may start the next timer in this same
        // slot. Clearing it afterwards would lose that new timer's id, and nothing could cancel
        // it.
        slot.reset();
        (this->*step)();
    });
}

// An empty slot is fine here, so callers need not check whether a timer is running.
void TexasHoldemPlugin::Cancel(std::optional<TimerId>& slot) {
    if (slot) room_.CancelTimer(*slot);
    slot.reset();
}

}  // namespace holdem
