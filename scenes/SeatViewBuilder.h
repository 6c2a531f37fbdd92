#pragma once
// Builds one seat view: every element of a seat wired into its MySeat, its turn ring's
// ActionTimeController and its PlayerWinAnimation. The seat starts inactive (no player).
#include <string>

#include "engine/Vector3.h"

class GameObject;

// `position` is the seat's centre in canvas coordinates (1280 x 720, origin top-left), `betAt`
// where its bets rest, from that centre. The name box sits under the picture; cards lie beside it
// on the side that faces the table's middle, the dealer button on the other side, and the chat
// bubble and message line above it. `localSeat` gives the larger face-up cards of the local
// player's seat, to the right of the picture, with its bubble and message line on the left (its
// bets rest above it).
GameObject* BuildSeatView(GameObject* parent, const std::string& name, Vector3 position, Vector3 betAt,
                          bool localSeat);
