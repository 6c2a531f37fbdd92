// Every recorded hand is one that a correct table logic would play: the amounts it asks for, takes
// and pays out follow from the bets before them, and no chip appears or vanishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "table/TableEvent.h"
#include "tests/support/HandRecorder.h"
#include "tests/support/TableFixture.h"

namespace {
// One seat in the books. A player is known by two ids: bets and turns name the account, while
// blinds, folds and winners name the room user, so both are kept. The balance leaves out what is
// already committed.
struct Seat {
    std::string dbId;
    std::string roomId;
    Decimal balance;
    Decimal committed;  // in the betting round under way
    bool folded = false;
};

// The table logic's books for one hand, kept from the events as they come; each check names the
// event line it fails on.
class Ledger {
public:
    explicit Ledger(const TableInfo& table) : bigBlind_(table.BigBlind) {}

    // Books one event and checks it against the state the earlier events left, so events must be
    // applied in recorded order. The record is dereferenced unchecked, which relies on the event
    // having decoded to the type its code calls for. Codes that are not listed change nothing.
    void Apply(const TableEvent& event, int line) {
        SCOPED_TRACE("line " + std::to_string(line));
        switch (event.Code) {
            case Handler::PlayerInfo:
            case Handler::NewPlayer:
                for (const PlayerInfo& player : *event.Get<std::vector<PlayerInfo>>()) Sit(player);
                break;
            case Handler::BootAmount: Blinds(*event.Get<std::vector<BootDetectionInfo>>()); break;
            case Handler::TurnStatus: Turn(*event.Get<TurnHandler>()); break;
            case Handler::PlaceBet: Bet(*event.Get<BetModel>()); break;
            case Handler::PlayerFold: Fold(event.Get<BetModel>()->UserId); break;
            case Handler::UpdatePotAmount: Sweep(event.Get<PotUpdate>()->PotAmount); break;
            case Handler::PotAmountCollection: Pots(*event.Get<std::vector<PotAmountCollection>>()); break;
            case Handler::ReturnChips: Return(*event.Get<ReturnChipsModel>()); break;
            case Handler::Winner: Pay(*event.Get<std::vector<WinnerInFo>>()); break;
            case Handler::RestartGame: NewHand(); break;
            case Handler::PlayerLeave: seats_.erase(event.Get<LeavePlayer>()->Position); break;
            case Handler::ForgroundData: Resume(*event.Get<ResumePlayer>()); break;
            default: break;
        }
    }

private:
    Decimal Committed() const {
        Decimal sum;
        for (const auto& [position, seat] : seats_) sum += seat.committed;
        return sum;
    }
    // Folded seats count too, since a bet made before folding still sets what the others owe. With
    // no bets it is zero.
    Decimal Highest() const {
        Decimal highest;
        for (const auto& [position, seat] : seats_) highest = std::max(highest, seat.committed);
        return highest;
    }
    // Chips in the middle plus the bets of the current round. An unmatched bet held back by a
    // sweep is in neither.
    Decimal Pot() const { return swept_ + Committed(); }
    // Returns a pointer into the map, which stays valid until that seat is erased. An unknown id
    // records a failure and gives null, so callers test the result before using it.
    Seat* ByAccount(const std::string& dbId) {
        for (auto& [position, seat] : seats_) {
            if (seat.dbId == dbId) return &seat;
        }
        ADD_FAILURE() << "no seat has account " << dbId;
        return nullptr;
    }
    Seat* ByRoomUser(const std::string& roomId) {
        for (auto& [position, seat] : seats_) {
            if (seat.roomId == roomId) return &seat;
        }
        ADD_FAILURE() << "no seat has room user " << roomId;
        return nullptr;
    }
    // The sum of pot and balances. Betting moves chips between the two, so the sum stays the same
    // and Resume can compare it.
    Decimal Chips() const {
        Decimal sum = Pot();
        for (const auto& [position, seat] : seats_) sum += seat.balance;
        return sum;
    }

