// One hand from the blinds to the winners, and the reset between hands: the events go out in the
// order the client draws them (seating, blinds, cards, turns and bets, the sweep with the pots and
// the board, the showdown's cards, the winners, the reset).
#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "holdem/BotPlayer.h"
#include "holdem/HandEvaluator.h"
#include "holdem/PotBuilder.h"
#include "holdem/PotSplitter.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "holdem/WinningCodition.h"
#include "net/ServiceFrameCodec.h"

namespace holdem {
namespace {
// A sit-and-go's blinds at each level, as multiples of the first; past the last, they double.
constexpr std::array<int64_t, 10> LevelMultipliers = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
// What a seat that won because everyone else folded shows.
constexpr const char* UncontestedReason = "Others folded";

// Levels count from 0. Level 9 is the last in the table with 32; level 10 gives 64 and level 11
// gives 128. Doubling stops once the value reaches 2 to the 40th, which keeps it far from
// overflowing 64 bits however long the tournament runs.
int64_t Multiplier(int level) {
    if (level < static_cast<int>(LevelMultipliers.size())) return LevelMultipliers[static_cast<size_t>(level)];
    int64_t multiplier = LevelMultipliers.back();
    for (int extra = static_cast<int>(LevelMultipliers.size()) - 1; extra < level && multiplier < (int64_t{1} << 40);
         ++extra) {
        multiplier *= 2;
    }
    return multiplier;
}

// The best hand of hold'em (any five of seven) or Omaha (two of the four hole cards).
std::optional<HandValue> ValueOf(const std::vector<Card>& hole, const std::vector<Card>& board) {
    // The number of hole cards tells the games apart, so it has to agree with the count StartHand
    // deals.
    if (hole.size() == 4) return HandEvaluator::EvaluateOmaha(hole, board);
    std::vector<Card> cards = hole;
    cards.insert(cards.end(), board.begin(), board.end());
    return HandEvaluator::Evaluate(cards);
}

std::vector<CommunityCards> ToRecords(std::span<const Card> cards) {
    std::vector<CommunityCards> records;
    for (Card card : cards) records.push_back({card.Suit(), card.Rank()});
    return records;
}
}  // namespace

// Works on a copy, so the configured blinds remain the first level and each level is multiplied
// from them, not from the level before.
HandRules TexasHoldemPlugin::CurrentRules() const {
    HandRules rules = config_.Rules;
    if (config_.SitAndGo) {
        const Decimal multiplier(Multiplier(level_));
        rules.SmallBlind = rules.SmallBlind * multiplier;
        rules.BigBlind = rules.BigBlind * multiplier;
    }
    return rules;
}

// Before a sit-and-go starts only the taken seats count; afterwards, and at other tables, two
// seats with chips are enough.
bool TexasHoldemPlugin::CanStartHand() const {
    const auto seated = std::count_if(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Taken; });
    // A sit-and-go starts when every seat is taken.
    if (config_.SitAndGo && !tournamentStarted_) return seated == config_.Seats;
    const auto withChips = std::count_if(seats_.begin(), seats_.end(),
                                         [](const Seat& seat) { return seat.Taken && seat.Stack > Decimal(); });
    return withChips >= 2;
}

void TexasHoldemPlugin::ScheduleHand(int64_t delayMicros) {
    // stepTimer_ also serves the pauses between streets, the showdown and the restart. A step
    // already pending therefore blocks a new hand, and repeated calls do not stack up.
    if (hand_ || stepTimer_ || !CanStartHand()) return;
    After(stepTimer_, delayMicros, &TexasHoldemPlugin::StartHand);
}

