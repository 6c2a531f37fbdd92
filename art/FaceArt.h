#pragma once
// Faces: the 8 avatars and the default profile picture, and the 12 emoji.
class ArtKit;

class FaceArt {
public:
    // Registers the pictures with `kit`; each is painted when first loaded.
    static void Register(ArtKit& kit);
};