    // Creates the seat, or overwrites the player and balance of one already at that position. The
    // committed amount is not touched, which is why no bets may be open at this point.
    void Sit(const PlayerInfo& player) {
        EXPECT_TRUE(Committed().IsZero()) << player.UserName << " seated during a betting round";
        Seat& seat = seats_[player.Position];
        seat.dbId = player.DbUserId;
        seat.roomId = player.UserId;
        seat.balance = *Decimal::FromDouble(player.ActorScore);
    }

    void Blinds(const std::vector<BootDetectionInfo>& entries) {
        for (const BootDetectionInfo& entry : entries) {
            // Entries without a blind may be listed, but must deduct nothing.
            if (!entry.isSmallblind && !entry.isBigblind) {
                EXPECT_EQ(entry.BootAmountDeduct, 0) << entry.UserId << " pays without a blind";
                continue;
            }
            Seat* seat = ByRoomUser(entry.UserId);
            if (!seat) continue;
            // The blind moves from the balance to the round's bets, so it counts towards what the
            // other seats owe.
            seat->balance -= entry.BootAmountDeduct;
            seat->committed += entry.BootAmountDeduct;
            EXPECT_GE(seat->balance, Decimal(0)) << entry.UserId;
        }
    }

    // Checks what a player is offered against the books. If the highest bet is 20 and the seat has
    // put in 5, it owes 15. With 100 left it may call, the minimum is 15 and the maximum 100. With
    // 10 left it may not call, and the minimum is the whole 10.
    void Turn(const TurnHandler& turn) {
        const auto found = seats_.find(turn.Position);
        // The iterator is used right below, so a missing seat has to end the check here.
        ASSERT_NE(found, seats_.end()) << "a turn for the empty seat " << turn.Position;
        const Seat& seat = found->second;
        EXPECT_EQ(seat.dbId, turn.DbUserId);
        EXPECT_FALSE(seat.folded) << "a turn for " << seat.dbId << ", who has folded";
        const Decimal owed = Highest() - seat.committed;
        // Owing the whole stack or more, the player may only go all in.
        EXPECT_EQ(turn.CanCall, owed > Decimal(0) && owed < seat.balance) << seat.dbId << " owes " << owed;
        EXPECT_TRUE(turn.CanAllIn) << seat.dbId;
        EXPECT_EQ(turn.CanCheck, owed.IsZero()) << seat.dbId << " owes " << owed;
        // The least the player may put in now: what is owed, or a big blind when nothing is.
        const Decimal least = owed.IsZero() ? bigBlind_ : std::min(owed, seat.balance);
        EXPECT_EQ(turn.minBet, least) << seat.dbId << " owes " << owed;
        EXPECT_EQ(turn.maxBet, seat.balance) << seat.dbId;
        EXPECT_EQ(turn.currentPotAmount, Pot()) << seat.dbId;
    }

    // Checks a bet against what is owed before moving any chips. A fold puts nothing in; the seat
    // is marked by the separate fold event, which goes to Fold.
    void Bet(const BetModel& bet) {
        Seat* seat = ByAccount(bet.UserId);
        if (!seat || bet.BetType == "Fold") return;
        const Decimal owed = Highest() - seat->committed;
        // What each kind of bet puts in, given what is owed.
        const std::map<std::string, bool> fits{
            {"Check", owed.IsZero() && bet.BetAmount.IsZero()},
            {"Call", bet.BetAmount == owed},
            {"Bet", owed.IsZero() && bet.BetAmount >= bigBlind_},
            {"Raise", bet.BetAmount > owed},
            {"AllIn", bet.BetAmount == seat->balance},
        };
        const auto kind = fits.find(bet.BetType);
        EXPECT_TRUE(kind != fits.end() && kind->second) << bet.UserId << ": " << bet.BetType << " of " << bet.BetAmount
                                                        << " while " << owed << " is owed";
        EXPECT_LE(bet.BetAmount, seat->balance) << bet.UserId << " bets more than it has";
        // The chips move even if a check above failed, since those checks do not stop the
        // function.
        seat->balance -= bet.BetAmount;
        seat->committed += bet.BetAmount;
    }