void TexasHoldemPlugin::StartHand() {
    // Checked again because players may have left during the delay since ScheduleHand.
    if (hand_ || !CanStartHand()) return;
    const int64_t now = room_.NowMicros();
    if (config_.SitAndGo) {
        if (!tournamentStarted_) {
            tournamentStarted_ = true;
            level_ = 0;
            levelStarted_ = now;
            Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": the sit-and-go starts");
        }
        // At least one microsecond, or a setting of zero would keep the loop below from ever
        // ending.
        const int64_t levelMicros = std::max<int64_t>(directory_.Settings().BlindLevelMicros, 1);
        // Catches up on all the levels that have passed, and moves the start by whole levels so
        // that the remainder counts on. With 5-minute levels and 12 minutes gone, the level rises
        // by two and 2 minutes of the next are already used. Doing this before the hand begins
        // keeps the blinds fixed while it is played.
        while (now - levelStarted_ >= levelMicros) {
            ++level_;
            levelStarted_ += levelMicros;
        }
    }
    std::vector<HandPlayer> players;
    std::vector<int> dealt;
    for (size_t index = 0; index < seats_.size(); ++index) {
        Seat& seat = seats_[index];
        // Dealt marks who takes part in this hand. Someone who sits down later is Taken but not
        // Dealt, and PayWinners leaves that stack alone.
        seat.Dealt = seat.Taken && seat.Stack > Decimal();
        seat.Hole.clear();
        if (!seat.Dealt) continue;
        players.push_back({static_cast<int>(index), seat.Stack});
        dealt.push_back(static_cast<int>(index));
    }
    button_ = DealerButton::Next(button_, dealt);
    // The seating first, with the stacks before the blinds and the button where it moved.
    SendToAll(Handler::PlayerInfo, Text(SeatingRecord()));
    // From here the hand keeps the running stacks; the seats' own are brought up to date in
    // PayWinners.
    hand_ = HoldemHand::Begin(CurrentRules(), players, button_);
    if (!hand_) {
        Log::Error("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": no hand could begin");
        for (Seat& seat : seats_) seat.Dealt = false;
        return;
    }
    ++handsPlayed_;
    board_.clear();
    returnedShown_ = false;
    deck_.Shuffle();
    // Nine seats with four cards each and five on the board need 41 cards, so a 52-card deck is
    // enough for the unchecked deals here and in DealStreet.
    const size_t holeCards = config_.Omaha ? 4 : 2;
    for (const int index : dealt) {
        for (size_t card = 0; card < holeCards; ++card)
            seats_[static_cast<size_t>(index)].Hole.push_back(*deck_.Deal());
    }

    std::vector<BootDetectionInfo> blinds;
    const BlindSeats& blindSeats = hand_->Blinds();
    for (const int index : {blindSeats.SmallBlind, blindSeats.BigBlind}) {
        const Seat& seat = seats_[static_cast<size_t>(index)];
        BootDetectionInfo blind;
        blind.ActorNr = seat.Actor;
        blind.UserId = seat.UserId;
        blind.DbUserId = seat.UserId;
        blind.PlayerState = "Active";
        blind.PlayerType = index == button_ ? "D" : "P";
        blind.IsBot = seat.Bot;
        blind.Position = config_.PositionOf(index);
        // The amount shown is the hand's own record of the seat's street bet, not the blind from
        // the rules.
        blind.BootAmountDeduct = static_cast<int32_t>(hand_->StreetBet(index).ToInt64().value_or(0));
        blind.IsBackground = seat.Background;
        blind.isSmallblind = index == blindSeats.SmallBlind;
        blind.isBigblind = index == blindSeats.BigBlind;
        blinds.push_back(blind);
    }
    SendToAll(Handler::BootAmount, Text(blinds));
    SendCards();
    // The hand's stage chooses what comes next, so nothing here assumes that a seat has a decision
    // left after the blinds.
    Advance();
}

// Drives the hand: StartHand, Act, Withdraw and DealStreet come here after changing it, and the
// stage picks the next step. Betting waits for a seat, a finished street and a showdown wait on
// stepTimer_, and an uncontested hand is paid at once, as there are no cards to look at.
void TexasHoldemPlugin::Advance() {
    if (!hand_) return;
    switch (hand_->Stage()) {
        case HandStage::Betting: return StartTurn();
        case HandStage::StreetOver:
            EndBetting();
            return After(stepTimer_, directory_.Settings().StreetMicros, &TexasHoldemPlugin::DealStreet);
        case HandStage::Showdown:
            EndBetting();
            ShowCards();
            return After(stepTimer_, directory_.Settings().ShowdownMicros, &TexasHoldemPlugin::PayWinners);
        case HandStage::Uncontested: EndBetting(); return PayWinners();
    }
}

