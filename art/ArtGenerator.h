#pragma once
// Paints the game's pictures in code (no files to download or ship) and registers them as
// resources, each painted when it is first loaded: card faces and back, chips, dealer and blind
// markers, bet-kind badges, avatars, emoji, the table felt and the turn ring. Paths: AssetPaths,
// docs/assets.md.
class MemoryResources;

class ArtGenerator {
public:
    // Returns the number of pictures registered.
    static int Register(MemoryResources& resources);
};
