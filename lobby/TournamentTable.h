#pragma once
// One row of the sit-and-go list: name, entry fee, prize, seats and blinds. Pressed, it enters the
// table for its entry fee when the player's published cash covers it.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"

class GameObject;

class TournamentTable : public Component {
public:
    static constexpr const char* NotEnoughMessage = "You don't have sufficient amount to play on this table !";

    Ref<Text> TournamentName, EntryFee, Prize, Players, Blinds;
    Ref<GameObject> lowFundPopUp;  // carries an AlertDialogController
    JsonUtils::Tournaments _TournamentTable;

    void SetValues(const JsonUtils::Tournaments& table);
    void OnClickTournament();
};
