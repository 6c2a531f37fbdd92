/*
 * Runs the betting of one hand from the blinds to its last stage. Begin checks the input and the
 * constructor posts the blinds; after that Act, Withdraw and StartNextStreet change the state and
 * normally end in PassTurn, which alone picks the next seat or closes the betting. Chips go in
 * through PutIn, which also keeps the bet to match and the last full raise, and StopBetting gives
 * back what nobody called. Players stay sorted by seat, so stepping through the indexes modulo
 * their number goes clockwise.
 */
#include "holdem/HoldemHand.h"

#include <algorithm>

#include "engine/Log.h"
#include "holdem/Chips.h"
#include "holdem/PotBuilder.h"

namespace holdem {
namespace {
std::string Refusal(BettingType type, const std::string& why) {
    return std::string(BettingTypeName(type)) + ": " + why;
}
}  // namespace

std::optional<HoldemHand> HoldemHand::Begin(const HandRules& rules, std::vector<HandPlayer> players, int buttonSeat) {
    if (!Chips::IsWhole(rules.SmallBlind) || !Chips::IsWhole(rules.BigBlind) || rules.SmallBlind.IsZero() ||
        rules.SmallBlind > rules.BigBlind) {
        Log::Warning("Holdem: no hand with blinds ", rules.SmallBlind, "/", rules.BigBlind,
                     ": they must be whole chips, the small one above zero and at most the big one");
        return std::nullopt;
    }
    // Turn order relies on this sorting, and it puts equal seats side by side, so comparing with
    // the last seat is enough to find a duplicate.
    std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.Seat < b.Seat; });
    std::vector<Player> dealt;
    std::vector<int> seats;
    for (const HandPlayer& player : players) {
        if (!seats.empty() && seats.back() == player.Seat) {
            Log::Warning("Holdem: no hand with seat ", player.Seat, " dealt twice");
            return std::nullopt;
        }
        if (!Chips::IsWhole(player.Stack) || player.Stack.IsZero()) {
            Log::Warning("Holdem: no hand with a stack of ", player.Stack, " on seat ", player.Seat);
            return std::nullopt;
        }
        seats.push_back(player.Seat);
        Player seated;
        seated.Seat = player.Seat;
        seated.Stack = player.Stack;
        dealt.push_back(seated);
    }
    if (dealt.size() < 2 || std::find(seats.begin(), seats.end(), buttonSeat) == seats.end()) {
        Log::Warning("Holdem: no hand for ", dealt.size(), " players with the button on seat ", buttonSeat);
        return std::nullopt;
    }
    return HoldemHand(rules, std::move(dealt), DealerButton::Blinds(buttonSeat, seats));
}

HoldemHand::HoldemHand(const HandRules& rules, std::vector<Player> players, const BlindSeats& blinds)
    : rules_(rules), players_(std::move(players)), blinds_(blinds) {
    Player& small = players_[IndexOf(blinds_.SmallBlind)];
    // A stack shorter than the blind goes in whole, which leaves the seat all-in.
    PutIn(small, std::min(rules_.SmallBlind, small.Stack));
    Player& big = players_[IndexOf(blinds_.BigBlind)];
    PutIn(big, std::min(rules_.BigBlind, big.Stack));
    // Set outright because a short big blind leaves PutIn's figure too low.
    currentBet_ = rules_.BigBlind;
    // With blinds of 5 and 10 PutIn sees a raise of only 5, yet the first raise must be at least
    // 10.
    lastFullRaise_ = rules_.BigBlind;
    // With two players this is the button. Posting does not set Acted, so the big blind still gets
    // a turn when everyone just calls.
    PassTurn((IndexOf(blinds_.BigBlind) + 1) % players_.size());
}

std::optional<int> HoldemHand::SeatToAct() const {
    if (stage_ != HandStage::Betting) return std::nullopt;
    return players_[toAct_].Seat;
}

TurnOptions HoldemHand::Options() const {
    if (stage_ != HandStage::Betting) return {};
    return OptionsOf(toAct_);
}

