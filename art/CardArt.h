#pragma once
// The 52 card faces and the card back.
class ArtKit;

class CardArt {
public:
    static constexpr int Width = 120;
    static constexpr int Height = 168;

    // Registers the pictures with `kit`; each is painted when first loaded.
    static void Register(ArtKit& kit);
};