// Needs a seat on turn, which is dereferenced unchecked, so Advance calls it in the betting stage
// only.
void TexasHoldemPlugin::StartTurn() {
    const int seat = *hand_->SeatToAct();
    turnStarted_ = room_.NowMicros();
    SendToAll(Handler::TurnStatus, Text(TurnRecord()));
    const TexasHoldemSettings& settings = directory_.Settings();
    // Computer players get this limit too, so a turn ends even if their own timer brings no
    // action.
    After(turnTimer_, settings.TurnMicros, &TexasHoldemPlugin::OnTurnTimeout);
    if (seats_[static_cast<size_t>(seat)].Bot) {
        // With a minimum of 500 and a maximum of 1500 the spread is 1000, and the remainder by
        // 1001 adds 0 to 1000, both ends included. A maximum below the minimum gives a spread of
        // 0, so the minimum is used; the + 1 then also prevents a division by zero.
        const int64_t spread = std::max<int64_t>(settings.BotThinkMaxMicros - settings.BotThinkMinMicros, 0);
        const int64_t think = settings.BotThinkMinMicros + static_cast<int64_t>(botRandom_() % (spread + 1));
        After(botTimer_, think, &TexasHoldemPlugin::OnBotTurn);
    }
}

void TexasHoldemPlugin::OnTurnTimeout() {
    if (!hand_ || !hand_->SeatToAct()) return;
    const int seat = *hand_->SeatToAct();
    // A seat that can check for free is not folded for being slow.
    const BettingType type = hand_->Options().CanCheck ? BettingType::Check : BettingType::Fold;
    Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": seat ", seat,
              " ran out of time: ", BettingTypeName(type));
    Act(seat, type, Decimal(), "the turn timer");
}

void TexasHoldemPlugin::OnBotTurn() {
    if (!hand_ || !hand_->SeatToAct()) return;
    const int seat = *hand_->SeatToAct();
    const Seat& bot = seats_[static_cast<size_t>(seat)];
    // The seat on turn may have changed hands since the timer was set.
    if (!bot.Bot) return;
    // Only what its own seat sees: its cards, the board and the turn.
    BotView view;
    view.Hole = bot.Hole;
    view.Board = board_;
    view.Options = hand_->Options();
    // SeatsInHand includes the computer player itself, hence the one less.
    view.Opponents = static_cast<int>(hand_->SeatsInHand().size()) - 1;
    view.Stack = hand_->Stack(seat);
    const BotDecision decision = BotPlayer::Decide(view, botRandom_);
    if (Act(seat, decision.Type, decision.Amount, "a computer player")) return;
    // Reached when the hand refused the decision: a check or fold ends the turn now instead of
    // leaving the table to wait for the turn timer.
    Act(seat, view.Options.CanCheck ? BettingType::Check : BettingType::Fold, Decimal(), "a computer player");
}