    void Fold(const std::string& roomId) {
        if (Seat* seat = ByRoomUser(roomId)) seat->folded = true;
    }

    // The part of the round's highest bet that nobody matched, and whose it is; zero when the
    // highest bet is matched.
    Decimal Unmatched(int& owner) const {
        Decimal second;
        const Decimal highest = Highest();
        int atHighest = 0;
        for (const auto& [position, seat] : seats_) {
            if (seat.committed == highest && !highest.IsZero()) {
                ++atHighest;
                owner = position;
            } else {
                // If only one seat has bet, this stays zero and the whole bet counts as unmatched.
                second = std::max(second, seat.committed);
            }
        }
        return atHighest == 1 ? highest - second : Decimal();
    }

    // The round's bets go to the middle; what no one matched goes back with event 22, before the
    // sweep or after it.
    void Sweep(const std::optional<Decimal>& amount) {
        // A local owner keeps unmatchedSeat_ intact when nothing is unmatched, because Unmatched
        // may write to it even then.
        int owner = -1;
        if (const Decimal unmatched = Unmatched(owner); !unmatched.IsZero()) {
            unmatched_ = unmatched;
            unmatchedSeat_ = owner;
        }
        // Bets of 100 and 60 add 160 - 40 = 120 to the middle, and the 40 waits for Return. If the
        // chips went back before the sweep, Return has already lowered the bet and unmatched_ is
        // zero, so all that is committed goes in. This must come before the bets are cleared.
        swept_ += Committed() - unmatched_;
        for (auto& [position, seat] : seats_) seat.committed = 0;
        // An event without an amount still sweeps the bets, but has nothing to compare.
        if (amount) {
            EXPECT_EQ(*amount, swept_) << "the pot leaves out only the unmatched bet";
        }
    }

    // The main pot and the side pots must add up to what was swept; bets still in front of the
    // seats are not part of it.
    void Pots(const std::vector<PotAmountCollection>& pots) {
        Decimal sum;
        for (const PotAmountCollection& pot : pots) sum += pot.PotValue;
        EXPECT_EQ(sum, swept_);
    }

    // Works in either order with Sweep. Open bets mean the sweep is still to come, so the
    // unmatched part is worked out here and taken off the bet. Otherwise Sweep has already stored
    // the amount and the seat.
    void Return(const ReturnChipsModel& returned) {
        if (!Committed().IsZero()) {
            // Before the sweep: the unmatched part leaves the bet in front of its seat.
            unmatched_ = Unmatched(unmatchedSeat_);
            ASSERT_FALSE(unmatched_.IsZero()) << "chips returned while every bet is matched";
            seats_[unmatchedSeat_].committed -= unmatched_;
        }
        EXPECT_EQ(returned.Position, unmatchedSeat_);
        // The event carries whole numbers, which are turned into decimals to compare with the
        // books.
        EXPECT_EQ(Decimal(returned.ReturnedChips), unmatched_);
        const auto found = seats_.find(returned.Position);
        ASSERT_NE(found, seats_.end());
        found->second.balance += unmatched_;
        EXPECT_EQ(Decimal(returned.Score), found->second.balance);
        // Cleared so that a later sweep does not subtract it again and Pay sees nothing
        // outstanding.
        unmatched_ = 0;
    }

    // Ends the hand's money: the bets must be swept and any unmatched part returned first, or the
    // total paid could not equal the middle.
    void Pay(const std::vector<WinnerInFo>& winners) {
        EXPECT_TRUE(Committed().IsZero()) << "winners before the last bets were swept";
        EXPECT_TRUE(unmatched_.IsZero()) << "an unmatched bet of " << unmatched_ << " was never returned";
        Decimal paid;
        for (const WinnerInFo& winner : winners) {
            paid += winner.WinAmount;
            if (Seat* seat = ByRoomUser(winner.UserId)) seat->balance += winner.WinAmount;
        }
        EXPECT_EQ(paid, swept_) << "the winners share the whole pot";
        swept_ = 0;
    }