// Everything is checked before the first change to the hand, so a refusal can return at any point
// above Accepted.
ActionResult HoldemHand::Act(int seat, BettingType type, const Decimal& amount) {
    ActionResult result;
    result.Type = type;
    if (stage_ != HandStage::Betting) {
        result.Refusal = Refusal(type, "no betting now");
        return result;
    }
    if (seat != players_[toAct_].Seat) {
        result.Refusal = Refusal(type, "seat " + std::to_string(seat) + " is not on turn");
        return result;
    }
    const TurnOptions options = OptionsOf(toAct_);
    Player& player = players_[toAct_];
    const auto offered = [&] {
        switch (type) {
            case BettingType::Bet: return options.CanBet;
            case BettingType::Check: return options.CanCheck;
            case BettingType::Call: return options.CanCall;
            case BettingType::Raise: return options.CanRaise;
            case BettingType::AllIn: return options.CanAllIn;
            case BettingType::Fold: return options.CanFold;
        }
        // Reached only by a value outside the enum, which is then refused as not offered.
        return false;
    }();
    if (!offered) {
        result.Refusal = Refusal(type, "not offered");
        return result;
    }
    switch (type) {
        case BettingType::Check:
        case BettingType::Fold: break;
        case BettingType::Call:
            // The amount must match exactly, so a call based on an outdated bet is refused.
            if (amount != options.CallAmount) {
                result.Refusal =
                    Refusal(type, amount.ToString() + " is not the amount to call " + options.CallAmount.ToString());
                return result;
            }
            result.Amount = options.CallAmount;
            break;
        case BettingType::Bet:
        case BettingType::Raise:
            // These are chips to add now, not the total bet of the street.
            if (!Chips::IsWhole(amount) || amount < options.SmallestRaise || amount > options.maxBet) {
                result.Refusal = Refusal(type, amount.ToString() + " is not whole chips from " +
                                                   options.SmallestRaise.ToString() + " to " +
                                                   options.maxBet.ToString());
                return result;
            }
            result.Amount = amount;
            break;
        case BettingType::AllIn: result.Amount = player.Stack; break;
    }

    result.Accepted = true;
    if (type == BettingType::Fold) {
        player.Folded = true;
    } else {
        // A check passes through here with an amount of zero and changes nothing.
        PutIn(player, result.Amount);
        // The options offer a call only to a stack above the call amount, so this renames a bet or
        // raise that took the last chip.
        if (player.Stack.IsZero()) result.Type = BettingType::AllIn;
    }
    player.Acted = true;
    // Taken after PutIn, so a raiser's own raise does not count later as a raise it has yet to
    // answer.
    player.BetWhenActed = currentBet_;
    PassTurn((toAct_ + 1) % players_.size());
    return result;
}

bool HoldemHand::Withdraw(int seat) {
    const size_t index = IndexOf(seat);
    // The index is tested first because IndexOf gives players_.size() for a seat not dealt in.
    if (index == players_.size() || players_[index].Folded || stage_ == HandStage::Uncontested) return false;
    players_[index].Folded = true;
    players_[index].Acted = true;
    if (stage_ == HandStage::Betting) {
        // If another seat leaves, the search starts at the seat on turn, which keeps the turn
        // unless the fold has left it nothing to decide.
        PassTurn(index == toAct_ ? (toAct_ + 1) % players_.size() : toAct_);
    } else if (SeatsInHand().size() == 1) {
        // The betting had already stopped in this stage, so any uncalled bet has been returned and
        // only the stage changes.
        stage_ = HandStage::Uncontested;
    }
    return true;
}

bool HoldemHand::StartNextStreet() {
    if (stage_ != HandStage::StreetOver) return false;
    // PassTurn sets StreetOver only before the river, so this never steps past River.
    street_ = static_cast<Street>(static_cast<int>(street_) + 1);
    // Total is left alone, because the pots are built from the chips of all streets.
    for (Player& player : players_) {
        player.StreetBet = Decimal();
        player.Acted = false;
        player.BetWhenActed = Decimal();
    }
    currentBet_ = Decimal();
    lastFullRaise_ = rules_.BigBlind;
    stage_ = HandStage::Betting;
    // The first seat after the button opens; with two players that is the big blind. If nobody can
    // bet, PassTurn goes straight to StreetOver or Showdown.
    PassTurn((IndexOf(blinds_.Button) + 1) % players_.size());
    return true;
}

