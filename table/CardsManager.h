#pragma once
// The table view's 52 card pictures, suit by suit, each suit from rank 2 up to the ace.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

class CardsManager : public Component {
public:
    // Starts with the packaged card faces, "cards/0" to "cards/51".
    CardsManager();

    // The picture at cardType × 13 + (cardNumber − 2); none, with a warning line, for a suit
    // outside 0 to 3, a rank outside 2 to 14, or a picture the table lacks.
    std::optional<std::string> GetCard(int cardType, int cardNumber) const;

    std::vector<std::string> Cards;
};
