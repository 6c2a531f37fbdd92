/*
 * Turns the live object tree of a table view into short strings that tests can compare in one go.
 * SeatView, BoardView, PotsView and BettingView read the components that GamePlay and
 * BettingOptions refer to, while TextAt and MessageLine go by object path. The views check
 * visibility before they add a part, so text left on a hidden object does not show up. tableView
 * and gamePlay must be set before use, since the readers dereference them unchecked.
 */
#include "tests/support/TableScreen.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/PotValueTextContainer.h"

namespace {
// Null counts as hidden, so callers can pass a reference that was not filled in.
bool IsShown(const GameObject* object) { return object && object->ActiveInHierarchy(); }

// "chips/Call" gives "Call"; a path without a slash comes back whole.
std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An Outline that is present but switched off counts as no outline.
bool Outlined(const GameObject& object) {
    const Outline* outline = object.GetComponent<Outline>();
    return outline && outline->Enabled();
}

}  // namespace

GameObject* TableScreen::Find(const std::string& path) const { return tableView->Find(path); }

bool TableScreen::Shown(const std::string& path) const {
    const GameObject* object = Find(path);
    return object && object->ActiveInHierarchy();
}

std::string TableScreen::TextAt(const std::string& path) const {
    const GameObject* object = Find(path);
    if (!object) {
        ADD_FAILURE() << "no object at " << path;
        return "";
    }
    // The object's own Text wins; failing that, the first child is tried and nothing deeper. A
    // missing object or Text fails the test but returns "", so the test goes on to its next check.
    if (const Text* text = object->GetComponent<Text>()) return text->text;
    const GameObject* first = object->ChildCount() > 0 ? object->Child(0) : nullptr;
    const Text* text = first ? first->GetComponent<Text>() : nullptr;
    if (!text) ADD_FAILURE() << "no text at " << path;
    return text ? text->text : "";
}

MySeat* TableScreen::Seat(int slot) const { return gamePlay->SeatAt(slot); }

std::string TableScreen::SeatPath(int slot) const {
    const GameObject* container = gamePlay->playerContainer.Get();
    // Until a layout has been chosen there is no container, and the path falls back to the
    // five-seat one.
    return (container ? container->Name() : std::string("Seats5")) + "/Seat" + std::to_string(slot);
}

std::string TableScreen::MessageLine() const {
    // A hidden or missing panel gives "" without a failure; once the panel is shown, a missing
    // Text does fail the test.
    if (!Shown("MessageToast/Panel")) return "";
    return TextAt("MessageToast/Panel/Text");
}

// The number after the prefix counts through the 13 ranks of one suit before the next begins. For
// "cards/25", 25 % 13 = 12 gives "A" and 25 / 13 = 1 gives "h", so the name is "Ah". Paths without
// the prefix, with no readable number or with one outside 0 to 51 come back unchanged, so an odd
// picture stays visible in a test's output.
std::string TableScreen::CardName(const std::string& sprite) {
    static constexpr std::string_view prefix = "cards/";
    if (sprite.rfind(prefix, 0) != 0) return sprite;
    int index = -1;
    try {
        index = std::stoi(sprite.substr(prefix.size()));
    } catch (...) {
        return sprite;
    }
    if (index < 0 || index >= 52) return sprite;
    static constexpr const char* ranks = "23456789TJQKA";
    static constexpr const char* suits = "shdc";
    return std::string{ranks[index % 13], suits[index / 13]};
}