void HoldemHand::PutIn(Player& player, Decimal amount) {
    player.Stack -= amount;
    player.StreetBet += amount;
    player.Total += amount;
    if (player.StreetBet > currentBet_) {
        const Decimal raise = player.StreetBet - currentBet_;
        // An all-in from 100 to 150 after a bet of 100 lifts the bet to match to 150 but leaves
        // the last full raise at 100.
        if (raise >= lastFullRaise_) lastFullRaise_ = raise;
        currentBet_ = player.StreetBet;
    }
}

void HoldemHand::PassTurn(size_t start) {
    // Tested before the search, which would find nothing for a lone seat to do and report the
    // street over instead.
    if (SeatsInHand().size() == 1) {
        stage_ = HandStage::Uncontested;
        StopBetting();
        return;
    }
    // Looks at each seat once, `start` included, so a seat can get the turn again if it is the
    // only one with something to decide.
    for (size_t step = 0; step < players_.size(); ++step) {
        const size_t index = (start + step) % players_.size();
        if (NeedsToAct(index)) {
            toAct_ = index;
            stage_ = HandStage::Betting;
            return;
        }
    }
    stage_ = street_ == Street::River ? HandStage::Showdown : HandStage::StreetOver;
    StopBetting();
}

// Called once the stage is set. Taking the amount out of Total as well keeps Pot() and
// Contributions() in step with the stacks.
void HoldemHand::StopBetting() {
    const auto uncalled = PotBuilder::Uncalled(Contributions());
    if (!uncalled) return;
    Player& player = players_[IndexOf(uncalled->Seat)];
    player.Stack += uncalled->Amount;
    player.StreetBet -= uncalled->Amount;
    player.Total -= uncalled->Amount;
    returned_ = uncalled;
}

size_t HoldemHand::IndexOf(int seat) const {
    for (size_t index = 0; index < players_.size(); ++index) {
        if (players_[index].Seat == seat) return index;
    }
    return players_.size();
}

const HoldemHand::Player* HoldemHand::Find(int seat) const {
    const size_t index = IndexOf(seat);
    return index < players_.size() ? &players_[index] : nullptr;
}

std::vector<int> HoldemHand::Seats() const {
    std::vector<int> seats;
    for (const Player& player : players_) seats.push_back(player.Seat);
    return seats;
}

std::vector<int> HoldemHand::SeatsInHand() const {
    std::vector<int> seats;
    for (const Player& player : players_) {
        if (!player.Folded) seats.push_back(player.Seat);
    }
    return seats;
}

Decimal HoldemHand::Stack(int seat) const {
    const Player* player = Find(seat);
    return player ? player->Stack : Decimal();
}

Decimal HoldemHand::StreetBet(int seat) const {
    const Player* player = Find(seat);
    return player ? player->StreetBet : Decimal();
}

bool HoldemHand::HasFolded(int seat) const {
    const Player* player = Find(seat);
    return player && player->Folded;
}

// A seat that gets an uncalled bet back has chips again and no longer counts as all-in.
bool HoldemHand::IsAllIn(int seat) const {
    const Player* player = Find(seat);
    return player && !player->Folded && player->Stack.IsZero();
}

Decimal HoldemHand::Pot() const {
    Decimal pot;
    // Folded seats are included: their chips stay in the pot.
    for (const Player& player : players_) pot += player.Total;
    return pot;
}

// Folded seats stay in the list with their flag set, since they paid in but cannot win.
std::vector<SeatContribution> HoldemHand::Contributions() const {
    std::vector<SeatContribution> contributions;
    for (const Player& player : players_) contributions.push_back({player.Seat, player.Total, player.Folded});
    return contributions;
}

}  // namespace holdem
