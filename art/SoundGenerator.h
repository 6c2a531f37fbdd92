#pragma once
// Synthesises the game's short sound effects (click, card, chips, bet, fold, win, timer, player
// entry) as WAV data (16-bit mono PCM) and registers them as resources (AssetPaths), each made
// when it is first loaded.
#include <string>
#include <vector>

class MemoryResources;

class SoundGenerator {
public:
    static constexpr int SampleRate = 22050;

    // Returns the number of sounds registered.
    static int Register(MemoryResources& resources);
    // Samples in -1 to 1 as a WAV file.
    static std::string EncodeWav(const std::vector<float>& samples);
};