    // Balances carry over to the next hand; the folded marks are what gets reset.
    void NewHand() {
        EXPECT_TRUE(swept_.IsZero() && Committed().IsZero()) << "a new hand with chips in the middle";
        for (auto& [position, seat] : seats_) seat.folded = false;
    }

    // The state sent back after the background holds the same chips; its pot is swept.
    void Resume(const ResumePlayer& resume) {
        // Taken before the seats are overwritten. A seat with 90 left and 10 bet counts 100
        // before, and again after as 90 in the balance and 10 in the pot.
        const Decimal before = Chips();
        for (const PlayerInfo& player : resume.actorlist) {
            Seat& seat = seats_[player.Position];
            seat.balance = *Decimal::FromDouble(player.ActorScore);
            seat.committed = 0;
        }
        swept_ = resume.potvalue;
        EXPECT_EQ(Chips(), before) << "the resumed table holds other chips";
        // Comes last, so the turn is checked against the restored balances and pot.
        Turn(resume.CurrentPlayerTurn);
    }

    Decimal bigBlind_;
    std::map<int, Seat> seats_;
    // Chips in the middle, without the bets of the round under way.
    Decimal swept_;
    // The part of a bet waiting to go back to unmatchedSeat_; zero when nothing is due.
    Decimal unmatched_;
    int unmatchedSeat_ = -1;
};

// Plays each fixture through its own ledger, so no chips carry over from one recording to the
// next.
TEST(RecordedHands, EachIsAHandATableLogicWouldPlay) {
    for (const char* name : {"heads_up_showdown.events", "local_fold.events", "nine_seat_hand.events",
                             "nine_seat_side_pots.events", "resume_after_background.events", "sitngo_start.events",
                             "tournament_won.events"}) {
        SCOPED_TRACE(name);
        const std::vector<RecordedTableEvent> events = TableFixture::LoadFixture(name);
        ASSERT_FALSE(events.empty());
        // Empty until the table description arrives, because the ledger needs the big blind from
        // it. A further description would start the books afresh.
        std::optional<Ledger> ledger;
        int line = 0;
        for (const RecordedTableEvent& recorded : events) {
            // Counts events from one, and is used to name the place of a failure.
            ++line;
            const TableEventDecoding decoded = TableEvent::Decode(recorded.Code, recorded.Content);
            ASSERT_TRUE(decoded.Event) << "line " << line << ": " << decoded.Failure;
            if (decoded.Event->Code == Handler::TableInfo) ledger.emplace(*decoded.Event->Get<TableInfo>());
            ASSERT_TRUE(ledger) << "line " << line << " comes before the table description";
            ledger->Apply(*decoded.Event, line);
        }
    }
}
}  // namespace

namespace {
// The fixtures are what the table logic plays from their scripts and seeds (poker-record-hand
// writes them), so they cannot drift from it.
TEST(RecordedHands, EachFixtureIsWhatTheTableLogicRecordsForItsSeed) {
    // Records each fixture again from its seed and compares the result with the checked-in file
    // byte for byte.
    for (const HandRecorder::Fixture& fixture : HandRecorder::Fixtures()) {
        SCOPED_TRACE(fixture.Name);
        std::string why;
        const std::optional<std::string> recorded = HandRecorder::Record(fixture.Name, fixture.Seed, why);
        ASSERT_TRUE(recorded) << why;
        // Binary mode keeps line endings as they are on disk. A file that cannot be opened reads
        // as empty text and so fails the comparison.
        std::ifstream file(TableFixture::FixturePath(fixture.Name + ".events"), std::ios::binary);
        // The extra parentheses around the first iterator stop this from being parsed as a
        // function declaration.
        const std::string checkedIn((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(*recorded, checkedIn) << "rewrite it: poker-record-hand --fixture " << fixture.Name << " --out FILE";
    }
    std::string why;
    // An unknown name must give no recording, and a reason that repeats the name.
    EXPECT_FALSE(HandRecorder::Record("no_such_hand", 1, why));
    EXPECT_NE(why.find("no_such_hand"), std::string::npos);
}
}  // namespace
