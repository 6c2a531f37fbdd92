#pragma once
// Table tokens: chips, the dealer button, the blind markers and the bet-kind badges.
class ArtKit;

class TokenArt {
public:
    // Registers the pictures with `kit`; each is painted when first loaded.
    static void Register(ArtKit& kit);
};
