// Who sits where: players taking a seat with the chips they bring, coming back to it, standing up
// with what is left, and the computer players of play-now tables.
#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "holdem/Chips.h"
#include "holdem/ProfileProperty.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "net/ServiceFrameCodec.h"

namespace holdem {
namespace {
// Bots take these in turn by their number: 1 is Asha, 12 is Samir and 13 is Asha again.
constexpr std::array<const char*, 12> BotNames = {"Asha",  "Vikram", "Meera", "Kabir", "Isha",  "Arjun",
                                                  "Priya", "Rohan",  "Tara",  "Dev",   "Naina", "Samir"};
// A computer player sits down with this many big blinds, within the table's buy-in limits.
constexpr int64_t BotBigBlinds = 100;
// A private table's cash players bring this many big blinds (as the client shows them).
constexpr int64_t PrivateTableBigBlinds = 100;

// An amount may arrive as a JSON number or as text holding one; any other kind gives nullopt,
// which BuyInOf turns into a refusal.
std::optional<Decimal> AmountOf(const JsonValue& value) {
    if (value.IsNumber()) return value.AsDecimal();
    if (const auto text = value.AsString()) return Decimal::ParseLoose(*text);
    return std::nullopt;
}
}  // namespace

// Actor 0 marks a seat without a connection, so it is rejected first; otherwise it would match the
// first such taken seat.
int TexasHoldemPlugin::SeatOfActor(int actor) const {
    if (actor == 0) return -1;
    for (size_t index = 0; index < seats_.size(); ++index) {
        if (seats_[index].Taken && seats_[index].Actor == actor) return static_cast<int>(index);
    }
    return -1;
}

// Finds the seat even while its connection is lost, which is how SeatPlayer recognises a returning
// player. Bots are skipped because they all carry the one bot account.
int TexasHoldemPlugin::SeatOfAccount(const std::string& account) const {
    for (size_t index = 0; index < seats_.size(); ++index) {
        if (seats_[index].Taken && !seats_[index].Bot && seats_[index].Account == account) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Someone whose connection is lost has actor 0 and does not count, so bots are not brought in for
// a table of absent players.
bool TexasHoldemPlugin::HasHumans() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const Seat& seat) { return seat.Taken && !seat.Bot && seat.Actor != 0; });
}

// The checks run from cheap to binding: own seat, other tables, amount, free seat, then the claim
// and the payment. The newcomer's seat is written only once the bank has paid, so a refusal leaves
// no half-filled seat behind.
void TexasHoldemPlugin::SeatPlayer(const RoomPlayer& player) {
    const int actor = player.ActorNumber;
    const std::string& account = player.UserId;
    if (const int seat = SeatOfAccount(account); seat >= 0) {
        // The account's seat is held but has no connection: the player resumes it with the chips
        // already there, and no second buy-in is taken.
        if (seats_[static_cast<size_t>(seat)].Actor == 0) return TakeBack(seat, actor);
        Refuse(actor, "a second connection of an account already at this table");
        return SendTo(actor, Handler::AlreadyPlaying, JsonValue::FromBool(true));
    }
    if (const auto elsewhere = directory_.SeatedAt(account)) {
        Refuse(actor, "an account that plays in room " + ServiceFrameCodec::Printable(*elsewhere));
        return SendTo(actor, Handler::AlreadyPlaying, JsonValue::FromBool(true));
    }
    std::string why;
    const std::optional<Decimal> amount = BuyInOf(player, why);
    if (!amount) {
        Refuse(actor, "a player who cannot sit down: " + why);
        return SendTo(actor, Handler::LowFund, JsonValue::FromBool(true));
    }
    const std::vector<RoomPlayer> players = room_.Players();
    // Only active players count, so somebody who has dropped out of the room does not stop the
    // newcomer from being alone.
    const bool alone =
        std::count_if(players.begin(), players.end(), [](const RoomPlayer& other) { return !other.IsInactive; }) <= 1;
    const int index = SeatForPlayer(alone);
    if (index < 0) {
        // SeatWaitingPlayers calls in here again, so the search keeps an actor from queueing
        // twice. Nothing has been claimed or paid yet, so a waiting player has no chips at this
        // table.
        if (std::find(waiting_.begin(), waiting_.end(), actor) == waiting_.end()) waiting_.push_back(actor);
        Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": actor ", actor,
                  " waits for a seat");
        return Welcome(actor);
    }
    // Another table, on another thread, may have seated the account since it was looked up.
    if (const auto elsewhere = directory_.Claim(account, config_.Room)) {
        Refuse(actor, "an account that plays in room " + ServiceFrameCodec::Printable(*elsewhere));
        return SendTo(actor, Handler::AlreadyPlaying, JsonValue::FromBool(true));
    }
    // The claim comes before the payment, so a refused payment has just the claim to undo. Without
    // the Unseat the account would stay marked as playing here and be turned away elsewhere.
    if (!directory_.Bank().BuyIn(account, config_.Chips, *amount, config_.Room)) {
        directory_.Unseat(account, config_.Room);
        Refuse(actor, "a player whose account would not pay the buy-in of " + amount->ToString());
        return SendTo(actor, Handler::LowFund, JsonValue::FromBool(true));
    }
    const JsonValue* profileText = player.CustomProperties.Find("profile");
    const auto text = profileText ? profileText->AsString() : std::nullopt;
    const std::optional<ProfileProperty> profile = text ? Json::Read<ProfileProperty>(*text) : std::nullopt;

    Seat& seat = seats_[static_cast<size_t>(index)];
    // Clears whatever the seat's last occupant left in it before the new player's values go in.
    seat = Seat{};
    seat.Taken = true;
    seat.Account = account;
    seat.UserId = account;
    seat.Name = profile && !profile->UserName.empty() ? profile->UserName : "Player";
    seat.Actor = actor;
    // The fee of a sit-and-go does not become chips: with a fee of 50 and the default settings the
    // player starts with 1500, while the 50 is remembered for a refund and added to the entries
    // held.
    if (config_.SitAndGo) {
        seat.EntryPaid = *amount;
        seat.Stack = directory_.Settings().SitAndGoStack;
        entriesHeld_ += *amount;
    } else {
        seat.Stack = *amount;
    }
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": actor ", actor, " sits on seat ",
              index, " with ", *amount);
    // Welcome and the record for the others both follow the filling of the seat. The newcomer gets
    // the whole seating here and is therefore left out of the announcement below.
    Welcome(actor);
    const JsonValue announced = Text(PlayerRecord(index));
    for (const RoomPlayer& other : players) {
        if (other.ActorNumber != actor) SendTo(other.ActorNumber, Handler::NewPlayer, announced);
    }
    ScheduleHand(directory_.Settings().HandStartMicros);
    ScheduleBots();
}

