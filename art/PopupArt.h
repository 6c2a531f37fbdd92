#pragma once
// The lobby popups' pictures: the panel, the button face and the two faces of a category tab.
class ArtKit;

class PopupArt {
public:
    // Registers the pictures with `kit`; each is painted when first loaded.
    static void Register(ArtKit& kit);
};