// Bets from clients, timeouts and computer players all pass through here, so they are checked and
// announced alike. False means the hand did not change; OnBet then gives the client its controls
// back.
bool TexasHoldemPlugin::Act(int seat, BettingType type, const Decimal& amount, const std::string& source) {
    if (!hand_) {
        log_.Write(room_.NowMicros(), LogLevel::Warning, "TexasHoldem: room ",
                   ServiceFrameCodec::Printable(config_.Room), ": refused ", BettingTypeName(type), " from ", source,
                   ": no hand under way");
        return false;
    }
    const ActionResult result = hand_->Act(seat, type, amount);
    if (!result.Accepted) {
        log_.Write(room_.NowMicros(), LogLevel::Warning, "TexasHoldem: room ",
                   ServiceFrameCodec::Printable(config_.Room), ": refused ", source, " on seat ", seat, ": ",
                   result.Refusal);
        // The timers are left running, so a refused action does not win the seat more time.
        return false;
    }
    // These must go before Advance, which may set the same timers for the next seat.
    Cancel(turnTimer_);
    Cancel(botTimer_);
    const std::string& userId = seats_[static_cast<size_t>(seat)].UserId;
    // Announces the type and amount the hand settled on, not the ones asked for.
    SendToAll(Handler::PlaceBet, Text(BetModel{userId, result.Amount, std::string(BettingTypeName(result.Type))}));
    if (result.Type == BettingType::Fold) {
        SendToAll(Handler::PlayerFold, Text(BetModel{userId, Decimal(), std::string(BettingTypeName(result.Type))}));
    }
    Advance();
    return true;
}

// Takes a seat out of the hand whether or not it is on turn. The caller must make sure a hand is
// under way, since hand_ is used unchecked.
void TexasHoldemPlugin::Withdraw(int seat) {
    // The turn and the stage are noted first, to tell afterwards whether the withdrawal moved the
    // hand on.
    const std::optional<int> onTurn = hand_->SeatToAct();
    const HandStage stage = hand_->Stage();
    if (!hand_->Withdraw(seat)) return;
    const std::string& userId = seats_[static_cast<size_t>(seat)].UserId;
    SendToAll(Handler::PlaceBet, Text(BetModel{userId, Decimal(), "Fold"}));
    SendToAll(Handler::PlayerFold, Text(BetModel{userId, Decimal(), "Fold"}));
    // The same seat still on turn, or the same pause between streets: the timers run on.
    if (hand_->Stage() == stage && hand_->SeatToAct() == onTurn) return;
    Cancel(turnTimer_);
    Cancel(botTimer_);
    // A withdrawal during the pause between streets can leave the hand uncontested. The pending
    // deal is dropped, and Advance pays the winner.
    Cancel(stepTimer_);
    Advance();
}

void TexasHoldemPlugin::EndBetting() {
    // Betting can end several times in a hand, and the hand may still report the same returned
    // bet, so the flag lets it be shown once. StartHand clears it.
    if (const std::optional<UncalledBet>& returned = hand_->ReturnedBet(); returned && !returnedShown_) {
        returnedShown_ = true;
        ReturnChipsModel back;
        back.Position = config_.PositionOf(returned->Seat);
        back.Score = hand_->Stack(returned->Seat).ToInt64().value_or(0);
        back.ReturnedChips = returned->Amount.ToInt64().value_or(0);
        SendToAll(Handler::ReturnChips, Text(back));
    }
    SendToAll(Handler::UpdatePotAmount, JsonValue::FromDecimal(hand_->Pot()));
    SendPots();
}

void TexasHoldemPlugin::DealStreet() {
    if (!hand_ || hand_->Stage() != HandStage::StreetOver) return;
    // An empty board gets the three flop cards, and each later street adds one.
    for (size_t card = 0, count = board_.empty() ? 3 : 1; card < count; ++card) board_.push_back(*deck_.Deal());
    hand_->StartNextStreet();
    SendToAll(Handler::CommunityCards, Text(BoardRecord()));
    // If the hand reports the street over again at once, Advance pauses and comes back here, so
    // the board still appears street by street.
    Advance();
}

void TexasHoldemPlugin::ShowCards() {
    const std::vector<int> showing = hand_->SeatsInHand();
    for (const RoomPlayer& player : room_.Players()) {
        if (player.IsInactive) continue;
        // A watcher without a seat gets a negative number, which matches no index, so every hand
        // in the showdown is sent to that player.
        const int viewer = SeatOfActor(player.ActorNumber);
        std::vector<PlayerCards> cards;
        for (const int index : showing) {
            // Its own cards a client already shows.
            if (index == viewer) continue;
            const Seat& seat = seats_[static_cast<size_t>(index)];
            PlayerCards shown;
            shown.ActorNr = seat.Actor;
            shown.Possition = config_.PositionOf(index);
            for (Card card : seat.Hole) shown.Cards.push_back({card.Suit(), card.Rank()});
            cards.push_back(std::move(shown));
        }
        if (!cards.empty()) SendTo(player.ActorNumber, Handler::PlayerCards, Text(cards));
    }
}

