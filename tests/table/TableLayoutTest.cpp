#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/ObjectRect.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "table/Bet_Raise_PopUp.h"
#include "tests/support/TableFixture.h"

namespace {
// What a part of the table is, for the few pairs that may share their place.
enum class Kind {
    Picture,
    Info,       // a text or a chip that stays while the hand is played
    DownCards,  // face down where the faces open (the local player's) or open at the showdown
    OpenCards,
    Message,    // the chat bubble and the line naming a winner's hand, which share a place
    Landing,    // a won amount or returned chips where they land, on the picture, for a moment
    Control,    // the local player's buttons and panels, and the table's own buttons
    Board,
    Notice,     // the table's message line: between hands, where the board lies during one
};

struct Part {
    std::string name;
    int seat;  // -1 for the table's own parts
    Kind kind;
    float left, top, right, bottom;
};

Part PartOf(const GameObject& object, const std::string& name, int seat, Kind kind, Vector3 shift = {}) {
    const ObjectRect rect = ObjectRect::Of(object);
    return {name, seat, kind, rect.centre.x - rect.halfWidth + shift.x, rect.centre.y - rect.halfHeight + shift.y,
            rect.centre.x + rect.halfWidth + shift.x, rect.centre.y + rect.halfHeight + shift.y};
}

bool Overlap(const Part& a, const Part& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Pairs that never show together, or that are drawn over each other on purpose.
bool MayShare(const Part& a, const Part& b) {
    const auto either = [&](Kind x, Kind y) { return (a.kind == x && b.kind == y) || (a.kind == y && b.kind == x); };
    const auto named = [](const Part& part, const char* word) { return part.name.find(word) != std::string::npos; };
    // Chips come back before the showdown, won amounts after it; two winners' amounts land apart.
    if (a.kind == Kind::Landing && b.kind == Kind::Landing) {
        return a.seat == b.seat || named(a, "ReturnChips") || named(b, "ReturnChips");
    }
    // The action row and the pre-bet row take turns in one place.
    if (a.kind == Kind::Control && b.kind == Kind::Control) return named(a, "PreBet") != named(b, "PreBet");
    if (either(Kind::Board, Kind::Notice)) return true;
    if (a.seat != b.seat || a.seat < 0) return false;
    return either(Kind::DownCards, Kind::DownCards) || either(Kind::DownCards, Kind::OpenCards) ||
           either(Kind::Message, Kind::Message) || either(Kind::Landing, Kind::Picture);
}

class TableLayout : public TableFixture {
public:
    void Add(const std::string& path, int seat, Kind kind, Vector3 shift = {}) {
        GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        parts.push_back(PartOf(*object, path, seat, kind, shift));
    }
    // `path` and its text child as they stand when `path` has been moved to `to`.
    void AddMoved(const std::string& path, const std::string& text, int seat, Vector3 to) {
        GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        const Vector3 shift = to - object->Position();
        Add(path, seat, Kind::Landing, shift);
        Add(path + "/" + text, seat, Kind::Landing, shift);
    }

    void AddSeat(const std::string& container, int slot) {
        const std::string seat = container + "/Seat" + std::to_string(slot);
        Add(seat + "/PlayerProfilePic", slot, Kind::Picture);
        Add(seat + "/InfoBox", slot, Kind::Info);
        Add(seat + "/DealerUI", slot, Kind::Info);
        Add(seat + "/PlaceBetUI", slot, Kind::Info);
        Add(seat + "/PlaceBetUI/BetAmount_Text", slot, Kind::Info);
        for (const char* card : {"DownCard1", "DownCard2"}) {
            Add(seat + "/PlayerDownCards/" + card, slot, Kind::DownCards);
        }
        for (const char* card : {"OpenCard1", "OpenCard2"}) {
            Add(seat + "/PlayerOpenCards/" + card, slot, Kind::OpenCards);
        }
        Add(seat + "/MessageToast/Panel", slot, Kind::Message);
        Add(seat + "/Message", slot, Kind::Message);
        AddMoved(seat + "/WinAnimation/CollectWinAmt", "WinAmount_Text", slot,
                 Find(seat + "/BetSourcePoint")->Position());
        AddMoved("ReturnChips", "Text", slot, Find(seat)->Position());
    }

    void AddTable() {
        for (int i = 0; i < 5; ++i) Add("Board/Slot" + std::to_string(i), -1, Kind::Board);
        for (size_t i = 0; i < Find("Pots")->ChildCount(); ++i) {
            const std::string pot = "Pots/Pot" + std::to_string(i);
            Add(pot, -1, Kind::Info, Find("PotPositions/Pot" + std::to_string(i))->Position() - Find(pot)->Position());
        }
        Add("MessageToast/Panel", -1, Kind::Notice);
        for (const char* button :
             {"ButtonBack", "ShareCode", "ButtonChat", "ButtonSmiles", "States/OpenBtn", "OptionsBar"}) {
            Add(button, -1, Kind::Control);
        }
    }

    // The most the action row holds at once, the pre-bet row, and the amount chooser when open.
    void AddControls() {
        for (const char* row : {"BetOptions", "PreBetOptions"}) {
            GameObject* buttons = Find(std::string("BettingControls/") + row);
            for (size_t i = 0; i < buttons->ChildCount(); ++i) {
                const std::string name = buttons->Child(i)->Name();
                buttons->Child(i)->SetActive(name != "Check" && name != "Bet");
            }
            buttons->GetComponent<HorizontalLayoutGroup>()->Arrange();
            for (size_t i = 0; i < buttons->ChildCount(); ++i) {
                if (!buttons->Child(i)->ActiveSelf()) continue;
                Add(std::string("BettingControls/") + row + "/" + buttons->Child(i)->Name(), -1, Kind::Control);
            }
        }
        GameObject* chooser = Find("BettingControls/Raise_Bet_PopUp");
        Add("BettingControls/Raise_Bet_PopUp", -1, Kind::Control,
            chooser->GetComponent<Bet_Raise_PopUp>()->InnerPoint - chooser->Position());
    }

    std::vector<Part> parts;
};

// Every text, chip, card and control of the table in its own place, in both layouts: with all
// seats taken, bets on every seat, cards shown, a won amount or returned chips landing, the pots
// out and the local player's controls up.
TEST(TableLayout, NothingOfOneSeatOrOfTheTableCoversAnother) {
    for (const auto& [container, seats] : {std::pair<std::string, int>{"Seats5", 5}, {"Seats9", 9}}) {
        SCOPED_TRACE(container);
        TableLayout table;
        for (int slot = 0; slot < seats; ++slot) table.AddSeat(container, slot);
        table.AddTable();
        table.AddControls();
        for (size_t i = 0; i < table.parts.size(); ++i) {
            for (size_t j = i + 1; j < table.parts.size(); ++j) {
                const Part& a = table.parts[i];
                const Part& b = table.parts[j];
                if (Overlap(a, b) && !MayShare(a, b)) ADD_FAILURE() << a.name << " covers " << b.name;
            }
        }
    }
}

// What a seat shows above its picture (the chat bubble and the line naming a winner's hand)
// stays on the screen, the top row's seats included.
TEST(TableLayout, EverySeatsBubbleAndMessageLineStayBelowTheTopOfTheScreen) {
    TableFixture table;
    GameObject* felt = table.Find("Felt");  // spans the whole screen
    ASSERT_NE(felt, nullptr);
    const float screenTop = felt->Position().y - felt->Height() / 2.f;
    for (const auto& [container, seats] : {std::pair<std::string, int>{"Seats5", 5}, {"Seats9", 9}}) {
        for (int slot = 0; slot < seats; ++slot) {
            const std::string seat = container + "/Seat" + std::to_string(slot);
            for (const std::string part : {"/Message", "/MessageToast/Panel"}) {
                SCOPED_TRACE(seat + part);
                GameObject* object = table.Find(seat + part);
                ASSERT_NE(object, nullptr);
                EXPECT_GE(object->Position().y - object->Height() / 2.f, screenTop);
            }
        }
    }
}
}  // namespace