// Returns the whole chips a player sits down with, or nullopt with the reason in why. With a
// minimum of 200, a maximum of 1000 and a big blind of 10, a wish for 1500 brings 1000, and one
// for 150 is refused rather than raised.
std::optional<Decimal> TexasHoldemPlugin::BuyInOf(const RoomPlayer& player, std::string& why) const {
    if (player.UserId.empty()) {
        why = "no account";
        return std::nullopt;
    }
    if (config_.SitAndGo) return config_.EntryFee;
    std::optional<Decimal> amount;
    const JsonValue* chosen = player.CustomProperties.Find("selectedBuyIn");
    // A choice that is present but unreadable ends in a refusal; the profile is consulted only
    // when there is no choice or it is null.
    if (chosen && !chosen->IsNull()) {
        amount = AmountOf(*chosen);
        if (!amount) why = "\"selectedBuyIn\" is not an amount";
    } else {
        const JsonValue* profileText = player.CustomProperties.Find("profile");
        const auto text = profileText ? profileText->AsString() : std::nullopt;
        const std::optional<ProfileProperty> profile = text ? Json::Read<ProfileProperty>(*text) : std::nullopt;
        if (!profile) {
            why = "no \"selectedBuyIn\" and no readable \"profile\"";
        } else if (config_.Chips == ChipKind::Cash) {
            amount = profile->CashPoints;
            // With a big blind of 2 the cap is 200: a balance of 5000 brings 200, a balance of 150
            // brings all 150.
            if (config_.PrivateTable)
                amount = std::min(*amount, config_.Rules.BigBlind * Decimal(PrivateTableBigBlinds));
        } else {
            amount = Decimal::ParseLoose(profile->Score);
            if (!amount) why = "the profile's Score is not an amount";
        }
    }
    if (!amount) return std::nullopt;
    Decimal brought = Chips::Whole(*amount);
    // A maximum of zero means the table sets none; MaxStack still applies below.
    if (!config_.MaxBuyIn.IsZero()) brought = std::min(brought, config_.MaxBuyIn);
    brought = std::min(brought, Decimal(TableConfig::MaxStack));
    const Decimal least = std::max(config_.MinBuyIn, config_.Rules.BigBlind);
    // The zero test matters when both the minimum and the big blind are zero, since zero would
    // then pass the first comparison.
    if (brought < least || brought.IsZero()) {
        why = "brings " + brought.ToString() + ", below the table's " + least.ToString();
        return std::nullopt;
    }
    return brought;
}

