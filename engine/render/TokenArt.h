#pragma once
// Table tokens: chips, the dealer button, the blind markers and the bet-kind badges.
class ArtKit;

class TokenArt {
public:
    static void Paint(ArtKit& kit);
};