// Settles the hand: values the cards, builds the pots, splits each one, and only then updates the
// stacks and drops the hand. It runs from the showdown timer or straight from Advance when the
// others have folded.
void TexasHoldemPlugin::PayWinners() {
    if (!hand_) return;
    const bool showdown = hand_->Stage() == HandStage::Showdown;
    const std::vector<int> inHand = hand_->SeatsInHand();
    // Indexed by seat. Entries stay empty without a showdown, which later selects the uncontested
    // reason and leaves out the winning cards.
    std::vector<std::optional<HandValue>> values(seats_.size());
    if (showdown) {
        for (const int index : inHand)
            values[static_cast<size_t>(index)] = ValueOf(seats_[static_cast<size_t>(index)].Hole, board_);
    }
    // A board with cards on it means the flop was dealt, which is what allows a rake; a sit-and-go
    // takes none.
    const RakeRule rake{config_.SitAndGo ? Decimal() : config_.RakePercent, !board_.empty()};
    const PotLayout layout = PotBuilder::Build(hand_->Contributions());
    std::vector<Decimal> won(seats_.size());
    std::vector<WinnerInFo> winners;
    std::vector<int> winnerSeats;
    for (size_t number = 0; number < layout.Pots.size(); ++number) {
        const Pot& pot = layout.Pots[number];
        if (pot.Amount.IsZero()) continue;
        std::vector<int> best;
        if (showdown) {
            HandRank top = 0;
            // Only the pot's own seats compete, so a short all-in cannot win a side pot it did not
            // reach. A higher rank clears the list and an equal one joins it: ranks 500, 700 and
            // 700 leave the last two seats to share.
            for (const int index : pot.Seats) {
                const auto& value = values[static_cast<size_t>(index)];
                if (!value) continue;
                if (value->Rank > top) best.clear();
                if (value->Rank >= top) {
                    top = value->Rank;
                    best.push_back(index);
                }
            }
        } else {
            best = inHand;
        }
        const PotAward award = PotSplitter::Split(pot, best, button_, config_.Seats, rake);
        rake_ += award.Rake;
        for (const SeatWin& win : award.Wins) {
            // A seat can win several pots, so its winnings add up here while each pot gets its own
            // winner entry.
            won[static_cast<size_t>(win.Seat)] += win.Amount;
            const Seat& seat = seats_[static_cast<size_t>(win.Seat)];
            const auto& value = values[static_cast<size_t>(win.Seat)];
            WinnerInFo winner;
            winner.ActorNr = seat.Actor;
            winner.UserId = seat.UserId;
            winner.UserName = seat.Name;
            winner.DbUserId = seat.UserId;
            winner.IsBackground = seat.Background;
            winner.PlayerState = "Active";
            winner.PlayerType = win.Seat == button_ ? "D" : "P";
            winner.Position = config_.PositionOf(win.Seat);
            winner.WinAmount = win.Amount;
            winner.WinReason = value ? std::string(HandName(value->Category)) : UncontestedReason;
            winner.winLevel = value ? static_cast<int32_t>(value->Category) : 0;
            if (value) winner.WinningCards = ToRecords(value->Cards);
            // Pots beyond the last marker share that marker's number.
            winner.PotNumber = std::min(static_cast<int>(number), PotMarkers - 1);
            winners.push_back(std::move(winner));
            winnerSeats.push_back(win.Seat);
        }
    }
    for (size_t index = 0; index < seats_.size(); ++index) {
        Seat& seat = seats_[index];
        // The chips left behind plus the winnings from all pots make the new stack.
        if (seat.Taken && seat.Dealt) seat.Stack = hand_->Stack(static_cast<int>(index)) + won[index];
    }
    // A second pass, because a stack is final only after all the pots are added. A seat with two
    // winner entries shows the same total in both.
    for (size_t entry = 0; entry < winners.size(); ++entry) {
        winners[entry].ActorScore = seats_[static_cast<size_t>(winnerSeats[entry])].Stack;
    }
    // Nothing may read the hand after this; the stacks above were its last use.
    hand_.reset();
    Cancel(turnTimer_);
    Cancel(botTimer_);
    SendToAll(Handler::Winner, Text(winners));
    // With the hand gone, this pending step is what stops ScheduleHand from starting another while
    // the winners are shown.
    After(stepTimer_, directory_.Settings().RestartMicros, &TexasHoldemPlugin::Restart);
}

