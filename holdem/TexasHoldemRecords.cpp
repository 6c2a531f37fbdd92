// The table as the clients read it: the records of the table events, built from the table's state.
// Where a record's member is a whole number by its type, the table's amounts (whole chips already)
// are cut to its range.
#include <algorithm>
#include <limits>

#include "engine/json/Json.h"
#include "holdem/PotBuilder.h"
#include "holdem/TexasHoldemPlugin.h"

namespace holdem {
namespace {
// Amounts outside the range are clamped, not wrapped: 3,000,000,000 becomes 2,147,483,647, and a
// negative amount becomes 0. An amount that does not convert to 64 bits also becomes 0.
int32_t Whole32(const Decimal& amount) {
    const int64_t whole = amount.ToInt64().value_or(0);
    return static_cast<int32_t>(std::clamp<int64_t>(whole, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

void TexasHoldemPlugin::SendTo(int actor, Handler code, const JsonValue& content) {
    // Actor 0 marks a computer player or a lost connection, so callers can pass any seat's Actor
    // without checking.
    if (actor != 0) room_.SendToActor(actor, static_cast<uint8_t>(code), content);
}

void TexasHoldemPlugin::SendToAll(Handler code, const JsonValue& content) {
    room_.SendToAll(static_cast<uint8_t>(code), content);
}

std::vector<::CommunityCards> TexasHoldemPlugin::BoardRecord() const {
    std::vector<::CommunityCards> board;
    for (Card card : board_) board.push_back({card.Suit(), card.Rank()});
    return board;
}

TableInfo TexasHoldemPlugin::TableRecord() const {
    // The blinds come from the rules in force now, not straight from config_.
    const HandRules rules = CurrentRules();
    TableInfo table;
    table.TableType = config_.TableType;
    table.BigBlind = rules.BigBlind;
    table.SmallBlind = rules.SmallBlind;
    // Positions are sent in the client's layout numbering, so the size given is that of the
    // layout, not the number of seats in use.
    table.MaxPlayer = config_.LayoutSeats;
    table.MaxPot = config_.WinningsLimit.ToDouble();
    // A running tournament counts as started between hands too, whereas the cards count as
    // distributed only while a hand exists.
    table.IsGameStarted = hand_.has_value() || tournamentStarted_;
    table.IsCardsDistributed = hand_.has_value();
    table.CommunityCards = BoardRecord();
    table.CrrentPot = hand_ ? Whole32(hand_->Pot()) : 0;
    table.TableFor = config_.TableFor;
    return table;
}

PlayerInfo TexasHoldemPlugin::PlayerRecord(int index) const {
    const Seat& seat = seats_[static_cast<size_t>(index)];
    const bool handDealt = std::any_of(seats_.begin(), seats_.end(), [](const Seat& other) { return other.Dealt; });
    // A player who sits down during a hand is shown as inactive until it is over. Between hands no
    // seat is dealt in, so everyone is active. HasFolded is reached only for seats that are in the
    // hand, or when no seat is marked as dealt.
    const bool outOfHand = (handDealt && !seat.Dealt) || (hand_ && hand_->HasFolded(index));
    PlayerInfo player;
    player.ActorNr = seat.Actor;
    player.DbUserId = seat.UserId;
    player.UserName = seat.Name;
    // StackAt gives the live stack during a hand, when Seat::Stack is not kept up to date.
    player.ActorScore = StackAt(index).ToDouble();
    player.Position = config_.PositionOf(index);
    player.UserId = seat.UserId;
    player.PlayerState = outOfHand ? "InActive" : "Active";
    // Before the first button is set button_ is -1, which matches no seat, so nobody is shown as
    // dealer.
    player.PlayerType = index == button_ ? "D" : "P";
    player.IsBackground = seat.Background;
    player.IsBot = seat.Bot;
    return player;
}

std::vector<PlayerInfo> TexasHoldemPlugin::SeatingRecord() const {
    std::vector<PlayerInfo> players;
    for (int index = 0; index < config_.Seats; ++index) {
        // A seat left during the hand drops out of the list at once, even while it is still marked
        // as dealt.
        if (seats_[static_cast<size_t>(index)].Taken) players.push_back(PlayerRecord(index));
    }
    return players;
}

TurnHandler TexasHoldemPlugin::TurnRecord() const {
    TurnHandler turn;
    // Position -1 tells the reader that nobody is on turn; it is what goes out between hands and
    // while no seat has to act.
    turn.Position = -1;
    if (!hand_ || !hand_->SeatToAct()) return turn;
    const int index = *hand_->SeatToAct();
    const Seat& seat = seats_[static_cast<size_t>(index)];
    const TurnOptions options = hand_->Options();
    turn.ActorNr = seat.Actor;
    turn.UserId = seat.UserId;
    turn.DbUserId = seat.UserId;
    turn.PlayerState = "Active";
    turn.PlayerType = index == button_ ? "D" : "P";
    turn.IsBot = seat.Bot;
    turn.Position = config_.PositionOf(index);
    turn.IsBackground = seat.Background;
    turn.CanCall = options.CanCall;
    turn.CanAllIn = options.CanAllIn;
    turn.CanCheck = options.CanCheck;
    turn.CanBet = options.CanBet;
    turn.CanRaise = options.CanRaise;
    turn.CanFold = options.CanFold;
    // Only the bets of the current street, not all the seat has put into the hand.
    turn.TotalDoneBetAmount = hand_->StreetBet(index);
    turn.minBet = options.minBet;
    turn.maxBet = options.maxBet;
    turn.currentPotAmount = options.currentPotAmount;
    turn.isBigblind = index == hand_->Blinds().BigBlind;
    turn.isSmallblind = index == hand_->Blinds().SmallBlind;
    return turn;
}

ResumePlayer TexasHoldemPlugin::ResumeRecord() const {
    ResumePlayer resume;
    resume.CommunityCard = BoardRecord();
    resume.actorlist = SeatingRecord();
    resume.CurrentPlayerTurn = TurnRecord();
    resume.potvalue = hand_ ? Whole32(hand_->Pot()) : 0;
    if (hand_ && hand_->SeatToAct()) {
        // The value sent is the whole seconds gone since the turn started: 7,900,000 microseconds
        // give 7. A start time ahead of the clock gives 0.
        resume.RemainTime = static_cast<int32_t>(std::max<int64_t>(room_.NowMicros() - turnStarted_, 0) / 1'000'000);
    }
    return resume;
}

std::vector<PotAmountCollection> TexasHoldemPlugin::PotsRecord() const {
    std::vector<PotAmountCollection> pots;
    if (!hand_) return pots;
    // While a street is bet, its bets lie in front of the seats, not yet in the pots.
    std::vector<SeatContribution> swept = hand_->Contributions();
    if (hand_->Stage() == HandStage::Betting) {
        // A seat that put in 20 on earlier streets and 10 on this one has contributed 30, and only
        // the 20 counts as swept. After the betting stage nothing is subtracted.
        for (SeatContribution& contribution : swept) contribution.Amount -= hand_->StreetBet(contribution.Seat);
    }
    const PotLayout layout = PotBuilder::Build(swept);
    Decimal total;
    // Summed before any pot is skipped or merged, so every entry carries the same full total.
    for (const Pot& pot : layout.Pots) total += pot.Amount;
    for (size_t number = 0; number < layout.Pots.size(); ++number) {
        // Before the first street's bets are swept in, the pots are empty and so is the list
        // returned.
        if (layout.Pots[number].Amount.IsZero()) continue;
        // Pots 0 to 8 get a marker each; the chips of pot 9 and later are added to the last entry,
        // so none go missing from the display.
        if (number >= PotMarkers) {
            pots.back().PotValue += layout.Pots[number].Amount;
            continue;
        }
        // The pot keeps its number from the layout, even when an empty pot before it was skipped.
        pots.push_back({layout.Pots[number].Amount, static_cast<int32_t>(number), Whole32(total)});
    }
    return pots;
}

void TexasHoldemPlugin::SendCards() {
    // Sent one player at a time because each message differs; a single broadcast would show
    // everyone the same cards.
    for (const RoomPlayer& player : room_.Players()) {
        if (!player.IsInactive) SendCardsTo(player.ActorNumber);
    }
}

void TexasHoldemPlugin::SendCardsTo(int actor) {
    // An actor with no seat, such as one still waiting, gets -1, which matches no index, so all
    // the cards it receives are placeholders.
    const int viewer = SeatOfActor(actor);
    std::vector<PlayerCards> cards;
    for (int index = 0; index < config_.Seats; ++index) {
        const Seat& seat = seats_[static_cast<size_t>(index)];
        // The hand is read without a check, so hand_ must be set whenever a seat is marked as
        // dealt. Folded seats are left out for every viewer, their own player included.
        if (!seat.Dealt || hand_->HasFolded(index)) continue;
        PlayerCards dealt;
        dealt.ActorNr = seat.Actor;
        dealt.Possition = config_.PositionOf(index);
        // One entry goes out per hole card, so the others learn how many cards a seat holds but
        // not which.
        for (Card card : seat.Hole) {
            // Another seat's cards are placeholders, which the client shows face down.
            dealt.Cards.push_back(index == viewer ? ::Card{card.Suit(), card.Rank()} : ::Card{});
        }
        cards.push_back(std::move(dealt));
    }
    if (!cards.empty()) SendTo(actor, Handler::PlayerCards, Text(cards));
}

void TexasHoldemPlugin::SendResume(int actor) { SendTo(actor, Handler::ForgroundData, Text(ResumeRecord())); }

void TexasHoldemPlugin::SendPots() {
    const std::vector<PotAmountCollection> pots = PotsRecord();
    // With no chips swept in yet nothing is sent, so clients never receive an empty pot list from
    // here.
    if (!pots.empty()) SendToAll(Handler::PotAmountCollection, Text(pots));
}

}  // namespace holdem
