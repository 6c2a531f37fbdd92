#pragma once
// Faces: the 8 avatars and the default profile picture, and the 12 emoji.
class ArtKit;

class FaceArt {
public:
    static void Paint(ArtKit& kit);
};