void TexasHoldemPlugin::Restart() {
    const TexasHoldemSettings& settings = directory_.Settings();
    for (size_t index = 0; index < seats_.size(); ++index) {
        Seat& seat = seats_[index];
        seat.Dealt = false;
        seat.Hole.clear();
        if (!seat.Taken) continue;
        const int number = static_cast<int>(index);
        if (config_.SitAndGo) {
            // An empty stack ends a sit-and-go for the seat. At other tables a computer player
            // leaves once it is below the big blind, while a person without chips, or above the
            // winnings limit, is sent a notice and keeps the seat here.
            if (seat.Stack.IsZero()) StandUp(number, "is out of the tournament");
        } else if (seat.Bot && seat.Stack < config_.Rules.BigBlind) {
            StandUp(number, "has too few chips to go on");
        } else if (!seat.Bot && seat.Stack.IsZero() && seat.Actor != 0) {
            SendTo(seat.Actor, Handler::LowFund, JsonValue::FromBool(true));
        } else if (!seat.Bot && !config_.WinningsLimit.IsZero() && seat.Stack > config_.WinningsLimit &&
                   seat.Actor != 0) {
            SendTo(seat.Actor, Handler::FundExceed, JsonValue::FromBool(true));
        }
    }
    board_.clear();
    if (config_.SitAndGo && tournamentStarted_) {
        // Counted after the seats without chips have stood up. If nobody is left, FinishTournament
        // gets -1 and pays no prize.
        const auto left = std::count_if(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Taken; });
        if (left <= 1) {
            const auto winner = std::find_if(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.Taken; });
            FinishTournament(winner == seats_.end() ? -1 : static_cast<int>(winner - seats_.begin()));
        }
    }
    SendToAll(Handler::RestartGame, JsonValue::FromBool(true));
    SeatWaitingPlayers();
    ScheduleBots();
    // Comes last because it checks the seats at once, and waiting players may just have filled
    // some.
    ScheduleHand(settings.HandStartMicros);
}

void TexasHoldemPlugin::FinishTournament(int winner) {
    if (winner >= 0) {
        Seat& seat = seats_[static_cast<size_t>(winner)];
        SendToAll(Handler::TournamentOver, JsonValue::FromString(seat.UserId));
        Decimal prize = config_.Prize;
        // The prize cannot exceed the fees collected: with 900 held and a prize of 1000, 900 is
        // paid. With 1000 held and a prize of 900, the other 100 goes to rake_ below.
        if (prize > entriesHeld_) {
            Log::Error("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": the prize ", prize,
                       " is more than the entry fees held, ", entriesHeld_, "; those are paid");
            prize = entriesHeld_;
        }
        entriesHeld_ -= prize;
        // Paid before StandUp frees the seat, while it still names the winner's account.
        PayBack(seat, prize);
        Log::Info("TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room), ": the sit-and-go is won by seat ",
                  winner, ", prize ", prize);
        StandUp(winner, "won the sit-and-go");
    }
    // What the entry fees leave over the prize is the house's.
    rake_ += entriesHeld_;
    entriesHeld_ = Decimal();
    // Clearing this makes CanStartHand wait for a full table again before the next sit-and-go.
    tournamentStarted_ = false;
    level_ = 0;
    button_ = -1;
}

}  // namespace holdem
