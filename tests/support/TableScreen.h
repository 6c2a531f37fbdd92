#pragma once
// What a player sees at a table view, read from its objects: seats, board, pots, controls and the
// message line, as short texts that tests compare whole.
#include <string>

class GameObject;
class GamePlay;
class MySeat;

class TableScreen {
public:
    // Objects of the table view by path relative to it ("Board/Slot0"); null when missing.
    GameObject* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;  // active in the hierarchy
    // The text of the Text on the object at `path` (or on its first child when it has none).
    std::string TextAt(const std::string& path) const;
    MySeat* Seat(int slot) const;  // in the layout in use
    // Seat slot's object path in the layout in use ("Seats9/Seat3").
    std::string SeatPath(int slot) const;
    std::string MessageLine() const;  // the table's message line, "" when hidden

    // What a player sees, as short texts that tests compare whole.
    // A seat: "-" when hidden; else name and balance text, then " D" (dealer button),
    // " down:N" (face-down cards shown), " up:Ks,Ah*" (face-up cards, * = outlined),
    // " chip[kind]:text" (the bet chip with the last part of its picture's path), " ring" (turn
    // ring shown) and " dim" (picture dimmed).
    std::string SeatView(int slot) const;
    // Every seat of the layout in use, one SeatView per line.
    std::string SeatsView() const;
    // The board: "-" when hidden; else one entry per slot, "Ks" (shown), "Ks*" (outlined) or ".".
    std::string BoardView() const;
    // The shown pot markers: "0:₹775 1:₹1000".
    std::string PotsView() const;
    // The local player's controls: "actions:Fold,Call,..." (the action row's shown buttons),
    // "prebet" (the pre-bet row), or "" when neither is shown.
    std::string BettingView() const;
    // A card picture path as rank and suit ("cards/11" -> "Ks"); the path itself for others.
    static std::string CardName(const std::string& sprite);

    GameObject* tableView = nullptr;  // the table view, as BuildTableView made it
    GamePlay* gamePlay = nullptr;
};