// Returns a seat that can be filled now, or -1 when the player has to wait. It may make a bot
// stand up on the way, even when the answer is -1.
int TexasHoldemPlugin::SeatForPlayer(bool aloneInRoom) {
    if (config_.SitAndGo && tournamentStarted_) return -1;
    const auto free = [&](int index) {
        const Seat& seat = seats_[static_cast<size_t>(index)];
        // A seat whose player left during a hand stays Dealt and still belongs to that hand, so it
        // is not given out yet.
        return !seat.Taken && !seat.Dealt;
    };
    // A player alone in the room sits first at seat number 0, where its client seats it.
    if (aloneInRoom) {
        // A bot that was dealt in can leave seat 0 still blocked by its hand; the search then goes
        // on to the other seats.
        if (seats_[0].Taken && seats_[0].Bot) StandUp(0, "makes room for a player");
        if (free(0)) return 0;
    }
    for (int index = 0; index < config_.Seats; ++index) {
        if (free(index)) return index;
    }
    // A full table: a computer player out of the hand makes room at once, one in it after the hand.
    for (bool dealt : {false, true}) {
        for (int index = 0; index < config_.Seats; ++index) {
            const Seat& seat = seats_[static_cast<size_t>(index)];
            if (!seat.Taken || !seat.Bot || seat.Dealt != dealt) continue;
            StandUp(index, "makes room for a player");
            // In the first pass the bot was not dealt in, so its seat is free at once. In the
            // second the seat may still be Dealt, and -1 sends the player to the waiting list.
            // Either way a single bot gives way here.
            return free(index) ? index : -1;
        }
    }
    return -1;
}

// Brings one client up to date: table and seating first, then the running hand and its pots if
// there is one. Players waiting without a seat get it too.
void TexasHoldemPlugin::Welcome(int actor) {
    SendTo(actor, Handler::TableInfo, Text(TableRecord()));
    SendTo(actor, Handler::PlayerInfo, Text(SeatingRecord()));
    if (!hand_) return;
    SendResume(actor);
    const std::vector<PotAmountCollection> pots = PotsRecord();
    if (!pots.empty()) SendTo(actor, Handler::PotAmountCollection, Text(pots));
}

// Reattaches a held seat to a new connection. The pending reconnect timer is cancelled first, as
// it belongs to the lost connection.
void TexasHoldemPlugin::TakeBack(int index, int actor) {
    Seat& seat = seats_[static_cast<size_t>(index)];
    Cancel(seat.Reconnect);
    seat.Actor = actor;
    seat.Background = false;
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": the player of seat ", index,
              " is back as actor ", actor);
    Welcome(actor);
    // Cards go out again only to a seat still in the hand; one that folded or was not dealt in has
    // none to play.
    if (hand_ && seat.Dealt && !hand_->HasFolded(index)) SendCardsTo(actor);
}

// Empties a seat and settles its chips. A seat no longer taken returns at once, so a repeated call
// cannot pay twice.
void TexasHoldemPlugin::StandUp(int index, const std::string& why) {
    Seat& seat = seats_[static_cast<size_t>(index)];
    if (!seat.Taken) return;
    // Read before the withdrawal can change the hand; the same figure is paid back, announced and
    // logged.
    const Decimal stack = StackAt(index);
    // No longer at the table: nothing the hand does from here on pays this seat.
    seat.Taken = false;
    Cancel(seat.Reconnect);
    if (hand_ && seat.Dealt && !hand_->HasFolded(index)) Withdraw(index);
    // A cash-out returns the stack, but a sit-and-go that has not started returns the fee: 50 paid
    // for 1500 chips gives 50 back. Once it has started nothing is returned, and the fee stays
    // among the entries held.
    if (!config_.SitAndGo) {
        PayBack(seat, stack);
    } else if (!tournamentStarted_) {
        entriesHeld_ -= seat.EntryPaid;
        PayBack(seat, seat.EntryPaid);
    }
    LeavePlayer left;
    left.ActorNr = seat.Actor;
    left.UserId = seat.UserId;
    left.UserName = seat.Name;
    left.ActorScore = stack.ToInt64().value_or(0);
    left.DbUserId = seat.UserId;
    left.IsBot = seat.Bot;
    left.Position = config_.PositionOf(index);
    SendToAll(Handler::PlayerLeave, Text(left));
    // Bots sit down without a claim in the directory, so there is none to release for them.
    if (!seat.Bot) directory_.Unseat(seat.Account, config_.Room);
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": seat ", index, " (",
              seat.Bot ? "computer player" : "player", ") ", why, " with ", stack);
    // Cleared last because the leave record and the refund above read these fields. Dealt is left
    // alone, which keeps the seat closed to newcomers while its hand needs it.
    seat.Stack = Decimal();
    seat.EntryPaid = Decimal();
    seat.Actor = 0;
}

