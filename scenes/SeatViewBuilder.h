#pragma once
// Builds one seat view: every element of a seat wired into its MySeat, its turn ring's
// ActionTimeController and its PlayerWinAnimation. The seat starts inactive (no player).
#include <string>

#include "engine/Vector3.h"

class GameObject;

// `position` is the seat's centre in canvas coordinates (1280 x 720, origin top-left). Bets rest
// on the side of the seat that faces the table's centre. `localSeat` gives the larger face-up
// cards of the local player's seat.
GameObject* BuildSeatView(GameObject* parent, const std::string& name, Vector3 position, bool localSeat);