// The parts are added in a fixed order because tests compare the whole string; moving one breaks
// expectations. A "?" stands for a missing Text component, which keeps it apart from an empty
// text.
std::string TableScreen::SeatView(int slot) const {
    const MySeat* seat = Seat(slot);
    if (!seat || !seat->gameObject().ActiveInHierarchy()) return "-";
    std::string view = seat->PlayerName_Text ? seat->PlayerName_Text->text : "?";
    view += " " + (seat->PlayerAmount_Text ? seat->PlayerAmount_Text->text : std::string("?"));
    if (IsShown(seat->DealerUI.Get())) view += " D";
    if (const GameObject* down = seat->PlayerDownCards.Get(); IsShown(down)) {
        int count = 0;
        // Each active child adds 1. ActiveSelf is enough, since the parent is already known to be
        // shown.
        for (size_t i = 0; i < down->ChildCount(); ++i) count += down->Child(i)->ActiveSelf();
        view += " down:" + std::to_string(count);
    }
    std::string up;
    for (const Ref<Image>& card : seat->PlayerOpenCards) {
        if (!card || !card->gameObject().ActiveInHierarchy()) continue;
        up += (up.empty() ? "" : ",") + CardName(card->sprite) + (Outlined(card->gameObject()) ? "*" : "");
    }
    if (!up.empty()) view += " up:" + up;
    if (const GameObject* chip = seat->PlaceBetUI.Get(); IsShown(chip)) {
        const Text* amount = seat->BetAmountText();
        view += " chip[" + LastPart(seat->PlaceBetTypeImg ? seat->PlaceBetTypeImg->sprite : "") +
                "]:" + (amount ? amount->text : "");
    }
    if (IsShown(seat->PlayerTurndUI.Get())) view += " ring";
    if (seat->PlayerProfilePic && seat->PlayerProfilePic->color.a < 1.f) view += " dim";
    return view;
}

std::string TableScreen::SeatsView() const {
    std::string view;
    // Hidden seats still take a line ("-"), so line n belongs to slot n. The last line ends with a
    // newline too.
    for (int slot = 0; slot < gamePlay->SlotCount(); ++slot) view += SeatView(slot) + "\n";
    return view;
}

std::string TableScreen::BoardView() const {
    const GameObject* board = gamePlay->CommunityCards.Get();
    if (!IsShown(board)) return "-";
    std::string view;
    for (size_t i = 0; i < board->ChildCount(); ++i) {
        const GameObject* slot = board->Child(i);
        if (!view.empty()) view += " ";
        if (!slot->ActiveSelf()) {
            // The dot keeps the place of a hidden card, so three cards on a board of five slots
            // read like "Ks Ah 2c . .".
            view += ".";
            continue;
        }
        const Image* image = slot->GetComponent<Image>();
        view += CardName(image ? image->sprite : "") + (Outlined(*slot) ? "*" : "");
    }
    return view;
}

std::string TableScreen::PotsView() const {
    std::string view;
    for (size_t number = 0; number < gamePlay->Potvalues.size(); ++number) {
        const GameObject* marker = gamePlay->Potvalues[number].Get();
        if (!IsShown(marker)) continue;
        const PotValueTextContainer* label = marker->GetComponent<PotValueTextContainer>();
        // The number is the marker's index in Potvalues, not a running count: with marker 1
        // hidden, the view goes from "0:" straight to "2:".
        view += (view.empty() ? "" : " ") + std::to_string(number) + ":" +
                (label && label->PotValueText ? label->PotValueText->text : "");
    }
    return view;
}

std::string TableScreen::BettingView() const {
    const BettingOptions* controls = BettingOptions::instance;
    if (!controls) return "";
    // The action row takes precedence over the pre-bet row. A shown row without visible buttons
    // gives "actions:", which differs from the "" for no controls.
    if (const GameObject* row = controls->BetOptions.Get(); IsShown(row)) {
        std::string shown;
        // This list sets the order of the names in the result, whatever the order on screen.
        for (const Ref<GameObject>* button : {&controls->Fold, &controls->Check, &controls->Call, &controls->Bet,
                                              &controls->Raise, &controls->AllIn, &controls->Confirm}) {
            if (IsShown(button->Get())) shown += (shown.empty() ? "" : ",") + (*button)->Name();
        }
        return "actions:" + shown;
    }
    return IsShown(controls->PreBetOptions.Get()) ? "prebet" : "";
}