// Amounts of zero or less skip the bank. What the bank does not accept is added to unpaid_, so the
// chips stay accounted for at the table.
void TexasHoldemPlugin::PayBack(Seat& seat, const Decimal& amount) {
    if (amount <= Decimal()) return;
    if (!directory_.Bank().CashOut(seat.Account, config_.Chips, amount, config_.Room)) {
        Log::Error("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": ", amount,
                   " could not be paid back to its account; the table keeps it");
        unpaid_ += amount;
    }
}

void TexasHoldemPlugin::SeatWaitingPlayers() {
    std::vector<int> waiting;
    // The list is emptied before the loop because SeatPlayer may add an actor to it again. Those
    // who still find no seat keep their order, and those gone or inactive drop out.
    waiting.swap(waiting_);
    for (const int actor : waiting) {
        const std::optional<RoomPlayer> player = room_.FindPlayer(actor);
        if (player && !player->IsInactive) SeatPlayer(*player);
    }
}

void TexasHoldemPlugin::ScheduleBots() {
    const TexasHoldemSettings& settings = directory_.Settings();
    // A fill timer already running is left to finish, so further arrivals do not push the bots
    // back.
    if (!config_.PlayNow || settings.BotAccount.empty() || fillTimer_ || !HasHumans()) return;
    const auto seated = std::count_if(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Taken; });
    if (seated < std::min(settings.BotFillTo, config_.Seats))
        After(fillTimer_, settings.BotFillMicros, &TexasHoldemPlugin::FillWithBots);
}

// Counts again because seats may have changed during the wait. With a target of 6 at a table of 9
// seats, 2 taken seats ask for 4 bots; a table of 5 seats would ask for 3.
void TexasHoldemPlugin::FillWithBots() {
    if (!HasHumans()) return;
    const auto seated = std::count_if(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Taken; });
    const int wanted = std::min(directory_.Settings().BotFillTo, config_.Seats) - static_cast<int>(seated);
    if (wanted > 0) AddBots(wanted);
}

// Seats up to count bots and returns how many really sat down, which is fewer when seats or the
// account's chips run out.
int TexasHoldemPlugin::AddBots(int count) {
    const std::string& account = directory_.Settings().BotAccount;
    if (account.empty() || config_.SitAndGo) {
        Log::Warning("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room),
                     account.empty() ? ": no account for computer players" : ": no computer players at a sit-and-go");
        return 0;
    }
    Decimal stack = config_.Rules.BigBlind * Decimal(BotBigBlinds);
    stack = std::max(stack, config_.MinBuyIn);
    // The maximum is applied after the minimum and so wins over it. A big blind of 10 gives 1000
    // chips; a minimum of 2000 lifts that to 2000, a maximum of 500 cuts it to 500.
    if (!config_.MaxBuyIn.IsZero()) stack = std::min(stack, config_.MaxBuyIn);
    stack = std::min(stack, Decimal(TableConfig::MaxStack));
    int added = 0;
    for (int index = 0; index < config_.Seats && added < count; ++index) {
        Seat& seat = seats_[static_cast<size_t>(index)];
        if (seat.Taken || seat.Dealt) continue;
        // Each bot draws the same stack from the same account, so one refusal ends the filling;
        // bots seated before it stay.
        if (!directory_.Bank().BuyIn(account, config_.Chips, stack, config_.Room)) break;
        // Taken only after the payment, so a refusal uses up no number. It keeps the user ids
        // apart where the account and even the name repeat.
        const int number = nextBot_++;
        seat = Seat{};
        seat.Taken = true;
        seat.Bot = true;
        seat.Account = account;
        seat.UserId = "bot-" + std::to_string(number);
        seat.Name = BotNames[static_cast<size_t>(number - 1) % BotNames.size()];
        seat.Stack = stack;
        ++added;
        SendToAll(Handler::NewPlayer, Text(PlayerRecord(index)));
    }
    if (added > 0) {
        Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": ", added,
                  " computer players sat down with ", stack, " each");
        ScheduleHand(directory_.Settings().HandStartMicros);
    }
    return added;
}

}  // namespace holdem
